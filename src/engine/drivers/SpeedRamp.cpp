/*
 * Turns one stepper move into a list of timer delays, one per step, without touching hardware.
 * compute() first derives the shortest delay, the first delay and the step at which braking
 * starts, then runs a small state machine that emits the current delay and works out the next one
 * from it. At the end the delays are packed in pairs. The members only record the set-up values;
 * each call builds its ramp afresh.
 */
#include "engine/drivers/SpeedRamp.h"

#include <cmath>
#include <new>

namespace {

// Timer and motor constants of the ramp, scaled for integer arithmetic.
constexpr int64_t kMinDelayScale = 50265440;  // ticks x steps per second at speed 1
constexpr int64_t kFirstDelayNum = 2147483647;
constexpr int64_t kSpeedLimitScale = 10053;   // divided by 100

uint16_t clipped(int64_t delay)
{
    return static_cast<uint16_t>(delay >= 65536 || delay < 0 ? SpeedRamp::kLongestDelay : delay);
}

}  // namespace

int SpeedRamp::compute(int steps, int speed, int accel, int decel, std::vector<uint32_t>& packed,
                       std::vector<uint16_t>* delays)
{
    packed.clear();
    if (delays)
        delays->clear();
    if (steps <= 0)
        return 0;

    State state;
    int64_t delay;
    int64_t decelCount;
    int64_t decelStart;
    if (steps == 1) {
        state = DECEL;
        decelCount = -1;
        delay = 1000;
        decelStart = 0;
        m_minDelay = 0;
    } else {
        if (speed <= 0 || accel <= 0 || decel <= 0)
            return -1;
        const int64_t s = steps, v = speed, a = accel, d = decel;
        m_minDelay = kMinDelayScale / v;
        // The root is truncated before scaling: an accel of 10000 gives 214748, root 463 and a
        // first delay of 31298 ticks. A speed of 10000 has a shortest delay of 5026, so such a
        // move starts in ACCEL.
        delay = static_cast<int64_t>(std::sqrt(static_cast<double>(kFirstDelayNum / a))) * 6760 / 100;
        int64_t speedLimit = v * v / (a * kSpeedLimitScale / 100 > 0 ? a * kSpeedLimitScale / 100 : 1);
        if (speedLimit == 0)
            speedLimit = 1;
        const int64_t accelLimit = s * d / (a + d);
        // With speed, accel and decel all 10000, speedLimit is 99 steps. A move of 1000 steps has
        // accelLimit 500 and brakes over its last 99, from step 901; one of 100 steps has
        // accelLimit 50 and brakes from step 50 without reaching the set speed.
        decelCount = speedLimit < accelLimit ? -(speedLimit * a / d) : accelLimit - s;
        if (decelCount == 0)
            decelCount = -1;
        decelStart = s + decelCount;
        if (delay > m_minDelay) {
            state = ACCEL;
        } else {
            state = RUN;
            delay = m_minDelay;
        }
    }
    m_firstDelay = delay;
    m_decelStart = decelStart;
    m_decelCount = decelCount;

    std::vector<uint16_t> out;
    try {
        out.reserve(static_cast<size_t>(steps));
        packed.reserve((static_cast<size_t>(steps) + 1) / 2);
    } catch (const std::bad_alloc&) {
        return -5;
    }

    int64_t stepCount = 0;
    int64_t n = 0;  // acceleration index
    int64_t m = 0;  // deceleration index
    int64_t rest = 0;
    int64_t lastAccelDelay = delay;
    // The step bound matters when decelStart is 0: the first step still passes through ACCEL or
    // RUN, so decelCount alone would let one step too many through.
    while (state != STOP && stepCount < steps) {
        out.push_back(clipped(delay));
        ++stepCount;
        int64_t next = delay;
        switch (state) {
        case ACCEL: {
            ++n;
            // The remainder is carried into the next division so that truncation does not add up:
            // from 31298 the first step takes off 62596 / 5 = 12519, keeps rest 1 and leaves
            // 18779.
            const int64_t div = 4 * n + 1;
            next = delay - (2 * delay + rest) / div;
            rest = (2 * delay + rest) % div;
            if (stepCount >= decelStart) {
                m = n;
                state = DECEL;
            } else if (next <= m_minDelay) {
                lastAccelDelay = next;
                next = m_minDelay;
                rest = 0;
                state = RUN;
            }
            break;
        }
        case RUN:
            next = m_minDelay;
            if (stepCount >= decelStart) {
                m = n;
                next = lastAccelDelay;
                state = DECEL;
            }
            break;
        case DECEL: {
            ++decelCount;
            // The index falls with every step; it is held at 1 so that a
            // deceleration longer than the acceleration keeps slowing down
            // instead of speeding up again.
            const int64_t div = 4 * (m > 1 ? m : 1) + 1;
            next = delay + (2 * delay + rest) / div;
            rest = (2 * delay + rest) % div;
            --m;
            if (decelCount >= 0)
                state = STOP;
            break;
        }
        case STOP:
            break;
        }
        delay = next;
    }

    for (size_t i = 0; i < out.size(); i += 2) {
        uint32_t word = static_cast<uint32_t>(out[i]) << 16;
        if (i + 1 < out.size())
            word |= out[i + 1];
        packed.push_back(word);
    }
    if (delays)
        delays->swap(out);
    return 0;
}
