#pragma once

#include "screens/tools/ToolMachine.h"

#include <QString>

// What the factory screens drive beyond the tool screens' machine: the test
// images on the LCD mask, an image file shown on it, the light board's two
// analogue readings and the FPGA programming. PrinterFactoryMachine is the
// program's adapter (the one file of these screens that reaches the machine
// object).
class FactoryMachine : public ToolMachine {
public:
    // Test images drawn at the machine resolution (also written to the
    // stick when one is mounted).
    virtual int showGridLines() = 0;
    virtual int showABCImage(bool inverse) = 0;
    virtual void showMidpointImage() = 0;
    virtual void show280PointImage() = 0;
    // An image file at the machine resolution, shown on the mask; another
    // size is not shown (the engine logs it).
    virtual int showImageFile(const QString& path) = 0;
    // The LED and PRT readings in volts (0 when a reading failed); blocks
    // about a second.
    virtual int getADValues(double* led, double* prt) = 0;
    // Programs the FPGA from the firmware file with the installed tool;
    // 0 when the FPGA reports it configured, negative otherwise.
    virtual int upgradeFPGA(const QString& file) = 0;
};
