#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class PopupDialog;

// Shows a progress popup's value at most about ten times a second, however
// often the value comes (an upload reports every 4 KiB block).
//
// Contract:
// - show(popup, fraction) hands the fraction to popup->setProgress at once
//   the first time, when kIntervalMs have passed on the clock since it last
//   did, and always for a finished transfer (fraction >= 1). Otherwise it
//   keeps the fraction (the latest replaces an older one) and hands it on
//   when the interval is up, from a single-shot timer: the last value always
//   shows, also when no other comes after it.
// - The throttle is a child of its popup, made on the first show(): it goes
//   with the popup, and a value it still keeps goes with it.
// - The clock is a monotonic millisecond count; tests may give their own
//   (of(popup)->setClock) and call showKept() for the timer.
class PopupProgressThrottle : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 100;
    using Clock = std::function<qint64()>;

    static void show(PopupDialog* popup, float fraction);
    // The popup's throttle, made when it has none yet (null for a null popup).
    static PopupProgressThrottle* of(PopupDialog* popup);

    void setClock(Clock clock);
    void setProgress(float fraction);
    bool hasKept() const { return m_kept; }
    // Hands on the value kept, if any (what the timer does).
    void showKept();

private:
    explicit PopupProgressThrottle(PopupDialog* popup);
    void apply(float fraction, qint64 now);

    PopupDialog* m_popup;
    Clock m_clock;
    QTimer m_timer;
    qint64 m_lastShown = 0;
    bool m_shownOnce = false;
    bool m_kept = false;
    float m_value = 0;
};
