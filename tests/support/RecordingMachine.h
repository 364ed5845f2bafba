/*
 * Replaces the device layer with an in-memory journal that a test reads after driving the code
 * that holds the machine. Action methods go through note(), which appends a string to calls and
 * returns 0, so the order of entries is the order of the calls. Queries mostly answer with
 * constants and leave no entry; the light state and the model info result come from public fields
 * a test can set beforehand. Nothing here empties the lists, so entries pile up for the object's
 * lifetime.
 */
#pragma once
// A machine without devices for the tests of its holders: every call is
// noted by name (with its argument where one matters) and succeeds.

#include <string>
#include <vector>

#include <QString>

#include "engine/job/Machine.h"

class RecordingMachine : public Machine {
public:
    std::vector<std::string> calls;
    std::vector<std::string> shownSvg;
    std::vector<std::pair<std::string, int>> shownQsl;
    bool lightOn = false;
    // Returned by modelInfo() as it stands; the ModelInfo argument is left unwritten whatever the
    // value.
    int modelInfoResult = -1;

    float zPosition() override { return 0.0f; }
    float jogLimit() override { return 0.0f; }
    // The target is dropped: moveTo(5) and moveTo(9) both leave "moveTo", and zPosition() stays 0.
    int moveTo(float) override { return note("moveTo"); }
    int moveBy(float) override { return note("moveBy"); }
    int stopMotor() override { return note("stopMotor"); }
    int applyDefaultSpeed() override { return note("applyDefaultSpeed"); }
    int setSpeed(const MotorPara&) override { return note("setSpeed"); }
    int applyZLength() override { return note("applyZLength"); }
    int startHoming() override { return note("startHoming"); }
    // Leaves no entry, so calls cannot show whether homing was stopped.
    int stopHoming() override { return 0; }
    // True even before startHoming(), so a caller polling for the end of homing does not wait.
    bool isHomingFinished() override { return true; }
    int openUVLight() override
    {
        lightOn = true;
        return note("openUVLight");
    }
    int closeUVLight() override
    {
        lightOn = false;
        return note("closeUVLight");
    }
    // Power leaves lightOn alone; only openUVLight() and closeUVLight() change it.
    void powerOnUVLight() override { note("powerOnUVLight"); }
    void powerOffUVLight() override { note("powerOffUVLight"); }
    bool isUVLightOpened() override { return lightOn; }
    void lightCurrents(int* c0, int* c1, int* c2, int* c3) override { *c0 = *c1 = *c2 = *c3 = 0; }
    int setLightCurrent(int, int, int, int) override { return note("setLightCurrent"); }
    int lightFrequency() override { return 0; }
    int setLightFrequency(int) override { return note("setLightFrequency"); }
    // The argument becomes part of the entry: enableScreen(1) is noted as "enableScreen 1".
    int enableScreen(int on) override { return note("enableScreen " + std::to_string(on)); }
    int showBlackImage() override { return note("showBlackImage"); }
    int showGrayImage(unsigned level) override { return note("showGrayImage " + std::to_string(level)); }
    int showTestPattern() override { return note("showTestPattern"); }
    int showSpotPattern(const SpotPattern&) override { return note("showSpotPattern"); }
    int showSvgImage(const std::string& svg) override
    {
        // The text is kept apart from calls; the nth element here belongs to the nth
        // "showSvgImage" entry.
        shownSvg.push_back(svg);
        return note("showSvgImage");
    }
    int decodeImageShow(const std::string& data, int format) override
    {
        shownQsl.emplace_back(data, format);
        return note("decodeImageShow");
    }
    int showGridLines() override { return note("showGridLines"); }
    int showABCImage(bool) override { return note("showABCImage"); }
    void showMidpointImage() override { note("showMidpointImage"); }
    void show280PointImage() override { note("show280PointImage"); }
    int showImageFile(const QString&) override { return note("showImageFile"); }
    int transferImage(const void*, long long) override { return note("transferImage"); }
    // Reports an empty buffer, size 0 with a null pointer; size itself must be valid.
    uint8_t* maskBuffer(int* size) override
    {
        *size = 0;
        return nullptr;
    }
    std::unique_ptr<DirectImageMaker> createImageMaker(uint8_t*, int) override { return nullptr; }
    int setLightCorrection(const QString& file) override
    {
        return note("setLightCorrection " + file.toStdString());
    }
    // Both pointers are written without a check, so neither may be null.
    int getADValues(double* led, double* prt) override
    {
        *led = *prt = 0.0;
        return note("getADValues");
    }
    int upgradeFPGA(const QString&) override { return note("upgradeFPGA"); }
    int modelInfo(const QString&, ModelInfo*) override { return modelInfoResult; }

private:
    int note(const std::string& c)
    {
        calls.push_back(c);
        return 0;
    }
};
