#pragma once

#include "uikit/BaseWidget.h"
#include "uikit/HomeKey.h"
#include "engine/JobState.h"
#include "system/NetTypes.h"
#include "shell/ScreenFactory.h"
#include "shell/StickPresenter.h"
#include "uikit/WidgetType.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

class CloudBridge;
class JobEndPresenter;
class LinkKeeper;
class PrinterServers;
class PopupDialog;
class PrintJobService;
class PopupManager;
class RotatableWidget;
class WindowScreenStack;
class StatusBar;
class Monitor;
class WorkThread;

// The program's one top-level widget: the status bar, the window's own
// popups and the start-up hooks. Its screens are the WindowScreenStack's
// (built from the screen services the application hands in); the popups of
// a job's end, the film life, the error mail and the cover are the
// JobEndPresenter's. The print job belongs to the print-job service it is
// given (remote starts go through the remote-job bridge, and the
// JobStartPresenter shows a started job). The printer's servers, the link
// keeper and the cloud bridge it is given run the command server, the
// network links and the cloud client; the window shows what they report
// (the transfer popup of uploads and cloud downloads, the debug-mode popup,
// the network icons). Its stick presenter takes the stick services it is
// given (the hot-plug monitor among them).
class MainWindow : public QWidget {
    Q_OBJECT
public:
    MainWindow(PrintJobService& jobs, PrinterServers& servers, LinkKeeper& links, CloudBridge& cloud,
               const StickPresenter::Services& sticks, ScreenServices screenServices, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The window's screens.
    WindowScreenStack& screens() const { return *m_screens; }
    // The job's end, the film life, the error mail and the cover popup.
    JobEndPresenter& jobEnd() const { return *m_jobEnd; }

    // The popup of a device fault at start-up (an 8-digit code; any other
    // code shows nothing).
    void showInstallError(const std::string& code);

    static QString findKeyboardEvent();
    // The keyboard-handler search over the text of /proc/bus/input/devices.
    static QString keyboardEventFromDevices(const QString& devices);

    StatusBar* statusBar() const { return m_statusBar; }
    PopupManager* popups() const { return m_popupManager; }
    RotatableWidget* scene() const { return m_scene; }
    PrintJobService& printJobs() const { return m_jobs; }
    PopupDialog* transferDialog() const { return m_transferDialog; }
    bool isTransferWatchdogActive() const { return m_transferWatchdog.isActive(); }
    static PopupDialog* debugPopup();

    // Timer work, also reached directly.
    void logMemoryUsage();
    // "Memory Information, VmPeak (n kB), ..." from the text of
    // /proc/<pid>/status.
    static QString memoryUsageLine(const QString& status);

    // The sticks: the stick at start, the hot-plug monitor, the log copy
    // and the popups of the imports.
    StickPresenter& stickPresenter() const { return *m_stickPresenter; }
    // The popup of a fault of the program's start (the log could not be
    // opened): "Storage fault: ...".
    void showStartupFault(const QString& fault);

public slots:
    void slot_barClicked(int button);
    void slot_Machinename(QString name);
    void slot_CMD(int cmd, QString text);
    // What the cloud bridge hands on: the download's progress ("0", a
    // percent, "100", "-1" failed), a failed connection.
    void slot_cloudDownload(QString text);
    void slot_cloudConnectFailed();
    void slot_transferDialogClosed(bool minimize);
    void slot_downloadTimeout();
    void slot_ClosePop();
    void slot_HomeKeyShortClicked(int key);
    // Update packages were downloaded: msg lists their kinds as digits.
    void slot_downloadedMsg(QString msg);
    void slot_UpdatePopupClosed(bool yes);
    // What the link keeper reports, shown: the network icons, the
    // Wi-Fi icon blinking while the stored network is joined, the Ethernet
    // result.
    void slot_netStatusFollowed(NetStatus status);
    void slot_wifiJoining();
    void slot_wifiJoined(bool joined);
    void slot_ethernetFailed(bool timedOut);
    void slot_ethernetConnected(QString address);

signals:
    // The start-up animation's FPGA configuration ended: "" configured, or
    // the error code. The composition root starts the machine from it.
    void sig_machineConfigured(const std::string& errorCode);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void initUI();
    void startupHooks();
    void shutdown();
    void removeLeftoverPrintFiles();
    void removeLeftoverUploads();
    void addWindowPopup(int kind, const QString& text);
    void beginTransfer(const QString& text);
    void releaseTransferDialog();
    // "[kernel,firmware] update available, ..." for the kinds in msg.
    static QString updateQuestion(const QString& kinds);

    PrintJobService& m_jobs;
    PrinterServers& m_servers;
    LinkKeeper& m_links;
    CloudBridge& m_cloud;
    RotatableWidget* m_scene = nullptr;
    StatusBar* m_statusBar = nullptr;
    PopupDialog* m_transferDialog = nullptr;
    // The shown transfer dialog belongs to an upload over the command port
    // (not to a cloud download).
    bool m_transferIsUpload = false;
    PopupManager* m_popupManager = nullptr;
    WindowScreenStack* m_screens = nullptr;
    JobEndPresenter* m_jobEnd = nullptr;
    StickPresenter* m_stickPresenter = nullptr;
    QTimer m_transferWatchdog;
    int m_memoryTimerId = 0;
    HomeKey m_homeKey;
    bool m_hooksRan = false;
};
