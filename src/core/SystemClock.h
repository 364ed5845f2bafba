#pragma once

#include <sys/time.h>

// The machine's clocks: the system time and the hardware clock "/dev/rtc0".
//
// On the printer the system time is set with settimeofday() and the RTC is a
// character device. On the simulated board "/dev/rtc0" is a Unix socket of
// the board's clock keeper: the system time set is handed to it (the PC's
// clock is never changed; the board journals the value) and reading the
// system time back asks it. Everything that sets or reads back the clock
// goes through here, so the same code runs on both.
namespace SystemClock {

// Sets the system time: 0, or -1 with errno (EPERM without the right).
int setTime(const struct timeval& tv);

// The system time as the machine keeps it (after setTime on the simulated
// board: the value set plus the time since).
struct timeval now();

// 0 when the RTC device can be opened, else the errno of the failure.
int rtcAvailable();

}  // namespace SystemClock
