// The auxiliary controller link against the simulated board's controller.

#include <fstream>

#include <gtest/gtest.h>

#include "DriverTestSupport.h"
#include "engine/drivers/M0Control.h"

using namespace drivertest;

namespace {

// The board directory's m0tty file holds the controller's device path on its first line. If the
// file is missing or empty the result is an empty string, which SetUp rejects.
std::string m0Device()
{
    std::ifstream in(BoardClient::dir() + "/m0tty");
    std::string path;
    std::getline(in, path);
    return path;
}

// Gives each test a newly connected M0Control on the simulated controller's port. A test scripts
// answers with reply(), calls the driver, then compares return values, printed text or the lines
// that linesSince() finds in the journal after a mark.
class AuxController : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
        device = m0Device();
        ASSERT_FALSE(device.empty());
        // The path is passed as a pointer into device, which is declared before m0 and therefore
        // outlives it.
        m0 = std::make_unique<M0Control>(device.c_str());
        ASSERT_EQ(0, m0->connect());
        EXPECT_TRUE(m0->isConnected());
    }

    // Sets the text the controller answers to one command. The text goes out raw, so a test can
    // drop tags, add fields or use the word none for silence.
    void reply(const std::string& cmd, const std::string& text)
    {
        ASSERT_EQ("ok", BoardClient::command("m0 " + cmd + " " + text));
    }

    std::vector<std::string> linesSince(const std::string& mark)
    {
        return BoardClient::only(BoardClient::journalSince(mark), "m0");
    }

    std::string device;
    std::unique_ptr<M0Control> m0;
};

// Pieces are appended and the vector is not cleared, which the leading "kept" entry proves. Only
// an empty last piece is dropped: "a,,b," gives a, an empty piece and b, while "," gives one empty
// piece and "" gives none.
TEST(M0Split, KeepsInnerEmptyPiecesAndDropsTheLast)
{
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a,,b,", {"a", "", "b"}}, {",a", {"", "a"}}, {"", {}}, {"ok", {"ok"}}, {",", {""}}, {"1,2,3", {"1", "2", "3"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> out = {"kept"};
        M0Control::split(c.text, out, ",");
        std::vector<std::string> expected = {"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(expected, out) << c.text;
    }
}

// Arguments go out in square brackets followed by two spaces; a command without arguments has
// neither brackets nor the second space.
TEST_F(AuxController, CommandLinesGoOutAsWritten)
{
    std::string mark = BoardClient::mark("lines");
    EXPECT_TRUE(m0->commandM105("1,2"));
    // Only the status is returned here; the text is kept in the object and read through version().
    EXPECT_EQ(0, m0->readVersion());
    EXPECT_EQ("M0 V1.0.0", m0->version());
    M0Config config;
    // Gives each position its own value, so the line shows where a field came from. Positions 8 to
    // 12 go out as 88 to 132. The first five fields are 1000,1,1,1,1 whatever positions 1 to 5
    // hold, and 66 and 77 are not sent.
    for (int p = 1; p <= 12; ++p)
        config.at(p) = p * 11;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(m0->writeConfig(config));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("writeConfig=1000,1,1,1,1,88,99,110,121,132\r\n")) << out;
    m0->commandM301();
    // The dash after M301 marks a command that got no answer, so there is no acknowledgement for
    // commandM301 to check.
    EXPECT_EQ((std::vector<std::string>{"M105 [1,2]  \\r\\n -> <reply>ok<reply>\\r\\n",
                                        "M230 \\r\\n -> M0 V1.0.0\\r\\n",
                                        "M201 [1000,1,1,1,1,88,99,110,121,132]  \\r\\n -> <reply>ok<reply>\\r\\n",
                                        "M301 \\r\\n -> -"}),
              linesSince(mark));
}

