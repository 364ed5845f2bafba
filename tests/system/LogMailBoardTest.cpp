// The log mail job on a simulated board: the archive of the board's logs and
// settings mailed to Debian's aiosmtpd on the board's loopback, read back
// through Python's MIME parser; the job's other outcomes.
#include <gtest/gtest.h>

#include "BoardClient.h"
#include "core/CommandRunner.h"
#include "system/LogMail.h"
#include "core/MachineConfig.h"
#include "core/PathManager.h"
#include "core/Singleton.h"
#include "SmtpPeer.h"
#include "support/TestSystem.h"
#include "system/SystemManager.h"
#include "system/WorkThread.h"
#include "system/VersionInfo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <set>

namespace {
// Runs the mail job against a local mail peer and checks the results it reports and what the peer
// received. SetUp() fills the shared MachineConfig and the files under /data; a test then writes,
// varies or leaves out logmail.cfg and calls mailJob(), which starts a WorkThread and keeps this
// thread's events moving through waitUntil() until the job has finished. waitUntil() tries the
// predicate before it looks at the clock, so a condition that already holds succeeds at once, and
// it returns false when the time runs out.
bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

// Points the job at the peer on the loopback with the login the peer knows. The port comes from
// the running peer, so the peer has to exist first.
void writeMailSettings(int port, const std::string& extra = std::string())
{
    writeFile("/data/etc/logmail.cfg", "[LogMail]\nServer=127.0.0.1\nPort=" + std::to_string(port) +
                                           "\nMailbox=" + SmtpPeer::kUser + "\nAuthCode=" + SmtpPeer::kPassword +
                                           "\n" + extra);
}

// Names stay as zip stored them, without a leading slash: /data/etc/wifi.cfg would appear as
// "data/etc/wifi.cfg". Folder entries end in a slash and are left out.
std::set<std::string> zipMembers(const std::string& zip)
{
    const CommandRunner::Result r = CommandRunner::run({"zipinfo", "-1", zip}, 10000);
    std::set<std::string> out;
    for (const std::string& l : splitLines(r.output))
        if (!l.empty() && l.back() != '/')
            out.insert(l);
    return out;
}

struct LogMail : testing::Test {
    TempDir tmp;

    void SetUp() override
    {
        // The paths below are absolute and belong to the board, so a run elsewhere stops here
        // before it writes anything; a fatal failure in SetUp() also keeps the test body from
        // running.
        ASSERT_TRUE(BoardClient::onBoard()) << "run under board/run";
        Singleton<PathManager>::instance();
        auto* config = Singleton<MachineConfig>::instance();
        config->initialize("/data/etc");
        config->machineSelrial = "SN01";
        config->MachineName = "Lab printer 2";
        // Both times are in seconds and end on a full minute, the edge case of the rounding: 12300
        // s is 3 h 25 min and is mailed as 3 h 26 min, 3660 s is 1 h 1 min and is mailed as 1 h 2
        // min.
        config->LightTime = 3 * 3600 + 25 * 60;
        config->PrintTime = 61 * 60;
        config->PrintLayer = 4321;
        writeFile("/data/var/Tessel6K.log", "[2026-1-1 00:00:00.000000][ERRO] [0001]a log line\n");
        writeFile("/data/var/hostapd.conf", "wpa_passphrase=hotspotsecret\n");
        writeFile("/data/etc/wifipass.cfg", "[General]\nHome=secret\n");
        writeFile("/data/etc/wifi.cfg", "network={\nssid=\"Home\"\npsk=\"secret\"\n}\n");
        writeFile("/data/etc/KVCloudRegCode.txt", "123456");
    }
    void TearDown() override { ::unlink("/data/etc/logmail.cfg"); }

    // Runs the job; the results it reported.
    QList<int> mailJob()
    {
        // Declared before the thread, so it still exists while the thread object, whose slot
        // writes to it, is destroyed. A list rather than one number also shows a job that reports
        // twice or not at all.
        QList<int> results;
        WorkThread t(testSystem().jobServices());
        QObject::connect(&t, &WorkThread::sig_sendMailFinished, [&](int r) { results << r; });
        t.startWork(WORK_SEND_MAIL);
        EXPECT_TRUE(waitUntil([&] { return t.isFinished(); }, 120000));
        // Events still posted to this thread when the job ends are handled before the results are
        // returned.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return results;
    }
};
}  // namespace

