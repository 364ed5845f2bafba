/*
 * Turns a job's end into popups and a report. The service's jobEnded leads to slot_jobEnded(),
 * which lets the print screen finish, checks the film life, shows the outcome and emits
 * jobReported last. A failure goes through slot_printerErrored(), whose popup leads to
 * slot_mailLog(), a worker thread and slot_mailLogFinished(); a failed sending offers a retry that
 * loops back to slot_mailLog(). m_tankDialog, m_mailJob and m_coverShown each hold back a second
 * film-life popup, mail or cover popup while one is pending.
 */
#include "shell/JobEndPresenter.h"

#include "system/LogMail.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "engine/job/PrintJobService.h"
#include "screens/print/PrintWidget.h"
#include "shell/WindowScreenStack.h"
#include "core/Singleton.h"
#include "system/SystemManager.h"
#include "uikit/TankTable.h"
#include "core/Utils.h"
#include "system/WorkThread.h"

#include <QCoreApplication>
#include <QWidget>

JobEndPresenter::JobEndPresenter(PrintJobService& jobs, WindowScreenStack& screens, PopupManager& popups,
                                 QWidget& window, QObject* parent)
    : QObject(parent), m_jobs(jobs), m_screens(screens), m_popups(popups), m_window(window)
{
    connect(&m_jobs, &PrintJobService::jobEnded, this, &JobEndPresenter::slot_jobEnded);
}

JobEndPresenter::~JobEndPresenter() = default;

// Callers use the returned pointer unchecked, so the manager must have the new dialog as its last
// one when its addPopup() returns.
PopupDialog* JobEndPresenter::addPopup(int kind, const QString& text)
{
    m_popups.addPopup(new PopupDialog(kind, text, &m_window));
    return m_popups.lastDialog();
}

void JobEndPresenter::checkPrintEnd()
{
    m_jobs.checkEnd();
}

void JobEndPresenter::slot_jobEnded(PrintJobRecord job)
{
    // The print screen leaves first; the film life is measured with the
    // job's layers already booked.
    if (PrintWidget* print = m_screens.printScreen())
        print->checkPrintState();
    checkTankLife();

    int hours = 0, minutes = 0;
    // A negative elapsed time counts as 0; 5400 seconds give "1 H 30 M".
    Utils::secondsToHourMinute(qMax(job.elapsedSeconds, 0), hours, minutes);
    const QString code = QString::fromStdString(job.errorCode);
    // An 8-character code marks a failure whatever the ending says: a Completed job with one gets
    // the error popup instead of "Print complete", an Aborted one gets both the cancel and the
    // error popup.
    const bool failed = code.size() == 8 || job.ending == PrintJobRecord::Failed;
    const QString duration = QStringLiteral("%1 H %2 M").arg(hours).arg(minutes);
    if (job.ending == PrintJobRecord::Completed && !failed) {
        addPopup(POPUP_OK, QCoreApplication::translate("MainWindow", "Print complete") + QStringLiteral(": ") + duration)
            ->setIcon(QStringLiteral(":/icon1/pop_ok"));
    } else if (job.ending == PrintJobRecord::Aborted) {
        addPopup(POPUP_OK, QCoreApplication::translate("MainWindow", "Print canceled") + QStringLiteral(": ") + duration)
            ->setIcon(QStringLiteral(":/icon1/pop_warning1"));
    }
    if (failed)
        slot_printerErrored(QCoreApplication::translate(
                                "MainWindow", "Print Error Code %1\rYou can send error logs to report the problem.")
                                .arg(code));
    // Only the ending counts here, so a failed job that did not end as Aborted reports 5, like a
    // completed one.
    emit jobReported(job.ending == PrintJobRecord::Aborted ? 4 : 5);
}

void JobEndPresenter::checkTankLife()
{
    // A popup still open blocks the check even if the film has since passed the next limit; that
    // limit's popup has to wait for a check after this one is closed.
    if (m_tankDialog)
        return;
    // The limits nest, so each branch below takes the band between two of them: with 40% left only
    // half holds and the 50% popup comes; with 10% left half and quarter hold and the 25% popup
    // comes.
    const bool half = currentTankRemainLess(0.5f);
    const bool quarter = currentTankRemainLess(0.25f);
    const bool none = currentTankRemainLess(0.0f);
    PopupDialog* dialog = nullptr;
    std::string subject;
    if (half && !quarter) {
        dialog = new PopupDialog(POPUP_OK,
                                 QCoreApplication::translate("MainWindow",
                                                             "Resin tank film life remaning: 50%. We "
                                                             "recommendinspecting the film before your next print."),
                                 &m_window);
        dialog->setButtonTexts(QCoreApplication::translate("MainWindow", "Close"), QString());
        subject = "TankRemainLife 50%";
    } else if (quarter && !none) {
        dialog = new PopupDialog(POPUP_OK,
                                 QCoreApplication::translate("MainWindow",
                                                             "Resin tank film life remaning: 25%. We "
                                                             "recommenoinspecting the film before your next print."),
                                 &m_window);
        dialog->setButtonTexts(QCoreApplication::translate("MainWindow", "Close"), QString());
        subject = "TankRemainLife 25%";
    } else if (none) {
        dialog = new PopupDialog(POPUP_YES_NO,
                                 QCoreApplication::translate(
                                     "MainWindow",
                                     "Resin tank film has reached total printed layers. To ensure print accuracy, "
                                     "we suggest replacing the film and resetting the layer count to zero."),
                                 &m_window);
        dialog->setButtonTexts(QCoreApplication::translate("MainWindow", "Ignore&Continue"),
                               QCoreApplication::translate("MainWindow", "Reset to 0"), 20, 20);
        subject = "TankRemainLife 0%";
    } else {
        return;
    }
    m_tankDialog = dialog;
    dialog->setIcon(QStringLiteral(":/icon1/pop_warning1"));
    emit popupSubjectChanged(subject);
    connect(dialog, &PopupDialog::sig_popupClosed, this, &JobEndPresenter::slot_TankDialogClosed);
}

