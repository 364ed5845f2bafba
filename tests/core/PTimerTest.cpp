/*
 * Runs PTimer against the real clock in its signal and thread modes. Callbacks bump file-level
 * atomic counters, which the tests poll with a deadline instead of sleeping for a fixed time.
 * Counters outlive each timer, so a phase that reuses one has to zero it before starting.
 */
#include <atomic>

#include <gtest/gtest.h>

#include "core/PTimer.h"
#include "core/PthreadUtil.h"

namespace {

std::atomic<int> g_expiries{0};
void onExpiry(int)
{
    g_expiries++;
}

int64_t nowMs()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Widened before multiplying so a 32-bit time_t can't overflow; 2 s and 345678901 ns give
    // 2345.
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Waits (up to 10 s, however loaded the machine) until the timer has fired
// `count` times.
bool waitForExpiries(int count)
{
    for (int64_t giveUp = nowMs() + 10000; g_expiries.load() < count;) {
        if (nowMs() > giveUp)
            return false;
        msleep(2);
    }
    return true;
}

TEST(PTimer, SingleShotRepeatingAndDisarm)
{
    // Capture starts before the timer exists, and the inner block destroys it before the output is
    // read, so messages from both ends of its life are included.
    testing::internal::CaptureStdout();
    {
        PTimer timer;
        timer.setCallback(onExpiry);
        timer.create(PTimer::SignalMode);
        EXPECT_FALSE(timer.isActive());

        g_expiries = 0;
        timer.setSingleShot(true);
        timer.start(99);
        EXPECT_TRUE(timer.isActive());
        EXPECT_TRUE(waitForExpiries(1));
        EXPECT_FALSE(timer.isActive());
        EXPECT_EQ(0, timer.remainingTime());
        msleep(300);  // long enough for a wrongly repeating timer to fire again
        EXPECT_EQ(1, g_expiries.load());

        g_expiries = 0;
        timer.setSingleShot(false);
        timer.start(100);
        EXPECT_TRUE(waitForExpiries(3));
        EXPECT_TRUE(timer.isActive());
        timer.stop();
        EXPECT_FALSE(timer.isActive());
        // More than 3 expiries may have arrived by now, so the later check compares with this
        // snapshot.
        int n = g_expiries.load();
        msleep(300);
        EXPECT_EQ(n, g_expiries.load());

        // What is left is the interval less the time since the start.
        int64_t before = nowMs();
        timer.start(2500);
        int left = timer.remainingTime();
        int64_t since = nowMs() - before;
        EXPECT_LE(left, 2500);
        // The clock was read before the start, so `since` covers at least the time used; 1 ms more
        // allows for rounding. With since = 4, left must be 2495 to 2500.
        EXPECT_GE(left, 2500 - since - 1);
        EXPECT_EQ(2500, timer.interval());
        timer.start(0);
        EXPECT_FALSE(timer.isActive());
        EXPECT_EQ(0, timer.remainingTime());

        timer.setInterval(50);
        timer.setSingleShot(true);
        g_expiries = 0;
        timer.restart();
        EXPECT_TRUE(waitForExpiries(1));
        EXPECT_FALSE(timer.isActive());
    }
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("create timer ID:"));
    EXPECT_NE(std::string::npos, out.find("delete timer\n"));
}

std::atomic<int> g_threadCalls{0};
void onThreadExpiry(sigval v)
{
    // The test never passes 111 itself, so a timer delivering another value leaves the count at 0
    // and the wait times out.
    if (v.sival_int == 111)
        g_threadCalls++;
}

TEST(PTimer, ThreadModeCarriesItsValue)
{
    testing::internal::CaptureStdout();
    {
        PTimer timer;
        timer.setThreadCallback(onThreadExpiry);
        timer.create(PTimer::ThreadMode);
        timer.setSingleShot(true);
        timer.start(20);
        for (int64_t giveUp = nowMs() + 10000; g_threadCalls.load() == 0 && nowMs() < giveUp;)
            msleep(2);
        EXPECT_EQ(1, g_threadCalls.load());
    }
    testing::internal::GetCapturedStdout();
}

}  // namespace
