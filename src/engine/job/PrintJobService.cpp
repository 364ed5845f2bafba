/*
 * Runs one print job at a time on the engine and keeps its phase, file and ids under m_lock. The
 * engine is polled: the commands, snapshot() and a one-second timer first call followEngine(),
 * which turns the engine's status and last record into job events. start() checks the file, takes
 * the job's hold on the machine and hands the file to the engine. When the job has ended,
 * checkEnd() books it, gives the hold back and reports the end. Booking and signals run with
 * m_lock released.
 */
#include "engine/job/PrintJobService.h"

#include <QFileInfo>

#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "core/PathManager.h"
#include "core/Singleton.h"
#include "core/Utils.h"
#include "engine/files/PrintFiles.h"

namespace {

QString pathOf(PathId id)
{
    return Singleton<PathManager>::instance()->get(id);
}

bool runningPhase(JobPhase p)
{
    return p != JobPhase::Idle && p != JobPhase::Ending;
}

}  // namespace

// Without a machine the gate still hands out holds, but their commands are refused by the null
// machine.
PrintJobService::PrintJobService(JobEngine& engine, TankBooking tankBooking, QObject* parent)
    : PrintJobService(engine, noMachine(), std::move(tankBooking), parent)
{
}

PrintJobService::PrintJobService(JobEngine& engine, Machine& machine, TankBooking tankBooking, QObject* parent)
    : QObject(parent), m_engine(engine), m_tankBooking(std::move(tankBooking)), m_gate(machine)
{
    // Needed for jobEnded() to carry the record over a queued connection to another thread.
    qRegisterMetaType<PrintJobRecord>("PrintJobRecord");
    m_watch.setInterval(1000);
    connect(&m_watch, &QTimer::timeout, this, &PrintJobService::checkEnd);
}

PrintJobService::~PrintJobService() = default;

// Expects m_lock to be held, like followEngine(). It is const so that snapshot() can bring the
// phase up to date.
bool PrintJobService::apply(JobEvent event) const
{
    const JobStep step = JobRules::next(m_phase, event);
    if (step.accepted && step.next != m_phase) {
        LOGI("PrintJob %s: %s -> %s", jobEventName(event), jobPhaseName(m_phase), jobPhaseName(step.next));
        m_phase = step.next;
    }
    return step.accepted;
}

void PrintJobService::followEngine() const
{
    if (!runningPhase(m_phase))
        return;
    const PrintJobRecord r = m_engine.lastJob();
    // A record that still has the serial seen before the start belongs to the previous job. With
    // m_startSerial 7, a completed record 7 is ignored until lastJob() shows another serial. The
    // engine must also report itself finished before the end counts.
    if (r.serial != m_startSerial && r.ending != PrintJobRecord::Running && r.ending != PrintJobRecord::None &&
        m_engine.isFinished()) {
        // Running and None are excluded above, so whatever is neither Completed nor Aborted counts
        // as failed.
        apply(r.ending == PrintJobRecord::Completed ? JobEvent::Completed
              : r.ending == PrintJobRecord::Aborted ? JobEvent::Aborted
                                                    : JobEvent::Failed);
        return;
    }
    // A Printing status during Pausing changes nothing, so a requested pause is not lost before
    // the engine gets there.
    const MachineState s = m_engine.status();
    if (s == MachineState::Paused && m_engine.pauseRequested())
        apply(JobEvent::ReachedPause);
    else if (s == MachineState::Printing && (m_phase == JobPhase::Resuming || m_phase == JobPhase::Paused))
        apply(JobEvent::BackDown);
}

StartResult PrintJobService::check(const QString& path, bool confirmed)
{
    // The file is inspected before locking, so a slow read does not hold up the other calls. Busy
    // is passed as false: the answer is about the file and the fault, not about a running job.
    const PrintFileFacts facts = m_engine.inspect(path);
    std::lock_guard<std::mutex> lock(m_lock);
    return JobRules::check(facts, false, confirmed, m_fault);
}

