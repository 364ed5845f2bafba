#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "netlib/CloudClient.h"
#include "remote/ICloud.h"
#include "core/PthreadUtil.h"

class CloudHost;
class NetworkState;
class PrintJobService;
class VersionInfo;

// The bridge between the cloud client and the window. It keeps the printer's
// identity and the status record the client posts, registers the printer
// and keeps the registration code in "KVCloudRegCode.txt", starts the
// client's status loop, turns the service's commands into sig_cloud_event,
// downloads a new job into the download folder and reports the print.
//
// Threads: the GUI thread (the ICloud operations), the bridge's own thread
// (registration, or one job download) and the client's status thread (the
// commands). The bridge's thread is joined, never left running: disconnect()
// and the destructor abort its transfer and its waits and join it.
//
// What holds between the bridge and the service:
// - connect() while the cloud is switched on and working starts nothing
//   more; disconnect() always stops the status loop, and a command that
//   arrives after it is not obeyed (commands reach the window through the
//   GUI thread, where the switch is checked);
// - a command is acted on when it appears: the same "pause", "resume" or
//   "cancel" repeated by the following replies is the one already obeyed;
// - a job ("newjob") counts as handled once it has started printing: the
//   service's repeats of its JobID are never fetched again. A job whose
//   download failed (or was cancelled, or that never started printing) is
//   not fetched again while the service's replies go on carrying it, and is
//   fetched anew when the service sends it again after a reply without it;
// - a job is written to a hidden file in the download folder and renamed
//   when whole; after a failed download the bridge reports the error and is
//   ready again;
// - the registration code never appears in a log in clear.
class KVCloud : public ICloud, private PThread {
    Q_OBJECT
public:
    // Takes the host. The base URL, the names and the serial are read here.
    explicit KVCloud(CloudHost* host, int statusIntervalSec = 5);
    ~KVCloud() override;

    void setRegCodeDir(const std::string& dir) override;
    void setDownloadDir(const std::string& dir) override;
    // The download popup's Cancel: the job download in progress stops.
    void cancelDownload() override;
    int loadRegistrationCode(std::string& code) override;
    int connect() override;
    int disconnect() override;
    bool isConnected() override;
    // On from connect(); off after disconnect() or a refused registration.
    bool isSwitchedOn() override { return m_on.load(); }
    int syncLocalPrinterStatus(int event) override;
    int syncPrintProgress(int layer, int totalLayers, float elapsedMinutes, float estimateMinutes) override;

    // For tests: the record the bridge keeps.
    kvsdk::CloudPrinterStatus status();

    static const char* codeFileName() { return "KVCloudRegCode.txt"; }

protected:
    void* threadMain() override;

private:
    static void onCommand(void* user, const kvsdk::CloudReply& reply);
    static void onConnectState(bool connected, void* user);
    static std::string* onSnapshot(void* user, std::string& path);
    static int onProgress(void* user, double total, double now);

    void registration();
    void downloadJob();
    // The job did not get to print: its repeats are the same sending.
    void jobFailed(const std::string& jobId);
    void handleCommand(const kvsdk::CloudReply& reply);
    int startJob(const kvsdk::CloudJobData& job);
    // Hands a command to the window on the GUI thread, while the cloud is
    // switched on and still the same session.
    void deliverCommand(int event, const QString& text);
    void emitEvent(int event, const QString& text);
    bool sleepAbortable(int seconds);
    void joinThread();
    void post(const kvsdk::CloudPrinterStatus& status);
    static void clearJob(kvsdk::CloudPrinterStatus& s);

    std::unique_ptr<CloudHost> m_host;
    std::string m_baseUrl;
    std::string m_caFile;
    std::string m_downloadDir = "./";
    std::string m_regCodeDir = "./";
    std::string m_jobPath;
    std::unique_ptr<kvsdk::CloudClient> m_client;
    std::mutex m_statusLock;
    kvsdk::CloudPrinterStatus m_status;
    kvsdk::CloudPrinterInfo m_info;
    std::string m_ip;
    bool m_downloadPending = false;

    // The bridge's thread: started and joined under this lock.
    std::mutex m_threadLock;
    bool m_threadStarted = false;
    std::atomic<int> m_abort{0};
    std::mutex m_sleepLock;
    std::condition_variable m_sleepWake;

    // The switch: on from connect() to disconnect(); the session counts the
    // switch-ons, so that a command of an earlier one is dropped.
    std::atomic<bool> m_on{false};
    std::atomic<unsigned> m_session{0};
    // The command acted on last, until a reply comes without it.
    std::string m_lastCommand;
    // Under the status lock: the jobs that started printing, the job the
    // service's replies carry now, and that job when it failed here.
    std::set<std::string> m_handledJobs;
    std::string m_sentJob;
    std::string m_failedJob;
    int m_lastPercent = -1;
};

// The bridge the program uses, over the configuration, the installed
// versions, the network state and the print-job service.
ICloud* makeProgramCloud(PrintJobService& jobs, VersionInfo& versions, NetworkState& network);