// A command succeeds only when the tagged payload is the single field ok, in lower case. A single
// different field fails quietly, while a wrong field count or a missing tag or line also prints an
// error.
TEST_F(AuxController, AcknowledgementIsExactlyOk)
{
    struct Case {
        const char* reply;
        bool ok;
        bool complains;
    } cases[] = {
        {"<reply>ok<reply>", true, false},
        {"<reply>ok,1<reply>", false, true},
        {"<reply>OK<reply>", false, false},
        {"<reply>ok", false, true},  // one tag only
        {"none", false, true},       // no reply line at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // All seven commands get the same answer because they must share one acknowledgement rule.
        for (const char* cmd : {"M105", "M106", "M107", "M108", "M111", "M112", "M113"})
            reply(cmd, c.reply);
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.ok, m0->commandM105(""));
        EXPECT_EQ(c.ok, m0->commandM106("5"));
        EXPECT_EQ(c.ok, m0->commandM107(""));
        EXPECT_EQ(c.ok, m0->commandM108(""));
        EXPECT_EQ(c.ok, m0->commandM111(""));
        EXPECT_EQ(c.ok, m0->commandM112(""));
        EXPECT_EQ(c.ok, m0->commandM113(""));
        std::string out = testing::internal::GetCapturedStdout();
        // One capture spans all seven calls, so this asks for at least one message in the group
        // when an error is expected, and for none at all otherwise.
        EXPECT_EQ(c.complains, out.find("get M0 Reply error\r") != std::string::npos) << out;
    }
}

TEST_F(AuxController, ConfigurationFillsItsPositions)
{
    M0Config& shared = M0Control::sharedConfig();
    // The shared configuration outlives a single M0Control, so values left by an earlier test are
    // cleared first.
    shared = M0Config();
    reply("M202", "<config>1,2,3,4,5,6,7,8,9,10<config>");
    M0Config c = m0->readConfig();
    // Ten fields fill twelve positions: the first five go to 1 to 5, the rest to 8 to 12, and 6
    // and 7 keep their 0. at() counts from 1, so at(12) is value[11], here 10.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 0, 0, 6, 7, 8, 9, 10}),
              std::vector<int>(c.value, c.value + 12));
    EXPECT_EQ(10, shared.at(12));

    // Nine fields, missing tags, an empty payload: nothing changes.
    struct Case {
        const char* reply;
        const char* message;
    } cases[] = {
        {"<config>9,9,9,9,9,9,9,9,9<config>", nullptr},
        {"config 9,9,9,9,9,9,9,9,9,9", "analyze M0 config error\r"},
        {"<config><config>", "get M0 config error\r"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.reply);
        reply("M202", k.reply);
        testing::internal::CaptureStdout();
        M0Config again = m0->readConfig();
        std::string out = testing::internal::GetCapturedStdout();
        // A rejected reply leaves the earlier configuration whole, and readConfig returns that;
        // the caller gets no sign of the failure in the value itself.
        EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 0, 0, 6, 7, 8, 9, 10}),
                  std::vector<int>(again.value, again.value + 12));
        if (k.message) {
            EXPECT_NE(std::string::npos, out.find(k.message)) << out;
        }
    }
}

// Single-value commands need exactly one field, so "4,2" gives -1. Text that is no number still
// counts as a field and reads as 0, which a caller cannot tell from a real zero.
TEST_F(AuxController, ValueReplies)
{
    reply("M204", "<value>42<value>");
    EXPECT_EQ(42, m0->commandM204());
    reply("M204", "<value>4,2<value>");
    EXPECT_EQ(-1, m0->commandM204());
    reply("M208", "<value>x<value>");
    EXPECT_EQ(0, m0->commandM208());  // not a number: 0
    reply("M208", "none");
    EXPECT_EQ(-1, m0->commandM208());

    int a = -5, b = -5;
    reply("M109", "<value>7,8,9<value>");
    // The result is the number of fields, 3, although only the first two have somewhere to go.
    EXPECT_EQ(3, m0->commandM109(&a, &b));
    EXPECT_EQ(7, a);
    EXPECT_EQ(8, b);
    reply("M109", "<value>3<value>");
    // With a single field the count comes back but neither output is written, so a keeps the 7
    // from the previous reply. Check for at least 2 before using them.
    EXPECT_EQ(1, m0->commandM109(&a, &b));
    EXPECT_EQ(7, a);
    reply("M109", "<value><value>");
    // Empty tags give -1, whereas a reply without tags gives 0 below.
    EXPECT_EQ(-1, m0->commandM109(&a, &b));
    reply("M109", "nothing");
    EXPECT_EQ(0, m0->commandM109(&a, &b));

    int duty[4] = {-1, -1, -1, -1};
    EXPECT_EQ(0, m0->readDuty(duty));
    EXPECT_EQ((std::vector<int>{50, 50, 50, 50}), std::vector<int>(duty, duty + 4));
    reply("M209", "<value>1,2,3<value>");
    // Three values instead of four are refused before anything is stored, so the 50s of the
    // earlier read remain.
    EXPECT_EQ(-1, m0->readDuty(duty));
    EXPECT_EQ(50, duty[0]);
    reply("M209", "garbage");
    testing::internal::CaptureStdout();
    EXPECT_EQ(-1, m0->readDuty(duty));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("duty srcData:garbage")) << out;
    EXPECT_NE(std::string::npos, out.find("analyze M0 Value error")) << out;
}

