/*
 * Models an axis whose position is computed from the clock when asked, not stepped. start() fixes
 * a move's clipped length, start values and duration in m_move; counterAt() and heightAt()
 * interpolate from them. m_counter and m_height keep their values from before the move until
 * stop() stores the reached ones. catchUp() has to be called for a finished move to end and the
 * done line to drop.
 */
#include "Motion.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Dispatcher.h"
#include "GpioLines.h"
#include "Journal.h"
#include "SimTime.h"

Motion::Motion(Journal& journal, GpioLines& gpio, double speed, int64_t height)
    : m_journal(journal), m_gpio(gpio), m_speed(speed), m_height(height)
{
}

void Motion::attach(Dispatcher& control)
{
    control.command("speed", Dispatcher::Log::LineOnOk, [this](Dispatcher::Line& l) {
        double f = 0;
        l.in >> f;
        // f starts at 0, so a missing number is refused here too. A new factor counts from the
        // next move, as start() has already fixed the running one's duration.
        if (f <= 0)
            return std::string("error speed must be above 0");
        m_speed = f;
        return std::string("ok");
    });
    control.command("height", Dispatcher::Log::LineOnOk, [this](Dispatcher::Line& l) {
        std::string t;
        l.in >> t;
        // A height set during a move would be lost, since stop() overwrites m_height from
        // startHeight.
        if (m_move.active)
            return std::string("error the axis is moving");
        m_height = std::max<int64_t>(0, std::strtoll(t.c_str(), nullptr, 0));
        return std::string("ok");
    });
    control.statePart([this]() {
        const int64_t now = SimTime::nowMs();
        // Ends a move whose time is up first, so the state does not report it as still moving.
        catchUp(now);
        char text[256];
        std::snprintf(text, sizeof text, "position=%lld height=%lld limit=%lld moving=%d zero=%d velocity=%d mode=%d",
                      static_cast<long long>(counterAt(now)), static_cast<long long>(heightAt(now)),
                      static_cast<long long>(m_limit), m_move.active ? 1 : 0, heightAt(now) == 0 ? 1 : 0, m_velocity,
                      m_mode);
        return std::string(text);
    });
}

int64_t Motion::counterAt(int64_t now) const
{
    if (!m_move.active)
        return m_counter;
    // For 1000 steps in 500 ms, 125 ms in gives 1000 * 125 / 500 = 250. The elapsed time is capped
    // at the duration, so a late call does not overshoot. Multiplying first keeps the integer
    // division from yielding 0 until the end.
    int64_t done = m_move.duration > 0 ? m_move.steps * std::min<int64_t>(now - m_move.t0, m_move.duration) /
                                             m_move.duration
                                       : m_move.steps;
    return m_move.startCounter + (m_move.down ? -done : done);
}

int64_t Motion::heightAt(int64_t now) const
{
    if (!m_move.active)
        return m_height;
    return m_move.startHeight + (counterAt(now) - m_move.startCounter);
}

int64_t Motion::dueUs(int64_t) const
{
    return m_move.active ? (m_move.t0 + m_move.duration) * 1000 : INT64_MAX;
}

void Motion::start(bool down, int64_t steps)
{
    const int64_t now = SimTime::nowMs();
    // Stores the position reached so far in m_counter and m_height, from which the new move is
    // clipped and started.
    if (m_move.active)
        stop("replaced");
    // Down moves end on the zero switch, up moves at the travel limit.
    int64_t allowed = steps;
    // Down is clipped by height, up by the counter. With limit 5000 and counter 4800, a move up of
    // 500 becomes 200; a counter already past the limit gives 0.
    if (down)
        allowed = std::min<int64_t>(allowed, m_height);
    else if (m_limit >= 0)
        allowed = std::max<int64_t>(0, std::min<int64_t>(allowed, m_limit - m_counter));
    const double v = m_velocity > 0 ? m_velocity : 1000.0;
    // 500 steps at velocity 2000 and speed 2 take 1000 * 500 / 2000 / 2 = 125 ms.
    int64_t duration = static_cast<int64_t>(std::llround(1000.0 * allowed / v / (m_speed > 0 ? m_speed : 1.0)));
    // The done line must change clearly after the reply has been read.
    duration = std::max<int64_t>(duration, 20);
    m_move.active = true;
    m_move.down = down;
    m_move.startCounter = m_counter;
    m_move.startHeight = m_height;
    m_move.steps = allowed;
    m_move.t0 = now;
    m_move.duration = duration;
    m_journal.write("motor", "move %s %lld steps (asked %lld) from %lld height %lld velocity %d mode %d in %lld ms",
                    down ? "down" : "up", static_cast<long long>(allowed), static_cast<long long>(steps),
                    static_cast<long long>(m_counter), static_cast<long long>(m_height), m_velocity, m_mode,
                    static_cast<long long>(duration));
    m_gpio.signalDone(1);
}

void Motion::stop(const char* why)
{
    const int64_t now = SimTime::nowMs();
    // Both are computed before m_move.active is cleared; afterwards they would return the old
    // standing values.
    int64_t c = counterAt(now);
    int64_t h = heightAt(now);
    m_counter = c;
    m_height = h;
    m_move.active = false;
    m_journal.write("motor", "%s position %lld height %lld zero %d", why, static_cast<long long>(m_counter),
                    static_cast<long long>(m_height), m_height == 0 ? 1 : 0);
    m_gpio.signalDone(0);
}

void Motion::catchUp(int64_t now)
{
    if (m_move.active && now >= m_move.t0 + m_move.duration)
        stop("done");
}
