/*
 * Keeps two simulated clocks as microsecond offsets from the host's real-time clock and serves the
 * control command that sets and reads them. handle samples the host time once per call and uses it
 * for the whole command. Reads add an offset to that sample, so both clocks keep running between
 * commands.
 */
#include "BoardClock.h"

#include <cstdio>
#include <sstream>

#include <time.h>

#include "Dispatcher.h"
#include "Journal.h"

namespace {

// Whole seconds and microseconds (0..999999) of a time in microseconds.
void split(int64_t us, int64_t& s, int64_t& f)
{
    s = us / 1000000;
    f = us % 1000000;
    // Division rounds toward zero, so a negative time has to borrow a second to keep the fraction
    // positive: -1500000 splits first into -1 and -500000, then into -2 and 500000.
    if (f < 0) {
        f += 1000000;
        --s;
    }
}

std::string dotted(int64_t us)
{
    int64_t s, f;
    split(us, s, f);
    char b[64];
    std::snprintf(b, sizeof b, "%lld.%06lld", static_cast<long long>(s), static_cast<long long>(f));
    return b;
}

std::string pair(int64_t us)
{
    int64_t s, f;
    split(us, s, f);
    return std::to_string(s) + " " + std::to_string(f);
}

}  // namespace

void BoardClock::attach(Dispatcher& control)
{
    control.command("clock", Dispatcher::Log::Quiet, [this](Dispatcher::Line& l) { return handle(l.in); });
}

std::string BoardClock::handle(std::istringstream& in)
{
    std::string what;
    in >> what;
    struct timespec ts;
    ::clock_gettime(CLOCK_REALTIME, &ts);
    const int64_t pcUs = static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
    if (what == "set") {
        long long sec = 0, usec = -1;
        in >> sec >> usec;
        if (!in || usec < 0 || usec >= 1000000)
            return "error clock set SEC USEC";
        const int64_t value = static_cast<int64_t>(sec) * 1000000 + usec;
        if (m_fail) {
            m_journal.write("clock", "set %s refused", dotted(value).c_str());
            return "error 1";  // EPERM, as settimeofday without the right
        }
        // With the PC at 100 s, setting 160 s stores 60000000, and a get five seconds later gives
        // 165 s.
        m_clockOffsetUs = value - pcUs;
        m_journal.write("clock", "set %s pc %s", dotted(value).c_str(), dotted(pcUs).c_str());
        return "ok";
    }
    if (what == "get")
        return "ok " + pair(pcUs + m_clockOffsetUs);
    if (what == "rtc-write") {
        // Copying the offset gives the RTC the board's time; a later set moves the system clock
        // alone.
        m_rtcOffsetUs = m_clockOffsetUs;
        m_journal.write("clock", "rtc %s", dotted(pcUs + m_rtcOffsetUs).c_str());
        return "ok";
    }
    if (what == "rtc-read")
        return "ok " + pair(pcUs + m_rtcOffsetUs);
    if (what == "fail") {
        std::string t;
        in >> t;
        // Any word but "on" turns the failure off, a missing one too.
        m_fail = t == "on";
        m_journal.write("control", "clock fail %s", t.c_str());
        return "ok";
    }
    return "error clock set|get|rtc-write|rtc-read|fail";
}
