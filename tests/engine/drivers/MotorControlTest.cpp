// The Z motor and its homing against the simulated board's FPGA.

#include <atomic>
#include <chrono>
#include <future>
#include <limits>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "DriverTestSupport.h"
#include "engine/drivers/FPGAControl.h"
#include "support/FpgaLink.h"
#include "core/MachineConfig.h"
#include "engine/drivers/MotorControl.h"

using namespace drivertest;

namespace {

// Frames of the default machine (Pitch 2000, 16 micro-steps: 1600 steps/mm).
const std::vector<std::string> kSpeedI = {"5A21000000001F40", "5A22000000000C80", "5A23000000000C80"};
// Speeds are in steps at 1600 per mm: 0x960 is 2400, or 1.5 mm/s, and 0x140 is 320, or 0.2 mm/s².
// The faster block above is 5 mm/s (0x1F40) and 2 mm/s² (0xC80). Commands 21, 22 and 23 carry
// velocity, acceleration and deceleration.
const std::vector<std::string> kSpeedII = {"5A21000000000960", "5A22000000000140", "5A23000000000140"};
const std::string kStop = "5A12000000000000";
// Asks for the status that holds the zero switch.
const std::string kStatus = "5A09000000000000";
const std::string kPosition = "5A17000000000000";

// Joins frame lists in order, so that expected sequences can be built from the named blocks above.
std::vector<std::string> cat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Provides a connected FPGA and a motor that is not yet initialised, since some tests need it that
// way; the others call initialize() first. motor is declared after fpga, so it is destroyed while
// the link it uses still exists.
class ZAxis : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(connectFpga(fpga));
        motor = std::make_unique<MotorControl>();
    }

    void initialize() { ASSERT_EQ(0, motor->initialize(fpga.get(), 2000, 16)); }

    // Puts the platform (and the counter) at mm above the zero switch.
    void placeAt(double mm)
    {
        // A move still running would change the height after it has been set.
        fpga->stopMotor();
        // 3 mm becomes 4800 steps, the 0x12C0 seen in many of the expected frames.
        const int steps = static_cast<int>(mm * 1600);
        ASSERT_EQ("ok", BoardClient::command("height " + std::to_string(steps)));
        // The simulator's height and the FPGA's counter are separate values, so both must be set
        // to agree. setPosition reports success as 8, not 0.
        ASSERT_EQ(8, fpga->setPosition(steps));
    }

    LogCapture log;
    std::unique_ptr<FPGAControl> fpga;
    std::unique_ptr<MotorControl> motor;
};

// Steps per mm are 200 * micro-steps * 1000 / pitch: 200 * 16 * 1000 / 2000 = 1600, and with a
// pitch of 8000 it is 400.
TEST_F(ZAxis, StepArithmeticFollowsPitchAndMicroSteps)
{
    struct Case {
        unsigned pitch, uStep;
        int usc;
    } cases[] = {{2000, 16, 1600}, {8000, 16, 400}, {4000, 32, 1600}, {2000, 1, 100}};
    for (const Case& c : cases) {
        MotorControl m;  // no FPGA: arithmetic only
        m.setPitch(c.pitch, c.uStep);
        EXPECT_EQ(c.usc, m.uscPerMM()) << c.pitch << "/" << c.uStep;
        EXPECT_DOUBLE_EQ(1.0 / c.usc, m.mmPerStep());
    }
}

TEST_F(ZAxis, InitializeTakesThePlatformToBeAtTheTop)
{
    std::string mark = BoardClient::mark("init");
    initialize();
    // In order: 16 micro-steps, a frame of 100, position 320000 (200 mm), limit 640000 (400 mm),
    // then 4 mm/s (0x1900 = 6400) and 2 mm/s² both ways. The limit is twice the axis length until
    // homing has found the real zero.
    EXPECT_EQ((std::vector<std::string>{"5A13000000000010", "5A20000000000064", "5A1800000004E200",
                                        "5A2400000009C400", "5A21000000001900", "5A22000000000C80",
                                        "5A23000000000C80"}),
              framesSince(mark));
    EXPECT_FLOAT_EQ(400.0f, motor->getZLimit());
    float mm = 0;
    ASSERT_EQ(0, motor->getValue(&mm));
    EXPECT_FLOAT_EQ(200.0f, mm);
}

