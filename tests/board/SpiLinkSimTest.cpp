// The simulator's SPI link (board/sim/SpiLink.h): transfers that take their
// time at a clock, while the UART is answered as before.

#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "BoardClient.h"
#include "SimUart.h"
#include "core/HardwareInterface.h"

namespace {

using namespace SimUart;
using Simulator = SimUart::Fixture;

TEST_F(Simulator, SpiTransfersCanTakeTheirTimeAtTheBoardsClock)
{
    HardwareInterface::SPI spi;
    ASSERT_EQ(0, spi.open("/dev/spidev1.0", 0, 8, 50000000, 1));
    ASSERT_EQ("ok", BoardClient::command("spi-hz 8000000"));  // 1 MB/s
    std::vector<uint8_t> c(10004, 0);
    c[0] = 0xFA;
    c[1] = 0xAF;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {  // 200 kB: 200 ms
        EXPECT_EQ(10004, spi.write(c.data(), static_cast<int>(c.size())));
        c[0] = 0xF5;
        c[1] = 0x5F;
    }
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(190));
    // The UART is answered meanwhile as before.
    EXPECT_EQ(8u, exchange(frame(0x03)).size());
}

}  // namespace
