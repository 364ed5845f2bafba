#pragma once

#include <QObject>
#include <QString>

class PopupManager;
class PrintJobService;
class RemoteJobBridge;
class WindowScreenStack;

// What the window shows about the start of a print job. It starts nothing:
// every start is one call to the print-job service by whoever asks (the
// file details, the remote-job bridge for the command port and the cloud).
//
// - slot_jobStarted(path, origin), from the service's jobStarted: the
//   window's popups close (none stays over a starting print) and the print
//   screen shows the job. A start from afar (origin Network or Cloud) is
//   shown the way a start on the file details goes: home, the file's
//   details, the print screen.
// - slot_startNeedsUser(path, origin), from the remote-job bridge: a peer's
//   start that waits for the user at the printer. Home, the file's details,
//   and there FileViewWidget::remotePrint(origin): the question of a model
//   out of the build volume (a Yes starts the job with the peer's origin),
//   or the popup that says why the file cannot print.
// - Everything runs on the GUI thread.
class JobStartPresenter : public QObject {
    Q_OBJECT
public:
    JobStartPresenter(PrintJobService& jobs, RemoteJobBridge& remoteJobs, WindowScreenStack& screens,
                      PopupManager& popups, QObject* parent = nullptr);

public slots:
    void slot_jobStarted(QString path, int origin);
    void slot_startNeedsUser(QString path, int origin);

private:
    WindowScreenStack& m_screens;
    PopupManager& m_popups;
};
