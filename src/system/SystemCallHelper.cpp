#include "system/SystemCallHelper.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/LogWrite.h"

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

}  // namespace

void SystemCallHelper::setHelperTimeouts(int pickupMs, int answerMs)
{
    m_helperPickupMs = pickupMs;
    m_helperAnswerMs = answerMs;
}

int SystemCallHelper::ipcSystem(const std::string& cmd)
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

int SystemCallHelper::writeFifoMgr(const QString& command)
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
