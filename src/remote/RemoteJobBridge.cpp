#include "remote/RemoteJobBridge.h"

#include "remote/CommServer.h"
#include "remote/ICloud.h"
#include "core/LogWrite.h"
#include "engine/job/PrintJobService.h"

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

void RemoteJobBridge::steer(const char* peer, const char* what, int (JobSteering::*call)())
{
    if ((m_job.*call)() != 0)
        LOGW("%s %s: no job in a phase for it", peer, what);
}

void RemoteJobBridge::slot_portCommand(int code, QString)
{
    switch (code) {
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
        steer("cloud", "cancel", &JobSteering::abort);
        break;
    default:
        break;
    }
}
