#include "PrinterFactoryMachine.h"

#include "Printer.h"
#include "Singleton.h"

namespace {
Printer* printer()
{
    return Singleton<Printer>::instance();
}
}  // namespace

int PrinterFactoryMachine::showGridLines()
{
    return printer()->showGridLines();
}

int PrinterFactoryMachine::showABCImage(bool inverse)
{
    return printer()->showABCImage(inverse);
}

void PrinterFactoryMachine::showMidpointImage()
{
    printer()->showMidpointImage();
}

void PrinterFactoryMachine::show280PointImage()
{
    printer()->show280PointImage();
}

int PrinterFactoryMachine::showImageFile(const QString& path)
{
    return printer()->showImageFile(path, 1);
}

int PrinterFactoryMachine::getADValues(double* led, double* prt)
{
    return printer()->getADValues(led, prt);
}

int PrinterFactoryMachine::upgradeFPGA(const QString& file)
{
    return printer()->upgradeFPGA(file.toStdString());
}
