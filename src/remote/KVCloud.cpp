/*
 * Links the printer to a cloud service: registers it, obeys the commands in the service's replies
 * and reports the printer's state. connect() starts a worker thread that registers and then starts
 * the client's status loop. Replies reach handleCommand(), which queues pause, resume and cancel
 * to this object's thread, or has startJob() run the worker again for a download. m_statusLock
 * guards the shared record m_status; m_threadLock guards the worker's start and join and is taken
 * first where both are held. The worker must not take m_threadLock, since disconnect() joins it
 * while holding that lock.
 */
#include "remote/KVCloud.h"

#include "remote/CloudHost.h"
#include "core/LogWrite.h"

#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <unistd.h>

#ifndef PRINTER_USB_VENDOR_ID
#define PRINTER_USB_VENDOR_ID 0x0000
#endif

using kvsdk::CloudClient;
using kvsdk::CloudPrinterStatus;
using kvsdk::CloudReply;

namespace {

const size_t kBridgeStack = 4 * 1024 * 1024;

// Four upper-case hex digits of the low 16 bits, so the text and its end mark fit in buf: 0x1a2b
// gives "1A2B", the fallback 0x0000 gives "0000".
std::string vidText()
{
    char buf[8];
    snprintf(buf, sizeof buf, "%04X", unsigned(PRINTER_USB_VENDOR_ID) & 0xffffu);
    return buf;
}

// Text from the service as it may go into a log line: printable ASCII, cut
// short.
std::string logSafe(const std::string& text)
{
    // At most 64 characters plus "..." come out; a text of exactly 64 stays whole. A newline or a
    // byte of a multi-byte character becomes '?', so one text stays on one log line.
    std::string out;
    for (char c : text) {
        if (out.size() >= 64) {
            out += "...";
            break;
        }
        out += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    return out;
}

// The file name a job is stored under: the last part of its name, which must
// be a plain visible name.
std::string jobFileName(const std::string& jobName)
{
    // "a/b/job.x" gives "job.x"; "a/" gives an empty name and is refused. The leading-dot test
    // refuses ".." and also keeps a job's name apart from the hidden ".cloud-" names downloadJob()
    // writes. An empty result tells startJob() to refuse the job.
    const size_t slash = jobName.find_last_of('/');
    const std::string name = slash == std::string::npos ? jobName : jobName.substr(slash + 1);
    if (name.empty() || name[0] == '.' || name.size() > 255)
        return std::string();
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\')
            return std::string();
    return name;
}

}  // namespace

// Sets the client up but starts no thread; connect() does that. The address and trust store are
// remembered so that connect() can tell whether they have changed since.
KVCloud::KVCloud(CloudHost* host, int statusIntervalSec) : m_host(host)
{
    m_baseUrl = m_host->baseUrl();
    m_caFile = m_host->caFile();
    m_client.reset(new CloudClient(m_baseUrl, statusIntervalSec, 10, m_caFile));
    m_client->setCommandCallback(&KVCloud::onCommand, this);
    m_client->setConnectStateCallback(&KVCloud::onConnectState, this);
    m_client->setSnapshotCallback(&KVCloud::onSnapshot, this);
    m_info.PrinterName = m_host->machineName();
    m_info.Vid = vidText();
    m_info.Pid = "010F";
    m_info.SN = m_host->serial();
    m_info.Version = m_host->firmwareVersion();
    LOGI("%s: H %d", "KVCloud::KVCloud()", __LINE__);
}

KVCloud::~KVCloud()
{
    // Cleared before the lock is taken: a startJob() that gets m_threadLock later sees the cloud
    // off and starts nothing, while a thread it started earlier is joined below.
    m_on = false;
    ++m_session;
    {
        std::lock_guard<std::mutex> lock(m_threadLock);
        {
            std::lock_guard<std::mutex> s(m_sleepLock);
            // Set under m_sleepLock, so the change cannot fall between the test and the wait in
            // sleepAbortable() and leave the worker asleep for its full time.
            m_abort = 1;
        }
        m_sleepWake.notify_all();
        joinThread();
    }
    // The worker uses m_client, so the client goes only after the join.
    m_client.reset();
    LOGI("%s: H %d", "virtual KVCloud::~KVCloud()", __LINE__);
}

void KVCloud::setRegCodeDir(const std::string& dir)
{
    // No lock here, though registration() reads the directory on the worker thread: set it before
    // connect().
    m_regCodeDir = dir;
}

void KVCloud::setDownloadDir(const std::string& dir)
{
    std::lock_guard<std::mutex> lock(m_statusLock);
    m_downloadDir = dir;
}

int KVCloud::loadRegistrationCode(std::string& code)
{
    // Any read failure becomes 1. connect() ignores the result, so registration is tried without a
    // stored code too.
    const int rc = CloudClient::readRegistrationCode(m_regCodeDir + "/" + codeFileName(), code);
    printf("read RegistrationCode from lcoal file: %s\n", kvsdk::maskedSecret(code).c_str());
    return rc == 0 ? 0 : 1;
}

void KVCloud::joinThread()
{
    // The caller holds m_threadLock. The flag stays set after the thread's work has ended, so a
    // finished thread is still joined before create() is called again.
    if (m_threadStarted) {
        join();
        m_threadStarted = false;
    }
}

int KVCloud::connect()
{
    std::lock_guard<std::mutex> lock(m_threadLock);
    // registration() starts the status loop before its own thread ends, so testing both leaves no
    // gap in which a live session looks dead.
    const bool working = (m_threadStarted && isAlive()) || m_client->isRunning();
    if (m_on && working) {
        bool connected = false;
        m_client->getConnectState(connected);
        printf("connection:%d\n", int(connected));
        return 0;
    }
    joinThread();
    // The status loop of a session whose registration failed is gone;
    // nothing else may be running when the client is replaced.
    m_client->stop();
    // The service's address and trust store as they are set now.
    const std::string base = m_host->baseUrl();
    const std::string ca = m_host->caFile();
    // A changed address or trust store needs a new client. The status interval is carried over,
    // and the callbacks are set again because they were registered with the old client.
    if (base != m_baseUrl || ca != m_caFile) {
        m_baseUrl = base;
        m_caFile = ca;
        const int interval = m_client->getStatusInterval();
        m_client.reset(new CloudClient(m_baseUrl, interval, 10, m_caFile));
        m_client->setCommandCallback(&KVCloud::onCommand, this);
        m_client->setConnectStateCallback(&KVCloud::onConnectState, this);
        m_client->setSnapshotCallback(&KVCloud::onSnapshot, this);
    }
    m_on = true;
    ++m_session;
    // Reset only after the old worker is joined, or that worker could miss its abort. Left at 1
    // from disconnect(), it would end the new registration early.
    m_abort = 0;
    loadRegistrationCode(m_info.RegistrationCode);
    m_info.PrinterName = m_host->machineName();
    m_info.SN = m_host->serial();
    m_info.Version = m_host->firmwareVersion();
    m_info.MAC = m_host->macAddress();
    m_ip = m_host->ipAddress();
    // Makes threadMain() choose registration; it must be set before create(), as the new thread
    // reads it.
    m_downloadPending = false;
    if (create(false, kBridgeStack) != 0) {
        LOGE("KVCloud: the cloud thread could not start");
        return -1;
    }
    m_threadStarted = true;
    return 0;
}

// Ends the session in a fixed order: mark it off, abort and join the worker, then stop the status
// loop. The loop is stopped after the join because registration() may start it just before its
// thread ends, and outside m_threadLock because startJob(), called from a reply, takes that lock.
int KVCloud::disconnect()
{
    LOGI("%s: H %d", "virtual int KVCloud::disconnect()", __LINE__);
    m_on = false;
    ++m_session;
    {
        // A registration or download in progress ends at once.
        std::lock_guard<std::mutex> lock(m_threadLock);
        {
            std::lock_guard<std::mutex> s(m_sleepLock);
            m_abort = 1;
        }
        m_sleepWake.notify_all();
        joinThread();
    }
    // Always: a status loop left running would obey later commands.
    m_client->stop();
    return 0;
}

bool KVCloud::isConnected()
{
    bool connected = false;
    m_client->getConnectState(connected);
    return connected;
}

void KVCloud::cancelDownload()
{
    std::lock_guard<std::mutex> lock(m_threadLock);
    // A registration in progress is left alone, as m_downloadPending is false then. The flag stays
    // true after a download has ended; a late cancel merely sets m_abort, which startJob() clears
    // before the next one.
    if (!m_threadStarted || !m_downloadPending)
        return;
    LOGI("Cloud job download cancelled");
    {
        std::lock_guard<std::mutex> s(m_sleepLock);
        // No join here, so the GUI thread does not wait: downloadJob() notices the abort, cleans
        // up and reports the failure while the session goes on.
        m_abort = 1;
    }
    m_sleepWake.notify_all();
}

CloudPrinterStatus KVCloud::status()
{
    std::lock_guard<std::mutex> lock(m_statusLock);
    return m_status;
}

// Called with m_statusLock held, so records are queued in the order the changes were made.
void KVCloud::post(const CloudPrinterStatus& status)
{
    // Queued for the status loop; nothing waits for the service here.
    m_client->setStatus(status, m_on.load());
}

void KVCloud::clearJob(CloudPrinterStatus& s)
{
    // "ready" is what startJob() demands before it takes a job. The job name, the cumulative
    // volume and the registration fields are kept. When s is m_status, the caller holds
    // m_statusLock.
    s.Status = "ready";
    s.ErrorCode = 0;
    s.Message.clear();
    s.Detail.JobID.clear();
    s.Detail.JobStatus.clear();
    s.Detail.SlicePath.clear();
    s.Detail.JobErrorCode = 0;
    s.Detail.PrintProgress = 0;
    s.Detail.Duration = 0;
    s.Detail.DownloadProgress = 0;
    s.Detail.EstimateTime = 0;
    s.Detail.EstimateVolume = 0;
}

// True after the full time, false when aborted. An abort set before the call returns at once,
// because the condition is tested before waiting.
bool KVCloud::sleepAbortable(int seconds)
{
    std::unique_lock<std::mutex> lock(m_sleepLock);
    m_sleepWake.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_abort.load() != 0; });
    return m_abort.load() == 0;
}

