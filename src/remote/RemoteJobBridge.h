#pragma once

#include <QObject>
#include <QString>

class PrintJobService;

// Steering of the running print job by a remote peer: the command port's
// "~M25", "~M24", "~M26" and the cloud service's pause, resume and cancel.
//
// - The peers reach the job through a small port (JobSteering), never
//   through a screen: a command acts whatever the screens show, also with
//   no print screen at all.
// - Each call answers 0 when the job took it, -1 when the job is in no
//   phase for it (no job, already paused, ...); the bridge logs a refusal
//   and changes nothing else. The peers' replies do not depend on it.
// - The screens follow the job from the print-job service's own signals
//   and snapshots; the bridge shows nothing itself.
// - All calls come on the GUI thread (the servers' and the cloud client's
//   signals are queued there).
class JobSteering {
public:
    virtual ~JobSteering() = default;
    virtual int pause() = 0;
    virtual int resume() = 0;
    virtual int abort() = 0;
};

// The program's adapter: the print-job service.
class PrintJobSteering : public JobSteering {
public:
    explicit PrintJobSteering(PrintJobService& jobs) : m_jobs(jobs) {}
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

public slots:
    // The command server's codes (CommServer::sig_CMD): the three steering
    // codes are taken, the rest left to their other receivers.
    void slot_portCommand(int code, QString text);
    // The cloud client's events (ICloud::sig_cloud_event): likewise.
    void slot_cloudEvent(int event, QString text);

private:
    void steer(const char* peer, const char* what, int (JobSteering::*call)());

    JobSteering& m_job;
};
