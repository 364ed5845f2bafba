#pragma once

#include <QObject>
#include <QString>

#include "engine/JobState.h"
#include "engine/job/JobRules.h"

class PrintJobService;

// The print job asked for and steered by a remote peer: the command port's
// "~M23" (select and print), "~M25", "~M24", "~M26" and the cloud service's
// job, pause, resume and cancel.
//
// - The peers reach the job through a small port (JobSteering), never
//   through a screen: a command acts whatever the screens show, also with
//   no print screen at all.
// - A start is one call to the job's owner with the peer's origin
//   (startJob): the command port's selection starts with the origin
//   Network, the cloud bridge's job with Cloud. The screens show a started
//   job from the job service's own signal; the bridge shows nothing itself.
// - A start that needs the user at the printer (a model out of the build
//   volume asks its question; a ".qsl" for another mask or of a newer
//   version says why it cannot print) is handed on with
//   startNeedsUser(path, origin): the file details ask or explain there, and
//   a start after the question keeps the request's origin. Every other
//   refusal (busy, a fault, a file that cannot be read, the engine's own
//   refusal) is logged and ends the request: nothing is retried, from the
//   screen or otherwise.
// - pause, resume and abort answer 0 when the job took them, -1 when the
//   job is in no phase for them (no job, already paused, ...); the bridge
//   logs a refusal and changes nothing else. The peers' replies do not
//   depend on it.
// - All calls come on the GUI thread (the servers' and the cloud client's
//   signals are queued there).
class JobSteering {
public:
    virtual ~JobSteering() = default;
    // The checks before a print and the start, unconfirmed (a model out of
    // range comes back NeedsConfirmation).
    virtual StartResult start(const QString& path, JobOrigin origin) = 0;
    virtual int pause() = 0;
    virtual int resume() = 0;
    virtual int abort() = 0;
};

// The program's adapter: the print-job service.
class PrintJobSteering : public JobSteering {
public:
    explicit PrintJobSteering(PrintJobService& jobs) : m_jobs(jobs) {}
    StartResult start(const QString& path, JobOrigin origin) override;
    int pause() override;
    int resume() override;
    int abort() override;

private:
    PrintJobService& m_jobs;
};

class RemoteJobBridge : public QObject {
    Q_OBJECT
public:
    explicit RemoteJobBridge(JobSteering& job, QObject* parent = nullptr);

    // A peer asks for a print of path: the one start call, with its origin.
    StartResult startJob(const QString& path, JobOrigin origin);

public slots:
    // The command server's codes (CommServer::sig_CMD): the selection and
    // the three steering codes are taken, the rest left to their other
    // receivers.
    void slot_portCommand(int code, QString text);
    // The cloud client's events (ICloud::sig_cloud_event): pause, resume
    // and cancel (its jobs come through the cloud bridge's startJob call).
    void slot_cloudEvent(int event, QString text);

signals:
    // The start of path asked by a peer of origin (a JobOrigin) waits for
    // the user at the printer: the question of a model out of range, or
    // why the file cannot print.
    void startNeedsUser(QString path, int origin);

private:
    void steer(const char* peer, const char* what, int (JobSteering::*call)());

    JobSteering& m_job;
};