void* KVCloud::threadMain()
{
    LOGI("%s: H %d", "virtual void* KVCloud::threadMain()", __LINE__);
    if (m_downloadPending)
        downloadJob();
    else
        registration();
    return nullptr;
}

void KVCloud::registration()
{
    // Only a reply without an AuthToken is tried again, after 5 seconds and up to three attempts
    // in all; a failed registerPrinter() ends the session at the first attempt.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        printf("begin register printer\n");
        if (m_client->registerPrinter(m_info, &m_abort) != 0) {
            // The cloud was switched off meanwhile: no failure event, since the user asked for it.
            if (m_abort.load())
                return;
            printf("register printer failed\n");
            LOGE("Cloud registration failed");
            // The session is over: the cloud is off until switched on again.
            m_on = false;
            emitEvent(CLOUD_EVENT_CONNECT, QStringLiteral("-1"));
            return;
        }
        if (!m_info.RegistrationCode.empty()
            && CloudClient::saveRegistrationCode(m_regCodeDir + "/" + codeFileName(), m_info.RegistrationCode) != 0)
            LOGE("Cloud registration code could not be saved in %s", m_regCodeDir.c_str());
        printf("end register printer\n");
        if (m_info.AuthToken.empty()) {
            if (!sleepAbortable(5))
                return;
            continue;
        }
        printf("register printer success, RegistrationCode: %s\n", kvsdk::maskedSecret(m_info.RegistrationCode).c_str());
        break;
    }
    CloudPrinterStatus s;
    {
        std::lock_guard<std::mutex> lock(m_statusLock);
        s = m_status;
        s.RegistrationCode = m_info.RegistrationCode;
        s.Detail.RegistrationCode = m_info.RegistrationCode;
        s.SN = m_info.SN;
        s.AuthToken = m_info.AuthToken;
        // Drops any job left over from an earlier session, so the printer registers as ready.
        clearJob(s);
        s.Detail.PrinterName = m_info.PrinterName;
        s.Detail.FirmwareVersion = m_info.Version;
        s.Detail.ModelName = "Tessel 6K";
        s.Detail.IPAddress = m_ip;
        s.Detail.CumulativeVolume = 120.5f;
        m_status = s;
    }
    // The loop's first post carries the record at once.
    m_client->setStatus(s, false);
    if (m_abort.load())
        return;
    m_client->start();
}

