#include "BoardNetwork.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "EnterSteps.h"

namespace enter {

namespace {

void ifreqName(struct ifreq& r, const std::string& name)
{
    std::memset(&r, 0, sizeof r);
    std::snprintf(r.ifr_name, IFNAMSIZ, "%s", name.c_str());
}

void linkUp(int s, const std::string& name)
{
    struct ifreq r;
    ifreqName(r, name);
    if (::ioctl(s, SIOCGIFFLAGS, &r) != 0)
        die("flags of " + name);
    r.ifr_flags |= IFF_UP;
    if (::ioctl(s, SIOCSIFFLAGS, &r) != 0)
        die("bring up " + name);
}

}  // namespace

void setUpNetwork()
{
    const std::string link = env("BOARD_LINK");
    int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        die("socket");
    linkUp(s, "lo");
    // board/run moves our end of the pair in once this namespace exists.
    bool there = false;
    for (int i = 0; i < 2000 && !there; ++i) {
        there = if_nametoindex(link.c_str()) != 0;
        if (!there)
            sleepMs(5);
    }
    if (!there) {
        errno = ENODEV;
        die("network link " + link);
    }
    ::close(s);
}

// A network namespace of the board's, kept by a child that waits for ever,
// named /run/netns/NAME.
pid_t holdNetwork(const char* name)
{
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        die("pipe");
    pid_t air = ::fork();
    if (air < 0)
        die("fork");
    if (air == 0) {
        if (::unshare(CLONE_NEWNET) != 0)
            ::_exit(1);
        if (::write(ready[1], "1", 1) != 1)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    char c;
    if (::read(ready[0], &c, 1) != 1)
        die(std::string(name) + " network");
    ::close(ready[0]);
    ::close(ready[1]);
    mkdirs("/run/netns");
    const std::string path = std::string("/run/netns/") + name;
    touch(path);
    bind("/proc/" + std::to_string(air) + "/ns/net", path);
    return air;
}

// The board's LAN (see board/run): the link to the PC and the board's cable
// "lan0" joined by the bridge "br0" in a network of their own
// (/run/netns/lan), the LAN side's address on br0, and "eth0" with the
// board's address while the cable is in.
void setUpLan()
{
    const std::string address = env("BOARD_ADDRESS");
    const std::string peer = env("BOARD_PEER");
    const std::string lan = env("BOARD_LAN_ADDRESS");
    holdNetwork("lan");
    const std::string link = env("BOARD_LINK");
    const std::vector<std::vector<std::string>> steps = {
        {"ip", "link", "set", link, "netns", "lan"},
        {"ip", "-n", "lan", "link", "set", link, "name", "pc0"},
        {"ip", "link", "add", "eth0", "type", "veth", "peer", "name", "lan0", "netns", "lan"},
        // No snooping: the LAN passes every group's datagrams, as a plain switch.
        {"ip", "-n", "lan", "link", "add", "br0", "type", "bridge", "forward_delay", "0", "mcast_snooping", "0"},
        {"ip", "-n", "lan", "link", "set", "pc0", "master", "br0"},
        {"ip", "-n", "lan", "link", "set", "lan0", "master", "br0"},
        {"ip", "-n", "lan", "addr", "add", lan + "/29", "dev", "br0"},
        {"ip", "-n", "lan", "link", "set", "lo", "up"},
        {"ip", "-n", "lan", "link", "set", "pc0", "up"},
        {"ip", "-n", "lan", "link", "set", "br0", "up"},
        {"ip", "addr", "add", address + "/29", "dev", "eth0"},
        {"ip", "link", "set", "eth0", "up"},
        {"ip", "route", "add", "default", "via", peer, "dev", "eth0"},
    };
    for (const auto& step : steps)
        if (runQuiet(step) != 0) {
            errno = EIO;
            die("LAN (see /board/platform.log)");
        }
    if (env("BOARD_CABLE") != "out")
        runQuiet({"ip", "-n", "lan", "link", "set", "lan0", "up"});
    mkdirs("/board/lan");
    writeFile("/board/lan/udhcpd.conf",
              "# The LAN's DHCP server: the board's address, the PC as router.\n"
              "interface br0\nstart " + address + "\nend " + address +
                  "\nmax_leases 1\nconflict_time 1\ndecline_time 1\noffer_time 10\n"
                  "lease_file /board/lan/udhcpd.leases\npidfile /board/lan/udhcpd.pid\n"
                  "option subnet 255.255.255.248\noption router " + peer + "\noption lease 86400\n");
    writeFile("/board/lan/udhcpd.leases", "");
}

}  // namespace enter
