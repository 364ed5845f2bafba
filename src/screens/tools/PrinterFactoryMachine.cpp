/*
 * Sends the factory test images, the AD readings and the FPGA upgrade to the Printer singleton.
 * The image calls ask PrinterToolMachine::ready() first and send nothing to an uninitialised
 * printer; those with a result then return -1.
 */
#include "screens/tools/PrinterFactoryMachine.h"

#include "engine/Printer.h"
#include "core/Singleton.h"

namespace {
Printer* printer()
{
    return Singleton<Printer>::instance();
}
}  // namespace

int PrinterFactoryMachine::showGridLines()
{
    if (!PrinterToolMachine::ready())
        return -1;
    return printer()->showGridLines();
}

int PrinterFactoryMachine::showABCImage(bool inverse)
{
    if (!PrinterToolMachine::ready())
        return -1;
    return printer()->showABCImage(inverse);
}

void PrinterFactoryMachine::showMidpointImage()
{
    if (!PrinterToolMachine::ready())
        return;
    printer()->showMidpointImage();
}

void PrinterFactoryMachine::show280PointImage()
{
    if (!PrinterToolMachine::ready())
        return;
    printer()->show280PointImage();
}

int PrinterFactoryMachine::showImageFile(const QString& path)
{
    if (!PrinterToolMachine::ready())
        return -1;
    return printer()->showImageFile(path, 1);
}

// The readings and the upgrade don't ask ready(), so they reach the printer in either state and
// its own result is returned.
int PrinterFactoryMachine::getADValues(double* led, double* prt)
{
    return printer()->getADValues(led, prt);
}

int PrinterFactoryMachine::upgradeFPGA(const QString& file)
{
    return printer()->upgradeFPGA(file.toStdString());
}
