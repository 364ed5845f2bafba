// Sticks and links on a simulated board: the board's simulator plugs and
// pulls a stick (its node in /dev and the kernel's uevents, sent from the
// board's kernel stand-in) and takes the program's vfat mount call (its
// journal shows the call; the stick's medium is bound on the mount point).
// The monitor's signals arrive on this thread, as on the GUI thread.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "BoardClient.h"
#include "core/CommandRunner.h"
#include "system/HotPlug.h"
#include "LogCapture.h"
#include "EventWait.h"
#include "TempDir.h"
#include "UeventListen.h"

namespace {

// The mount table's line for a mount point ("" when not mounted).
std::string mountLine(const std::string& point)
{
    for (const std::string& l : splitLines(readFile("/proc/mounts")))
        if (l.find(" " + point + " ") != std::string::npos)
            return l;
    return "";
}

// A started monitor and what it reported.
struct Watch {
    Monitor monitor{[] { return QStringLiteral("437"); }};
    std::vector<QString> usb;
    std::vector<std::pair<QString, bool>> eth;
    Watch()
    {
        QObject::connect(&monitor, &Monitor::emit_GetUsb, [this](QString p) { usb.push_back(p); });
        QObject::connect(&monitor, &Monitor::emit_GetEth,
                         [this](QString n, bool up) { eth.push_back({n, up}); });
        monitor.start();
        // The watcher listens once its uevent socket is in group 1.
        EXPECT_TRUE(waitUntil([]() { return listening(); }));
    }
    static bool listening() { return monitorListens(); }
    bool waitUsb(size_t n) { return waitUntil([&]() { return usb.size() >= n; }); }
};

TEST(HotPlugBoard, PlugMountsTheStickWithSafeFlagsAndPullUnmountsIt)
{
    const std::string media = BoardClient::stickMedia("sdb1");
    ASSERT_FALSE(media.empty());
    writeFile(media + "/model.qsl", "layers");
    Watch w;
    testlog::LogCapture log;
    const std::string m = BoardClient::mark("plug");
    ASSERT_EQ("ok", BoardClient::plugStick("sdb1"));
    ASSERT_TRUE(w.waitUsb(1));
    EXPECT_EQ("/media/sdb1", w.usb[0].toStdString());
    EXPECT_EQ("layers", readFile("/media/sdb1/model.qsl"));
    // The call the printer makes, word for word; the stick cannot bring
    // set-user-id programs, device nodes or programs to run.
    const std::vector<std::string> mounts = BoardClient::only(BoardClient::journalSince(m), "mount");
    ASSERT_FALSE(mounts.empty());
    EXPECT_EQ("call /dev/sdb1 /media/sdb1 vfat 14 codepage=437,iocharset=utf8,shortname=mixed,errors=remount-ro",
              mounts[0]);
    const std::string line = mountLine("/media/sdb1");
    EXPECT_EQ(0u, line.find("/dev/sdb1 /media/sdb1 ")) << line;
    for (const char* flag : {"nosuid", "nodev", "noexec"})
        EXPECT_NE(std::string::npos, line.find(flag)) << line;
    EXPECT_TRUE(testlog::contains(log.take(), "INFO mount /dev/sdb1 success"));

    ASSERT_EQ("ok", BoardClient::pullStick("sdb1"));
    ASSERT_TRUE(w.waitUsb(2));
    EXPECT_EQ("", w.usb[1].toStdString());
    EXPECT_EQ("", mountLine("/media/sdb1"));
    EXPECT_FALSE(QFile::exists("/media/sdb1"));
    // The stick keeps its file.
    EXPECT_EQ("layers", readFile(media + "/model.qsl"));
}

TEST(HotPlugBoard, EachPartitionIsMountedAndAWholeDiskIsNot)
{
    Watch w;
    for (const char* name : {"sdc", "sdc1", "sdc2"})
        ASSERT_FALSE(BoardClient::stickMedia(name).empty());
    ASSERT_EQ("ok", BoardClient::plugStick("sdc"));  // a disk without partitions
    ASSERT_EQ("ok", BoardClient::plugStick("sdc1"));
    ASSERT_EQ("ok", BoardClient::plugStick("sdc2"));
    ASSERT_TRUE(w.waitUsb(2));
    EXPECT_EQ("/media/sdc1", w.usb[0].toStdString());
    EXPECT_EQ("/media/sdc2", w.usb[1].toStdString());
    EXPECT_EQ("", mountLine("/media/sdc"));
}

TEST(HotPlugBoard, AUeventFromAProcessIsIgnored)
{
    ASSERT_FALSE(BoardClient::stickMedia("sdd1").empty());
    ASSERT_FALSE(BoardClient::stickMedia("sde1").empty());
    Watch w;
    ASSERT_EQ("ok", BoardClient::plugStick("sdd1"));
    ASSERT_TRUE(w.waitUsb(1));
    testlog::LogCapture log;
    // A process (root, even) tells of the stick's removal: not the kernel.
    int fd = ::socket(AF_NETLINK, SOCK_DGRAM, NETLINK_KOBJECT_UEVENT);
    ASSERT_GE(fd, 0);
    struct sockaddr_nl to = {};
    to.nl_family = AF_NETLINK;
    to.nl_groups = 1;
    const std::string msg("remove@/devices/platform/usb/block/sdd/sdd1\0ACTION=remove\0SUBSYSTEM=block\0"
                          "DEVNAME=sdd1\0",
                          87);
    ASSERT_GT(::sendto(fd, msg.data(), msg.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    ::close(fd);
    // The kernel's next event is the next the monitor reports.
    ASSERT_EQ("ok", BoardClient::plugStick("sde1"));
    ASSERT_TRUE(w.waitUsb(2));
    EXPECT_EQ("/media/sde1", w.usb[1].toStdString());
    EXPECT_NE("", mountLine("/media/sdd1"));
    EXPECT_TRUE(testlog::containsPrefix(log.take(), "WARN uevent from port "));
}

TEST(HotPlugBoard, AStickPulledWithAnOpenFileLeavesNoMount)
{
    ASSERT_FALSE(BoardClient::stickMedia("sdb1").empty());
    Watch w;
    ASSERT_EQ("ok", BoardClient::plugStick("sdb1"));
    ASSERT_TRUE(w.waitUsb(1));
    testlog::LogCapture log;
    int fd = ::open("/media/sdb1/open.txt", O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ("ok", BoardClient::pullStick("sdb1"));
    ASSERT_TRUE(w.waitUsb(2));
    EXPECT_EQ("", w.usb[1].toStdString());
    EXPECT_EQ("", mountLine("/media/sdb1"));
    const std::vector<std::string> lines = log.take();
    EXPECT_TRUE(testlog::contains(lines, "ERRO unmount /media/sdb1 fail"));
    EXPECT_TRUE(testlog::contains(lines, "INFO unmount /media/sdb1 detached"));
    ::close(fd);
}

// Events lost in a burst the watcher could not keep up with: it looks at the
// partitions there are, so a stick whose events were lost is still mounted,
// and a stick already known is not reported again.
TEST(HotPlugBoard, ALostBurstOfEventsLeadsToARescan)
{
    ASSERT_FALSE(BoardClient::stickMedia("sdb1").empty());
    ASSERT_FALSE(BoardClient::stickMedia("sdc1").empty());
    Watch w;
    ASSERT_EQ("ok", BoardClient::plugStick("sdb1"));
    ASSERT_TRUE(w.waitUsb(1));
    testlog::LogCapture log;
    ASSERT_EQ("ok", BoardClient::command("stick plug sdc1 quiet"));
    // Bursts until one overflows the watcher's socket.
    bool found = false;
    for (int i = 0; i < 10 && !found; ++i) {
        ASSERT_EQ(0u, BoardClient::command("uevent flood 50000").rfind("ok ", 0));
        found = waitUntil([&]() { return w.usb.size() >= 2; }, 3000);
    }
    ASSERT_TRUE(found) << "the stick whose events were lost";
    EXPECT_EQ("/media/sdc1", w.usb[1].toStdString());
    EXPECT_NE("", mountLine("/media/sdc1"));
    EXPECT_NE("", mountLine("/media/sdb1"));
    EXPECT_TRUE(testlog::containsPrefix(log.take(), "WARN uevents lost"));
    // The rescan reported only what changed.
    EXPECT_EQ(2u, w.usb.size());
}

TEST(HotPlugBoard, LinkChangesReachTheMonitorWithTheWholeName)
{
    Watch w;
    ASSERT_EQ(0, CommandRunner::shell("ip link set wlan0 up", 5000).status);
    ASSERT_TRUE(waitUntil([&]() {
        for (const auto& e : w.eth)
            if (e.first == "wlan0" && e.second)
                return true;
        return false;
    }));
    ASSERT_EQ(0, CommandRunner::shell("ip link set wlan0 down", 5000).status);
    ASSERT_TRUE(waitUntil([&]() { return !w.eth.empty() && w.eth.back() == std::make_pair(QString("wlan0"), false); }));
}

}  // namespace
