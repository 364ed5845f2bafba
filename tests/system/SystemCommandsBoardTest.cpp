// The system manager's reach into the operating system, on a simulated
// board: commands through the board's system-call helper (its journal shows
// what it received), the platform programs' rule table, the clock set from
// chrony and never from a bad reply (the board's clock keeper journals the
// value; the PC's clock is never touched), the hardware clock, the kernel
// install onto a stand-in boot partition, remote login, the Wi-Fi password
// store and the FIFO manager pipe.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QThread>

#include "BoardClient.h"
#include "core/CommandRunner.h"
#include "LogCapture.h"
#include "core/MachineConfig.h"
#include "core/PathManager.h"
#include "core/Singleton.h"
#include "system/Sntp.h"
#include "system/SystemManager.h"
#include "EventWait.h"
#include "TempDir.h"
#include "system/WorkThread.h"

namespace {

const std::string kPeer = std::string(TEST_SOURCE_DIR) + "/sntp_peer.py";

int sh(const std::string& line)
{
    return CommandRunner::shell(line, 20000).status;
}

// A program of the test (a time server); stopped at the end of the test.
class Peer {
public:
    // Starts argv and, when ready is not empty, waits until its first
    // output line is that text.
    Peer(const std::vector<std::string>& argv, const std::string& ready)
    {
        int out[2];
        if (::pipe(out) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            std::vector<char*> a;
            for (const auto& s : argv)
                a.push_back(const_cast<char*>(s.c_str()));
            a.push_back(nullptr);
            ::execvp(a[0], a.data());
            ::_exit(127);
        }
        ::close(out[1]);
        std::string line;
        char c;
        while (!ready.empty() && ::read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(out[0]);
        m_ok = ready.empty() || line == ready;
    }
    ~Peer()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    bool ok() const { return m_ok && m_pid > 0; }

private:
    pid_t m_pid = -1;
    bool m_ok = false;
};

// chrony on the board's 127.0.0.1:123, serving its local clock (the PC's)
// and never steering it (-x).
std::unique_ptr<Peer> startChrony(TempDir& tmp)
{
    const std::string conf = tmp.file("chrony.conf");
    writeFile(conf, "port 123\nbindaddress 127.0.0.1\ncmdport 0\nlocal stratum 8\nallow 127.0.0.0/8\n"
                    "driftfile " + tmp.file("drift") + "\npidfile " + tmp.file("chronyd.pid") + "\n");
    std::unique_ptr<Peer> p(new Peer({"/usr/sbin/chronyd", "-x", "-d", "-u", "root", "-f", conf}, ""));
    // Ready when it answers.
    struct timeval tv;
    waitUntil([&]() { return sntpGetTime("127.0.0.1", &tv, 200) == 0; }, 10000);
    return p;
}

std::unique_ptr<Peer> startScriptedPeer(const std::string& address, const std::string& mode,
                                        const std::string& seconds = "")
{
    std::vector<std::string> argv = {"python3", kPeer, address, mode};
    if (!seconds.empty())
        argv.push_back(seconds);
    return std::unique_ptr<Peer>(new Peer(argv, "ready"));
}

double nowSeconds()
{
    struct timeval tv;
    ::gettimeofday(&tv, nullptr);
    return tv.tv_sec + tv.tv_usec / 1e6;
}

// The values of the board clock's "set" lines: value set and the PC's time.
std::vector<std::pair<double, double>> clockSets(const std::vector<std::string>& lines)
{
    std::vector<std::pair<double, double>> out;
    for (const std::string& l : BoardClient::only(lines, "clock")) {
        double v = 0, pc = 0;
        if (std::sscanf(l.c_str(), "set %lf pc %lf", &v, &pc) == 2)
            out.emplace_back(v, pc);
    }
    return out;
}

std::vector<std::string> withText(const std::vector<std::string>& lines, const std::string& text)
{
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        size_t at = l.find(text);
        if (at != std::string::npos)
            out.push_back(l.substr(at));
    }
    return out;
}

class SystemCommands : public ::testing::Test {
protected:
    TempDir tmp;
    testlog::LogCapture log;
    SystemManager* sm = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(BoardClient::onBoard()) << "run under board/run";
        Singleton<PathManager>::instance();
        Singleton<MachineConfig>::instance()->initialize("/data/etc");
        sm = Singleton<SystemManager>::instance();
        sm->setHelperTimeouts(1500, 5000);
        // The helper makes its pipes when it starts.
        ASSERT_TRUE(waitUntil([]() { return ::access("/tmp/fifo_syscall_out", F_OK) == 0; }));
    }

