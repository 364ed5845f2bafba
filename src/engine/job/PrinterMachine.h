#pragma once

#include "engine/job/Machine.h"

#include <memory>
#include <mutex>

class HomingThread;

// The program's one Machine: the machine object (Singleton<Printer>). Built
// once by the composition root and handed to the print-job service, which
// gives it out only through holds. It never builds the machine object
// (clients may ask before start-up built it); until then every command is
// refused and every reading is 0. Its homing runs on a joinable thread owned
// here, ended (and joined) by stopHoming() and when this object goes.
class PrinterMachine : public Machine {
public:
    PrinterMachine();
    ~PrinterMachine() override;

    float zPosition() override;
    float jogLimit() override;
    int moveTo(float mm) override;
    int moveBy(float mm) override;
    int stopMotor() override;
    int applyDefaultSpeed() override;
    int setSpeed(const MotorPara& para) override;
    int applyZLength() override;
    int startHoming() override;
    int stopHoming() override;
    bool isHomingFinished() override;

    int openUVLight() override;
    int closeUVLight() override;
    void powerOnUVLight() override;
    void powerOffUVLight() override;
    bool isUVLightOpened() override;
    void lightCurrents(int* c0, int* c1, int* c2, int* c3) override;
    int setLightCurrent(int c0, int c1, int c2, int c3) override;
    int lightFrequency() override;
    int setLightFrequency(int hz) override;

    int enableScreen(int on) override;
    int showBlackImage() override;
    int showGrayImage(unsigned level) override;
    int showTestPattern() override;
    int showSpotPattern(const SpotPattern& pattern) override;
    int showSvgImage(const std::string& svg) override;
    int decodeImageShow(const std::string& data, int comprFormat) override;
    int showGridLines() override;
    int showABCImage(bool inverse) override;
    void showMidpointImage() override;
    void show280PointImage() override;
    int showImageFile(const QString& path) override;
    int transferImage(const void* data, long long size) override;
    uint8_t* maskBuffer(int* size) override;
    std::unique_ptr<DirectImageMaker> createImageMaker(uint8_t* raw, int size) override;
    int setLightCorrection(const QString& file) override;

    int getADValues(double* led, double* prt) override;
    int upgradeFPGA(const QString& file) override;

    int modelInfo(const QString& path, ModelInfo* info) override;

private:
    std::mutex m_homingLock;
    std::unique_ptr<HomingThread> m_homing;
};
