#pragma once

#include <memory>

#include <QString>

#include "netlib/UpdateServer.h"

class ClockSync;
class KernelInstaller;
class LanguageService;
class MachineNameNotice;
class NetworkState;
class SystemCallHelper;
class SystemInfo;
struct SystemJobServices;
class UpdateClient;
class UsbStickPath;
class VersionInfo;
class WifiPasswordStore;

// Owns one of each system service, made in the order their collaborators
// need, and hands each out by reference. It forwards nothing and relays no
// signal: a user is handed the service it uses and talks to it. The
// program's one instance lives in the singleton holder until exit, and only
// the composition root (Application) takes it from there, so it outlives
// every user it handed a service to. Tests make their own.
//
//   NetworkState       the connection, its names, the tool stopper
//   UsbStickPath       the stick's mount path
//   LanguageService    the language, its code page, the translation
//   SystemInfo         the /proc readers and the machine's unique id
//   VersionInfo        the installed versions, the print file's version
//   UpdateClient       the update-server client and what it found
//   SystemCallHelper   the system-call helper and the manager FIFO
//   KernelInstaller    the kernel files onto the boot partition
//   ClockSync          SNTP and the RTC
//   WifiPasswordStore  the Wi-Fi passwords
//   MachineNameNotice  the machine name's announcement
//
// Threads: made and destroyed on the GUI thread (the Qt services belong to
// it); each service's header says which of its calls other threads may make.
class SystemManager {
public:
    // The update client talks to the servers of the build's settings, or to
    // those set with UpdateClient::setDefaultServers() before.
    SystemManager();
    // The same with other update servers (test set-ups).
    explicit SystemManager(const kvupserver::ServerSettings& servers);
    ~SystemManager();
    SystemManager(const SystemManager&) = delete;
    SystemManager& operator=(const SystemManager&) = delete;

    NetworkState& network() const { return *m_network; }
    UsbStickPath& usbStick() const { return *m_usb; }
    LanguageService& languages() const { return *m_language; }
    SystemInfo& systemInfo() const { return *m_systemInfo; }
    VersionInfo& versions() const { return *m_versions; }
    UpdateClient& updates() const { return *m_update; }
    SystemCallHelper& systemCalls() const { return *m_systemCalls; }
    KernelInstaller& kernelInstaller() const { return *m_kernel; }
    ClockSync& clockSync() const { return *m_clock; }
    WifiPasswordStore& wifiPasswords() const { return *m_wifiPasswords; }
    MachineNameNotice& machineName() const { return *m_machineName; }
    // The services a WorkThread's system jobs use.
    SystemJobServices jobServices() const;

    // "WxHxZ" in the settings' units divided by 100 (Width, Height,
    // ZLength), each in its shortest form.
    static QString machineSizeText();

private:
    void construct(const kvupserver::ServerSettings& servers);

    std::unique_ptr<NetworkState> m_network;
    std::unique_ptr<UsbStickPath> m_usb;
    std::unique_ptr<LanguageService> m_language;
    std::unique_ptr<SystemInfo> m_systemInfo;
    std::unique_ptr<VersionInfo> m_versions;
    std::unique_ptr<UpdateClient> m_update;
    std::unique_ptr<SystemCallHelper> m_systemCalls;
    std::unique_ptr<KernelInstaller> m_kernel;
    std::unique_ptr<ClockSync> m_clock;
    std::unique_ptr<WifiPasswordStore> m_wifiPasswords;
    std::unique_ptr<MachineNameNotice> m_machineName;
};
