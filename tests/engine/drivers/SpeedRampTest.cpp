// The speed-ramp calculator: set-up values, the shape of the ramp and the
// packing of the delays.

#include <gtest/gtest.h>

#include "engine/drivers/SpeedRamp.h"

namespace {

struct Ramp {
    int result;
    std::vector<uint32_t> packed;
    std::vector<uint16_t> delays;
};

Ramp compute(SpeedRamp& r, int steps, int speed, int accel, int decel)
{
    Ramp out;
    out.result = r.compute(steps, speed, accel, decel, out.packed, &out.delays);
    return out;
}

// Index of the first delay that equals the run delay, or the size.
size_t runStart(const std::vector<uint16_t>& d, uint16_t run)
{
    for (size_t i = 0; i < d.size(); ++i)
        if (d[i] == run)
            return i;
    return d.size();
}

TEST(SpeedRamp, SetUpAndFirstSteps)
{
    SpeedRamp r;
    // a = 100000: c0 = sqrt(21474) = 146 -> 146 * 6760 / 100 = 9869;
    // v = 20000: run delay 50265440 / 20000 = 2513; speed limit
    // 400000000 / 10053000 = 39 steps < 100, so deceleration takes 39 steps.
    Ramp m = compute(r, 200, 20000, 100000, 100000);
    ASSERT_EQ(0, m.result);
    EXPECT_EQ(2513, r.minDelay());
    EXPECT_EQ(9869, r.firstDelay());
    EXPECT_EQ(-39, r.decelCount());
    EXPECT_EQ(161, r.decelStart());
    ASSERT_EQ(200u, m.delays.size());
    // 9869 - 19738 / 5 = 5922 (rest 3); 5922 - 11847 / 9 = 4606.
    EXPECT_EQ(9869, m.delays[0]);
    EXPECT_EQ(5922, m.delays[1]);
    EXPECT_EQ(4606, m.delays[2]);
    EXPECT_EQ(2513, m.delays[160]);
}

// The shape for a table of moves: the delays fall to the run delay (or
// until the deceleration starts), stay there, then rise to the end; one
// delay per step; none above the longest delay.
TEST(SpeedRamp, RampShapes)
{
    struct Case {
        const char* name;
        int steps, speed, accel, decel;
        bool reachesSpeed;
    } cases[] = {
        {"long move, equal ramps", 2000, 20000, 100000, 100000, true},
        {"short move, no run phase", 12, 20000, 100000, 100000, false},
        {"slow deceleration", 2000, 20000, 100000, 20000, true},
        {"fast deceleration", 2000, 20000, 20000, 100000, true},
        {"odd step count", 7, 20000, 100000, 100000, false},
        {"two steps", 2, 20000, 100000, 100000, false},
        {"slow start, long delays clipped", 300, 1000, 1000, 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpeedRamp r;
        Ramp m = compute(r, c.steps, c.speed, c.accel, c.decel);
        ASSERT_EQ(0, m.result);
        ASSERT_EQ(static_cast<size_t>(c.steps), m.delays.size());
        const uint16_t run = static_cast<uint16_t>(r.minDelay());
        const size_t decelFrom = static_cast<size_t>(r.decelStart());
        // The step that starts the deceleration still has the delay its
        // predecessor computed (the last of the acceleration).
        size_t i = 1;
        for (; i <= decelFrom && i < m.delays.size(); ++i)
            EXPECT_LE(m.delays[i], m.delays[i - 1]) << "step " << i;
        for (; i < m.delays.size(); ++i)
            EXPECT_GE(m.delays[i], m.delays[i - 1]) << "step " << i;
        EXPECT_EQ(c.reachesSpeed, runStart(m.delays, run) < m.delays.size());
        for (uint16_t d : m.delays)
            EXPECT_GT(d, 0);
        // Pairs of steps per word, the first of a pair in the high half.
        ASSERT_EQ((m.delays.size() + 1) / 2, m.packed.size());
        for (size_t k = 0; k < m.packed.size(); ++k) {
            EXPECT_EQ(m.delays[2 * k], m.packed[k] >> 16) << k;
            EXPECT_EQ(2 * k + 1 < m.delays.size() ? m.delays[2 * k + 1] : 0u, m.packed[k] & 0xFFFF) << k;
        }
    }
}

TEST(SpeedRamp, LongDelaysAreClipped)
{
    // a = 1000: c0 = 1465 * 6760 / 100 = 99034, above 16 bits.
    SpeedRamp r;
    Ramp m = compute(r, 300, 1000, 1000, 1000);
    ASSERT_EQ(0, m.result);
    EXPECT_EQ(99034, r.firstDelay());
    EXPECT_EQ(SpeedRamp::kLongestDelay, m.delays[0]);
    EXPECT_EQ(SpeedRamp::kLongestDelay, m.packed[0] >> 16);
}

TEST(SpeedRamp, SpecialMoves)
{
    SpeedRamp r;
    // One step: a single delay of 1000, whatever the speeds.
    Ramp one = compute(r, 1, 0, 0, 0);
    ASSERT_EQ(0, one.result);
    EXPECT_EQ((std::vector<uint16_t>{1000}), one.delays);
    EXPECT_EQ((std::vector<uint32_t>{1000u << 16}), one.packed);
    // No step: nothing.
    Ramp none = compute(r, 0, 20000, 100000, 100000);
    EXPECT_EQ(0, none.result);
    EXPECT_TRUE(none.delays.empty());
    EXPECT_TRUE(none.packed.empty());
    // A start speed at or above the set speed runs at the set speed at once.
    Ramp flat = compute(r, 100, 2000, 1000000000, 1000000000);
    ASSERT_EQ(0, flat.result);
    EXPECT_EQ(r.minDelay(), flat.delays[0]);
    // Zero or negative rates are refused instead of dividing by zero.
    for (auto args : {std::vector<int>{10, 0, 1000, 1000}, std::vector<int>{10, 1000, 0, 1000},
                      std::vector<int>{10, 1000, 1000, 0}, std::vector<int>{10, -5, 1000, 1000}}) {
        Ramp bad = compute(r, args[0], args[1], args[2], args[3]);
        EXPECT_EQ(-1, bad.result);
        EXPECT_TRUE(bad.delays.empty());
        EXPECT_TRUE(bad.packed.empty());
    }
    // The second array is optional.
    std::vector<uint32_t> packed;
    EXPECT_EQ(0, r.compute(5, 20000, 100000, 100000, packed));
    EXPECT_EQ(3u, packed.size());
}

}  // namespace
