#pragma once

#include "BaseWidget.h"
#include "HomeKey.h"
#include "JobState.h"
#include "NetTypes.h"
#include "WidgetType.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

class CloudBridge;
class NetworkServices;
class PopupDialog;
class PrintJobService;
class StickImports;
class PrintWidget;
class PopupManager;
class RotatableWidget;
class StatusBar;
class Monitor;
class WorkThread;

// The program's one top-level widget: the screen stack and the factory that
// builds every screen from its WidgetType, the status bar, the window's own
// popups and the start-up hooks. The print job belongs to the print-job
// service it is given: the window starts remote jobs through it and shows
// the messages of a job's end. The network services and the cloud bridge it
// is given run the command server and the cloud client; the window shows
// what they report (the transfer popup of uploads and cloud downloads, the
// debug-mode popup, the network icons).
class MainWindow : public QWidget {
    Q_OBJECT
public:
    MainWindow(PrintJobService& jobs, NetworkServices& network, CloudBridge& cloud, StickImports& sticks,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    BaseWidget* createWidget(WidgetType type, const QString& text, BaseWidget* top);
    void updateWidget(BaseWidget* screen, const QString& text, BaseWidget* previousTop);
    BaseWidget* findWidget(WidgetType type) const;
    void pruneWidgets(WidgetType type);
    void updateBackground(WidgetType type);
    void setBackground(const QString& image);

    // The popup of a device fault at start-up (an 8-digit code; any other
    // code shows nothing).
    void showInstallError(const std::string& code);

    static QString findKeyboardEvent();
    // The keyboard-handler search over the text of /proc/bus/input/devices.
    static QString keyboardEventFromDevices(const QString& devices);

    const QList<BaseWidget*>& widgets() const { return m_widgets; }
    BaseWidget* topWidget() const { return m_widgets.isEmpty() ? nullptr : m_widgets.last(); }
    StatusBar* statusBar() const { return m_statusBar; }
    PopupManager* popups() const { return m_popupManager; }
    RotatableWidget* scene() const { return m_scene; }
    // The service watches a running job for its end.
    bool isPrintPollRunning() const;
    PrintJobService& printJobs() const { return m_jobs; }
    PopupDialog* transferDialog() const { return m_transferDialog; }
    bool isTransferWatchdogActive() const { return m_transferWatchdog.isActive(); }
    PopupDialog* tankDialog() const { return m_tankDialog; }
    static PopupDialog* debugPopup();

    // Timer work, also reached directly. checkPrintEnd() has the service book
    // a job that ended (the window's messages follow from jobEnded).
    void checkPrintEnd();
    void checkTankLife();
    void logMemoryUsage();
    void checkCover();
    // "Memory Information, VmPeak (n kB), ..." from the text of
    // /proc/<pid>/status.
    static QString memoryUsageLine(const QString& status);

    // USB sticks: the stick present at start, the log copy onto a stick
    // that asks for it ("sync_flag"), and the popups of the imports from a
    // stick (StickImports makes them).
    void scanUsbDisk();
    void copyLogsToUsb(const QString& path, bool needFlag);
    // The light-calibration file from a stick (nothing asks for it yet).
    void askLoadBrellisFile(const QString& path);
    Monitor* monitor() const { return m_monitor; }

public slots:
    void slot_usbDiskDetected(QString path);
    void slot_logSyncFinished(int count);
    void slot_loadBrellisFile(bool load);
    void slot_fileCopyResult(int result);
    void slot_widgetChanged(WidgetType type, const QString& text);
    void slot_widgetChanged(WidgetType type) { slot_widgetChanged(type, QString()); }
    void slot_barClicked(int button);
    void slot_Machinename(QString name);
    void slot_printerErrored(QString code);
    void slot_mailLog(bool send);
    void slot_CMD(int cmd, QString text);
    // What the cloud bridge hands on: a downloaded job to print, the
    // download's progress ("0", a percent, "100", "-1" failed), a failed
    // connection.
    void slot_cloudPrint(QString path);
    void slot_cloudDownload(QString text);
    void slot_cloudConnectFailed();
    void slot_transferDialogClosed(bool minimize);
    void slot_downloadTimeout();
    void slot_TankDialogClosed(bool first);
    void slot_mailLogFinished(int result);
    void slot_ClosePop();
    void slot_HomeKeyShortClicked(int key);
    void slot_coverPop(bool answer);
    // Update packages were downloaded: msg lists their kinds as digits.
    void slot_downloadedMsg(QString msg);
    void slot_UpdatePopupClosed(bool yes);
    // What the network services report, shown: the network icons, the
    // Wi-Fi icon blinking while the stored network is joined, the Ethernet
    // result.
    void slot_netStatusFollowed(NetStatus status);
    void slot_wifiJoining();
    void slot_wifiJoined(bool joined);
    void slot_ethernetFailed(bool timedOut);
    void slot_ethernetConnected(QString address);
    // The end of a job, booked: the print screen leaves, then the film-life
    // warning and the end message (the cloud bridge reports it after).
    void slot_jobEnded(PrintJobRecord record);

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
    void startStickMonitor();  // the stick present at start, then the monitor made
    void runStickMonitor();    // the monitor's watcher started
    void stopStickMonitor();
    // The stick's imports, each followed by its popup.
    void showStickImports(const QString& path);
    void removeLeftoverPrintFiles();
    void removeLeftoverUploads();
    // The one routine that starts a print on the print screen, whether it was
    // just built or shown again: 0 when the print started.
    int startPrint(BaseWidget* printScreen, const QString& file);
    void addWindowPopup(int kind, const QString& text);
    // The screen a test on the simulated board asked for, over the first
    // home screen.
    void openTestScreen(WidgetType shown);
    PrintWidget* printScreen() const;
    // False when the file cannot print (the user is not asked).
    bool remotePrint(const QString& path, JobOrigin origin);
    void beginTransfer(const QString& text);
    void releaseTransferDialog();
    void releaseTankDialog();
    // "[kernel,firmware] update available, ..." for the kinds in msg.
    static QString updateQuestion(const QString& kinds);

    PrintJobService& m_jobs;
    NetworkServices& m_network;
    CloudBridge& m_cloud;
    StickImports& m_sticks;
    QPointer<WorkThread> m_mailJob;  // the log mail under way, if any
    RotatableWidget* m_scene = nullptr;
    StatusBar* m_statusBar = nullptr;
    Monitor* m_monitor = nullptr;  // the hot-plug monitor, from the start-up hooks on
    PopupDialog* m_tankDialog = nullptr;
    PopupDialog* m_transferDialog = nullptr;
    // The shown transfer dialog belongs to an upload over the command port
    // (not to a cloud download).
    bool m_transferIsUpload = false;
    PopupManager* m_popupManager = nullptr;
    QList<BaseWidget*> m_widgets;
    QTimer m_transferWatchdog;
    int m_memoryTimerId = 0;
    HomeKey m_homeKey;
    bool m_hooksRan = false;
};

bool widgetTypeLess(BaseWidget* a, BaseWidget* b);