    pid_t helperPid() { return std::atoi(readFile(BoardClient::dir() + "/helper.pid").c_str()); }
};

}  // namespace

// ---- the system-call helper ----

TEST_F(SystemCommands, HelperRunsTheExactCommandTextAndAnswersItsStatus)
{
    struct Case {
        std::string cmd;
        int status;  // as system() gives it
    };
    const Case cases[] = {
        {"ifconfig wlan0 up", 0},
        {"exit 3", 3 << 8},
        {"udhcpc -i wlan0", 0},
        {"printf '%s' \"two  blanks\\there\" > /tmp/out", 0},
        {"", 0},
        {"kill -9 $$", 9},
        {"no-such-program-here", 127 << 8},
    };
    const std::string m = BoardClient::mark("helper");
    std::vector<std::string> sent;
    for (const Case& c : cases) {
        EXPECT_EQ(c.status, sm->ipcSystem(c.cmd)) << c.cmd;
        sent.push_back(c.cmd);
    }
    // The background jobs' runner goes the same way.
    WorkThread job(Singleton<SystemManager>::instance()->jobServices());
    EXPECT_EQ(2 << 8, job.runCommand(QStringLiteral("ifconfig wlan9 up 2>/dev/null || exit 2")));
    sent.push_back("ifconfig wlan9 up 2>/dev/null || exit 2");
    EXPECT_EQ(sent, BoardClient::helperCommands(BoardClient::journalSince(m)));
    EXPECT_EQ("two  blanks\\there", readFile("/tmp/out"));  // sh keeps the backslash
    // Root's pipes, nobody else's.
    for (const char* p : {"/tmp/fifo_syscall_in", "/tmp/fifo_syscall_out"}) {
        struct stat st;
        ASSERT_EQ(0, ::lstat(p, &st));
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        EXPECT_EQ(0600u, st.st_mode & 0777);
        EXPECT_EQ(0u, st.st_uid);
    }
    EXPECT_TRUE(withText(log.take(), "ipcSystem").empty());
}

