// The shared press-and-hold stepper, driven by an injected clock: the ticks
// of a hold, the last tick at the release, the clamps.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "uikit/HoldStepper.h"

#include <vector>

namespace {

struct Hold {
    const char* name;
    int step, minimum, maximum, start;
    bool up;
    std::vector<qint64> ticks;     // ms after the press
    qint64 releaseAt;              // ms after the press
    std::vector<int> afterTicks;   // the value after each tick
    int final;                     // after the release
};

}  // namespace

TEST(HoldStepper, HoldPatternsReleaseTickAndClamps)
{
    const std::vector<Hold> holds = {
        // A tap shorter than a tick: one step, at the release.
        {"tap down, whole mm", 100, 0, 20000, 20000, false, {}, 100, {}, 19900},
        {"tap up, hundredths", 1, 0, 20000, 999, true, {}, 240, {}, 1000},
        // 1.1 s: ticks at 250, 500, 750, 1000 ms step 1, 2, 2, 3; the release 3.
        {"1.1 s up, whole mm", 100, 0, 20000, 0, true, {250, 500, 750, 1000}, 1100, {100, 300, 500, 800}, 1100},
        {"1.1 s up, hundredths", 1, 0, 20000, 10000, true, {250, 500, 750, 1000}, 1100,
         {10001, 10003, 10005, 10008}, 10011},
        {"2.6 s down, hundredths", 1, 0, 20000, 100, false,
         {250, 500, 750, 1000, 1250, 1500, 1750, 2000, 2250, 2500}, 2600,
         {99, 97, 95, 92, 89, 85, 81, 76, 71, 65}, 59},
        // The clamps hold after every tick and at the release.
        {"up stops at the top", 100, 0, 20000, 19950, true, {250}, 300, {20000}, 20000},
        {"down stops at 0", 100, 0, 20000, 150, false, {250, 500}, 600, {50, 0}, 0},
        {"held at 0 stays", 1, 0, 20000, 0, false, {250, 500, 750}, 800, {0, 0, 0}, 0},
        {"a scale stops at 15000", 100, 5000, 15000, 14995, true, {}, 10, {}, 15000},
        {"an offset below 0", 1, -10000, 10000, -9999, false, {250, 500}, 700, {-10000, -10000}, -10000},
        // Steps go by the time held, not by the timer events that came: on
        // a busy machine the ticks of 250 and 500 ms arrive as one at 580
        // ms; a 600 ms hold still adds 1 + 2 + 2 steps (500 Hz of light
        // frequency at 100 Hz a step).
        {"late, merged ticks", 100, 1000, 25000, 1000, true, {580}, 600, {1300}, 1500},
        {"a tick before its time steps nothing", 100, 1000, 25000, 1000, true, {240, 260}, 300, {1000, 1100}, 1200},
        {"a hold whose every tick was lost", 1, 0, 20000, 0, true, {}, 1100, {}, 11},
    };
    for (const Hold& h : holds) {
        SCOPED_TRACE(h.name);
        qint64 now = 5000;
        HoldStepper stepper;
        stepper.setClock([&now] { return now; });
        stepper.setRange(h.minimum, h.maximum);
        stepper.setStep(h.step);
        stepper.setValue(h.start);
        QSignalSpy released(&stepper, &HoldStepper::released);

        const qint64 pressed = now;
        stepper.press(h.up);
        EXPECT_TRUE(stepper.isHeld());
        EXPECT_EQ(stepper.value(), h.start) << "a press alone changes nothing";
        ASSERT_EQ(h.ticks.size(), h.afterTicks.size());
        for (size_t i = 0; i < h.ticks.size(); ++i) {
            now = pressed + h.ticks[i];
            stepper.tick();
            EXPECT_EQ(stepper.value(), h.afterTicks[i]) << "tick at " << h.ticks[i] << " ms";
        }
        EXPECT_EQ(released.count(), 0) << "nothing acts while the button is held";
        now = pressed + h.releaseAt;
        stepper.release();
        EXPECT_FALSE(stepper.isHeld());
        EXPECT_EQ(stepper.value(), h.final);
        ASSERT_EQ(released.count(), 1);
        EXPECT_EQ(released.at(0).at(0).toInt(), h.final);
    }
}

TEST(HoldStepper, ReleaseWithoutAPressOrAfterACancelDoesNothing)
{
    qint64 now = 0;
    HoldStepper stepper;
    stepper.setClock([&now] { return now; });
    stepper.setRange(0, 100);
    stepper.setValue(50);
    QSignalSpy released(&stepper, &HoldStepper::released);
    stepper.release();
    stepper.tick();
    EXPECT_EQ(stepper.value(), 50);

    stepper.press(true);
    now = 300;
    stepper.tick();
    EXPECT_EQ(stepper.value(), 51);
    stepper.cancel();
    now = 600;
    stepper.tick();
    stepper.release();
    EXPECT_EQ(stepper.value(), 51) << "a cancelled hold takes no last tick";
    EXPECT_EQ(released.count(), 0);
}

// The buttons drive the stepper; its own 250 ms timer ticks while one is
// held.
TEST(HoldStepper, ButtonsAndTheRepeatTimer)
{
    qint64 now = 0;
    HoldStepper stepper;
    stepper.setClock([&now] { return now; });
    stepper.setRange(0, 1000);
    stepper.setValue(500);
    QPushButton up, down;
    stepper.attach(&up, &down);
    QSignalSpy changed(&stepper, &HoldStepper::valueChanged);
    QSignalSpy released(&stepper, &HoldStepper::released);

    emit down.pressed();
    // The first tick is due once the clock has passed 250 ms.
    now = 300;
    ASSERT_TRUE(changed.wait(1000)) << "no tick from the repeat timer";
    EXPECT_EQ(stepper.value(), 499);
    emit down.released();
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(stepper.value(), 498);
    const int ticks = changed.count();
    QTest::qWait(2 * HoldStepper::kTickMs);
    EXPECT_EQ(changed.count(), ticks) << "the timer ticks on after the release";
}
