#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include <pthread.h>

#include "netlib/UpdateServer.h"

namespace kvupserver {

class UpdateServerImpl {
public:
    UpdateServerImpl(int timeoutSec, bool testNet, const ServerSettings& settings);
    ~UpdateServerImpl();

    void setErrorCallback(UpdateServer::ErrorCallback cb);
    int checkUpdate(const CheckUpdateParams& params, UpdateServer::CheckCallback cb);
    int checkUpdate(const CheckUpdateParams& params, PackageUpdateInfo& info);
    int download(const DownloadParams& params, UpdateServer::DoneCallback done,
                 UpdateServer::ProgressCallback progress);
    int download(const DownloadParams& params, UpdateServer::ProgressCallback progress);
    int cancelDownload();

    // Base URL of the server the last check chose (feedback goes there).
    std::string chosenServer() const;
    // At least one server is set for the check (fixed at construction).
    bool hasServers() const { return !m_servers.empty(); }

private:
    struct Answer {
        PackageUpdateInfo info;
        long long elapsedMs = 0;
    };
    struct Relay {
        UpdateServerImpl* impl;
        PackageType type;
        const UpdateServer::ProgressCallback* fixed;
    };
    // A thread of the client, held until it is joined (or, when a callback
    // on that very thread starts the next one, detached).
    struct ThreadHandle {
        pthread_t id{};
        bool held = false;
    };

    // Start routine of the client's threads: runs Body on the object given.
    template <void (UpdateServerImpl::*Body)()>
    static void* threadEntry(void* self);
    void checkThreadFunc();
    void downloadThreadFunc();
    Answer queryServer(const std::string& base, const std::string& body);
    int runDownload(const DownloadParams& params, const UpdateServer::ProgressCallback* fixed);
    void feedback(PackageType type, const std::string& version, int result,
                  const std::string& sessionId, const std::string& vid, const std::string& pid);
    void reportError(int code, const std::string& text);
    static int progressRelay(void* user, double total, double now);
    static void joinOrDetach(ThreadHandle& t);

    int m_timeout;
    std::string m_caFile;
    mutable std::mutex m_checkMutex;   // check members below, the chosen server and the last check's params
    std::string m_chosenUrl;
    std::vector<std::string> m_servers;
    std::mutex m_errorMutex;
    UpdateServer::ErrorCallback m_errorCb;
    CheckUpdateParams m_pendingParams;  // handed to the check thread
    CheckUpdateParams m_lastParams;     // of the last check run, for the feedback
    ThreadHandle m_checkThread;
    bool m_checkRunning = false;
    UpdateServer::CheckCallback m_checkCb;

    std::mutex m_downloadMutex;
    DownloadParams m_downloadParams;
    UpdateServer::DoneCallback m_doneCb;
    UpdateServer::ProgressCallback m_progressCb;
    ThreadHandle m_downloadThread;
    bool m_downloadRunning = false;
    std::atomic<int> m_cancel{0};
    std::atomic<int> m_stopping{0};
    std::vector<std::string> m_headers;
};

}  // namespace kvupserver