StartResult PrintJobService::start(const QString& path, JobOrigin origin, bool confirmed)
{
    // A job that ended is booked before the next one can overwrite its
    // record.
    checkEnd();
    const PrintFileFacts facts = m_engine.inspect(path);
    StartResult result;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        followEngine();
        const MachineState s = m_engine.status();
        // The engine's own status counts too, because it can be homing or printing while this
        // service's phase is Idle.
        const bool busy = m_phase != JobPhase::Idle || s == MachineState::Printing || s == MachineState::Paused ||
                          s == MachineState::Homing;
        result = JobRules::check(facts, busy, confirmed, m_fault);
        // Someone else holds the machine (a tool screen, the layer test, the
        // command port's light): a job would fight it for the axis, the
        // light and the mask, and its end would undo the job's.
        std::unique_ptr<MachineHold> hold;
        if (result.started()) {
            // The hold stays local until the engine has taken the job, so the early returns below
            // give it back by themselves.
            hold = m_gate.take(QStringLiteral("print job"), MachineHold::Kind::Job);
            if (!hold)
                result = StartResult{StartVerdict::Refused, JobRefusal::ToolInUse};
        } else if (result.verdict != StartVerdict::Refused && !m_gate.holder().isEmpty()) {
            // Asking for a confirmation would be pointless here, as the confirmed start would be
            // refused for the same holder.
            result = StartResult{StartVerdict::Refused, JobRefusal::ToolInUse};
        }
        if (!result.started()) {
            LOGW("PrintJob: start of %s not made (%d)", path.toUtf8().constData(), int(result.reason));
            return result;
        }
        // Must be read before print(): taken afterwards it could already be the new job's serial,
        // and followEngine() would never see that job end.
        m_startSerial = m_engine.lastJob().serial;
        if (m_engine.print(path) != 0) {
            LOGE("PrintJob: the engine refused %s", path.toUtf8().constData());
            return StartResult{StartVerdict::Refused, JobRefusal::EngineFailed};
        }
        m_jobHold = std::move(hold);
        apply(JobEvent::Start);
        m_path = path;
        m_origin = origin;
        // With both ids at 2, a start makes m_jobId 3 while m_bookedId stays 2 until checkEnd()
        // has booked the job. A client can tell from this whether its job is done with.
        ++m_jobId;
    }
    // The lock is released by now, so a slot of jobStarted() may call snapshot() without a
    // deadlock. A QTimer may only be started and stopped in its own thread, which binds start()
    // and checkEnd() to that thread.
    m_watch.start();
    emit jobStarted(path, int(origin));
    return result;
}

// The rule is asked first, then the engine, and the phase moves only when the engine returned 0.
// The lock is kept throughout, so the phase cannot change in between. resume() and abort() work
// the same way.
int PrintJobService::pause()
{
    std::lock_guard<std::mutex> lock(m_lock);
    followEngine();
    if (!JobRules::next(m_phase, JobEvent::Pause).accepted) {
        LOGI("PrintJob: pause refused while %s", jobPhaseName(m_phase));
        return -1;
    }
    const int r = m_engine.pause();
    if (r == 0)
        apply(JobEvent::Pause);
    return r;
}

int PrintJobService::resume()
{
    std::lock_guard<std::mutex> lock(m_lock);
    followEngine();
    if (!JobRules::next(m_phase, JobEvent::Resume).accepted) {
        LOGI("PrintJob: resume refused while %s", jobPhaseName(m_phase));
        return -1;
    }
    const int r = m_engine.resume();
    if (r == 0)
        apply(JobEvent::Resume);
    return r;
}

// An accepted abort only reaches Aborting; Ending follows once the engine has finished and left
// its record. A second abort in between gets -1.
int PrintJobService::abort()
{
    std::lock_guard<std::mutex> lock(m_lock);
    followEngine();
    if (!JobRules::next(m_phase, JobEvent::Abort).accepted) {
        LOGI("PrintJob: abort refused while %s", jobPhaseName(m_phase));
        return -1;
    }
    const int r = m_engine.abort();
    if (r == 0)
        apply(JobEvent::Abort);
    return r;
}

JobSnapshot PrintJobService::snapshot() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    followEngine();
    JobSnapshot s;
    s.phase = m_phase;
    MachineState machine = m_engine.status();
    // A fault outranks the other states, while Busy replaces nothing but Ready, so a printing or
    // paused machine is still shown as such.
    if (m_fault)
        machine = MachineState::Error;
    else if (machine == MachineState::Ready && (m_uploadBusy || m_updateBusy || !m_gate.holder().isEmpty()))
        machine = MachineState::Busy;
    s.machine = machine;
    s.origin = m_origin;
    // In Ending the snapshot has no path, although m_path is kept until the job is booked.
    if (runningPhase(m_phase)) {
        s.path = m_path;
        s.fileName = QFileInfo(m_path).fileName();
    }
    s.progress = m_engine.progress();
    s.jobId = m_jobId;
    s.bookedId = m_bookedId;
    return s;
}

