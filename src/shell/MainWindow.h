#pragma once

#include "BaseWidget.h"
#include "HomeKey.h"
#include "JobState.h"
#include "DeviceServer.h"
#include "NetServer.h"
#include "PrinterCommHost.h"
#include "NetTypes.h"
#include "ScreenFactory.h"
#include "WidgetType.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

class ICloud;
class JobEndPresenter;
class PopupDialog;
class PrintJobService;
class RemoteJobBridge;
class PopupManager;
class RotatableWidget;
class WindowScreenStack;
class StatusBar;
class Monitor;
class WorkThread;

namespace kvsdk {
class MulticastResponder;
}

// The program's one top-level widget: the status bar, the window's own
// popups, the command server and the start-up hooks. Its screens are the
// WindowScreenStack's (built from the screen services the application hands
// in); the popups of a job's end, the film life, the error mail and the
// cover are the JobEndPresenter's. The print job belongs to the print-job
// service it is given: the window starts remote jobs through it.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    MainWindow(PrintJobService& jobs, RemoteJobBridge& remoteJobs, ScreenServices screenServices,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // The window's screens.
    WindowScreenStack& screens() const { return *m_screens; }
    // The job's end, the film life, the error mail and the cover popup.
    JobEndPresenter& jobEnd() const { return *m_jobEnd; }

    // Called by the start-up animation with the FPGA configuration result:
    // "" initialises the machine, an error code leaves it in the error status.
    void initPrinter(const std::string& errorCode);
    void showInstallError(const std::string& code);

    static QString findKeyboardEvent();
    // The keyboard-handler search over the text of /proc/bus/input/devices.
    static QString keyboardEventFromDevices(const QString& devices);

    StatusBar* statusBar() const { return m_statusBar; }
    PopupManager* popups() const { return m_popupManager; }
    NetServer& netServer() { return m_netServer; }
    RotatableWidget* scene() const { return m_scene; }
    PrintJobService& printJobs() const { return m_jobs; }
    bool isCloudStatusRunning() const { return m_cloudTimerId != 0; }
    PopupDialog* transferDialog() const { return m_transferDialog; }
    bool isTransferWatchdogActive() const { return m_transferWatchdog.isActive(); }
    static PopupDialog* debugPopup();

    // The cloud client: made once by the start-up hooks from the factory
    // (the program's KVCloud when none is set), kept for the whole run.
    static void setCloudFactory(std::function<ICloud*()> factory);
    void createCloud();
    ICloud* cloud() const { return m_cloud; }
    bool isCloudOnline() const;

    // Timer work, also reached directly.
    void logMemoryUsage();
    // "Memory Information, VmPeak (n kB), ..." from the text of
    // /proc/<pid>/status.
    static QString memoryUsageLine(const QString& status);

    // The one discovery responder of the process (started with the network).
    static kvsdk::MulticastResponder& discoveryResponder();
    // The status the responder advertises: 0 without a command client or
    // network, else 2 on Wi-Fi or the hotspot and 3 on Ethernet.
    static int discoveryStatus(int netStatus, bool clientConnected);
    bool isDiscoveryTickRunning() const { return m_discoveryTimerId != 0; }

    // USB sticks: the stick present at start, the log copy onto a stick
    // that asks for it ("sync_flag"), and the imports from a stick.
    void scanUsbDisk();
    void copyLogsToUsb(const QString& path, bool needFlag);
    void importPrintingPara(const QString& path);
    void importPrinterConfig(const QString& path);
    void importGeneral(const QString& path);
    void importMaskImage(const QString& path);
    // The light-calibration file from a stick (nothing asks for it yet).
    void askLoadBrellisFile(const QString& path);
    Monitor* monitor() const { return m_monitor; }

