/*
 * Sets the system clock from the first time server that answers and, as a separate step, copies
 * the system time to the hardware clock. updateNTPTime() copies the host list and timeout under
 * m_lock and queries without it, so setTimeServers() never waits for a slow server. Neither step
 * calls the other.
 */
#include "system/ClockSync.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <sys/time.h>

#include "core/CommandRunner.h"
#include "core/LogWrite.h"
#include "system/Sntp.h"
#include "core/SystemClock.h"

#ifndef PRINTER_TIME_SERVERS
#define PRINTER_TIME_SERVERS "pool.ntp.org"
#endif

QStringList ClockSync::timeServers() const
{
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_timeServers.isEmpty())
        return m_timeServers;
    // Empty entries are dropped, so "a,,b" gives two hosts.
    return QString::fromLatin1(PRINTER_TIME_SERVERS).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

void ClockSync::setTimeServers(const QStringList& hosts, int timeoutMs)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_timeServers = hosts;
    m_sntpTimeoutMs = timeoutMs;
}

int ClockSync::updateNTPTime()
{
    const QStringList servers = timeServers();
    int timeoutMs;
    {
        // Locked only after timeServers() has returned: it takes the same non-recursive mutex, and
        // nesting the two would deadlock.
        std::lock_guard<std::mutex> g(m_lock);
        timeoutMs = m_sntpTimeoutMs;
    }
    for (int i = 0; i < servers.size(); ++i) {
        const QByteArray host = servers[i].toLatin1();
        struct timeval tv;
        // The waits add up: three silent servers at 3000 ms each take about 9 s before -1 is
        // returned.
        if (sntpGetTime(host.constData(), &tv, timeoutMs) != 0) {
            printf("sync clock with %d[%s] failed\n", i, host.constData());
            fflush(stdout);
            LOGW("sync clock with %d[%s] failed", i, host.constData());
            continue;
        }
        // Setting the clock is a local operation, so a failure ends the loop instead of trying
        // another server.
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

int ClockSync::syncHardwareClock()
{
    const int e = SystemClock::rtcAvailable();
    if (e != 0) {
        LOGW("/dev/rtc0");
        return e;
    }
    // With -u the RTC holds UTC, so it must also be read as UTC.
    return CommandRunner::shell("hwclock  -w -u;", 30000).waitStatus;
}
