#pragma once

// The words every part of the program uses for a print job and for the
// machine: the machine state (what M119 reports and what the screens show),
// the phase of the job, the job's progress and the final record of a job.
//
// Who writes them: the layer loop of the engine reports what the machine is
// doing; the print-job service (engine/job) owns the job: it is the only
// place that changes the job phase, the only writer of the machine state from
// outside the layer loop (upload busy, device fault), and hands out
// snapshots by value. Nobody else keeps a copy.

#include <string>

// The machine state. The numbers are what peers see (M119) and what the
// configuration of the status words relies on: keep them.
enum class MachineState : int {
    Uninitialized = 0,
    Ready = 1,
    Homing = 2,
    Printing = 3,
    Paused = 4,
    Busy = 5,
    Error = 6,
    Locked = 7,
};

// The engine's status words, as the machine object's functions take them.
typedef int PrintStatus;
constexpr int PrintStatusUninitialized = int(MachineState::Uninitialized);
constexpr int PrintStatusReady = int(MachineState::Ready);
constexpr int PrintStatusHoming = int(MachineState::Homing);
constexpr int PrintStatusPrinting = int(MachineState::Printing);
constexpr int PrintStatusPaused = int(MachineState::Paused);
constexpr int PrintStatusBusy = int(MachineState::Busy);
constexpr int PrintStatusError = int(MachineState::Error);
constexpr int PrintStatusLocked = int(MachineState::Locked);

// The phase of the current job.
//   Idle      no job (the last one, if any, is booked)
//   Printing  homing or in the layer loop
//   Pausing   pause asked; the loop stops at the end of the layer
//   Paused    waiting in the pause position
//   Resuming  resume asked; moving back down
//   Aborting  abort asked; the loop unwinds
//   Ending    the loop has ended; the end is not booked yet
enum class JobPhase { Idle, Printing, Pausing, Paused, Resuming, Aborting, Ending };

inline const char* jobPhaseName(JobPhase phase)
{
    switch (phase) {
    case JobPhase::Idle: return "Idle";
    case JobPhase::Printing: return "Printing";
    case JobPhase::Pausing: return "Pausing";
    case JobPhase::Paused: return "Paused";
    case JobPhase::Resuming: return "Resuming";
    case JobPhase::Aborting: return "Aborting";
    case JobPhase::Ending: return "Ending";
    }
    return "?";
}

// Where a start came from.
enum class JobOrigin { Screen, Network, Cloud };

struct PrintProgress {
    int totalLayers = 1;
    int currentLayer = 0;
    float elapsedSeconds = 0;
    float remainingSeconds = 0;
};

// The final record of the last job, kept after it ended so the end of the
// job is booked from it (not from a sampled progress value).
struct PrintJobRecord {
    enum Ending { None = 0, Running, Completed, Aborted, Failed };
    Ending ending = None;
    std::string fileName;
    int lastLayer = -1;    // index of the last layer exposed, -1 none
    int totalLayers = 0;
    std::string errorCode; // "0" completed, the 8-digit code on failure, "" aborted
    int elapsedSeconds = 0;
    unsigned serial = 0;   // grows with every job that ended
};
