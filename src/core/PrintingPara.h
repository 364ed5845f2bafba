#pragma once

#include <cstdint>

#include "core/ConfigText.h"

// One Z motion block: acceleration, deceleration (0 selects the preset move),
// speed in mm/s and distance in mm. `mode` is set by the layer loop (0 for a
// block of its own, 1 for the second block of a two-phase move) and is never
// stored in a file.
struct MotorPara {
    float A = 0.0f;
    float D = 0.0f;
    float V = 0.0f;
    float X = 0.0f;
    uint8_t mode = 0;
};

// The printing-parameter block of "PrintingPara.json": lift distances, waits
// and the motion blocks of normal and base layers. The member values are the
// stock defaults (the store sets its own, which depend on the Z travel).
struct PrintingPara {
    ConfigText Name;
    unsigned int PauseOverLift = 100;  // mm lifted at a pause
    unsigned int FinishOverLift = 100; // mm lifted at the end of a job
    unsigned int SettleTime = 1000;    // ms
    unsigned int ReleaseTime = 200;    // ms
    unsigned int BreatheTime = 100;    // ms
    unsigned int BaseSettleTime = 1000;  // ms
    unsigned int BaseSettleLayer = 0;    // layers
    unsigned int BaseSettleTransLayer = 0;  // layers
    MotorPara LiftI{0.1f, 0.1f, 1.0f, 2.0f, 0};
    MotorPara LiftII{1.0f, 1.0f, 6.0f, 4.0f, 0};
    MotorPara DropI{1.0f, 1.0f, 6.0f, 4.0f, 0};
    MotorPara DropII{0.1f, 0.1f, 1.0f, 2.0f, 0};
    unsigned int reserved = 0;
    double Lift_V = 0.5;  // mm/s, fast lift of base layers
    double Drop_V = 1.0;  // mm/s, fast drop of base layers
};
