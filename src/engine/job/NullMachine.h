/*
 * Implements the whole Machine interface with fixed answers and no state, so code that needs a
 * Machine reference can run without devices and without testing for a missing one. Output
 * parameters of the readings are still written, so a caller that ignores the result does not use
 * uninitialised values.
 */
#pragma once

#include <memory>

#include <QString>

#include "engine/job/Machine.h"

// A machine without devices: every command is refused (-1, or nothing for
// the calls without a result), every reading is 0, no image maker and no
// mask buffer. The machine of a print-job service built without one
// (noMachine()), and the base of the stand-ins that record a few commands.
class NullMachine : public Machine {
public:
    float zPosition() override { return 0.0f; }
    float jogLimit() override { return 0.0f; }
    int moveTo(float) override { return -1; }
    int moveBy(float) override { return -1; }
    int stopMotor() override { return -1; }
    int applyDefaultSpeed() override { return -1; }
    int setSpeed(const MotorPara&) override { return -1; }
    int applyZLength() override { return -1; }
    int startHoming() override { return -1; }
    // Succeeds, unlike the other commands: no homing can be running, and MachineGate calls this
    // when the last screen or session hold goes.
    int stopHoming() override { return 0; }
    // Must be true, since a caller waiting for the end of a homing would otherwise wait forever.
    bool isHomingFinished() override { return true; }
    int openUVLight() override { return -1; }
    int closeUVLight() override { return -1; }
    void powerOnUVLight() override {}
    void powerOffUVLight() override {}
    bool isUVLightOpened() override { return false; }
    // The four pointers are written without a test, so none may be null.
    void lightCurrents(int* c0, int* c1, int* c2, int* c3) override { *c0 = *c1 = *c2 = *c3 = 0; }
    int setLightCurrent(int, int, int, int) override { return -1; }
    int lightFrequency() override { return 0; }
    int setLightFrequency(int) override { return -1; }
    int enableScreen(int) override { return -1; }
    int showBlackImage() override { return -1; }
    int showGrayImage(unsigned) override { return -1; }
    int showTestPattern() override { return -1; }
    int showSpotPattern(const SpotPattern&) override { return -1; }
    int showSvgImage(const std::string&) override { return -1; }
    int decodeImageShow(const std::string&, int) override { return -1; }
    int showGridLines() override { return -1; }
    int showABCImage(bool) override { return -1; }
    void showMidpointImage() override {}
    void show280PointImage() override {}
    int showImageFile(const QString&) override { return -1; }
    int transferImage(const void*, long long) override { return -1; }
    // Size 0 goes together with the null buffer; size itself must not be null.
    uint8_t* maskBuffer(int* size) override
    {
        *size = 0;
        return nullptr;
    }
    // Callers have to test the result before they call start() on it.
    std::unique_ptr<DirectImageMaker> createImageMaker(uint8_t*, int) override { return nullptr; }
    int setLightCorrection(const QString&) override { return -1; }
    int getADValues(double* led, double* prt) override
    {
        *led = *prt = 0.0;
        return -1;
    }
    int upgradeFPGA(const QString&) override { return -1; }
    // Leaves info untouched, so its content means nothing after the -1.
    int modelInfo(const QString&, ModelInfo*) override { return -1; }
};
