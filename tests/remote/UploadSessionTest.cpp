// The upload of one endpoint (UploadSession and its AtomicFileSink): M28,
// the packets, M29, driven with plain text on an endpoint over a temporary
// model folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "ProtocolFixture.h"
#include "remote/UploadSession.h"
#include "TempDir.h"

namespace {

struct Event {
    int code;
    std::string text;
    bool operator==(const Event& o) const { return code == o.code && text == o.text; }
};

// The stand-alone host with a print job of a given file name.
class JobHost : public StandaloneCommHost {
public:
    QString printFileName() const override { return job; }
    // The free space reported: the disk's own unless set.
    qint64 freeSpace(const QString& dir) const override { return space >= 0 ? space : StandaloneCommHost::freeSpace(dir); }
    QString job;
    qint64 space = -1;
};

// An endpoint on a temporary model folder with its forwarded codes recorded.
class UploadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.setModelDir(QString::fromStdString(dir.path()));
        ep.setHost(&host);
        QObject::connect(&ep.codec, &CommServer::sig_CMD,
                         [this](int code, QString text) { events.push_back({code, text.toStdString()}); });
    }

    // M28, the data in packets of 4096, M29; returns every reply text.
    std::string upload(const std::string& name, const std::string& data)
    {
        ep.feed("~M28 " + std::to_string(data.size()) + " 0:/user/" + name + "\r\n");
        uint32_t n = 1;
        for (size_t off = 0; off < data.size(); off += PACKET_PAYLOAD, ++n)
            ep.codec.processPacket(makePacket(n, data.substr(off, PACKET_PAYLOAD)).data(), false);
        ep.feed("~M29\r\n");
        return ep.all();
    }

    std::vector<std::string> modelFiles() const
    {
        auto names = listDir(dir.path());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir;
    JobHost host;
    RecordingEndpoint ep;
    std::vector<Event> events;
};

}  // namespace

TEST(UploadPacket, HeaderFieldsAreBigEndian)
{
    std::string p = makeRawPacket(0x01020304u, "abc", 0x7F, 0xA1B2C3D4u);
    PacketHeader h = parsePacketHeader(p.data());
    EXPECT_EQ(0x01020304u, h.number);
    EXPECT_EQ(0x7F, h.length);
    EXPECT_EQ(0xA1B2C3D4u, h.crc);
    EXPECT_EQ(-1, parsePacketHeader(makeRawPacket(1, "", -1, 0).data()).length);
}

TEST_F(UploadTest, CompleteUploadGivesRepliesFileAndForwards)
{
    const std::string data = randomBytes(10000, 1);
    upload("a.svgx", data);
    const std::vector<std::string> expected = {
        "CMD M28 Received.\r\nWriting to file: 0:/user/a.svgx\r\nok\r\n",
        "N0001 ok.\r\n",
        "N0002 ok.\r\n",
        "N0003 ok.\r\n",
        "CMD M29 Received.\r\nDone saving file.\r\nok\r\n",
    };
    EXPECT_EQ(expected, ep.replies);
    EXPECT_EQ(data, readFile(dir.file("a.svgx")));
    EXPECT_EQ(std::vector<std::string>{"a.svgx"}, modelFiles());
    const std::vector<Event> forwards = {
        {28, "a.svgx,10000"}, {10001, "40"}, {10001, "81"}, {10001, "100"}, {29, "\r\n"}};
    EXPECT_EQ(forwards, events);
    EXPECT_EQ(dir.file("a.svgx"), ep.codec.uploadFileName().toStdString());
    EXPECT_EQ(1, host.printStatus());
    EXPECT_EQ(0, CommServer::uploadsInProgress());
}

TEST_F(UploadTest, FileAppearsOnlyAtM29AndStatusIsBusyUntilThen)
{
    writeFile(dir.file("a.svgx"), "old contents");
    const std::string data = randomBytes(5000, 2);
    ep.feed("~M28 5000 0:/user/a.svgx\r\n");
    EXPECT_EQ(5, host.printStatus());
    ep.codec.processPacket(makePacket(1, data.substr(0, 4096)).data(), false);
    ep.codec.processPacket(makePacket(2, data.substr(4096)).data(), false);
    // Complete but not confirmed: the old file is still the one listed.
    EXPECT_EQ("old contents", readFile(dir.file("a.svgx")));
    EXPECT_EQ(5, host.printStatus());
    ep.feed("~M29\r\n");
    EXPECT_EQ(data, readFile(dir.file("a.svgx")));
    EXPECT_EQ(std::vector<std::string>{"a.svgx"}, modelFiles());
    EXPECT_EQ(1, host.printStatus());
}

