/*
 * Drives GPIO lines and PWM channels by writing short texts to attribute files, and keeps no state
 * between calls. Export comes first, because it creates the directory whose files the other calls
 * look for. To wait for edges, a caller sets the edge, opens the value file once and hands that
 * descriptor to gpioWaitEdge(), which uses kernel events on sysfs and samples the value on other
 * file systems.
 */
#include "core/Gpio.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "core/PthreadUtil.h"

namespace {

const char kGpioRoot[] = "/sys/class/gpio";
const char kPwmRoot[] = "/sys/class/pwm";
constexpr long kSysfsMagic = 0x62656572;  // SYSFS_MAGIC

bool exists(const char* path)
{
    struct stat st;
    return ::stat(path, &st) == 0;
}

// Writes text to path in one call: 0 or minus the errno. perrorText, when
// given, is printed with the system error if the file cannot be opened.
int writeText(const char* path, const char* text, const char* perrorText = nullptr)
{
    // O_TRUNC changes nothing on sysfs and keeps a plain file (the simulated
    // board's tree) holding exactly the text written.
    int fd = ::open(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        int e = errno;
        if (perrorText)
            std::perror(perrorText);
        return -e;
    }
    int result = 0;
    // The text goes out in a single write because sysfs treats each write as a complete value; a
    // number sent in two parts would be parsed as two numbers.
    size_t n = std::strlen(text);
    if (::write(fd, text, n) != static_cast<ssize_t>(n))
        result = errno ? -errno : -EIO;
    ::close(fd);
    return result;
}

int writeNumber(const char* path, long value, const char* perrorText = nullptr)
{
    char text[32];
    std::snprintf(text, sizeof text, "%ld", value);
    return writeText(path, text, perrorText);
}

// Writes text to an attribute file that must exist: -17 when it does not.
int writeAttribute(const char* path, const char* text)
{
    if (!exists(path))
        return -EEXIST;
    return writeText(path, text);
}

}  // namespace

int gpioExport(unsigned gpio)
{
    if (gpio == 0)
        return 0;
    char path[128];
    std::snprintf(path, sizeof path, "%s/gpio%u", kGpioRoot, gpio);
    // Exporting a line twice is an error in the kernel, so a directory that is already there
    // counts as success and callers may repeat the call.
    if (exists(path))
        return 0;
    std::snprintf(path, sizeof path, "%s/export", kGpioRoot);
    return writeNumber(path, gpio, "gpio/export");
}

int gpioUnexport(unsigned gpio)
{
    if (gpio == 0)
        return 0;
    char path[128];
    std::snprintf(path, sizeof path, "%s/gpio%u", kGpioRoot, gpio);
    if (!exists(path))
        return 0;
    std::snprintf(path, sizeof path, "%s/unexport", kGpioRoot);
    // Opened here rather than through writeNumber() because the two failures differ: one in
    // opening is reported and returned, one in writing is ignored.
    int fd = ::open(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        int e = errno;
        std::perror("gpio/unexport");
        return -e;
    }
    char text[32];
    int n = std::snprintf(text, sizeof text, "%u", gpio);
    if (::write(fd, text, n) != n) {
        // A failed unexport is of no consequence to the caller.
    }
    ::close(fd);
    return 0;
}

int gpioSetDirection(unsigned gpio, const std::string& direction)
{
    if (gpio == 0)
        return 0;
    if (direction != "in" && direction != "out")
        return -EINVAL;
    char path[128];
    std::snprintf(path, sizeof path, "%s/gpio%u/direction", kGpioRoot, gpio);
    return writeAttribute(path, direction.c_str());
}

int gpioSetValue(unsigned gpio, unsigned value)
{
    if (gpio == 0)
        return 0;
    if (value > 1)
        return -EINVAL;
    char path[128];
    std::snprintf(path, sizeof path, "%s/gpio%u/value", kGpioRoot, gpio);
    return writeAttribute(path, value ? "1" : "0");
}

int gpioGetValue(unsigned gpio, int* value)
{
    if (gpio == 0)
        return 0;
    char path[128];
    std::snprintf(path, sizeof path, "%s/gpio%u/value", kGpioRoot, gpio);
    if (!exists(path))
        return -EEXIST;
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    char c = 0;
    ssize_t n = ::read(fd, &c, 1);
    // Saved before close(), which may change errno.
    int e = errno;
    ::close(fd);
    if (n < 0)
        return -e;
    if (n == 0)
        return -EIO;
    // Any character but '0' reads as 1. A null value pointer is allowed and leaves only the check
    // that the file can be read.
    if (value)
        *value = (c == '0') ? 0 : 1;
    return 0;
}

