/*
 * Runs two background readers: one polls a GPIO input about once a millisecond for the monitors
 * switched on in a bit mask, the other turns key events of an input device into two contact
 * states. Results are left in atomic fields, which callers can read without the lock. The lock
 * covers changes of the mask, while the polling loop works on one snapshot of it per pass. Both
 * loops end through a stop flag followed by a join.
 */
#include "engine/drivers/PrinterMonitor.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <unistd.h>

#include "core/Gpio.h"
#include "core/LogWrite.h"

// ------------------------------------------------------------------ PrinterMonitor

PrinterMonitor::PrinterMonitor(MotorControl* motor) : m_motor(motor)
{
    LOGI("Enter PrinterMonitor");
}

PrinterMonitor::~PrinterMonitor()
{
    stop();
    LOGI("Leave PrinterMonitor");
}

// The divisor is stored before the bit, because the thread may test due() as soon as the bit is
// visible, and a leftover 0 would mean every pass. A divisor of 100 acts on passes 100, 200 and so
// on, at most about ten readings a second.
void PrinterMonitor::addMonitor(unsigned type, int value)
{
    switch (type) {
    case Value:
        m_lock.lock();
        m_value1 = value;
        m_monitors |= Value;
        m_lock.unlock();
        break;
    case Door:
        m_doorDivisor = value;
        m_lock.lock();
        m_monitors |= Door;
        m_lock.unlock();
        gpioExport(kInputLine);
        gpioSetDirection(kInputLine, "in");
        break;
    case Limit: {
        m_limitDivisor = value;
        m_lock.lock();
        m_monitors |= Limit;
        m_lock.unlock();
        int v = 0;
        gpioGetValue(kInputLine, &v);
        m_limitState = v;
        break;
    }
    case Counter:
        m_counterDivisor = value;
        m_lock.lock();
        m_monitors |= Counter;
        m_lock.unlock();
        break;
    default:
        std::printf("Invalid Printer Monitor Type!\n");
        break;
    }
    LOGI("Add Monitor (%i)", static_cast<int>(type));
}

void PrinterMonitor::removeMonitor(unsigned type)
{
    m_lock.lock();
    // The bit goes first, since a divisor of 0 means every pass and not off. A pass that already
    // holds its snapshot may still finish one more reading.
    m_monitors &= ~static_cast<int>(type);
    m_lock.unlock();
    switch (type) {
    case Value:
        m_value1 = 0;
        break;
    case Door:
        m_doorDivisor = 0;
        gpioUnexport(kInputLine);
        break;
    case Limit:
        m_limitDivisor = 0;
        break;
    case Counter:
        m_counterDivisor = 0;
        m_counterFlag = false;
        break;
    default:
        std::printf("Invalid Printer Monitor Type!\n");
        break;
    }
    LOGI("Remove Monitor (%i)", static_cast<int>(type));
}

void PrinterMonitor::clear()
{
    m_lock.lock();
    m_value1 = 0;
    m_doorDivisor = 0;
    m_limitDivisor = 0;
    m_counterDivisor = 0;
    m_monitors = 0;
    m_lock.unlock();
}

int PrinterMonitor::start()
{
    if (m_running)
        return 0;
    // Cleared before create(), because the new thread tests it at once and would end on a flag
    // left set by an earlier stop().
    m_stop = false;
    int r = create(false, 1024 * 1024);
    m_running = r == 0;
    return r;
}

void PrinterMonitor::stop()
{
    if (!m_running)
        return;
    m_stop = true;
    // The loop sees the flag after its current pass, so the join is short. m_running is a plain
    // bool, so start() and stop() belong to one controlling thread.
    join();
    m_running = false;
}