TEST_F(UploadTest, BadPacketsAreRefusedAndResentOnesAccepted)
{
    const std::string data = randomBytes(9000, 3);
    ep.feed("~M28 9000 0:/user/b.svgx\r\n");
    ep.codec.processPacket(makePacket(1, data.substr(0, 4096)).data(), false);
    struct Bad {
        std::string packet;
        const char* why;
    };
    const std::string chunk = data.substr(4096, 4096);
    const Bad bad[] = {
        {makeRawPacket(2, chunk, int32_t(chunk.size()), 0xDEADBEEF), "crc"},
        {makeRawPacket(2, chunk, 0, 0), "length 0 with crc 0"},
        {makeRawPacket(2, chunk, 4097, 0), "length 4097"},
        {makeRawPacket(2, chunk, -1, 0), "length -1"},
        {makeRawPacket(2, chunk, 0x7FFFFFFF, 0), "huge length"},
    };
    for (const auto& b : bad) {
        ep.replies.clear();
        events.clear();
        EXPECT_EQ(-1, ep.codec.processPacket(b.packet.data(), false)) << b.why;
        EXPECT_EQ(std::vector<std::string>{"N0002 error.\r\n"}, ep.replies) << b.why;
        EXPECT_TRUE(events.empty()) << b.why;
        EXPECT_TRUE(ep.codec.isUploadOpen());
    }
    EXPECT_EQ(0, ep.codec.processPacket(makePacket(2, chunk).data(), false));
    EXPECT_EQ(0, ep.codec.processPacket(makePacket(3, data.substr(8192)).data(), false));
    ep.feed("~M29\r\n");
    EXPECT_EQ("CMD M29 Received.\r\nDone saving file.\r\nok\r\n", ep.last());
    EXPECT_EQ(data, readFile(dir.file("b.svgx")));
}

TEST_F(UploadTest, SizeZeroNeitherCrashesNorDivides)
{
    // A byte past the announced size of 0 is refused, not written: the
    // empty file announced arrives as an empty file.
    ep.feed("~M28 0 0:/user/empty.svgx\r\n");
    ep.replies.clear();
    EXPECT_EQ(-1, ep.codec.processPacket(makePacket(1, "x").data(), false));
    EXPECT_EQ(std::vector<std::string>{"N0001 error.\r\n"}, ep.replies);
    ep.feed("~M29\r\n");
    EXPECT_EQ("CMD M29 Received.\r\nDone saving file.\r\nok\r\n", ep.last());
    EXPECT_EQ("", readFile(dir.file("empty.svgx")));
}

TEST_F(UploadTest, ShortUploadAndInterruptingCommandsLeaveNoFile)
{
    const std::string data = randomBytes(10000, 4);
    ep.feed("~M28 10000 0:/user/c.svgx\r\n");
    ep.codec.processPacket(makePacket(1, data.substr(0, 4096)).data(), false);
    ep.feed("~M105\r\n");  // any command ends the transfer
    EXPECT_FALSE(ep.codec.isUploadOpen());
    EXPECT_EQ(5, host.printStatus());
    ep.feed("~M29\r\n");
    EXPECT_EQ("CMD M29 Received.\r\nfailed\r\n", ep.last());
    EXPECT_TRUE(modelFiles().empty());
    EXPECT_EQ(1, host.printStatus());
    EXPECT_EQ(28, events.front().code);
    EXPECT_NE(29, events.back().code);
}

TEST_F(UploadTest, CancelRepliesAndRemovesThePartialFile)
{
    const std::string data = randomBytes(10000, 5);
    ep.feed("~M28 10000 0:/user/d.svgx\r\n");
    ep.codec.processPacket(makePacket(1, data.substr(0, 4096)).data(), false);
    ep.replies.clear();
    EXPECT_EQ(-1, ep.codec.processPacket(makePacket(2, data.substr(4096, 4096)).data(), true));
    EXPECT_EQ(std::vector<std::string>{"N0002 cancel.\r\n"}, ep.replies);
    EXPECT_FALSE(ep.codec.isUploadOpen());
    EXPECT_EQ(1, host.printStatus());
    EXPECT_TRUE(modelFiles().empty());
    ep.feed("~M29\r\n");
    EXPECT_EQ("CMD M29 Received.\r\nfailed\r\n", ep.last());
}

