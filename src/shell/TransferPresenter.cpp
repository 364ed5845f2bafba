/*
 * Runs the transfer popup from three sources: the command server's codes, the cloud's progress
 * texts and the user's taps. m_dialog doubles as the state: it is null while idle, set by
 * beginUpload() or by a "0" in slot_cloudDownload(), and cleared by release() alone. m_isUpload
 * separates the two kinds of transfer and decides which side a close cancels and whether progress
 * restarts the watchdog. release() resets popup, flag and timer together but leaves the status bar
 * icon to its callers.
 */
#include "shell/TransferPresenter.h"

#include "core/LogWrite.h"
#include "remote/CloudBridge.h"
#include "remote/NetServer.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "uikit/PopupProgressThrottle.h"
#include "uikit/StatusBar.h"

#include <QCoreApplication>
#include <QDebug>
#include <QStringList>
#include <QWidget>

namespace {
// The source text is the lookup key for translations, so editing it here leaves existing entries
// unmatched.
const char* const kTransferring = QT_TRANSLATE_NOOP("MainWindow", "Transfering file, please waiting.");
const char* const kTransferFailed =
    QT_TRANSLATE_NOOP("MainWindow", "File transfer failed. Please checkthe reason and try again.");
constexpr int kWatchdogMs = 10000;

// Translates at the moment of the call, so a popup opened after a language change gets the new
// language.
QString windowText(const char* text)
{
    return QCoreApplication::translate("MainWindow", text);
}
}  // namespace

// The five references are kept but not owned, so those objects must stay valid for as long as the
// slots can run. The timer is left repeating, so whoever handles a timeout has to stop it.
TransferPresenter::TransferPresenter(NetServer& server, CloudBridge& cloud, PopupManager& popups,
                                     StatusBar& statusBar, QWidget& window, QObject* parent)
    : QObject(parent), m_server(server), m_cloud(cloud), m_popups(popups), m_statusBar(statusBar), m_window(window)
{
    connect(&m_watchdog, &QTimer::timeout, this, &TransferPresenter::slot_watchdogFired);
    connect(&m_server, &NetServer::sig_CMD, this, &TransferPresenter::slot_portCode);
    connect(&m_cloud, &CloudBridge::sig_downloadProgress, this, &TransferPresenter::slot_cloudDownload);
    connect(&m_statusBar, &StatusBar::imageButtonClicked, this, &TransferPresenter::slot_barClicked);
}

TransferPresenter::~TransferPresenter()
{
    m_watchdog.stop();
}

void TransferPresenter::beginUpload(const QString& text)
{
    if (m_dialog)
        return;
    // The size is taken from the last part and the name from the first, so "a,b,5242880" still
    // gives 5 MB although only "a" is logged as the name. Keeping empty parts means that even an
    // empty text yields one element for first() and last(); a size that is no number becomes 0.
    const QStringList parts = text.split(QLatin1Char(','), Qt::KeepEmptyParts, Qt::CaseSensitive);
    const QString name = parts.first();
    const double megabytes = parts.last().toDouble() / 1024 / 1024;
    m_dialog = new PopupDialog(POPUP_PROGRESS, windowText(kTransferring), &m_window);
    m_isUpload = true;
    m_dialog->setTotal(megabytes);
    m_dialog->setProgress(0);
    connect(m_dialog, &PopupDialog::sig_popupClosed, this, &TransferPresenter::slot_dialogClosed);
    m_watchdog.start(kWatchdogMs);
    LOGI("Start Trans File : %s", name.toUtf8().constData());
    qDebug() << "Start Trans File:" << text;
}

void TransferPresenter::release()
{
    // deleteLater() is needed because slot_dialogClosed() gets here from the popup's own signal,
    // and a direct delete would destroy the sender while it is still emitting. The pointer is
    // cleared at once, so a new transfer can open its popup before the old one is gone.
    if (m_dialog) {
        m_dialog->deleteLater();
        m_dialog = nullptr;
    }
    m_isUpload = false;
    m_watchdog.stop();
}

void TransferPresenter::showFailure()
{
    m_popups.addPopup(new PopupDialog(POPUP_OK, windowText(kTransferFailed), &m_window));
    m_popups.lastDialog()->setIcon(QStringLiteral(":/icon1/pop_warning"));
}

void TransferPresenter::slot_portCode(int cmd, QString text)
{
    switch (cmd) {
    case CMD_BEGIN_WRITE:
        beginUpload(text);
        break;
    case CMD_UPLOAD_PROGRESS:
        if (m_dialog) {
            // The text is a percentage and the popup takes a fraction: "45" becomes 0.45.
            PopupProgressThrottle::show(m_dialog, text.toFloat() / 100);
            if (m_isUpload)
                m_watchdog.start(kWatchdogMs);
        }
        // Checked outside the popup test, so the icon goes out even when no popup is held. The
        // popup itself stays until CMD_END_WRITE.
        if (text == QLatin1String("100"))
            m_statusBar.setStatus(BUTTON_TRAN, false);
        break;
    case CMD_END_WRITE:
        if (m_dialog)
            release();
        break;
    default:
        break;
    }
}

void TransferPresenter::slot_barClicked(int button)
{
    if (button != BUTTON_TRAN)
        return;
    if (m_dialog && !m_dialog->isVisible()) {
        m_dialog->setVisible(true);
        m_statusBar.setStatus(BUTTON_TRAN, false);
    }
}

void TransferPresenter::slot_dialogClosed(bool minimize)
{
    LOGI("%s %d", "slot_transferDialogClosed", int(minimize));
    m_statusBar.setStatus(BUTTON_TRAN, minimize);
    if (minimize) {
        if (m_dialog)
            m_dialog->setVisible(false);
        return;
    }
    // The kind of transfer has to be read before release(), which resets m_isUpload.
    if (m_dialog && !m_isUpload) {
        m_cloud.cancelDownload();
    } else {
        m_server.cancelFileTransfer();
    }
    release();
}

void TransferPresenter::slot_watchdogFired()
{
    if (m_dialog) {
        release();
        m_statusBar.setStatus(BUTTON_TRAN, false);
    }
    // Covers a timeout with no popup, where release() was not called and the repeating timer would
    // fire again.
    m_watchdog.stop();
    // The transfer is declared failed: the rest of it is refused too, so a
    // client that wakes up later cannot complete a file the user was told
    // had failed.
    m_server.cancelFileTransfer();
    showFailure();
}

void TransferPresenter::slot_cloudDownload(QString text)
{
    const int percent = text.toInt();
    if (percent == 0) {
        if (!m_dialog) {
            m_dialog = new PopupDialog(POPUP_PROGRESS, windowText(kTransferring), &m_window);
            m_isUpload = false;
            m_dialog->setTotal(0);
            // Minimize hides it, Abort stops the download.
            connect(m_dialog, &PopupDialog::sig_popupClosed, this, &TransferPresenter::slot_dialogClosed);
        }
        m_dialog->setProgress(0);
    } else if (percent == 100) {
        if (m_dialog)
            release();
        m_statusBar.setStatus(BUTTON_TRAN, false);
    } else if (percent == -1) {
        // A failed download ends its popup and says so; nothing else could
        // close it.
        if (m_dialog && !m_isUpload) {
            // The condition above keeps a failed download from closing an upload's popup. It also
            // keeps a "-1" that arrives after Abort silent, as the popup is gone by then.
            release();
            m_statusBar.setStatus(BUTTON_TRAN, false);
            showFailure();
        }
    } else if (m_dialog) {
        m_dialog->setProgress(text.toFloat() / 100);
    }
}
