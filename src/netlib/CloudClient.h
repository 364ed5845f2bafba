#pragma once

// The client of the maker's cloud service: registration, the status loop on
// a thread of its own, the replies with their commands, and job downloads.
// It knows nothing of Qt or of the printer; the cloud bridge (KVCloud) fills
// its records and turns its callbacks into events for the screens.
//
// Requests are JSON POSTs to paths under one base URL (a setting). An https
// base is spoken with TLS verification on, against the configured CA file or
// the system's store.
//
// What a peer relies on:
// - every status reply is parsed into a fresh record: a key the reply lacks
//   is absent (an absent "PrinterName" or "AuthToken" changes nothing), and
//   the command callback sees each reply once;
// - posts run on the worker thread only: setStatus with postNow queues the
//   record and wakes the worker, so no caller waits for the service;
// - stop() ends the worker by a flag, a wake-up and the abort of the
//   transfer in flight, then joins it: no thread is cancelled, no lock or
//   handle is left behind. start() on a running client starts nothing more.

#include <atomic>
#include <memory>
#include <string>

namespace kvsdk {

struct CloudPrinterInfo {
    std::string RegistrationCode;
    std::string PrinterName;
    std::string Vid;   // four upper-case hexadecimal digits
    std::string Pid;   // "010F"
    std::string SN;
    std::string MAC;
    std::string Version;
    std::string AuthToken;
};

struct CloudPrinterDetail {
    std::string PrinterName;
    std::string RegistrationCode;
    std::string FirmwareVersion;
    std::string ModelName;   // not sent
    std::string IPAddress;
    std::string JobID;
    std::string JobStatus;
    float CumulativeVolume = 0;
    int JobErrorCode = 0;
    std::string JobName;
    std::string SlicePath;
    float PrintProgress = 0;     // 0 to 1
    int Duration = 0;            // minutes
    float DownloadProgress = 0;
    float EstimateTime = 0;      // minutes
    float EstimateVolume = 0;
};

struct CloudPrinterStatus {
    std::string RegistrationCode;
    std::string SN;
    std::string MAC;
    std::string AuthToken;
    std::string Status;      // "ready" or "busy"
    int ErrorCode = 0;
    std::string Message;
    CloudPrinterDetail Detail;
    std::string Snapshot;    // Base64 of a camera picture, "" for none
};

struct CloudJobData {
    std::string JobID;
    std::string SlicePath;
    std::string JobName;
    float EstimateTime = 0;
    float EstimateVolume = 0;
};

// One parsed reply. The has* flags say which of the optional keys came with
// the reply (with the right type).
struct CloudReply {
    std::string RegistrationCode;
    std::string AuthToken;
    std::string PrinterName;
    int ErrorCode = 0;
    std::string Message;
    std::string Command;
    CloudJobData Data;
    bool hasAuthToken = false;
    bool hasPrinterName = false;
    bool hasCommand = false;
};

// The JSON of the records and the parse of a reply, apart from any I/O.
std::string cloudInfoJson(const CloudPrinterInfo& info);
std::string cloudStatusJson(const CloudPrinterStatus& status);
// False (reply unchanged) when the text is not a JSON object.
bool parseCloudReply(const std::string& text, CloudReply& reply);
// base + path, or "" when path does not start with "/", holds control
// characters, blanks or backslashes, or would lead to another scheme, host
// or port than base.
std::string cloudJobUrl(const std::string& base, const std::string& path);
// The secret as it may appear in a log: its first two characters, the rest
// as "*".
std::string maskedSecret(const std::string& secret);

class CloudClientImpl;

class CloudClient {
public:
    typedef void (*CommandCallback)(void* user, const CloudReply& reply);
    typedef void (*ConnectStateCallback)(bool connected, void* user);
    typedef std::string* (*SnapshotCallback)(void* user, std::string& path);
    typedef int (*ProgressCallback)(void* user, double total, double now);

    // timeoutSec 0 means 10. caFile: the trust store for an https base; ""
    // the system's store.
    CloudClient(const std::string& baseUrl, int statusIntervalSec, int timeoutSec,
                const std::string& caFile = std::string());
    ~CloudClient();
    CloudClient(const CloudClient&) = delete;
    CloudClient& operator=(const CloudClient&) = delete;

    // Exactly 6 bytes: 0 and the code; else -1 (code unchanged).
    static int readRegistrationCode(const std::string& path, std::string& code);
    // Writes the code without a line end (owner read/write only), replacing
    // the file in one step: 0, or -1.
    static int saveRegistrationCode(const std::string& path, const std::string& code);

    // 0 with the info updated from the reply, -1 on failure (info unchanged).
    // A set abort flag ends the request at once.
    int registerPrinter(CloudPrinterInfo& info, const std::atomic<int>* abort = nullptr);

    void setCommandCallback(CommandCallback cb, void* user);
    void setConnectStateCallback(ConnectStateCallback cb, void* user);
    void setSnapshotCallback(SnapshotCallback cb, void* user);

    // Starts the status loop (0; also when it runs already), -1 when no
    // thread could be made.
    int start();
    // Ends the status loop and waits for it; the connected flag goes false.
    int stop();
    bool isRunning() const;

    int getStatus(CloudPrinterStatus& status);
    // Stores the record; postNow also queues it for the next post, which the
    // running loop makes at once (without a loop the record is only kept).
    int setStatus(const CloudPrinterStatus& status, bool postNow);
    int getConnectState(bool& connected);
    int getPrinterInfo(CloudPrinterInfo& info);
    int setPrinterInfo(const CloudPrinterInfo& info);
    int getStatusInterval();
    void setStatusInterval(int seconds);
    int getTimeout();

    // Fetches base URL + path (the job's SlicePath) into localPath through
    // localPath + ".part", resumed on each of 50 attempts and renamed when
    // whole: 0, 1 aborted (progress callback or abort flag), -1 failure (also
    // a refused path and a status outside 2xx).
    int download(const std::string& path, const std::string& localPath, ProgressCallback progress, void* user,
                 const std::atomic<int>* abort = nullptr);

private:
    std::unique_ptr<CloudClientImpl> m_impl;
};

}  // namespace kvsdk
