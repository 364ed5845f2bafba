/*
 * Turns the time a button is held into a clamped value. A press records the clock and the start
 * value, each tick recomputes the value from these two, and the release adds a last step and
 * reports the result. Nothing is accumulated between ticks, so a setValue() during a hold is
 * overwritten by the next change.
 */
#include "uikit/HoldStepper.h"

#include <QAbstractButton>
#include <QElapsedTimer>

#include <algorithm>

HoldStepper::HoldStepper(QObject* parent) : QObject(parent)
{
    m_timer.setInterval(kTickMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &HoldStepper::tick);
    auto monotonic = std::make_shared<QElapsedTimer>();
    monotonic->start();
    m_clock = [monotonic] { return monotonic->elapsed(); };
}

void HoldStepper::setClock(Clock clock)
{
    if (clock)
        m_clock = std::move(clock);
}

void HoldStepper::setRange(int minimum, int maximum)
{
    m_min = minimum;
    // std::clamp needs a low bound that is not above the high one, so a maximum below the minimum
    // is raised to it: setRange(10, 5) pins the value at 10.
    m_max = std::max(minimum, maximum);
    m_value = std::clamp(m_value, m_min, m_max);
}

void HoldStepper::setValue(int value)
{
    m_value = std::clamp(value, m_min, m_max);
}

void HoldStepper::attach(QAbstractButton* up, QAbstractButton* down)
{
    connect(up, &QAbstractButton::pressed, this, [this] { press(true); });
    connect(up, &QAbstractButton::released, this, &HoldStepper::release);
    connect(down, &QAbstractButton::pressed, this, [this] { press(false); });
    connect(down, &QAbstractButton::released, this, &HoldStepper::release);
}

void HoldStepper::press(bool up)
{
    m_up = up;
    m_held = true;
    m_pressedAt = m_clock();
    m_startValue = m_value;
    m_timer.start();
}

void HoldStepper::tick()
{
    if (m_held)
        apply(false);
}

void HoldStepper::release()
{
    // A release without its press (the button was disabled meanwhile, or
    // the hold was cancelled) steps nothing.
    if (!m_held)
        return;
    m_timer.stop();
    apply(true);
    m_held = false;
    emit released(m_value);
}

void HoldStepper::cancel()
{
    m_timer.stop();
    m_held = false;
}

void HoldStepper::apply(bool release)
{
    const qint64 held = std::max<qint64>(0, m_clock() - m_pressedAt);
    // The ticks due so far, each with its own size; then the release's.
    long long steps = 0;
    // With step 1, a release after 600 ms has ticks due at 250 and 500 ms (1 + 2) and adds
    // stepsAfter(600) = 2, so the value moves by 5.
    const qint64 due = held / kTickMs;
    for (qint64 k = 1; k <= due; ++k)
        steps += stepsAfter(k * kTickMs);
    if (release)
        steps += stepsAfter(held);
    const long long change = steps * m_step;
    const long long next = m_up ? m_startValue + change : m_startValue - change;
    // Clamped while still 64-bit, before the narrowing, so a long hold cannot wrap round an int.
    const int value = static_cast<int>(std::clamp<long long>(next, m_min, m_max));
    // A wake-up before the next tick was due changes nothing.
    if (value == m_value && !release)
        return;
    m_value = value;
    emit valueChanged(m_value);
}
