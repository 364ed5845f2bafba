#pragma once

#include <QObject>

#include <atomic>

#include "core/PthreadUtil.h"

// Watches the home push button on a GPIO line and reports its presses: up to
// 1 s a short press, from 2.5 s on a long press (durations in ms). The line
// is GPIO 0; another line can be given for a bench set-up.
class HomeKey : public QObject, public PThread {
    Q_OBJECT
public:
    explicit HomeKey(QObject* parent = nullptr, unsigned gpio = 0);
    ~HomeKey() override;

    // Ends the watching thread (when started) and waits for it.
    void stop();

    // What a press held for ms milliseconds is.
    enum Press { NoPress, ShortPress, LongPress };
    static Press pressKind(int ms) { return ms <= 1000 ? ShortPress : ms >= 2500 ? LongPress : NoPress; }

signals:
    void keyShortClicked(int time);
    void keyLongClicked(int time);

protected:
    void* threadMain() override;

private:
    int readValue() const;

    unsigned m_gpio;
    int m_valueFd = 0;
    std::atomic<bool> m_stop{false};
};
