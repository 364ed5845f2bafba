/*
 * Drives one timer along one of two routes: a kernel timer made by timer_create(), or, when
 * PTIMER_OWN_THREAD is defined and the mode is SIGEV_THREAD, a waiting thread held in m_own. The
 * callback has to be set before create(), and create() has to run before start() or stop(). Later
 * calls choose the route by testing m_own. start() reads the single-shot flag at that moment, so
 * changing the flag takes effect at the next start() or restart(). A system call that fails while
 * installing, creating or arming ends the process.
 */
#include "core/PTimer.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_THREAD__)
#define PTIMER_OWN_THREAD 1
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "core/PthreadUtil.h"

namespace {
// The callback does what it does on glibc's helper thread: a few device writes.
constexpr size_t kOwnThreadStack = 1024 * 1024;
}  // namespace

// The timer's methods write these fields under lock and then notify wake; the thread sleeps on
// wake and reads them again after each wake-up.
struct PTimer::OwnThread : PThread {
    using Clock = std::chrono::steady_clock;
    std::mutex lock;
    std::condition_variable wake;
    Clock::time_point deadline;
    int period = 0;  // ms between expiries; 0 single-shot
    bool armed = false;
    bool quit = false;
    // Set before the thread starts and called without the lock, so it must not change while the
    // thread runs.
    void (*callback)(sigval) = nullptr;

    void* threadMain() override
    {
        std::unique_lock<std::mutex> l(lock);
        while (!quit) {
            if (!armed) {
                wake.wait(l);
                continue;
            }
            // Only a real expiry gets past this test. A notification means the state may have
            // changed, and after a time-out start() or stop() may still have got the lock first,
            // so quit, armed and the deadline are checked again.
            if (wake.wait_until(l, deadline) == std::cv_status::no_timeout || quit || !armed ||
                Clock::now() < deadline)
                continue;
            // The next deadline counts from the previous one, not from now, so a late wake-up does
            // not shift later expiries: with period 100, deadlines at 100, 200 and 300 ms stay
            // there.
            if (period <= 0)
                armed = false;
            else
                deadline += std::chrono::milliseconds(period);
            // The callback runs unlocked, so it can call start() or stop() on this timer without
            // deadlock.
            l.unlock();
            sigval value{};
            value.sival_int = 111;
            callback(value);
            l.lock();
        }
        return nullptr;
    }
};
#endif

PTimer::PTimer() = default;

PTimer::~PTimer()
{
    std::printf("delete timer\n");
#ifdef PTIMER_OWN_THREAD
    if (m_own) {
        {
            // Setting quit under the lock keeps the thread from missing it between its test and
            // its wait. The join lets a running callback finish before the object is deleted.
            std::lock_guard<std::mutex> l(m_own->lock);
            m_own->quit = true;
        }
        m_own->wake.notify_all();
        m_own->join();
        delete m_own;
    }
#endif
    if (m_created)
        timer_delete(m_timer);
}

void PTimer::setCallback(void (*func)(int))
{
    m_callbackFunc = func;
    std::memset(&m_action, 0, sizeof m_action);
    m_action.sa_handler = func;
    sigemptyset(&m_action.sa_mask);
    // Interrupted system calls in other threads (serial writes, sockets)
    // restart instead of failing with EINTR.
    m_action.sa_flags = SA_RESTART;
    // A signal has one handler per process, so the latest setCallback() serves every timer that
    // raises SIGRTMAX.
    if (sigaction(SIGRTMAX, &m_action, nullptr) != 0) {
        std::perror("fail to sigaction");
        std::exit(-1);
    }
}

void PTimer::setThreadCallback(void (*func)(sigval))
{
    m_callbackFuncI = func;
}

