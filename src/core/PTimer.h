#pragma once

#include <signal.h>
#include <time.h>

// One POSIX interval timer. Its expiry is delivered either as SIGRTMAX to a
// process-wide handler (mode 0) or as a call on a new thread (mode 2).
class PTimer {
public:
    enum Mode { SignalMode = SIGEV_SIGNAL, ThreadMode = SIGEV_THREAD };

    PTimer();
    virtual ~PTimer();
    PTimer(const PTimer&) = delete;
    PTimer& operator=(const PTimer&) = delete;

    // Installs the SIGRTMAX handler; must precede create(SignalMode).
    void setCallback(void (*func)(int));
    void setThreadCallback(void (*func)(sigval));
    void create(int mode);

    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    bool isSingleShot() const { return m_singleShot; }

    // Arms the timer ms milliseconds from now (and every ms after that unless
    // single-shot); 0 disarms it.
    void start(int ms);
    void stop();
    void restart();

    int interval() const { return m_interval; }
    void setInterval(int ms) { m_interval = ms; }
    timer_t timerId() const { return m_timer; }
    bool isActive() const;
    int remainingTime() const;

private:
    // ThreadSanitizer builds only: glibc starts the helper thread of
    // thread-mode timers behind the sanitizer's back (it crashes there), so
    // those builds run thread-mode expiries on a thread of their own.
    struct OwnThread;
    OwnThread* m_own = nullptr;

    int m_interval = 0;
    bool m_singleShot = false;
    void (*m_callbackFunc)(int) = nullptr;
    void (*m_callbackFuncI)(sigval) = nullptr;
    timer_t m_timer{};
    bool m_created = false;
    struct sigevent m_event {};
    struct sigaction m_action {};
};
