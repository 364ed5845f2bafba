#pragma once

#include <cstdint>

#include "ConfigText.h"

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
// and the motion blocks of normal and base layers.
struct PrintingPara {
    ConfigText Name;
    unsigned int PauseOverLift = 0;    // mm lifted at a pause
    unsigned int FinishOverLift = 0;   // mm lifted at the end of a job
    unsigned int SettleTime = 0;       // ms
    unsigned int ReleaseTime = 0;      // ms
    unsigned int BreatheTime = 0;      // ms
    unsigned int BaseSettleTime = 0;   // ms
    unsigned int BaseSettleLayer = 0;  // layers
    unsigned int BaseSettleTransLayer = 0;  // layers
    MotorPara LiftI;
    MotorPara LiftII;
    MotorPara DropI;
    MotorPara DropII;
    unsigned int reserved = 0;
    double Lift_V = 0.0;  // mm/s, fast lift of base layers
    double Drop_V = 0.0;  // mm/s, fast drop of base layers
};
