#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include <QString>

struct ModelInfo;
struct MotorPara;
struct SpotPattern;

// The machine's devices as the program's clients drive them: the Z axis,
// the LCD mask and its images, the UV light with its power lines and
// currents, and the service readings. One concern per interface; Machine is
// all of them, with one adapter over the machine object (PrinterMachine).
//
// Contract:
// - A Machine is only ever reached through a MachineHold, which the
//   print-job service hands out (MachineHold.h): a client that holds nothing
//   has no Machine to call. The service keeps the rules of who may hold it.
// - A machine that start-up left uninitialised (its FPGA configuration
//   failed) stays as start-up left it: every command that would drive the
//   axis, the mask or the light is refused (-1, nothing sent, the light's
//   power left off) and the readings are 0. Only the FPGA programming and
//   the analogue readings work without it.
// - Positions are millimetres; the screens count in hundredths, rounded by
//   toHundredths() everywhere.
// - Calls come from the holder's thread; the machine object serialises its
//   own device access.

// The Z axis with its homing.
class MachineAxis {
public:
    virtual ~MachineAxis() = default;
    virtual float zPosition() = 0;
    // The highest position a hand-driven move may ask for (the axis length,
    // also before the first homing).
    virtual float jogLimit() = 0;
    // One absolute move, not waited for.
    virtual int moveTo(float mm) = 0;
    // A relative move, not waited for (0 mm only stops the motor).
    virtual int moveBy(float mm) = 0;
    virtual int stopMotor() = 0;
    // The configured default motion block (ZMotor MotorParaI).
    virtual int applyDefaultSpeed() = 0;
    // A motion block of the caller's.
    virtual int setSpeed(const MotorPara& para) = 0;
    // The axis length (ZLength) taken over after it was changed and saved.
    virtual int applyZLength() = 0;
    // Homing in the background (the machine reads homing, then ready); it
    // ends at the latest when the last hold is given back.
    virtual int startHoming() = 0;
    // Ends a running homing and waits for its thread.
    virtual int stopHoming() = 0;
    virtual bool isHomingFinished() = 0;

    static int toHundredths(float mm) { return static_cast<int>(std::lround(static_cast<double>(mm) * 100.0)); }
};

// The UV light, its three power lines and its four PWM channels.
class MachineLight {
public:
    virtual ~MachineLight() = default;
    virtual int openUVLight() = 0;
    virtual int closeUVLight() = 0;
    virtual void powerOnUVLight() = 0;
    virtual void powerOffUVLight() = 0;
    virtual bool isUVLightOpened() = 0;
    // Duty in percent of each channel; frequency in Hz.
    virtual void lightCurrents(int* c0, int* c1, int* c2, int* c3) = 0;
    virtual int setLightCurrent(int c0, int c1, int c2, int c3) = 0;
    virtual int lightFrequency() = 0;
    virtual int setLightFrequency(int hz) = 0;
};

// The direct image mode's sender: shows the raw buffer it was made for on
// the mask when asked. stop() ends its thread; the owner calls it before
// deleting the sender.
class DirectImageMaker {
public:
    virtual ~DirectImageMaker() = default;
    // 0 when its thread runs.
    virtual int start() = 0;
    virtual void stop() = 0;
    // True when the image asked for last is on the LCD (at once, or within ms).
    virtual bool waitImageReady(int ms) = 0;
    virtual void requestImage() = 0;
};

// The LCD mask and what it shows.
class MachineMask {
public:
    virtual ~MachineMask() = default;
    virtual int enableScreen(int on) = 0;
    virtual int showBlackImage() = 0;
    virtual int showGrayImage(unsigned level) = 0;
    virtual int showTestPattern() = 0;
    virtual int showSpotPattern(const SpotPattern& pattern) = 0;
    // A print file's layer: an ".svgx" layer's SVG, a ".qsl" layer's data
    // in the file's compression format.
    virtual int showSvgImage(const std::string& svg) = 0;
    virtual int decodeImageShow(const std::string& data, int comprFormat) = 0;
    // Test images drawn at the machine resolution (also written to the
    // stick when one is mounted).
    virtual int showGridLines() = 0;
    virtual int showABCImage(bool inverse) = 0;
    virtual void showMidpointImage() = 0;
    virtual void show280PointImage() = 0;
    // An image file at the machine resolution; another size is not shown.
    virtual int showImageFile(const QString& path) = 0;
    // Raw image bytes straight to the mask (the light-uniformity grid).
    virtual int transferImage(const void* data, long long size) = 0;
    // The mask buffer of the direct image mode and its size in bytes (null
    // and 0 without one), and a sender of size bytes of it (not started).
    virtual uint8_t* maskBuffer(int* size) = 0;
    virtual std::unique_ptr<DirectImageMaker> createImageMaker(uint8_t* raw, int size) = 0;
    // The light-calibration file taken over.
    virtual int setLightCorrection(const QString& file) = 0;
};

// The service readings and the FPGA programming.
class MachineService {
public:
    virtual ~MachineService() = default;
    // The LED and PRT readings in volts (0 when a reading failed); blocks
    // about a second.
    virtual int getADValues(double* led, double* prt) = 0;
    // Programs the FPGA from the firmware file with the installed tool; 0
    // when the FPGA reports it configured, negative otherwise.
    virtual int upgradeFPGA(const QString& file) = 0;
};

class Machine : public MachineAxis, public MachineLight, public MachineMask, public MachineService {
public:
    // What a print file says about its model; 0, or non-zero when it cannot
    // be read. A file read, no device: the service answers it without a
    // hold.
    virtual int modelInfo(const QString& path, ModelInfo* info) = 0;
};
