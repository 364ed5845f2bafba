/*
 * Runs the update client: it asks the configured servers which packages are on offer, downloads
 * chosen packages with an MD5 check, and posts the outcome of each attempt back. A check stores
 * its parameters and the chosen server under m_checkMutex; feedback() reads both later, so a check
 * belongs before a download. Each operation has a blocking form and one on its own thread, and
 * both forms share the same body. Callbacks are copied under a mutex and called after it is
 * released, so they may call back into the object. m_cancel ends downloads, while m_stopping ends
 * checks and feedback posts.
 */
#include "netlib/UpdateServerImpl.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <utility>

#include <json/json.h>
#include <openssl/evp.h>
#include <unistd.h>

#include "netlib/HttpClient.h"
#include "netlib/JsonText.h"
#include "netlib/KvsdkUtils.h"

namespace kvupserver {

using kvsdk::parseJsonObject;
using kvsdk::stringMember;
using kvsdk::writeJson;

namespace {

// Indexed directly by PackageType, so the order here and in kPackageKeys must follow the enum from
// PACKAGE_KERNEL to PACKAGE_SOFTWARE. Code that uses a type from outside as an index checks the
// range first.
const char* const kVersionKeys[] = {"KernelVersion", "ControlVersion", "LibraryVersion",
                                    "SoftwareVersion"};
const char* const kPackageKeys[] = {"KernelPackage", "ControlPackage", "LibraryPackage",
                                    "SoftwarePackage"};

// In seconds, like the constructor's timeoutSec, which fills the same option for the posts. Only
// downloads set a retry count; the posts keep the default of HttpOptions.
const int kDownloadTimeout = 60;
const int kDownloadAttempts = 50;
// The check and the download run the HTTP transport (and the digest's 64 KiB
// buffer), as the cloud client's worker does on a stack of this size.
const size_t kThreadStack = 1024 * 1024;

std::string formatVersion(const PkgVersionInfo& v)
{
    // Three ints of at most 11 characters, two dots and the terminator need 36 bytes, so the text
    // is not cut.
    char buf[64];
    snprintf(buf, sizeof buf, "%d.%d.%d", v.major, v.minor, v.patch);
    return buf;
}

// Writes the time in UTC, so 0 becomes "1970-01-01 00:00:00". A time that cannot be broken down
// gives an empty string.
std::string formatTime(time_t t)
{
    struct tm tm;
    if (!gmtime_r(&t, &tm))
        return "";
    char buf[64];
    strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

time_t parseTime(const std::string& text)
{
    struct tm tm;
    // strptime sets only the fields its format names, so the rest must start from zero.
    memset(&tm, 0, sizeof tm);
    // Text that does not match gives 0, and the caller keeps the package with that build time.
    // Only the start has to match: text after the seconds is ignored.
    if (!strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &tm))
        return 0;
    tm.tm_isdst = -1;
    return mktime(&tm);
}

// An MD5 has 16 bytes, hence 32 hex digits. Both letter cases pass, which is why the comparison
// after a download goes through lower(). The cast matters because isxdigit is undefined for
// negative char values.
bool isHexDigest(const std::string& s)
{
    if (s.size() != 32)
        return false;
    for (char c : s)
        if (!isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Lower-case hex MD5 of a file; empty when it cannot be read.
std::string md5OfFile(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return "";
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    std::string result;
    if (ctx && EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) == 1) {
        unsigned char buf[65536];
        size_t n;
        bool ok = true;
        // A failed update only clears ok; the loop still reads to the end, and the digest is then
        // dropped as a whole.
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            if (EVP_DigestUpdate(ctx, buf, n) != 1)
                ok = false;
        unsigned char md[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        // fread returns 0 both at the end of the file and on a read error, so ferror has to tell
        // them apart; otherwise a half-read file would get a digest. On failure the result stays
        // empty, which can never equal a checked 32-digit MD5, so an unreadable file counts as a
        // mismatch.
        if (ok && !ferror(f) && EVP_DigestFinal_ex(ctx, md, &len) == 1) {
            static const char hex[] = "0123456789abcdef";
            for (unsigned int i = 0; i < len; ++i) {
                // High half first: byte 0x3f adds "3" and then "f".
                result += hex[md[i] >> 4];
                result += hex[md[i] & 15];
            }
        }
    }
    EVP_MD_CTX_free(ctx);
    fclose(f);
    return result;
}

std::string lower(std::string s)
{
    for (auto& c : s)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool isPlainVersion(const std::string& text)
{
    // digits.digits.digits[A-Za-z0-9._-]*
    size_t i = 0;
    for (int part = 0; part < 3; ++part) {
        if (part > 0) {
            if (i >= text.size() || text[i] != '.')
                return false;
            ++i;
        }
        size_t start = i;
        while (i < text.size() && isdigit(static_cast<unsigned char>(text[i])))
            ++i;
        if (i == start)
            return false;
    }
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (!(isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-'))
            return false;
    }
    return true;
}

UpdateServerImpl::UpdateServerImpl(int timeoutSec, bool testNet, const ServerSettings& settings)
    : m_timeout(timeoutSec), m_caFile(settings.caFile)
{
    // The order counts: the first server is queried first, is the default choice, and keeps its
    // place when all of them fail. Empty URLs are dropped, so the list can end up empty. It does
    // not change after construction and is therefore read without a lock.
    std::vector<std::string> list;
    if (testNet)
        list = {settings.testUrl};
    else
        list = {settings.productionUrl, settings.twinUrl};
    for (const auto& s : list)
        if (!s.empty())
            m_servers.push_back(s);
    m_headers = {"Content-Type: application/json", "Connection: keep-alive"};
}

// Raises both flags before waiting, since a download watches m_cancel but the feedback after it
// watches m_stopping. The handles are taken out under the locks and joined outside them: a
// finishing thread needs the same mutex to fetch its callback, so joining while holding it would
// deadlock.
UpdateServerImpl::~UpdateServerImpl()
{
    // Requests in flight end at their next progress tick.
    m_stopping = 1;
    m_cancel = 1;
    ThreadHandle check, dl;
    {
        std::lock_guard<std::mutex> lock(m_checkMutex);
        check = std::exchange(m_checkThread, ThreadHandle());
    }
    {
        std::lock_guard<std::mutex> lock(m_downloadMutex);
        dl = std::exchange(m_downloadThread, ThreadHandle());
    }
    joinOrDetach(check);
    joinOrDetach(dl);
}

void UpdateServerImpl::joinOrDetach(ThreadHandle& t)
{
    if (!t.held)
        return;
    // Cleared first, so a second call with the same handle does nothing; joining or detaching a
    // thread twice is undefined.
    t.held = false;
    // A callback that starts the next check or download runs on the thread
    // whose handle is being replaced: that thread ends by itself.
    if (pthread_equal(t.id, pthread_self()))
        pthread_detach(t.id);
    else
        pthread_join(t.id, nullptr);
}

// pthread takes a plain function with one void pointer. The member function to run is therefore a
// template argument, and the pointer is left free to carry the object.
template <void (UpdateServerImpl::*Body)()>
void* UpdateServerImpl::threadEntry(void* self)
{
    (static_cast<UpdateServerImpl*>(self)->*Body)();
    return nullptr;
}

void UpdateServerImpl::setErrorCallback(UpdateServer::ErrorCallback cb)
{
    std::lock_guard<std::mutex> lock(m_errorMutex);
    m_errorCb = std::move(cb);
}

// Runs the callback on the thread that met the error: the caller's own in the blocking forms, a
// client thread in the others. The lock is released before the call, so the callback may install
// another one.
void UpdateServerImpl::reportError(int code, const std::string& text)
{
    UpdateServer::ErrorCallback cb;
    {
        std::lock_guard<std::mutex> lock(m_errorMutex);
        cb = m_errorCb;
    }
    if (cb)
        cb(code, text);
}

std::string UpdateServerImpl::chosenServer() const
{
    std::lock_guard<std::mutex> lock(m_checkMutex);
    return m_chosenUrl;
}

// ---- check ----

int UpdateServerImpl::checkUpdate(const CheckUpdateParams& params, UpdateServer::CheckCallback cb)
{
    ThreadHandle old;
    {
        std::lock_guard<std::mutex> lock(m_checkMutex);
        m_checkCb = std::move(cb);
        m_pendingParams = params;
        if (m_checkRunning)
            return 0;  // the running check reports to the callback stored now
        // The last check has left its running state, but its thread may still be inside its
        // callback. Its handle is set aside here and joined after the lock is released.
        old = std::exchange(m_checkThread, ThreadHandle());
        m_checkRunning = true;
        pthread_t id;
        // The new thread first has to take m_checkMutex, held here, so it cannot get going before
        // its handle is stored below.
        int rc = kvsdk::Utils::createThread(&id, &threadEntry<&UpdateServerImpl::checkThreadFunc>, this,
                                            kThreadStack);
        if (rc != 0) {
            m_checkRunning = false;
            fprintf(stderr, "%s: create check thread fail\n", "checkUpdate");
            // The old handle goes back, so that its thread is still joined by a later check or the
            // destructor.
            m_checkThread = old;
            return rc;
        }
        m_checkThread = ThreadHandle{id, true};
    }
    // Waits for the previous callback to return, unless this call comes from that callback; then
    // the thread is detached.
    joinOrDetach(old);
    return 0;
}

void UpdateServerImpl::checkThreadFunc()
{
    CheckUpdateParams params;
    {
        std::lock_guard<std::mutex> lock(m_checkMutex);
        params = m_pendingParams;
    }
    PackageUpdateInfo info;
    checkUpdate(params, info);
    UpdateServer::CheckCallback cb;
    {
        // Taking the callback and leaving the running state in one step: a
        // checkUpdate() either finds this check running and its callback is
        // the one called here, or starts a check of its own.
        std::lock_guard<std::mutex> lock(m_checkMutex);
        cb = m_checkCb;
        m_checkRunning = false;
    }
    if (cb)
        cb(info);
}

// The blocking check, also the body of the threaded one. It asks the servers in turn, keeps the
// best answer in held and returns its errorCode, which is 0 on success. Parameters that fail the
// test return before anything is stored, so the values kept for feedback() stay those of the last
// valid check.
int UpdateServerImpl::checkUpdate(const CheckUpdateParams& params, PackageUpdateInfo& info)
{
    info = PackageUpdateInfo();
    if (params.sn.empty() || params.vid.empty() || params.pid.empty()
        || params.packageVersions.empty()) {
        info.errorCode = -1;
        info.message = "invalid params(sn|vid|pid|packageVersions)";
        fprintf(stderr, "checkUpdate invalid param\n");
        return -1;
    }
    // Stays in place when no server is configured or the object is stopping before the first
    // query.
    info.errorCode = -1;

    Json::Value root(Json::objectValue);
    root["SN"] = params.sn;
    root["VID"] = params.vid;
    root["PID"] = params.pid;
    root["Name"] = params.name;
    root["OEMName"] = params.oemName;
    Json::Value hw(Json::objectValue);
    hw["Version"] = formatVersion(params.hardwareVersion);
    hw["BuildTime"] = formatTime(params.hardwareVersion.buildTime);
    root["HardwareVersion"] = hw;
    for (const auto& v : params.packageVersions) {
        // The type indexes kVersionKeys below, so values outside the table are skipped. If a type
        // occurs twice, the later entry replaces the earlier one.
        if (v.type < PACKAGE_KERNEL || v.type > PACKAGE_SOFTWARE)
            continue;
        Json::Value o(Json::objectValue);
        o["Version"] = formatVersion(v);
        o["BuildTime"] = formatTime(v.buildTime);
        root[kVersionKeys[v.type]] = o;
    }
    const std::string body = writeJson(root);

    {
        // Stored before the queries, so feedback() describes this client even if they all fail.
        std::lock_guard<std::mutex> lock(m_checkMutex);
        m_lastParams = params;
    }

    bool have = false;
    Answer held;
    std::string chosen = m_servers.empty() ? std::string() : m_servers.front();
    if (m_servers.empty()) {
        fprintf(stderr, "checkUpdate: no update server configured\n");
        reportError(-1, "post check data error");
    }
    for (const auto& base : m_servers) {
        if (m_stopping)
            break;
        // Suppose the first server fails and the second succeeds: the second is taken. If both
        // succeed, in 300 and 200 ms, the second is taken only if it offers a package. If both
        // fail, the first one's error is kept.
        Answer a = queryServer(base, body);
        bool take = false;
        if (!have) {
            take = true;
        } else if (a.info.errorCode == 0) {
            // Any success beats a failure; between two successes the faster
            // one that offers something wins.
            if (held.info.errorCode != 0)
                take = true;
            else if (!a.info.packages.empty() && a.elapsedMs < held.elapsedMs)
                take = true;
        }
        if (take) {
            held = a;
            have = true;
            chosen = base;
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_checkMutex);
        m_chosenUrl = chosen;
    }
    if (have)
        info = held.info;
    return info.errorCode;
}

// Sends one check request and turns the reply into an Answer. errorCode starts at -1 and becomes 0
// only for an ErrorCode from 200 to 299 in the JSON body: 200 gives 0, 404 stays 404, and a
// missing or non-integer code gives -1. A failed post and unreadable JSON both leave the -1.
UpdateServerImpl::Answer UpdateServerImpl::queryServer(const std::string& base, const std::string& body)
{
    Answer a;
    a.info.errorCode = -1;
    const auto t0 = std::chrono::steady_clock::now();
    kvsdk::HttpOptions opt;
    opt.timeout = m_timeout;
    opt.headers = m_headers;
    opt.caFile = m_caFile;
    opt.protocols = "https";
    opt.abort = &m_stopping;
    kvsdk::HttpResponse resp;
    kvsdk::HttpClient client;
    int rc = client.post(base + "/update", body, opt, resp);
    if (rc != 0) {
        fprintf(stderr, "post check date error, %d, response data, (%s)\n", rc, resp.text.c_str());
        reportError(-1, "post check data error");
    } else {
        Json::Value v;
        if (!parseJsonObject(resp.text, v)) {
            fprintf(stderr, "json parse error\n");
        } else {
            const Json::Value& ec = v["ErrorCode"];
            int code = ec.isInt() ? ec.asInt() : 0;
            if (code < 200 || code >= 300) {
                std::string msg = stringMember(v, "Message");
                if (msg.empty())
                    msg = "unknown error";
                // A missing or zero ErrorCode is still a failure, never "0".
                if (code == 0)
                    code = -1;
                reportError(code, msg);
                a.info.errorCode = code;
            } else {
                a.info.errorCode = 0;
                a.info.sessionId = stringMember(v, "SessionID");
                // Each package is judged alone: one that is absent, incomplete or malformed is
                // left out without failing the answer. A success with an empty package list is
                // therefore possible.
                for (int t = PACKAGE_KERNEL; t <= PACKAGE_SOFTWARE; ++t) {
                    const Json::Value& p = v[kPackageKeys[t]];
                    if (!p.isObject())
                        continue;
                    PackageInfo pkg;
                    pkg.type = static_cast<PackageType>(t);
                    pkg.version = stringMember(p, "Version");
                    std::string buildTime = stringMember(p, "BuildTime");
                    pkg.md5 = stringMember(p, "MD5");
                    pkg.url = stringMember(p, "URL");
                    if (pkg.version.empty() || buildTime.empty() || pkg.md5.empty() || pkg.url.empty())
                        continue;
                    if (!isPlainVersion(pkg.version)) {
                        fprintf(stderr, "checkUpdate: %s refused, version (%s) is not plain\n",
                                kPackageKeys[t], pkg.version.c_str());
                        continue;
                    }
                    if (!isHexDigest(pkg.md5)) {
                        fprintf(stderr, "checkUpdate: %s refused, bad MD5\n", kPackageKeys[t]);
                        continue;
                    }
                    pkg.buildTime = parseTime(buildTime);
                    a.info.packages.push_back(pkg);
                }
            }
        }
    }
    // Covers the request and the parsing; checkUpdate() compares it between two successful
    // servers.
    a.elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - t0)
                      .count();
    return a;
}

// ---- download ----

int UpdateServerImpl::cancelDownload()
{
    m_cancel = 1;
    return 0;
}

int UpdateServerImpl::download(const DownloadParams& params, UpdateServer::DoneCallback done,
                               UpdateServer::ProgressCallback progress)
{
    ThreadHandle old;
    {
        std::lock_guard<std::mutex> lock(m_downloadMutex);
        m_downloadParams = params;
        m_doneCb = std::move(done);
        m_progressCb = std::move(progress);
        if (m_downloadRunning)
            return 0;  // the running download reports to the callbacks stored now
        old = std::exchange(m_downloadThread, ThreadHandle());
        // Cleared before the thread exists, so a cancelDownload() that follows stops the new run.
        // A call that finds a download running returns earlier and leaves a pending cancel in
        // force.
        m_cancel = 0;
        m_downloadRunning = true;
        pthread_t id;
        int rc = kvsdk::Utils::createThread(&id, &threadEntry<&UpdateServerImpl::downloadThreadFunc>, this,
                                            kThreadStack);
        if (rc != 0) {
            m_downloadRunning = false;
            fprintf(stderr, "%s: download thread create fail, %d\n", "download", rc);
            m_downloadThread = old;
            return rc;
        }
        m_downloadThread = ThreadHandle{id, true};
    }
    joinOrDetach(old);
    return 0;
}

void UpdateServerImpl::downloadThreadFunc()
{
    DownloadParams params;
    {
        std::lock_guard<std::mutex> lock(m_downloadMutex);
        params = m_downloadParams;
    }
    int result = runDownload(params, nullptr);
    const char* text = result == 0 ? "download success"
                       : result == 1 ? "download canceled"
                                     : "download error";
    UpdateServer::DoneCallback cb;
    {
        // Fetched in the same locked step that ends the running state, as in checkThreadFunc(): a
        // download() call either has its callback called here or starts a new thread.
        std::lock_guard<std::mutex> lock(m_downloadMutex);
        cb = m_doneCb;
        m_downloadRunning = false;
    }
    if (cb)
        cb(result, text);
}

int UpdateServerImpl::download(const DownloadParams& params, UpdateServer::ProgressCallback progress)
{
    m_cancel = 0;
    // Passes a pointer even when the callback is empty, so progressRelay() does not fall back to
    // the one stored for the threaded download.
    return runDownload(params, &progress);
}

// Static so that it fits the transport's callback pointer; user is the Relay on runDownload()'s
// stack. In a threaded download the callback is read afresh at each tick, so one stored by a later
// download() takes over midway. Returns the cancel flag, which is 0 until a cancel or the
// destructor sets it.
int UpdateServerImpl::progressRelay(void* user, double total, double now)
{
    auto* relay = static_cast<Relay*>(user);
    UpdateServerImpl* self = relay->impl;
    UpdateServer::ProgressCallback cb;
    if (relay->fixed) {
        cb = *relay->fixed;
    } else {
        std::lock_guard<std::mutex> lock(self->m_downloadMutex);
        cb = self->m_progressCb;
    }
    if (cb)
        cb(relay->type, total, now);
    return self->m_cancel.load();
}

// Fetches the items in order and stops at the first that does not succeed; files finished before
// it stay. Returns 0 for success, 1 for a cancel and -1 for an error. fixed is null for the
// threaded form.
int UpdateServerImpl::runDownload(const DownloadParams& params,
                                  const UpdateServer::ProgressCallback* fixed)
{
    // All items are checked before the first transfer, so one bad entry means that nothing is
    // fetched and no feedback is sent.
    bool valid = !params.vid.empty() && !params.pid.empty() && !params.sessionId.empty()
                 && !params.items.empty();
    for (const auto& item : params.items) {
        if (item.url.empty() || item.localPath.empty() || !isHexDigest(item.md5)
            || !isPlainVersion(item.version)
            || item.type < PACKAGE_KERNEL || item.type > PACKAGE_SOFTWARE)
            valid = false;
    }
    if (!valid) {
        fprintf(stderr, "invaid param\n");
        return -1;
    }

    kvsdk::HttpOptions opt;
    opt.timeout = kDownloadTimeout;
    opt.retries = kDownloadAttempts;
    opt.headers = m_headers;
    opt.cookie = "SessionID=" + params.sessionId;
    opt.progress = &UpdateServerImpl::progressRelay;
    opt.caFile = m_caFile;
    opt.protocols = "https";
    opt.abort = &m_cancel;

    int result = 0;
    for (const auto& item : params.items) {
        // Must outlive the transfer, because opt holds a plain pointer to it. It is made anew per
        // item so that progress carries the right type.
        Relay relay{this, item.type, fixed};
        opt.user = &relay;
        kvsdk::HttpClient client;
        kvsdk::HttpResponse resp;
        int rc = client.download(item.url, item.localPath, opt, resp);
        if (rc == 1) {
            fprintf(stderr, "download cancelled\n");
            result = 1;
        } else if (rc != 0 || resp.code < 200 || resp.code >= 300) {
            reportError(-1, resp.text);
            fprintf(stderr, "download url (%s) error, %s\n", item.url.c_str(), resp.text.c_str());
            result = -1;
        } else if (lower(md5OfFile(item.localPath)) != lower(item.md5)) {
            // The package is code we are about to install: a file that is not
            // the one the server announced is thrown away.
            unlink(item.localPath.c_str());
            reportError(-1, "package md5 mismatch");
            fprintf(stderr, "download url (%s) error, %s\n", item.url.c_str(), "package md5 mismatch");
            result = -1;
        } else {
            result = 0;
        }
        // Sent for failed and cancelled items too. It watches m_stopping, not m_cancel, so a
        // cancel does not suppress its own report.
        feedback(item.type, item.version, result, params.sessionId, params.vid, params.pid);
        if (result != 0)
            break;
    }
    return result;
}

// Tells the server of the last check how one item ended. Its failures go to the error callback or
// the log and do not alter the download's result.
void UpdateServerImpl::feedback(PackageType type, const std::string& version, int result,
                                const std::string& sessionId, const std::string& vid,
                                const std::string& pid)
{
    CheckUpdateParams last;
    std::string base;
    {
        std::lock_guard<std::mutex> lock(m_checkMutex);
        last = m_lastParams;
        base = m_chosenUrl;
    }
    Json::Value root(Json::objectValue);
    root["VID"] = vid;
    root["PID"] = pid;
    root["Type"] = static_cast<int>(type);
    root["Version"] = version;
    root["ClientSN"] = last.sn;
    root["ClientName"] = last.name;
    root["ClientOEM"] = last.oemName;
    // Adds the version installed before the download, taken from the last check. The first entry
    // of the type is used; without one, both fields are left out.
    for (const auto& v : last.packageVersions) {
        if (v.type == type) {
            root["ClientVersion"] = formatVersion(v);
            root["ClientBuildTime"] = formatTime(v.buildTime);
            break;
        }
    }
    root["ClientHardware"] = formatVersion(last.hardwareVersion);
    root["Result"] = result;

    kvsdk::HttpOptions opt;
    opt.timeout = m_timeout;
    opt.headers = m_headers;
    if (!sessionId.empty())
        opt.cookie = "SessionID=" + sessionId;
    opt.caFile = m_caFile;
    opt.protocols = "https";
    opt.abort = &m_stopping;
    kvsdk::HttpClient client;
    kvsdk::HttpResponse resp;
    int rc = client.post(base + "/download/feedback", writeJson(root), opt, resp);
    if (rc != 0) {
        fprintf(stderr, "%s: post download feedback date error, %d\n", "feedback", rc);
        reportError(-1, "post download feedfack data error");
        return;
    }
    Json::Value v;
    if (!parseJsonObject(resp.text, v)) {
        fprintf(stderr, "%s: json parse error\n", "feedback");
        return;
    }
    const Json::Value& ec = v["ErrorCode"];
    int code = ec.isInt() ? ec.asInt() : 0;
    if (code < 200 || code >= 300) {
        fprintf(stderr, "%s: post feedback error, %d\n", "feedback", code);
        std::string msg = stringMember(v, "Message");
        if (msg.empty())
            msg = "feedback unknown error";
        // A missing or zero code is reported as -1, as in queryServer(), so the error callback
        // does not get 0 for a failure.
        reportError(code == 0 ? -1 : code, msg);
    }
}

}  // namespace kvupserver