void* PrinterMonitor::threadMain()
{
    LOGI("Start PrinterMonitor");
    for (unsigned pass = 1; !m_stop.load(); ++pass) {
        m_lock.lock();  // a barrier with addMonitor and removeMonitor
        m_lock.unlock();
        const int set = m_monitors.load();
        if ((set & Door) && due(pass, m_doorDivisor.load())) {
            int v = 0;
            gpioGetValue(kInputLine, &v);
            // m_doorReport starts true, so the first reading is logged even when it equals the
            // initial state; after that a change is needed.
            if (v != m_doorState.load() || m_doorReport.load()) {
                m_doorState = v;
                m_doorReport = false;
                LOGI("Door Status: %d", v);
            }
        }
        if ((set & Limit) && due(pass, m_limitDivisor.load())) {
            int v = 0;
            gpioGetValue(kInputLine, &v);
            if (v != m_limitState.load()) {
                m_limitState = v;
                if (v == 0)
                    LOGW("Limit Status: On , And Remove Motor Timer");
            }
        }
        if ((set & Counter) && due(pass, m_counterDivisor.load()))
            m_counterFlag = false;
        msleep(1);
    }
    LOGI("Ended PrinterMonitor");
    return nullptr;
}

// ------------------------------------------------------------------ KeyMonitor

KeyMonitor::KeyMonitor(const char* devicePath) : m_devicePath(devicePath ? devicePath : "")
{
}

KeyMonitor::~KeyMonitor()
{
    if (!m_devicePath.empty())
        stop();
}

int KeyMonitor::start()
{
    if (m_devicePath.empty()) {
        std::printf("%s :dev is NULL, disable Key func\n", "int KeyMonitor::start()");
        return 0;
    }
    if (!m_stop.load())
        return 0;  // already running
    // m_stop doubles as the mark for not running. It is lowered before create() so that the
    // reader's loop does not end at once, and raised again on failure, so that stop() does not
    // join a thread that was not started and a later start() can try again.
    m_stop = false;
    if (create(false, 8 * 1024 * 1024) != 0)
        m_stop = true;
    return 0;
}

int KeyMonitor::stop()
{
    if (m_devicePath.empty()) {
        std::printf("%s :dev is NULL\n", "stop");
        return 0;
    }
    if (!m_stop.exchange(true))
        join();
    return 0;
}

void* KeyMonitor::threadMain()
{
    // Non-blocking, so that opening a pipe with no writer yet cannot block
    // and every wait below stays bounded.
    int fd = ::open(m_devicePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        LOGE("open input device[%s] error!\n", m_devicePath.c_str());
        return nullptr;
    }
    LOGI("open input device[%s]\n", m_devicePath.c_str());

    // One event is sizeof(struct input_event) bytes: 24 on a 64-bit system,
    // 16 on a 32-bit one. A short read keeps its bytes for the next one.
    unsigned char buffer[sizeof(struct input_event)];
    size_t have = 0;
    while (!m_stop.load()) {
        struct pollfd p = {fd, POLLIN, 0};
        int n = ::poll(&p, 1, 100);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            std::printf("select error.\n");
            break;
        }
        if (n == 0)
            continue;
        if (!(p.revents & POLLIN)) {
            // A pipe whose writer went away reports a hang-up at once.
            msleep(100);
            continue;
        }
        // Asks just for the missing part: with a 24-byte event and 10 bytes kept, the next read
        // takes at most 14, so bytes of the following event cannot mix in.
        ssize_t r = ::read(fd, buffer + have, sizeof buffer - have);
        if (r < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            break;
        }
        if (r == 0) {
            msleep(100);
            continue;
        }
        have += static_cast<size_t>(r);
        if (have < sizeof buffer)
            continue;
        have = 0;
        struct input_event ev;
        std::memcpy(&ev, buffer, sizeof ev);
        // Value 1 is a press and 0 a release; auto-repeat sends 2, which says nothing new about a
        // contact and is dropped.
        if (ev.type != EV_KEY || (ev.value != 0 && ev.value != 1))
            continue;
        if (ev.code == kDoor1Code) {
            std::printf("door_1 Value:%d\n", ev.value);
            m_door1 = ev.value;
        } else if (ev.code == kDoor2Code) {
            std::printf("door_2 Value:%d\n", ev.value);
            m_door2 = ev.value;
        }
    }
    ::close(fd);
    return nullptr;
}
