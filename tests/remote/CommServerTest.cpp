// The command grammar, the dispatch and its default replies, the log text of
// peer bytes and what a session's end leaves: an endpoint driven with plain
// text (the upload and direct-image sessions have test files of their own).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ProtocolFixture.h"

TEST(CommandGrammar, ParseTable)
{
    struct Case {
        const char* text;
        int result;
        const char* letter;
        int number;
        const char* args;
    };
    const Case cases[] = {
        {"~M105\r\n", 0, "M", 105, "\r\n"},
        {" \t~M105\r\n", 0, "M", 105, "\r\n"},
        {"\r\n~M105\r\n", 0, "M", 105, "\r\n"},
        {"~M0105\r\n", 0, "M", 105, "\r\n"},
        {"~G28\r\n", 0, "G", 28, "\r\n"},
        {"~M105abc\r\nmore", 0, "M", 105, "abc\r\nmore"},
        {"~M105\r\n~M114\r\n", 0, "M", 105, "\r\n~M114\r\n"},
        {"~M28 10 0:/user/a.svgx\r\n", 0, "M", 28, " 10 0:/user/a.svgx\r\n"},
        {"~m105\r\n", -1, "", 0, ""},
        {"M105\r\n", -1, "", 0, ""},
        {"x~M105\r\n", -1, "", 0, ""},
        {"~M\r\n", -1, "", 0, ""},
        {"~T105\r\n", -1, "", 0, ""},
        {"hello\r\n~M105\r\n", -1, "", 0, ""},
        {"", -1, "", 0, ""},
    };
    for (const auto& c : cases) {
        QString letter;
        QString args;
        int number = 0;
        EXPECT_EQ(c.result, CommServer::parseCommand(QString::fromUtf8(c.text), letter, number, args)) << c.text;
        EXPECT_EQ(c.letter, letter.toStdString()) << c.text;
        EXPECT_EQ(c.number, number) << c.text;
        EXPECT_EQ(c.args, args.toStdString()) << c.text;
    }
}

TEST(CommandDispatch, DefaultRepliesAndSilentGCodes)
{
    RecordingEndpoint ep;
    struct Case {
        const char* text;
        const char* reply;
    };
    const Case cases[] = {
        {"~M999\r\n", "CMD M999 Received.\r\nok\r\n"},
        {"~M0998\r\n", "CMD M998 Received.\r\nok\r\n"},
        {"~M998\r\n~M114\r\n", "CMD M998 Received.\r\nok\r\n"},
        // A table entry answers the same way, with its body.
        {"~M0105\r\n", "CMD M105 Received.\r\nT0: 0/0 B:0/0\r\nok\r\n"},
        {"~M0\r\n", "CMD M0 Received.\r\nok\r\n"},
    };
    for (const auto& c : cases) {
        ep.replies.clear();
        ASSERT_EQ(0, ep.feed(c.text));
        ASSERT_EQ(1u, ep.replies.size()) << c.text;
        EXPECT_EQ(c.reply, ep.replies[0]) << c.text;
    }
    ep.replies.clear();
    EXPECT_EQ(0, ep.feed("~G28\r\n"));
    EXPECT_TRUE(ep.replies.empty());
}

TEST(CommandDispatch, SessionInfoWithoutServerReportsOneOfOne)
{
    RecordingEndpoint ep;
    const std::pair<const char*, const char*> cases[] = {
        {"~M801\r\n", "CMD M801 Received.\r\nSession : 1\r\nMaxSession : 1\r\n"},
        {"~M801 x3y\r\n", "CMD M801 Received.\r\nupdate MaxSession: 3\r\nSession : 1\r\nMaxSession : 1\r\n"},
        {"~M801 0\r\n", "CMD M801 Received.\r\nupdate MaxSession: 1\r\nSession : 1\r\nMaxSession : 1\r\n"},
        {"~M801 99999999999999999999999\r\n",
         "CMD M801 Received.\r\nupdate MaxSession: 2147483647\r\nSession : 1\r\nMaxSession : 1\r\n"},
    };
    for (const auto& c : cases) {
        ep.replies.clear();
        ep.feed(c.first);
        EXPECT_EQ(c.second, ep.last()) << c.first;
    }
}

// Peer bytes reach the log as one line: nothing a client sends can start a
// line of its own or flood one.
TEST(LogText, PeerBytesAreEscapedAndBounded)
{
    struct Row {
        std::string in;
        int limit;
        std::string out;
    } rows[] = {
        {"~M115", 160, "~M115"},
        {"a\n[2026-1-1 00:00:00.000000][ERRO] [0001]forged\r\n", 160,
         "a\\n[2026-1-1 00:00:00.000000][ERRO] [0001]forged\\r\\n"},
        {std::string("nul\0tab\tesc\x1b del\x7f", 17), 160, "nul\\x00tab\\tesc\\x1b del\\x7f"},
        {"back\\slash", 160, "back\\\\slash"},
        {"Grüße 打印.svgx", 160, "Grüße 打印.svgx"},
        {"bad \xff\xfe utf8", 160, "bad \\ufffd\\ufffd utf8"},
        {"line\xe2\x80\xa8sep", 160, "line\\u2028sep"},
        {std::string(300, 'x'), 10, "xxxxxxxxxx...(300 bytes)"},
        {"", 160, ""},
    };
    for (const Row& r : rows) {
        const std::string got = CommServer::loggable(r.in.data(), static_cast<int>(r.in.size()), r.limit);
        EXPECT_EQ(r.out, got) << r.in;
        EXPECT_EQ(std::string::npos, got.find_first_of(std::string("\r\n\0", 3)));
    }
    // Binary junk of any length stays one bounded line.
    const std::string junk = randomBytes(4112, 3);
    const std::string line = CommServer::loggable(junk.data(), static_cast<int>(junk.size()), 64);
    EXPECT_LT(line.size(), 64u * 6 + 32);
    EXPECT_EQ(std::string::npos, line.find('\n'));
}

// A light a client switched on goes off when its session ends, unless the
// client switched it off itself or a print job has taken the light over.
TEST(SessionLight, LightSwitchedOnBySessionGoesOffAtItsEnd)
{
    struct Row {
        const char* what;
        std::vector<std::string> commands;
        int statusAtEnd;
        bool onAfter;
    } rows[] = {
        {"M901 then the end", {"~M901\r\n"}, 1, false},
        {"M901, M902, M901", {"~M901\r\n", "~M902\r\n", "~M901\r\n"}, 1, false},
        {"nothing switched", {"~M115\r\n"}, 1, false},
        {"a job runs at the end", {"~M901\r\n"}, 3, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        StandaloneCommHost host;
        RecordingEndpoint ep;
        ep.setHost(&host);
        for (const std::string& c : r.commands)
            ep.feed(c);
        host.setPrintStatus(r.statusAtEnd);
        ep.codec.endSession();
        EXPECT_EQ(r.onAfter, host.isUVLightOpened());
    }
    // M902 ends the session's claim: a light another client switched on
    // later stays on when this session ends.
    StandaloneCommHost host;
    RecordingEndpoint first;
    RecordingEndpoint second;
    first.setHost(&host);
    second.setHost(&host);
    first.feed("~M901\r\n");
    first.feed("~M902\r\n");
    second.feed("~M901\r\n");
    first.codec.endSession();
    EXPECT_TRUE(host.isUVLightOpened());
    second.codec.endSession();
    EXPECT_FALSE(host.isUVLightOpened());
}
