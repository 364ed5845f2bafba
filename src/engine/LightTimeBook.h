#pragma once

#include <functional>

// The account of the UV light's lit time, booked into the machine's
// LightTime counter (UsedTime.json).
//
// - switchedOn(now): the light went on. When it is on already, the seconds
//   it has been lit so far are counted first: switching a lit light on
//   again (a screen that restarts its exposure) loses none of them.
// - switchedOff(now): the light went off; its lit seconds join the running
//   total. The result is what must be added to LightTime now: the whole
//   total once it exceeds 60 s (the total then starts again), else 0.
//
// Times are whole seconds of one clock (the machine passes the wall clock;
// tests their own).
class LightTimeBook {
public:
    static constexpr unsigned kBookAbove = 60;

    void switchedOn(long now)
    {
        if (m_lit)
            count(now);
        m_lit = true;
        m_since = now;
    }

    unsigned switchedOff(long now)
    {
        if (!m_lit)
            return 0;
        count(now);
        m_lit = false;
        if (m_total <= kBookAbove)
            return 0;
        const unsigned booked = m_total;
        m_total = 0;
        return booked;
    }

    bool lit() const { return m_lit; }
    // Seconds counted and not yet booked.
    unsigned pending() const { return m_total; }

private:
    void count(long now)
    {
        if (now > m_since)
            m_total += static_cast<unsigned>(now - m_since);
        m_since = now;
    }

    bool m_lit = false;
    long m_since = 0;
    unsigned m_total = 0;
};