void PrintJobService::setUploadBusy(bool busy)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_uploadBusy = busy;
}

void PrintJobService::setUpdateBusy(bool busy)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_updateBusy = busy;
}

// No call here clears the fault again; a second one only replaces the code.
void PrintJobService::setFault(const std::string& code)
{
    LOGE("PrintJob: machine fault %s", code.c_str());
    std::lock_guard<std::mutex> lock(m_lock);
    m_fault = true;
    m_faultCode = code;
    m_gate.setFault();
    m_engine.setFault();
}

void PrintJobService::releaseMachine()
{
    LOGI("PrintJob: the machine is released until the restart");
    m_engine.release();
}

std::string PrintJobService::faultCode() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_faultCode;
}

// Both this and tryHoldMachine() can return null; they differ in the kind of hold, and only the
// session kind is refused after a fault.
std::unique_ptr<MachineHold> PrintJobService::holdMachine(const QString& holder)
{
    return m_gate.take(holder, MachineHold::Kind::Screen);
}

std::unique_ptr<MachineHold> PrintJobService::tryHoldMachine(const QString& holder)
{
    return m_gate.take(holder, MachineHold::Kind::Session);
}

QString PrintJobService::hardwareOwner() const
{
    return m_gate.holder();
}

// Works in three steps: copy the record and path under the lock, join and book without it, then
// lock again to free the machine. Meanwhile the phase stays Ending, in which pause, resume and
// abort are refused.
void PrintJobService::checkEnd()
{
    PrintJobRecord record;
    QString path;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        followEngine();
        if (m_phase != JobPhase::Ending) {
            if (m_phase == JobPhase::Idle)
                m_watch.stop();
            return;
        }
        record = m_engine.lastJob();
        path = m_path;
    }
    // Joins the ended loop (it has finished its clean-up already).
    const std::string code = m_engine.exitCode();
    // The record's own error code wins; the exit code only fills an empty one.
    if (record.errorCode.empty() && !code.empty())
        record.errorCode = code;
    book(record, path);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The phase, the booked id and the hold change under one lock, so a snapshot never shows
        // Idle with the job still unbooked.
        apply(JobEvent::Booked);
        m_bookedId = m_jobId;
        m_path.clear();
        // The machine is free again once the job's end is booked.
        m_jobHold.reset();
    }
    // Stopped before the signal: a slot may start the next job at once, and stopping afterwards
    // would switch off that job's watch.
    m_watch.stop();
    emit jobEnded(record);
}

void PrintJobService::book(const PrintJobRecord& job, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // The copy of a file printed from the stick goes with its job (the
    // copy and the history lie in the machine's own folders, never on a
    // stick).
    PrintFiles::removeModelFile(pathOf(PATH_DATA_VAR) + QLatin1Char('/') + name, nullptr);

    MachineConfig* config = Singleton<MachineConfig>::instance();
    // The record counts for this file only when the names match; otherwise layers and history are
    // skipped, but the print time below is still added.
    if (QString::fromStdString(job.fileName) == name) {
        // A lastLayer of -1 becomes 0 and books nothing; 120 adds 120 to the tank and to
        // PrintLayer, also for an aborted or failed job.
        const int layers = qMax(job.lastLayer, 0);
        if (layers > 0) {
            if (m_tankBooking)
                m_tankBooking(layers);
            config->PrintLayer += unsigned(layers);
        }
        // Only a job that completed without an error goes into the history.
        const QString history = pathOf(PATH_MODEL_HISTORY);
        // A file printed from the history must be left out: dest would be the file itself, and the
        // removal below would delete it before the move.
        if (job.ending == PrintJobRecord::Completed && !path.startsWith(history) && Utils::isFileExist(path)) {
            const QString dest = history + QLatin1Char('/') + name;
            if (Utils::isFileExist(dest))
                PrintFiles::removeModelFile(dest, nullptr);
            if (!Utils::moveFile(path, dest))
                LOGW("PrintJob: Fail to move %s to history", name.toUtf8().constData());
        }
    } else {
        LOGW("PrintJob: no final record for %s", name.toUtf8().constData());
    }
    // A negative time is cut to 0, since converted to unsigned it would add a huge number to the
    // total.
    config->PrintTime += unsigned(qMax(job.elapsedSeconds, 0));
    config->saveUsedTime();
    LOGI("Print Time Count: %i s", int(config->PrintTime));
}
