/*
 * Wraps pthread threads, mutexes, condition variables and POSIX semaphores, and adds time and
 * byte-order helpers. Timed waits turn their milliseconds into an absolute CLOCK_MONOTONIC
 * deadline through monotonicDeadline(), so changes to the wall clock neither shorten nor stretch
 * them. A PThread shares its running flag with the thread it started, while m_joinLock puts
 * create(), join() and cancel() in sequence. Failures come back as return values or are logged;
 * nothing here throws on a pthread error.
 */
#include "core/PthreadUtil.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <signal.h>

#include "core/LogWrite.h"

namespace {
void logFailure(const char* signature, int line)
{
    LOGI("%s: H %d", signature, line);
}
}  // namespace

// ---------------------------------------------------------------- PThread

PThread::PThread() = default;

PThread::~PThread() = default;

void* PThread::threadEntry(void* arg)
{
    auto* self = static_cast<PThread*>(arg);
    // Keep the shared state alive on our own: a finished detached thread's
    // object may be deleted by its owner while we are still unwinding.
    std::shared_ptr<Shared> shared = self->m_shared;
    // Declared after shared and therefore destroyed before it, so the reference is still valid
    // when the flag is cleared.
    struct Done {
        std::shared_ptr<Shared>& s;
        ~Done() { s->running.store(false); }  // also runs on cancellation
    } done{shared};
    return self->threadMain();
}

// Starts threadMain() on a new thread and returns 0, or a negative code with errno set. An object
// runs one thread at a time: while the last one is running the call fails with EBUSY, and
// afterwards the object can be started again.
int PThread::create(bool detached, size_t stackSize)
{
    std::lock_guard<std::mutex> g(m_joinLock);
    if (m_shared && m_shared->running.load()) {
        errno = EBUSY;
        return -10;
    }
    // The running flag is already clear here, so this join waits only for the thread's last steps.
    if (m_started && !m_detached) {
        // The previous run ended but was never joined: reap it first.
        pthread_join(m_thread, nullptr);
        m_started = false;
    }

    // The pthread calls return their error rather than setting errno: it is
    // put there, for the texts printed here and for the caller.
    pthread_attr_t attr;
    if (int err = pthread_attr_init(&attr)) {
        errno = err;
        std::perror("pthread_attr_init");
        return -1;
    }
    if (int err = pthread_attr_setstacksize(&attr, stackSize)) {
        pthread_attr_destroy(&attr);
        errno = err;
        std::perror("pthread_attr_setstacksize");
        return -3;
    }
    size_t size = 0;
    if (pthread_attr_getstacksize(&attr, &size) != 0)
        std::perror("pthread_attr_getstacksize");
    std::printf("[***stack_size = %dk\n", static_cast<int>(size / 1024));
    size_t guard = 0;
    pthread_attr_getguardsize(&attr, &guard);
    std::printf("[***guard_size = %dk\n", static_cast<int>(guard / 1024));

    m_detached = detached;
    // The shared state must exist and be marked running before pthread_create(), because
    // threadEntry() copies the pointer as soon as the thread runs. A fresh one for each run keeps
    // an old detached thread from clearing the new run's flag.
    m_shared = std::make_shared<Shared>();
    m_shared->running.store(true);
    if (int err = pthread_create(&m_thread, &attr, &PThread::threadEntry, this)) {
        // Without this reset, isAlive() would report a thread that never started and the next
        // create() would be refused.
        m_shared->running.store(false);
        pthread_attr_destroy(&attr);
        errno = err;
        std::perror("pthread_create");
        return -10;
    }
    m_started = true;
    // m_joinLock is held through this pause, so join() and cancel() from other threads wait for it
    // as well.
    msleep(10);
    if (detached) {
        if (int err = pthread_detach(m_thread)) {
            pthread_attr_destroy(&attr);
            errno = err;
            return -11;
        }
    }
    pthread_attr_destroy(&attr);
    return 0;
}

// Returns what threadMain() returned. A null result can also mean that the thread is detached, was
// never started, was already joined or could not be joined. The lock is held until the thread
// ends, so create() and cancel() on this object wait that long.
void* PThread::join()
{
    std::lock_guard<std::mutex> g(m_joinLock);
    if (m_detached || !m_started)
        return nullptr;
    void* result = nullptr;
    int r = pthread_join(m_thread, &result);
    m_started = false;
    if (r != 0) {
        logFailure("void* PThread::join()", 101);
        return nullptr;
    }
    return result;
}