TEST_F(UploadTest, EndpointGoingAwayMidUploadLeavesNothing)
{
    {
        RecordingEndpoint other;
        other.setHost(&host);
        other.feed("~M28 10000 0:/user/e.svgx\r\n");
        other.codec.processPacket(makePacket(1, randomBytes(4096, 6)).data(), false);
        EXPECT_EQ(1u, listDir(dir.path()).size());  // the hidden part file
        EXPECT_EQ(5, host.printStatus());
    }
    EXPECT_TRUE(modelFiles().empty());
    EXPECT_EQ(1, host.printStatus());
}

TEST_F(UploadTest, UploadDuringAPrintKeepsThePrintStatus)
{
    for (int status : {3, 4}) {
        host.setPrintStatus(status);
        upload("p.svgx", randomBytes(100, 7));
        EXPECT_EQ(status, host.printStatus());
        ep.feed("~M28 100 0:/user/q.svgx\r\n");
        EXPECT_EQ(status, host.printStatus());
        ep.codec.discardUpload();
        EXPECT_EQ(status, host.printStatus());
    }
}

TEST_F(UploadTest, TwoUploadsKeepBusyUntilBothEnd)
{
    RecordingEndpoint other;
    other.setHost(&host);
    ep.feed("~M28 3 0:/user/one.svgx\r\n");
    other.feed("~M28 3 0:/user/two.svgx\r\n");
    EXPECT_EQ(2, CommServer::uploadsInProgress());
    ep.codec.processPacket(makePacket(1, "abc").data(), false);
    ep.feed("~M29\r\n");
    EXPECT_EQ(5, host.printStatus());
    other.codec.processPacket(makePacket(1, "xyz").data(), false);
    other.feed("~M29\r\n");
    EXPECT_EQ(1, host.printStatus());
    EXPECT_EQ((std::vector<std::string>{"one.svgx", "two.svgx"}), modelFiles());
}

TEST_F(UploadTest, NamesStayInsideTheModelFolder)
{
    const std::pair<const char*, const char*> cases[] = {
        {"../../etc/passwd", "passwd"},
        {"dir/sub/part.svgx", "part.svgx"},
        {"/abs/x.svgx", "x.svgx"},
        {"  spaced.svgx  ", "spaced.svgx"},
        {"\xE6\xA8\xA1\xE5\x9E\x8B.svgx", "\xE6\xA8\xA1\xE5\x9E\x8B.svgx"},
    };
    for (const auto& c : cases) {
        ep.replies.clear();
        upload(c.first, "data");
        EXPECT_EQ("CMD M29 Received.\r\nDone saving file.\r\nok\r\n", ep.last()) << c.first;
        EXPECT_EQ("data", readFile(dir.file(c.second))) << c.first;
    }
    EXPECT_EQ(5u, modelFiles().size());

    // Names that are no file: refused at M28 with the open failure reply.
    for (const char* name : {"..", "dir/", "sub/.", "."}) {
        ep.replies.clear();
        ep.feed(std::string("~M28 4 0:/user/") + name + "\r\n");
        EXPECT_EQ(std::string("CMD M28 Received.\r\nopen failed, File: 0:/user/") + name + "\r\nok\r\n", ep.last());
        EXPECT_FALSE(ep.codec.isUploadOpen());
    }
    EXPECT_EQ(5u, modelFiles().size());
    EXPECT_EQ(1, host.printStatus());
}

TEST_F(UploadTest, OverlongNameGetsATruncatedFailureReply)
{
    const std::string name(1000, 'z');
    ep.feed("~M28 4 0:/user/" + name + "\r\n");
    const std::string reply = ep.last();
    EXPECT_EQ(0u, reply.find("CMD M28 Received.\r\nopen failed, File: 0:/user/zzz"));
    EXPECT_LE(reply.size(), 1023u);
    EXPECT_EQ("\r\nok\r\n", reply.substr(reply.size() - 6));
    EXPECT_TRUE(modelFiles().empty());
}