TEST_F(SystemCommands, HelperExchangesAreOneAtATimeAcrossThreads)
{
    // Each thread's commands exit with a number of its own; an answer read
    // by the wrong caller would show up as a wrong status.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 1; t <= 4; ++t) {
        threads.emplace_back([&, t]() {
            for (int i = 0; i < 5; ++i) {
                const int code = t * 10 + i;
                if (sm->ipcSystem("sleep 0.0$((RANDOM % 5)); exit " + std::to_string(code)) != (code << 8))
                    ++wrong;
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(0, wrong.load());
}

TEST_F(SystemCommands, AFaultyHelperGivesMinusOneWithinTheLimit)
{
    sm->setHelperTimeouts(3000, 2000);
    struct Case {
        const char* name;
        const char* actions;
    };
    // The last one leaves no helper behind.
    const Case cases[] = {
        {"short answer", "short=2"},
        {"no answer at all", "short=0"},
        {"answer too late", "delay=3000"},
        {"dies after reading", "die"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardClient::command("rules clear helper");
        BoardClient::rule("helper", "fault *", c.actions);
        log.take();
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(-1, sm->ipcSystem("fault case"));
        EXPECT_LT(t.elapsed(), 4500);
        EXPECT_EQ(1u, withText(log.take(), "ipcSystem, 7: ").size());
        BoardClient::command("rules clear helper");
        if (std::string(c.actions) == "delay=3000") {
            // The late answer is owed to a caller that gave up: it is never
            // taken as the answer to the next command.
            EXPECT_EQ(5 << 8, sm->ipcSystem("exit 5"));
        }
    }
    // Nobody takes the next command: -1 at the hand-over.
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(-1, sm->ipcSystem("exit 0"));
    EXPECT_LT(t.elapsed(), 4500);
    EXPECT_EQ(1u, withText(log.take(), "ipcSystem, 2: Connection timed out").size());
}

TEST_F(SystemCommands, HelperThatNeverStartedOrForeignPipesAreRefused)
{
    // Never started: no process, no pipes. The program makes them itself
    // (root's, 0600) and gives up after the pick-up limit.
    ASSERT_EQ(0, ::kill(helperPid(), SIGKILL));
    waitUntil([&]() { return ::kill(helperPid(), 0) != 0; });
    ::unlink("/tmp/fifo_syscall_in");
    ::unlink("/tmp/fifo_syscall_out");
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(-1, sm->ipcSystem("ifconfig wlan0 up"));
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_EQ(1u, withText(log.take(), "ipcSystem, 2: Connection timed out").size());
    struct stat st;
    ASSERT_EQ(0, ::lstat("/tmp/fifo_syscall_in", &st));
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(0600u, st.st_mode & 0777);

    // Pipes another user made, or a link in their place, are not used even
    // when somebody reads them.
    struct Foreign {
        const char* name;
        std::function<void()> make;
    };
    const Foreign foreign[] = {
        {"a user's FIFO",
         []() {
             ::mkfifo("/tmp/fifo_syscall_in", 0666);
             ASSERT_EQ(0, ::chown("/tmp/fifo_syscall_in", 1000, 1000));
         }},
        {"a link to a FIFO",
         []() {
             ::mkfifo("/tmp/elsewhere", 0600);
             ::symlink("/tmp/elsewhere", "/tmp/fifo_syscall_in");
         }},
        {"a plain file", []() { writeFile("/tmp/fifo_syscall_in", ""); }},
    };
    for (const Foreign& f : foreign) {
        SCOPED_TRACE(f.name);
        ::unlink("/tmp/fifo_syscall_in");
        ::unlink("/tmp/elsewhere");
        f.make();
        // The would-be listener.
        int listener = ::open("/tmp/fifo_syscall_in", O_RDONLY | O_NONBLOCK);
        ASSERT_GE(listener, 0) << strerror(errno);
        t.restart();
        EXPECT_EQ(-1, sm->ipcSystem("secret command"));
        EXPECT_LT(t.elapsed(), 1000);  // refused at once, not timed out
        EXPECT_EQ(1u, withText(log.take(), "ipcSystem, 2: ").size());
        char buf[64];
        EXPECT_LE(::read(listener, buf, sizeof buf), 0);
        ::close(listener);
    }
}

// ---- the platform programs and their rule table ----

TEST_F(SystemCommands, PlatformProgramsFollowTheRuleTableAndJournalTheirCalls)
{
    writeFile("/tmp/scan.txt", "wlan0     Scan completed :\n          Cell 01 - Address: 00:11:22:33:44:55\n"
                               "                    ESSID:\"HomeNet\"\n");
    writeFile("/data/etc/wifi.cfg", "ctrl_interface=/var/run/wpa_supplicant\nnetwork={\nssid=\"HomeNet\"\n}\n");
    ASSERT_EQ("ok rule #1", BoardClient::rule("udhcpc", "-i wlan0", "exit=1 once"));
    BoardClient::rule("iwlist", "wlan0 scan", "out=/tmp/scan.txt");
    BoardClient::rule("hostapd", "*", "exit=1 delay=300");
    const std::string m = BoardClient::mark("programs");

    struct Step {
        std::string cmd;
        int status;
    };
    const Step steps[] = {
        {"ifconfig wlan0 up", 0},
        {"wpa_supplicant -d -Dnl80211 -i wlan0 -c /data/etc/wifi.cfg -B", 0},
        {"udhcpc -i wlan0", 1 << 8},  // the rule, once
        {"udhcpc -i wlan0", 0},       // then a lease
        {"/sbin/iwlist wlan0 scan > /tmp/scanned", 0},
        {"hostapd /data/var/hostapd.conf -B", 1 << 8},
        {"cd /opt && /etc/init.d/S50telnet  restart", 0},
    };
    for (const Step& s : steps)
        EXPECT_EQ(s.status, sm->ipcSystem(s.cmd)) << s.cmd;

    const auto lines = BoardClient::journalSince(m);
    const auto runs = BoardClient::calls(lines);
    ASSERT_EQ(6u, runs.size());
    EXPECT_EQ((std::vector<std::string>{"wpa_supplicant", "-d", "-Dnl80211", "-i", "wlan0", "-c",
                                        "/data/etc/wifi.cfg", "-B"}),
              runs[0].argv);
    ASSERT_EQ(1u, runs[0].files.size());
    EXPECT_EQ("/data/etc/wifi.cfg", runs[0].files[0].first);
    EXPECT_EQ(readFile("/data/etc/wifi.cfg"), readFile(runs[0].files[0].second));
    EXPECT_EQ(1, runs[1].exitStatus);
    EXPECT_EQ(0, runs[2].exitStatus);
    EXPECT_EQ("/sbin/iwlist", runs[3].argv[0]);
    EXPECT_EQ(readFile("/tmp/scan.txt"), readFile("/tmp/scanned"));
    EXPECT_EQ("hostapd", runs[4].program);
    EXPECT_EQ(1, runs[4].exitStatus);
    EXPECT_TRUE(runs[4].files.empty());  // no such file yet
    EXPECT_EQ("S50telnet", runs[5].program);
    EXPECT_EQ((std::vector<std::string>{"/etc/init.d/S50telnet", "restart"}), runs[5].argv);
    EXPECT_EQ("/opt", runs[5].cwd);
    // The lease is on the dummy Wi-Fi link.
    EXPECT_NE(std::string::npos,
              CommandRunner::run({"ip", "-4", "-o", "addr", "show", "dev", "wlan0"}, 5000).output.find(
                  "192.168.50.2/24"));
}

TEST_F(SystemCommands, AHangingProgramLeavesTheCallerWithMinusOne)
{
    BoardClient::rule("udhcpc", "-i wlan0", "hang");
    sm->setHelperTimeouts(1500, 1500);
    const std::string m = BoardClient::mark("hang");
    EXPECT_EQ(-1, sm->ipcSystem("udhcpc -i wlan0"));
    EXPECT_EQ(1u, withText(log.take(), "ipcSystem, 7: Connection timed out").size());
    ASSERT_TRUE(waitUntil([&]() {
        auto runs = BoardClient::calls(BoardClient::journalSince(m), "udhcpc");
        return runs.size() == 1 && runs[0].hung;
    }));
}

// ---- the clock ----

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
    sm->setTimeServers(servers, 1000);

    const double before = nowSeconds();
    const std::string m = BoardClient::mark("ntp");
    ASSERT_EQ(0, sm->updateNTPTime());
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
    sm->setTimeServers({QStringLiteral("127.0.0.3")}, 1000);
    const std::string m = BoardClient::mark("job");
    WorkThread job(Singleton<SystemManager>::instance()->jobServices());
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
    sm->setTimeServers({QStringLiteral("127.0.0.3")}, 1000);
    const std::string m = BoardClient::mark("decoys");
    ASSERT_EQ(0, sm->updateNTPTime());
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
    sm->setTimeServers(servers, 500);
    const std::string m = BoardClient::mark("none");
    WorkThread job(Singleton<SystemManager>::instance()->jobServices());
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
    sm->setTimeServers({QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.2")}, 1000);
    BoardClient::command("clock fail on");
    const std::string m = BoardClient::mark("eperm");
    EXPECT_EQ(-1, sm->updateNTPTime());
    EXPECT_EQ(1u, withText(log.take(), "settimeofday failed: Operation not permitted").size());
    // Refused once: the second server is not asked to set it again.
    EXPECT_EQ(1u, BoardClient::only(BoardClient::journalSince(m), "clock").size());
}

TEST_F(SystemCommands, HardwareClockNeedsTheRtcDevice)
{
    const std::string m = BoardClient::mark("rtc");
    EXPECT_EQ(0, sm->syncHardwareClock());
    EXPECT_EQ(1u, BoardClient::calls(BoardClient::journalSince(m), "hwclock").size());
    // A board without an RTC: errno, a warning, no hwclock run.
    ASSERT_EQ(0, ::umount("/dev/rtc0"));
    ASSERT_EQ(0, ::unlink("/dev/rtc0"));
    const std::string m2 = BoardClient::mark("nortc");
    EXPECT_EQ(ENOENT, sm->syncHardwareClock());
    EXPECT_EQ(1u, withText(log.take(), "WARN /dev/rtc0").size());
    EXPECT_TRUE(BoardClient::calls(BoardClient::journalSince(m2), "hwclock").empty());
}

// ---- kernel install ----

namespace {

// The boot partition as the board's mounts show it: "/dev/mmcblk0p1" on
// "/media/mmcblk0p1" (a small tmpfs in place of the FAT partition).
void mountBootPartition(const char* size)
{
    ::mkdir("/media/mmcblk0p1", 0755);
    ASSERT_EQ(0, ::mount("/dev/mmcblk0p1", "/media/mmcblk0p1", "tmpfs", 0, (std::string("size=") + size).c_str()))
        << strerror(errno);
}

std::string bytes(size_t n, char c)
{
    return std::string(n, c);
}

}  // namespace

TEST_F(SystemCommands, KernelInstallReplacesEachFileOnTheBootPartition)
{
    mountBootPartition("4m");
    writeFile("/media/mmcblk0p1/uImage", "old kernel");
    const std::string pkg = tmp.file("kernel");
    ::mkdir(pkg.c_str(), 0755);
    const std::vector<std::pair<std::string, std::string>> files = {
        {"script.bin", bytes(3000, 's')},
        {"uImage", bytes(900000, 'k')},
        {"boot.scr", "setenv bootargs console=ttyS0"},
        {"sun8i-s3-korvane.dtb", bytes(20000, 'd')},
    };
    for (const auto& f : files)
        writeFile(pkg + "/" + f.first, f.second);
    EXPECT_EQ(1, sm->installKernel(pkg));
    for (const auto& f : files)
        EXPECT_EQ(f.second, readFile("/media/mmcblk0p1/" + f.first)) << f.first;
    EXPECT_NE(0, ::access("/media/mmcblk0p1/uImage_new", F_OK));

    // Without a kernel image the other files are still installed.
    ::unlink((pkg + "/uImage").c_str());
    writeFile(pkg + "/boot.scr", "new script");
    EXPECT_EQ(1, sm->installKernel(pkg));
    EXPECT_EQ("new script", readFile("/media/mmcblk0p1/boot.scr"));
    EXPECT_EQ(bytes(900000, 'k'), readFile("/media/mmcblk0p1/uImage"));
}

TEST_F(SystemCommands, KernelInstallFailsWhenThePartitionIsMissingOrFull)
{
    const std::string pkg = tmp.file("kernel");
    ::mkdir(pkg.c_str(), 0755);
    writeFile(pkg + "/uImage", bytes(300000, 'k'));
    writeFile(pkg + "/boot.scr", "script");

    // No boot partition (the vfat mount of /dev/mmcblk0p1 fails here).
    EXPECT_EQ(0, sm->installKernel(pkg));
    EXPECT_EQ(1u, withText(log.take(), "mount /dev/mmcblk0p1 fail").size());
    EXPECT_NE(0, ::access("/media/mmcblk0p1/uImage", F_OK));

    // A partition too small for the new kernel: the old one stays whole.
    mountBootPartition("200k");
    writeFile("/media/mmcblk0p1/uImage", "old kernel");
    EXPECT_EQ(0, sm->installKernel(pkg));
    EXPECT_EQ("old kernel", readFile("/media/mmcblk0p1/uImage"));
    EXPECT_NE(0, ::access("/media/mmcblk0p1/uImage_new", F_OK));
    EXPECT_NE(0, ::access("/media/mmcblk0p1/boot.scr", F_OK));  // nothing after the failure
}

// ---- remote login ----

TEST_F(SystemCommands, RemoteLoginStartsSshdAndRestartsTelnet)
{
    const std::string m = BoardClient::mark("login");
    EXPECT_EQ(0, sm->startRemoteLogin());
    const auto telnet = BoardClient::calls(BoardClient::journalSince(m), "S50telnet");
    ASSERT_EQ(1u, telnet.size());
    EXPECT_EQ((std::vector<std::string>{"/etc/init.d/S50telnet", "restart"}), telnet[0].argv);
    // The real sshd answers on the board's port 22 with its banner.
    std::string banner;
    waitUntil([&]() {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        struct sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_port = htons(22);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
            char buf[64] = {};
            ssize_t n = ::recv(fd, buf, sizeof buf - 1, 0);
            if (n > 0)
                banner.assign(buf, static_cast<size_t>(n));
        }
        ::close(fd);
        return !banner.empty();
    });
    EXPECT_EQ(0u, banner.find("SSH-2.0-")) << banner;
    sh("kill $(cat /run/sshd.pid)");
}

// ---- Wi-Fi password store ----

TEST_F(SystemCommands, WifiPasswordsRoundTripInAPrivateFile)
{
    const std::string path = Singleton<PathManager>::instance()->get(PATH_WIFI_PASS_CFG).toStdString();
    ::unlink(path.c_str());
    struct Case {
        std::string ssid;
        QString password;
    };
    const Case cases[] = {
        {"HomeNet", "password123"},
        {"Short", "abc"},
        {"Empty", ""},
        {"Four", "abcd"},
        {"Eleven", "abcdefghijk"},
        {"Blanks", "  pass word  "},
        {"Signs", "a\"b\\c=d;e#f[g]"},
        {"Wide", QString::fromUtf8("pässwörd密码")},
        {"Cafe\\xE4\\xB8\\xAD", "scanner form"},
        {"slash/in/name", "slashes"},
        {"Long", QString(63, QLatin1Char('x'))},
    };
    for (const Case& c : cases)
        sm->saveWifiPassword(c.ssid, c.password);
    for (const Case& c : cases) {
        const QString back = sm->loadWifiPassword(c.ssid);
        EXPECT_EQ(c.password, back) << c.ssid;
    }
    struct stat st;
    ASSERT_EQ(0, ::stat(path.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    // Not stored as typed.
    EXPECT_EQ(std::string::npos, readFile(path).find("password123"));

    sm->saveWifiPassword("HomeNet", "changed!");
    EXPECT_EQ("changed!", sm->loadWifiPassword("HomeNet"));
    sm->removeWifiPassword("HomeNet");
    EXPECT_EQ("", sm->loadWifiPassword("HomeNet"));
    EXPECT_EQ("abc", sm->loadWifiPassword("Short"));
    EXPECT_EQ("", sm->loadWifiPassword("Unknown"));
    ASSERT_EQ(0, ::stat(path.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);

    // The first SSID follows the file's key order, not the time of saving.
    ::unlink(path.c_str());
    std::string first = "x";
    sm->firstWifiSsid(first);
    EXPECT_EQ("", first);
    sm->saveWifiPassword("b-net", "12345678");
    sm->saveWifiPassword("a-net", "12345678");
    sm->firstWifiSsid(first);
    EXPECT_EQ("a-net", first);
    // After a factory reset deleted the file: nothing.
    ::unlink(path.c_str());
    EXPECT_EQ("", sm->loadWifiPassword("a-net"));
}

// ---- the FIFO manager pipe ----

TEST_F(SystemCommands, FifoManagerPipeIsWrittenWhenSomebodyReads)
{
    ASSERT_EQ(0, sh("mkdir -p /project/bin"));
    // Nobody reads: -1 after the limit, no hang.
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(-1, sm->writeFifoMgr("stop"));
    EXPECT_LT(t.elapsed(), 3000);
    struct stat st;
    ASSERT_EQ(0, ::lstat("/project/bin/FIFO_MGR", &st));
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(0600u, st.st_mode & 0777);

    std::string got;
    std::thread reader([&]() {
        int fd = ::open("/project/bin/FIFO_MGR", O_RDONLY);
        char buf[64];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0)
            got.append(buf, static_cast<size_t>(n));
        ::close(fd);
    });
    EXPECT_EQ(0, sm->writeFifoMgr("reload 3"));
    reader.join();
    EXPECT_EQ("reload 3", got);
}

// ---- language files ----

TEST_F(SystemCommands, OnlyOfferedLanguagesNameATranslationFile)
{
    const QString dir = Singleton<PathManager>::instance()->get(PATH_TRANSLATION);
    // A file that is there is not even looked at for a locale not offered.
    const std::string planted = (dir + "/lumeria_xx_XX.qm").toStdString();
    writeFile(planted, "not a translation");
    for (const char* locale : {"xx_XX", "../../../tmp/x", ""}) {
        SCOPED_TRACE(locale);
        log.take();
        EXPECT_EQ(-1, sm->loadLanguage(QString::fromLatin1(locale)));
        const auto lines = log.take();
        EXPECT_EQ(1u, withText(lines, "is not an offered language").size());
        EXPECT_TRUE(withText(lines, "Load QM File Fail").empty());
        EXPECT_EQ("437", sm->codePage());
    }
    ::unlink(planted.c_str());
    EXPECT_EQ(8, SystemManager::languageTable().size());
    for (const auto& l : SystemManager::languageTable())
        EXPECT_TRUE(SystemManager::isOfferedLanguage(l.locale));
}