void PThread::cancel()
{
    std::lock_guard<std::mutex> g(m_joinLock);
    if (!m_started)
        return;
    // A detached thread's handle is gone once it has ended.
    if (m_detached && !(m_shared && m_shared->running.load()))
        return;
    // This only requests cancellation; a joinable thread still has to be joined afterwards.
    if (pthread_cancel(m_thread) != 0)
        logFailure("void PThread::cancel()", 108);
}

bool PThread::isAlive() const
{
    return m_shared && m_shared->running.load();
}

// ---------------------------------------------------------------- Mutex

Mutex::Mutex()
{
    init();
}

Mutex::~Mutex()
{
    if (m_locked)
        unlock();
    destory();
}

void Mutex::init()
{
    if (pthread_mutex_init(&m_mutex, nullptr) != 0)
        logFailure("void Mutex::init()", 210);
}

void Mutex::lock()
{
    if (pthread_mutex_lock(&m_mutex) != 0)
        logFailure("void Mutex::lock()", 152);
    m_locked = true;
}

int Mutex::tryLock()
{
    // pthread calls return their error directly, so a mutex that is already held gives EBUSY here.
    int r = pthread_mutex_trylock(&m_mutex);
    if (r != 0) {
        std::printf("%s failed\n", "tryLock");
        return r;
    }
    m_locked = true;
    return 0;
}

int Mutex::lock(int ms)
{
    assert(ms > 0);
    struct timespec deadline = monotonicDeadline(ms);
    // The clock is named explicitly because pthread_mutex_timedlock() would measure the deadline
    // against CLOCK_REALTIME. A time-out returns ETIMEDOUT and leaves m_locked alone.
    int r = pthread_mutex_clocklock(&m_mutex, CLOCK_MONOTONIC, &deadline);
    if (r != 0) {
        std::printf("File:%s, Line:%d ,error(%d) ,(%s) \n", __FILE__, 190, r, std::strerror(r));
        return r;
    }
    m_locked = true;
    return 0;
}

void Mutex::unlock()
{
    // Cleared while the mutex is still held; done after the release, it could overwrite the true
    // set by the next owner.
    m_locked = false;
    if (pthread_mutex_unlock(&m_mutex) != 0)
        logFailure("void Mutex::unlock()", 199);
}

void Mutex::destory()
{
    if (pthread_mutex_destroy(&m_mutex) != 0)
        logFailure("void Mutex::destory()", 215);
}

// ---------------------------------------------------------------- Cond

Cond::Cond(Mutex& mutex) : _mutex(mutex)
{
    init();
}

Cond::~Cond()
{
    destory();
}

void Cond::init()
{
    pthread_condattr_init(&m_attr);
    // Has to precede pthread_cond_init(), which takes the clock from the attributes. wait(int)
    // passes a monotonic deadline, and the default realtime clock would treat it as long past.
    pthread_condattr_setclock(&m_attr, CLOCK_MONOTONIC);
    if (pthread_cond_init(&m_cond, &m_attr) != 0)
        logFailure("void Cond::init()", 281);
}

clockid_t Cond::clock() const
{
    clockid_t id = CLOCK_REALTIME;
    pthread_condattr_getclock(&m_attr, &id);
    return id;
}

void Cond::signal()
{
    if (pthread_cond_signal(&m_cond) != 0)
        logFailure("void Cond::signal()", 237);
}

void Cond::broadcast()
{
    if (pthread_cond_broadcast(&m_cond) != 0)
        logFailure("void Cond::broadcast()", 242);
}

// The mutex must be held on entry and is held again on return. POSIX allows wake-ups without a
// signal, so callers test their condition in a loop.
int Cond::wait()
{
    assert(_mutex.isLock());
    int r = pthread_cond_wait(&m_cond, _mutex.native());
    _mutex.m_locked = true;  // held again, whatever others did meanwhile
    if (r != 0) {
        logFailure("void Cond::wait()", 248);
        return r;
    }
    return 0;
}

int Cond::wait(int ms)
{
    assert(ms > 0);
    assert(_mutex.isLock());
    struct timespec deadline = monotonicDeadline(ms);
    // A time-out returns ETIMEDOUT, with the mutex held again in that case too.
    int r = pthread_cond_timedwait(&m_cond, _mutex.native(), &deadline);
    _mutex.m_locked = true;
    return r;
}

void Cond::destory()
{
    if (pthread_cond_destroy(&m_cond) != 0)
        logFailure("void Cond::destory()", 286);
    pthread_condattr_destroy(&m_attr);
}

// ---------------------------------------------------------------- Semaphore

Semaphore::Semaphore(int value)
{
    m_sem = new sem_t;
    if (sem_init(m_sem, 0, static_cast<unsigned>(value)) != 0) {
        delete m_sem;
        // A null m_sem marks a failed set-up; the other methods then return -1 without touching a
        // semaphore.
        m_sem = nullptr;
    }
}

