// The door and limit watchers.

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DriverTestSupport.h"
#include "engine/drivers/PrinterMonitor.h"

using namespace drivertest;

namespace {

// Counts exact whole-line matches, so the expected text must include the level word.
size_t countOf(const std::vector<std::string>& lines, const std::string& text)
{
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), text));
}

// Before any reading the monitor claims a closed door with a report still pending. A caller must
// therefore wait until isDoorReportPending() is false before trusting isDoorClosed().
TEST(PrinterMonitorTest, ReportsTheFirstDoorReadingOnceAndStops)
{
    LogCapture log;
    PrinterMonitor monitor;
    EXPECT_TRUE(monitor.isDoorClosed());
    EXPECT_TRUE(monitor.isDoorReportPending());
    ASSERT_EQ(0, monitor.start());
    EXPECT_TRUE(monitor.isAlive());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Nothing watched yet: the loop runs and reads nothing.
    EXPECT_TRUE(monitor.isDoorClosed());
    EXPECT_TRUE(monitor.isDoorReportPending());

    monitor.addMonitor(PrinterMonitor::Door, 100);
    monitor.addMonitor(PrinterMonitor::Limit, 1);
    monitor.addMonitor(PrinterMonitor::Value, 42);
    testing::internal::CaptureStdout();
    // 3 is none of the accepted type values, so it is refused with a message and the set of
    // monitors checked below is unchanged.
    monitor.addMonitor(3, 1);
    EXPECT_EQ("Invalid Printer Monitor Type!\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(PrinterMonitor::Door | PrinterMonitor::Limit | PrinterMonitor::Value, monitor.monitors());
    EXPECT_EQ(42, monitor.value1());
    // The first door reading (the line reads 0: open) is taken and reported.
    for (int i = 0; i < 1000 && monitor.isDoorReportPending(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(monitor.isDoorReportPending());
    EXPECT_FALSE(monitor.isDoorClosed());
    // More passes over an unchanged line report nothing more.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto begin = std::chrono::steady_clock::now();
    monitor.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
    EXPECT_FALSE(monitor.isAlive());

    auto lines = log.take();
    EXPECT_EQ(1u, countOf(lines, "INFO Door Status: 0")) << joined(lines);
    // The limit line reads as it did when the monitor was added: no change.
    EXPECT_EQ(0u, countOf(lines, "WARN Limit Status: On , And Remove Motor Timer"));
    // Stopping keeps the last reading instead of going back to the initial closed state.
    EXPECT_FALSE(monitor.isDoorClosed());

    // Removing the value monitor also resets its number to 0, and leaves the door and limit bits
    // set.
    monitor.removeMonitor(PrinterMonitor::Value);
    EXPECT_EQ(0, monitor.value1());
    EXPECT_EQ(PrinterMonitor::Door | PrinterMonitor::Limit, monitor.monitors());
    monitor.clear();
    EXPECT_EQ(0, monitor.monitors());
}

// Uses a named pipe in place of an input device, so a test can write raw input_event records and
// control how their bytes arrive.
class KeyMonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.path() + "/event0";
        ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600));
    }

    void send(int fd, uint16_t type, uint16_t code, int32_t value, bool split = false)
    {
        struct input_event ev = {};
        ev.type = type;
        ev.code = code;
        ev.value = value;
        const char* p = reinterpret_cast<const char*>(&ev);
        // Splits the 24-byte record into 5 and 19 bytes with a 30 ms gap. A reader that took each
        // read() for a whole event would misread this one and each event after it. Unsplit, the
        // record is small enough for a pipe write to be atomic.
        if (split) {
            ASSERT_EQ(5, ::write(fd, p, 5));
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            ASSERT_EQ(static_cast<ssize_t>(sizeof ev - 5), ::write(fd, p + 5, sizeof ev - 5));
        } else {
            ASSERT_EQ(static_cast<ssize_t>(sizeof ev), ::write(fd, p, sizeof ev));
        }
    }

    // Polls for about one second and checks once more at the end, so a condition that turns true
    // during the last sleep still counts.
    template <class F>
    bool waitFor(F f)
    {
        for (int i = 0; i < 100; ++i) {
            if (f())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return f();
    }

    TempDir dir;
    std::string path;
};