void KVCloud::onCommand(void* user, const CloudReply& reply)
{
    static_cast<KVCloud*>(user)->handleCommand(reply);
}

// Emitted without the session check of deliverCommand(), so a loss of connection is still shown
// while the cloud is being switched off.
void KVCloud::onConnectState(bool connected, void* user)
{
    static_cast<KVCloud*>(user)->emitEvent(connected ? CLOUD_EVENT_CONNECT : CLOUD_EVENT_DISCONNECT,
                                           QStringLiteral("0"));
}

std::string* KVCloud::onSnapshot(void*, std::string& path)
{
    // No camera on this printer.
    path.clear();
    return &path;
}

void KVCloud::emitEvent(int event, const QString& text)
{
    emit sig_cloud_event(event, text);
}

void KVCloud::deliverCommand(int event, const QString& text)
{
    // The session is noted when the command arrives and compared when it runs on this object's
    // thread. m_on alone would not do: a pause queued in session 1 must not act after a quick off
    // and on, when m_on is true again but the session is 3.
    const unsigned session = m_session.load();
    QMetaObject::invokeMethod(
        this,
        [this, event, text, session] {
            if (m_on.load() && m_session.load() == session)
                emit sig_cloud_event(event, text);
            else
                LOGW("Cloud command %d dropped: the cloud was switched off", event);
        },
        Qt::QueuedConnection);
}

