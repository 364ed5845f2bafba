// SystemManager's operations that reach the operating system: the
// system-call helper, the kernel install, remote login and the clocks.
#include "SystemManager.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>


#include "CommandRunner.h"
#include "LogWrite.h"
#include "MountDevice.h"
#include "Sntp.h"
#include "SystemClock.h"
#include "Utils.h"

#ifndef PRINTER_TIME_SERVERS
#define PRINTER_TIME_SERVERS "pool.ntp.org"
#endif

namespace {

const char* const kFifoIn = "/tmp/fifo_syscall_in";
const char* const kFifoOut = "/tmp/fifo_syscall_out";
const char* const kFifoMgr = "/project/bin/FIFO_MGR";

// One exchange with the helper at a time, in the whole process.
std::mutex g_helperLock;

using Clock = std::chrono::steady_clock;

int msLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Opens one of the helper's FIFOs without waiting: creates it (mode 0600)
// when it is missing, never follows a link, and accepts only a FIFO that
// root owns, so nobody else can hand the helper a command or answer in its
// place. -1 with errno (ENXIO: no reader yet on a write end).
int openFifo(const char* path, int flags)
{
    struct stat st;
    if (::lstat(path, &st) != 0) {
        if (errno != ENOENT)
            return -1;
        if (::mkfifo(path, 0600) != 0 && errno != EEXIST)
            return -1;
    }
    int fd = ::open(path, flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode) || st.st_uid != 0) {
        ::close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}

// The write end, once a reader has it open (or the deadline passed).
// While waiting, an answer the helper still owes an earlier exchange that
// gave up is taken from the answer pipe and dropped, so it can never be
// read as the answer to this command (drainPath empty: no such pipe).
int openWriteEnd(const char* path, Clock::time_point deadline, const char* drainPath)
{
    int drain = -1;
    int fd;
    for (;;) {
        fd = openFifo(path, O_WRONLY);
        if (fd >= 0 || errno != ENXIO)
            break;
        if (drainPath && drain < 0)
            drain = openFifo(drainPath, O_RDONLY);
        if (drain >= 0) {
            char junk[64];
            while (::read(drain, junk, sizeof junk) > 0) {
            }
        }
        if (msLeft(deadline) == 0) {
            errno = ETIMEDOUT;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const int e = errno;
    if (drain >= 0)
        ::close(drain);
    errno = e;
    return fd;
}

// One write of all bytes; a reader that went away is EPIPE, not SIGPIPE.
ssize_t writeOnce(int fd, const char* data, size_t size, Clock::time_point deadline)
{
    struct pollfd p = {fd, POLLOUT, 0};
    if (::poll(&p, 1, msLeft(deadline)) <= 0 && size > 0) {
        errno = ETIMEDOUT;
        return -1;
    }
    sigset_t pipeSet, old;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    ::pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
    sigpending(&pending);
    const bool wasPending = sigismember(&pending, SIGPIPE);
    ssize_t n = ::write(fd, data, size);
    const int e = errno;
    if (n < 0 && e == EPIPE && !wasPending) {
        struct timespec zero = {0, 0};
        ::sigtimedwait(&pipeSet, nullptr, &zero);
    }
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = e;
    return n;
}

int helperFailure(int step)
{
    LOGE("%s, %d: %s", "ipcSystem", step, std::strerror(errno));
    return -1;
}

// Copies src to dir/name through "name_new": written whole, synced, then
// renamed over the old file, so a power cut leaves the old file or the new
// one, never neither.
bool installFile(const QString& src, const QString& dir, const QString& name)
{
    const std::string from = src.toUtf8().toStdString();
    const std::string tmp = Utils::joinPath(dir, name + QStringLiteral("_new")).toUtf8().toStdString();
    const std::string to = Utils::joinPath(dir, name).toUtf8().toStdString();
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    int out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buf + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok)
            break;
    }
    ::close(in);
    if (ok && ::fsync(out) != 0)
        ok = false;
    if (::close(out) != 0)
        ok = false;
    if (ok && ::rename(tmp.c_str(), to.c_str()) != 0)
        ok = false;
    if (!ok) {
        const int e = errno;
        ::unlink(tmp.c_str());
        errno = e;
        return false;
    }
    int d = ::open(dir.toUtf8().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d >= 0) {
        ::fsync(d);
        ::close(d);
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- helper

void SystemManager::setHelperTimeouts(int pickupMs, int answerMs)
{
    m_helperPickupMs = pickupMs;
    m_helperAnswerMs = answerMs;
}

int SystemManager::ipcSystem(const std::string& cmd)
{
    std::lock_guard<std::mutex> lock(g_helperLock);
    // 2: hand the command over.
    int in = openWriteEnd(kFifoIn, Clock::now() + std::chrono::milliseconds(m_helperPickupMs.load()), kFifoOut);
    if (in < 0)
        return helperFailure(2);
    const auto answerBy = Clock::now() + std::chrono::milliseconds(m_helperAnswerMs.load());
    // 3: one write of exactly the command's bytes; closing ends it.
    ssize_t n = writeOnce(in, cmd.data(), cmd.size(), answerBy);
    if (n != static_cast<ssize_t>(cmd.size())) {
        if (n >= 0)
            errno = EIO;
        const int e = errno;
        ::close(in);
        errno = e;
        return helperFailure(3);
    }
    ::close(in);
    // 6: the answer pipe (its write end opens when the helper is done).
    int out = openFifo(kFifoOut, O_RDONLY);
    if (out < 0)
        return helperFailure(6);
    // 7: four bytes, the status in the machine's byte order.
    int status = 0;
    size_t got = 0;
    bool ended = false;
    while (got < sizeof status && !ended) {
        struct pollfd p = {out, POLLIN, 0};
        int r = ::poll(&p, 1, msLeft(answerBy));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            errno = ETIMEDOUT;
            break;
        }
        ssize_t k = ::read(out, reinterpret_cast<char*>(&status) + got, sizeof status - got);
        if (k > 0)
            got += static_cast<size_t>(k);
        else if (k == 0)
            ended = true;
        else if (errno != EINTR && errno != EAGAIN)
            break;
    }
    const int e = ended ? EPROTO : errno;
    ::close(out);
    if (got != sizeof status) {
        errno = e;
        return helperFailure(7);
    }
    return status;
}

int SystemManager::writeFifoMgr(const QString& command)
{
    LOGI("Start open %s", kFifoMgr);
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_helperPickupMs.load());
    int fd = openWriteEnd(kFifoMgr, deadline, nullptr);
    if (fd < 0) {
        printf("open FIFO failed\n");
        fflush(stdout);
        return -1;
    }
    const QByteArray bytes = command.toLatin1();
    ssize_t n = writeOnce(fd, bytes.constData(), static_cast<size_t>(bytes.size()), deadline);
    printf("%d char is written! It's %s\n", static_cast<int>(n), bytes.constData());
    fflush(stdout);
    LOGI("[%s] iswritten", bytes.constData());
    ::close(fd);
    return 0;
}

// ---------------------------------------------------------------- kernel, login

int SystemManager::installKernel(const std::string& dir)
{
    QString boot;
    if (!mountDevice(QStringLiteral("mmcblk0p1"), boot, codePage()) || boot.isEmpty()) {
        LOGE("installKernel: the boot partition cannot be mounted");
        return 0;
    }
    const QString from = QString::fromUtf8(dir.c_str());
    static const char* const files[] = {"script.bin", "uImage", "boot.scr", "sun8i-s3-korvane.dtb"};
    for (const char* f : files) {
        const QString name = QString::fromLatin1(f);
        const QString src = Utils::joinPath(from, name);
        if (!Utils::isFileExist(src))
            continue;
        if (!installFile(src, boot, name)) {
            LOGE("installKernel: %s not installed: %s", f, std::strerror(errno));
            return 0;
        }
        if (name != QLatin1String("sun8i-s3-korvane.dtb")) {
            printf("install %s\n", f);
            fflush(stdout);
        }
    }
    return 1;
}

int SystemManager::startRemoteLogin()
{
    printf("call [/usr/sbin/sshd]\n");
    fflush(stdout);
    CommandRunner::run({"/usr/sbin/sshd"}, 30000, false);
    printf("call [/etc/init.d/S50telnet  restart]\n");
    fflush(stdout);
    CommandRunner::shell("/etc/init.d/S50telnet  restart", 30000, false);
    return 0;
}

// ---------------------------------------------------------------- clock

QStringList SystemManager::timeServers() const
{
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_timeServers.isEmpty())
        return m_timeServers;
    return QString::fromLatin1(PRINTER_TIME_SERVERS).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

void SystemManager::setTimeServers(const QStringList& hosts, int timeoutMs)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_timeServers = hosts;
    m_sntpTimeoutMs = timeoutMs;
}

