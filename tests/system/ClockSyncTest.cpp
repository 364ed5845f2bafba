// The clock (ClockSync) set from chrony and never from a bad reply: the
// board's clock keeper journals the value, the PC's clock is never touched;
// the hardware clock after it.
#include "SystemCommandsFixture.h"
#include "system/ClockSync.h"

TEST_F(SystemCommands, ClockIsSetFromChronyAndNeverFromABadReply)
{
    auto chrony = startChrony(tmp);
    // Bad answers on other loopback addresses, each on port 123.
    const char* const bad[] = {"short", "client", "stratum0", "stratum16", "leap3", "zero-transmit",
                               "wrong-originate"};
    std::vector<std::unique_ptr<Peer>> peers;
    QStringList servers;
    int n = 2;
    for (const char* mode : bad) {
        const std::string addr = "127.0.0." + std::to_string(n++);
        peers.push_back(startScriptedPeer(addr, mode, "4102444800"));
        ASSERT_TRUE(peers.back()->ok()) << mode;
        servers << QString::fromStdString(addr);
    }
    servers << QStringLiteral("127.0.0.1");
    sm->clockSync().setTimeServers(servers, 1000);

    const double before = nowSeconds();
    const std::string m = BoardClient::mark("ntp");
    ASSERT_EQ(0, sm->clockSync().updateNTPTime());
    const auto sets = clockSets(BoardClient::journalSince(m));
    ASSERT_EQ(1u, sets.size());
    EXPECT_LT(std::fabs(sets[0].first - sets[0].second), 1.0);  // chrony's time is the PC's
    EXPECT_GE(sets[0].first, before - 1.0);
    const auto failed = withText(log.take(), "sync clock with ");
    ASSERT_EQ(7u, failed.size());
    EXPECT_EQ("sync clock with 0[127.0.0.2] failed", failed[0]);
    EXPECT_EQ("sync clock with 6[127.0.0.8] failed", failed[6]);
    // The PC's own clock did not move.
    EXPECT_LT(std::fabs(nowSeconds() - before), 30.0);
}

TEST_F(SystemCommands, ClockJobSetsTheClockThenTheHardwareClock)
{
    auto peer = startScriptedPeer("127.0.0.3", "good", "4102444800");  // 2030-01-01
    ASSERT_TRUE(peer->ok());
    sm->clockSync().setTimeServers({QStringLiteral("127.0.0.3")}, 1000);
    const std::string m = BoardClient::mark("job");
    WorkThread job(testSystem().jobServices());
    int finished = 0;
    QObject::connect(&job, &WorkThread::sig_syncNTPTimeFinished, [&]() { ++finished; });
    job.startWork(WORK_SYNC_NTP_TIME);
    ASSERT_TRUE(waitUntil([&]() { return job.isFinished() && finished == 1; }));
    const auto lines = BoardClient::journalSince(m);
    const auto sets = clockSets(lines);
    ASSERT_EQ(1u, sets.size());
    EXPECT_NEAR(1893456000.0, sets[0].first, 0.2);
    // The clock keeper runs on from the value set: the RTC gets it.
    const auto hw = BoardClient::calls(lines, "hwclock");
    ASSERT_EQ(1u, hw.size());
    EXPECT_EQ((std::vector<std::string>{"hwclock", "-w", "-u"}), hw[0].argv);
    EXPECT_EQ(0, hw[0].exitStatus);
    double rtc = 0;
    for (const std::string& l : BoardClient::only(lines, "clock"))
        std::sscanf(l.c_str(), "rtc %lf", &rtc);
    EXPECT_NEAR(1893456000.0, rtc, 2.0);
}

