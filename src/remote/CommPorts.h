#pragma once

#include <memory>
#include <string>

#include <QString>

#include "engine/job/MachineHold.h"

// What the command protocol knows of the rest of the machine, by concern:
// - CommStatus: the machine's identity and the job at one moment (what the
//   status replies and the file checks read; reads only, any thread);
// - UploadSink: where uploaded files go and what happens around an upload;
// - SessionMachine: a session's hold on the machine (the gate's Session
//   hold) and what the light and direct-image commands need beside it.
// The program hands the servers one adapter over the print-job service, the
// configuration and the path table (PrinterCommHost); tests and tools hand a
// stand-alone host (StandaloneCommHost). Each part of a session takes only
// the ports it uses.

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

// The machine's identity and its job, read at one moment.
class CommStatus {
public:
    virtual ~CommStatus() = default;
    // Type, name, versions and size.
    virtual MachineIdentity identity() const = 0;
    // Status, progress and file name at one moment.
    virtual CommJobSnapshot jobSnapshot() const = 0;
    // A print job is active (printing or paused).
    virtual bool isPrinting() const = 0;
    // The UV light reads on (a read: no hold).
    virtual bool isUVLightOpened() const = 0;
};

// Where the files a peer uploads go.
class UploadSink {
public:
    virtual ~UploadSink() = default;
    // Folder of the print files received ("/data/model").
    virtual QString modelDir() const = 0;
    // Free bytes on the file system of dir; negative when it cannot be read.
    // The default asks the file system.
    virtual qint64 freeSpace(const QString& dir) const;
    // An upload began (true) or the last one ended (false): the machine
    // shows busy meanwhile unless a print runs.
    virtual void setUploadBusy(bool busy) = 0;
    // A file has arrived completely under its final name (thumbnails etc.).
    virtual void uploadCompleted(const QString& path) = 0;
};

// A command-port session's way to the machine.
class SessionMachine {
public:
    virtual ~SessionMachine() = default;
    // The machine's devices for a session (light or direct-image mode): a
    // hold, or null when the machine is held by a job, a screen or another
    // session, or start-up left a fault (isJobHolding() and startFault()
    // then say which).
    virtual std::unique_ptr<MachineHold> holdMachine(const QString& holder) = 0;
    // A print job holds the machine (running, or starting or ending).
    virtual bool isJobHolding() const = 0;
    // A screen or a command-port session holds the machine: no print may
    // start.
    virtual bool isHeldByTool() const = 0;
    // The 8-digit code of a device fault at start-up, "" without one: the
    // machine stays uninitialised and no print starts.
    virtual QString startFault() const = 0;
    // LCD mask size in pixels (XRes, YRes): the direct image mode's image
    // and the read size of a raw transfer.
    virtual int xRes() const = 0;
    virtual int yRes() const = 0;
    // Stores the four UV LED currents in the configuration and saves it
    // (after the session's machine took them).
    virtual void storeLightCurrents(int c0, int c1, int c2, int c3) = 0;
    // The light-uniformity grid of that size, shown on the given machine.
    virtual std::unique_ptr<DirectMaskGrid> createMaskGrid(int width, int height, int depth, Machine& machine) = 0;
};

// The three ports a command endpoint is handed (all set, or all null).
struct CommPorts {
    CommStatus* status = nullptr;
    UploadSink* uploads = nullptr;
    SessionMachine* machine = nullptr;

    // The ports of one object that implements all three.
    template <class Host>
    static CommPorts of(Host& host)
    {
        return CommPorts{&host, &host, &host};
    }
    bool operator==(const CommPorts& o) const
    {
        return status == o.status && uploads == o.uploads && machine == o.machine;
    }
    bool operator!=(const CommPorts& o) const { return !(*this == o); }
};
