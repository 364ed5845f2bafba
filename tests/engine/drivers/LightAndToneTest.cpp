// UV light, ADC and key tone against the simulated board.

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include "DriverTestSupport.h"
#include "engine/drivers/FPGAControl.h"
#include "support/FpgaLink.h"
#include "core/Gpio.h"
#include "engine/drivers/KeyToneBuzzer.h"
#include "core/MachineConfig.h"
#include "engine/drivers/Temperature.h"
#include "engine/drivers/UVLightControl.h"

using namespace drivertest;

namespace {

// Runs each test on a fresh FPGA link and a light driver bound to it. Members are destroyed in
// reverse order, so light goes before the FPGAControl whose raw pointer it was given, and the log
// capture goes last; keep that order when adding members.
class Devices : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion inside connectFpga only leaves that helper. The wrapper ends SetUp as
        // well, so light is not handed a link that failed to connect.
        ASSERT_NO_FATAL_FAILURE(connectFpga(fpga));
        light.initialize(fpga.get());
    }

    LogCapture log;
    std::unique_ptr<FPGAControl> fpga;
    UVLightControl light;
};

// Command 27 carries the period and command 28 the on-times, one byte per channel. The period is
// 100000 / Hz held to 10..100: 25000 Hz gives 4, raised to 10 (0A). An on-time is current * period
// / 100 rounded down: at 3000 Hz the period is 33, so 40 percent is 13.2 and goes out as 0D.
TEST_F(Devices, LightPeriodAndDutyFrames)
{
    struct Case {
        unsigned hz;
        unsigned current[4];
        const char* period;
        const char* duty;
    } cases[] = {
        {25000, {50, 50, 50, 50}, "5A2700000A0A0A0A", "5A28000005050505"},
        {500, {50, 50, 50, 50}, "5A27000064646464", "5A28000032323232"},  // 200 clamped to 100
        {1000, {100, 100, 100, 100}, "5A27000064646464", "5A28000064646464"},
        {0, {50, 50, 50, 50}, "5A27000064646464", "5A28000032323232"},  // 0 Hz counts as 1
        {10000, {33, 99, 0, 100}, "5A2700000A0A0A0A", "5A280000030900 0A"},
        {3000, {10, 20, 30, 40}, "5A27000021212121", "5A2800000306090D"},  // period 33
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.hz);
        std::string duty = c.duty;
        // One expected string has a space in it for reading; frames have none, so it must go
        // before the comparison.
        duty.erase(std::remove(duty.begin(), duty.end(), ' '), duty.end());
        // Set before the mark, so the duty frame this call sends stays out of the comparison
        // below.
        ASSERT_EQ(0, light.setCurrents(c.current[0], c.current[1], c.current[2], c.current[3]));
        std::string mark = BoardClient::mark("pwm");
        EXPECT_EQ(0, light.setFrequency(c.hz));
        EXPECT_EQ((std::vector<std::string>{c.period, duty}), framesSince(mark));
        // The driver reports the frequency asked for, not the one the limited period yields: 25000
        // stays 25000 although its period was raised to 10. Only 0 is changed, to 1.
        EXPECT_EQ(c.hz == 0 ? 1u : c.hz, light.frequency());
    }

    // Currents alone send only the on-times of the stored frequency.
    ASSERT_EQ(0, light.setFrequency(1000));
    // At 1000 Hz the period is 100, so each percentage is its own count: 10, 20, 30 and 40 become
    // 0A, 14, 1E and 28.
    std::string mark = BoardClient::mark("currents");
    EXPECT_EQ(0, light.setCurrents(10, 20, 30, 40));
    EXPECT_EQ((std::vector<std::string>{"5A2800000A141E28"}), framesSince(mark));
    EXPECT_EQ(30u, light.current(2));
    EXPECT_EQ("0A,14,1E,28", BoardClient::stateField("duty"));

    // A duty the FPGA does not answer fails.
    ASSERT_EQ("ok", BoardClient::command("fault none cmd=28"));
    EXPECT_EQ(-1, light.setCurrents(50, 50, 50, 50));
}

