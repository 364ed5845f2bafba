#pragma once

#include "engine/job/JobEngine.h"
#include "engine/JobState.h"

class MachineConfig;
struct SvgPrintParams;

// The print job's rules as pure functions: how each event moves the job
// phase, and the checks before a print as one ordered list. The print-job
// service applies them; nothing else changes a phase.

enum class JobEvent {
    // asked by a client
    Start,
    Pause,
    Resume,
    Abort,
    // seen on the engine
    ReachedPause,  // waiting in the pause position
    BackDown,      // back at the layer after a resume
    Completed,     // the loop ended, every layer done
    Aborted,       // the loop ended on an abort
    Failed,        // the loop ended on a fault
    Booked,        // the end of the job is booked
};

const char* jobEventName(JobEvent event);

struct JobStep {
    bool accepted = false;
    JobPhase next = JobPhase::Idle;
};

// Why a start was not made.
enum class JobRefusal {
    None,
    Fault,         // the machine failed to start (a device fault)
    Busy,          // a job is running
    NotFound,
    NotPrintable,  // neither ".svgx" nor ".qsl"
    Unreadable,    // no model information in it
    Resolution,    // ".qsl" made for another mask
    Version,       // ".qsl" of a newer file version
    Undecodable,   // ".qsl" layers in a format the renderer lacks
    OutOfRange,    // asked for confirmation and not confirmed
    EngineFailed,  // the engine refused the job
    ToolInUse,     // a tool screen drives the machine's devices itself
};

enum class StartVerdict { Started, NeedsConfirmation, Refused };

struct StartResult {
    StartVerdict verdict = StartVerdict::Refused;
    JobRefusal reason = JobRefusal::None;
    bool started() const { return verdict == StartVerdict::Started; }
};

namespace JobRules {

// The phase after event in phase; accepted false leaves the phase as it is
// (a command refused, an engine event that does not apply).
JobStep next(JobPhase phase, JobEvent event);

// The checks before a print, in their order: a machine that failed to
// start (it stays uninitialised: nothing may reach its devices), a running job, the file is
// there, its type, its model information, (".qsl") resolution, version and
// layer format, (".svgx") the build volume. A model out of range needs the
// user's confirmation; everything else refuses. Started means "may start".
StartResult check(const PrintFileFacts& facts, bool busy, bool confirmed, bool fault = false);

// Whether a ".svgx" model's print range reaches beyond the build volume of
// the configuration: beyond -Width/2 or +Width/2, -Height/2 or +Height/2,
// below Z 0, or above the usable height (ZLength + ZOffset less the X
// distances of the lift stages LiftI and LiftII). Single-precision
// comparisons; a value equal to a bound is in range.
bool modelOutOfRange(const SvgPrintParams& model, const MachineConfig& config);

// The same for a model file, read with the ".svgx" reader (4048-byte line
// buffer): 1 out of range, 0 inside. A file that cannot be read never
// counts as fitting (1).
int modelFileOutOfRange(const QString& path, const MachineConfig& config);

}  // namespace JobRules
