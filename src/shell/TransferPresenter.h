#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class CloudBridge;
class NetServer;
class PopupDialog;
class PopupManager;
class StatusBar;
class QWidget;

// The transfer popup: one progress popup at a time for a file coming in,
// either an upload over the command port or a job the cloud downloads, with
// the transfer icon of the status bar and the upload's watchdog.
//
// - An upload (the command server's codes): CMD_BEGIN_WRITE "name,bytes"
//   opens the popup over the size in MB (a second begin while one is shown
//   changes nothing) and starts the watchdog; CMD_UPLOAD_PROGRESS "percent"
//   moves it and restarts the watchdog; "100" turns the transfer icon off;
//   CMD_END_WRITE releases the popup.
// - The watchdog: 10 s without upload progress release the popup and turn
//   the icon off, refuse the rest of the upload (a client that wakes up
//   later cannot complete a file the user was told had failed) and show
//   "File transfer failed. ..." among the window's popups.
// - A cloud download (slot_cloudDownload): "0" opens the popup (or sets the
//   shown one back to 0), a percent moves it, "100" releases it and turns
//   the icon off, "-1" (failed) releases its popup and says so. A download
//   has no watchdog.
// - The popup's buttons: Minimize hides it and lights the transfer icon (a
//   tap on the icon shows it again); Abort stops the download or refuses the
//   rest of the upload and releases the popup.
// - The popup is the window's own widget, not one of its popup manager's;
//   the failure notices are. The texts keep the window's translation
//   context ("MainWindow"). GUI thread only.
class TransferPresenter : public QObject {
    Q_OBJECT
public:
    TransferPresenter(NetServer& server, CloudBridge& cloud, PopupManager& popups, StatusBar& statusBar,
                      QWidget& window, QObject* parent = nullptr);
    ~TransferPresenter() override;

    PopupDialog* dialog() const { return m_dialog; }
    bool isWatchdogActive() const { return m_watchdog.isActive(); }

public slots:
    // The command server's codes; the ones of other concerns are ignored.
    void slot_portCode(int cmd, QString text);
    // The cloud download's progress: "0", a percent, "100", "-1" failed.
    void slot_cloudDownload(QString text);
    // A tap on a status bar icon: the transfer icon shows the hidden popup.
    void slot_barClicked(int button);
    void slot_dialogClosed(bool minimize);
    void slot_watchdogFired();

private:
    void beginUpload(const QString& text);
    void release();
    void showFailure();

    NetServer& m_server;
    CloudBridge& m_cloud;
    PopupManager& m_popups;
    StatusBar& m_statusBar;
    QWidget& m_window;
    PopupDialog* m_dialog = nullptr;
    // The shown popup belongs to an upload (not to a cloud download).
    bool m_isUpload = false;
    QTimer m_watchdog;
};
