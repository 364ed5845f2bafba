/*
 * Registers the printer with a cloud service and posts its status records from one worker thread,
 * handing the parsed replies to a command callback. setStatus() stores the current record and can
 * also queue it; the worker sends queued records first and otherwise the current one at each
 * interval. A reply may bring a new printer name or token, which is written back into the stored
 * state. CloudClient works on the state in CloudClientImpl, split by topic among several mutexes.
 * download() runs on the caller's thread, after cloudJobUrl() has checked the path.
 */
#include "netlib/CloudClient.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <json/json.h>
#include <unistd.h>

#include "netlib/Base64.h"
#include "netlib/HttpClient.h"
#include "netlib/JsonText.h"
#include "netlib/KvsdkUtils.h"

namespace kvsdk {

namespace {

const size_t kWorkerStack = 1024 * 1024;
// Status records waiting for their post; the oldest go first when the
// service is slow to answer.
const size_t kPendingLimit = 64;

// Copies the member only if it is a string; a missing one or another type leaves the field and the
// flag as they were. An empty string still counts as present.
void takeString(const Json::Value& obj, const char* key, std::string& field, bool* present = nullptr)
{
    const Json::Value& v = obj[key];
    if (v.isString()) {
        field = v.asString();
        if (present)
            *present = true;
    }
}

bool unsafeUrlChar(char c)
{
    // Through unsigned char, bytes from 0x80 up compare as large numbers; as a signed char they
    // would be negative and fall under the 0x21 test, which is meant for control characters and
    // the space.
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 0x21 || u == 0x7f || c == '\\';
}

// scheme, host and port of a URL as libcurl reads it; false when it cannot.
bool urlParts(const std::string& url, std::string& scheme, std::string& host, std::string& port)
{
    CURLU* u = curl_url();
    if (!u)
        return false;
    bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    const CURLUPart parts[] = {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT};
    std::string* out[] = {&scheme, &host, &port};
    for (int i = 0; ok && i < 3; ++i) {
        char* text = nullptr;
        // The default-port flag applies to the port only: a URL without one then yields its
        // scheme's port, such as 443 for https, so it compares equal to the same URL with the port
        // written out.
        if (curl_url_get(u, parts[i], &text, i == 2 ? CURLU_DEFAULT_PORT : 0) != CURLUE_OK) {
            ok = false;
        } else {
            *out[i] = text;
            curl_free(text);
        }
    }
    char* user = nullptr;
    // A user part ("host@other") is a sign of an address meant to mislead.
    if (ok && curl_url_get(u, CURLUPART_USER, &user, 0) == CURLUE_OK) {
        curl_free(user);
        ok = false;
    }
    curl_url_cleanup(u);
    return ok;
}

// The keys by which the service knows the printer, in every record it gets.
Json::Value printerIdentity(const std::string& registrationCode, const std::string& sn,
                            const std::string& mac, const std::string& authToken)
{
    Json::Value v(Json::objectValue);
    v["RegistrationCode"] = registrationCode;
    v["SN"] = sn;
    v["MAC"] = mac;
    v["AuthToken"] = authToken;
    return v;
}

}  // namespace

std::string cloudInfoJson(const CloudPrinterInfo& info)
{
    // Fields without a value are sent as empty strings, not left out.
    Json::Value v = printerIdentity(info.RegistrationCode, info.SN, info.MAC, info.AuthToken);
    v["PrinterName"] = info.PrinterName;
    v["Vid"] = info.Vid;
    v["Pid"] = info.Pid;
    v["Version"] = info.Version;
    return writeJson(v);
}

std::string cloudStatusJson(const CloudPrinterStatus& s)
{
    Json::Value d(Json::objectValue);
    d["PrinterName"] = s.Detail.PrinterName;
    // The detail's registration code is a field apart from the one at the top level; nothing here
    // copies one to the other, so whoever fills the record sets both.
    d["RegistrationCode"] = s.Detail.RegistrationCode;
    d["FirmwareVersion"] = s.Detail.FirmwareVersion;
    d["IPAddress"] = s.Detail.IPAddress;
    d["JobID"] = s.Detail.JobID;
    d["JobStatus"] = s.Detail.JobStatus;
    d["CumulativeVolume"] = double(s.Detail.CumulativeVolume);
    d["JobErrorCode"] = s.Detail.JobErrorCode;
    d["JobName"] = s.Detail.JobName;
    d["SlicePath"] = s.Detail.SlicePath;
    d["PrintProgress"] = double(s.Detail.PrintProgress);
    d["Duration"] = s.Detail.Duration;
    d["DownloadProgress"] = double(s.Detail.DownloadProgress);
    d["EstimateTime"] = double(s.Detail.EstimateTime);
    d["EstimateVolume"] = double(s.Detail.EstimateVolume);
    Json::Value v = printerIdentity(s.RegistrationCode, s.SN, s.MAC, s.AuthToken);
    v["Status"] = s.Status;
    v["ErrorCode"] = s.ErrorCode;
    v["Message"] = s.Message;
    v["Detail"] = d;
    v["Snapshot"] = s.Snapshot;
    return writeJson(v);
}

// Fills in only what the text holds in the expected type and leaves the rest of the reply as it
// was, so the caller passes a fresh one. False means the text is no JSON object; missing members
// are no failure.
bool parseCloudReply(const std::string& text, CloudReply& reply)
{
    Json::Value v;
    if (!parseJsonObject(text, v)) {
        printf("parse json error\n");
        return false;
    }
    if (v["ErrorCode"].isInt())
        reply.ErrorCode = v["ErrorCode"].asInt();
    takeString(v, "Message", reply.Message);
    takeString(v, "AuthToken", reply.AuthToken, &reply.hasAuthToken);
    takeString(v, "PrinterName", reply.PrinterName, &reply.hasPrinterName);
    takeString(v, "RegistrationCode", reply.RegistrationCode);
    takeString(v, "Command", reply.Command, &reply.hasCommand);
    const Json::Value& data = v["Data"];
    // Without a "Data" object the job's fields keep their values.
    if (data.isObject()) {
        takeString(data, "JobID", reply.Data.JobID);
        takeString(data, "SlicePath", reply.Data.SlicePath);
        takeString(data, "JobName", reply.Data.JobName);
        if (data["EstimateTime"].isNumeric())
            reply.Data.EstimateTime = data["EstimateTime"].asFloat();
        if (data["EstimateVolume"].isNumeric())
            reply.Data.EstimateVolume = data["EstimateVolume"].asFloat();
    }
    return true;
}

// Joins the service's base URL and a path the service sent, or returns "" if the result could lead
// elsewhere. The leading "/" matters because the two are simply joined: a path starting with a dot
// or a digit could lengthen the host name or the port.
std::string cloudJobUrl(const std::string& base, const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return std::string();
    for (char c : path)
        if (unsafeUrlChar(c))
            return std::string();
    const std::string url = base + path;
    std::string s1, h1, p1, s2, h2, p2;
    // Both URLs are read by libcurl, the library that does the transfer, so the comparison sees
    // the host as the request will.
    if (!urlParts(base, s1, h1, p1) || !urlParts(url, s2, h2, p2))
        return std::string();
    if (s1 != s2 || h1 != h2 || p1 != p2)
        return std::string();
    return url;
}

// Shows the first two characters and the length: "abcdef" becomes "ab****". A secret of two
// characters or fewer is starred whole, as it would otherwise be shown in full.
std::string maskedSecret(const std::string& secret)
{
    if (secret.size() <= 2)
        return std::string(secret.size(), '*');
    return secret.substr(0, 2) + std::string(secret.size() - 2, '*');
}

// ---------------------------------------------------------------------------

class CloudClientImpl {
public:
    // A timeout of 0 selects 10 seconds; other values are taken as given. The interval is kept
    // unchanged and limited only where the worker waits.
    CloudClientImpl(const std::string& baseUrl, int intervalSec, int timeoutSec, const std::string& caFile)
        : m_timeout(timeoutSec == 0 ? 10 : timeoutSec), m_baseUrl(baseUrl), m_caFile(caFile),
          m_interval(intervalSec)
    {
        m_headers = {"Content-Type: application/json", "Connection: keep-alive"};
    }
    // The worker uses the members below, so it is stopped before they are destroyed.
    ~CloudClientImpl() { stop(); }

