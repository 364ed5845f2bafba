#pragma once

#include <QObject>
#include <QString>

#include <linux/input.h>

#include <atomic>
#include <map>

#include "core/PthreadUtil.h"

// A USB keyboard or bar-code scanner read through its input-event device:
// every line typed (ended by Enter) is reported as one text. Digits and
// letters only (letters in upper case); other keys are dropped.
//
// On the board the path is an evdev character device: start() checks that
// it reports key events and switches its LEDs off. Any other kind of file
// (a FIFO or a file of input_event records, the stand-in on a PC) is read
// as it is, without those device requests.
class Keyboard : public QObject, private PThread {
    Q_OBJECT
public:
    Keyboard(const char* devicePath, QObject* parent = nullptr);
    ~Keyboard() override;

    // 1 when the reader runs (also when it already ran; a reader that ended
    // because its device went away is started afresh), a negative errno
    // when the device cannot be used, -22 when it reports no key events,
    // 0 when the reader thread cannot be created.
    int start();
    // Ends the reader (returns once it has ended) and closes the device.
    int stop();

    bool isRunning() const { return m_running; }

signals:
    void inputEvent(QString code);

private:
    void* threadMain() override;
    void readerLoop();
    int setupDevice();

    QString m_devicePath;
    int m_fd = -1;
    int m_wakeFd[2] = {-1, -1};
    struct input_event m_event;
    std::map<signed char, char> m_keyMap;
    bool m_running = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_ended{false};
};