TEST_F(KeyMonitorTest, ReadsWholeInputEventsForBothDoors)
{
    ASSERT_EQ(24u, sizeof(struct input_event));  // the 64-bit layout
    KeyMonitor monitor(path.c_str());
    ASSERT_EQ(0, monitor.start());
    // Opening a pipe for writing blocks until a reader has it open, so the monitor must be started
    // first.
    int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);

    testing::internal::CaptureStdout();
    // Key code 105 is door 1 and 106 is door 2; value 1 means closed and 0 open.
    send(fd, EV_KEY, 105, 1);
    ASSERT_TRUE(waitFor([&] { return monitor.isDoor1Closed(); }));
    send(fd, EV_KEY, 106, 1, true);  // an event that arrives in two pieces
    ASSERT_TRUE(waitFor([&] { return monitor.isDoor2Closed(); }));
    send(fd, EV_KEY, 105, 2);  // auto-repeat: ignored
    send(fd, EV_SYN, 0, 0);
    send(fd, EV_KEY, 30, 0);  // another key: ignored
    send(fd, 2, 105, 0);      // not a key event: ignored
    // Sent last as a fence. Events are read in order, so once door 2 reads open the ignored ones
    // before it have been consumed too.
    send(fd, EV_KEY, 106, 0);
    ASSERT_TRUE(waitFor([&] { return !monitor.isDoor2Closed(); }));
    // Still closed, although code 105 with value 0 was sent: that event was not of type EV_KEY.
    EXPECT_TRUE(monitor.isDoor1Closed());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ("door_1 Value:1\ndoor_2 Value:1\ndoor_2 Value:0\n", out);

    auto begin = std::chrono::steady_clock::now();
    // The write end is still open here, so the reader sees no end of file and has to notice the
    // stop request by itself.
    EXPECT_EQ(0, monitor.stop());
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
    ::close(fd);
}

TEST_F(KeyMonitorTest, StopsWithinABoundedTimeWithoutEvents)
{
    LogCapture log;
    {
        KeyMonitor monitor(path.c_str());
        ASSERT_EQ(0, monitor.start());
        // Nobody writes to the pipe in this test, so stop() has to end a reader that has received
        // nothing.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        auto begin = std::chrono::steady_clock::now();
        EXPECT_EQ(0, monitor.stop());
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
        EXPECT_FALSE(monitor.isAlive());
        EXPECT_EQ(0, monitor.stop());  // a second stop does nothing
        // Destruction of a running monitor stops it too.
        ASSERT_EQ(0, monitor.start());
    }
    // Checked after the block, when the destructor has also ended the second run.
    EXPECT_TRUE(contains(log.take(), "INFO open input device[" + path + "]"));

    // A missing device ends the reader with an error line.
    KeyMonitor missing((dir.path() + "/none").c_str());
    // start() succeeds even for a missing device, because the open happens on the reader thread.
    // The failure shows only as isAlive() turning false and as the log line.
    ASSERT_EQ(0, missing.start());
    ASSERT_TRUE(waitFor([&] { return !missing.isAlive(); }));
    EXPECT_TRUE(contains(log.take(), "ERRO open input device[" + dir.path() + "/none] error!"));
    missing.stop();
}

// An empty path makes start() and stop() succeed without creating a thread, so a 0 from start()
// does not prove that keys are being watched.
TEST_F(KeyMonitorTest, EmptyPathDisablesIt)
{
    KeyMonitor monitor("");
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, monitor.start());
    EXPECT_EQ(0, monitor.stop());
    EXPECT_EQ("int KeyMonitor::start() :dev is NULL, disable Key func\nstop :dev is NULL\n",
              testing::internal::GetCapturedStdout());
    EXPECT_FALSE(monitor.isAlive());
    EXPECT_FALSE(monitor.isDoor1Closed());
}

}  // namespace