    // The settings common to the requests. The abort flag is kept as a pointer, so it must live
    // until the request has returned.
    HttpOptions options(const std::atomic<int>* abort) const
    {
        HttpOptions o;
        o.timeout = m_timeout;
        o.headers = m_headers;
        o.caFile = m_caFile;
        o.protocols = "http,https";
        o.abort = abort;
        return o;
    }

    // Reports changes only: the state starts as false, so a first failed post calls nobody. The
    // callback must not call getConnectState() or setConnectStateCallback(), which take the lock
    // already held here.
    void setConnected(bool connected)
    {
        std::lock_guard<std::mutex> lock(m_connectMutex);
        if (m_connected == connected)
            return;
        m_connected = connected;
        // Runs under the lock so that the changes are seen in their order.
        if (m_connectCb)
            m_connectCb(connected, m_connectUser);
    }

    // Runs on the caller's thread, and info changes only after a reply has passed the tests. Vid,
    // Pid and Version are required, and at least one of SN and MAC. The result goes to m_info but
    // not to m_status, so the status records carry the new code and token only once setStatus()
    // brings them.
    int registerPrinter(CloudPrinterInfo& info, const std::atomic<int>* abort)
    {
        if (info.Vid.empty() || info.Pid.empty() || info.Version.empty() || (info.SN.empty() && info.MAC.empty())) {
            printf("invalid printer info\n");
            return -1;
        }
        HttpClient http;
        HttpResponse response;
        int rc = http.post(m_baseUrl + "/printer/register", cloudInfoJson(info), options(abort), response);
        if (rc != 0) {
            printf("register printer failed, %d, %s\n", rc, response.text.c_str());
            return -1;
        }
        Json::Value v;
        if (!parseJsonObject(response.text, v)) {
            printf("parse json fail, %s\n", response.text.c_str());
            return -1;
        }
        // A reply without a numeric ErrorCode is not refused here; the registration code tested
        // next decides.
        if (v["ErrorCode"].isInt() && v["ErrorCode"].asInt() != 200) {
            if (v["Message"].isString())
                printf("message: %s\n", v["Message"].asString().c_str());
            return -1;
        }
        if (!v["RegistrationCode"].isString()) {
            printf("regisgter: no RegistrationCode\n");
            return -1;
        }
        info.RegistrationCode = v["RegistrationCode"].asString();
        takeString(v, "AuthToken", info.AuthToken);
        takeString(v, "PrinterName", info.PrinterName);
        {
            std::lock_guard<std::mutex> lock(m_infoMutex);
            m_info = info;
        }
        setConnected(true);
        return 0;
    }

