// The home key on a GPIO line of the simulated board (runs inside board/run).
// The line's value file is written by the test as the button would drive it.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include <sys/stat.h>

#include "BoardClient.h"
#include "HomeKey.h"
#include "TempDir.h"

namespace {

const unsigned kLine = 150;
const std::string kDir = "/sys/class/gpio/gpio150";

struct Presses {
    explicit Presses(HomeKey& key)
    {
        QObject::connect(
            &key, &HomeKey::keyShortClicked, &key, [this](int d) { add('S', d); }, Qt::DirectConnection);
        QObject::connect(
            &key, &HomeKey::keyLongClicked, &key, [this](int d) { add('L', d); }, Qt::DirectConnection);
    }
    void add(char kind, int d)
    {
        std::lock_guard<std::mutex> g(lock);
        got.emplace_back(kind, d);
    }
    std::vector<std::pair<char, int>> all()
    {
        std::lock_guard<std::mutex> g(lock);
        return got;
    }
    std::mutex lock;
    std::vector<std::pair<char, int>> got;
};

class HomeKeyLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
        ::mkdir(kDir.c_str(), 0755);
        writeFile(kDir + "/direction", "out");
        writeFile(kDir + "/edge", "none");
        set(0);
    }
    // Until the thread has set the line up and looked at it once.
    static void waitReady()
    {
        for (int i = 0; i < 500 && readFile(kDir + "/edge") != "both"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    static void set(int v) { writeFile(kDir + "/value", v ? "1\n" : "0\n"); }
    static void hold(int ms)
    {
        set(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        set(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
};

TEST_F(HomeKeyLine, ShortAndLongPresses)
{
    HomeKey key(nullptr, kLine);
    Presses presses(key);
    ASSERT_EQ(0, key.create(false, 256 * 1024));
    waitReady();
    EXPECT_EQ("in", readFile(kDir + "/direction"));
    EXPECT_EQ("both", readFile(kDir + "/edge"));

    hold(600);
    hold(1800);  // neither short nor long
    hold(3000);
    key.stop();

    const auto got = presses.all();
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ('S', got[0].first);
    EXPECT_GE(got[0].second, 590);
    EXPECT_EQ('L', got[1].first);
    // Only the lower bounds: a loaded machine may oversleep the holds.
    EXPECT_GE(got[1].second, 2990);
}

TEST_F(HomeKeyLine, AKeyHeldAtStartIsNotTimed)
{
    set(1);
    HomeKey key(nullptr, kLine);
    Presses presses(key);
    ASSERT_EQ(0, key.create(false, 256 * 1024));
    waitReady();
    set(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Long enough for the line's poller to see it on a loaded machine.
    hold(400);
    key.stop();
    const auto got = presses.all();
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ('S', got[0].first);
}

TEST_F(HomeKeyLine, LineZeroIsNoLineAndEndsTheThread)
{
    HomeKey key;
    ASSERT_EQ(0, key.create(false, 256 * 1024));
    for (int i = 0; i < 100 && key.isAlive(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(key.isAlive());
}

}  // namespace
