// The network clean-up commands take links down and kill processes: they
// run only here, on the simulated board (own network and PID namespaces),
// each case in a fresh board. The board's "eth0" is a veth end with an
// address; its "wlan0" is one too, without an address until a case gives it one.
//
// The printer's shell tools are BusyBox, whose "ps" prints every process's
// whole command line (the clean-up finds DHCP clients by the interface name
// in it). The PC's procps "ps" prints only program names, so the tests put
// BusyBox's ps, killall and ifconfig first on PATH.
//
// Case names must not contain the interface names: the kill commands match
// any process line that does, the test program's own included.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <QtGlobal>

#include "core/CommandRunner.h"
#include "TempDir.h"
#include "core/Utils.h"

extern char** environ;

namespace {

std::vector<std::string> g_debugLines;

void captureDebug(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtDebugMsg)
        g_debugLines.push_back(text.toStdString());
}

std::string run(const std::vector<std::string>& argv)
{
    CommandRunner::Result r = CommandRunner::run(argv, 10000);
    return r.output;
}

// A stand-in daemon: program is a copy of sleep under the daemon's name (so
// the process has that name); its first argument shows the daemon's command
// line in the process list. It sleeps until killed.
pid_t spawn(const std::string& program, const std::string& commandLine)
{
    std::string argv0 = commandLine;
    std::string seconds = "600";
    char* args[] = {&argv0[0], &seconds[0], nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, args, environ) != 0)
        return -1;
    return pid;
}

// How the stand-in ended: the signal that killed it, 0 while it still runs.
int endedBy(pid_t pid, int waitMs = 5000)
{
    for (int waited = 0; waited <= waitMs; waited += 20) {
        int status = 0;
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return WIFSIGNALED(status) ? WTERMSIG(status) : 1000 + WEXITSTATUS(status);
        ::usleep(20000);
    }
    return 0;
}

bool hasIpv4(const std::string& ifname)
{
    return run({"ip", "-4", "-o", "addr", "show", "dev", ifname}).find(" inet ") != std::string::npos;
}

bool isUp(const std::string& ifname)
{
    const std::string out = run({"ip", "-o", "link", "show", "dev", ifname});
    return out.find("<") != std::string::npos && out.find(",UP") != std::string::npos;
}

// "<label> <command> ), RESULT( <status> )" as the debug output writes it.
std::string line(const std::string& label, const std::string& command, const std::string& status)
{
    return label + " " + command + " ), RESULT( " + status + " )";
}

// Replaces the status of a debug line with "*" (it is the shell's).
std::string anyStatus(const std::string& l)
{
    const size_t at = l.rfind("RESULT( ");
    return at == std::string::npos ? l : l.substr(0, at) + "RESULT( * )";
}

const char* const kKillEth = "ps |grep 'eth0'|grep -v 'grep'|awk '{print $1}'|xargs kill -9";
const char* const kKillWlan = "ps |grep 'wlan0'|grep -v 'grep'|awk '{print $1}'|xargs kill -9";

class NetworkCleanUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Never on the PC itself: the board's init is process 1 here.
        ASSERT_TRUE(std::getenv("BOARD_DIR")) << "runs only on the simulated board";
        ASSERT_NE(std::string::npos, readFile("/proc/1/cmdline").find("board-enter"))
            << "runs only on the simulated board";
        ASSERT_FALSE(dir.path().empty());
        tools = dir.file("bin");
        ::mkdir(tools.c_str(), 0755);
        for (const char* applet : {"ps", "killall", "ifconfig"})
            ASSERT_EQ(0, ::symlink("/usr/bin/busybox", (tools + "/" + applet).c_str()));
        for (const char* daemon : {"wpa_supplicant", "udhcpd", "hostapd", "udhcpc"})
            ASSERT_EQ(0, CommandRunner::run({"cp", "/bin/sleep", tools + "/" + daemon}).status);
        ::setenv("PATH", (tools + ":" + std::getenv("PATH")).c_str(), 1);
        g_debugLines.clear();
        qInstallMessageHandler(captureDebug);
    }
    void TearDown() override
    {
        qInstallMessageHandler(nullptr);
        for (pid_t pid : started) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    pid_t daemon(const std::string& name, const std::vector<std::string>& args)
    {
        std::string commandLine = name;
        for (const std::string& a : args)
            commandLine += " " + a;
        pid_t pid = spawn(tools + "/" + name, commandLine);
        if (pid > 0)
            started.push_back(pid);
        return pid;
    }

    void addWlan()
    {
        ASSERT_EQ(0, CommandRunner::run({"ip", "addr", "add", "192.168.77.1/24", "dev", "wlan0"}).status);
        ASSERT_EQ(0, CommandRunner::run({"ip", "link", "set", "wlan0", "up"}).status);
        ASSERT_TRUE(hasIpv4("wlan0"));
    }

    TempDir dir;
    std::string tools;
    std::vector<pid_t> started;
};

TEST_F(NetworkCleanUp, DisableEthernetKillsItsDhcpClientAndFlushesTheAddress)
{
    ASSERT_TRUE(hasIpv4("eth0"));
    const pid_t ethClient = daemon("udhcpc", {"-i", "eth0", "-f"});
    const pid_t wlanClient = daemon("udhcpc", {"-i", "wlan0", "-f"});
    const pid_t other = daemon("hostapd", {"-B"});
    ASSERT_GT(ethClient, 0);
    ASSERT_EQ(0, endedBy(ethClient, 100));

    EXPECT_EQ(0, Utils::disableEth());

    EXPECT_EQ(SIGKILL, endedBy(ethClient));
    EXPECT_EQ(0, endedBy(wlanClient, 200));
    EXPECT_EQ(0, endedBy(other, 0));
    EXPECT_FALSE(hasIpv4("eth0"));
    EXPECT_TRUE(isUp("eth0"));
    ASSERT_EQ(1u, g_debugLines.size());
    EXPECT_EQ(line("Kill udhcpc: CMD(", kKillEth, "*"), anyStatus(g_debugLines[0]));
}