void KVCloud::handleCommand(const CloudReply& reply)
{
    // An error reply leaves m_lastCommand and m_sentJob as they were, so a command repeated after
    // it is not obeyed twice.
    if (reply.ErrorCode != 200) {
        printf("cloud error: %s\n", logSafe(reply.Message).c_str());
        LOGE("Cloud Error:%s", logSafe(reply.Message).c_str());
        return;
    }
    {
        // A failed job is forgotten once a reply comes without it.
        const std::string sent = reply.Command == "newjob" ? reply.Data.JobID : std::string();
        std::lock_guard<std::mutex> lock(m_statusLock);
        // Job "A" fails: further replies with "A" are skipped, a reply without it clears the mark,
        // and the next "A" is fetched again.
        if (m_failedJob != sent)
            m_failedJob.clear();
        m_sentJob = sent;
    }
    if (reply.Command.empty()) {
        // The service has nothing more to say: the next command is new.
        m_lastCommand.clear();
        return;
    }
    if (reply.Command == "newjob") {
        // A job that printed is never fetched again, however often the
        // service repeats it; a failed one only when sent anew.
        {
            std::lock_guard<std::mutex> lock(m_statusLock);
            if (m_handledJobs.count(reply.Data.JobID) || m_failedJob == reply.Data.JobID)
                return;
        }
        if (m_lastCommand != "newjob")
            LOGI("Cloud get command[%s]", "newjob");
        m_lastCommand = reply.Command;
        // Repeats of a job are passed on too, unlike other commands: startJob() refuses one while
        // the printer is busy, and a later repeat is taken once the status is "ready".
        startJob(reply.Data);
        return;
    }
    // The same command in the following replies is the one already obeyed.
    if (reply.Command == m_lastCommand)
        return;
    // "pause", "pause" acts once; "pause", "resume", "pause" acts three times. An unknown command
    // is remembered and logged but delivers nothing.
    m_lastCommand = reply.Command;
    LOGI("Cloud get command[%s]", logSafe(reply.Command).c_str());
    if (reply.Command == "pause")
        deliverCommand(CLOUD_EVENT_PAUSE, QString());
    else if (reply.Command == "resume")
        deliverCommand(CLOUD_EVENT_RESUME, QString());
    else if (reply.Command == "cancel")
        deliverCommand(CLOUD_EVENT_CANCEL, QString());
}

// Returns 0 when the download started or a bad job was reported, -1 when the printer is not ready,
// the cloud is off or no thread could start.
int KVCloud::startJob(const kvsdk::CloudJobData& job)
{
    CloudPrinterStatus s;
    {
        std::lock_guard<std::mutex> lock(m_statusLock);
        s = m_status;
    }
    printf("printer's status is %s\n", s.Status.c_str());
    if (s.Status != "ready") {
        printf("printer's status is not ready\n");
        return -1;
    }
    const std::string name = jobFileName(job.JobName);
    // From here on, repeats of the job are turned away by the "ready" test above.
    s.Status = "busy";
    s.ErrorCode = 0;
    s.Message.clear();
    s.Detail.JobID = job.JobID;
    s.Detail.JobStatus = "received";
    s.Detail.JobErrorCode = 0;
    s.Detail.SlicePath = job.SlicePath;
    s.Detail.JobName = job.JobName;
    s.Detail.PrintProgress = 0;
    s.Detail.DownloadProgress = 0;
    s.Detail.EstimateTime = job.EstimateTime;
    s.Detail.EstimateVolume = job.EstimateVolume;
    {
        std::lock_guard<std::mutex> lock(m_statusLock);
        m_status = s;
        post(m_status);
    }
    if (name.empty() || kvsdk::cloudJobUrl(m_baseUrl, job.SlicePath).empty()) {
        // Nothing to fetch: the service hears of the error, and the printer
        // is ready for the next job.
        LOGE("Cloud job refused: name \"%s\", path \"%s\"", logSafe(job.JobName).c_str(),
             logSafe(job.SlicePath).c_str());
        jobFailed(job.JobID);
        std::lock_guard<std::mutex> lock(m_statusLock);
        m_status.Detail.JobStatus = "error";
        m_status.Detail.JobErrorCode = 1;
        post(m_status);
        // Two records are posted in turn: the error with the job's ID, then the cleared one that
        // frees the printer.
        clearJob(m_status);
        post(m_status);
        return 0;
    }
    {
        std::lock_guard<std::mutex> lock(m_statusLock);
        m_status.Detail.JobStatus = "downloading";
        post(m_status);
        m_jobPath = m_downloadDir + "/" + name;
    }
    std::lock_guard<std::mutex> lock(m_threadLock);
    // Tested under the lock because disconnect() clears m_on before taking it. The job left in
    // m_status is cleared by the next registration().
    if (!m_on.load())
        return -1;
    joinThread();
    // Set before create(), as the new thread reads these at once; m_abort may still be 1 from a
    // cancelled download.
    m_downloadPending = true;
    m_abort = 0;
    m_lastPercent = -1;
    if (create(false, kBridgeStack) != 0) {
        LOGE("KVCloud: the download thread could not start");
        jobFailed(job.JobID);
        std::lock_guard<std::mutex> s2(m_statusLock);
        clearJob(m_status);
        post(m_status);
        return -1;
    }
    m_threadStarted = true;
    return 0;
}

