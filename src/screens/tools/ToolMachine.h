#pragma once

#include <cmath>

struct MotorPara;
struct SpotPattern;

// What the tool screens drive of the machine: the Z axis with its homing,
// the LCD mask and the UV light. The program's adapter (PrinterToolMachine)
// is the one file of these screens that reaches the machine object; each
// screen owns its own ToolMachine, so a homing it started ends with it.
//
// Positions are millimetres; the screens count in hundredths, rounded by
// toHundredths() everywhere.
//
// A machine that start-up left uninitialised (its FPGA configuration
// failed) stays as start-up left it: every command that would drive the
// axis, the mask or the light is refused (-1, nothing sent, the light's
// power left off) and the readings are 0.
class ToolMachine {
public:
    virtual ~ToolMachine() = default;

    // --- the Z axis
    virtual float zPosition() = 0;
    // The highest position a hand-driven move may ask for (the axis length,
    // also before the first homing).
    virtual float jogLimit() = 0;
    // One absolute move, not waited for.
    virtual int moveTo(float mm) = 0;
    virtual int stopMotor() = 0;
    // The configured default motion block (ZMotor MotorParaI).
    virtual int applyDefaultSpeed() = 0;
    // Homing in the background (the machine reads homing, then ready).
    virtual int startHoming() = 0;
    // Ends a running homing and waits for its thread.
    virtual int stopHoming() = 0;
    virtual bool isHomingFinished() = 0;
    // The motor factory screens: a relative move, not waited for (0 mm only
    // stops the motor); a motion block of the caller's; the axis length
    // (ZLength) taken over after it was changed and saved.
    virtual int moveBy(float mm) = 0;
    virtual int setSpeed(const MotorPara& para) = 0;
    virtual int applyZLength() = 0;

    // --- the mask and the light
    virtual int enableScreen(int on) = 0;
    virtual int showGrayImage(unsigned level) = 0;
    virtual int showTestPattern() = 0;
    virtual int openUVLight() = 0;
    virtual int closeUVLight() = 0;
    virtual void powerOnUVLight() = 0;
    virtual void powerOffUVLight() = 0;
    virtual bool isUVLightOpened() = 0;

    // --- the light's four PWM channels (duty in percent) and frequency (Hz)
    virtual void lightCurrents(int* c0, int* c1, int* c2, int* c3) = 0;
    virtual int setLightCurrent(int c0, int c1, int c2, int c3) = 0;
    virtual int lightFrequency() = 0;
    virtual int setLightFrequency(int hz) = 0;
    // The mask test pattern of spots.
    virtual int showSpotPattern(const SpotPattern& pattern) = 0;

    static int toHundredths(float mm) { return static_cast<int>(std::lround(static_cast<double>(mm) * 100.0)); }
};
