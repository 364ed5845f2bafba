/*
 * Turns command-port codes and cloud events into calls on a JobSteering, and sorts what comes back
 * into a signal for the user, a log line or nothing. Both slots pick a member function and leave
 * the call to steer(); a file selection goes to startJob() instead, which also hands the result to
 * its caller. PrintJobSteering passes the calls on to the print-job service.
 */
#include "remote/RemoteJobBridge.h"

#include <QCoreApplication>
#include <QEvent>

#include "remote/CommServer.h"
#include "remote/ICloud.h"
#include "core/LogWrite.h"
#include "engine/job/PrintJobService.h"

// With a null receiver, sendPostedEvents() reaches the objects of the calling thread only. Called
// from another thread, it would leave the screens' deletions pending and the job would start ahead
// of them.
StartResult PrintJobSteering::start(const QString& path, JobOrigin origin)
{
    // Objects already released go first: a tool screen dropped from the
    // stack switches the light, its power or the mask off when it goes, and
    // must not do so after the job has switched them on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return m_jobs.start(path, origin, false);
}

int PrintJobSteering::pause()
{
    return m_jobs.pause();
}

int PrintJobSteering::resume()
{
    return m_jobs.resume();
}

int PrintJobSteering::abort()
{
    return m_jobs.abort();
}

RemoteJobBridge::RemoteJobBridge(JobSteering& job, QObject* parent) : QObject(parent), m_job(job) {}

namespace {
const char* peerName(JobOrigin origin)
{
    // Any origin other than Cloud and Network reads as "screen".
    return origin == JobOrigin::Cloud ? "cloud" : origin == JobOrigin::Network ? "command port" : "screen";
}
}  // namespace

StartResult RemoteJobBridge::startJob(const QString& path, JobOrigin origin)
{
    const StartResult result = m_job.start(path, origin);
    // Kept in a local so that the pointers from constData() stay valid during the log calls.
    const QByteArray file = path.toUtf8();
    const char* peer = peerName(origin);
    switch (result.reason) {
    case JobRefusal::None:
        break;
    // Receivers connected directly run inside the emit, before the caller of startJob() has its
    // result.
    case JobRefusal::OutOfRange:
    case JobRefusal::Resolution:
    case JobRefusal::Version:
        // The user at the printer answers the question or learns why.
        emit startNeedsUser(path, int(origin));
        break;
    case JobRefusal::NotFound:
    case JobRefusal::NotPrintable:
    case JobRefusal::Unreadable:
        LOGE("MainWindow: Fail to Get Model Info");
        break;
    case JobRefusal::Fault:
        LOGW("%s print of %s refused: machine fault", peer, file.constData());
        break;
    case JobRefusal::Busy:
        LOGW("%s print of %s refused: a job is running", peer, file.constData());
        break;
    case JobRefusal::ToolInUse:
        LOGW("%s print of %s refused: the machine is held", peer, file.constData());
        break;
    // The number logged is the JobRefusal value, which tells these two reasons apart.
    case JobRefusal::Undecodable:
    case JobRefusal::EngineFailed:
        LOGW("%s print of %s refused (%d)", peer, file.constData(), int(result.reason));
        break;
    }
    return result;
}

// The call through the member pointer is still virtual, so the override of the JobSteering handed
// in runs. The two texts only serve the log.
void RemoteJobBridge::steer(const char* peer, const char* what, int (JobSteering::*call)())
{
    if ((m_job.*call)() != 0)
        LOGW("%s %s: no job in a phase for it", peer, what);
}

void RemoteJobBridge::slot_portCommand(int code, QString text)
{
    switch (code) {
    case CMD_SELECT_FILE:
        // For a selection the text is the path to print; the steering codes below ignore it.
        startJob(text, JobOrigin::Network);
        break;
    case CMD_PAUSE_PRINT:
        steer("command port", "pause", &JobSteering::pause);
        break;
    case CMD_RESUME_PRINT:
        steer("command port", "resume", &JobSteering::resume);
        break;
    case CMD_STOP_PRINT:
        steer("command port", "abort", &JobSteering::abort);
        break;
    default:
        break;
    }
}

void RemoteJobBridge::slot_cloudEvent(int event, QString)
{
    switch (event) {
    case CLOUD_EVENT_PAUSE:
        steer("cloud", "pause", &JobSteering::pause);
        break;
    case CLOUD_EVENT_RESUME:
        steer("cloud", "resume", &JobSteering::resume);
        break;
    case CLOUD_EVENT_CANCEL:
        // "cancel" is just the cloud's word in the log: the call is the same abort the command
        // port uses.
        steer("cloud", "cancel", &JobSteering::abort);
        break;
    default:
        break;
    }
}
