#pragma once

#include "engine/JobState.h"

#include <QObject>
#include <QString>

#include <string>

class PopupDialog;
class PopupManager;
class PrintJobService;
class WindowScreenStack;
class QWidget;

// What the window shows about the end of a print job beyond its screens:
// the end of a job and the resin tank's film life. It follows the job from
// the print-job service (its jobEnded signal and snapshots) and shows its
// popups through the window's popup manager, parented to the window. A
// failed job is handed on (printerErrored) to whoever offers the error-log
// mail.
//
// - slot_jobEnded(record), from the service's jobEnded (the job's end is
//   booked once by the service): the print screen leaves first (so the film
//   life is measured with the job's layers booked), then the film-life
//   check, then "Print complete: H M" or "Print canceled: H M", for a failed
//   job (an 8-digit code) printerErrored("Print Error Code <code>\r..."),
//   last jobReported(4) for an aborted job and jobReported(5) for any other
//   end.
// - checkTankLife(): at most one film-life popup: 50 % and 25 % left are
//   closed with "Close"; none left asks "Ignore&Continue" or "Reset to 0",
//   which sets the current tank's count to 0. popupSubject() follows the
//   popup for the command port ("TankRemainLife 50%", ..., "None").
// - popupAction(popup, action): the command port's answer to the film-life
//   popup; "reset" resets the count only while the popup is open.
// - slot_portCode(CMD_POPUP_ACTION, "popup,action"): the same from the
//   command server's code; a text of another shape is logged and ignored.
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
    void popupAction(const QString& popup, const QString& action);

    PopupDialog* tankDialog() const { return m_tankDialog; }

public slots:
    void slot_jobEnded(PrintJobRecord record);
    void slot_TankDialogClosed(bool first);
    // The command server's codes; only CMD_POPUP_ACTION is this presenter's.
    void slot_portCode(int cmd, QString text);

signals:
    // A job's end was shown: the cloud hears 4 (aborted) or 5.
    void jobReported(int cloudStatus);
    // A failed job's message, for the error popup with the log mail.
    void printerErrored(QString message);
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
};
