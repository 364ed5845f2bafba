#pragma once

#include "CommHost.h"

// The host of the running program: the printer status, progress, file name
// and light come from the Printer singleton, the identity from the
// configuration store and the system manager's firmware version. The
// printer must have been created (and initialised for the device commands)
// before a server uses this host.
class PrinterCommHost : public MachineCommHost {
public:
    int printStatus() const override;
    void setPrintStatus(int status) override;

    bool isPrinting() const override;
    void printProgress(int* current, int* total) override;
    QString printFileName() const override;
    MachineIdentity identity() const override;

    bool isUVLightOpened() override;
    void uvLightOn() override;
    void uvLightOff() override;
    void showGrayImage(unsigned level) override;
    void setLightCurrents(int c0, int c1, int c2, int c3) override;
};
