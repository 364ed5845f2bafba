// The direct image mode of the command protocol (M910-M920 and the raw
// image blocks), driven with plain text on a host with a mask buffer of its
// own.
#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "ProtocolFixture.h"

namespace {

// A machine of w x h pixels whose mask buffer is a vector; no image maker
// (M915/M916 need the printer: the board's protocol tests cover them).
class ImageHost : public StandaloneCommHost {
public:
    ImageHost(int w, int h) : mask(static_cast<size_t>(w) * h, 0xEE)
    {
        setXRes(w);
        setYRes(h);
        setMaskBuffer(mask.data(), static_cast<int>(mask.size()));
    }
    bool isPrinting() const override { return printing; }

    std::vector<uint8_t> mask;
    bool printing = false;
};

class DirectImage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ep.setHost(&host);
        QObject::connect(&ep.codec, &CommServer::sig_CMD, [this](int code, QString) { codes.push_back(code); });
    }
    // The replies one call produced.
    std::string run(const std::string& command)
    {
        ep.replies.clear();
        ep.feed(command);
        return ep.all();
    }
    std::string block(const std::string& bytes)
    {
        ep.replies.clear();
        ep.codec.handleDebugBlock(bytes.data(), static_cast<int>(bytes.size()));
        return ep.all();
    }
    std::string maskText() const { return std::string(host.mask.begin(), host.mask.end()); }

    ImageHost host{8, 4};
    RecordingEndpoint ep;
    std::vector<int> codes;
};

std::string pattern(size_t n, char first)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>(first + i);
    return s;
}

}  // namespace

TEST_F(DirectImage, RawConversationFillsTheMaskAndCutsTheBlockAtItsEnd)
{
    EXPECT_EQ("CMD M910 Received.\r\nInter Debug Mode.\r\nok\r\n", run("~M910\r\n"));
    EXPECT_TRUE(ep.codec.isDebugMode());
    EXPECT_EQ("CMD M913 Received.\r\nfailed! \r\nData Count is 100\r\nMachine Config is 8*4 = 32\r\n",
              run("~M913 100\r\n"));
    EXPECT_FALSE(ep.codec.isRawMode());
    EXPECT_EQ("CMD M913 Received.\r\nok\r\n", run("~M913 32\r\n"));
    // Image bytes that look like a command are image bytes.
    const std::string first = "~M105\r\n" + pattern(13, 'a');
    EXPECT_EQ("get: 20 Byte.Video Memory Offset:20 \r\n", block(first));
    // The last block runs past the image: only what fits is stored, the
    // command behind it is answered.
    const std::string last = pattern(12, 'A');
    EXPECT_EQ("get: 12 Byte.Video Memory Offset:32 \r\nCMD M914 Received.\r\nEnd translate.\r\nok\r\n",
              block(last + "~M914\r\n" + std::string(64, 'Z')));
    EXPECT_EQ(first + last, maskText());
    EXPECT_FALSE(ep.codec.isRawMode());
    // Without a transfer a block is neither stored nor answered.
    EXPECT_EQ("", block("junk"));
    EXPECT_EQ(first + last, maskText());
    EXPECT_EQ((std::vector<int>{910, 913, 914}), codes);
    EXPECT_EQ("CMD M911 Received.\r\nLeave Debug Mode.\r\nok\r\n", run("~M911\r\n"));
    EXPECT_EQ((std::vector<int>{910, 913, 914, 911}), codes);
}

TEST_F(DirectImage, LeavingEndsAnUnfinishedTransfer)
{
    run("~M910\r\n");
    run("~M913 32\r\n");
    block(pattern(10, 'a'));
    run("~M911\r\n");
    run("~M910\r\n");
    // Commands are commands again.
    EXPECT_EQ("CMD M105 Received.\r\nT0: 0/0 B:0/0\r\nok\r\n", block("~M105\r\n"));
    EXPECT_EQ(pattern(10, 'a') + std::string(22, '\xEE'), maskText());
}

TEST_F(DirectImage, RefusedWhileAJobRuns)
{
    host.printing = true;
    EXPECT_EQ("CMD M910 Received.\r\nIt's printing\r\nok\r\n", run("~M910\r\n"));
    EXPECT_FALSE(ep.codec.isDebugMode());
    host.printing = false;
    run("~M910\r\n");
    run("~M913 32\r\n");
    // A job started from the screen meanwhile.
    host.printing = true;
    EXPECT_EQ("It's printing\r\n", block(pattern(32, 'a')));
    EXPECT_EQ(std::string(32, '\xEE'), maskText());
    EXPECT_EQ("CMD M913 Received.\r\nIt's printing\r\nok\r\n", run("~M913 32\r\n"));
    EXPECT_EQ("CMD M919 Received.\r\nIt's printing\r\n", run("~M919 1\r\n"));
    EXPECT_EQ((std::vector<int>{910, 913}), codes);
}

TEST_F(DirectImage, GridCommandsWithoutAGridAndOutsideTheMode)
{
    const std::pair<const char*, const char*> rows[] = {
        {"~M917 2,2\r\n", "CMD M917 Received.\r\nSet Mask Count: NG\r\n"},
        {"~M918 0,0,9\r\n", "CMD M918 Received.\r\nShow Mask Block: NG\r\n"},
        {"~M919\r\n", "CMD M919 Received.\r\nShow Image: NG\r\n"},
        {"~M920 0\r\n", "CMD M920 Received.\r\nSave Mask Image: NG\r\n"},
        {"~M915\r\n", "CMD M915 Received.\r\nNo DEBUG mode\r\n"},
        {"~M916\r\n", "CMD M916 Received.\r\nNo DEBUG mode\r\n"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.second, run(row.first)) << row.first;
}

TEST_F(DirectImage, GridTextIsNotCutAtTheReplyBuffer)
{
    ImageHost big(64, 40);
    ep.setHost(&big);
    run("~M910\r\n");
    EXPECT_EQ("CMD M917 Received.\r\nSet Mask Count: OK\r\n", run("~M917 64,40\r\n"));
    EXPECT_EQ("CMD M918 Received.\r\nShow Mask Block: OK\r\n", run("~M918 2,3,384\r\n"));
    const std::string reply = run("~M919 0\r\n");
    EXPECT_GT(reply.size(), 1024u);
    const std::string head = "CMD M919 Received.\r\nShow Block Image: OK\r\n";
    ASSERT_EQ(head, reply.substr(0, head.size()));
    // Every row whole: 40 lines of 64 greys, each followed by a blank.
    std::istringstream grid(reply.substr(head.size()));
    std::string line;
    int rows = 0;
    while (std::getline(grid, line)) {
        std::istringstream cells(line);
        std::vector<std::string> greys{std::istream_iterator<std::string>(cells), {}};
        ASSERT_EQ(64u, greys.size()) << rows;
        EXPECT_EQ(' ', line.back());
        if (rows == 3) {
            EXPECT_EQ("128", greys[2]);
        }
        ++rows;
    }
    EXPECT_EQ(40, rows);
    EXPECT_EQ('\n', reply.back());
    // The session gives its hold back before that host goes.
    ep.setHost(&host);
}

TEST_F(DirectImage, APeerLeavingInTheModeEndsIt)
{
    run("~M910\r\n");
    run("~M913 32\r\n");
    ep.codec.endSession();
    EXPECT_FALSE(ep.codec.isDebugMode());
    EXPECT_FALSE(ep.codec.isRawMode());
    EXPECT_EQ((std::vector<int>{910, 913, 911}), codes);
    // Nothing left to end a second time.
    ep.codec.endSession();
    EXPECT_EQ(3u, codes.size());
}
