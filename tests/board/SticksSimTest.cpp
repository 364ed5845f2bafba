// The simulator's USB sticks (board/sim/Sticks.h): the block node, the
// kernel's uevents from the board's kernel port, and the vfat mount call.

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <linux/netlink.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BoardClient.h"
#include "TempDir.h"

namespace {

// A listener for the kernel's uevents (group 1), as the program's monitor.
class Uevents {
public:
    // A constructor returns nothing, so a failure of socket() or bind() is kept in m_bound for the
    // test to assert on.
    Uevents()
    {
        m_fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT);
        struct sockaddr_nl a = {};
        a.nl_family = AF_NETLINK;
        // nl_groups is a bit mask, and bit 0 is the group in which the kernel multicasts its
        // uevents. The port is left at 0, so the kernel assigns one.
        a.nl_groups = 1;
        m_bound = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~Uevents()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool bound() const { return m_bound; }
    // The next message's fields ("ACTION@DEVPATH" first) and the port that
    // sent it; empty after 2 s without one.
    std::vector<std::string> next(uint32_t& port)
    {
        struct pollfd p = {m_fd, POLLIN, 0};
        // A time-out or a poll error gives an empty list and leaves port unchanged, so callers
        // check the size or use at() before they look at a field.
        if (::poll(&p, 1, 2000) != 1)
            return {};
        char buf[4096];
        struct sockaddr_nl from = {};
        socklen_t len = sizeof from;
        ssize_t n = ::recvfrom(m_fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
        // For netlink, nl_pid is the sender's port; the test compares it with the port that the
        // board names as the kernel's.
        port = from.nl_pid;
        std::vector<std::string> fields;
        // The fields follow one another, each ended by a zero byte. Constructing the string stops
        // at that byte, and the + 1 steps over it to the next field. A failed receive (n is -1)
        // skips the loop.
        for (ssize_t i = 0; i < n;) {
            std::string f(buf + i);
            i += static_cast<ssize_t>(f.size()) + 1;
            fields.push_back(f);
        }
        return fields;
    }

private:
    int m_fd = -1;
    bool m_bound = false;
};

const char* const kBlock = "/devices/platform/soc/1c1b000.usb/usb3/3-1/3-1:1.0/host0/target0:0:0/0:0:0:0/block/";

TEST(SticksSim, PlugAndPullMakeTheNodeAndSendTheKernelsEvents)
{
    ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
    // Bound before the stick is plugged, because netlink does not keep multicasts for sockets that
    // join later.
    Uevents events;
    ASSERT_TRUE(events.bound());
    const std::string portAnswer = BoardClient::command("uevent port");
    // rfind with position 0 tests for a prefix; the port number follows the three characters of
    // "ok ".
    ASSERT_EQ(0u, portAnswer.rfind("ok ", 0)) << portAnswer;
    const uint32_t kernel = static_cast<uint32_t>(std::stoul(portAnswer.substr(3)));

    ASSERT_EQ("ok", BoardClient::plugStick("sdb1"));
    struct stat st;
    ASSERT_EQ(0, ::stat("/dev/sdb1", &st));
    EXPECT_TRUE(S_ISBLK(st.st_mode));
    uint32_t port = 0;
    // The disk is announced before its partition, and on removal the partition goes before the
    // disk. The events are read in that order.
    std::vector<std::string> disk = events.next(port);
    ASSERT_GE(disk.size(), 6u);
    EXPECT_EQ(kernel, port);
    EXPECT_EQ(std::string("add@") + kBlock + "sdb", disk[0]);
    EXPECT_EQ("DEVTYPE=disk", disk[5]);
    std::vector<std::string> part = events.next(port);
    ASSERT_GE(part.size(), 6u);
    EXPECT_EQ(std::string("add@") + kBlock + "sdb/sdb1", part[0]);
    EXPECT_EQ("DEVNAME=sdb1", part[4]);
    EXPECT_EQ("DEVTYPE=partition", part[5]);

    ASSERT_EQ("ok", BoardClient::pullStick("sdb1"));
    EXPECT_NE(0, ::stat("/dev/sdb1", &st));
    // at() throws on the empty list of a time-out, which fails the test instead of reading past
    // the end.
    EXPECT_EQ(std::string("remove@") + kBlock + "sdb/sdb1", events.next(port).at(0));
    EXPECT_EQ(std::string("remove@") + kBlock + "sdb", events.next(port).at(0));
    EXPECT_EQ("error not plugged", BoardClient::pullStick("sdb1"));
    // A name that would lead out of the folder is refused with the usage line.
    EXPECT_EQ("error stick media|plug|pull NAME (e.g. sdb1)", BoardClient::plugStick("../x"));
}

TEST(SticksSim, AVfatMountOfAPluggedStickShowsItsMediumWithTheFlagsAsked)
{
    ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
    const std::string media = BoardClient::stickMedia("sdc1");
    ASSERT_FALSE(media.empty());
    // The medium is filled before the stick is plugged, and the same file is looked for under the
    // mount point later.
    writeFile(media + "/print.svgx", "layers");
    ::mkdir("/tmp/stick", 0755);

    EXPECT_EQ("error 2", BoardClient::command("mount /dev/sdc1 /tmp/stick vfat 1 \\x"));  // not plugged: no node
    ASSERT_EQ("ok", BoardClient::plugStick("sdc1"));
    // The numbers are errno values: 2 for the missing node, 19 (ENODEV) for another file system
    // type, 6 (ENXIO) for a source that is no stick.
    EXPECT_EQ("error 19", BoardClient::command("mount /dev/sdc1 /tmp/stick ext4 1 \\x"));
    EXPECT_EQ("error 6", BoardClient::command("mount /dev/null /tmp/stick vfat 1 \\x"));
    EXPECT_EQ("error mount SOURCE TARGET TYPE FLAGS DATA", BoardClient::command("mount /dev/sdc1 /tmp/stick"));
    ASSERT_EQ("ok", BoardClient::command("mount /dev/sdc1 /tmp/stick vfat 1 utf8"));  // MS_RDONLY
    EXPECT_EQ("layers", readFile("/tmp/stick/print.svgx"));
    // Cleared first, so the EROFS below can only come from this mkdir, which the read-only flag
    // must refuse.
    errno = 0;
    EXPECT_NE(0, ::mkdir("/tmp/stick/new", 0755));
    EXPECT_EQ(EROFS, errno);
    bool listed = false;
    // The prefix ends in a space, so a longer mount point such as /tmp/stick2 would not match.
    for (const std::string& l : splitLines(readFile("/proc/mounts")))
        listed = listed || l.rfind("/dev/sdc1 /tmp/stick ", 0) == 0;
    EXPECT_TRUE(listed);
    // Without this the mount would outlast the test and still cover /tmp/stick in a later run on
    // the same board.
    EXPECT_EQ(0, ::umount("/tmp/stick"));
}

}  // namespace
