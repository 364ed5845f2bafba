#include "remote/PrinterCommHost.h"

#include "engine/JobState.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "engine/MaskGrid.h"
#include "engine/job/PrintJobService.h"
#include "system/SystemManager.h"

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

std::unique_ptr<MachineHold> PrinterCommHost::holdMachine(const QString& holder)
{
    return m_jobs.tryHoldMachine(holder);
}

bool PrinterCommHost::isJobHolding() const
{
    return m_jobs.isHeldByJob() || isPrinting();
}

bool PrinterCommHost::isUVLightOpened() const
{
    return m_jobs.isLightOn();
}

void PrinterCommHost::storeLightCurrents(int c0, int c1, int c2, int c3)
{
    MachineConfig* c = Singleton<MachineConfig>::instance();
    c->LightCurrent = static_cast<unsigned>(c0);
    c->LightCurrentI = static_cast<unsigned>(c1);
    c->LightCurrentII = static_cast<unsigned>(c2);
    c->LightCurrentIII = static_cast<unsigned>(c3);
    c->savePrinterConfig();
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
    case MachineState::Error:
        job.phase = CommJobSnapshot::Phase::Error;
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

// The engine's grid behind the protocol's port.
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

std::unique_ptr<DirectMaskGrid> CommHost::createMaskGrid(int width, int height, int depth, Machine&)
{
    return std::make_unique<EngineMaskGrid>(width, height, depth);
}

std::unique_ptr<DirectMaskGrid> PrinterCommHost::createMaskGrid(int width, int height, int depth, Machine& machine)
{
    auto grid = std::make_unique<EngineMaskGrid>(width, height, depth);
    grid->grid().setShowFunction(
        [&machine](const void* data, long long size) { return machine.transferImage(data, size); });
    return grid;
}
