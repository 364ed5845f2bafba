#pragma once

// The Z axis as the FPGA's motion block drives it: a physical model.
//
// Contract:
//  - State: the FPGA's position counter (set by setCounter, command 0x18),
//    the platform's height above the zero switch (the switch is closed at
//    height 0), a travel limit (-1: none; 0x24) and the motion registers
//    (velocity 0x21, acceleration 0x22, deceleration 0x23, mode, motor
//    parameter 0x20, micro-steps 0x13).
//  - start(down, steps): a move of steps / velocity seconds (1000 steps/s
//    without a velocity) divided by the speed factor, at least 20 ms so the
//    done line changes clearly after the reply was read. A down move ends
//    on the switch, an up move at the limit; a move under way is replaced
//    first. Journals "motor move ..." and raises gpio203.
//  - The counter and the height run linearly in time while a move lasts.
//    catchUp(now) ends a move whose time is up ("motor done ..."); stop()
//    ends it where it is ("stopped", "replaced"); either lowers gpio203.
//  - Control: "speed F" (F > 0) and "height STEPS" (not while moving).
//    State part: position height limit moving zero velocity mode.

#include <cstdint>

class Dispatcher;
class GpioLines;
class Journal;

class Motion {
public:
    Motion(Journal& journal, GpioLines& gpio, double speed, int64_t height);
    void attach(Dispatcher& control);

    void catchUp(int64_t nowMs);
    // When the move under way ends (poll loop), in microseconds.
    int64_t dueUs(int64_t nowMs) const;

    int64_t counterAt(int64_t nowMs) const;
    int64_t heightAt(int64_t nowMs) const;
    bool moving() const { return m_move.active; }

    void setCounter(int64_t v) { m_counter = v; }
    void setLimit(int64_t v) { m_limit = v; }
    void setMotorParam(int v) { m_motorParam = v; }
    void setMicroStep(int v) { m_microStep = v; }
    void setVelocity(int v, int mode) { m_velocity = v; m_mode = mode; }
    void setAccel(int v, int mode) { m_accel = v; m_mode = mode; }
    void setDecel(int v, int mode) { m_decel = v; m_mode = mode; }
    void setMode(int mode) { m_mode = mode; }

    void start(bool down, int64_t steps);
    void stop(const char* why);

private:
    Journal& m_journal;
    GpioLines& m_gpio;
    double m_speed;
    int64_t m_height;  // steps above the zero switch, while standing
    int64_t m_counter = 0;
    int64_t m_limit = -1;
    int m_velocity = 0, m_accel = 0, m_decel = 0, m_mode = 0, m_microStep = 0, m_motorParam = 0;
    struct Move {
        bool active = false;
        bool down = false;
        int64_t startCounter = 0, startHeight = 0, steps = 0;
        int64_t t0 = 0, duration = 0;
    } m_move;
};
