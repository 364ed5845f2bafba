#pragma once

#include <functional>

#include "remote/CommPorts.h"

class PrintJobService;
class StickPath;

// The host of the running program, the three ports over the print-job
// service. The printer status, progress and file name are snapshots of the
// service, which also takes the upload busy state and hands a session the
// machine (a hold, by its rules); the identity comes from the configuration
// store with the firmware version read from the source handed in; files go
// to the path table's model folder. The debug mode's mask grid saves to the
// stick handed in (nullptr: none; it must outlive the host).
class PrinterCommHost : public CommStatus, public UploadSink, public SessionMachine {
public:
    // The installed software version, as M115 shows it.
    using FirmwareVersion = std::function<QString()>;

    PrinterCommHost(PrintJobService& jobs, FirmwareVersion firmware, const StickPath* stick);

    // ---- CommStatus
    MachineIdentity identity() const override;
    CommJobSnapshot jobSnapshot() const override;
    bool isPrinting() const override;
    bool isUVLightOpened() const override;

    // ---- UploadSink
    QString modelDir() const override;
    // The machine state has one owner: the upload busy state goes to it.
    void setUploadBusy(bool busy) override;
    void uploadCompleted(const QString& path) override;

    // ---- SessionMachine
    std::unique_ptr<MachineHold> holdMachine(const QString& holder) override;
    bool isJobHolding() const override;
    bool isHeldByTool() const override;
    QString startFault() const override;
    int xRes() const override;
    int yRes() const override;
    void storeLightCurrents(int c0, int c1, int c2, int c3) override;
    // A grid shown through the machine's raw-image transfer.
    std::unique_ptr<DirectMaskGrid> createMaskGrid(int width, int height, int depth, Machine& machine) override;

private:
    PrintJobService& m_jobs;
    FirmwareVersion m_firmware;
    const StickPath* m_stick;
};
