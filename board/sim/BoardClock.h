#pragma once

// The board's clocks: the system time the program sets and the RTC, kept
// here as offsets from the PC's clock (which is never touched). The board's
// /dev/rtc0 and its hwclock stand-in lead here.
//
// Contract (control "clock ..."; times are SEC USEC, or SEC.USEC in the
// journal):
//  - set SEC USEC: the board's time from now on; journalled "clock set
//    SEC.USEC pc SEC.USEC" with the PC's time beside it. With fail on the
//    answer is "error 1" (EPERM, as settimeofday without the right) and the
//    journal says "clock set SEC.USEC refused".
//  - get: "ok SEC USEC", the board's time now.
//  - rtc-write: the RTC takes the board's time ("clock rtc SEC.USEC");
//    rtc-read: "ok SEC USEC", the RTC now.
//  - fail on|off ("control clock fail on|off"). "clear" leaves it as it is.

#include <cstdint>
#include <iosfwd>
#include <string>

class Dispatcher;
class Journal;

class BoardClock {
public:
    explicit BoardClock(Journal& journal) : m_journal(journal) {}
    void attach(Dispatcher& control);

private:
    std::string handle(std::istringstream& in);

    Journal& m_journal;
    int64_t m_clockOffsetUs = 0;  // board system time - PC time
    int64_t m_rtcOffsetUs = 0;    // RTC - PC time
    bool m_fail = false;
};
