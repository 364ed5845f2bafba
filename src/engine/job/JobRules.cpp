/*
 * Decides what the print job may do, without keeping state: the caller passes in the current phase
 * or the facts about a file and acts on the answer. next() maps a phase and an event to the
 * following phase, and check() walks the start conditions until one fails. The two range functions
 * compare a model's extents with the configured build volume, the second one reading them from the
 * file first.
 */
#include "engine/job/JobRules.h"

#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "engine/files/SvgParser.h"

const char* jobEventName(JobEvent event)
{
    switch (event) {
    case JobEvent::Start: return "Start";
    case JobEvent::Pause: return "Pause";
    case JobEvent::Resume: return "Resume";
    case JobEvent::Abort: return "Abort";
    case JobEvent::ReachedPause: return "ReachedPause";
    case JobEvent::BackDown: return "BackDown";
    case JobEvent::Completed: return "Completed";
    case JobEvent::Aborted: return "Aborted";
    case JobEvent::Failed: return "Failed";
    case JobEvent::Booked: return "Booked";
    }
    return "?";
}

namespace JobRules {

namespace {

// Idle and Ending are left out, so an ending event that arrives twice, or without a job, is not
// accepted.
bool running(JobPhase p)
{
    return p == JobPhase::Printing || p == JobPhase::Pausing || p == JobPhase::Paused || p == JobPhase::Resuming ||
           p == JobPhase::Aborting;
}

JobStep to(JobPhase p)
{
    return JobStep{true, p};
}

}  // namespace

JobStep next(JobPhase phase, JobEvent event)
{
    // A refusal carries the current phase, so a caller that stores next without looking at
    // accepted changes nothing.
    const JobStep stay{false, phase};
    switch (event) {
    case JobEvent::Start:
        // A job that ended is booked before the next one starts.
        return phase == JobPhase::Idle || phase == JobPhase::Ending ? to(JobPhase::Printing) : stay;
    case JobEvent::Pause:
        return phase == JobPhase::Printing ? to(JobPhase::Pausing) : stay;
    case JobEvent::Resume:
        return phase == JobPhase::Paused ? to(JobPhase::Resuming) : stay;
    case JobEvent::Abort:
        return phase == JobPhase::Printing || phase == JobPhase::Pausing || phase == JobPhase::Paused ||
                       phase == JobPhase::Resuming
                   ? to(JobPhase::Aborting)
                   : stay;
    // Resuming is left out on purpose: an engine that still reads paused just after a resume must
    // not throw the phase back to Paused.
    case JobEvent::ReachedPause:
        return phase == JobPhase::Printing || phase == JobPhase::Pausing ? to(JobPhase::Paused) : stay;
    case JobEvent::BackDown:
        return phase == JobPhase::Resuming || phase == JobPhase::Paused ? to(JobPhase::Printing) : stay;
    // The three endings lead to the same phase; how the job ended has to be read from the engine's
    // record.
    case JobEvent::Completed:
    case JobEvent::Aborted:
    case JobEvent::Failed:
        return running(phase) ? to(JobPhase::Ending) : stay;
    case JobEvent::Booked:
        return phase == JobPhase::Ending ? to(JobPhase::Idle) : stay;
    }
    return stay;
}

StartResult check(const PrintFileFacts& f, bool busy, bool confirmed, bool fault)
{
    auto refuse = [](JobRefusal why) { return StartResult{StartVerdict::Refused, why}; };
    // The first failing check names the reason, so the order is visible to the user: a missing
    // file asked for during a job gives Busy, not NotFound.
    if (fault)
        return refuse(JobRefusal::Fault);
    if (busy)
        return refuse(JobRefusal::Busy);
    if (!f.exists)
        return refuse(JobRefusal::NotFound);
    if (!f.printable)
        return refuse(JobRefusal::NotPrintable);
    if (!f.readable)
        return refuse(JobRefusal::Unreadable);
    // The confirmation only lifts the range check of the other branch; for a ".qsl" file
    // outOfRange is not looked at.
    if (f.qsl) {
        if (!f.resolutionOk)
            return refuse(JobRefusal::Resolution);
        if (!f.versionOk)
            return refuse(JobRefusal::Version);
        if (!f.decodable)
            return refuse(JobRefusal::Undecodable);
    } else if (f.outOfRange && !confirmed) {
        return StartResult{StartVerdict::NeedsConfirmation, JobRefusal::OutOfRange};
    }
    return StartResult{StartVerdict::Started, JobRefusal::None};
}

}  // namespace JobRules

bool JobRules::modelOutOfRange(const SvgPrintParams& p, const MachineConfig& cfg)
{
    const float halfW = cfg.Width / 2;
    const float halfH = cfg.Height / 2;
    // With ZLength 200, ZOffset 1 and lifts of 5 and 3 the limit is 201 - 8 = 193, so a maxZ of
    // 193 fits and 193.5 does not.
    const float zLimit = (cfg.ZLength + cfg.ZOffset) - (cfg.printingPara.LiftI.X + cfg.printingPara.LiftII.X);
    return p.minX < -halfW || p.minY < -halfH || p.minZ < 0.0f || p.maxX > halfW || p.maxY > halfH || p.maxZ > zLimit;
}

int JobRules::modelFileOutOfRange(const QString& path, const MachineConfig& config)
{
    SvgParser parser(path.toUtf8().toStdString(), 4048);
    if (parser.open() != 0) {
        LOGE("isModelOutOfRange: cannot open %s", path.toUtf8().constData());
        return 1;
    }
    return modelOutOfRange(parser.params(), config) ? 1 : 0;
}