TEST_F(NetworkCleanUp, RestartEthernetTakesTheLinkDownAndUp)
{
    const pid_t probe = daemon("udhcpc", {"-i", "eth0"});

    EXPECT_EQ(0, Utils::restartEth());

    EXPECT_TRUE(isUp("eth0"));
    EXPECT_TRUE(hasIpv4("eth0"));
    EXPECT_EQ(0, endedBy(probe, 100)) << "restarting kills nothing";
    EXPECT_EQ((std::vector<std::string>{line("network: CMD(", "ifconfig eth0 down", "0"),
                                        line("network: CMD(", "ifconfig eth0 up", "0")}),
              g_debugLines);
}

TEST_F(NetworkCleanUp, DisableWiFiStopsTheClientsAndFlushesTheAddress)
{
    addWlan();
    const pid_t wpa = daemon("wpa_supplicant", {"-B", "-c", "/data/etc/wpa.conf"});
    const pid_t wlanClient = daemon("udhcpc", {"-i", "wlan0", "-f"});
    const pid_t ethClient = daemon("udhcpc", {"-i", "eth0", "-f"});

    EXPECT_EQ(0, Utils::disableWiFi());

    EXPECT_EQ(SIGTERM, endedBy(wpa));
    EXPECT_EQ(SIGKILL, endedBy(wlanClient));
    EXPECT_EQ(0, endedBy(ethClient, 200));
    EXPECT_FALSE(hasIpv4("wlan0"));
    EXPECT_TRUE(hasIpv4("eth0"));
    ASSERT_EQ(3u, g_debugLines.size());
    EXPECT_EQ("disableWiFi", g_debugLines[0]);
    EXPECT_EQ(line("Kill WPA: CMD(", "killall wpa_supplicant", "0"), g_debugLines[1]);
    EXPECT_EQ(line("Kill udhcpc: CMD(", kKillWlan, "*"), anyStatus(g_debugLines[2]));
}

TEST_F(NetworkCleanUp, DisableHotspotStopsItsDaemonsAndFlushesTheAddress)
{
    addWlan();
    const pid_t dhcpd = daemon("udhcpd", {"-f", "/etc/udhcpd.conf"});
    const pid_t hostapd = daemon("hostapd", {"-B", "/etc/hostapd.conf"});
    const pid_t wpa = daemon("wpa_supplicant", {"-B"});

    EXPECT_EQ(0, Utils::disableWiFiAP());

    EXPECT_EQ(SIGTERM, endedBy(dhcpd));
    EXPECT_EQ(SIGTERM, endedBy(hostapd));
    EXPECT_EQ(0, endedBy(wpa, 200));
    EXPECT_FALSE(hasIpv4("wlan0"));
    EXPECT_TRUE(hasIpv4("eth0"));
    EXPECT_EQ((std::vector<std::string>{"disableWiFiAP",
                                        line("Kill udhcpd : CMD(", "killall udhcpd ", "0"),
                                        line("Kill hostapd: CMD(", "killall hostapd", "0")}),
              g_debugLines);
}

TEST_F(NetworkCleanUp, DisableHotspotRunsEveryCommandWhenNothingRuns)
{
    addWlan();
    EXPECT_EQ(0, Utils::disableWiFiAP());
    EXPECT_FALSE(hasIpv4("wlan0"));
    ASSERT_EQ(3u, g_debugLines.size());
    // killall finds nothing and fails; the sequence goes on.
    EXPECT_EQ(std::string::npos, g_debugLines[1].find("RESULT( 0 )")) << g_debugLines[1];
    EXPECT_EQ(std::string::npos, g_debugLines[2].find("RESULT( 0 )")) << g_debugLines[2];
}

TEST_F(NetworkCleanUp, ShellRunGivesTheWaitStatus)
{
    EXPECT_EQ(1, Utils::shellRun(""));
    EXPECT_EQ(0, Utils::shellRun("true"));
    int status = Utils::shellRun("exit 3");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
    status = Utils::shellRun("kill -9 $$");
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    status = Utils::shellRun("no-such-program-here");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 127) << status;
    // It waits for the command to end.
    const std::string marker = dir.file("done");
    EXPECT_EQ(0, Utils::shellRun("sleep 0.2; echo ok > " + marker));
    EXPECT_EQ("ok\n", readFile(marker));
}

}  // namespace

// An interface that is up and has its address counts, with or without a
// carrier: an access point's link (or a cable end whose far side is still
// coming up) has its address before the carrier, and whoever asks right
// after setting it must get it.
TEST(InterfaceAddress, AnUpLinkWithoutCarrierGivesItsAddress)
{
    ASSERT_EQ(0, CommandRunner::run({"ip", "-n", "air", "link", "set", "air0", "down"}).status);
    ASSERT_EQ(0, CommandRunner::run({"ip", "link", "set", "wlan0", "up"}).status);
    ASSERT_EQ(0, CommandRunner::run({"ip", "addr", "add", "192.168.0.1/24", "dev", "wlan0"}).status);
    EXPECT_EQ("192.168.0.1", Utils::getWlanIp().toStdString());
    // Down: no address to reach it by.
    ASSERT_EQ(0, CommandRunner::run({"ip", "link", "set", "wlan0", "down"}).status);
    EXPECT_EQ("", Utils::getWlanIp().toStdString());
    EXPECT_EQ("", Utils::getIpAddress("no-such-if0").toStdString());
}
