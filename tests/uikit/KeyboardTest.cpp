// The input-device reader fed with real input_event records through a FIFO
// and through a file (evdev itself exists only on the board).
#include <gtest/gtest.h>

#include <linux/input.h>

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "uikit/Keyboard.h"
#include "TempDir.h"

namespace {

input_event ev(int type, int code, int value)
{
    input_event e{};
    e.time.tv_sec = 1700000000;
    e.type = static_cast<__u16>(type);
    e.code = static_cast<__u16>(code);
    e.value = value;
    return e;
}

// A key press, optional repeats, and the release, with SYN reports between,
// as a keyboard sends them.
std::vector<input_event> tap(int code, int repeats = 0)
{
    std::vector<input_event> v{ev(EV_MSC, MSC_SCAN, code), ev(EV_KEY, code, 1), ev(EV_SYN, SYN_REPORT, 0)};
    for (int i = 0; i < repeats; ++i) {
        v.push_back(ev(EV_KEY, code, 2));
        v.push_back(ev(EV_SYN, SYN_REPORT, 0));
    }
    v.push_back(ev(EV_KEY, code, 0));
    v.push_back(ev(EV_SYN, SYN_REPORT, 0));
    return v;
}

std::vector<input_event> typed(std::initializer_list<int> codes)
{
    std::vector<input_event> all;
    for (int c : codes) {
        auto t = tap(c);
        all.insert(all.end(), t.begin(), t.end());
    }
    return all;
}

// Collects the lines the reader reports (from its own thread).
struct Lines {
    explicit Lines(Keyboard& kb)
    {
        QObject::connect(
            &kb, &Keyboard::inputEvent, &kb,
            [this](const QString& s) {
                std::lock_guard<std::mutex> g(lock);
                got.push_back(s.toStdString());
                cond.notify_all();
            },
            Qt::DirectConnection);
    }
    bool waitFor(size_t n)
    {
        std::unique_lock<std::mutex> g(lock);
        return cond.wait_for(g, std::chrono::seconds(10), [&] { return got.size() >= n; });
    }
    std::vector<std::string> lines()
    {
        std::lock_guard<std::mutex> g(lock);
        return got;
    }
    std::mutex lock;
    std::condition_variable cond;
    std::vector<std::string> got;
};

class KeyboardReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_fifo = m_dir.file("event3");
        ASSERT_EQ(0, ::mkfifo(m_fifo.c_str(), 0600));
    }
    void send(const std::vector<input_event>& events)
    {
        if (m_writer < 0)
            m_writer = ::open(m_fifo.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(m_writer, 0);
        for (const input_event& e : events)
            ASSERT_EQ(ssize_t(sizeof e), ::write(m_writer, &e, sizeof e));
    }
    void TearDown() override
    {
        if (m_writer >= 0)
            ::close(m_writer);
    }

    TempDir m_dir;
    std::string m_fifo;
    int m_writer = -1;
};

TEST_F(KeyboardReader, LinesEndWithEnter)
{
    Keyboard kb(m_fifo.c_str());
    Lines lines(kb);
    ASSERT_EQ(1, kb.start());
    EXPECT_EQ(1, kb.start()) << "a second start leaves the running reader alone";

    send(typed({KEY_A, KEY_B, KEY_1, KEY_ENTER, KEY_ENTER}));
    ASSERT_TRUE(lines.waitFor(2));
    EXPECT_EQ((std::vector<std::string>{"AB1", ""}), lines.lines());

    // Every mapped key; held keys repeat; other keys are dropped.
    send(typed({KEY_Q, KEY_W, KEY_E, KEY_R, KEY_T, KEY_Y, KEY_U, KEY_I, KEY_O, KEY_P, KEY_A, KEY_S, KEY_D,
                KEY_F, KEY_G, KEY_H, KEY_J, KEY_K, KEY_L, KEY_Z, KEY_X, KEY_C, KEY_V, KEY_B, KEY_N, KEY_M,
                KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9, KEY_0, KEY_ENTER}));
    send(tap(KEY_LEFTSHIFT, 3));
    send(tap(KEY_X, 2));
    send(typed({KEY_COMMA, KEY_F1, KEY_MINUS, KEY_SPACE, BTN_LEFT, KEY_KPENTER, KEY_7, KEY_ENTER}));
    ASSERT_TRUE(lines.waitFor(4));
    EXPECT_EQ("QWERTYUIOPASDFGHJKLZXCVBNM1234567890", lines.lines()[2]);
    EXPECT_EQ("XXX7", lines.lines()[3]);

    EXPECT_EQ(0, kb.stop());
    EXPECT_FALSE(kb.isRunning());
    // After stop the device is closed: the FIFO has no reader left.
    ::signal(SIGPIPE, SIG_IGN);
    const input_event e = ev(EV_KEY, KEY_A, 1);
    EXPECT_EQ(-1, ::write(m_writer, &e, sizeof e));
    EXPECT_EQ(EPIPE, errno);
    EXPECT_EQ(4u, lines.lines().size());
}

TEST_F(KeyboardReader, StopEndsAReaderWaitingForInput)
{
    for (int round = 0; round < 3; ++round) {
        Keyboard kb(m_fifo.c_str());
        ASSERT_EQ(1, kb.start());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(0, kb.stop());
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
        EXPECT_EQ(0, kb.stop());
    }
    // The destructor stops a running reader too.
    auto* kb = new Keyboard(m_fifo.c_str());
    ASSERT_EQ(1, kb->start());
    delete kb;
}

TEST_F(KeyboardReader, AFileOfRecordsIsReadToItsEnd)
{
    // A recorded scan: the reader reads it all and ends at its end; a record
    // cut short at the end is not taken.
    std::vector<input_event> events = typed({KEY_S, KEY_N, KEY_0, KEY_4, KEY_2, KEY_ENTER, KEY_X});
    std::string data(reinterpret_cast<const char*>(events.data()), events.size() * sizeof(input_event));
    input_event last = ev(EV_KEY, KEY_ENTER, 1);
    data.append(reinterpret_cast<const char*>(&last), sizeof last - 4);
    const std::string path = m_dir.file("scan.bin");
    writeFile(path, data);

    Keyboard kb(path.c_str());
    Lines lines(kb);
    ASSERT_EQ(1, kb.start());
    ASSERT_TRUE(lines.waitFor(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ((std::vector<std::string>{"SN042"}), lines.lines());
    // The reader ended with its input; a new start reads it again.
    ASSERT_EQ(1, kb.start());
    ASSERT_TRUE(lines.waitFor(2));
    EXPECT_EQ((std::vector<std::string>{"SN042", "SN042"}), lines.lines());
    EXPECT_EQ(0, kb.stop());
}

TEST(KeyboardDevice, PathsThatCannotBeUsed)
{
    TempDir dir;
    Keyboard missing(dir.file("event9").c_str());
    EXPECT_EQ(-ENOENT, missing.start());
    EXPECT_FALSE(missing.isRunning());

    // A character device that is no input device reports no key events.
    Keyboard notInput("/dev/null");
    EXPECT_EQ(-22, notInput.start());
    EXPECT_FALSE(notInput.isRunning());
    EXPECT_EQ(0, notInput.stop());

    Keyboard empty("");
    EXPECT_LT(empty.start(), 0);
}

}  // namespace