    // One post of the record: true with the parsed reply when the service
    // answered.
    bool post(const CloudPrinterStatus& status, CloudReply& reply)
    {
        HttpClient http;
        HttpResponse response;
        int rc = http.post(m_baseUrl + "/printer/status", cloudStatusJson(status), options(&m_workerAbort),
                           response);
        // A post cut off by stop() says nothing about the connection, so it is left out of the
        // connected state; stop() reports the disconnection itself.
        if (m_stop.load())
            return false;
        if (rc != 0) {
            setConnected(false);
            return false;
        }
        // Connected means the request went through. A reply that cannot be parsed still counts,
        // though the result is then false and the worker ignores it.
        setConnected(true);
        return parseCloudReply(response.text, reply);
    }

    static void* workerEntry(void* self)
    {
        static_cast<CloudClientImpl*>(self)->workerMain();
        return nullptr;
    }

    // Each turn posts one record, applies the reply, and then either goes on at once or waits. No
    // status lock is held during the post, so setStatus() and getStatus() do not wait for the
    // network.
    void workerMain()
    {
        int cyclesWithoutSleep = 0;
        while (!m_stop.load()) {
            CloudPrinterStatus status;
            {
                std::lock_guard<std::mutex> lock(m_statusMutex);
                // Queued records go out in order, before the current one. A record leaves the
                // queue before its post, so one whose post fails is not sent again.
                if (!m_pending.empty()) {
                    status = m_pending.front();
                    m_pending.pop_front();
                } else {
                    status = m_status;
                }
            }
            // Every reply is a record of its own: what it lacks is absent.
            CloudReply reply;
            const bool answered = post(status, reply);
            if (m_stop.load())
                break;
            if (answered) {
                // Compared with the record just posted, so a reply that repeats the known name
                // changes nothing. The new name goes to the printer info and the current record;
                // records already queued keep the old one.
                if (reply.hasPrinterName && reply.PrinterName != status.Detail.PrinterName) {
                    {
                        std::lock_guard<std::mutex> lock(m_infoMutex);
                        m_info.PrinterName = reply.PrinterName;
                    }
                    std::lock_guard<std::mutex> lock(m_statusMutex);
                    m_status.Detail.PrinterName = reply.PrinterName;
                }
                if (reply.hasAuthToken && reply.AuthToken != status.AuthToken) {
                    // The new token goes out at once, and the next cycle
                    // follows without a pause.
                    std::lock_guard<std::mutex> lock(m_statusMutex);
                    m_status.AuthToken = reply.AuthToken;
                    // The waiting records were copied with the old token and would otherwise still
                    // be posted with it.
                    for (auto& p : m_pending)
                        p.AuthToken = reply.AuthToken;
                    m_pending.push_front(m_status);
                    // With an empty queue this gives two quick posts: the record just pushed,
                    // then, as the counter goes from 1 to 0, the current status once more. After
                    // that the normal wait returns.
                    cyclesWithoutSleep = 1;
                }
                // The lock is held during the call, so once setCommandCallback() has returned on
                // another thread, the former callback is no longer running and is not called
                // again. The callback may call setStatus(), which needs other locks, but not
                // setCommandCallback().
                std::lock_guard<std::mutex> lock(m_commandMutex);
                if (m_commandCb && !m_stop.load())
                    m_commandCb(m_commandUser, reply);
            }
            {
                // While records wait there is no pause, so a backlog is sent without the interval
                // between its posts.
                std::lock_guard<std::mutex> lock(m_statusMutex);
                if (!m_pending.empty())
                    continue;
            }
            if (cyclesWithoutSleep > 0) {
                --cyclesWithoutSleep;
                continue;
            }
            std::unique_lock<std::mutex> lock(m_wakeMutex);
            // Sleeps for the interval but wakes early for a stop or a queued record. A negative
            // interval counts as 0, which means no pause. The predicate takes m_statusMutex while
            // m_wakeMutex is held, so no code may take these two in the opposite order.
            m_wake.wait_for(lock, std::chrono::seconds(std::max(0, interval())), [this] {
                if (m_stop.load())
                    return true;
                std::lock_guard<std::mutex> s(m_statusMutex);
                return !m_pending.empty();
            });
        }
    }

