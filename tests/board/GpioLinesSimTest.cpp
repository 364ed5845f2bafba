// The simulator's GPIO lines (board/sim/GpioLines.h): output lines the
// program writes are journalled when they change, and a test drives input
// lines without a journal line of their own.

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "BoardClient.h"
#include "TempDir.h"

namespace {

std::string line(unsigned n) { return "/sys/class/gpio/gpio" + std::to_string(n) + "/value"; }

// The gpio lines journalled since mark, once the last one is want (or
// after 2 s).
std::vector<std::string> gpioLinesUntil(const std::string& mark, const std::string& want)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 200; ++i) {
        lines = BoardClient::only(BoardClient::journalSince(mark), "gpio");
        if (!lines.empty() && lines.back() == want)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return lines;
}

TEST(GpioLinesSim, OutputLinesAreJournalledOnceWhenTheyChange)
{
    ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
    const std::string mark = BoardClient::mark("gpio-out");
    writeFile(line(66), "1\n");
    EXPECT_EQ(std::vector<std::string>({"66 1"}), gpioLinesUntil(mark, "66 1"));
    // The same value again is no change; another line is one of its own.
    writeFile(line(66), "1\n");
    writeFile(line(140), "1\n");
    EXPECT_EQ(std::vector<std::string>({"66 1", "140 1"}), gpioLinesUntil(mark, "140 1"));
    writeFile(line(66), "0\n");
    EXPECT_EQ(std::vector<std::string>({"66 1", "140 1", "66 0"}), gpioLinesUntil(mark, "66 0"));
}

TEST(GpioLinesSim, ATestDrivesInputLinesQuietly)
{
    ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
    const std::string mark = BoardClient::mark("gpio-in");
    ASSERT_EQ("ok", BoardClient::command("gpio 131 1"));
    EXPECT_EQ("1\n", readFile(line(131)));
    // The motion-done line, as the axis would drive it.
    ASSERT_EQ("ok", BoardClient::command("gpio 203 1"));
    EXPECT_EQ("1\n", readFile(line(203)));
    EXPECT_EQ("1", BoardClient::stateField("done"));
    ASSERT_EQ("ok", BoardClient::command("gpio 203 0"));
    EXPECT_EQ("0\n", readFile(line(203)));
    EXPECT_EQ("0", BoardClient::stateField("done"));
    // A line the board does not list gets its directory.
    ASSERT_EQ("ok", BoardClient::command("gpio 77 1"));
    EXPECT_EQ("1\n", readFile(line(77)));

    // Several looks at the lines later: what the test drove is no change of
    // the program's.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(BoardClient::only(BoardClient::journalSince(mark), "gpio").empty());
    EXPECT_EQ(4u, BoardClient::only(BoardClient::journalSince(mark), "control").size());
}

}  // namespace