// The results differ when no FPGA is attached: setUSC and stop give -1, while downHoming, setSpeed
// and getValue give 0. A 0 from those three does not prove that the motor did anything.
TEST_F(ZAxis, WithoutFpgaNothingIsSent)
{
    std::string mark = BoardClient::mark("none");
    EXPECT_EQ(-1, motor->setUSC(10, 1, 1));
    EXPECT_EQ(-1, motor->stop());
    EXPECT_EQ(0, motor->downHoming());
    MotorPara p;
    EXPECT_EQ(0, motor->setSpeed(p));
    float mm = 42;
    EXPECT_EQ(0, motor->getValue(&mm));
    EXPECT_TRUE(framesSince(mark).empty());
}

// The target is held to 0..limit before the distance is counted. From 3 mm, absolute 10 is 7 mm,
// or 11200 steps (0x2BC0). Relative 1000 stops at 400 mm, which leaves 397 mm or 635200 steps
// (0x9B140). In a move frame the fourth byte is the direction, 01 for down, and the last four are
// the steps.
TEST_F(ZAxis, MovesAreClampedToTheTravelRange)
{
    initialize();
    struct Case {
        const char* name;
        float mm;
        int relative;
        std::vector<std::string> move;  // the frames after STOP and the position read
    } cases[] = {
        {"relative -10 from 3 goes down 3", -10.0f, 1, {"5A250001000012C0"}},
        {"absolute -5 goes to 0", -5.0f, 0, {"5A250001000012C0"}},
        {"absolute to where it is sends nothing", 3.0f, 0, {}},
        {"relative 0 sends nothing", 0.0f, 1, {}},
        {"relative +1", 1.0f, 1, {"5A25000000000640"}},
        {"absolute 10", 10.0f, 0, {"5A25000000002BC0"}},
        {"relative 1000 stops at the limit (400 mm before homing)", 1000.0f, 1, {"5A2500000009B140"}},
        {"absolute 500 stops at the limit", 500.0f, 0, {"5A2500000009B140"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        placeAt(3.0);
        std::string mark = BoardClient::mark("move");
        // Short moves are waited for; the long ones are stopped at once.
        const bool longMove = c.mm > 100;
        auto begin = std::chrono::steady_clock::now();
        // The second argument chooses whether to wait for the end of the move.
        EXPECT_EQ(0, motor->setUSC(c.mm, longMove ? 0 : 1, c.relative));
        // When no move is sent there is no end to wait for; waiting anyway would use up the
        // timeout, which this bound detects.
        if (c.move.empty()) {
            EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
        }
        // The axis is stopped and its position read even when no move follows, because the
        // distance is worked out from the position just read.
        EXPECT_EQ(cat({{kStop, kPosition}, c.move}), framesSince(mark));
        // Ends the long moves that were not waited for, before the next case places the platform.
        fpga->stopMotor();
    }
}

// Homing replaces the provisional 400 mm limit with the real length of 200 mm, both in the motor
// and in the FPGA (320000 steps). A target of 250 mm from 199 mm is cut to 200 mm, so 1600 steps
// (0x640) remain.
TEST_F(ZAxis, AfterHomingTheRangeIsZLength)
{
    initialize();
    placeAt(0.0);
    motor->zero();
    EXPECT_FLOAT_EQ(200.0f, motor->getZLimit());
    EXPECT_EQ("320000", BoardClient::stateField("limit"));
    placeAt(199.0);
    std::string mark = BoardClient::mark("top");
    EXPECT_EQ(0, motor->setUSC(250.0f, 1, 0));
    // 1 mm up to 200 mm
    EXPECT_EQ((std::vector<std::string>{kStop, kPosition, "5A25000000000640"}), framesSince(mark));
    EXPECT_EQ("320000", BoardClient::stateField("position"));
}

// With D at 0 and mode 0 the block is followed by a move of X: -3 mm is 4800 steps down. In mode 1
// the same block sends only its three speed frames.
TEST_F(ZAxis, SpeedBlockWithoutDecelerationIsAPresetMove)
{
    initialize();
    MotorPara preset;
    preset.A = 1.0f;
    preset.D = 0.0f;
    preset.V = 2.0f;
    preset.X = -3.0f;
    preset.mode = 0;
    std::string mark = BoardClient::mark("preset");
    EXPECT_EQ(0, motor->setSpeed(preset));
    EXPECT_EQ((std::vector<std::string>{"5A21000000000C80", "5A22000000000640", "5A23000000000000",
                                        "5A250001000012C0"}),
              framesSince(mark));
    fpga->stopMotor();

    preset.mode = 1;
    mark = BoardClient::mark("mode1");
    EXPECT_EQ(0, motor->setSpeed(preset));
    // The mode is the third byte of each frame, 01 here.
    EXPECT_EQ((std::vector<std::string>{"5A21010000000C80", "5A22010000000640", "5A23010000000000"}),
              framesSince(mark));
    // The mode is static, so it is shared by all MotorControl objects and carries over from one to
    // the next until another block is sent.
    EXPECT_EQ(1, MotorControl::motionMode());
    // A move carries the mode of the block sent last.
    placeAt(3.0);
    mark = BoardClient::mark("carry");
    motor->setUSC(1.0f, 1, 1);
    // Only the last frame matters; the stop and the position read come before it.
    EXPECT_EQ("5A25010000000640", framesSince(mark).back());
}

// Whatever numbers reach the motor (a damaged settings file, a print
// file's parameters): a speed block whose counts do not fit the FPGA's
// registers, or a preset move beyond the axis's travel, is refused whole and
// logged, with nothing sent; a move is bounded by the travel before it
// becomes a count.
TEST_F(ZAxis, NumbersOutsideTheRegistersOrTheTravelAreNeverSent)
{
    initialize();
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The values are acceleration, deceleration, velocity, distance and mode. 1.4e6 mm/s is 2.24e9
    // steps/s, just over the largest int of 2147483647. -401 mm is one past the 400 mm of travel
    // that applies before homing.
    struct Block {
        const char* name;
        MotorPara para;
    } blocks[] = {
        {"velocity 1e30", {1.0f, 1.0f, 1e30f, 2.0f, 0}},
        {"velocity past INT_MAX", {1.0f, 1.0f, 1.4e6f, 2.0f, 0}},
        {"negative acceleration", {-1.0f, 1.0f, 2.0f, 2.0f, 0}},
        {"negative deceleration", {1.0f, -1e30f, 2.0f, 2.0f, 0}},
        {"velocity not a number", {1.0f, 1.0f, nan, 2.0f, 0}},
        {"infinite acceleration", {inf, 1.0f, 2.0f, 2.0f, 0}},
        {"preset move of 1e9 mm", {1.0f, 0.0f, 2.0f, 1e9f, 0}},
        {"preset move down past the travel", {1.0f, 0.0f, 2.0f, -401.0f, 0}},
        {"preset move not a number", {1.0f, 0.0f, 2.0f, nan, 0}},
    };
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.name);
        const std::string mark = BoardClient::mark(b.name);
        // Emptied for each block, so that every refusal has to write its own log line.
        log.take();
        EXPECT_EQ(-1, motor->setSpeed(b.para));
        // The whole block is checked before its first frame goes out; otherwise a bad velocity
        // could leave the FPGA with a mixture of old and new settings.
        EXPECT_TRUE(framesSince(mark).empty());
        EXPECT_TRUE(testlog::containsPrefix(log.take(), "ERRO MotorControl: ")) << "refused and logged";
    }
    // The block loaded before stays: a move carries its mode.
    EXPECT_EQ(0, MotorControl::motionMode());

    // Large finite distances are cut to the travel like any other move. Infinity and not-a-number
    // are refused before the axis is even stopped, hence their empty frame lists; -inf is not
    // treated as 0.
    struct Move {
        const char* name;
        float mm;
        int relative;
        int result;
        std::vector<std::string> frames;  // after STOP and the position read
    } moves[] = {
        {"relative 1e30 stops at the limit", 1e30f, 1, 0, {kStop, kPosition, "5A2500000009B140"}},
        {"relative -1e30 stops at 0", -1e30f, 1, 0, {kStop, kPosition, "5A250001000012C0"}},
        {"absolute 1e30 stops at the limit", 1e30f, 0, 0, {kStop, kPosition, "5A2500000009B140"}},
        {"absolute -inf refused", -inf, 0, -1, {}},
        {"relative not a number", nan, 1, -1, {}},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.name);
        placeAt(3.0);
        const std::string mark = BoardClient::mark(m.name);
        EXPECT_EQ(m.result, motor->setUSC(m.mm, 0, m.relative));
        EXPECT_EQ(m.frames, framesSince(mark));
        fpga->stopMotor();
    }
}

