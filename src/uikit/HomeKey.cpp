#include "uikit/HomeKey.h"

#include "core/Gpio.h"
#include "core/LogWrite.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QElapsedTimer>

#include <unistd.h>

namespace {
// How often the wait for an edge looks at the stop request.
const int kStopCheckMs = 100;
}  // namespace

HomeKey::HomeKey(QObject* parent, unsigned gpio) : QObject(parent), m_gpio(gpio)
{
}

HomeKey::~HomeKey()
{
    stop();
    if (m_valueFd > 0)
        ::close(m_valueFd);
    m_valueFd = 0;
    gpioUnexport(m_gpio);
}

void HomeKey::stop()
{
    m_stop = true;
    join();
}

int HomeKey::readValue() const
{
    char buf[9];
    const ssize_t n = ::pread(m_valueFd, buf, 8, 0);
    if (n <= 0)
        return -1;
    buf[n] = '\0';
    return std::atoi(buf);
}

void* HomeKey::threadMain()
{
    gpioExport(m_gpio);
    gpioSetDirection(m_gpio, "in");
    gpioSetEdge(m_gpio, "both");
    const int fd = gpioOpenValueFd(m_gpio);
    if (fd <= 0) {
        // (GPIO 0 is no line on this system's GPIO layer.)
        LOGE("%s, %d: %s", "threadMain", 68, fd < 0 ? strerror(-fd) : "no value file");
        return nullptr;
    }
    m_valueFd = fd;

    QElapsedTimer timer;  // not started until a press is seen
    // The value last seen stable: an edge wait that times out is followed by
    // a look at the value too, so a change between two waits is not lost.
    int last = readValue();
    while (!m_stop) {
        const int r = gpioWaitEdge(m_valueFd, kStopCheckMs);
        if (r < 0) {
            if (r != -EINTR) {
                LOGE("%s, %d: %s", "threadMain", 68, strerror(-r));
                msleep(kStopCheckMs);  // a lasting failure must not spin
            }
            continue;
        }
        const int first = readValue();
        if (r == 0 && first == last)
            continue;
        msleep(1);
        const int second = readValue();
        if (first != second || first < 0)
            continue;  // a bounce
        if (r == 0 && first == last)
            continue;
        last = first;
        if (first == 1) {
            timer.restart();
        } else if (first == 0) {
            // A release with no press seen since start (the key was held
            // while the thread started) has no meaningful duration.
            if (!timer.isValid())
                continue;
            const int d = int(timer.elapsed());
            timer.invalidate();
            LOGI("Home Key On Time: %i ms", d);
            if (pressKind(d) == ShortPress)
                emit keyShortClicked(d);
            else if (pressKind(d) == LongPress)
                emit keyLongClicked(d);
        }
    }
    return nullptr;
}
