/*
 * Turns a printer error into a question popup and, on a yes, into a log mail sent by a background
 * job. Control runs in a loop: the closed popup's answer enters slot_mailLog, the job's result
 * enters slot_mailLogFinished, and a failure there opens a popup whose answer leads back to
 * slot_mailLog. m_mailJob links the two slots and decides whether another job may start.
 */
#include "shell/LogMailPresenter.h"

#include "core/LogWrite.h"
#include "system/LogMail.h"
#include "system/WorkThread.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"

#include <QCoreApplication>
#include <QWidget>

LogMailPresenter::LogMailPresenter(const SystemJobServices& services, PopupManager& popups, QWidget& window,
                                   QObject* parent)
    : QObject(parent), m_services(services), m_popups(popups), m_window(window)
{
}

PopupDialog* LogMailPresenter::addPopup(int kind, const QString& text)
{
    // Adding and fetching stay together: callers set up and connect whatever lastDialog() returns,
    // so no other popup may be added in between.
    m_popups.addPopup(new PopupDialog(kind, text, &m_window));
    return m_popups.lastDialog();
}

void LogMailPresenter::slot_printerErrored(QString message)
{
    LOGE("%s", message.toUtf8().constData());
    PopupDialog* dialog = addPopup(POPUP_YES_NO, message);
    dialog->setIcon(QStringLiteral(":/icon1/pop_warning"));
    dialog->setButtonTexts(QCoreApplication::translate("MainWindow", "Send error logs"),
                           QCoreApplication::translate("MainWindow", "Close"), 20, 20);
    connect(dialog, &PopupDialog::sig_popupClosed, this, &LogMailPresenter::slot_mailLog);
}

void LogMailPresenter::slot_mailLog(bool send)
{
    if (!send)
        return;
    // Without a mailbox there is nothing to send to: say so.
    if (!LogMailSettings::load().isSetUp()) {
        // Entering the result slot directly gives this case its popup without a thread being made.
        slot_mailLogFinished(kLogMailNotSetUp);
        return;
    }
    // One mail at a time: a second tap while it goes sends no second mail.
    if (m_mailJob)
        return;
    auto* work = new WorkThread(m_services);
    // The QPointer also turns null when the finished connection below deletes the job, so a job
    // that ends without a result does not block later mails.
    m_mailJob = work;
    connect(work, &WorkThread::sig_sendMailFinished, this, &LogMailPresenter::slot_mailLogFinished);
    connect(work, &QThread::finished, work, &QObject::deleteLater);
    work->startWork(WORK_SEND_MAIL);
}

void LogMailPresenter::slot_mailLogFinished(int result)
{
    // The job has given its one result: a retry may start the next.
    m_mailJob = nullptr;
    // Tested ahead of the general failure, so a missing mailbox gets a plain notice and no
    // "Retry".
    if (result == kLogMailNotSetUp) {
        addPopup(POPUP_OK, QCoreApplication::translate("MainWindow", "Error log mail is not set up."))
            ->setIcon(QStringLiteral(":/icon1/pop_warning"));
    } else if (result != 0) {
        PopupDialog* dialog =
            addPopup(POPUP_YES_NO, QCoreApplication::translate("MainWindow", "Error logs sending failed."));
        dialog->setIcon(QStringLiteral(":/icon1/pop_warning"));
        dialog->setButtonTexts(QCoreApplication::translate("MainWindow", "Retry"),
                               QCoreApplication::translate("MainWindow", "Cancel"), 20, 20);
        connect(dialog, &PopupDialog::sig_popupClosed, this, &LogMailPresenter::slot_mailLog);
    }
    LOGE("%s:%d", "slot_mailLogFinished", result);
}
