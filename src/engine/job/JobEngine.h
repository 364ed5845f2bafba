#pragma once

#include <string>

#include <QString>

#include "engine/JobState.h"

// What the print-job service needs to know about a print file before a job
// starts; gathered by the engine side from the file's own reader, the
// machine's configuration and its build volume.
struct PrintFileFacts {
    bool exists = false;
    bool printable = false;      // a ".svgx" or ".qsl" file
    bool readable = false;       // its model information could be read
    bool qsl = false;
    bool resolutionOk = true;    // ".qsl": made for this machine's mask
    bool versionOk = true;       // ".qsl": a file version this program knows
    bool decodable = true;       // ".qsl": layer images the renderer decodes
    bool outOfRange = false;     // ".svgx": the model leaves the build volume
};

// The machine as the print-job service sees it: the layer loop and the
// machine's own status and final job record. The program's adapter
// (PrinterJobEngine) is the only place that reaches the machine object;
// tests give their own engine.
//
// Every query may be called from any thread (the command-server sessions ask
// for snapshots); the commands come from the service's own thread.
class JobEngine {
public:
    virtual ~JobEngine() = default;

    virtual PrintFileFacts inspect(const QString& path) = 0;

    // Starts the layer loop on the file: 0, or negative when refused.
    virtual int print(const QString& path) = 0;
    virtual int pause() = 0;
    virtual int resume() = 0;
    virtual int abort() = 0;

    virtual MachineState status() const = 0;
    // The device fault at start-up (the only status the service sets).
    virtual void setFault() = 0;
    virtual bool pauseRequested() const = 0;
    // The loop has ended and cleaned up (ready again).
    virtual bool isFinished() const = 0;
    virtual PrintProgress progress() = 0;
    virtual PrintJobRecord lastJob() const = 0;
    // The ended loop's exit value: "0", the 8-digit code, "" aborted.
    virtual std::string exitCode() = 0;
    // The machine's devices are let go for the rest of the run (a new
    // control package was installed; the printer restarts next). An engine
    // without devices has nothing to let go.
    virtual void release() {}
    // The cover's switch reads open; an engine without one reads closed.
    virtual bool coverOpen() const { return false; }
};
