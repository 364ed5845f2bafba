#pragma once

#include <string>

#include "core/PrintingPara.h"

// The print engine's per-job vocabulary. The readers of both print-file
// formats fill these records; the print job and the layer loop consume them.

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