    // Starting a running client does nothing and returns 0.
    int start()
    {
        std::lock_guard<std::mutex> lock(m_threadMutex);
        if (m_running)
            return 0;
        // stop() leaves both flags set, and the worker reads m_stop first of all, so they are
        // cleared before the thread exists.
        m_stop = 0;
        m_workerAbort = 0;
        int rc = Utils::createThread(&m_thread, &CloudClientImpl::workerEntry, this, kWorkerStack);
        if (rc != 0) {
            printf("create thread failed: %s\n", strerror(rc));
            return -1;
        }
        m_running = true;
        return 0;
    }

    // Ends the worker and waits for it, drops the queued records and reports the disconnection.
    // Without a worker the last two steps still run. The current status is kept for a later
    // start().
    int stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_threadMutex);
            if (m_running) {
                {
                    // The flags are set under the wake lock; otherwise the worker could test them,
                    // miss the notify and sleep out a whole interval. m_workerAbort is the flag
                    // handed to a post in progress.
                    std::lock_guard<std::mutex> w(m_wakeMutex);
                    m_stop = 1;
                    m_workerAbort = 1;
                }
                m_wake.notify_all();
                // A thread cannot join itself, so a stop() called from a callback on the worker
                // detaches it; the worker then leaves its loop at its next look at m_stop.
                if (!pthread_equal(m_thread, pthread_self()))
                    pthread_join(m_thread, nullptr);
                else
                    pthread_detach(m_thread);
                m_running = false;
                m_thread = pthread_t();
            }
            std::lock_guard<std::mutex> s(m_statusMutex);
            m_pending.clear();
        }
        setConnected(false);
        return 0;
    }

    bool isRunning()
    {
        std::lock_guard<std::mutex> lock(m_threadMutex);
        return m_running;
    }

    int interval()
    {
        std::lock_guard<std::mutex> lock(m_intervalMutex);
        return m_interval;
    }

    const int m_timeout;
    const std::string m_baseUrl;
    const std::string m_caFile;
    std::vector<std::string> m_headers;

    // Guards m_info, which registration, the worker and the callers all write.
    std::mutex m_infoMutex;
    CloudPrinterInfo m_info;

    // Guards the current record and the queue together, so a token change reaches both in one
    // step.
    std::mutex m_statusMutex;
    CloudPrinterStatus m_status;
    std::deque<CloudPrinterStatus> m_pending;

    std::mutex m_intervalMutex;
    int m_interval;

    std::mutex m_commandMutex;
    CloudClient::CommandCallback m_commandCb = nullptr;
    void* m_commandUser = nullptr;

    std::mutex m_connectMutex;
    bool m_connected = false;
    CloudClient::ConnectStateCallback m_connectCb = nullptr;
    void* m_connectUser = nullptr;

    CloudSnapshot m_snapshot;

    // Guards m_thread and m_running, and stays locked while stop() joins, so a start() at that
    // moment waits until the old worker has ended. m_thread has a meaning only while m_running is
    // true.
    std::mutex m_threadMutex;
    pthread_t m_thread = pthread_t();
    bool m_running = false;
    // Guards no data of its own: it ties the setting of a wake-up reason to the notify, so that
    // the worker cannot miss it.
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    std::atomic<int> m_stop{0};
    std::atomic<int> m_workerAbort{0};
};