int KVCloud::onProgress(void* user, double total, double now)
{
    auto* self = static_cast<KVCloud*>(user);
    // An unknown or empty total is skipped, which also avoids dividing by zero. 512 of 2048 gives
    // 25; 2048 of 2048 gives 100, held at 99. A percent equal to the last one sends no event.
    if (total > 1) {
        // Whole percents; 100 is said once the file is in place.
        int percent = static_cast<int>(now * 100.0 / total);
        percent = std::max(0, std::min(99, percent));
        if (percent != self->m_lastPercent) {
            self->m_lastPercent = percent;
            self->emitEvent(CLOUD_EVENT_DOWNLOAD, QString::number(percent));
        }
    }
    // Cancelling goes through m_abort, not through this result.
    return 0;
}

void KVCloud::downloadJob()
{
    // Copied under the lock, so that the long download runs without it and status updates are not
    // held up.
    std::string jobPath, slicePath, dir, jobId;
    {
        std::lock_guard<std::mutex> lock(m_statusLock);
        jobPath = m_jobPath;
        slicePath = m_status.Detail.SlicePath;
        dir = m_downloadDir;
        jobId = m_status.Detail.JobID;
    }
    const std::string name = jobPath.substr(jobPath.find_last_of('/') + 1);
    // Written under a hidden name, renamed when whole; a piece of another
    // job under the same name is never continued.
    const std::string hidden = dir + "/.cloud-" + name;
    unlink(hidden.c_str());
    unlink((hidden + ".part").c_str());
    m_lastPercent = 0;
    emitEvent(CLOUD_EVENT_DOWNLOAD, QStringLiteral("0"));
    int rc = m_client->download(slicePath, hidden, &KVCloud::onProgress, this, &m_abort);
    if (rc == 0) {
        m_host->removeModelFile(jobPath);
        if (rename(hidden.c_str(), jobPath.c_str()) != 0)
            rc = -1;
    }
    // A failed rename ends here as well, so no partial or hidden file stays behind.
    if (rc != 0) {
        unlink(hidden.c_str());
        unlink((hidden + ".part").c_str());
        LOGE("Cloud job download %s: %s", rc == 1 ? "cancelled" : "failed", logSafe(name).c_str());
        // Marked before clearJob() makes the printer ready; the other way round, a repeat from the
        // service could restart the job in between. This holds for a cancelled download too.
        jobFailed(jobId);
        {
            std::lock_guard<std::mutex> lock(m_statusLock);
            m_status.Status = "busy";
            m_status.Detail.JobStatus = "error";
            m_status.Detail.JobErrorCode = 1;
            post(m_status);
            // Reported; the printer takes the next job.
            clearJob(m_status);
            post(m_status);
        }
        emitEvent(CLOUD_EVENT_DOWNLOAD, QStringLiteral("-1"));
        return;
    }
    ::sync();
    LOGI("Cloud job downloaded: %s", logSafe(name).c_str());
    emitEvent(CLOUD_EVENT_DOWNLOAD, QStringLiteral("100"));
    // Goes through deliverCommand(), so a job that finishes just as the cloud is switched off does
    // not print. The status stays "busy" until the window reports a start or an end.
    deliverCommand(CLOUD_EVENT_PRINT, QString::fromUtf8(jobPath.c_str()));
}

