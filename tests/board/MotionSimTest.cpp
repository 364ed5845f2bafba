// The simulator's Z axis (board/sim/Motion.h), driven by raw frames on the
// FPGA UART (runs inside board/run at a speed factor of 10).

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include <unistd.h>

#include "BoardClient.h"
#include "SimUart.h"
#include "core/Gpio.h"
#include "core/PthreadUtil.h"

namespace {

using namespace SimUart;
using Simulator = SimUart::Fixture;

TEST_F(Simulator, HomingDescentStopsOnTheZeroSwitch)
{
    // As after power-up: the counter at the top, the platform 320000 steps
    // above the switch; a 336000-step descent ends on the switch.
    ASSERT_EQ("ok", BoardClient::command("speed 1000"));
    exchange(frame(0x18, 0, 0, 320000));
    exchange(frame(0x21, 0, 0, 20000));
    int fd = gpioOpenValueFd(203);
    ASSERT_GT(fd, 0);
    Frame r = exchange(frame(0x25, 0, 1, 336000));
    EXPECT_EQ("5A25000100052080", hex(r));
    EXPECT_EQ(1, gpioWaitEdge(fd, 10000));
    ::close(fd);
    r = exchange(frame(0x09));
    ASSERT_EQ(8u, r.size());
    EXPECT_EQ(1, r[3]);  // on the switch
    EXPECT_EQ(0, r[2]);  // not moving
    EXPECT_EQ(0, value(r));
    EXPECT_EQ("0", BoardClient::stateField("height"));

    // Further down stays there; up leaves the switch.
    r = exchange(frame(0x25, 0, 1, 500));
    msleep(100);
    EXPECT_EQ(1, exchange(frame(0x09))[3]);
    exchange(frame(0x25, 0, 0, 800));
    msleep(100);
    r = exchange(frame(0x09));
    EXPECT_EQ(0, r[3]);
    EXPECT_EQ(800, value(r));
}

TEST_F(Simulator, MotionTakesRealTimeScaledByTheSpeedFactor)
{
    // 5000 steps at 1000 steps/s: 5 s, 500 ms at factor 10.
    exchange(frame(0x21, 0, 0, 1000));
    int fd = gpioOpenValueFd(203);
    ASSERT_GT(fd, 0);
    auto t0 = std::chrono::steady_clock::now();
    exchange(frame(0x25, 0, 0, 5000));
    msleep(100);
    int32_t mid = value(exchange(frame(0x17)));
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 5000);  // still on its way
    EXPECT_EQ(1, gpioWaitEdge(fd, 10000));
    auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(took, std::chrono::milliseconds(480));
    EXPECT_LT(took, std::chrono::milliseconds(5000));
    EXPECT_EQ(5000, value(exchange(frame(0x17))));
    ::close(fd);

    // The factor can change while the board runs.
    ASSERT_EQ("ok", BoardClient::command("speed 1"));
    exchange(frame(0x25, 0, 0, 1000));  // 1 s at factor 1
    EXPECT_EQ("1", BoardClient::stateField("moving"));
    msleep(1500);
    EXPECT_EQ("0", BoardClient::stateField("moving"));
    EXPECT_EQ("6000", BoardClient::stateField("position"));
}

}  // namespace