void PTimer::create(int mode)
{
    std::memset(&m_event, 0, sizeof m_event);
    if (mode == SIGEV_SIGNAL) {
        assert(m_callbackFunc);
        m_event.sigev_signo = SIGRTMAX;
    } else if (mode == SIGEV_THREAD) {
        assert(m_callbackFuncI);
        m_event.sigev_notify_function = m_callbackFuncI;
    }
#ifdef PTIMER_OWN_THREAD
    if (mode == SIGEV_THREAD) {
        m_own = new OwnThread;
        m_own->callback = m_callbackFuncI;
        // The thread is created joinable because the destructor joins it. It starts disarmed and
        // waits for start().
        if (m_own->create(false, kOwnThreadStack) != 0) {
            std::perror("fail to start the timer thread");
            std::exit(-1);
        }
        return;
    }
#endif
    m_event.sigev_notify = mode;
    m_event.sigev_value.sival_int = 111;
    if (timer_create(CLOCK_REALTIME, &m_event, &m_timer) != 0) {
        std::perror("fail to timer_create\n");
        std::exit(-1);
    }
    m_created = true;
    std::printf("create timer ID:%ld\n", reinterpret_cast<long>(m_timer));
}

void PTimer::start(int ms)
{
    m_interval = ms;
#ifdef PTIMER_OWN_THREAD
    if (m_own) {
        {
            std::lock_guard<std::mutex> l(m_own->lock);
            // Zero or a negative ms leaves the timer disarmed, whatever deadline is computed
            // below.
            m_own->armed = ms > 0;
            m_own->period = m_singleShot ? 0 : ms;
            m_own->deadline = OwnThread::Clock::now() + std::chrono::milliseconds(ms);
        }
        m_own->wake.notify_all();
        return;
    }
#endif
    struct itimerspec its;
    std::memset(&its, 0, sizeof its);
    if (ms > 0) {
        // The nanosecond field must stay below one second, hence the split: 1500 ms becomes 1 s
        // and 500000000 ns.
        its.it_value.tv_sec = ms / 1000;
        its.it_value.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
        // A zero it_interval makes the kernel timer fire once.
        if (!m_singleShot)
            its.it_interval = its.it_value;
    }
    if (timer_settime(m_timer, 0, &its, nullptr) != 0) {
        std::perror("fail to timer_settime");
        std::exit(-1);
    }
}

void PTimer::stop()
{
#ifdef PTIMER_OWN_THREAD
    if (m_own) {
        {
            std::lock_guard<std::mutex> l(m_own->lock);
            m_own->armed = false;
        }
        m_own->wake.notify_all();
        return;
    }
#endif
    // An all-zero it_value disarms a POSIX timer.
    struct itimerspec its;
    std::memset(&its, 0, sizeof its);
    if (timer_settime(m_timer, 0, &its, nullptr) != 0) {
        std::perror("fail to timer_settime");
        std::exit(-1);
    }
}

void PTimer::restart()
{
    // The full interval counts again from now, and a value given to setInterval() since the last
    // start is used.
    stop();
    start(m_interval);
}

bool PTimer::isActive() const
{
    return remainingTime() > 0;
}

int PTimer::remainingTime() const
{
#ifdef PTIMER_OWN_THREAD
    if (m_own) {
        std::lock_guard<std::mutex> l(m_own->lock);
        if (!m_own->armed)
            return 0;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_own->deadline -
                                                                                OwnThread::Clock::now())
                              .count();
        // An armed timer reports at least 1, even when its deadline has just passed, so isActive()
        // stays true until it is disarmed.
        return left > 0 ? int(left) : 1;
    }
#endif
    if (!m_created)
        return 0;
    struct itimerspec its;
    if (timer_gettime(m_timer, &its) != 0)
        return 0;
    int ms = static_cast<int>(its.it_value.tv_sec * 1000 + its.it_value.tv_nsec / 1000000);
    // Under a millisecond left still counts as armed.
    if (ms == 0 && (its.it_value.tv_sec != 0 || its.it_value.tv_nsec != 0))
        ms = 1;
    return ms;
}
