#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <mutex>

#include "engine/job/JobEngine.h"
#include "engine/job/JobRules.h"
#include "engine/job/MachineHold.h"
#include "engine/JobState.h"

// A copy of the job's state, taken under the service's lock.
struct JobSnapshot {
    JobPhase phase = JobPhase::Idle;
    MachineState machine = MachineState::Uninitialized;
    JobOrigin origin = JobOrigin::Screen;
    QString path;          // the running job's file, "" without one
    QString fileName;      // its name alone
    PrintProgress progress;
    unsigned jobId = 0;    // the current (or last) job; 0 before the first
    unsigned bookedId = 0; // the last job whose end is booked
    bool active() const { return phase != JobPhase::Idle && phase != JobPhase::Ending; }
    bool printing() const { return machine == MachineState::Printing || machine == MachineState::Paused; }
};
Q_DECLARE_METATYPE(PrintJobRecord)

// The print job's one owner. Created once by the application and handed by
// reference to the screens, the command server's host and the window.
//
// - start() runs the checks before a print (one ordered list) and starts the
//   job; its result says started, needs the user's confirmation (a model out
//   of the build volume), or refused with the reason.
// - pause(), resume(), abort() steer the running job: 0, or -1 when the job
//   is in no phase for it.
// - snapshot() returns the job's state by value; any thread may call it.
// - The end of a job is booked here, exactly once, from the engine's final
//   job record: the tank's layers, the used layers and time, the history move
//   of a completed file, the removal of a copy printed from the stick; then
//   jobEnded(record) is emitted. A watch on the service's thread looks for
//   the end every second while a job runs (checkEnd() looks at once).
// - The machine state: the engine's own, with two overlays only the service
//   sets: busy while an upload runs and the machine is ready, and the device
//   fault found at start-up.
class PrintJobService : public QObject {
    Q_OBJECT
public:
    // Adds the job's layers to the current tank's film count.
    using TankBooking = std::function<void(int layers)>;

    explicit PrintJobService(JobEngine& engine, TankBooking tankBooking = TankBooking(), QObject* parent = nullptr);
    // With the machine's devices: handed out only through holds (below).
    PrintJobService(JobEngine& engine, Machine& machine, TankBooking tankBooking = TankBooking(),
                    QObject* parent = nullptr);
    ~PrintJobService() override;

    // The checks alone (no job started), for a screen that asks before it
    // goes on: busy is not checked here.
    StartResult check(const QString& path, bool confirmed);
    StartResult start(const QString& path, JobOrigin origin, bool confirmed);
    int pause();
    int resume();
    int abort();

    JobSnapshot snapshot() const;

    // An upload is in progress (command-server sessions; any thread). The
    // machine reads busy while it is and the machine is otherwise ready.
    void setUploadBusy(bool busy);
    // Update packages are being fetched or copied (the update screen): the
    // machine reads busy as during an upload.
    void setUpdateBusy(bool busy);
    // A device fault at start-up: the machine stays in the error state and
    // uninitialised; every start is refused (Fault) from then on.
    void setFault(const std::string& code);
    // The start-up fault's 8-digit code, "" without one.
    std::string faultCode() const;
    // A new control package was installed: the engine lets the machine's
    // devices go until the printer restarts (a running job is aborted
    // first). Called on the service's thread.
    void releaseMachine();

    // The machine's devices are reached only through a hold (MachineHold.h).
    // A running job holds the machine from its start until its end is
    // booked. While any other hold lives no job starts, whatever its origin
    // (refused with ToolInUse), and a ready machine reads busy.
    //
    // A screen's hold (a tool screen, the single-layer test) for its life:
    // null while a job or a command-port session holds the machine.
    std::unique_ptr<MachineHold> holdMachine(const QString& holder);
    // A command-port session's hold (light or direct-image mode): only while
    // nobody holds the machine and start-up left no fault; null otherwise.
    std::unique_ptr<MachineHold> tryHoldMachine(const QString& holder);
    // The newest holder other than a job, "" when none.
    QString hardwareOwner() const;
    // A job holds the machine (from its start until its end is booked).
    bool isHeldByJob() const { return m_gate.isHeldBy(MachineHold::Kind::Job); }
    // Reads of the machine that change nothing, for anyone: the UV light is
    // on; a print file's model information (0, or non-zero when unreadable).
    bool isLightOn() const { return m_gate.isLightOn(); }
    int modelInfo(const QString& path, ModelInfo* info) const { return m_gate.modelInfo(path, info); }

    // The machine's cover reads open (false before the machine is built).
    bool isCoverOpen() const { return m_engine.coverOpen(); }

    // Books the end of the job if it has ended and is not booked yet.
    void checkEnd();
    bool isWatching() const { return m_watch.isActive(); }

signals:
    void jobStarted(QString path, int origin);
    void jobEnded(PrintJobRecord record);

private:
    // Applies what the engine did to the phase (lock held).
    void followEngine() const;
    bool apply(JobEvent event) const;
    void book(const PrintJobRecord& record, const QString& path);

    JobEngine& m_engine;
    TankBooking m_tankBooking;
    QTimer m_watch;
    mutable std::mutex m_lock;
    // The phase is a result of commands and of what the engine did; reading
    // a snapshot brings it up to date, hence mutable.
    mutable JobPhase m_phase = JobPhase::Idle;
    JobOrigin m_origin = JobOrigin::Screen;
    QString m_path;
    unsigned m_jobId = 0;
    unsigned m_bookedId = 0;
    // The engine's record serial when the current job started.
    unsigned m_startSerial = 0;
    bool m_uploadBusy = false;
    bool m_updateBusy = false;
    bool m_fault = false;
    std::string m_faultCode;
    MachineGate m_gate;
    // The running job's hold, given back once its end is booked.
    std::unique_ptr<MachineHold> m_jobHold;
};
