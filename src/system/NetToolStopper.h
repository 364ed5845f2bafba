#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "core/PthreadUtil.h"

// Stops the network tools (hotspot, Wi-Fi client, Ethernet client) on a
// thread of its own, so the thread that asks never waits for the tools
// unless it wants to.
//
// Contract:
// - request() returns at once with a ticket; waitFor(ticket) returns once a
//   stop that began after that request has ended. Stops run one at a time in
//   the order asked; requests made while no stop has begun yet are served by
//   one stop (the tools are down after it whichever request came first).
// - A thread that brings a link up after waitFor() cannot meet a stop asked
//   before it still running: what was asked earlier has ended.
// - The thread starts with the first request; the destructor runs what was
//   asked and then ends it.
class NetToolStopper : private PThread {
public:
    // stopTools runs on the stopper's thread.
    explicit NetToolStopper(std::function<void()> stopTools);
    ~NetToolStopper() override;

    uint64_t request();
    void waitFor(uint64_t ticket);
    // Waits for every stop asked so far.
    void waitIdle();

private:
    void* threadMain() override;

    std::function<void()> m_stopTools;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    uint64_t m_asked = 0;     // tickets handed out
    uint64_t m_finished = 0;  // every ticket up to this one is served
    bool m_started = false;
    bool m_quit = false;
};
