#pragma once

#include <string>

// The print engine's per-job vocabulary. The readers of both print-file
// formats fill these records; the print job and the layer loop consume them.

// One Z motion block.
struct MotorPara {
    float A = 0;        // acceleration (no unit)
    float D = 0;        // deceleration (no unit); 0 selects the preset move
    float V = 0;        // speed, mm/s
    float X = 0;        // distance, mm
    unsigned char mode = 0;  // 0 own block, 1 second block of a two-phase move
};

// The printing-parameter block of "PrintingPara.json". The member defaults are
// the configuration's defaults.
struct PrintingPara {
    std::string Name;
    unsigned PauseOverLift = 100;
    unsigned FinishOverLift = 100;
    unsigned SettleTime = 1000;
    unsigned ReleaseTime = 200;
    unsigned BreatheTime = 100;
    unsigned BaseSettleTime = 1000;
    unsigned BaseSettleLayer = 0;
    unsigned BaseSettleTransLayer = 0;
    MotorPara LiftI{0.1f, 0.1f, 1.0f, 2.0f, 0};
    MotorPara LiftII{1.0f, 1.0f, 6.0f, 4.0f, 0};
    MotorPara DropI{1.0f, 1.0f, 6.0f, 4.0f, 0};
    MotorPara DropII{0.1f, 0.1f, 1.0f, 2.0f, 0};
    int reserved = 0;
    double Lift_V = 0.5;
    double Drop_V = 1.0;
};

// The per-job work record: the file part, then a whole PrintingPara.
struct PrintWorkPara {
    std::string materialName;
    std::string sliceTime;
    float layerHeight = 0.05f;
    float volume = 0;
    unsigned layerCount = 0;
    int reserved = 0;
    int printTime = 0;
    unsigned attachLayer = 0;
    unsigned buildInLayer = 0;
    unsigned attachTime = 0;       // ms
    unsigned baseTime = 0;         // ms
    unsigned lightIntensity = 0;
    unsigned extraTime1 = 0;
    unsigned extraTime2 = 0;
    float projectionAdjustX = 1.0f;
    float projectionAdjustY = 1.0f;
    int* layerInfoA = nullptr;
    int* layerInfoB = nullptr;
    PrintingPara printingPara;
};
