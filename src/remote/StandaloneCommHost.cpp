/*
 * Lets the command port work without a printer: a recording machine takes the light, grey level
 * and mask calls, and a gate over it hands out the holds for sessions and screens. The print
 * status is a stored value that uploads move between Ready and Busy and that the job snapshot
 * reports. The MachineCommHost helpers here read the configuration, the path table and uploaded
 * files, and serve the host of the running program too.
 */
#include "remote/StandaloneCommHost.h"

#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "core/PathManager.h"
#include "core/Utils.h"
#include "engine/JobState.h"
#include "engine/job/NullMachine.h"
#include "engine/files/PrintFiles.h"

qint64 UploadSink::freeSpace(const QString& dir) const
{
    qint64 total = 0;
    qint64 free = 0;
    // A failed query gives -1, which keeps it apart from a full disk with 0 bytes free.
    if (Utils::getDiskSpace(dir.toUtf8().constData(), total, free) != 0)
        return -1;
    return free;
}

// The stand-alone machine: no devices, it records the light, the grey level
// shown last and the mask buffer it was given; everything else is refused.
class StandaloneCommHost::RecordingMachine : public NullMachine {
public:
    // Atomic because the host reads these two directly, possibly while a session's thread writes
    // them. The mask pointer and its size are plain members, so they must not be changed while
    // another thread uses them.
    std::atomic<bool> lightOn{false};
    std::atomic<unsigned> grayLevel{0};
    // Borrowed through setMaskBuffer() and not freed here: the buffer must outlive its use by the
    // machine.
    uint8_t* mask = nullptr;
    int maskSize = 0;

    int openUVLight() override
    {
        lightOn.store(true);
        return 0;
    }
    int closeUVLight() override
    {
        lightOn.store(false);
        return 0;
    }
    bool isUVLightOpened() override { return lightOn.load(); }
    // Accepted without being recorded; the currents a test or tool can read back are those given
    // to storeLightCurrents().
    int setLightCurrent(int, int, int, int) override { return 0; }
    int enableScreen(int) override { return 0; }
    int showGrayImage(unsigned level) override
    {
        grayLevel.store(level);
        return 0;
    }
    // Without a buffer the size is reported as 0, whatever maskSize holds, so pointer and size
    // agree.
    uint8_t* maskBuffer(int* size) override
    {
        *size = mask ? maskSize : 0;
        return mask;
    }
};

// The gate is built on *m_machine, so the machine must be declared before the gate: members are
// initialized in the order of their declaration.
StandaloneCommHost::StandaloneCommHost(const QString& modelDir, int xRes)
    : m_modelDir(modelDir),
      m_xRes(xRes),
      m_machine(std::make_unique<RecordingMachine>()),
      m_gate(std::make_unique<MachineGate>(*m_machine))
{
}

// Defined here, where RecordingMachine is a complete type, as the unique_ptr needs to delete it.
StandaloneCommHost::~StandaloneCommHost() = default;

MachineIdentity StandaloneCommHost::identity() const
{
    return MachineCommHost::configIdentity();
}

// The firmware is not set here; PrinterCommHost::identity() adds it from its own source.
MachineIdentity MachineCommHost::configIdentity()
{
    const MachineConfig* c = Singleton<MachineConfig>::instance();
    MachineIdentity id;
    id.type = c->MachineType.get();
    id.name = c->MachineName.get();
    id.serial = c->machineSelrial.get();
    id.width = c->Width;
    id.height = c->Height;
    id.zLength = c->ZLength;
    return id;
}

CommJobSnapshot::Phase MachineCommHost::phaseOf(int machineState)
{
    // A number that matches none of the listed states ends up as Other.
    switch (MachineState(machineState)) {
    case MachineState::Ready:
        return CommJobSnapshot::Phase::Ready;
    case MachineState::Homing:
        return CommJobSnapshot::Phase::Homing;
    case MachineState::Printing:
        return CommJobSnapshot::Phase::Printing;
    case MachineState::Paused:
        return CommJobSnapshot::Phase::Paused;
    case MachineState::Busy:
        return CommJobSnapshot::Phase::Busy;
    case MachineState::Locked:
        return CommJobSnapshot::Phase::Locked;
    case MachineState::Error:
        return CommJobSnapshot::Phase::Error;
    default:
        return CommJobSnapshot::Phase::Other;
    }
}

