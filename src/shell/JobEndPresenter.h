#pragma once

#include "engine/JobState.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <string>

class PopupDialog;
class PopupManager;
class PrintJobService;
class WindowScreenStack;
class WorkThread;
class QWidget;

// What the window shows about a print job beyond its screens: the end of a
// job, the resin tank's film life, a printer error with the error-log mail,
// and the open cover during a print. It follows the job from the print-job
// service (its jobEnded signal and snapshots) and shows its popups through
// the window's popup manager, parented to the window.
//
// - slot_jobEnded(record), from the service's jobEnded (the job's end is
//   booked once by the service): the print screen leaves first (so the film
//   life is measured with the job's layers booked), then the film-life
//   check, then "Print complete: H M" or "Print canceled: H M", for a failed
//   job (an 8-digit code) the error popup, last jobReported(4) for an
//   aborted job and jobReported(5) for any other end.
// - checkTankLife(): at most one film-life popup: 50 % and 25 % left are
//   closed with "Close"; none left asks "Ignore&Continue" or "Reset to 0",
//   which sets the current tank's count to 0. popupSubject() follows the
//   popup for the command port ("TankRemainLife 50%", ..., "None").
// - popupAction(popup, action): the command port's answer to the film-life
//   popup; "reset" resets the count only while the popup is open.
// - slot_printerErrored(message): the error popup; "Send error logs" mails
//   the log on a background job, one mail at a time. Without a mailbox set
//   up it says so; a failed mail offers "Retry".
// - checkCover(): while a job prints and the door is watched (DoorFlag),
//   an open cover (asked of the print-job service) shows one popup at a
//   time, never past 20 window popups.
//
// The window's texts keep the window's translation context ("MainWindow").
class JobEndPresenter : public QObject {
    Q_OBJECT
public:
    JobEndPresenter(PrintJobService& jobs, WindowScreenStack& screens, PopupManager& popups, QWidget& window,
                    QObject* parent = nullptr);
    ~JobEndPresenter() override;

    // Has the service book a job that ended (the messages follow from
    // jobEnded).
    void checkPrintEnd();
    void checkTankLife();
    void checkCover();
    void popupAction(const QString& popup, const QString& action);

    PopupDialog* tankDialog() const { return m_tankDialog; }

public slots:
    void slot_jobEnded(PrintJobRecord record);
    void slot_printerErrored(QString message);
    void slot_mailLog(bool send);
    void slot_mailLogFinished(int result);
    void slot_TankDialogClosed(bool first);
    void slot_coverPop(bool answer);

signals:
    // A job's end was shown: the cloud hears 4 (aborted) or 5.
    void jobReported(int cloudStatus);
    // The popup the command port reports: the film-life popup's subject,
    // "None" once it is gone.
    void popupSubjectChanged(const std::string& subject);

private:
    // A popup of the window, through its popup manager; returns it.
    PopupDialog* addPopup(int kind, const QString& text);
    void releaseTankDialog();

    PrintJobService& m_jobs;
    WindowScreenStack& m_screens;
    PopupManager& m_popups;
    QWidget& m_window;
    PopupDialog* m_tankDialog = nullptr;
    QPointer<WorkThread> m_mailJob;  // the log mail under way, if any
    bool m_coverShown = false;       // a cover popup is shown
};
