#include "PTimer.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>

PTimer::PTimer() = default;

PTimer::~PTimer()
{
    std::printf("delete timer\n");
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
    struct itimerspec its;
    std::memset(&its, 0, sizeof its);
    if (ms > 0) {
        its.it_value.tv_sec = ms / 1000;
        its.it_value.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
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
    struct itimerspec its;
    std::memset(&its, 0, sizeof its);
    if (timer_settime(m_timer, 0, &its, nullptr) != 0) {
        std::perror("fail to timer_settime");
        std::exit(-1);
    }
}

void PTimer::restart()
{
    stop();
    start(m_interval);
}

bool PTimer::isActive() const
{
    return remainingTime() > 0;
}

int PTimer::remainingTime() const
{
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