// ---------------------------------------------------------------------------

CloudClient::CloudClient(const std::string& baseUrl, int statusIntervalSec, int timeoutSec, const std::string& caFile)
    : m_impl(new CloudClientImpl(baseUrl, statusIntervalSec, timeoutSec, caFile))
{
}

CloudClient::~CloudClient() = default;

// Accepts a file of exactly 6 bytes and leaves code untouched otherwise. Up to 31 bytes are read
// so that a longer file is noticed: 6 characters and a line end make 7 and are refused.
int CloudClient::readRegistrationCode(const std::string& path, std::string& code)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return -1;
    char buf[32];
    size_t n = fread(buf, 1, 31, f);
    fclose(f);
    if (n != 6)
        return -1;
    code.assign(buf, n);
    return 0;
}

int CloudClient::saveRegistrationCode(const std::string& path, const std::string& code)
{
    // The code is a secret: readable by the owner only, never half written.
    const std::string tmp = path + ".tmp";
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    // The mode given to open() counts only when the file is created; a temporary file left from an
    // earlier attempt would keep its own mode without this call.
    fchmod(fd, 0600);
    bool ok = write(fd, code.data(), code.size()) == static_cast<ssize_t>(code.size());
    // The call stands before "&& ok" so that it runs even after a failed write; the same order
    // below makes sure the file is closed.
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    // The data is on disk before the rename, which replaces the target in one step, so a reader
    // finds the old code or the new one. On failure the target stays as it was and the temporary
    // file is removed.
    if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
        unlink(tmp.c_str());
        return -1;
    }
    return 0;
}

int CloudClient::registerPrinter(CloudPrinterInfo& info, const std::atomic<int>* abort)
{
    return m_impl->registerPrinter(info, abort);
}