// From above, the platform first runs down up to 210 mm (0x52080 = 336000 steps) at the fast
// speed, 10 mm more than the axis so that the switch is reached from the very top. Both cases then
// back off 5 mm up (8000 steps) and come down slowly by up to 10 mm (16000). On the switch the
// position is set to 0 and the limit to 200 mm.
TEST_F(ZAxis, HomingSendsTheHomingSequence)
{
    struct Case {
        const char* name;
        int startHeight;
        std::vector<std::string> frames;
    } cases[] = {
        {"from above the switch", 320000,
         cat({{kStop, kStatus}, kSpeedI, {"5A25000100052080", kStatus}, kSpeedII,
              {"5A25000000001F40", "5A25000100003E80", kStatus}, kSpeedI,
              {"5A18000000000000", kPosition, "5A2400000004E200"}})},
        {"from on the switch", 0,
         cat({{kStop, kStatus}, kSpeedII, {"5A25000000001F40", "5A25000100003E80", kStatus}, kSpeedI,
              {"5A18000000000000", kPosition, "5A2400000004E200"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Repeated for each case, because the homing before it has changed the position and the
        // limit.
        initialize();
        // Changes only the simulated height. The FPGA's counter is left as it was, and homing has
        // to bring it back into agreement.
        ASSERT_EQ("ok", BoardClient::command("height " + std::to_string(c.startHeight)));
        std::string mark = BoardClient::mark("homing");
        testing::internal::CaptureStdout();
        EXPECT_EQ(0, motor->downHoming());
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.frames, framesSince(mark));
        // The printed text tells which branch ran: the jump past the fast descent when starting on
        // the switch, the descent otherwise.
        EXPECT_EQ(c.startHeight == 0, out.find("goto LBL") != std::string::npos) << out;
        EXPECT_EQ(c.startHeight != 0, out.find("homing down\n") != std::string::npos) << out;
        EXPECT_EQ("0", BoardClient::stateField("position"));
        EXPECT_EQ("1", BoardClient::stateField("zero"));
        EXPECT_EQ("320000", BoardClient::stateField("limit"));
        EXPECT_EQ("", motor->errorCode());
        // The back-off waits for the end of its move on the done line.
        auto motorLines = BoardClient::only(BoardClient::journalSince(mark), "motor");
        // The trailing part of the line is left open, so only the direction and the 8000 steps are
        // compared.
        EXPECT_TRUE(std::any_of(motorLines.begin(), motorLines.end(), [](const std::string& l) {
            return l.rfind("move up 8000 steps", 0) == 0;
        })) << joined(motorLines);
    }
}

// The wait for the switch has to give up by itself, stop the axis and leave an error code for the
// caller.
TEST_F(ZAxis, DeadZeroSwitchFailsTheHomingInsteadOfHanging)
{
    initialize();
    // The switch never reports closed.
    ASSERT_EQ("ok", BoardClient::command("fault byte 3 00 cmd=09 count=-1"));
    motor->setZeroTimeout(1500);
    std::string mark = BoardClient::mark("dead");
    auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(-1, motor->downHoming());
    auto took = std::chrono::steady_clock::now() - begin;
    // 100 ms below the timeout set, to tolerate timer differences; the upper bound only rules out
    // a hang.
    EXPECT_GE(took, std::chrono::milliseconds(1400));
    EXPECT_LT(took, std::chrono::seconds(10));
    EXPECT_EQ("00020002", motor->errorCode());
    EXPECT_TRUE(contains(log.take(), "ERRO waitZero: zero switch not reached within 1500 ms (00020002)"));
    auto frames = framesSince(mark);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(kStop, frames.back());  // the axis is stopped, nothing else follows
    // The 5 mm back-off must not start, because without the switch the platform's height is
    // unknown.
    EXPECT_EQ(frames.end(), std::find(frames.begin(), frames.end(), "5A25000000001F40"));
}

TEST_F(ZAxis, ZeroWaitIsBoundedByTheDescentTimeAndEndsOnAbort)
{
    initialize();
    // 210 mm at 5 mm/s is 42 s: the bound is twice that plus 10 s. A slow
    // simulator keeps the descent going; the wait gives up only after 94 s,
    // so here it is still waiting when aborted after 2 s.
    ASSERT_EQ("ok", BoardClient::command("speed 1"));
    // downHoming blocks its caller, so it runs on another thread while this one watches and aborts
    // it.
    auto result = std::async(std::launch::async, [&] { return motor->downHoming(); });
    EXPECT_EQ(std::future_status::timeout, result.wait_for(std::chrono::seconds(2)));
    // (42 s * 2 + 10 s) is 94000 ms. The bound is read while the wait is still running.
    EXPECT_EQ(94000, motor->zeroWaitBoundMs());
    motor->requestAbort();
    ASSERT_EQ(std::future_status::ready, result.wait_for(std::chrono::seconds(2)));
    EXPECT_EQ(-1, result.get());
    EXPECT_EQ("", motor->errorCode());  // an abort is no motor fault
    // The abort also stops the axis; ending only the wait would leave the platform descending.
    EXPECT_EQ("0", BoardClient::stateField("moving"));
}

TEST_F(ZAxis, StopEndsAMoveInTheSimulator)
{
    initialize();
    placeAt(3.0);
    ASSERT_EQ("ok", BoardClient::command("speed 1"));  // 100 mm at 4 mm/s: 25 s
    std::string mark = BoardClient::mark("stop");
    auto result = std::async(std::launch::async, [&] { return motor->setUSC(100.0f, 1, 1); });
    // Gives the move time to start, so that the stop acts on a moving axis.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ("1", BoardClient::stateField("moving"));
    // Called from this thread while setUSC is still waiting on the other, so stop() must not need
    // anything the waiting call holds.
    EXPECT_EQ(0, motor->stop());
    ASSERT_EQ(std::future_status::ready, result.wait_for(std::chrono::seconds(2)));
    EXPECT_EQ(0, result.get());  // the done line fell: the wait ends
    EXPECT_EQ("0", BoardClient::stateField("moving"));
    auto motorLines = BoardClient::only(BoardClient::journalSince(mark), "motor");
    // One line for the start of the move and one for its stop; a third would mean that the axis
    // moved again.
    ASSERT_EQ(2u, motorLines.size()) << joined(motorLines);
    EXPECT_EQ(0u, motorLines[1].find("stopped position ")) << motorLines[1];
}

// The timeout applies to one poll, and three must pass before the move is given up: 3 * 300 ms is
// 900 ms, checked here against 850.
TEST_F(ZAxis, MoveThatNeverEndsTimesOutAfterThreePolls)
{
    initialize();
    placeAt(3.0);
    ASSERT_EQ("ok", BoardClient::command("speed 1"));
    motor->setMoveTimeout(300);
    auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(-1, motor->setUSC(100.0f, 1, 1));
    auto took = std::chrono::steady_clock::now() - begin;
    EXPECT_GE(took, std::chrono::milliseconds(850));
    EXPECT_LT(took, std::chrono::seconds(5));
    // A timed-out wait gives -1 but the move itself may still be running, so the caller has to
    // stop it.
    motor->stop();
}

TEST_F(ZAxis, WaitForAMoveThatHasAlreadyEndedReturnsAtOnce)
{
    initialize();
    placeAt(3.0);
    // Returns without waiting, which leaves the end of the move to go by unobserved.
    ASSERT_EQ(0, motor->setUSC(1.0f, 0, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the move takes 20 ms here
    ASSERT_EQ("0", BoardClient::stateField("moving"));
    auto begin = std::chrono::steady_clock::now();
    // The wait has to look at the present level of the done line. The change came before the wait
    // began and will not come again, so waiting for it alone would end in a timeout.
    EXPECT_EQ(0, motor->waitMove());
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
}

TEST_F(ZAxis, HomingThreadRunsOnceAndReportsTheEnd)
{
    initialize();
    std::atomic<int> cleared{0};
    // The last argument is a callback that runs when the thread is stopped, not when homing ends:
    // the counter is still 0 after a finished homing and becomes 1 after stop().
    HomingThread homing(motor.get(), {}, [&] { ++cleared; });
    EXPECT_TRUE(homing.isFinished());
    std::string mark = BoardClient::mark("thread");
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, homing.start());
    // Already false when start() returns, so a caller that polls at once cannot mistake a homing
    // that has just begun for a finished one.
    EXPECT_FALSE(homing.isFinished());
    EXPECT_EQ(0, homing.start());  // a second start while running does nothing
    // Allows up to 15 s for the homing to complete.
    for (int i = 0; i < 300 && !homing.isFinished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(homing.isFinished());
    EXPECT_EQ(0, homing.result());
    EXPECT_NE(std::string::npos, out.find("HomingThread running")) << out;
    auto frames = framesSince(mark);
    // The fast descent occurs once in each homing from above, so a count of 1 shows that the
    // second start() added none.
    EXPECT_EQ(1, std::count(frames.begin(), frames.end(), "5A25000100052080"));
    EXPECT_EQ(0, cleared.load());
    homing.stop();
    EXPECT_EQ(1, cleared.load());
}

TEST_F(ZAxis, HomingThreadStopsAndJoinsAMovingHoming)
{
    initialize();
    ASSERT_EQ("ok", BoardClient::command("speed 1"));  // a 40 s descent
    // Declared outside the block so that it outlives the thread object, whose destructor still
    // runs the callback.
    std::atomic<int> cleared{0};
    {
        HomingThread homing(motor.get(), {}, [&] { ++cleared; });
        homing.start();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_EQ("1", BoardClient::stateField("moving"));
        auto begin = std::chrono::steady_clock::now();
        // Returns only after the homing has been aborted, the thread joined and the axis stopped.
        // The 2 s bound is far below the time the descent would need.
        EXPECT_EQ(0, homing.stop());
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
        EXPECT_TRUE(homing.isFinished());
        EXPECT_FALSE(homing.isAlive());
        EXPECT_EQ(1, cleared.load());
        EXPECT_EQ("0", BoardClient::stateField("moving"));
        // The abort request must be cleared by now, or the next homing would end as soon as it
        // began.
        EXPECT_FALSE(motor->abortRequested());

        // It can home again after a stop; going out of scope stops it too.
        homing.start();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // One call from the explicit stop() and one from the destructor during the second homing.
    EXPECT_EQ(2, cleared.load());
    EXPECT_EQ("0", BoardClient::stateField("moving"));
}

TEST_F(ZAxis, StepperDriverSetUpOverSpi)
{
    HardwareInterface::SPI spi;
    ASSERT_EQ(0, spi.open(FPGAControl::kSpiPath, 0, 8, 50000000, 0));
    // SPI traffic is journalled only on request, and this test needs it for the comparison below.
    ASSERT_EQ("ok", BoardClient::command("spi-log on"));
    std::string mark = BoardClient::mark("driver");
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, motor->initializeWithDriver(&spi, fpga.get(), 2000, 16));
    std::string out = testing::internal::GetCapturedStdout();
    std::vector<std::string> writes;
    // Keeps only the lines for data sent or exchanged and drops the other SPI entries.
    for (const std::string& l : BoardClient::only(BoardClient::journalSince(mark), "spi"))
        if (l.rfind("write ", 0) == 0 || l.rfind("transfer ", 0) == 0)
            writes.push_back(l);
    // Nine register writes, each an address byte with its top bit set and four data bytes. 6C
    // comes without that bit and asks for a read; the five-byte transfer then fetches the answer,
    // printed as zeros here. The order is part of the check.
    EXPECT_EQ((std::vector<std::string>{"write 5 800000000C", "write 5 8A00380400", "write 5 9000071F09",
                                        "write 5 910000000A", "write 5 8900020D0D", "write 5 9300000058",
                                        "write 5 9400000000", "write 5 EC11714325", "write 5 F0C40C00EE",
                                        "write 5 6C00000000", "transfer 5 bytes"}),
              writes);
    EXPECT_NE(std::string::npos, out.find("SPI 0x00, 0x00, 0x00, 0x00, 0x00, ")) << out;
    EXPECT_EQ(1600, motor->uscPerMM());
    // The FPGA setup runs as in a plain initialize, beginning with the 16 micro-steps.
    EXPECT_EQ("5A13000000000010", framesSince(mark).front());

    // A driver that cannot be written leaves the motor uninitialised.
    MotorControl other;
    HardwareInterface::SPI closed;
    mark = BoardClient::mark("closed");
    testing::internal::CaptureStdout();
    // The SPI object was not opened, so the driver setup fails and returns before the first FPGA
    // frame.
    EXPECT_EQ(-1, other.initializeWithDriver(&closed, fpga.get(), 2000, 16));
    // The text is not needed, but the capture must be ended: googletest allows only one stdout
    // capture at a time.
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(framesSince(mark).empty());
}

}  // namespace
