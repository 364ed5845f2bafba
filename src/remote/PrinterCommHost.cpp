#include "PrinterCommHost.h"

#include "LogWrite.h"
#include "MachineConfig.h"
#include "Printer.h"
#include "SystemManager.h"

namespace {

Printer* printer()
{
    return Singleton<Printer>::instance();
}

}  // namespace

int PrinterCommHost::printStatus() const
{
    return printer()->getPrintStatus();
}

void PrinterCommHost::setPrintStatus(int status)
{
    printer()->setPrintStatus(status);
}

bool PrinterCommHost::isPrinting() const
{
    return printer()->isPrinting();
}

void PrinterCommHost::printProgress(int* current, int* total)
{
    const PrintProgress* p = printer()->getPrintProgress();
    *current = p->currentLayer;
    *total = p->totalLayers;
}

QString PrinterCommHost::printFileName() const
{
    return printer()->getPrintFileName();
}

MachineIdentity PrinterCommHost::identity() const
{
    MachineIdentity id = CommHost::identity();
    id.firmware = Singleton<SystemManager>::instance()->firmwareVersion().toStdString();
    return id;
}

bool PrinterCommHost::isUVLightOpened()
{
    return printer()->isUVLightOpened();
}

void PrinterCommHost::uvLightOn()
{
    printer()->openUVLight();
    printer()->powerOnUVLight();
}

void PrinterCommHost::uvLightOff()
{
    printer()->closeUVLight();
    printer()->powerOffUVLight();
}

void PrinterCommHost::showGrayImage(unsigned level)
{
    printer()->showGrayImage(level);
}

void PrinterCommHost::setLightCurrents(int c0, int c1, int c2, int c3)
{
    MachineConfig* c = Singleton<MachineConfig>::instance();
    c->LightCurrent = static_cast<unsigned>(c0);
    c->LightCurrentI = static_cast<unsigned>(c1);
    c->LightCurrentII = static_cast<unsigned>(c2);
    c->LightCurrentIII = static_cast<unsigned>(c3);
    c->savePrinterConfig();
    printer()->setLightCurrent(c0, c1, c2, c3);
}
