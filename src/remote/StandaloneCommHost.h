#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include <QString>

#include "engine/job/MachineHold.h"

// What M115 tells a peer about the machine.
struct MachineIdentity {
    std::string type;       // MachineType
    std::string name;       // MachineName
    std::string firmware;   // the installed software version
    std::string serial;     // machineSelrial, "" when none is stored
    float width = 0.0f;     // mm
    float height = 0.0f;    // mm
    float zLength = 0.0f;   // mm
};

// The print job as the status replies show it, read at one moment.
struct CommJobSnapshot {
    enum class Phase { Ready, Homing, Printing, Paused, Busy, Locked, Error, Other };
    Phase phase = Phase::Ready;
    int currentLayer = 0;
    int totalLayers = 1;
    QString fileName;  // "" without a job
};

// The direct image mode's light-uniformity grid: cells of grey levels shown
// on the LCD. The int results are 0, or -1 when refused or failed.
class DirectMaskGrid {
public:
    virtual ~DirectMaskGrid() = default;
    virtual int setMaskCount(int columns, int rows) = 0;
    virtual int showMaskBlock(int column, int row, unsigned grey) = 0;
    virtual int showBlockImage() = 0;
    virtual int showBilinearImage() = 0;
    // The grid's grey levels as reply text.
    virtual QString toText() const = 0;
    // To the USB stick (true) or the configuration directory (false).
    virtual int saveMaskImage(bool toUsb) = 0;
};

// What the command protocol needs from the rest of the machine: where print
// files go, the LCD width, the printer status, what happens once a file has
// arrived, and a session's hold on the machine (the only way a session
// reaches the light, the mask or the currents). The program gives the
// servers one wired to the print-job service, the configuration and the
// path table; tests give their own.
class CommHost {
public:
    CommHost();
    virtual ~CommHost();

    // Folder of the print files received ("/data/model").
    virtual QString modelDir() const = 0;
    // LCD mask width in pixels (XRes); sets the read size in direct image mode.
    virtual int xRes() const = 0;
    // The printer status (MachineState: 1 ready, 3 printing, 4 paused, 5 busy ...).
    virtual int printStatus() const = 0;
    virtual void setPrintStatus(int status) = 0;

    // An upload began (true) or the last one ended (false). The default
    // shows busy through the status unless a print runs, and ready again
    // afterwards; a host whose machine state has its own owner hands it on.
    // (The defaults that read the printer status numbers are defined with
    // the adapter, the one file that reaches the engine.)
    virtual void setUploadBusy(bool busy);

    // Free bytes on the file system of dir; negative when it cannot be read.
    virtual qint64 freeSpace(const QString& dir) const;
    // A file has arrived completely under its final name (thumbnails etc.).
    virtual void uploadCompleted(const QString& path);

    // ---- what the status commands read ----
    // A print job is active (printing or paused).
    virtual bool isPrinting() const;
    // A screen or a command-port session holds the machine: no print may
    // start.
    virtual bool isHeldByTool() const { return false; }
    // The 8-digit code of a device fault at start-up, "" without one: the
    // machine stays uninitialised and no print starts.
    virtual QString startFault() const { return QString(); }
    // Layers of the current job; 0 of 1 without one.
    virtual void printProgress(int* current, int* total);
    // File name of the current print job ("" without one).
    virtual QString printFileName() const { return QString(); }
    // Status, progress and file name at one moment; the default reads them
    // from printStatus(), printProgress() and printFileName().
    virtual CommJobSnapshot jobSnapshot();
    // Type, name, versions and size; the default reads the configuration.
    virtual MachineIdentity identity() const;

    // ---- the machine ----
    // The machine's devices for a command-port session (light or
    // direct-image mode): a hold, or null when the machine is held by a
    // job, a screen or another session, or start-up left a fault
    // (isJobHolding() and startFault() then say which).
    // The default is a machine without devices that only records what it
    // was told, behind a gate of its own with the program's rules (hosts
    // for tests and tools).
    virtual std::unique_ptr<MachineHold> holdMachine(const QString& holder);
    // A print job holds the machine (running, or starting or ending).
    virtual bool isJobHolding() const { return isPrinting(); }
    // The UV light reads on (a read: no hold).
    virtual bool isUVLightOpened() const;
    // Stores the four UV LED currents in the configuration and saves it
    // (after the session's machine took them).
    virtual void storeLightCurrents(int c0, int c1, int c2, int c3);

    // ---- what the direct image mode drives ----
    // LCD mask height in pixels (YRes).
    virtual int yRes() const;
    // The light-uniformity grid of that size, shown on the given machine;
    // the default grid shows nothing. (Defined with the adapter, the one
    // file that reaches the engine.)
    virtual std::unique_ptr<DirectMaskGrid> createMaskGrid(int width, int height, int depth, Machine& machine);

    // ---- the default machine (hosts without devices) ----
    // A screen of the program holding it (sessions are then refused it).
    std::unique_ptr<MachineHold> holdAsScreen(const QString& holder);
    // The grey level it showed last, and the currents stored.
    unsigned lastGrayLevel() const;
    void lightCurrents(int out[4]) const;
    // The mask buffer the direct image mode writes into (none by default).
    void setMaskBuffer(uint8_t* buffer, int size);

private:
    class RecordingMachine;
    std::unique_ptr<RecordingMachine> m_machine;
    std::unique_ptr<MachineGate> m_gate;
    std::atomic<int> m_currents[4]{{0}, {0}, {0}, {0}};
};

// The program's host: the model folder of the path table, XRes of the
// configuration store. The printer status is kept here until the printer
// object takes it over (a subclass wired to it replaces these two).
class MachineCommHost : public CommHost {
public:
    QString modelDir() const override;
    int xRes() const override;
    int yRes() const override;
    // A ".svgx" that ends as a whole file gets its thumbnails; one cut short
    // gets none (and is logged).
    void uploadCompleted(const QString& path) override;
    int printStatus() const override { return m_status.load(); }
    void setPrintStatus(int status) override { m_status.store(status); }

private:
    std::atomic<int> m_status{1};
};

// Stand-alone host with its own model folder and LCD width and a status kept
// here (ready at start); for tests and tools that must not touch "/data".
class StandaloneCommHost : public CommHost {
public:
    explicit StandaloneCommHost(const QString& modelDir = QString(), int xRes = 5760);

    QString modelDir() const override { return m_modelDir; }
    int xRes() const override { return m_xRes; }
    int yRes() const override { return m_yRes; }
    int printStatus() const override { return m_status.load(); }
    void setPrintStatus(int status) override { m_status.store(status); }

    void setModelDir(const QString& dir) { m_modelDir = dir; }
    void setXRes(int xRes) { m_xRes = xRes; }
    void setYRes(int yRes) { m_yRes = yRes; }

private:
    QString m_modelDir;
    int m_xRes;
    int m_yRes = 3600;
    std::atomic<int> m_status{1};
};