TEST_F(LogMail, ArchiveArrivesWithoutSecrets)
{
    SmtpPeer peer;
    ASSERT_TRUE(peer.ok());
    writeMailSettings(peer.port());
    // Exactly one report, with the value 0 for success.
    EXPECT_EQ(mailJob(), QList<int>{0});
    ASSERT_EQ(peer.mails(), 1);
    EXPECT_EQ(peer.mail(1, "subject"), "打印机日志");
    EXPECT_EQ(peer.mail(1, "login"), SmtpPeer::kUser);
    const std::string body = peer.mail(1, "body");
    SystemManager* sm = &testSystem();
    // The expected versions are read from the same SystemManager the job works with, so the test
    // fixes the layout of the line and not the version numbers.
    const std::string versions = ("S" + sm->versions().firmwareVersion() + " C" + sm->versions().controlVersion(true) + " K" +
                                  sm->versions().kernelVersion() + "L" + sm->versions().libraryVersion() + "H" + sm->versions().hardwareVersion())
                                     .toStdString();
    // The whole body is compared, so an added, missing or reordered line fails too. Lines end in
    // CRLF, and the last one has no line end.
    EXPECT_EQ(body,
              "机器型号(machine type):\tTessel6K\r\n"
              "机器名称(machine name):\tLab printer 2\r\n"
              "机器序列号(machine serial):\tSN01\r\n"
              "固件版本(version):\t" + versions + "\r\n"
              // (a begun minute counts)
              "光源总工作时长(LightTime):\t3 h 26 min\r\n"
              "打印时长(PrintTime):\t1 h 2 min\r\n"
              "设备累计打印层数(PrintLayer):\t4321 \r\n\r\n"
              "-----------------------------------------\r\n"
              "以上信息通过打印机邮件服务提供．");

    const std::string zip = tmp.file("got.zip");
    // The attachment is looked up by its file name, which checks that the serial SN01 went into
    // it.
    writeFile(zip, peer.mail(1, "att.Tessel6K-SN01.zip"));
    const std::set<std::string> members = zipMembers(zip);
    // These two show that the archive holds both folders; without them the checks for absent
    // secrets would also pass on an empty archive.
    EXPECT_TRUE(members.count("data/var/Tessel6K.log"));
    EXPECT_TRUE(members.count("data/etc/General.json"));
    for (const char* secret : {"data/var/hostapd.conf", "data/etc/wifipass.cfg", "data/etc/wifi.cfg",
                               "data/etc/KVCloudRegCode.txt", "data/etc/logmail.cfg", "data/etc/WiFiConfig.json"})
        EXPECT_FALSE(members.count(secret)) << secret;
    // The mailed log is the board's log, byte for byte.
    const CommandRunner::Result log = CommandRunner::run({"unzip", "-p", zip, "data/var/Tessel6K.log"}, 10000);
    EXPECT_EQ(log.output, readFile("/data/var/Tessel6K.log"));
    // Nothing is left behind in /tmp.
    EXPECT_FALSE(fileExists("/tmp/Tessel6K-SN01.zip"));
}

TEST_F(LogMail, NotSetUpSendsNothing)
{
    // The peer listens although nothing should reach it: the settings that name a server use its
    // real port, so an attempt to connect could show up in commands().
    SmtpPeer peer{std::string("pieces")};
    ASSERT_TRUE(peer.ok());
    struct Row {
        const char* name;
        std::string text;  // "" for no file at all
    } rows[] = {
        {"no file", ""},
        {"no code", "[LogMail]\nServer=127.0.0.1\nPort=" + std::to_string(peer.port()) + "\nMailbox=a@b.test\n"},
        {"no mailbox", "[LogMail]\nServer=127.0.0.1\nPort=" + std::to_string(peer.port()) + "\nAuthCode=X\n"},
        {"not an address", "[LogMail]\nServer=127.0.0.1\nPort=" + std::to_string(peer.port()) +
                               "\nMailbox=nobody\nAuthCode=X\n"},
    };
    // Each row spoils one thing the settings need: the file, the code, the mailbox, or the form of
    // the mailbox address. The loader and the job must agree on each of them.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ::unlink("/data/etc/logmail.cfg");
        if (!r.text.empty())
            writeFile("/data/etc/logmail.cfg", r.text);
        EXPECT_FALSE(LogMailSettings::load().isSetUp());
        EXPECT_EQ(mailJob(), QList<int>{kLogMailNotSetUp});
    }
    EXPECT_TRUE(peer.commands().empty()) << "the server was reached";
}

TEST_F(LogMail, FailingArchiveIsMinusTwoWithoutAConnection)
{
    SmtpPeer peer{std::string("pieces")};
    ASSERT_TRUE(peer.ok());
    writeMailSettings(peer.port());
    // zip cannot write its archive into /tmp.
    ASSERT_EQ(::mkdir("/tmp/Tessel6K-SN01.zip", 0755), 0);
    // With a file inside, the folder cannot be removed by a plain unlink or rmdir, so it stays in
    // the way of the archive.
    writeFile("/tmp/Tessel6K-SN01.zip/keep", "x");
    // The archive is made before the server is contacted, so this failure has its own value and
    // the peer sees no command.
    EXPECT_EQ(mailJob(), QList<int>{-2});
    EXPECT_TRUE(peer.commands().empty()) << "the server was reached";
    EXPECT_EQ(peer.mails(), 0);
}
