#pragma once

#include "uikit/BaseWidget.h"
#include "uikit/HomeKey.h"
#include "system/NetTypes.h"
#include "shell/ScreenFactory.h"
#include "shell/StickPresenter.h"
#include "uikit/WidgetType.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <string>

class LanguageService;
class PopupDialog;
class PrintJobService;
class PopupManager;
class RotatableWidget;
class WindowScreenStack;
class StatusBar;
class VersionInfo;

// The program's one top-level widget: the window with its screens (the
// WindowScreenStack's, built from the screen services the application hands
// in), its status bar and its popups (the popup manager, the start-up fault
// and device-fault popups, the question after update packages came, the
// cloud's failed connection, the Ethernet results). It shows what it is
// told: the application connects the network services' reports, the
// machine name's changes and the cloud's events to its slots. The home key
// goes home unless a job of the print-job service is printing. What the
// window's popup manager also shows belongs to presenters of their own,
// made by the application: the job's end and the film life
// (JobEndPresenter), the error-log mail, the cover, the transfer popup and
// the debug-mode popup; the sticks are the StickPresenter's.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    MainWindow(PrintJobService& jobs, const StickPresenter::Services& sticks, LanguageService& languages, VersionInfo& versions,
               ScreenServices screenServices, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The window's screens.
    WindowScreenStack& screens() const { return *m_screens; }

    // The popup of a device fault at start-up (an 8-digit code; any other
    // code shows nothing).
    void showInstallError(const std::string& code);

    StatusBar* statusBar() const { return m_statusBar; }
    PopupManager* popups() const { return m_popupManager; }
    RotatableWidget* scene() const { return m_scene; }
    PrintJobService& printJobs() const { return m_jobs; }

    // The sticks: the stick at start, the hot-plug monitor, the log copy
    // and the popups of the imports.
    StickPresenter& stickPresenter() const { return *m_stickPresenter; }
    // The popup of a fault of the program's start (the log could not be
    // opened): "Storage fault: ...".
    void showStartupFault(const QString& fault);

public slots:
    // The machine name changed: the status bar shows the stored one.
    void slot_Machinename(QString name);
    // The cloud bridge could not connect.
    void slot_cloudConnectFailed();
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

private:
    void initUI();
    void addWindowPopup(int kind, const QString& text);
    // "[kernel,firmware] update available, ..." for the kinds in msg.
    static QString updateQuestion(const QString& kinds);

    PrintJobService& m_jobs;
    LanguageService& m_languages;
    VersionInfo& m_versions;
    RotatableWidget* m_scene = nullptr;
    StatusBar* m_statusBar = nullptr;
    PopupManager* m_popupManager = nullptr;
    WindowScreenStack* m_screens = nullptr;
    StickPresenter* m_stickPresenter = nullptr;
    HomeKey m_homeKey;
};
