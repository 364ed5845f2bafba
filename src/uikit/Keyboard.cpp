/*
 * Turns raw key events from a device into lines of text on a thread of its own. start() opens and
 * checks the device, makes a wake-up pipe and launches the reader, which gathers characters until
 * Enter and then emits inputEvent from that thread. stop() wakes the reader through the pipe,
 * joins it and only then closes the descriptors. start() and stop() share m_running and the
 * descriptors without a lock, so they belong on one thread; m_stop and m_ended are atomic because
 * the reader uses them too.
 */
#include "uikit/Keyboard.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <QDebug>

namespace {
// The reader holds one event and the line typed so far.
constexpr size_t kReaderStack = 512 * 1024;
}  // namespace

Keyboard::Keyboard(const char* devicePath, QObject* parent)
    : QObject(parent), m_devicePath(QString::fromUtf8(devicePath ? devicePath : ""))
{
    std::memset(&m_event, 0, sizeof(m_event));
    const char digits[] = "1234567890";
    // Key codes run along the physical rows, so each loop starts at the first key of its row:
    // KEY_1 + 9 is KEY_0 and yields '0'.
    for (int i = 0; i < 10; ++i)
        m_keyMap[static_cast<signed char>(KEY_1 + i)] = digits[i];
    const char top[] = "QWERTYUIOP";
    for (int i = 0; i < 10; ++i)
        m_keyMap[static_cast<signed char>(KEY_Q + i)] = top[i];
    const char middle[] = "ASDFGHJKL";
    for (int i = 0; i < 9; ++i)
        m_keyMap[static_cast<signed char>(KEY_A + i)] = middle[i];
    const char bottom[] = "ZXCVBNM";
    for (int i = 0; i < 7; ++i)
        m_keyMap[static_cast<signed char>(KEY_Z + i)] = bottom[i];
}

Keyboard::~Keyboard()
{
    stop();
}

// Returns 0 when the file can be read and a negative number otherwise. m_fd stays open either way;
// start() closes it on failure.
int Keyboard::setupDevice()
{
    struct stat st;
    if (::fstat(m_fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return 0;  // not a kernel device: read the records as they come

    unsigned char types[4] = {0, 0, 0, 0};
    if (::ioctl(m_fd, EVIOCGBIT(0, sizeof(types)), types) < 0)
        std::memset(types, 0, sizeof(types));
    // The ioctl fills a bitmap with one bit per event type. EV_KEY is 1, so this tests byte 0 with
    // mask 2.
    if (!(types[EV_KEY / 8] & (1 << (EV_KEY % 8)))) {
        qDebug() << "open device failed: " << strerror(errno);
        return -22;
    }
    for (int code = 0; code <= 14; ++code) {
        struct input_event led;
        std::memset(&led, 0, sizeof(led));
        led.time.tv_sec = ::time(nullptr);
        led.time.tv_usec = 0;
        led.type = EV_LED;
        led.code = static_cast<__u16>(code);
        led.value = 0;
        if (::write(m_fd, &led, sizeof(led)) != static_cast<ssize_t>(sizeof(led))) {
            const int err = errno ? errno : EIO;
            qDebug() << "set device failed: " << strerror(err);
            return -err;
        }
    }
    return 0;
}

int Keyboard::start()
{
    // m_running stays true after the reader ends by itself, so m_ended is needed to tell a live
    // reader from one that still has to be joined.
    if (m_running && !m_ended)
        return 1;
    stop();  // a reader that ended on its own: release it first
    const QByteArray path = m_devicePath.toUtf8();
    if (::access(path.constData(), R_OK) != 0) {
        const int err = errno;
        qDebug() << "device" << m_devicePath << " not exist";
        return -err;
    }
    // Write access is needed for the LED events. On Linux it also lets a FIFO open without waiting
    // for a writer.
    m_fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (m_fd < 0) {
        const int err = errno;
        qDebug() << "open device failed: " << strerror(err);
        return -err;
    }
    const int res = setupDevice();
    if (res < 0) {
        ::close(m_fd);
        m_fd = -1;
        return res;
    }
    if (::pipe2(m_wakeFd, O_CLOEXEC) != 0) {
        qWarning("start input event monitor thread failed: %s\n", strerror(errno));
        ::close(m_fd);
        m_fd = -1;
        return 0;
    }
    // Reset before the thread exists, or the new reader would see the old stop request and leave
    // at once.
    m_stop = false;
    m_ended = false;
    if (create(false, kReaderStack) != 0) {
        const int err = errno;
        qWarning("start input event monitor thread failed: %s\n", strerror(err));
        ::close(m_wakeFd[0]);
        ::close(m_wakeFd[1]);
        m_wakeFd[0] = m_wakeFd[1] = -1;
        ::close(m_fd);
        m_fd = -1;
        return 0;
    }
    m_running = true;
    qDebug("start input event monitor thread successfully\n");
    return 1;
}

int Keyboard::stop()
{
    if (m_running) {
        // The reader waits on the device and on the wake-up pipe: it ends at
        // once without being cancelled in the middle of anything.
        m_stop = true;
        const char c = 1;
        ssize_t n = ::write(m_wakeFd[1], &c, 1);
        (void)n;
        // The descriptors may be closed only after this, since the reader polls and reads them
        // until it returns.
        join();
        m_running = false;
    }
    for (int& fd : m_wakeFd) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    if (m_fd > 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    return 0;
}

void* Keyboard::threadMain()
{
    readerLoop();
    m_ended = true;
    return nullptr;
}

void Keyboard::readerLoop()
{
    QString line;
    // One whole event is read at a time, sized by the running system's own
    // input_event (24 bytes on 64-bit machines, 16 on 32-bit ones).
    char* buffer = reinterpret_cast<char*>(&m_event);
    // Bytes of the current event received so far: after 10 of 24 bytes the next read asks for the
    // other 14.
    size_t have = 0;
    while (!m_stop) {
        struct pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wakeFd[0], POLLIN, 0}};
        const int pr = ::poll(fds, 2, -1);
        if (pr < 0) {
            if (errno == EINTR)
                continue;
            qDebug("ret = %d, (%s)\n", pr, strerror(errno));
            return;
        }
        // A stop wins over waiting input, and a line not yet ended by Enter is dropped.
        if (m_stop || (fds[1].revents & POLLIN))
            return;
        // Hang-up and error also lead to read(), so that its result can end the loop.
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        const ssize_t ret = ::read(m_fd, buffer + have, sizeof(m_event) - have);
        if (ret < 1) {
            if (ret < 0 && errno == EINTR)
                continue;
            qDebug("ret = %d, (%s)\n", int(ret), ret < 0 ? strerror(errno) : "end of input");
            return;
        }
        have += size_t(ret);
        if (have < sizeof(m_event))
            continue;
        have = 0;
        // Value 0 is a key release. Presses (1) and auto-repeats (2) both pass, so a held key adds
        // its character repeatedly.
        if (m_event.type != EV_KEY || m_event.code > 256 || m_event.value == 0)
            continue;
        // Enter on an empty line emits an empty text. The keypad's Enter has another code and does
        // not end the line.
        if (m_event.code == KEY_ENTER) {
            emit inputEvent(line);
            line.clear();
            continue;
        }
        // Codes from 128 to 255 turn negative in the cast and 256 becomes 0; none of these is in
        // the map, so such keys are dropped.
        auto it = m_keyMap.find(static_cast<signed char>(m_event.code));
        if (it != m_keyMap.end()) {
            line.append(QLatin1Char(it->second));
            qDebug() << "input char: " << it->second;
        }
    }
}
