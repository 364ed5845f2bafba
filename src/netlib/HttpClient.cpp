/*
 * Carries out HTTP transfers with libcurl, either into memory or into a ".part" file that is
 * resumed between attempts and renamed when whole. Both paths build a fresh curl handle, apply the
 * shared options, run the transfer and free the handle and header list before returning. The
 * static callbacks get the object itself as user data and leave body, status and byte counts in
 * its members, which the calling method reads after the transfer. Since those members belong to
 * one request at a time, an object must not run two requests at once; separate threads need
 * separate objects.
 */
#include "netlib/HttpClient.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <new>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace kvsdk {

namespace {

// The error page of a failed download is kept in memory up to this size.
const size_t kErrorBodyLimit = 64 * 1024;

// The flag makes threads that send their first request together wait until libcurl's global set-up
// has run once. Both request paths call this before they create a handle.
void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Options every request gets: URL, time-out, cookie, headers, TLS checks on,
// no redirects, no signals (the calls run on several threads).
curl_slist* setCommon(CURL* curl, const std::string& url, const HttpOptions& o)
{
    // The returned list must outlive the transfer, because libcurl keeps only a pointer to it; the
    // caller frees it afterwards. It is null when there are no headers, which curl_slist_free_all
    // accepts.
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // This limit covers the whole transfer, not just a stall. With 0 the option stays untouched
    // and libcurl sets no limit of its own.
    if (o.timeout > 0)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(o.timeout));
    if (!o.cookie.empty())
        curl_easy_setopt(curl, CURLOPT_COOKIE, o.cookie.c_str());
    curl_slist* list = nullptr;
    for (const auto& h : o.headers) {
        if (h.empty())
            continue;
        // The append returns null on failure and leaves the old list intact, so the result goes
        // through a second pointer to keep the list reachable for freeing.
        curl_slist* next = curl_slist_append(list, h.c_str());
        if (!next)
            break;
        list = next;
    }
    if (list)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!o.caFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, o.caFile.c_str());
    if (!o.protocols.empty()) {
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, o.protocols.c_str());
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, o.protocols.c_str());
    }
    // A 3xx reply therefore arrives as its own status: get() and post() hand it to the caller,
    // download() ends on it as an HTTP error.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    return list;
}

// A transfer without a status code counts as 200, which is also the answer when a connection
// failed before any reply. The result means something only together with the CURLcode of the
// transfer.
int responseCode(CURL* curl)
{
    long code = 0;
    if (curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code) != CURLE_OK || code == 0)
        return 200;
    return static_cast<int>(code);
}

// Failures that another attempt cannot mend: a URL or protocol refused, the
// local file not writable, memory exhausted.
bool worthRetrying(CURLcode rc)
{
    switch (rc) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_NOT_BUILT_IN:
    // A sink that returns fewer bytes than it was given produces this code, so a failed write to
    // the part file ends the download at once.
    case CURLE_WRITE_ERROR:
    case CURLE_OUT_OF_MEMORY:
    case CURLE_BAD_FUNCTION_ARGUMENT:
        return false;
    // Everything else, such as a time-out or a lost connection, may pass, and the next attempt
    // continues from the bytes already on disk.
    default:
        return true;
    }
}

bool is2xx(int code) { return code >= 200 && code < 300; }

}  // namespace

// Without a flag pointer a request can't be aborted this way. The flag is only read here;
// resetting it is up to its owner.
bool HttpClient::aborted() const
{
    return m_abort && m_abort->load() != 0;
}

// Sleeps ms milliseconds in short slices; false when the abort flag was set.
bool HttpClient::pauseBeforeRetry(int ms) const
{
    // The slices bound how long an abort goes unnoticed: a pause of 120 ms sleeps about 50, 50 and
    // 20 ms, with the flag read before each. The steady clock keeps changes of the system time
    // from stretching the pause.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (aborted())
            return false;
        auto left = end - std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            left, std::chrono::milliseconds(50)));
    }
    // Catches a flag that was set during the last slice.
    return !aborted();
}

size_t HttpClient::memorySink(char* data, size_t size, size_t count, void* self)
{
    auto* c = static_cast<HttpClient*>(self);
    size_t n = size * count;
    // An exception must not travel through libcurl's C code, so it is turned into a short count,
    // which makes libcurl stop with a write error.
    try {
        c->m_body.append(data, n);
    } catch (const std::bad_alloc&) {
        c->m_bodyFailed = true;
        return 0;
    }
    return n;
}