Semaphore::~Semaphore()
{
    if (m_sem) {
        sem_destroy(m_sem);
        delete m_sem;
    }
}

int Semaphore::wait()
{
    if (!m_sem)
        return -1;
    int r;
    // A signal handler can interrupt the wait without a post having arrived, so EINTR waits again.
    while ((r = sem_wait(m_sem)) != 0 && errno == EINTR) {
    }
    return r;
}

int Semaphore::wait(int ms)
{
    if (!m_sem)
        return -1;
    struct timespec deadline = monotonicDeadline(ms);
    int r;
    // The deadline is absolute, so repeated interruptions do not lengthen the total wait.
    while ((r = sem_clockwait(m_sem, CLOCK_MONOTONIC, &deadline)) != 0 && errno == EINTR) {
    }
    return r;
}

int Semaphore::tryWait()
{
    return m_sem ? sem_trywait(m_sem) : -1;
}

int Semaphore::post()
{
    return m_sem ? sem_post(m_sem) : -1;
}

int Semaphore::getValue(int* value)
{
    return m_sem ? sem_getvalue(m_sem, value) : -1;
}

int Semaphore::init(int value)
{
    if (!m_sem)
        return -1;
    // The old count is discarded. No thread may be waiting at this point, since POSIX leaves
    // destroying a semaphore with waiters undefined.
    sem_destroy(m_sem);
    return sem_init(m_sem, 0, static_cast<unsigned>(value));
}

// ---------------------------------------------------------------- time

namespace {
struct timeval monotonicNow()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    struct timeval tv;
    tv.tv_sec = ts.tv_sec;
    tv.tv_usec = ts.tv_nsec / 1000;
    return tv;
}
}  // namespace

void TimeCounter::start()
{
    m_start = monotonicNow();
}

int64_t TimeCounter::elapsedSeconds()
{
    m_end = monotonicNow();
    // Subtracts whole-second fields and ignores the fractions: from 1.9 s to 2.1 s gives 1,
    // although only 0.2 s passed.
    return static_cast<int64_t>(m_end.tv_sec) - m_start.tv_sec;
}

int64_t TimeCounter::elapsedMs()
{
    m_end = monotonicNow();
    return diffMs(m_start, m_end);
}

int64_t TimeCounter::diffMs(const struct timeval& from, const struct timeval& to)
{
    int64_t sec = static_cast<int64_t>(to.tv_sec) - from.tv_sec;
    int64_t usec = static_cast<int64_t>(to.tv_usec) - from.tv_usec;
    // Borrows a second when the microseconds go negative: from 1 s 900000 us to 3 s 100000 us
    // gives 2 and -800000, then 1 and 200000, which is 1200 ms.
    if (usec < 0) {
        sec -= 1;
        usec += 1000000;
    }
    return sec * 1000 + usec / 1000;
}

struct timespec monotonicDeadline(int ms)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // A negative wait becomes a deadline of now.
    if (ms < 0)
        ms = 0;
    ts.tv_sec += ms / 1000;
    ts.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
    // Carries full seconds, as the system calls reject a nanosecond field of 1000000000 or more:
    // 700000000 ns plus 1500 ms gives 1200000000, stored as one more second and 200000000 ns.
    if (ts.tv_nsec >= 1000000000L) {
        ts.tv_sec += ts.tv_nsec / 1000000000L;
        ts.tv_nsec %= 1000000000L;
    }
    return ts;
}

void msleep(int ms)
{
    if (ms <= 0)
        return;
    struct timespec deadline = monotonicDeadline(ms);
    // clock_nanosleep() returns its error instead of setting errno. With an absolute deadline the
    // sleep simply resumes after a signal.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

void ssleep(int seconds)
{
    if (seconds > 0)
        msleep(seconds * 1000);
}

int intToBytes(int value, uint8_t* bytes, bool littleEndian)
{
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        // Takes the lowest byte first: for 0x01020304 the little-endian result is 04 03 02 01, the
        // other 01 02 03 04. The buffer must hold four bytes.
        uint8_t b = static_cast<uint8_t>(v >> (8 * i));
        if (littleEndian)
            bytes[i] = b;
        else
            bytes[3 - i] = b;
    }
    return value;
}

int bytesToInt(int& value, const uint8_t* bytes)
{
    // Reads the highest byte first, so it reverses intToBytes() only when littleEndian was false
    // there. Widening to uint32_t before the shift keeps a first byte of 0x80 or more out of a
    // signed int's sign bit.
    uint32_t v = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) |
                 uint32_t(bytes[3]);
    value = static_cast<int>(v);
    return value;
}
