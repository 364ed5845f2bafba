#include "remote/PrinterCommHost.h"

#include "engine/JobState.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "engine/MaskGrid.h"
#include "engine/job/PrintJobService.h"
#include "engine/PrintThread.h"
#include "engine/Printer.h"
#include "engine/ProjectView.h"
#include "system/SystemManager.h"

namespace {

// The machine object once the window has built it. Sessions run on threads
// of their own and may ask before that (a slicer connects while the program
// starts): they must never build it themselves, a second object built beside
// the window's would replace it under its feet.
Printer* printer()
{
    return Singleton<Printer>::exists() ? Singleton<Printer>::instance() : nullptr;
}

}  // namespace

PrinterCommHost::PrinterCommHost(PrintJobService& jobs) : m_jobs(jobs) {}

int PrinterCommHost::printStatus() const
{
    return int(m_jobs.snapshot().machine);
}

void PrinterCommHost::setPrintStatus(int status)
{
    LOGW("PrinterCommHost: status %d not set (the print job owns it)", status);
}

void PrinterCommHost::setUploadBusy(bool busy)
{
    m_jobs.setUploadBusy(busy);
}

bool PrinterCommHost::isPrinting() const
{
    return m_jobs.snapshot().printing();
}

QString PrinterCommHost::startFault() const
{
    return QString::fromStdString(m_jobs.faultCode());
}

bool PrinterCommHost::isHeldByTool() const
{
    return !m_jobs.hardwareOwner().isEmpty();
}

void PrinterCommHost::printProgress(int* current, int* total)
{
    const PrintProgress p = m_jobs.snapshot().progress;
    *current = p.currentLayer;
    *total = p.totalLayers;
}

QString PrinterCommHost::printFileName() const
{
    return m_jobs.snapshot().fileName;
}

MachineIdentity PrinterCommHost::identity() const
{
    MachineIdentity id = CommHost::identity();
    id.firmware = Singleton<SystemManager>::instance()->firmwareVersion().toStdString();
    return id;
}

bool PrinterCommHost::isUVLightOpened()
{
    Printer* p = printer();
    return p && p->isUVLightOpened();
}

bool PrinterCommHost::uvLightOn()
{
    // The light holds the machine through the job service, as a tool screen
    // does: no job starts under it, and it is not lit under a job or a tool.
    if (!m_lightClaim.exchange(true) && !m_jobs.tryClaimHardware(QStringLiteral("command port light"))) {
        m_lightClaim.store(false);
        return false;
    }
    if (Printer* p = printer()) {
        p->openUVLight();
        p->powerOnUVLight();
    }
    return true;
}

void PrinterCommHost::uvLightOff()
{
    if (Printer* p = printer()) {
        p->closeUVLight();
        p->powerOffUVLight();
    }
    if (m_lightClaim.exchange(false))
        m_jobs.releaseHardware(QStringLiteral("command port light"));
}

void PrinterCommHost::enableScreen(bool on)
{
    if (Printer* p = printer())
        p->enableScreen(on ? 1 : 0);
}

void PrinterCommHost::showGrayImage(unsigned level)
{
    if (Printer* p = printer())
        p->showGrayImage(level);
}

void PrinterCommHost::setLightCurrents(int c0, int c1, int c2, int c3)
{
    MachineConfig* c = Singleton<MachineConfig>::instance();
    c->LightCurrent = static_cast<unsigned>(c0);
    c->LightCurrentI = static_cast<unsigned>(c1);
    c->LightCurrentII = static_cast<unsigned>(c2);
    c->LightCurrentIII = static_cast<unsigned>(c3);
    c->savePrinterConfig();
    if (Printer* p = printer())
        p->setLightCurrent(c0, c1, c2, c3);
}

uint8_t* PrinterCommHost::maskBuffer(int* size)
{
    *size = 0;
    Printer* p = printer();
    if (!p || !p->projectView())
        return nullptr;
    uint8_t* buffer = p->getMaskBuffer();
    if (buffer)
        *size = p->projectView()->width() * p->projectView()->height();
    return buffer;
}

// ---- the port's defaults that read the printer status numbers

void CommHost::setUploadBusy(bool busy)
{
    const int status = printStatus();
    if (busy && status != int(MachineState::Printing) && status != int(MachineState::Paused))
        setPrintStatus(int(MachineState::Busy));
    else if (!busy && status == int(MachineState::Busy))
        setPrintStatus(int(MachineState::Ready));
}

bool CommHost::isPrinting() const
{
    const int status = printStatus();
    return status == int(MachineState::Printing) || status == int(MachineState::Paused);
}

CommJobSnapshot CommHost::jobSnapshot()
{
    CommJobSnapshot job;
    switch (MachineState(printStatus())) {
    case MachineState::Ready:
        job.phase = CommJobSnapshot::Phase::Ready;
        break;
    case MachineState::Homing:
        job.phase = CommJobSnapshot::Phase::Homing;
        break;
    case MachineState::Printing:
        job.phase = CommJobSnapshot::Phase::Printing;
        break;
    case MachineState::Paused:
        job.phase = CommJobSnapshot::Phase::Paused;
        break;
    case MachineState::Busy:
        job.phase = CommJobSnapshot::Phase::Busy;
        break;
    case MachineState::Locked:
        job.phase = CommJobSnapshot::Phase::Locked;
        break;
    default:
        job.phase = CommJobSnapshot::Phase::Other;
        break;
    }
    printProgress(&job.currentLayer, &job.totalLayers);
    job.fileName = printFileName();
    return job;
}

namespace {

// The engine's image maker and grid behind the protocol's ports.
class EngineImageMaker : public DirectImageMaker {
public:
    EngineImageMaker(Printer* printer, uint8_t* raw, int size) : m_maker(printer, raw, size) {}
    int start() override { return m_maker.start(); }
    void stop() override { m_maker.stop(); }
    bool waitImageReady(int ms) override { return m_maker.waitImageReady(ms); }
    void requestImage() override { m_maker.requestImage(); }

private:
    ImageMaker m_maker;
};

class EngineMaskGrid : public DirectMaskGrid {
public:
    EngineMaskGrid(int width, int height, int depth) : m_grid(width, height, depth) {}
    MaskGrid& grid() { return m_grid; }
    int setMaskCount(int columns, int rows) override { return m_grid.setMaskCount(columns, rows); }
    int showMaskBlock(int column, int row, unsigned grey) override { return m_grid.showMaskBlock(column, row, grey); }
    int showBlockImage() override { return m_grid.showBlockImage(); }
    int showBilinearImage() override { return m_grid.showBilinearImage(); }
    QString toText() const override { return m_grid.toText(); }
    int saveMaskImage(bool toUsb) override { return m_grid.saveMaskImage(toUsb); }

private:
    MaskGrid m_grid;
};

}  // namespace

std::unique_ptr<DirectMaskGrid> CommHost::createMaskGrid(int width, int height, int depth)
{
    return std::make_unique<EngineMaskGrid>(width, height, depth);
}

std::unique_ptr<DirectImageMaker> PrinterCommHost::createImageMaker(uint8_t* raw, int size)
{
    Printer* p = printer();
    if (!p)
        return nullptr;
    return std::make_unique<EngineImageMaker>(p, raw, size);
}

std::unique_ptr<DirectMaskGrid> PrinterCommHost::createMaskGrid(int width, int height, int depth)
{
    auto grid = std::make_unique<EngineMaskGrid>(width, height, depth);
    if (Printer* p = printer())
        grid->grid().setShowFunction([p](const void* data, long long size) { return p->transferImageData(data, size); });
    return grid;
}
