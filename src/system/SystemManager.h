#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include "system/LanguageService.h"
#include "system/NetTypes.h"
#include "system/UpdateClient.h"
#include "netlib/UpdateServer.h"

class ClockSync;
class KernelInstaller;
class MachineNameNotice;
class NetworkState;
class SystemCallHelper;
class SystemInfo;
struct SystemJobServices;
class UsbStickPath;
class VersionInfo;
class WifiPasswordStore;

// The face of the system services, reached through
// its one singleton instance (first on the GUI thread): it creates
// the services, forwards each call to the one that owns the piece of state
// (it keeps no copy of any), and passes their signals on as its own.
//
//   NetworkState       the connection, its names, the tool stopper
//   UsbStickPath       the stick's mount path
//   LanguageService    the language, its code page, the translation
//   SystemInfo         the /proc readers and the machine's unique id
//   VersionInfo        the installed versions, the print file's version
//   UpdateClient       the update-server client and what it found
//   SystemCallHelper   the system-call helper and the manager FIFO
//   KernelInstaller    the kernel files onto the boot partition
//   RemoteLogin        SSH and telnet
//   ClockSync          SNTP and the RTC
//   WifiPasswordStore  the Wi-Fi passwords
//   MachineNameNotice  the machine name's announcement (sig_machineNameChange)
//
// It also holds the model-range rule's entry (the print job's rule). New
// code takes the service it needs from the composition root instead of this
// face.
//
// Threads: as its services (each header tells): the object belongs to the
// thread that created it (the GUI thread), the update client's callbacks and
// setNetStatus() from a job thread hand their values to it (queued) before
// anything is stored or signalled, and the readers that other threads use
// return copies taken under a lock.
class SystemManager : public QObject {
    Q_OBJECT
public:
    typedef UpdateClient::DownloadSet DownloadSet;

    // The update client talks to the servers of the build's settings, or
    // to those set with setDefaultServers() before.
    SystemManager();
    // The same with other update servers (test set-ups).
    explicit SystemManager(const kvupserver::ServerSettings& servers);
    ~SystemManager() override;
    // The update servers the next manager made with SystemManager() uses
    // (set-ups with servers of their own; call it before the first use).
    static void setDefaultServers(const kvupserver::ServerSettings& servers);

    // ---- network state (NetworkState) ----
    void setNetStatus(const QString& name, NetType type);
    void waitNetToolsStopped();
    NetStatus netStatus() const;
    QString wifiName() const;
    QString ethName() const;
    QString ipAddress() const;
    QString netMacAddress();
    wifi_ap_t currentWifi() const;

    // ---- USB stick (UsbStickPath) ----
    void setUsbPath(const QString& path);
    QString usbPath() const;
    QString factoryFlagFile() const;

    // ---- machine name ----

    // ---- language (LanguageService) ----
    QString language() const;
    QString codePage() const;
    int loadLanguage(const QString& locale);
    static QString codePageOf(const QString& locale);
    using Language = LanguageService::Language;
    static const QVector<Language>& languageTable();
    static bool isOfferedLanguage(const QString& locale);

    // ---- versions (VersionInfo) ----
    void getVersion(kvupserver::PackageType type, kvupserver::PkgVersionInfo& info);
    QString firmwareVersion() const;
    QString libraryVersion() const;
    QString kernelVersion() const;
    QString hardwareVersion() const;
    QString controlVersion(bool reread = false);
    static void setControlVersionSource(std::function<int(std::string&)> source);
    static void kernelRecord(const QString& text, kvupserver::PkgVersionInfo& info);
    static void controlRecord(const QString& text, kvupserver::PkgVersionInfo& info);
    static bool dottedRecord(const QString& text, kvupserver::PkgVersionInfo& info);
    static QString installedVersion(const QString& dir, const QString& link);
    static int compareVersions(const QString& a, const QString& b);

    // ---- system information (SystemInfo) ----
    QString getMemSize();
    QString getKernelRevision();
    QString getCPUSerial();
    void getUniqueID(std::string& serial, QString& cpuSerial);
    std::string uniqueId() const;
    static QString hardwareFromMemTotal(const QString& line);
    static QString revisionFromKernelField(const QString& line);
    static QString serialFromCpuLine(const QString& line);
    static std::string makeUniqueID(const std::string& serial, const QString& cpuSerial);
    // The local file name of a package URL (its last path part), or "" when
    // that is not a plain file name.
    static QString packageFileName(const std::string& url);

    // ---- update client (UpdateClient) ----
    using UpdateCheck = UpdateClient::UpdateCheck;
    static constexpr UpdateCheck CHECK_NONE = UpdateClient::CHECK_NONE;
    static constexpr UpdateCheck CHECK_RUNNING = UpdateClient::CHECK_RUNNING;
    static constexpr UpdateCheck CHECK_FAILED = UpdateClient::CHECK_FAILED;
    static constexpr UpdateCheck CHECK_UP_TO_DATE = UpdateClient::CHECK_UP_TO_DATE;
    static constexpr UpdateCheck CHECK_OFFERED = UpdateClient::CHECK_OFFERED;
    int checkUpdate(bool autoDownload);
    int download();
    int packageCount() const;
    bool isDownloaded() const;
    kvupserver::PackageUpdateInfo updateInfo() const;
    DownloadSet downloadedPackages() const;
    kvupserver::CheckUpdateParams checkUpdateParams() const;

    // ---- other ----
    // 1 when the ".svgx" model exceeds the build volume or cannot be read,
    // else 0 (the print job's rule).
    int isModelOutOfRange(const QString& path);
    QString machineSizeText() const;
    void dropCaches();

    // ---- system commands (SystemCallHelper, KernelInstaller, RemoteLogin) ----
    int ipcSystem(const std::string& cmd);
    void setHelperTimeouts(int pickupMs, int answerMs);
    int writeFifoMgr(const QString& command);
    // The boot partition is mounted with the language's code page.
    int installKernel(const std::string& dir);
    int startRemoteLogin();

    // ---- clock (ClockSync) ----
    int updateNTPTime();
    int syncHardwareClock();
    void setTimeServers(const QStringList& hosts, int timeoutMs = 3000);

    // ---- Wi-Fi password store (WifiPasswordStore) ----
    void saveWifiPassword(const std::string& ssid, const QString& password);
    QString loadWifiPassword(const std::string& ssid);
    void removeWifiPassword(const std::string& ssid);
    void firstWifiSsid(std::string& ssid);

    // ---- the services behind this face, for the composition root ----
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
    // The services a WorkThread's system jobs use.
    SystemJobServices jobServices() const;
    MachineNameNotice& machineName() const { return *m_machineName; }

signals:
    void sig_usbPathChanged(QString usbPath);
    void sig_languageChanged();
    void sig_machineNameChange(QString name);
    void sig_netStatusChanged(NetStatus type, NetStatus preType);
    void sig_downloadProgress(kvupserver::PackageType, double, double);
    void sig_downloadErr(int code, std::string msg);
    void sig_downloadedMsg(QString msg);
    void sig_downloadedRet(bool ret);
    void sig_checkUpdate(bool ret);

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
