#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include <QString>

#include "engine/BasePrinter.h"
#include "core/Singleton.h"

class UVLightControl;
class FPGAControl;
class ProjectControl;
class KeyMonitor;
class StickPath;
class Temperature;
struct SpotPattern;
typedef struct _cairo_surface cairo_surface_t;

// The machine object: owns the device drivers, connects them at start-up,
// switches the UV light with an account of its lit time and offers the
// device operations of the screens, remote commands and tools.
// Reached as Singleton<Printer>::instance().
class Printer : public BasePrinter {
public:
    Printer();
    ~Printer() override;

    // Start-up: "" or the error code of the first device that failed.
    std::string initialize(const QString& maskPath, const QString& correctionPath);
    bool isInitialized() const { return m_initialized; }
    // The orderly stop of the machine (program ending, a stop signal): a
    // running job is aborted and waited for (its record ends as aborted),
    // then the UV light and its power go off and the motor stops. May be
    // called more than once.
    void shutdown();
    int destroy();

    int openUVLight() override;
    int closeUVLight() override;
    bool isUVLightOpened() override;
    void hook1(int) override {}

    // The clock of the lit-time account, in whole seconds (the wall clock
    // unless one is set; tests set their own).
    void setLightClock(std::function<long()> clock) { m_lightClock = std::move(clock); }
    // The lit seconds counted and not yet booked into LightTime.
    unsigned pendingLightSeconds() const { return m_lightBook.pending(); }

    void powerOnUVLight();
    void powerOffUVLight();
    int getLightCurrent(int* c0, int* c1, int* c2, int* c3);
    int setLightCurrent(int c0, int c1, int c2, int c3);
    int getLightFrequency();
    int setLightFrequency(int hz);
    int enableScreen(int on);
    int clearPrinter();
    int setDLPCorrectData(const QString& path);
    uint8_t* getMaskBuffer();
    int transferImageData(const void* data, long long size);
    void setCalibrationFactor(float x, float y);
    int getFPGAVersion(std::string& version);
    // Re-programs the FPGA with the firmware file. The programming tool is
    // the one installed with this program (kFpgaTool), never one from a
    // stick; the FPGA's identity is checked before anything is written.
    int upgradeFPGA(const std::string& file);
    int getADValues(double* led, double* prt);
    // The stick that receives the test images and the job's debug images
    // (nullptr: none). Handed in by whoever starts the machine, before it
    // starts; the stick must outlive its use here.
    void setStickPath(const StickPath* stick);
    // Whether a stick is mounted, after every stick event; a stick gone
    // during a job sounds the long key tone.
    void setIsExistUdisk(unsigned present);
    bool isExistUdisk() const { return m_usbDiskPresent; }
    bool isDoorOpen();
    bool isKeyDoorClosed();
    bool isZAtZero();
    int printProjectorInfo(int) { return 0; }
    void disableMotorLocator(int disable);

    // Test images on a surface of the machine resolution, also written as
    // PNG files to the USB stick when one is mounted.
    int showGridLines();
    int showABCImage(bool inverse);
    int showTestPattern();
    int showStripeImage(bool inverse);
    // The mask test pattern of spots (SpotPattern.h) at the machine
    // resolution, the diameter scaled by XRes / Width; not written to a stick.
    int showSpotPattern(const SpotPattern& pattern);
    void showMidpointImage() {}
    void show280PointImage() {}
    void playSound(int) {}

    std::shared_ptr<FPGAControl> fpgaControl() const { return m_fpga; }
    std::shared_ptr<UVLightControl> uvLight() const { return m_uvLight; }

    // Where the FPGA programming tool is installed.
    static const char* const kFpgaTool;

private:
    std::string connectDevices();
    long lightClock() const;
    // fileName: the PNG written to a mounted stick; nullptr writes none.
    int showTestSurface(cairo_surface_t* surface, const char* fileName);

    std::shared_ptr<UVLightControl> m_uvLight;
    std::shared_ptr<FPGAControl> m_fpga;
    std::shared_ptr<void> m_reserved1;
    std::shared_ptr<void> m_reserved2;
    std::shared_ptr<ProjectControl> m_projector;
    std::shared_ptr<KeyMonitor> m_keyMonitor;
    std::shared_ptr<Temperature> m_temperature;
    std::function<long()> m_lightClock;
    std::atomic<const StickPath*> m_stick{nullptr};
    bool m_usbDiskPresent = false;
    bool m_initialized = false;
    bool m_destroyed = false;
};