void CloudClient::setCommandCallback(CommandCallback cb, void* user)
{
    std::lock_guard<std::mutex> lock(m_impl->m_commandMutex);
    m_impl->m_commandCb = cb;
    m_impl->m_commandUser = user;
}

void CloudClient::setConnectStateCallback(ConnectStateCallback cb, void* user)
{
    std::lock_guard<std::mutex> lock(m_impl->m_connectMutex);
    m_impl->m_connectCb = cb;
    m_impl->m_connectUser = user;
}

void CloudClient::setSnapshotCallback(SnapshotCallback cb, void* user)
{
    m_impl->m_snapshot.setCallback(cb, user);
}

int CloudClient::start()
{
    return m_impl->start();
}

int CloudClient::stop()
{
    return m_impl->stop();
}

bool CloudClient::isRunning() const
{
    return m_impl->isRunning();
}

int CloudClient::getStatus(CloudPrinterStatus& status)
{
    std::lock_guard<std::mutex> lock(m_impl->m_statusMutex);
    status = m_impl->m_status;
    return 0;
}

// Replaces the whole current record, including a name or token the worker took from a reply; a
// caller that wants to keep those starts from getStatus(). Without postNow the record waits for
// the next regular post.
int CloudClient::setStatus(const CloudPrinterStatus& status, bool postNow)
{
    {
        std::lock_guard<std::mutex> lock(m_impl->m_statusMutex);
        m_impl->m_status = status;
        if (postNow) {
            // A full queue gives up its oldest record: with 64 waiting, the new one takes the
            // place of the first.
            if (m_impl->m_pending.size() >= kPendingLimit)
                m_impl->m_pending.pop_front();
            m_impl->m_pending.push_back(status);
        }
    }
    if (postNow) {
        // Taken only after the status lock was released, since the worker's wait takes the two in
        // the order wake, then status.
        std::lock_guard<std::mutex> w(m_impl->m_wakeMutex);
        m_impl->m_wake.notify_all();
    }
    return 0;
}

int CloudClient::getConnectState(bool& connected)
{
    std::lock_guard<std::mutex> lock(m_impl->m_connectMutex);
    connected = m_impl->m_connected;
    return 0;
}

int CloudClient::getPrinterInfo(CloudPrinterInfo& info)
{
    std::lock_guard<std::mutex> lock(m_impl->m_infoMutex);
    info = m_impl->m_info;
    return 0;
}

int CloudClient::setPrinterInfo(const CloudPrinterInfo& info)
{
    std::lock_guard<std::mutex> lock(m_impl->m_infoMutex);
    m_impl->m_info = info;
    return 0;
}

int CloudClient::getStatusInterval()
{
    return m_impl->interval();
}

// Counts from the worker's next wait; a wait already under way keeps its old length.
void CloudClient::setStatusInterval(int seconds)
{
    std::lock_guard<std::mutex> lock(m_impl->m_intervalMutex);
    m_impl->m_interval = seconds;
}

int CloudClient::getTimeout()
{
    return m_impl->m_timeout;
}

// Blocks until the file is fetched or given up. Only the caller's own flag can abort it, as stop()
// reaches just the worker's posts.
int CloudClient::download(const std::string& path, const std::string& localPath, ProgressCallback progress,
                          void* user, const std::atomic<int>* abort)
{
    const std::string url = cloudJobUrl(m_impl->m_baseUrl, path);
    if (url.empty()) {
        printf("download path refused: it must start with \"/\" and stay on the service's host\n");
        return -1;
    }
    HttpOptions o = m_impl->options(abort);
    o.retries = 50;
    o.progress = progress;
    o.user = user;
    HttpClient http;
    HttpResponse response;
    int rc = http.download(url, localPath, o, response);
    // An answer outside 200 to 299 is a failure even if the transfer itself went well, since what
    // arrived is then not the file asked for.
    if (rc < 0 || response.code < 200 || response.code > 299) {
        printf("download url(%s) fail, ret(%d), code(%d)\n", url.c_str(), rc, response.code);
        return -1;
    }
    return rc;
}

}  // namespace kvsdk
