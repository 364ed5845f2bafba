#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include "LanguageService.h"
#include "NetTypes.h"
#include "UpdateServer.h"

class ClockSync;
class KernelInstaller;
class NetworkState;
class SystemInfo;
class VersionInfo;
class SystemCallHelper;
class UsbStickPath;
class WifiPasswordStore;

Q_DECLARE_METATYPE(kvupserver::PackageUpdateInfo)
Q_DECLARE_METATYPE(kvupserver::PackageInfoList)
Q_DECLARE_METATYPE(kvupserver::PackageType)
Q_DECLARE_METATYPE(std::string)

// The process-wide holder of the shared system state: the active network
// connection and its names, the USB stick's mount path, the language and its
// USB code page, the installed software versions and the update-server
// client. Reached through Singleton<SystemManager>::instance(), first on the
// GUI thread.
//
// Threads: the object belongs to the thread that created it (the GUI
// thread). Its state changes only there: the update client's callbacks, which
// arrive on the client's threads, and setNetStatus() called from a job thread
// hand their values to the GUI thread (queued) before anything is stored or
// signalled. The readers that other threads use (usbPath(), netStatus(),
// ipAddress(), the update state) return copies taken under a lock.
class SystemManager : public QObject {
    Q_OBJECT
public:
    typedef std::map<kvupserver::PackageType, kvupserver::DownloadItem> DownloadSet;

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
    void setCurrentWifi(const wifi_ap_t& ap);

    // ---- USB stick (UsbStickPath) ----
    void setUsbPath(const QString& path);
    QString usbPath() const;
    QString factoryFlagFile() const;

    // ---- machine name ----
    void setMachineName(const QString& name);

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
    void getHardwareVersion(kvupserver::PkgVersionInfo& info);
    QString firmwareVersion() const;
    QString libraryVersion() const;
    QString kernelVersion() const;
    QString hardwareVersion() const;
    QString controlVersion(bool reread = false);
    QString readControlVersion();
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

    // ---- update client ----
    // An update server is set to ask (the build's settings; the default
    // build sets none). Without one no check is ever made.
    bool hasUpdateServer() const;
    // What the last check found, for the update screen: none made yet, one
    // running, it failed (no answer, or an error answer), no package newer
    // than the installed ones, packages offered. sig_checkUpdate follows
    // every end of a check (true when packages were offered).
    enum UpdateCheck { CHECK_NONE, CHECK_RUNNING, CHECK_FAILED, CHECK_UP_TO_DATE, CHECK_OFFERED };
    UpdateCheck lastUpdateCheck() const;
    // 1 when the check was started, 0 when the client refused or no
    // server is set.
    int checkUpdate(bool autoDownload);
    // 0 when the download was started, -1 when it was refused.
    int download();
    int cancelDownload();
    int packageCount() const;
    bool isDownloaded() const;
    // A download started by download() has not reported its end yet.
    bool isDownloading() const;
    kvupserver::PackageUpdateInfo updateInfo() const;
    DownloadSet downloadedPackages() const;
    kvupserver::CheckUpdateParams checkUpdateParams() const;

    // The client's callbacks: they run on the client's threads and only
    // hand their values over to the GUI thread.
    void onUpdateError(int code, const std::string& message);
    void onCheckUpdate(kvupserver::PackageUpdateInfo info);
    void onDownloaded(int ret, const std::string& message);
    void onDownloadProgress(kvupserver::PackageType type, double total, double now);

    // ---- other ----
    // 1 when the ".svgx" model exceeds the build volume or cannot be read,
    // else 0 (the print job's rule).
    int isModelOutOfRange(const QString& path);
    QString machineSizeText() const;
    void setPrintFileVersion(const QString& version);
    QString printFileVersion() const;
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
    QStringList timeServers() const;
    void setTimeServers(const QStringList& hosts, int timeoutMs = 3000);

    // ---- Wi-Fi password store (WifiPasswordStore) ----
    void saveWifiPassword(const std::string& ssid, const QString& password);
    QString loadWifiPassword(const std::string& ssid);
    void removeWifiPassword(const std::string& ssid);
    void firstWifiSsid(std::string& ssid);
    static QString wifiStoredText(const QString& password);
    static QString wifiPasswordOf(const QString& stored);

    // ---- the services behind this face, for the composition root ----
    NetworkState& network() const { return *m_network; }
    UsbStickPath& usbStick() const { return *m_usb; }
    LanguageService& languages() const { return *m_language; }
    SystemInfo& systemInfo() const { return *m_systemInfo; }
    VersionInfo& versions() const { return *m_versions; }
    SystemCallHelper& systemCalls() const { return *m_systemCalls; }
    KernelInstaller& kernelInstaller() const { return *m_kernel; }
    ClockSync& clockSync() const { return *m_clock; }
    WifiPasswordStore& wifiPasswords() const { return *m_wifiPasswords; }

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
    void construct();
    void initCheckUpdateParams();
    void handleCheckUpdate(const kvupserver::PackageUpdateInfo& info);
    void handleDownloaded(int ret);
    void handleUpdateError(int code, const std::string& message);
    // Runs f on the object's thread: at once when already there, else queued.
    void onOwnerThread(std::function<void()> f);

    std::unique_ptr<NetworkState> m_network;
    std::unique_ptr<UsbStickPath> m_usb;
    std::unique_ptr<LanguageService> m_language;
    std::unique_ptr<SystemInfo> m_systemInfo;
    std::unique_ptr<VersionInfo> m_versions;
    std::unique_ptr<SystemCallHelper> m_systemCalls;
    std::unique_ptr<KernelInstaller> m_kernel;
    std::unique_ptr<ClockSync> m_clock;
    std::unique_ptr<WifiPasswordStore> m_wifiPasswords;

    std::unique_ptr<kvupserver::UpdateServer> m_update;
    kvupserver::CheckUpdateParams m_checkParams;
    kvupserver::PackageUpdateInfo m_updateInfo;
    DownloadSet m_downloadSet;
    int m_packageCount = 0;
    bool m_autoDownload = false;
    bool m_downloadOk = false;
    bool m_downloading = false;
    UpdateCheck m_lastCheck = CHECK_NONE;
    // Guards every field above that another thread may read.
    mutable std::mutex m_lock;
};
