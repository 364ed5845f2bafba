/*
 * Sets and reads the system time and probes the hardware clock, choosing between two routes by
 * whether kRtc is a socket path. On a socket, setting and reading exchange text lines through
 * ask(), and a good answer begins with "ok". Otherwise the calls go straight to the kernel.
 * Nothing is cached, so the route is chosen anew on each call.
 */
#include "core/SystemClock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "core/BusSocket.h"

namespace {

const std::string kRtc = "/dev/rtc0";

// One line to the simulated board's clock keeper and its answer line;
// false with errno when it cannot be asked.
bool ask(const std::string& rtc, const std::string& line, std::string& answer)
{
    return BusSocket::askLine(rtc.c_str(), line, answer, 2000);
}

}  // namespace

namespace SystemClock {

int setTime(const struct timeval& tv)
{
    const std::string& rtc = kRtc;
    if (!BusSocket::isSocketPath(rtc.c_str()))
        return ::settimeofday(&tv, nullptr);
    std::string answer;
    char line[96];
    std::snprintf(line, sizeof line, "clock set %lld %ld", static_cast<long long>(tv.tv_sec),
                  static_cast<long>(tv.tv_usec));
    if (!ask(rtc, line, answer))
        return -1;
    if (answer.rfind("ok", 0) == 0)
        return 0;
    // "error N": the errno the board's clock gives.
    int e = std::atoi(answer.c_str() + (answer.size() > 6 ? 6 : answer.size()));
    // "error 22" loses its first six characters and leaves 22. An answer without a positive number
    // there becomes EPERM, so errno is always set on failure.
    errno = e > 0 ? e : EPERM;
    return -1;
}

struct timeval now()
{
    struct timeval tv;
    ::gettimeofday(&tv, nullptr);
    const std::string& rtc = kRtc;
    if (!BusSocket::isSocketPath(rtc.c_str()))
        return tv;
    std::string answer;
    long long sec = 0;
    long usec = 0;
    // Both numbers must be read before tv is replaced; otherwise the gettimeofday() value stands.
    if (ask(rtc, "clock get", answer) && std::sscanf(answer.c_str(), "ok %lld %ld", &sec, &usec) == 2) {
        tv.tv_sec = static_cast<time_t>(sec);
        tv.tv_usec = static_cast<suseconds_t>(usec);
    }
    return tv;
}

int rtcAvailable()
{
    const std::string& rtc = kRtc;
    if (BusSocket::isSocketPath(rtc.c_str())) {
        int fd = BusSocket::connectPath(rtc.c_str());
        // A failure must not come back as 0, which means available.
        if (fd < 0)
            return errno ? errno : ENODEV;
        ::close(fd);
        return 0;
    }
    int fd = ::open(rtc.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

}  // namespace SystemClock