int SystemManager::updateNTPTime()
{
    const QStringList servers = timeServers();
    int timeoutMs;
    {
        std::lock_guard<std::mutex> g(m_lock);
        timeoutMs = m_sntpTimeoutMs;
    }
    for (int i = 0; i < servers.size(); ++i) {
        const QByteArray host = servers[i].toLatin1();
        struct timeval tv;
        if (sntpGetTime(host.constData(), &tv, timeoutMs) != 0) {
            printf("sync clock with %d[%s] failed\n", i, host.constData());
            fflush(stdout);
            LOGW("sync clock with %d[%s] failed", i, host.constData());
            continue;
        }
        if (SystemClock::setTime(tv) != 0) {
            LOGE("%s: settimeofday failed: %s", "updateNTPTime", std::strerror(errno));
            return -1;
        }
        const struct timeval back = SystemClock::now();
        const time_t t = back.tv_sec;
        char text[64] = "";
        ctime_r(&t, text);
        printf("update NTP Time..\n Now Systime Is [%s]", text);
        fflush(stdout);
        LOGI("update NTP Time from %s: %lld.%06ld", host.constData(), static_cast<long long>(tv.tv_sec),
             static_cast<long>(tv.tv_usec));
        return 0;
    }
    return -1;
}

int SystemManager::syncHardwareClock()
{
    const int e = SystemClock::rtcAvailable();
    if (e != 0) {
        LOGW("/dev/rtc0");
        return e;
    }
    return CommandRunner::shell("hwclock  -w -u;", 30000).waitStatus;
}