size_t HttpClient::fileSink(char* data, size_t size, size_t count, void* self)
{
    auto* c = static_cast<HttpClient*>(self);
    size_t n = size * count;
    if (!c->m_statusChecked) {
        // The status is known once the body starts: an error page must never
        // reach the part file, and a server that ignored the range request
        // sends the whole file again.
        c->m_statusChecked = true;
        int code = responseCode(c->m_curl);
        if (!is2xx(code)) {
            c->m_httpError = true;
        } else if (c->m_resumePos > 0 && code == 200) {
            // Buffered bytes go out first, so that none of them can land in the file after it was
            // emptied. The file is open for appending, so the next write starts at the new end,
            // position 0, without a seek.
            fflush(c->m_file);
            if (ftruncate(fileno(c->m_file), 0) != 0)
                return 0;
            // Progress counts from zero again, since the reply now carries the whole file.
            c->m_offset = 0;
        }
    }
    // The full count is returned even when the text is cut, so the transfer runs to its end
    // instead of failing as a write error. With 60 KiB held, a chunk of 16 KiB adds only its first
    // 4 KiB.
    if (c->m_httpError) {
        if (c->m_body.size() < kErrorBodyLimit)
            c->m_body.append(data, std::min(n, kErrorBodyLimit - c->m_body.size()));
        return n;
    }
    size_t written = fwrite(data, 1, n, c->m_file);
    if (written != n) {
        printf("save download file failed: %d\n", ferror(c->m_file));
        return 0;
    }
    // Only bytes that went to the file count here; download() uses the sum to tell an attempt that
    // got somewhere from one that brought nothing.
    c->m_received += static_cast<long long>(n);
    return n;
}

// Turns the figures of one attempt into figures for the whole file and passes them on only when
// they have grown. With 1000 bytes kept from before and 200 of the remaining 500 received, the
// callback sees a total of 1500 and 1200 now. A non-zero answer from it makes libcurl abort, which
// download() reports as 1.
int HttpClient::progressFilter(void* self, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto* c = static_cast<HttpClient*>(self);
    if (c->aborted())
        return 1;
    if (c->m_httpError)
        return 0;
    if ((total <= 0 && now <= 0) || static_cast<double>(now) <= c->m_lastNow)
        return 0;
    c->m_lastNow = static_cast<double>(now);
    if (c->m_progress)
        return c->m_progress(c->m_user, c->m_offset + static_cast<double>(total),
                             c->m_offset + static_cast<double>(now));
    return 0;
}

int HttpClient::abortOnly(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<HttpClient*>(self)->aborted() ? 1 : 0;
}

// Installed only when a progress callback was given, so the pointer needs no check here. Unlike
// the download filter, it passes on every call, including those without new bytes.
int HttpClient::getProgress(void* self, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto* c = static_cast<HttpClient*>(self);
    if (c->aborted())
        return 1;
    return c->m_progress(c->m_user, static_cast<double>(total), static_cast<double>(now));
}

int HttpClient::get(const std::string& url, const HttpOptions& options, HttpResponse& response)
{
    return toMemory(url, nullptr, options, response);
}

int HttpClient::post(const std::string& url, const std::string& body, const HttpOptions& options,
                     HttpResponse& response)
{
    return toMemory(url, &body, options, response);
}

// Returns 0 for any completed exchange, error statuses such as 404 included, so callers must look
// at response.code too. On -1 the text holds libcurl's description of the result instead of a
// body.
int HttpClient::toMemory(const std::string& url, const std::string* body, const HttpOptions& options,
                         HttpResponse& response)
{
    response = HttpResponse();
    globalInit();
    CURL* curl = curl_easy_init();
    if (!curl) {
        printf(body ? "curl_easy_init failed\n" : "curl_easy_init fail\n");
        return -1;
    }
    m_curl = curl;
    m_body.clear();
    m_bodyFailed = false;
    m_abort = options.abort;
    // A post reports no progress; it is only cut short by the abort flag.
    m_progress = body ? nullptr : options.progress;
    m_user = options.user;
    curl_slist* headers = setCommon(curl, url, options);
    if (body) {
        // libcurl does not copy the body, so the string must stay unchanged until the transfer is
        // over. The explicit size lets it contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
        // Replaces only the method word; the body is still sent as for a post.
        if (options.put)
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &HttpClient::memorySink);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    // libcurl calls the progress function only with NOPROGRESS off. Without a callback and a flag
    // there is nothing to ask, so it stays on.
    if (m_progress || m_abort) {
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION,
                         m_progress ? &HttpClient::getProgress : &HttpClient::abortOnly);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    }
    CURLcode rc = curl_easy_perform(curl);
    int result = 0;
    // A post must bring a reply body back; a get may come back empty.
    if (rc != CURLE_OK || (body && m_body.empty())) {
        if (body)
            printf("post failed: %d\n", static_cast<int>(rc));
        response.text = curl_easy_strerror(rc);
        result = -1;
    } else {
        response.text = m_body;
        response.code = responseCode(curl);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    m_curl = nullptr;
    m_body.clear();
    return result;
}