// Needs m_tankDialog set, which each caller checks. It can run inside the dialog's own
// sig_popupClosed, so the dialog is hidden at once and deleted only back in the event loop; the
// pointer is cleared now so that a new popup may open.
void JobEndPresenter::releaseTankDialog()
{
    // The popups shown over it stay (the popup managers see to it).
    m_tankDialog->hide();
    m_tankDialog->deleteLater();
    m_tankDialog = nullptr;
    emit popupSubjectChanged("None");
}

// first is false for "Reset to 0", the second button. The count is reset even with m_tankDialog
// already null, because popupAction() may have released the dialog before it calls here.
void JobEndPresenter::slot_TankDialogClosed(bool first)
{
    if (m_tankDialog)
        releaseTankDialog();
    if (!first)
        updateTankCount(0, false);
}

void JobEndPresenter::popupAction(const QString& popup, const QString& action)
{
    // The reset answers the film-life popup: with none open there is
    // nothing to answer and the film count stays.
    const bool popupOpen = m_tankDialog != nullptr;
    // popupOpen had to be read before this release, which nulls m_tankDialog. Another action under
    // this name just closes the popup; "reset" works under any popup name while the dialog is
    // open. Case and outer blanks don't count.
    if (popup.trimmed().toLower() == QLatin1String("tankremainlife") && m_tankDialog)
        releaseTankDialog();
    if (action.trimmed().toLower() == QLatin1String("reset")) {
        if (popupOpen)
            slot_TankDialogClosed(false);
        else
            LOGW("Film count reset refused: no film-life popup is open");
    }
}

void JobEndPresenter::slot_printerErrored(QString message)
{
    LOGE("%s", message.toUtf8().constData());
    PopupDialog* dialog = addPopup(POPUP_YES_NO, message);
    dialog->setIcon(QStringLiteral(":/icon1/pop_warning"));
    dialog->setButtonTexts(QCoreApplication::translate("MainWindow", "Send error logs"),
                           QCoreApplication::translate("MainWindow", "Close"), 20, 20);
    connect(dialog, &PopupDialog::sig_popupClosed, this, &JobEndPresenter::slot_mailLog);
}

// Reached from the error popup and from "Retry"; true stands for the first button on both. The
// settings are loaded on each attempt, so a change between two tries takes effect.
void JobEndPresenter::slot_mailLog(bool send)
{
    if (!send)
        return;
    // Without a mailbox there is nothing to send to: say so.
    if (!LogMailSettings::load().isSetUp()) {
        slot_mailLogFinished(kLogMailNotSetUp);
        return;
    }
    // One mail at a time: a second tap while it goes sends no second mail.
    if (m_mailJob)
        return;
    auto* work = new WorkThread(Singleton<SystemManager>::instance()->jobServices());
    m_mailJob = work;
    connect(work, &WorkThread::sig_sendMailFinished, this, &JobEndPresenter::slot_mailLogFinished);
    connect(work, &QThread::finished, work, &QObject::deleteLater);
    work->startWork(WORK_SEND_MAIL);
}

void JobEndPresenter::slot_mailLogFinished(int result)
{
    // The job has given its one result: a retry may start the next.
    m_mailJob = nullptr;
    if (result == kLogMailNotSetUp) {
        addPopup(POPUP_OK, QCoreApplication::translate("MainWindow", "Error log mail is not set up."))
            ->setIcon(QStringLiteral(":/icon1/pop_warning"));
    } else if (result != 0) {
        PopupDialog* dialog =
            addPopup(POPUP_YES_NO, QCoreApplication::translate("MainWindow", "Error logs sending failed."));
        dialog->setIcon(QStringLiteral(":/icon1/pop_warning"));
        dialog->setButtonTexts(QCoreApplication::translate("MainWindow", "Retry"),
                               QCoreApplication::translate("MainWindow", "Cancel"), 20, 20);
        connect(dialog, &PopupDialog::sig_popupClosed, this, &JobEndPresenter::slot_mailLog);
    }
    // Zero shows no popup; this line is logged for every result.
    LOGE("%s:%d", "slot_mailLogFinished", result);
}

void JobEndPresenter::checkCover()
{
    // Evaluated left to right: the service is asked for the cover only with DoorFlag set, a job
    // printing and no cover popup shown.
    if (!Singleton<MachineConfig>::instance()->DoorFlag || !m_jobs.snapshot().printing() || m_coverShown ||
        !m_jobs.isCoverOpen())
        return;
    if (m_popups.count() >= 20) {
        LOGW("mainWindow pop is more than 20");
        return;
    }
    m_coverShown = true;
    PopupDialog* dialog = addPopup(POPUP_OK, QCoreApplication::translate("MainWindow", "The cover is Opend!"));
    connect(dialog, &PopupDialog::sig_popupClosed, this, &JobEndPresenter::slot_coverPop);
    LOGI("The Cover is Opend!");
}

void JobEndPresenter::slot_coverPop(bool)
{
    LOGI("Close Cover pop");
    m_coverShown = false;
}
