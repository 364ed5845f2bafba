#pragma once

#include "remote/CommHost.h"

class PrintJobService;

// The host of the running program. The printer status, progress and file
// name are snapshots of the print-job service, which also takes the upload
// busy state; the light comes from the Printer singleton, the identity from
// the configuration store and the system manager's firmware version. The
// printer must have been initialised before the device commands reach it.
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

    bool isUVLightOpened() override;
    bool uvLightOn() override;
    void uvLightOff() override;
    void showGrayImage(unsigned level) override;
    void enableScreen(bool on) override;
    void setLightCurrents(int c0, int c1, int c2, int c3) override;

    // The printer's own mask buffer, an image maker sending it to the LCD
    // and a grid shown through the printer's raw-image transfer.
    uint8_t* maskBuffer(int* size) override;
    std::unique_ptr<DirectImageMaker> createImageMaker(uint8_t* raw, int size) override;
    std::unique_ptr<DirectMaskGrid> createMaskGrid(int width, int height, int depth) override;

private:
    PrintJobService& m_jobs;
    // The command port's light holds the machine (see uvLightOn).
    std::atomic<bool> m_lightClaim{false};
};
