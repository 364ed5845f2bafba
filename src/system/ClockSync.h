#pragma once

#include <mutex>

#include <QStringList>

// The system clock's synchronisation: SNTP against a list of time servers
// (a build setting of nine public hosts unless set otherwise), and the RTC
// written from the system time. Owns the server list and the query timeout;
// any thread (the clock job's), the calls block.
class ClockSync {
public:
    // Asks the time servers in order and sets the system clock from the
    // first good answer: 0, or -1 when none answered or the clock could not
    // be set.
    int updateNTPTime();
    // Writes the system time to the RTC: the shell status of hwclock, or the
    // errno when there is no RTC device.
    int syncHardwareClock();
    // The time servers and how long one query waits for its answer.
    QStringList timeServers() const;
    void setTimeServers(const QStringList& hosts, int timeoutMs = 3000);

private:
    QStringList m_timeServers;
    int m_sntpTimeoutMs = 3000;
    mutable std::mutex m_lock;
};
