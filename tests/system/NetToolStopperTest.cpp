// The network tools' stopper: who waits for a stop and which requests one
// stop serves. The stop itself is a gate the test opens, so each case sees
// what happens while a stop is still running.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "system/NetToolStopper.h"

namespace {

// A stop that counts its runs and, while closed, holds each run until the
// test lets it end.
class GatedStop {
public:
    void operator()()
    {
        std::unique_lock<std::mutex> g(m_lock);
        ++m_begun;
        m_changed.notify_all();
        m_changed.wait(g, [&] { return m_let > m_ended; });
        ++m_ended;
        m_changed.notify_all();
    }
    void letOneEnd()
    {
        std::lock_guard<std::mutex> g(m_lock);
        ++m_let;
        m_changed.notify_all();
    }
    void letAllEnd()
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_let = 1000000;
        m_changed.notify_all();
    }
    void waitBegun(int n)
    {
        std::unique_lock<std::mutex> g(m_lock);
        m_changed.wait(g, [&] { return m_begun >= n; });
    }
    int begun()
    {
        std::lock_guard<std::mutex> g(m_lock);
        return m_begun;
    }
    int ended()
    {
        std::lock_guard<std::mutex> g(m_lock);
        return m_ended;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_begun = 0;
    int m_ended = 0;
    int m_let = 0;
};

}  // namespace

// The asker goes on while the tools go down; a waiter returns only after
// the stop it asked for has ended.
TEST(NetToolStopper, RequestReturnsAtOnceAndWaitForReturnsAfterTheStop)
{
    GatedStop stop;
    NetToolStopper stopper([&] { stop(); });
    const uint64_t ticket = stopper.request();  // would hang here if it ran the stop itself
    stop.waitBegun(1);
    EXPECT_EQ(0, stop.ended());

    auto waiter = std::async(std::launch::async, [&] {
        stopper.waitFor(ticket);
        return stop.ended();
    });
    EXPECT_EQ(std::future_status::timeout, waiter.wait_for(std::chrono::milliseconds(100)));
    stop.letOneEnd();
    EXPECT_EQ(1, waiter.get());
}

// A request made while a stop runs is not served by it: a job that asks
// after a cable was pulled sees the tools stopped again after its request,
// and requests piling up meanwhile share that one further stop.
TEST(NetToolStopper, RequestsDuringAStopGetOneStopAfterIt)
{
    GatedStop stop;
    NetToolStopper stopper([&] { stop(); });
    stopper.request();
    stop.waitBegun(1);
    const uint64_t second = stopper.request();
    stopper.request();
    const uint64_t fourth = stopper.request();

    auto job = std::async(std::launch::async, [&] {
        stopper.waitFor(second);
        return stop.ended();
    });
    stop.letOneEnd();  // the first stop ends
    stop.waitBegun(2);
    EXPECT_EQ(std::future_status::timeout, job.wait_for(std::chrono::milliseconds(100)))
        << "a request made during a stop was counted as served by it";
    stop.letOneEnd();
    EXPECT_EQ(2, job.get());
    stopper.waitFor(fourth);
    EXPECT_EQ(2, stop.begun());

    // Idle again: the next request gets a stop of its own.
    stop.letAllEnd();
    stopper.waitFor(stopper.request());
    EXPECT_EQ(3, stop.ended());
    stopper.waitIdle();
    EXPECT_EQ(3, stop.ended());
}

// Going away: what was asked still runs (the tools are not left up), and a
// stopper never asked starts no thread and returns at once.
TEST(NetToolStopper, TheEndRunsWhatWasAsked)
{
    std::atomic<int> runs{0};
    {
        GatedStop stop;
        {
            NetToolStopper stopper([&] {
                stop();
                ++runs;
            });
            stopper.request();
            stop.waitBegun(1);
            stopper.request();
            stop.letAllEnd();
        }
        EXPECT_EQ(2, runs.load());
    }
    {
        NetToolStopper unused([&] { ++runs; });
    }
    EXPECT_EQ(2, runs.load());
}