TEST_F(UploadTest, RefusalsCreateNothing)
{
    writeFile(dir.file("keep.svgx"), "keep");
    const std::pair<const char*, const char*> cases[] = {
        {"~M28 1000000000000000 0:/user/big.svgx\r\n", "CMD M28 Received.\r\nout of space\r\nok\r\n"},
        {"~M28 99999999999999999999999 0:/user/big.svgx\r\n", "CMD M28 Received.\r\nout of space\r\nok\r\n"},
    };
    for (const auto& c : cases) {
        ep.replies.clear();
        ep.feed(c.first);
        EXPECT_EQ(std::vector<std::string>{c.second}, ep.replies);
    }
    // Arguments that do not match get no reply at all.
    for (const char* text : {"~M28\r\n", "~M28 12\r\n", "~M28 x 0:/user/a\r\n", "~M28 12 1:/user/a\r\n"}) {
        ep.replies.clear();
        ep.feed(text);
        EXPECT_TRUE(ep.replies.empty()) << text;
    }
    // A model folder that is missing: no free space to read, no file.
    host.setModelDir(QString::fromStdString(dir.file("missing")));
    ep.replies.clear();
    ep.feed("~M28 4 0:/user/a.svgx\r\n");
    EXPECT_EQ(std::vector<std::string>{"CMD M28 Received.\r\nopen failed, File: 0:/user/a.svgx\r\nok\r\n"},
              ep.replies);
    host.setModelDir(QString::fromStdString(dir.path()));

    // M29 without an upload waiting fails and deletes nothing, not even the
    // last file that did arrive.
    upload("keep2.svgx", "abc");
    ep.feed("~M28 1000000000000000 0:/user/keep2.svgx\r\n");
    ep.feed("~M29\r\n");
    EXPECT_EQ("CMD M29 Received.\r\nfailed\r\n", ep.last());
    EXPECT_EQ((std::vector<std::string>{"keep.svgx", "keep2.svgx"}), modelFiles());
    EXPECT_EQ(1, host.printStatus());
}

// The packets of an upload never take its file past the announced size:
// one that would is refused ("error.") and the peer may send the right one;
// once the file has all its bytes, later packets are refused too.
TEST_F(UploadTest, PacketsPastTheAnnouncedSizeAreRefused)
{
    const std::string data = randomBytes(6000, 12);
    ep.feed("~M28 6000 0:/user/p.svgx\r\n");
    ep.replies.clear();
    EXPECT_EQ(0, ep.codec.processPacket(makePacket(1, data.substr(0, 4096)).data(), false));
    EXPECT_EQ(-1, ep.codec.processPacket(makePacket(2, randomBytes(4096, 13)).data(), false));
    EXPECT_EQ(0, ep.codec.processPacket(makePacket(2, data.substr(4096)).data(), false));
    EXPECT_FALSE(ep.codec.isUploadOpen());
    // What the session does with a block once no file is open.
    EXPECT_TRUE(ep.codec.answerStrayPacket(makePacket(3, "more").data()));
    EXPECT_EQ((std::vector<std::string>{"N0001 ok.\r\n", "N0002 error.\r\n", "N0002 ok.\r\n", "N0003 error.\r\n"}),
              ep.replies);
    ep.feed("~M29\r\n");
    EXPECT_EQ("CMD M29 Received.\r\nDone saving file.\r\nok\r\n", ep.last());
    EXPECT_EQ(data, readFile(dir.file("p.svgx")));
    // After the end, a stray block is no packet of any upload.
    EXPECT_FALSE(ep.codec.answerStrayPacket(makePacket(4, "more").data()));
}