int HttpClient::download(const std::string& url, const std::string& localPath,
                         const HttpOptions& options, HttpResponse& response)
{
    response = HttpResponse();
    globalInit();
    const std::string partPath = localPath + ".part";
    const int attempts = std::max(1, options.retries);
    int result = -1;

    // Append mode keeps what an earlier run left behind when it ended before its clean-up, and the
    // first attempt resumes from there.
    m_file = fopen(partPath.c_str(), "ab");
    if (!m_file) {
        printf("fopen file (%s) fail\n", partPath.c_str());
        response.text = "cannot open " + partPath;
    } else {
        m_offset = 0;
        m_lastNow = 0;
        m_progress = options.progress;
        m_user = options.user;
        m_abort = options.abort;
        int delay = std::max(1, options.retryDelayMs);
        // The upper limit is never below the first delay, even if the options say so.
        const int delayMax = std::max(delay, options.retryDelayMaxMs);

        for (int attempt = 0; attempt < attempts; ++attempt) {
            if (aborted()) {
                result = 1;
                response.text = "download aborted by callback";
                printf("download aborted by callback\n");
                break;
            }
            struct stat st;
            // The flush comes before the length is read, because bytes still in the stdio buffer
            // would be missing from it; the range would then start too early and those bytes would
            // be stored twice.
            if (fflush(m_file) != 0 || fstat(fileno(m_file), &st) != 0) {
                printf("ftell error\n");
                response.text = "cannot read the length of " + partPath;
                result = -1;
                break;
            }
            CURL* curl = curl_easy_init();
            if (!curl) {
                printf("crul_easy_init fail\n");
                response.text = "curl_easy_init failed";
                result = -1;
                break;
            }
            m_curl = curl;
            // The length on disk is the position to resume from: 1000 bytes give the range
            // "1000-", an empty file sends no range at all.
            m_resumePos = static_cast<long long>(st.st_size);
            m_offset = static_cast<double>(m_resumePos);
            // "now" counts from 0 again in every attempt; the offset carries
            // what earlier attempts brought
            m_lastNow = 0;
            m_received = 0;
            m_statusChecked = false;
            m_httpError = false;
            m_body.clear();

            curl_slist* headers = setCommon(curl, url, options);
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &HttpClient::fileSink);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
            curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &HttpClient::progressFilter);
            curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
            // The range goes out as a plain header so that the reply's status
            // decides what happens: 206 appends, 200 starts the file again, an
            // error status ends the download.
            const std::string range = std::to_string(m_resumePos) + "-";
            if (m_resumePos > 0)
                curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());

            CURLcode rc = curl_easy_perform(curl);
            // The status has to be read before the handle is cleaned up.
            int code = responseCode(curl);
            curl_slist_free_all(headers);
            curl_easy_cleanup(curl);
            m_curl = nullptr;

            // The flag covers an error reply with a body, even if the transfer broke off later.
            // The second test covers one without a body, for which the sink never ran.
            if (m_httpError || (rc == CURLE_OK && !is2xx(code))) {
                // An HTTP error ends the download; its body goes to the
                // caller, not into the file.
                result = -1;
                response.code = code;
                response.text = m_body.empty() ? "HTTP error " + std::to_string(code) : m_body;
                printf("download failed: HTTP %d\n", code);
                break;
            }
            if (rc == CURLE_OK) {
                result = 0;
                response.code = code;
                break;
            }
            // Both the abort flag and a non-zero answer from the progress callback end here.
            if (rc == CURLE_ABORTED_BY_CALLBACK) {
                result = 1;
                response.text = "download aborted by callback";
                printf("download aborted by callback\n");
                break;
            }
            result = -1;
            response.text = curl_easy_strerror(rc);
            if (!worthRetrying(rc)) {
                printf("download failed: %d\n", static_cast<int>(rc));
                break;
            }
            printf("download failed: %d, will try again\n", static_cast<int>(rc));
            // No pause follows the last attempt; its error text and -1 stand as the result.
            if (attempt + 1 < attempts) {
                // The wait grows only while attempts bring nothing. With a first delay of 1000 ms
                // and a limit of 5000, the pauses are 1000, 2000, 4000, 5000; an attempt that
                // stored bytes sets the next one back to 1000.
                if (m_received > 0)
                    delay = std::max(1, options.retryDelayMs);
                if (!pauseBeforeRetry(delay)) {
                    result = 1;
                    response.text = "download aborted by callback";
                    printf("download aborted by callback\n");
                    break;
                }
                if (m_received == 0)
                    delay = std::min(delayMax, delay * 2);
            }
        }

        // The data is forced to disk before the rename, so a power cut can't leave the final name
        // on a file whose content was never written.
        if (result == 0 && (fflush(m_file) != 0 || fsync(fileno(m_file)) != 0)) {
            response.text = "cannot write " + partPath;
            result = -1;
        }
        // The file is closed whatever the result, but a close error changes only a success, so an
        // earlier error text is kept.
        if (fclose(m_file) != 0 && result == 0) {
            response.text = "cannot write " + partPath;
            result = -1;
        }
        m_file = nullptr;
    }

    if (result == 0) {
        // rename replaces an existing file in one step
        if (rename(partPath.c_str(), localPath.c_str()) != 0) {
            response.text = "cannot rename " + partPath;
            unlink(partPath.c_str());
            result = -1;
        }
    } else {
        // A failed or aborted call leaves no part file, so resuming works between the attempts of
        // one call and not from one failed call to the next.
        unlink(partPath.c_str());
    }
    m_body.clear();
    return result;
}

}  // namespace kvsdk
