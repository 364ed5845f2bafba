#pragma once

#include <cstdint>
#include <vector>

// Step delays of a stepper move with a linear speed ramp (accelerate, run at
// the set speed, decelerate), computed in integers from the step count, the
// speed, the acceleration and the deceleration. A delay is in timer ticks;
// the constants below fix the timer and the motor's step angle.
class SpeedRamp {
public:
    enum State { STOP, ACCEL, DECEL, RUN };

    // Delays of 65536 ticks or more are written as this value.
    static constexpr uint32_t kLongestDelay = 61440;

    // Computes the delays of a move of steps steps. packed gets them as
    // 16-bit values two to a 32-bit word (the first step of each pair in the
    // high half, the second in the low half; an odd last step alone in the
    // high half); delays, when given, gets every delay at its step index.
    // 0; -1 when a move of more than one step has a speed, acceleration or
    // deceleration of 0 or less; -5 when the arrays cannot be allocated. A
    // move of no step gives no delay.
    int compute(int steps, int speed, int accel, int decel, std::vector<uint32_t>& packed,
                std::vector<uint16_t>* delays = nullptr);

    // Set-up values of the last move (for tests and diagnostics).
    int64_t minDelay() const { return m_minDelay; }
    int64_t firstDelay() const { return m_firstDelay; }
    int64_t decelStart() const { return m_decelStart; }
    int64_t decelCount() const { return m_decelCount; }

private:
    int64_t m_minDelay = 0;
    int64_t m_firstDelay = 0;
    int64_t m_decelStart = 0;
    int64_t m_decelCount = 0;
};
