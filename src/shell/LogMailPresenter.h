#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "system/WorkThread.h"

class PopupDialog;
class PopupManager;
class QWidget;

// A printer error shown with the offer to mail the error logs, and the log
// mail job behind it.
//
// - slot_printerErrored(message): logs the message and shows it among the
//   window's popups with "Send error logs" and "Close".
// - slot_mailLog(send): "Send error logs", "Retry" and the status screen's
//   send button. Without a mailbox set up it says "Error log mail is not
//   set up." and sends nothing; otherwise the log mail runs on a background
//   job with the system services it is given, one mail at a time (a second tap while one goes sends no second
//   mail).
// - slot_mailLogFinished(result): logs "slot_mailLogFinished:<result>"; a
//   failed mail offers "Retry" (another job) or "Cancel"; a sent one says
//   nothing.
// - The texts keep the window's translation context ("MainWindow"). GUI
//   thread only.
class LogMailPresenter : public QObject {
    Q_OBJECT
public:
    LogMailPresenter(const SystemJobServices& services, PopupManager& popups, QWidget& window,
                     QObject* parent = nullptr);

public slots:
    void slot_printerErrored(QString message);
    void slot_mailLog(bool send);
    void slot_mailLogFinished(int result);

private:
    PopupDialog* addPopup(int kind, const QString& text);

    SystemJobServices m_services;
    PopupManager& m_popups;
    QWidget& m_window;
    QPointer<WorkThread> m_mailJob;  // the log mail under way, if any
};