// setLinesLow returns the number M208 reports and keeps it as the state. setLinesHigh judges by
// the M209 duties: it returns 1 and sets state 1, or returns 0 and sets state -1 when a duty is
// wrong.
TEST_F(AuxController, LineSwitchingFollowsTheControllerState)
{
    reply("M208", "<value>3<value>");
    EXPECT_EQ(3, m0->setLinesLow());
    EXPECT_EQ(3, m0->state());

    EXPECT_EQ(1, m0->setLinesHigh());  // all four duties are 50
    EXPECT_EQ(1, m0->state());
    LogCapture log;
    reply("M209", "<value>50,0,50,50<value>");
    EXPECT_EQ(0, m0->setLinesHigh());
    EXPECT_EQ(-1, m0->state());
    EXPECT_TRUE(contains(log.take(), "ERRO Duty value: [50, 0, 50, 50]"));
}

TEST_F(AuxController, VersionAndOverlongLines)
{
    std::string version;
    reply("M230", "M0 V2.7");
    EXPECT_EQ(0, m0->getVersion(version));
    EXPECT_EQ("M0 V2.7", version);

    // A reply longer than 100 bytes is no line; the next command is not
    // confused by what is left of it.
    reply("M230", std::string(150, 'x'));
    version = "kept";
    // The results differ by cause: -2 for an open port without a usable line, -1 further down for
    // a port that cannot be opened. The caller's string is left alone.
    EXPECT_EQ(-2, m0->getVersion(version));
    EXPECT_EQ("kept", version);
    // Succeeds only if the rest of the 150 bytes was discarded; otherwise it would be read as this
    // command's acknowledgement.
    EXPECT_TRUE(m0->commandM105(""));

    // A closed port is opened again by getVersion.
    reply("M230", "M0 V3.0");
    m0->disconnect();
    EXPECT_FALSE(m0->isConnected());
    EXPECT_EQ(0, m0->getVersion(version));
    EXPECT_EQ("M0 V3.0", version);

    LogCapture log;
    // Constructing with a bad path does not fail. The error appears at connect(), and again at
    // getVersion, which tries to open the port itself.
    M0Control missing("/dev/no-such-port");
    EXPECT_EQ(-1, missing.connect());
    EXPECT_EQ(-1, missing.getVersion(version));
    EXPECT_TRUE(contains(log.take(), "ERRO Connect Uart(/dev/no-such-port) failed"));
}

TEST_F(AuxController, RestartInBootModeSendsM301AndDisconnects)
{
    std::string mark = BoardClient::mark("boot");
    testing::internal::CaptureStdout();
    m0->restartInBootMode();
    std::string out = testing::internal::GetCapturedStdout();
    // The link is closed afterwards, so a caller has to connect again before sending further
    // commands.
    EXPECT_FALSE(m0->isConnected());
    EXPECT_NE(std::string::npos, out.find("Boot Reset\nHard Reset\n")) << out;
    EXPECT_EQ((std::vector<std::string>{"M301 \\r\\n -> -"}), linesSince(mark));
}

}  // namespace
