#pragma once

#include "engine/job/JobEngine.h"

// The print-job service's engine on the machine object
// (Singleton<Printer>): the only file of the service that reaches it. The
// queries never create the machine object (sessions may ask before it is
// built); they answer "uninitialised" until it exists.
class PrinterJobEngine : public JobEngine {
public:
    PrintFileFacts inspect(const QString& path) override;
    int print(const QString& path) override;
    int pause() override;
    int resume() override;
    int abort() override;
    MachineState status() const override;
    void setFault() override;
    bool pauseRequested() const override;
    bool isFinished() const override;
    PrintProgress progress() override;
    PrintJobRecord lastJob() const override;
    std::string exitCode() override;
    void release() override;
    bool coverOpen() const override;
};

// What the checks before a print need to know of a file, read with the
// file's own reader against the machine's configuration.
PrintFileFacts inspectPrintFile(const QString& path);
