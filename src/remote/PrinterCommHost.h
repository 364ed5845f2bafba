#pragma once

#include "remote/CommHost.h"

class PrintJobService;

// The host of the running program. The printer status, progress and file
// name are snapshots of the print-job service, which also takes the upload
// busy state and hands a session the machine (a hold, by its rules); the
// identity comes from the configuration store and the system manager's
// firmware version.
class PrinterCommHost : public MachineCommHost {
public:
    explicit PrinterCommHost(PrintJobService& jobs);

    int printStatus() const override;
    // The machine state has one owner: only the upload busy state reaches it
    // (setUploadBusy); other writes are refused with a log line.
    void setPrintStatus(int status) override;
    void setUploadBusy(bool busy) override;

    bool isPrinting() const override;
    bool isHeldByTool() const override;
    QString startFault() const override;
    void printProgress(int* current, int* total) override;
    QString printFileName() const override;
    MachineIdentity identity() const override;

    std::unique_ptr<MachineHold> holdMachine(const QString& holder) override;
    bool isJobHolding() const override;
    bool isUVLightOpened() const override;
    void storeLightCurrents(int c0, int c1, int c2, int c3) override;
    // A grid shown through the machine's raw-image transfer.
    std::unique_ptr<DirectMaskGrid> createMaskGrid(int width, int height, int depth, Machine& machine) override;

private:
    PrintJobService& m_jobs;
};