public slots:
    void slot_usbDiskDetected(QString path);
    void slot_logSyncFinished(int count);
    void slot_loadBrellisFile(bool load);
    void slot_fileCopyResult(int result);
    void slot_barClicked(int button);
    void slot_Machinename(QString name);
    void slot_StateChanged(int state);
    void slot_CMD(int cmd, QString text);
    void slot_cloud_event(int event, QString text);
    void slot_transferDialogClosed(bool minimize);
    void slot_downloadTimeout();
    void slot_ClosePop();
    void slot_HomeKeyShortClicked(int key);
    // Update packages were downloaded: msg lists their kinds as digits.
    void slot_downloadedMsg(QString msg);
    void slot_UpdatePopupClosed(bool yes);
    // Joins the Wi-Fi network of the stored client configuration (when
    // Wi-Fi is enabled), with the Wi-Fi icon blinking until the result.
    void autoConnectWifi();
    void slot_wifiStartResult(NetResult result, NetType type);
    // eth0's link came up (DHCP job) or went down (an Ethernet network ends).
    void slot_ethNetworkDetected(QString name, bool up);
    void slot_ethconnectResult(NetResult result, NetType type);
    // 3 s after the start-up hooks: a cable with carrier restarts eth0 (the
    // link event starts the DHCP job); without one, Wi-Fi when no network is up.
    void autoLinkNet();
    // What depends on the network follows it: the command server and the
    // discovery responder (started when a network comes up, stopped when it
    // goes down, the responder moved when another link takes over), the
    // status-bar icons, the clock and, 5 s later, the update check.
    void slot_netStatusChanged(NetStatus status, NetStatus previous);
    void findNewVersionInWeb();
    void updateBackupTimeToNTPTime();

signals:
    // After the command server and the discovery responder started (a
    // network came up) or stopped (the network went down): the place for
    // other network clients (the cloud client) to follow the network.
    void sig_networkUp(NetStatus status);
    void sig_networkDown();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void initUI();
    void startupHooks();
    void shutdown();
    void startStickMonitor();  // the stick present at start, then the monitor made
    void runStickMonitor();    // the monitor's watcher started
    void stopStickMonitor();
    void removeLeftoverPrintFiles();
    void removeLeftoverUploads();
    void addWindowPopup(int kind, const QString& text);
    // False when the file cannot print (the user is not asked).
    bool remotePrint(const QString& path, JobOrigin origin);
    void beginTransfer(const QString& text);
    void releaseTransferDialog();
    void cloudStatusTick();
    void discoveryTick();
    // The responder restarted on the network's interface.
    void startDiscovery(NetStatus status);
    void killTimerId(int& id);
    // "[kernel,firmware] update available, ..." for the kinds in msg.
    static QString updateQuestion(const QString& kinds);

    PrintJobService& m_jobs;
    RemoteJobBridge& m_remoteJobs;
    // The command server answers from the machine; declared first so it
    // outlives the server.
    PrinterCommHost m_commHost;
    NetServer m_netServer;
    // The USB device link: built, never started, its codes go nowhere.
    DeviceServer m_deviceServer;
    RotatableWidget* m_scene = nullptr;
    StatusBar* m_statusBar = nullptr;
    Monitor* m_monitor = nullptr;  // the hot-plug monitor, from the start-up hooks on
    PopupDialog* m_transferDialog = nullptr;
    // The shown transfer dialog belongs to an upload over the command port
    // (not to a cloud download).
    bool m_transferIsUpload = false;
    ICloud* m_cloud = nullptr;
    PopupManager* m_popupManager = nullptr;
    WindowScreenStack* m_screens = nullptr;
    JobEndPresenter* m_jobEnd = nullptr;
    QTimer m_transferWatchdog;
    int m_memoryTimerId = 0;
    int m_discoveryTimerId = 0;
    int m_cloudTimerId = 0;
    QString m_autoConnectSsid;
    QPointer<QThread> m_ethJob;  // the DHCP job of the last eth0 link-up
    HomeKey m_homeKey;
    bool m_hooksRan = false;
};
