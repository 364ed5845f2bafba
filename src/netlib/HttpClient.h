#pragma once

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include <curl/curl.h>

// The network library's HTTP layer on libcurl's easy interface. Every call is
// synchronous, runs on the caller's thread and builds its own handle, so calls
// from different threads share no libcurl state. One HttpClient object holds
// the progress state of one transfer: build a fresh one per call (or at least
// per thread).
namespace kvsdk {

// Progress callback: (user, total bytes, bytes so far); non-zero aborts.
typedef int (*HttpProgressCallback)(void* user, double total, double now);

struct HttpOptions {
    int timeout = 0;                   // whole-transfer time-out in seconds; <= 0: none
    bool put = false;                  // POST only: send the body with the method "PUT"
    std::string cookie;                // Cookie header value when not empty
    std::vector<std::string> headers;  // extra request header lines
    int retries = 1;                   // download only: attempts; below 1 counts as 1
    HttpProgressCallback progress = nullptr;
    void* user = nullptr;              // first argument of the progress callback

    // Trust store for TLS peer verification; empty: the system's store.
    // Verification itself is always on.
    std::string caFile;
    // Protocols the transfer may use, e.g. "https" or "http,https"; empty: any
    // libcurl knows. URLs that come from peers should be restricted.
    std::string protocols;
    // Pause before the first retry of a download; it doubles after every
    // attempt that brought no bytes, up to retryDelayMaxMs, and starts over
    // after an attempt that made progress.
    int retryDelayMs = 500;
    int retryDelayMaxMs = 30000;
    // Cancel flag of the caller, checked about once a second during a transfer
    // (also while it is stalled), before every attempt and while pausing
    // between attempts. Non-zero ends the call with 1 (download) or -1.
    const std::atomic<int>* abort = nullptr;
};

struct HttpResponse {
    int code = 200;     // HTTP status; 200 before the request or when unreadable
    std::string text;   // the reply body on success, the error text on failure
};

class HttpClient {
public:
    HttpClient() = default;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // 0 when the transfer completed (whatever the HTTP status), else -1.
    int get(const std::string& url, const HttpOptions& options, HttpResponse& response);
    // 0 when the transfer completed and a reply body came back, else -1.
    int post(const std::string& url, const std::string& body, const HttpOptions& options,
             HttpResponse& response);
    // Fetches url into localPath through localPath + ".part", resuming at the
    // end of the part file on every attempt ("Range: bytes=N-"; a 200 reply
    // to it starts the file again). Transport failures are retried with the
    // back-off of the options; a refused protocol or URL and a local write
    // failure are not. 0 success (localPath replaced),
    // 1 aborted, -1 failure. An HTTP status outside 2xx is a failure: its body
    // is returned in response.text, never written to any file, and no retry
    // follows. A failed or aborted download leaves no ".part" file and leaves
    // an existing localPath untouched.
    int download(const std::string& url, const std::string& localPath, const HttpOptions& options,
                 HttpResponse& response);

private:
    // get (body null) and post: the reply body into response.text.
    int toMemory(const std::string& url, const std::string* body, const HttpOptions& options,
                 HttpResponse& response);
    static size_t memorySink(char* data, size_t size, size_t count, void* self);
    static size_t fileSink(char* data, size_t size, size_t count, void* self);
    static int progressFilter(void* self, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t);
    static int abortOnly(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    static int getProgress(void* self, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t);
    bool aborted() const;
    bool pauseBeforeRetry(int ms) const;

    // per-transfer state
    CURL* m_curl = nullptr;
    double m_offset = 0;
    double m_lastNow = 0;
    HttpProgressCallback m_progress = nullptr;
    void* m_user = nullptr;
    const std::atomic<int>* m_abort = nullptr;
    std::string m_body;
    bool m_bodyFailed = false;
    FILE* m_file = nullptr;
    long long m_resumePos = 0;
    long long m_received = 0;
    bool m_statusChecked = false;
    bool m_httpError = false;
};

}  // namespace kvsdk