// Takes m_statusLock itself, so the caller must not hold it. If the service stopped sending the
// job while it was being fetched, m_sentJob differs and no mark is set.
void KVCloud::jobFailed(const std::string& jobId)
{
    std::lock_guard<std::mutex> lock(m_statusLock);
    // Sent anew after the service stopped sending it: a new try.
    if (!jobId.empty() && m_sentJob == jobId)
        m_failedJob = jobId;
}

int KVCloud::syncLocalPrinterStatus(int event)
{
    LOGI("%s %d", "syncLocalPrinterStatus", event);
    std::lock_guard<std::mutex> lock(m_statusLock);
    CloudPrinterStatus& s = m_status;
    switch (event) {
    // The job counts as handled when printing starts, not when its download ends, so one that
    // never printed can be sent again.
    case 1: {
        LOGI("%s: H %d", "int KVCloud::startPrint(std::string)", __LINE__);
        // The cloud's job (if this is one) is handled from now on.
        if (!s.Detail.JobID.empty())
            m_handledJobs.insert(s.Detail.JobID);
        s.Status = "busy";
        s.Detail.JobStatus = "printing";
        s.ErrorCode = 0;
        s.Message.clear();
        float minutes = 0;
        if (!m_host->jobEstimateMinutes(m_jobPath, &minutes))
            minutes = 0;
        // Whole minutes here, the fraction kept below: 95.7 gives a Duration of 95.
        s.Detail.Duration = static_cast<int>(minutes);
        s.Detail.EstimateTime = minutes;
        printf("status.Detail.EstimateTime:%f\n", double(s.Detail.EstimateTime));
        post(s);
        break;
    }
    case 2:
    case 3:
        LOGI("%s: H %d", event == 2 ? "int KVCloud::doCmdPause()" : "int KVCloud::doCmdResume()", __LINE__);
        s.Status = "busy";
        s.Detail.JobStatus = event == 2 ? "paused" : "printing";
        s.Detail.JobErrorCode = 0;
        post(s);
        break;
    case 4:
    case 5:
        // A cloud job cancelled before event 1 came is marked failed, or the service's next repeat
        // would fetch it straight away.
        LOGI("%s: H %d", event == 4 ? "int KVCloud::doCmdCancel()" : "int KVCloud::completePrint()", __LINE__);
        // A job that ends before it printed is over for this sending.
        if (!s.Detail.JobID.empty() && !m_handledJobs.count(s.Detail.JobID) && m_sentJob == s.Detail.JobID)
            m_failedJob = s.Detail.JobID;
        s.Status = "busy";
        s.Detail.JobStatus = event == 4 ? "canceled" : "completed";
        s.Detail.JobErrorCode = 0;
        post(s);
        // The end state is posted with the job's ID first; this second record then makes the
        // printer ready. The volume survives clearJob() and grows only for a completed print.
        clearJob(s);
        if (event == 5)
            s.Detail.CumulativeVolume += 0.5f;
        post(s);
        break;
    default:
        break;
    }
    return 0;
}

int KVCloud::syncPrintProgress(int layer, int totalLayers, float elapsedMinutes, float estimateMinutes)
{
    std::lock_guard<std::mutex> lock(m_statusLock);
    CloudPrinterStatus& s = m_status;
    s.Detail.CumulativeVolume = 0;
    // A fraction, not a percentage: layer 30 of 120 gives 0.25. A negative layer or no layers
    // gives 0 and avoids dividing by zero.
    s.Detail.PrintProgress = layer < 0 || totalLayers <= 0 ? 0.0f : float(layer) / float(totalLayers);
    // estimateMinutes is the remaining time: 10.5 elapsed and 20.25 remaining give a Duration of
    // 20 and an EstimateTime of 30.75.
    s.Detail.Duration = static_cast<int>(estimateMinutes);
    s.Detail.EstimateTime = elapsedMinutes + estimateMinutes;
    s.Detail.EstimateVolume = 0;
    post(s);
    return 0;
}

ICloud* makeProgramCloud(PrintJobService& jobs, VersionInfo& versions, NetworkState& network)
{
    // Created without a QObject parent, so the caller must delete it. The cloud is still off until
    // connect() is called.
    return new KVCloud(new PrinterCloudHost(jobs, versions, network));
}
