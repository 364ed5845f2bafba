// The simulator's rule table for the board's platform programs
// (board/sim/ProgramRules.h).

#include <string>

#include <gtest/gtest.h>

#include "BoardClient.h"

namespace {

// Installs rules that pair a program and a glob with actions, then asks with match which rule a
// command line gets. A rule with a use count is spent by matches and then gives way to the next
// one that fits. The table lives in the running simulator, so the fixture empties it before and
// after each test.
class ProgramRulesSim : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
        // Clearing the whole table also restarts the numbering, which the expected "rule #1"
        // answers need.
        ASSERT_EQ("ok", BoardClient::command("rules clear"));
    }
    void TearDown() override { BoardClient::command("rules clear"); }
};

TEST_F(ProgramRulesSim, TheFirstRuleWithUsesLeftDecides)
{
    ASSERT_EQ("ok rule #1", BoardClient::rule("udhcpc", "-i wlan0*", "exit=1 once"));
    ASSERT_EQ("ok rule #2", BoardClient::rule("udhcpc", "-i wlan0*", "delay=10 exit=2 times=2"));
    ASSERT_EQ("ok rule #3", BoardClient::rule("udhcpc", "*", "lease=10.0.0.2/24"));
    struct Case {
        const char* text;
        const char* answer;
    } cases[] = {
        {"-i wlan0 -q", "ok #1 exit=1"},
        {"-i wlan0 -q", "ok #2 delay=10 exit=2"},
        {"-i eth0", "ok #3 lease=10.0.0.2/24"},
        {"-i\\x20wlan0", "ok #2 delay=10 exit=2"},  // text as the stand-ins escape it
        {"-i wlan0", "ok #3 lease=10.0.0.2/24"},
    };
    // The order matters: the second case gets #2 only because the first spent the single use of
    // #1.
    for (const Case& c : cases)
        EXPECT_EQ(c.answer, BoardClient::command(std::string("match udhcpc ") + c.text)) << c.text;
    EXPECT_EQ("ok none", BoardClient::command("match hostapd -B /etc/hostapd.conf"));
    // The last number is the uses left: 0 for the two spent rules, -1 for no limit.
    EXPECT_EQ("ok #1:udhcpc:-i\\x20wlan0*:0 #2:udhcpc:-i\\x20wlan0*:0 #3:udhcpc:*:-1",
              BoardClient::command("rules"));
}

TEST_F(ProgramRulesSim, RulesAreCheckedAndClearedPerProgram)
{
    // Refused rules take no number, so the first accepted one is #1. Clearing one program's rules
    // leaves the others their numbers: helper stays #2.
    struct Case {
        const char* line;
        const char* answer;
    } cases[] = {
        {"rule", "error rule PROG GLOB ACTION..."},
        {"rule iwlist", "error rule PROG GLOB ACTION..."},
        {"rule iwlist * fly", "error unknown action fly"},
        {"rule iwlist * times=0", "error times must be above 0"},
        {"rule iwlist * out=/tmp/scan", "ok rule #1"},
        {"rule helper \"ifconfig wlan0 up\" reply=256 short=2 die silent hang err=/x", "ok rule #2"},
        {"rules clear iwlist", "ok"},
        {"rules", "ok #2:helper:ifconfig\\x20wlan0\\x20up:-1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.answer, BoardClient::command(c.line)) << c.line;
    EXPECT_EQ("ok none", BoardClient::command("match iwlist wlan0 scan"));
    const std::string mark = BoardClient::mark("rules");
    EXPECT_EQ("ok #2 reply=256 short=2 die silent hang err=/x", BoardClient::command("match helper ifconfig wlan0 up"));
    EXPECT_EQ(std::vector<std::string>({"helper #2 reply=256 short=2 die silent hang err=/x"}),
              BoardClient::only(BoardClient::journalSince(mark), "rule"));
}

}  // namespace