TEST_F(Devices, LightSwitchesAndReportsItsState)
{
    std::string mark = BoardClient::mark("light");
    EXPECT_FALSE(light.isLightOn());
    EXPECT_TRUE(light.lightOn());
    EXPECT_TRUE(light.isLightOn());
    EXPECT_TRUE(light.lightOff());
    EXPECT_FALSE(light.isLightOn());
    // Five calls give five frames: isLightOn asks the FPGA with 2A each time instead of
    // remembering the last switch. Command 29 switches, with 27 in all four channels for on and 17
    // for off.
    EXPECT_EQ((std::vector<std::string>{"5A2A000000000000", "5A29000027272727", "5A2A000000000000",
                                        "5A29000017171717", "5A2A000000000000"}),
              framesSince(mark));

    // Any state reply but "on" reads as off; an unanswered switch fails.
    EXPECT_TRUE(light.lightOn());
    ASSERT_EQ("ok", BoardClient::command("fault byte 7 00 cmd=2A"));
    EXPECT_FALSE(light.isLightOn());
    ASSERT_EQ("ok", BoardClient::command("fault none cmd=29"));
    EXPECT_FALSE(light.lightOff());

    // Without an FPGA nothing is sent and the switches report success.
    UVLightControl none;
    mark = BoardClient::mark("none");
    EXPECT_TRUE(none.lightOn());
    EXPECT_TRUE(none.lightOff());
    EXPECT_FALSE(none.isLightOn());
    // The call succeeds but keeps nothing, as the 0 read back for channel 0 shows. Callers cannot
    // tell from these results that no FPGA is attached.
    EXPECT_EQ(0, none.setCurrents(1, 2, 3, 4));
    EXPECT_EQ(0u, none.current(0));
    EXPECT_EQ(0, none.setFrequency(1000));
    EXPECT_TRUE(framesSince(mark).empty());
}

// A reading is 2.5 plus the signed 16-bit code times 0.0000625019. Code 0 gives 2.5 and 0x7FFF
// (32767) gives 2.5 + 2.048 = 4.548.
TEST_F(Devices, AdcReadsBothChannels)
{
    Temperature adc;
    ASSERT_EQ(0, adc.open(Temperature::kDevice, Temperature::kAddress));
    EXPECT_EQ(-1, adc.open(Temperature::kDevice, Temperature::kAddress));  // already open
    // AIN0-AIN3 is multiplexer setting 1, AIN2-AIN3 setting 3.
    ASSERT_EQ("ok", BoardClient::command("adc 1 0x0000"));
    ASSERT_EQ("ok", BoardClient::command("adc 3 0x7FFF"));
    std::string mark = BoardClient::mark("adc");
    double led = 0, prt = 0;
    // The getters print their readings to stdout as well as storing them, and both outputs are
    // checked.
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, adc.getLEDADValue(&led));
    EXPECT_EQ(0, adc.getPRTADValue(&prt));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_DOUBLE_EQ(2.5, led);
    EXPECT_NEAR(4.548, prt, 0.001);
    EXPECT_NE(std::string::npos, out.find("LED AD VAL: 0x00, 2.500000")) << out;
    EXPECT_NE(std::string::npos, out.find("PRT AD VAL: 0x7FFF, 4.548")) << out;
    // Each reading is a configuration write followed by a two-byte read. 94 and B4 differ only in
    // the multiplexer bits, 001 against 011, so a swapped channel shows up here.
    EXPECT_EQ((std::vector<std::string>{"48 write 01 94 83 result 0", "48 read 00 -> 00 00 result 0",
                                        "48 write 01 B4 83 result 0", "48 read 00 -> 7F FF result 0"}),
              BoardClient::only(BoardClient::journalSince(mark), "i2c"));
    // A negative reading: 0x8000 is -32768.
    ASSERT_EQ("ok", BoardClient::command("adc 1 0x8000"));
    // The code must be sign-extended: taken as unsigned, 0x8000 would give about 4.548 instead of
    // 0.452.
    EXPECT_EQ(0, adc.getLEDADValue(&led));
    EXPECT_NEAR(2.5 - 32768 * 0.0000625019, led, 1e-9);

    // A converter that does not answer: the error comes back, nothing stored.
    ASSERT_EQ("ok", BoardClient::command("i2c-fail on"));
    // Empties the log, so that the single line counted below can only come from the failed read.
    log.take();
    double kept = 7.0;
    EXPECT_EQ(-EIO, adc.getLEDADValue(&kept));
    EXPECT_EQ(7.0, kept);
    auto lines = log.take();
    ASSERT_EQ(1u, lines.size()) << joined(lines);
    EXPECT_EQ(0u, lines[0].find("ERRO getLEDADValue, ")) << lines[0];
    EXPECT_NE(std::string::npos, lines[0].find("Input/output error")) << lines[0];
    adc.close();
}

