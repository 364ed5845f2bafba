// The simulator's keeper of the board's clocks (board/sim/BoardClock.h): the
// system time and the RTC are the board's own, the PC's clock is never set.

#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "BoardClient.h"

namespace {

// Seconds of an "ok SEC USEC" answer, -1 for anything else.
long long seconds(const std::string& answer)
{
    std::istringstream in(answer);
    std::string ok;
    long long s = -1, us = -1;
    if (!(in >> ok >> s >> us) || ok != "ok" || us < 0 || us >= 1000000)
        return -1;
    return s;
}

TEST(BoardClockSim, TheBoardsTimeAndRtcRunFromWhatWasSet)
{
    ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
    const std::string mark = BoardClient::mark("clock");
    ASSERT_EQ("ok", BoardClient::command("clock set 1000000000 250000"));
    const long long now = seconds(BoardClient::command("clock get"));
    EXPECT_GE(now, 1000000000);
    EXPECT_LT(now, 1000000000 + 60);
    EXPECT_GT(std::time(nullptr), 1000000000 + 86400) << "the PC's clock was set";

    // The RTC keeps what it was given until it is written again.
    ASSERT_EQ("ok", BoardClient::command("clock rtc-write"));
    ASSERT_EQ("ok", BoardClient::command("clock set 1500000000 0"));
    const long long rtc = seconds(BoardClient::command("clock rtc-read"));
    EXPECT_GE(rtc, 1000000000);
    EXPECT_LT(rtc, 1000000000 + 60);

    // A board that may not set its time keeps it.
    ASSERT_EQ("ok", BoardClient::command("clock fail on"));
    EXPECT_EQ("error 1", BoardClient::command("clock set 1600000000 0"));
    const long long kept = seconds(BoardClient::command("clock get"));
    EXPECT_GE(kept, 1500000000);
    EXPECT_LT(kept, 1500000000 + 60);
    ASSERT_EQ("ok", BoardClient::command("clock fail off"));

    struct Case {
        const char* line;
        const char* answer;
    } cases[] = {
        {"clock set 1", "error clock set SEC USEC"},
        {"clock set 1 1000000", "error clock set SEC USEC"},
        {"clock set 1 -1", "error clock set SEC USEC"},
        {"clock wind", "error clock set|get|rtc-write|rtc-read|fail"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.answer, BoardClient::command(c.line)) << c.line;

    auto lines = BoardClient::only(BoardClient::journalSince(mark), "clock");
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ(0u, lines[0].rfind("set 1000000000.250000 pc ", 0)) << lines[0];
    EXPECT_EQ(0u, lines[1].rfind("rtc 10000000", 0)) << lines[1];
    EXPECT_EQ(0u, lines[2].rfind("set 1500000000.000000 pc ", 0)) << lines[2];
    EXPECT_EQ("set 1600000000.000000 refused", lines[3]);
}

}  // namespace
