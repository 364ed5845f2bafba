// The home key on a GPIO line of the simulated board (runs inside board/run).
// The line's value file is written by the test as the button would drive it.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include <sys/stat.h>

#include "BoardClient.h"
#include "uikit/HomeKey.h"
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
    // Until the thread has set the line up.
    static void waitConfigured()
    {
        for (int i = 0; i < 1000 && readFile(kDir + "/edge") != "both"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    static void set(int v) { writeFile(kDir + "/value", v ? "1\n" : "0\n"); }
    static void hold(int ms)
    {
        set(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        set(0);
    }
    // Until the key has reported n presses (up to 10 s).
    static bool waitForPresses(Presses& presses, size_t n)
    {
        for (int i = 0; i < 1000 && presses.all().size() < n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return presses.all().size() >= n;
    }
};

TEST(HomeKeyPress, KindByTheTimeHeld)
{
    const struct {
        int ms;
        HomeKey::Press kind;
    } rows[] = {
        {0, HomeKey::ShortPress},    {1, HomeKey::ShortPress},   {1000, HomeKey::ShortPress},
        {1001, HomeKey::NoPress},    {1800, HomeKey::NoPress},   {2499, HomeKey::NoPress},
        {2500, HomeKey::LongPress},  {60000, HomeKey::LongPress},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.kind, HomeKey::pressKind(r.ms)) << r.ms;
}

// The line as the button drives it: the kinds are above; here the presses
// reach the signals, each with the time it was held. The holds sit far from
// the kinds' limits, so a loaded machine's late looks at the line cannot move
// a press into another kind.
TEST_F(HomeKeyLine, ShortAndLongPresses)
{
    HomeKey key(nullptr, kLine);
    Presses presses(key);
    ASSERT_EQ(0, key.create(false, 256 * 1024));
    waitConfigured();
    EXPECT_EQ("in", readFile(kDir + "/direction"));
    EXPECT_EQ("both", readFile(kDir + "/edge"));

    // Short presses until one is reported: the thread watches the line.
    for (int i = 0; i < 20 && presses.all().empty(); ++i) {
        hold(300);
        waitForPresses(presses, 1);
    }
    ASSERT_EQ(1u, presses.all().size());
    hold(1800);  // neither short nor long: nothing is reported
    // A long press after it: held so long that even a missed release above
    // keeps it long.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    hold(3500);
    ASSERT_TRUE(waitForPresses(presses, 2));
    key.stop();

    const auto got = presses.all();
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ('S', got[0].first);
    EXPECT_EQ(HomeKey::ShortPress, HomeKey::pressKind(got[0].second)) << got[0].second;
    EXPECT_GT(got[0].second, 0);
    EXPECT_EQ('L', got[1].first);
    EXPECT_EQ(HomeKey::LongPress, HomeKey::pressKind(got[1].second)) << got[1].second;
}

TEST_F(HomeKeyLine, AKeyHeldAtStartIsNotTimed)
{
    set(1);
    HomeKey key(nullptr, kLine);
    Presses presses(key);
    ASSERT_EQ(0, key.create(false, 256 * 1024));
    waitConfigured();
    // No event shows the thread's first look at the held line: give it time.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    set(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Long enough for the line's poller to see it on a loaded machine.
    hold(400);
    ASSERT_TRUE(waitForPresses(presses, 1));
    key.stop();
    const auto got = presses.all();
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ('S', got[0].first);
}

TEST_F(HomeKeyLine, LineZeroIsNoLineAndEndsTheThread)
{
    HomeKey key;
    ASSERT_EQ(0, key.create(false, 256 * 1024));
    for (int i = 0; i < 1000 && key.isAlive(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(key.isAlive());
}

}  // namespace
