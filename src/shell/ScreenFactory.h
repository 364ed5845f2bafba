#pragma once

#include "screens/print/PrintScreenServices.h"
#include "screens/settings/MainSetting.h"
#include "system/WorkThread.h"
#include "uikit/WidgetType.h"

#include <QString>

#include <functional>

class BaseWidget;
class KernelInstaller;
class LanguageService;
class MachineConfig;
class MachineNameNotice;
class NetworkState;
class PrintJobService;
class QWidget;
class SystemInfo;
class UpdateClient;
class UsbStickPath;
class VersionInfo;
class WifiPasswordStore;

// What the screens may use beyond their own widgets, handed in by the
// composition root (Application): the print-job service (the job, the
// machine's state, the holds on the machine the tool screens and the layer
// test drive it through), the cloud's state for the settings page, the
// machine's sound for the factory test screen, the print screens' engine,
// the system services (each screen is handed the ones it uses, never the
// system's face) and the settings a screen writes. A screen gets a service
// only through here, never through a global; the settings singleton stays
// only where a screen reads it.
struct ScreenServices {
    PrintJobService& jobs;
    // The cloud's state on the settings page; Off when not set.
    std::function<MainSetting::Cloud()> cloudState;
    // Plays a machine sound of the given kind; nothing when not set.
    std::function<void(int)> playSound;
    // The network state: the Wi-Fi and hotspot screens end wlan0's network
    // through it; the network pages and the terminal record it.
    NetworkState& network;
    // What the print screens read of the machine's state and of print files.
    PrintScreenEngine& engine;
    // The USB stick's mount path and its changes.
    UsbStickPath& stick;
    // The language in use and its loading.
    LanguageService& languages;
    // The machine's unique id, the page cache drop of the print screen.
    SystemInfo& system;
    // The installed versions (information and update screens).
    VersionInfo& versions;
    // The update server's client (the update screen).
    UpdateClient& updates;
    // The saved Wi-Fi passwords (the Wi-Fi list).
    WifiPasswordStore& wifiPasswords;
    // The machine name's announcement (renaming, the information screen).
    MachineNameNotice& machineName;
    // The settings the screens write (and read where they write).
    MachineConfig& settings;
    // Makes the folder jobs of the storage and file list screens.
    FolderJobMaker folderJobs;
    // The system services of the network jobs the Wi-Fi, hotspot and
    // terminal screens start.
    SystemJobServices jobServices;
    // Puts the kernel files of an installed package in place (the update
    // screen).
    KernelInstaller& kernelInstaller;
};

// Builds the screen of a WidgetType from a table: one small maker per type.
//
// - make() returns a new screen with the given parent, or nullptr when the
//   request builds nothing (the keyboard asked over a screen that takes no
//   typed text; a screen that drives the machine while the machine cannot
//   be held for it: a job or a command-port session holds it, or, for the
//   single-layer test, start-up left a fault). It only builds: showing the
//   job on a new print screen and the start-up work of the start-up
//   animation are the stack's.
// - The reserved types (2, 42) and types out of range build a further home
//   screen; a type without a maker builds a PlaceholderWidget.
// - `text` is the request's argument (a folder, a file, the typed text, the
//   keyboard's mode); `top` is the screen shown when the request came (the
//   keyboard takes its text from it).
class ScreenFactory {
public:
    explicit ScreenFactory(ScreenServices services);

    BaseWidget* make(WidgetType type, const QString& text, BaseWidget* top, QWidget* parent) const;

    // What a maker is given.
    struct Request {
        const ScreenServices& services;
        const QString& text;
        BaseWidget* top;
        QWidget* parent;
    };
    using Maker = BaseWidget* (*)(const Request&);
    // The maker of a type, nullptr without one.
    static Maker makerOf(WidgetType type);

private:
    ScreenServices m_services;
};