// The buzzer and the configuration are process-wide singletons, so the flag is set explicitly
// before each use rather than taken as a default.
TEST_F(Devices, KeyToneFollowsTheFlagAndEndsOnItsTimer)
{
    KeyToneBuzzer::setLine(201);  // a journalled line in place of GPIO 0
    KeyToneBuzzer* buzzer = Singleton<KeyToneBuzzer>::instance();
    Singleton<MachineConfig>::instance()->KeyToneFlag = false;
    buzzer->keyTone(150);
    EXPECT_FALSE(buzzer->isActive());
    // Starts at -1 so that a read which stores nothing cannot pass for a low line.
    int v = -1;
    gpioGetValue(201, &v);
    EXPECT_EQ(0, v);

    std::string mark = BoardClient::mark("tone");
    buzzer->beepLong();  // sounds whatever the flag says
    EXPECT_TRUE(buzzer->isActive());
    gpioGetValue(201, &v);
    EXPECT_EQ(1, v);
    // Waits up to 3 s for both the line and the active flag, since the two need not change at the
    // same instant.
    for (int i = 0; i < 300 && (v != 0 || buzzer->isActive()); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        gpioGetValue(201, &v);
    }
    EXPECT_FALSE(buzzer->isActive());
    EXPECT_EQ(0, v);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the simulator looks every 5 ms
    // A negative time means the journal has no such entry, hence the two checks before the
    // subtraction.
    long long on = timeOf(mark, "gpio 201 1"), off = timeOf(mark, "gpio 201 0");
    ASSERT_GE(on, 0);
    ASSERT_GE(off, 0);
    EXPECT_GE(off - on, 450);
    EXPECT_LE(off - on, 2000);

    Singleton<MachineConfig>::instance()->KeyToneFlag = true;
    buzzer->keyTone(150);
    EXPECT_TRUE(buzzer->isActive());
}

// A beep's timer must never interrupt another thread: an exposure timed with
// a plain nanosleep (which any signal would cut short) keeps its full length
// while the buzzer beeps all through it. The beeping thread blocks the
// real-time signals, so a timer that signalled the process would have to
// interrupt the exposure thread.
TEST_F(Devices, BeepsNeverShortenAnExposure)
{
    sigset_t rt;
    sigemptyset(&rt);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
        sigaddset(&rt, s);
    // Must come before the thread is created: a new thread inherits this mask, and the beeping
    // thread has to keep the signals blocked.
    ASSERT_EQ(0, pthread_sigmask(SIG_BLOCK, &rt, nullptr));
    Singleton<MachineConfig>::instance()->KeyToneFlag = true;
    KeyToneBuzzer* buzzer = Singleton<KeyToneBuzzer>::instance();
    const int exposureMs = 1500;
    std::atomic<bool> exposing{true};
    std::atomic<int> interrupted{0};
    std::string mark = BoardClient::mark("exposure");
    std::thread exposure([&] {
        // Undoes the inherited block, making this the one thread of the two that a
        // process-directed real-time signal could interrupt.
        pthread_sigmask(SIG_UNBLOCK, &rt, nullptr);
        ASSERT_TRUE(light.lightOn());
        // 1500 ms splits into 1 s and 500 * 1000000 ns; tv_nsec must stay below one second.
        struct timespec t = {exposureMs / 1000, (exposureMs % 1000) * 1000000L};
        if (nanosleep(&t, nullptr) != 0 && errno == EINTR)
            ++interrupted;
        ASSERT_TRUE(light.lightOff());
        exposing = false;
    });
    int beeps = 0;
    while (exposing) {
        // Cycles through four kinds of beep about every 7 ms, so new tones keep starting while
        // earlier ones may still sound. In 1500 ms that is roughly 200 rounds, far above the 50
        // required below.
        switch (beeps++ % 4) {
        case 0: buzzer->beepShort(); break;
        case 1: buzzer->keyTone(10); break;
        case 2: buzzer->beepMedium(); break;
        default: buzzer->keyTone(1); break;
        }
        struct timespec t = {0, 7 * 1000000L};
        nanosleep(&t, nullptr);
    }
    exposure.join();
    // Restores delivery for the tests that run later on this thread.
    pthread_sigmask(SIG_UNBLOCK, &rt, nullptr);
    EXPECT_GT(beeps, 50);
    EXPECT_EQ(0, interrupted.load());
    long long on = timeOf(mark, "fpga light 27 27 27 27");
    long long off = timeOf(mark, "fpga light 17 17 17 17");
    ASSERT_GE(on, 0);
    ASSERT_GE(off, 0);
    // Measured between the journal's light entries, independently of nanosleep's own result, with
    // 5 ms of tolerance.
    EXPECT_GE(off - on, exposureMs - 5);
}

}  // namespace
