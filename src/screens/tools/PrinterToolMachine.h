#pragma once

#include "screens/tools/ToolMachine.h"

#include <memory>

class HomingThread;

// The tool screens' machine: the Printer singleton. Its homing runs on a
// joinable HomingThread owned here and stopped (and joined) when this
// object goes.
class PrinterToolMachine : public ToolMachine {
public:
    PrinterToolMachine();
    ~PrinterToolMachine() override;

    float zPosition() override;
    float jogLimit() override;
    int moveTo(float mm) override;
    int stopMotor() override;
    int applyDefaultSpeed() override;
    int startHoming() override;
    int stopHoming() override;
    bool isHomingFinished() override;
    int moveBy(float mm) override;
    int setSpeed(const MotorPara& para) override;
    int applyZLength() override;

    int enableScreen(int on) override;
    int showGrayImage(unsigned level) override;
    int showTestPattern() override;
    int openUVLight() override;
    int closeUVLight() override;
    void powerOnUVLight() override;
    void powerOffUVLight() override;
    bool isUVLightOpened() override;

    void lightCurrents(int* c0, int* c1, int* c2, int* c3) override;
    int setLightCurrent(int c0, int c1, int c2, int c3) override;
    int lightFrequency() override;
    int setLightFrequency(int hz) override;
    int showSpotPattern(const SpotPattern& pattern) override;

    // False on a machine that start-up left uninitialised: nothing is sent.
    static bool ready();

private:
    std::unique_ptr<HomingThread> m_homing;
};