// With no byte free nothing is uploaded, not even an empty file; a file that
// fills the disk exactly is taken.
TEST_F(UploadTest, NoFreeByteRefusesTheUpload)
{
    struct Row {
        qint64 space;
        const char* line;
        const char* reply;
    } rows[] = {
        {0, "~M28 1 0:/user/a.svgx\r\n", "CMD M28 Received.\r\nout of space\r\nok\r\n"},
        {0, "~M28 0 0:/user/a.svgx\r\n", "CMD M28 Received.\r\nout of space\r\nok\r\n"},
        {4095, "~M28 4096 0:/user/a.svgx\r\n", "CMD M28 Received.\r\nout of space\r\nok\r\n"},
        {4096, "~M28 4096 0:/user/a.svgx\r\n", "CMD M28 Received.\r\nWriting to file: 0:/user/a.svgx\r\nok\r\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        host.space = r.space;
        ep.replies.clear();
        ep.feed(r.line);
        EXPECT_EQ(std::vector<std::string>{r.reply}, ep.replies);
        ep.feed("~M29\r\n");
    }
    EXPECT_EQ(1, host.printStatus());
}

TEST_F(UploadTest, WriteFailureEndsTheUploadOnceAndLeavesNothing)
{
    // A file size limit makes the third block's write fail like a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 10000;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));

    const std::string data = randomBytes(12000, 8);
    ep.feed("~M28 12000 0:/user/w.svgx\r\n");
    EXPECT_EQ(0, ep.codec.processPacket(makePacket(1, data.substr(0, 4096)).data(), false));
    EXPECT_EQ(0, ep.codec.processPacket(makePacket(2, data.substr(4096, 4096)).data(), false));
    ep.replies.clear();
    events.clear();
    // Not the CRC error (the peer would send the block again): the upload
    // ends, and the part received goes.
    EXPECT_EQ(-1, ep.codec.processPacket(makePacket(3, data.substr(8192)).data(), false));
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &old));
    EXPECT_EQ(std::vector<std::string>{"N0003 cancel.\r\n"}, ep.replies);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(ep.codec.isUploadOpen());
    EXPECT_TRUE(modelFiles().empty());
    EXPECT_EQ(1, host.printStatus());

    ep.feed("~M29\r\n");
    EXPECT_EQ("CMD M29 Received.\r\nfailed\r\n", ep.last());
    EXPECT_TRUE(modelFiles().empty());
}

TEST_F(UploadTest, PacketWithoutOpenUploadIsNotWritten)
{
    EXPECT_EQ(-1, ep.codec.writeUploadData(QByteArray("abc")));
    ep.replies.clear();
    EXPECT_EQ(-1, ep.codec.processPacket(makePacket(4, "abc").data(), false));
    EXPECT_EQ(std::vector<std::string>{"N0004 error.\r\n"}, ep.replies);
    EXPECT_TRUE(modelFiles().empty());
}

// File names with control characters are refused before anything is made.
TEST_F(UploadTest, ControlCharactersInNamesAreRefused)
{
    for (const std::string name : {"a\rb.svgx", "tab\there.svgx", "esc\x1b.svgx", "del\x7f.svgx", "c1\xc2\x85.svgx"}) {
        SCOPED_TRACE(name);
        ep.replies.clear();
        ep.feed("~M28 100 0:/user/" + name + "\r\n");
        EXPECT_NE(std::string::npos, ep.all().find("open failed, File: ")) << ep.all();
        EXPECT_FALSE(ep.codec.isUploadOpen());
        EXPECT_TRUE(modelFiles().empty());
        EXPECT_EQ(1, host.printStatus());
    }
    EXPECT_TRUE(events.empty());
    // A trailing line end is the command's, not the name's.
    EXPECT_NE(std::string::npos, upload("ok.svgx", randomBytes(10, 1)).find("Done saving file."));
}

// The file of the running job is never replaced by an upload: refused at
// M28, and not stored at M29 when the job started while the data came.
TEST_F(UploadTest, TheRunningJobsFileIsNotReplaced)
{
    const std::string job = randomBytes(500, 4);
    upload("job.svgx", job);
    host.job = QStringLiteral("job.svgx");
    host.setPrintStatus(3);
    ep.replies.clear();
    ep.feed("~M28 100 0:/user/job.svgx\r\n");
    EXPECT_EQ("CMD M28 Received.\r\nIt's printing\r\nok\r\n", ep.all());
    EXPECT_FALSE(ep.codec.isUploadOpen());
    // Another name may come while the job runs.
    EXPECT_NE(std::string::npos, upload("other.svgx", randomBytes(100, 5)).find("Done saving file."));

    host.setPrintStatus(1);
    ep.replies.clear();
    ep.feed("~M28 100 0:/user/job.svgx\r\n");
    ASSERT_TRUE(ep.codec.isUploadOpen());
    ep.codec.processPacket(makePacket(1, randomBytes(100, 6)).data(), false);
    host.setPrintStatus(3);
    ep.feed("~M29\r\n");
    EXPECT_NE(std::string::npos, ep.all().find("failed")) << ep.all();
    EXPECT_EQ(job, readFile(dir.file("job.svgx")));
    EXPECT_EQ((std::vector<std::string>{"job.svgx", "other.svgx"}), modelFiles());
}
