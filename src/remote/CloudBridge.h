#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

#include "engine/JobState.h"

class ICloud;
class PrintJobService;
class RemoteJobBridge;

// The program's link to the maker's cloud service: the one cloud client of
// the run and what the machine tells it. Made by the application; the
// window shows what it reports.
//
// - create() makes the client once (the start-up hooks): from the factory
//   set with setFactory(), else the program's own client, made by the
//   factory the bridge was built with. Its downloads go to the model folder, its registration code to
//   the configuration folder. The client lives until the bridge goes.
// - The settings switch (the repeater's state) connects and disconnects it.
// - While the client is connected, a status tick every 2.5 s reports a
//   pause (2) and a resume (3) of the job seen in the print-job service's
//   snapshots, and each new layer once with the job's times in minutes. A
//   failed connection or a disconnection stops the tick.
// - Every job start is reported (1) and every booked job end: aborted (4)
//   or ended (5), from the print-job service's signals, after the job's
//   other followers have heard of its end.
// - The client's pause, resume and cancel go to the remote-job bridge, and
//   so does a job to print: one start call with the origin Cloud. A job
//   that cannot print (refused, not waiting for the user's answer to the
//   out-of-range question) is reported cancelled (reportPrintRefused).
// - The download progress and a failed connection are handed on by signals
//   (the window shows the popups).
// - Everything runs on the GUI thread (the client's events are queued
//   there).
class CloudBridge : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<ICloud*()>;

    CloudBridge(PrintJobService& jobs, RemoteJobBridge& remoteJobs, Factory programCloud,
                QObject* parent = nullptr);
    ~CloudBridge() override;

    // The client made by create() in this process from now on (tests give
    // their own); an empty factory restores the program's client.
    static void setFactory(Factory factory);
    void create();

    ICloud* client() const { return m_cloud; }
    bool isOnline() const;
    // Connected or connecting.
    bool isSwitchedOn() const;
    bool isStatusRunning() const { return m_statusTimer.isActive(); }

    // The download popup's Cancel.
    void cancelDownload();
    // The job asked for could not start: the cloud hears it is over.
    void reportPrintRefused();

public slots:
    // The settings switch: on (non-zero) connects, off disconnects.
    void slot_StateChanged(int state);
    // The client's events (ICloud::sig_cloud_event).
    void slot_cloudEvent(int event, QString text);

signals:
    // A job download's progress: "0" began, a percent, "100" done, "-1"
    // failed.
    void sig_downloadProgress(QString text);
    void sig_connectFailed();

private:
    void statusTick();
    void slot_jobStarted();
    void slot_jobEnded(PrintJobRecord record);

    PrintJobService& m_jobs;
    RemoteJobBridge& m_remoteJobs;
    Factory m_programCloud;
    ICloud* m_cloud = nullptr;
    QTimer m_statusTimer;
    // What the cloud was last told.
    int m_lastStatus = 0;
    int m_lastLayer = -1;
};