int gpioSetEdge(unsigned gpio, const std::string& edge)
{
    if (gpio == 0)
        return 0;
    if (edge != "falling" && edge != "rising" && edge != "both")
        return -EINVAL;
    char path[128];
    std::snprintf(path, sizeof path, "%s/gpio%u/edge", kGpioRoot, gpio);
    return writeAttribute(path, edge.c_str());
}

int gpioOpenValueFd(unsigned gpio)
{
    if (gpio == 0)
        return 0;
    char path[128];
    std::snprintf(path, sizeof path, "%s/gpio%u/value", kGpioRoot, gpio);
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        int e = errno;
        std::perror("gpio/fd_open");
        return -e;
    }
    return fd;
}

namespace {

// The first character of the value file, read from its start.
int readValueChar(int fd, char* c)
{
    if (::lseek(fd, 0, SEEK_SET) < 0)
        return -errno;
    ssize_t n = ::read(fd, c, 1);
    if (n < 0)
        return -errno;
    // An empty file counts as low here, whereas gpioGetValue() reports it as -EIO.
    if (n == 0)
        *c = '0';
    return 0;
}

int64_t nowMs()
{
    struct timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    // Whole milliseconds: 12 s and 345678901 ns give 12000 + 345 = 12345. The monotonic clock
    // keeps deadlines right when the system time is set.
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

int gpioWaitEdge(int fd, int timeoutMs)
{
    if (fd <= 0)
        return -EBADF;
    char start = 0;
    // This read supplies the value to compare with and, on sysfs, takes up an event left from
    // before the call, so that poll() reports only a later edge.
    int r = readValueChar(fd, &start);
    if (r < 0)
        return r;
    // One fixed deadline covers every retry, so signals that interrupt poll() can't stretch the
    // wait. A negative time-out counts as 0.
    const int64_t deadline = nowMs() + (timeoutMs > 0 ? timeoutMs : 0);

    struct statfs fs;
    // If fstatfs() fails, the sampling loop below is used.
    if (::fstatfs(fd, &fs) == 0 && static_cast<long>(fs.f_type) == kSysfsMagic) {
        for (;;) {
            int64_t left = deadline - nowMs();
            if (left <= 0)
                return 0;
            struct pollfd p = {fd, POLLPRI | POLLERR, 0};
            int n = ::poll(&p, 1, static_cast<int>(left));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return -errno;
            }
            if (n == 0)
                return 0;
            char now = 0;
            readValueChar(fd, &now);  // acknowledges the event
            return 1;
        }
    }

    // Not sysfs: watch the value itself.
    for (;;) {
        char now = start;
        r = readValueChar(fd, &now);
        if (r < 0)
            return r;
        if (now != start)
            return 1;
        // Checked after the comparison, so even a zero time-out samples the value once. A pulse
        // that returns to the start value between two samples goes unseen.
        if (nowMs() >= deadline)
            return 0;
        msleep(1);
    }
}

int pwmExport(unsigned channel)
{
    char path[128];
    std::snprintf(path, sizeof path, "%s/pwm%u", kPwmRoot, channel);
    if (exists(path))
        return 0;
    std::snprintf(path, sizeof path, "%s/export", kPwmRoot);
    return writeNumber(path, channel, "pwm/export");
}

int pwmUnexport(unsigned channel)
{
    char path[128];
    std::snprintf(path, sizeof path, "%s/pwm%u", kPwmRoot, channel);
    if (!exists(path))
        return 0;
    std::snprintf(path, sizeof path, "%s/unexport", kPwmRoot);
    return writeNumber(path, channel, "pwm/unexport");
}

int pwmEnable(unsigned channel, bool on)
{
    char path[128];
    std::snprintf(path, sizeof path, "%s/pwm%u/enable", kPwmRoot, channel);
    return writeAttribute(path, on ? "1" : "0");
}

int pwmSetPeriod(unsigned channel, unsigned periodNs)
{
    char path[128];
    std::snprintf(path, sizeof path, "%s/pwm%u/period", kPwmRoot, channel);
    if (!exists(path))
        return -EEXIST;
    return writeNumber(path, periodNs);
}

// The kernel refuses a duty cycle longer than the period. When both grow, set the period first;
// when both shrink, set the duty cycle first.
int pwmSetDutyCycle(unsigned channel, unsigned dutyNs)
{
    char path[128];
    std::snprintf(path, sizeof path, "%s/pwm%u/duty_cycle", kPwmRoot, channel);
    if (!exists(path))
        return -EEXIST;
    return writeNumber(path, dutyNs);
}
