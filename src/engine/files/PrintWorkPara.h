#pragma once

#include <string>

#include "core/PrintingPara.h"

// The print engine's per-job vocabulary. The readers of both print-file
// formats fill these records; the print job and the layer loop consume them.

// What a print file says about its model: the record the file screens, the
// details page, the remote file selection and the cloud fill with
// getModelInfo, and the file part of a job's work record. The ".svgx" reader
// fills the same record from a file's print parameters (SvgPrintParams).
struct ModelInfo {
    std::string materialName;
    std::string sliceTime;
    float layerHeight = 0.05f;     // mm
    float volume = 0;
    unsigned layerCount = 0;
    int reserved = 0;
    int printTime = 0;             // s, estimated from layer 0
    unsigned attachLayer = 0;      // bottom layers
    unsigned buildInLayer = 0;     // transition layers
    unsigned attachTime = 0;       // ms, bottom exposure
    unsigned baseTime = 0;         // ms, normal exposure
    unsigned lightIntensity = 0;
    unsigned extraTime1 = 0;
    unsigned extraTime2 = 0;
    float projectionAdjustX = 1.0f;  // scale factors handed to the renderer
    float projectionAdjustY = 1.0f;
    int* layerInfoA = nullptr;
    int* layerInfoB = nullptr;
};

// The per-job work record: the file's model record, then a whole
// PrintingPara.
struct PrintWorkPara {
    ModelInfo model;
    PrintingPara printingPara;
};
