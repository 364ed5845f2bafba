// The simulator's auxiliary controller port, spoken to with raw lines.

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "BoardClient.h"
#include "core/HardwareInterface.h"

namespace {

// Opens the serial port whose path is read from the m0tty file in the board's directory, and lets
// a test trade single lines over it.
class AuxControllerPort : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
        std::ifstream in(BoardClient::dir() + "/m0tty");
        std::getline(in, path);
        ASSERT_FALSE(path.empty());
        ASSERT_EQ(0, port.open(path.c_str(), 115200, 'N', 8, 1));
        port.setTimeout(500);
    }

    // Sends the line unchanged, so the caller supplies the line end, and returns the reply with
    // its own. "-" means that recvLine gave nothing or failed.
    std::string ask(const std::string& line)
    {
        EXPECT_EQ(0, port.write(line.data(), static_cast<int>(line.size())));
        char buf[256] = {0};
        int n = port.recvLine(buf, sizeof buf - 1);
        return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("-");
    }

    std::string path;
    HardwareInterface::Uart port;
};

TEST_F(AuxControllerPort, AnswersEachLineAndJournalsIt)
{
    // Taken before the first line is sent, so that lines[0] below is the first M105.
    std::string mark = BoardClient::mark("m0");
    EXPECT_EQ("<reply>ok<reply>\r\n", ask("M105 [1,2]  \r\n"));
    EXPECT_EQ("<value>50,50,50,50<value>\r\n", ask("M209 \r\n"));
    EXPECT_EQ("M0 V1.0.0\r\n", ask("M230 \r\n"));
    EXPECT_EQ("-", ask("M301 \r\n"));

    // A reply set here has no line end, yet arrives with one. "none" silences a command and
    // "default" brings its first answer back.
    ASSERT_EQ("ok", BoardClient::command("m0 M204 <value>42<value>"));
    EXPECT_EQ("<value>42<value>\r\n", ask("M204 \r\n"));
    ASSERT_EQ("ok", BoardClient::command("m0 M105 none"));
    EXPECT_EQ("-", ask("M105 \r\n"));
    ASSERT_EQ("ok", BoardClient::command("m0 M105 default"));
    EXPECT_EQ("<reply>ok<reply>\r\n", ask("M105 \r\n"));
    EXPECT_EQ("error m0 CMD REPLY|none|default", BoardClient::command("m0 M105"));

    // The journal spells line ends as backslash escapes, hence the doubled backslashes. Index 3 is
    // the fourth line sent, M301.
    auto lines = BoardClient::only(BoardClient::journalSince(mark), "m0");
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ("M105 [1,2]  \\r\\n -> <reply>ok<reply>\\r\\n", lines[0]);
    EXPECT_EQ("M301 \\r\\n -> -", lines[3]);
}

}  // namespace
