/*
 * Hands stop requests to one lazily started thread through two counters under m_lock: request()
 * raises m_asked and returns it as the ticket, the thread runs the stop and raises m_finished, and
 * waitFor() sleeps until m_finished reaches the ticket.
 */
#include "system/NetToolStopper.h"

#include "core/LogWrite.h"

namespace {
constexpr size_t kStackSize = 256 * 1024;
}

NetToolStopper::NetToolStopper(std::function<void()> stopTools) : m_stopTools(std::move(stopTools))
{
}

NetToolStopper::~NetToolStopper()
{
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (!m_started)
            return;
        m_quit = true;
    }
    m_wake.notify_all();
    join();
}

uint64_t NetToolStopper::request()
{
    bool start = false;
    uint64_t ticket = 0;
    {
        std::lock_guard<std::mutex> g(m_lock);
        ticket = ++m_asked;
        if (!m_started) {
            m_started = true;
            start = true;
        }
    }
    if (start && create(false, kStackSize) != 0) {
        // No thread: this caller stops the tools, as many times as asked
        // meanwhile, and the next request tries a thread again.
        LOGE("network tool stopper thread not started: stopping on the caller's thread");
        std::unique_lock<std::mutex> g(m_lock);
        // m_started stays true through this loop, so a concurrent request() just takes a ticket
        // and leaves its stop to this thread.
        while (m_finished < m_asked) {
            const uint64_t serving = m_asked;
            g.unlock();
            m_stopTools();
            g.lock();
            m_finished = serving;
        }
        m_started = false;
        m_done.notify_all();
        return ticket;
    }
    m_wake.notify_one();
    return ticket;
}

void NetToolStopper::waitFor(uint64_t ticket)
{
    std::unique_lock<std::mutex> g(m_lock);
    m_done.wait(g, [&] { return m_finished >= ticket; });
}

void NetToolStopper::waitIdle()
{
    uint64_t asked = 0;
    {
        std::lock_guard<std::mutex> g(m_lock);
        asked = m_asked;
    }
    waitFor(asked);
}

void* NetToolStopper::threadMain()
{
    std::unique_lock<std::mutex> g(m_lock);
    for (;;) {
        m_wake.wait(g, [&] { return m_quit || m_finished < m_asked; });
        // m_quit alone does not end the loop: outstanding tickets are served first.
        if (m_finished == m_asked)
            break;  // quit, nothing left to do
        // Every request up to here was made before this stop begins.
        const uint64_t serving = m_asked;
        // Unlocked during the stop, so request() need not wait for it. With ticket 1 in service,
        // tickets 2 and 3 asked meanwhile leave m_finished at 1, and the next stop serves both.
        g.unlock();
        m_stopTools();
        g.lock();
        m_finished = serving;
        m_done.notify_all();
    }
    return nullptr;
}