bool StandaloneCommHost::isPrinting() const
{
    // Read once, so both comparisons judge the same value.
    const int status = printStatus();
    return status == int(MachineState::Printing) || status == int(MachineState::Paused);
}

CommJobSnapshot StandaloneCommHost::jobSnapshot() const
{
    CommJobSnapshot job;
    job.phase = MachineCommHost::phaseOf(printStatus());
    // No job runs here: 0 of 1 layers.
    job.currentLayer = 0;
    job.totalLayers = 1;
    job.fileName = printFileName();
    return job;
}

void StandaloneCommHost::setUploadBusy(bool busy)
{
    // Busy must not cover a print, and the end of an upload clears only Busy. An upload begun
    // while Printing changes nothing, and its end finds Printing and leaves it; one begun while
    // Ready goes to Busy and back to Ready.
    const int status = printStatus();
    if (busy && status != int(MachineState::Printing) && status != int(MachineState::Paused))
        setPrintStatus(int(MachineState::Busy));
    else if (!busy && status == int(MachineState::Busy))
        setPrintStatus(int(MachineState::Ready));
}

std::unique_ptr<MachineHold> StandaloneCommHost::holdMachine(const QString& holder)
{
    // A start fault refuses sessions before the gate is asked, so SessionHold finds the same fault
    // text for its reply. holdAsScreen() does not look at the fault.
    if (!startFault().isEmpty())
        return nullptr;
    return m_gate->take(holder, MachineHold::Kind::Session);
}

std::unique_ptr<MachineHold> StandaloneCommHost::holdAsScreen(const QString& holder)
{
    return m_gate->take(holder, MachineHold::Kind::Screen);
}

bool StandaloneCommHost::isUVLightOpened() const
{
    return m_machine->lightOn.load();
}

void StandaloneCommHost::storeLightCurrents(int c0, int c1, int c2, int c3)
{
    // Each value is atomic by itself, but the four are not stored as one unit: lightCurrents()
    // gives a matching set only when no store is under way.
    m_currents[0].store(c0);
    m_currents[1].store(c1);
    m_currents[2].store(c2);
    m_currents[3].store(c3);
}

unsigned StandaloneCommHost::lastGrayLevel() const
{
    return m_machine->grayLevel.load();
}

void StandaloneCommHost::lightCurrents(int out[4]) const
{
    for (int i = 0; i < 4; ++i)
        out[i] = m_currents[i].load();
}

void StandaloneCommHost::setMaskBuffer(uint8_t* buffer, int size)
{
    m_machine->mask = buffer;
    m_machine->maskSize = size;
}

QString MachineCommHost::programModelDir()
{
    return Singleton<PathManager>::instance()->get(PATH_MODEL);
}

void MachineCommHost::makeThumbnails(const QString& path)
{
    // Only ".svgx" files go further, in any letter case: "A.SVGX" passes, while other files return
    // without a log line.
    if (!path.endsWith(QLatin1String(".svgx"), Qt::CaseInsensitive))
        return;
    // Checked before the extraction, so an incomplete upload gets its own warning. Either failure
    // is only logged: the caller gets no result and the file is left where it is.
    if (!PrintFiles::checkSvgxFile(path)) {
        LOGW("Uploaded file is incomplete, no thumbnail: %s", path.toUtf8().constData());
        return;
    }
    // Uploads land in the model folder, never on a stick.
    if (PrintFiles::extractThumb(path, nullptr) != 0)
        LOGW("No thumbnail from the uploaded file: %s", path.toUtf8().constData());
}

int MachineCommHost::configXRes()
{
    return static_cast<int>(Singleton<MachineConfig>::instance()->XRes);
}

int MachineCommHost::configYRes()
{
    return static_cast<int>(Singleton<MachineConfig>::instance()->YRes);
}