// Whole answers to this very request, a year ahead, come first from another
// port of the server's address and from another address: only the server
// asked (address and port) is heard.
TEST_F(SystemCommands, ClockTakesTheReplyOnlyFromTheServerAsked)
{
    auto peer = startScriptedPeer("127.0.0.3", "decoys", "4102444800");  // 2030-01-01
    ASSERT_TRUE(peer->ok());
    sm->clockSync().setTimeServers({QStringLiteral("127.0.0.3")}, 1000);
    const std::string m = BoardClient::mark("decoys");
    ASSERT_EQ(0, sm->clockSync().updateNTPTime());
    const auto sets = clockSets(BoardClient::journalSince(m));
    ASSERT_EQ(1u, sets.size());
    EXPECT_NEAR(1893456000.0, sets[0].first, 0.2) << "a decoy's time was set";
}

TEST_F(SystemCommands, NoServerAnsweringLogsNineFailuresAndLeavesTheHardwareClock)
{
    // Nine servers: refused ports, silent ones, bad answers, a name that
    // does not resolve.
    auto silent = startScriptedPeer("127.0.0.2", "silent");
    auto shortPeer = startScriptedPeer("127.0.0.3", "short");
    auto spoof = startScriptedPeer("127.0.0.4", "wrong-originate");
    ASSERT_TRUE(silent->ok() && shortPeer->ok() && spoof->ok());
    const QStringList servers = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5",     "127.0.0.6",
                                 "127.0.0.7", "127.0.0.8", "127.0.0.9", "no-such-host.invalid"};
    sm->clockSync().setTimeServers(servers, 500);
    const std::string m = BoardClient::mark("none");
    WorkThread job(testSystem().jobServices());
    int finished = 0;
    QObject::connect(&job, &WorkThread::sig_syncNTPTimeFinished, [&]() { ++finished; });
    job.startWork(WORK_SYNC_NTP_TIME);
    ASSERT_TRUE(waitUntil([&]() { return job.isFinished(); }, 20000));
    QCoreApplication::processEvents();
    EXPECT_EQ(0, finished);
    const auto lines = log.take();
    const auto failed = withText(lines, "sync clock with ");
    ASSERT_EQ(9u, failed.size());
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ("sync clock with " + std::to_string(i) + "[" + servers[i].toStdString() + "] failed", failed[i]);
    EXPECT_EQ(1u, withText(lines, "updateNTPTime failed").size());
    const auto journal = BoardClient::journalSince(m);
    EXPECT_TRUE(clockSets(journal).empty());
    EXPECT_TRUE(BoardClient::calls(journal, "hwclock").empty());
}

TEST_F(SystemCommands, AClockThatCannotBeSetIsAFailure)
{
    auto peer = startScriptedPeer("127.0.0.2", "good");
    ASSERT_TRUE(peer->ok());
    sm->clockSync().setTimeServers({QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.2")}, 1000);
    BoardClient::command("clock fail on");
    const std::string m = BoardClient::mark("eperm");
    EXPECT_EQ(-1, sm->clockSync().updateNTPTime());
    EXPECT_EQ(1u, withText(log.take(), "settimeofday failed: Operation not permitted").size());
    // Refused once: the second server is not asked to set it again.
    EXPECT_EQ(1u, BoardClient::only(BoardClient::journalSince(m), "clock").size());
}

TEST_F(SystemCommands, HardwareClockNeedsTheRtcDevice)
{
    const std::string m = BoardClient::mark("rtc");
    EXPECT_EQ(0, sm->clockSync().syncHardwareClock());
    EXPECT_EQ(1u, BoardClient::calls(BoardClient::journalSince(m), "hwclock").size());
    // A board without an RTC: errno, a warning, no hwclock run.
    ASSERT_EQ(0, ::umount("/dev/rtc0"));
    ASSERT_EQ(0, ::unlink("/dev/rtc0"));
    const std::string m2 = BoardClient::mark("nortc");
    EXPECT_EQ(ENOENT, sm->clockSync().syncHardwareClock());
    EXPECT_EQ(1u, withText(log.take(), "WARN /dev/rtc0").size());
    EXPECT_TRUE(BoardClient::calls(BoardClient::journalSince(m2), "hwclock").empty());
}
