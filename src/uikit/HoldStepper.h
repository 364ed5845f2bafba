#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QAbstractButton;

// Press-and-hold stepping, shared by every screen that steps a value with an
// up and a down button (Z move, light current, motor range, XY size).
//
// A press starts the hold clock and a 250 ms repeating timer. Every tick
// due (at 250, 500, 750 ms ... of holding), and one more at the release,
// changes the value by
//     (milliseconds held at that tick / 500 + 1) x step
// up or down, clamped to [minimum, maximum]. So a tap shorter than a tick
// moves by exactly one step, and a hold of 1.1 s moves by 1 + 2 + 2 + 3
// (ticks at 250, 500, 750, 1000 ms) + 3 (release) = 11 steps. The value is
// a function of the time held on the clock, not of the timer events that
// arrived: a tick that comes late, or two merged into one on a busy
// machine, steps exactly as the ticks that were due. Only the number changes while the button is held: the screen
// shows it on valueChanged() and acts once on released() (a move, a save).
//
// The clock is a monotonic millisecond count; tests give their own and call
// tick() themselves.
class HoldStepper : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 250;
    using Clock = std::function<qint64()>;

    explicit HoldStepper(QObject* parent = nullptr);

    void setClock(Clock clock);
    // The range the value is kept in; the value is clamped at once.
    void setRange(int minimum, int maximum);
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    // The unit of one step (e.g. 100 hundredths for whole millimetres).
    void setStep(int step) { m_step = step; }
    int step() const { return m_step; }
    // Sets the value (clamped) without a signal.
    void setValue(int value);
    int value() const { return m_value; }
    bool isHeld() const { return m_held; }

    // The buttons' pressed() and released() drive press() and release().
    void attach(QAbstractButton* up, QAbstractButton* down);

    // The size of the change at a tick after heldMs of holding, in units.
    static int stepsAfter(qint64 heldMs) { return static_cast<int>(heldMs / 500) + 1; }

public slots:
    void press(bool up);
    // One tick of the repeat timer (while held).
    void tick();
    // Ends the hold with its last tick; released() follows.
    void release();
    // Ends a hold without the last tick and without released() (a screen
    // that goes away, a homing that starts).
    void cancel();

signals:
    void valueChanged(int value);
    void released(int value);

private:
    // Sets the value for heldMs of holding; release adds the last step.
    void apply(bool release);

    Clock m_clock;
    QTimer m_timer;
    qint64 m_pressedAt = 0;
    int m_startValue = 0;  // the value at the press
    int m_value = 0;
    int m_min = 0;
    int m_max = 0;
    int m_step = 1;
    bool m_up = true;
    bool m_held = false;
};
