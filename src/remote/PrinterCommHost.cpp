/*
 * Answers the command port by asking the print-job service anew on each call, so no job or machine
 * state is cached here and nothing can go stale. What needs no job service (identity, model
 * folder, resolution, thumbnails, phase mapping) goes to the static MachineCommHost helpers, which
 * the stand-alone host shares in part. The engine's mask grid is wrapped here for both hosts; only
 * the grid of PrinterCommHost gets a show function, bound to the machine passed in.
 */
#include "remote/PrinterCommHost.h"

#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "engine/JobState.h"
#include "engine/MaskGrid.h"
#include "engine/job/PrintJobService.h"
#include "remote/StandaloneCommHost.h"

PrinterCommHost::PrinterCommHost(PrintJobService& jobs, FirmwareVersion firmware, const StickPath* stick)
    : m_jobs(jobs), m_firmware(std::move(firmware)), m_stick(stick)
{
}

MachineIdentity PrinterCommHost::identity() const
{
    MachineIdentity id = MachineCommHost::configIdentity();
    // The source is optional: calling an empty std::function would throw, so without one the
    // firmware stays as configIdentity() left it.
    if (m_firmware)
        id.firmware = m_firmware().toStdString();
    return id;
}

CommJobSnapshot PrinterCommHost::jobSnapshot() const
{
    // One snapshot feeds all fields. Asking the service again for each could pair the layer of one
    // job with the file name of the next.
    const JobSnapshot s = m_jobs.snapshot();
    CommJobSnapshot job;
    job.phase = MachineCommHost::phaseOf(int(s.machine));
    job.currentLayer = s.progress.currentLayer;
    job.totalLayers = s.progress.totalLayers;
    job.fileName = s.fileName;
    return job;
}

bool PrinterCommHost::isPrinting() const
{
    return m_jobs.snapshot().printing();
}

bool PrinterCommHost::isUVLightOpened() const
{
    return m_jobs.isLightOn();
}

QString PrinterCommHost::modelDir() const
{
    return MachineCommHost::programModelDir();
}

void PrinterCommHost::setUploadBusy(bool busy)
{
    m_jobs.setUploadBusy(busy);
}

void PrinterCommHost::uploadCompleted(const QString& path)
{
    MachineCommHost::makeThumbnails(path);
}

std::unique_ptr<MachineHold> PrinterCommHost::holdMachine(const QString& holder)
{
    return m_jobs.tryHoldMachine(holder);
}

bool PrinterCommHost::isJobHolding() const
{
    // Either sign is enough. SessionHold::machineFor() asks this before it tries for a hold, and
    // answers "It's printing" when it is true.
    return m_jobs.isHeldByJob() || isPrinting();
}

bool PrinterCommHost::isHeldByTool() const
{
    return !m_jobs.hardwareOwner().isEmpty();
}

QString PrinterCommHost::startFault() const
{
    return QString::fromStdString(m_jobs.faultCode());
}

int PrinterCommHost::xRes() const
{
    return MachineCommHost::configXRes();
}

int PrinterCommHost::yRes() const
{
    return MachineCommHost::configYRes();
}

void PrinterCommHost::storeLightCurrents(int c0, int c1, int c2, int c3)
{
    // The four values are set first and saved once at the end. They must not be negative: the cast
    // would turn -1 into the largest unsigned value.
    MachineConfig* c = Singleton<MachineConfig>::instance();
    c->LightCurrent = static_cast<unsigned>(c0);
    c->LightCurrentI = static_cast<unsigned>(c1);
    c->LightCurrentII = static_cast<unsigned>(c2);
    c->LightCurrentIII = static_cast<unsigned>(c3);
    c->savePrinterConfig();
}

namespace {

// The engine's grid behind the protocol's port.
class EngineMaskGrid : public DirectMaskGrid {
public:
    EngineMaskGrid(int width, int height, int depth, const StickPath* stick) : m_grid(width, height, depth, stick) {}
    // Lets createMaskGrid() set the show function before the grid is handed out as a plain
    // DirectMaskGrid.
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

// (The stand-alone host's grid is defined here too: this is the one file
// of the library that reaches the engine's grid. A stand-alone host knows
// no stick.)
std::unique_ptr<DirectMaskGrid> StandaloneCommHost::createMaskGrid(int width, int height, int depth, Machine&)
{
    return std::make_unique<EngineMaskGrid>(width, height, depth, nullptr);
}

std::unique_ptr<DirectMaskGrid> PrinterCommHost::createMaskGrid(int width, int height, int depth, Machine& machine)
{
    // The lambda below keeps a reference to machine, not a copy, so the grid must not show
    // anything after that machine is gone.
    auto grid = std::make_unique<EngineMaskGrid>(width, height, depth, m_stick);
    grid->grid().setShowFunction(
        [&machine](const void* data, long long size) { return machine.transferImage(data, size); });
    return grid;
}
