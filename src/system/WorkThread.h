#pragma once

#include "system/NetTypes.h"

#include <QString>
#include <QStringList>
#include <QThread>

#include <list>

class ClockSync;
class NetworkState;
class StickPath;
class SystemCallHelper;
class VersionInfo;

// Job numbers of WorkThread. Any other number runs nothing.
enum WorkType {
    WORK_WIFI_SCAN = 1,
    WORK_WIFI_CONFIG = 2,
    WORK_WIFI_CONNECT = 3,
    WORK_HOTSPOT = 4,
    WORK_MODEL_LIST = 5,
    WORK_DELETE_ALL = 6,
    WORK_LOG_SYNC = 7,
    WORK_SEND_MAIL = 8,
    WORK_ETH_CONNECT = 9,
    WORK_SYNC_NTP_TIME = 10,
    WORK_HARDWARE_CONFIG = 11,
};

// The system services the jobs of a WorkThread use, handed in by whoever
// starts one (the composition root holds them). Each must outlive the job.
struct SystemJobServices {
    SystemCallHelper& calls;  // runs the network jobs' commands
    NetworkState& network;    // the connection the network jobs change
    ClockSync& clock;         // the clock job
    VersionInfo& versions;    // the versions the log mail names
};

// Runs one slow system job away from the GUI thread, once, and ends. The
// caller sets the parameters, connects the result signal it wants and calls
// startWork(job). Results leave only through signals (queued to the GUI).
//
// The jobs on the files (model list, delete all, the log copy onto a stick)
// and the FPGA configuration use no system service: a thread made without
// services runs them. The network jobs, the clock job and the log mail use
// the services they are given; on a thread made without them such a job
// logs the fault and ends with its failure result (the connection and mail
// jobs) or with nothing (the scan and the clock).
//
// Threads of this library follow two rules. A loop the library runs for
// itself (the hot-plug watcher, the network tool stopper) is a PThread with
// an explicit stack size. A job handed to screens and the shell is this
// QThread: its users take the job's end as QThread::finished() (to delete
// the object or start the next job on it) and its results as queued signals,
// which a PThread does not give.
class WorkThread : public QThread {
    Q_OBJECT
public:
    WorkThread();
    explicit WorkThread(const SystemJobServices& services);
    ~WorkThread() override;

    void setFolder(const QString& path);
    void setFolder(const QString& path, const QStringList& nameFilters);
    // The stick the model jobs know of: the cached images of the files it
    // holds are made and removed in the stick's cache. Without one every
    // file counts as the machine's own. It must outlive the job.
    void setStickPath(const StickPath* stick) { m_stick = stick; }
    void setNetworkInfo(const QString& ssid, const QString& password, const QString& security);
    void setNetType(NetType type);
    void startWork(int type);

    int workType() const { return m_type; }

    // Runs one command line through the system-call helper it was given
    // and returns its status, 0 for success (-1 without a helper).
    int runCommand(const QString& cmd);

    // Where the FPGA configuration job runs its player (the board's
    // "/opt/control/ctl"); tests point it elsewhere.
    static void setHardwareConfigDir(const QString& dir);

    // The fixed Ethernet address and netmask of NET_TYPE_ETH_STATIC
    // (default 10.33.23.230 / 255.255.255.0). Both are parsed as IPv4
    // addresses and printed back before they reach a command.
    static void setStaticAddress(const QString& address, const QString& netmask);
    static QString staticAddress();
    static QString staticNetmask();

    // The lines of the Wi-Fi client configuration for a network, each
    // without its line feed; empty when the password cannot be stored
    // safely (see NetLinkJobs.cpp).
    static QStringList wifiConfigLines(const QString& ssid, const QString& password, const QString& security);
    // The hotspot configuration text; empty when the name or the passphrase
    // would not be a valid single value.
    static QString hotspotConfigText(const QString& ssid, const QString& password);
    // The SSID of the first usable "ssid=" line of a stored Wi-Fi client
    // configuration (quoted or hex form); "" when there is none.
    static QString storedWifiSsid(const QString& configPath);
    // A Wi-Fi join (job 2 or 3) runs. Joins run one after another: a second
    // one waits for the first to end.
    static bool wifiJoinRunning();
    // The commands of the connection jobs that bring up a DHCP lease; the
    // client gives up after a bounded number of tries.
    static QString dhcpCommand(const QString& iface);
    // Where the scan job finds the scan tool ("/sbin/iwlist"); tests point
    // it elsewhere.
    static void setScanTool(const QString& tool);

signals:
    void sig_modelListFound(QString path, QStringList fileList);
    void sig_deletedAll();
    void sig_wifiListDetected(int result, std::list<wifi_ap_t> wlanList);
    void sig_NetConnectResult(NetResult result, NetType type);
    void sig_logSyncFinished(int count);
    void sig_syncNTPTimeFinished();
    void sig_hardwareConfig(int result);
    void sig_sendMailFinished(int res);

protected:
    void run() override;

private:
    void listModels();
    void deleteAllModels();
    void hardwareConfig();
    void syncNTPTime();
    // Network connection jobs and the scan (NetLinkJobs.cpp).
    void scanWifi();
    int writeWifiConfig();
    int connectWifi();
    int startHotspot();
    void connectEthernet();
    // The log archive onto a stick (NetLinkJobs.cpp).
    void syncLogs();
    // The log archive by mail (LogMail settings, SmtpClient).
    void mailLogs();

    // The job needs the system services and was given none: logged.
    bool missingServices() const;

    // The services, when the thread was given them (all or none).
    SystemCallHelper* m_calls = nullptr;
    NetworkState* m_network = nullptr;
    ClockSync* m_clock = nullptr;
    VersionInfo* m_versions = nullptr;
    const StickPath* m_stick = nullptr;
    int m_type = 0;
    QString m_folder;
    QStringList m_nameFilters;
    QString m_ssid;
    QString m_password;
    QString m_security;
    NetType m_netType = NET_TYPE_NONE;
};
