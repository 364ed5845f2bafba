/*
 * Each value enters through setProgress, which either passes it to apply at once or parks it in
 * m_value for the timer. Both routes end in apply, which clears the parked value and restarts the
 * interval, so an older value can't overwrite a newer one.
 */
#include "uikit/PopupProgressThrottle.h"

#include <chrono>

#include "uikit/PopupDialog.h"

PopupProgressThrottle::PopupProgressThrottle(PopupDialog* popup)
    : QObject(popup),
      m_popup(popup),
      m_clock([] {
          return static_cast<qint64>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count());
      })
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &PopupProgressThrottle::showKept);
}

PopupProgressThrottle* PopupProgressThrottle::of(PopupDialog* popup)
{
    if (!popup)
        return nullptr;
    PopupProgressThrottle* throttle =
        popup->findChild<PopupProgressThrottle*>(QString(), Qt::FindDirectChildrenOnly);
    // The new object becomes a child of the popup, so the next call finds it here.
    return throttle ? throttle : new PopupProgressThrottle(popup);
}

void PopupProgressThrottle::show(PopupDialog* popup, float fraction)
{
    if (PopupProgressThrottle* throttle = of(popup))
        throttle->setProgress(fraction);
}

void PopupProgressThrottle::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void PopupProgressThrottle::setProgress(float fraction)
{
    const qint64 now = m_clock();
    const qint64 since = now - m_lastShown;
    if (!m_shownOnce || fraction >= 1 || since >= kIntervalMs) {
        apply(fraction, now);
        return;
    }
    m_value = fraction;
    m_kept = true;
    // A running timer is left alone: shown at 1000 ms, values at 1030 and 1060 start one 70 ms
    // wait, and the second merely replaces m_value.
    if (!m_timer.isActive())
        m_timer.start(static_cast<int>(kIntervalMs - since));
}

void PopupProgressThrottle::showKept()
{
    if (m_kept)
        apply(m_value, m_clock());
}

void PopupProgressThrottle::apply(float fraction, qint64 now)
{
    m_timer.stop();
    m_kept = false;
    m_shownOnce = true;
    m_lastShown = now;
    m_popup->setProgress(fraction);
}
