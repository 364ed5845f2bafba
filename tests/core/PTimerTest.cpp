#include <atomic>

#include <gtest/gtest.h>

#include "PTimer.h"
#include "PthreadUtil.h"

namespace {

std::atomic<int> g_expiries{0};
void onExpiry(int)
{
    g_expiries++;
}

TEST(PTimer, SingleShotRepeatingAndDisarm)
{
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
        msleep(400);
        EXPECT_EQ(1, g_expiries.load());
        EXPECT_FALSE(timer.isActive());

        g_expiries = 0;
        timer.setSingleShot(false);
        timer.start(100);
        msleep(350);
        timer.stop();
        int n = g_expiries.load();
        EXPECT_GE(n, 2);
        EXPECT_LE(n, 4);
        msleep(200);
        EXPECT_EQ(n, g_expiries.load());

        timer.start(2500);
        int left = timer.remainingTime();
        EXPECT_LE(left, 2500);
        EXPECT_GE(left, 2000);
        EXPECT_EQ(2500, timer.interval());
        timer.start(0);
        EXPECT_FALSE(timer.isActive());
        EXPECT_EQ(0, timer.remainingTime());

        timer.setInterval(50);
        timer.setSingleShot(true);
        g_expiries = 0;
        timer.restart();
        msleep(200);
        EXPECT_EQ(1, g_expiries.load());
    }
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("create timer ID:"));
    EXPECT_NE(std::string::npos, out.find("delete timer\n"));
}

std::atomic<int> g_threadCalls{0};
void onThreadExpiry(sigval v)
{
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
        for (int i = 0; i < 100 && g_threadCalls.load() == 0; ++i)
            msleep(10);
        EXPECT_EQ(1, g_threadCalls.load());
    }
    testing::internal::GetCapturedStdout();
}

}  // namespace
