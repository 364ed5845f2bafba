// The network links on the whole program, on the simulated board: the
// board's Ethernet cable plugged in and pulled out with a real DHCP server on
// its LAN, Wi-Fi joined at start through the board's radio stand-ins, and
// what a slicer on each link meets: the command port 8899 and the discovery
// answer with its status.
#include <gtest/gtest.h>

#include "shell/Application.h"
#include "BoardClient.h"
#include "BoardLan.h"
#include "core/MachineConfig.h"
#include "shell/MainWindow.h"
#include "shell/PrinterServers.h"
#include "shell/WindowScreenStack.h"
#include "netlib/MulticastResponder.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "ShellTestSupport.h"
#include "Slicer.h"
#include "core/Singleton.h"
#include "uikit/StatusBar.h"
#include "ProgramAtHome.h"
#include "core/Utils.h"
#include "system/NetworkState.h"

#include <QElapsedTimer>
#include <QLabel>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/stat.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

char arg0[] = "printer";
char* argvPlain[] = {arg0, nullptr};
int argc = 1;

QString textOf(PopupDialog* d)
{
    if (!d)
        return QString();
    auto* l = d->findChild<QLabel*>(QStringLiteral("popupText"));
    return l ? l->text() : QString();
}

// The discovery responder answers any query that reaches its ports; one
// sent on the board's loopback shows whether it still listens (a slicer on
// the LAN cannot ask once the cable is out).
bool discoveryAnswersOnTheBoard()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(48899);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool answered = false;
    if (::sendto(fd, "M99999", 6, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) == 6) {
        pollfd p{fd, POLLIN, 0};
        char buf[2048];
        answered = ::poll(&p, 1, 150) == 1 && ::recv(fd, buf, sizeof buf, 0) == 140;
    }
    ::close(fd);
    return answered;
}

// Holds the first command of the network tools' tear-down ("killall") until
// open() (or, so that a window blocked in the tear-down cannot hang the
// test, until 30 s have passed), then lets it run as usual.
class ToolGate {
public:
    ToolGate()
    {
        ::unlink(kOpen);
        ::unlink(kTool);
        writeFile(kTool, std::string("#!/bin/sh\nwhile [ ! -e ") + kOpen
                             + " ]; do sleep 0.05; done\nexec /usr/bin/busybox killall \"$@\"\n");
        ::chmod(kTool, 0755);
        m_fallback = std::thread([this] {
            std::unique_lock<std::mutex> g(m_lock);
            if (!m_wake.wait_for(g, std::chrono::seconds(30), [this] { return m_done; }))
                openNow();
        });
    }
    ~ToolGate()
    {
        open();
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_done = true;
        }
        m_wake.notify_all();
        m_fallback.join();
        ::unlink(kTool);
        ::symlink("/usr/bin/busybox", kTool);
    }
    void open() { openNow(); }
    bool isOpen() const { return m_open.load(); }

private:
    void openNow()
    {
        if (!m_open.exchange(true))
            writeFile(kOpen, "");
    }
    static constexpr const char* kTool = "/board/bin/killall";
    static constexpr const char* kOpen = "/tmp/killall.open";
    std::atomic<bool> m_open{false};
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_fallback;
};

// When the kernel's message that eth0 lost its carrier reached a listener of
// our own: the baseline for how soon the program can react to a pull.
class LinkDownWatch {
public:
    LinkDownWatch()
    {
        m_fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
        sockaddr_nl a{};
        a.nl_family = AF_NETLINK;
        a.nl_groups = RTMGRP_LINK;
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        const int eth0 = static_cast<int>(::if_nametoindex("eth0"));
        m_thread = std::thread([this, eth0] {
            char buf[16384];
            while (!m_stop.load() && m_ms.load() < 0) {
                pollfd p{m_fd, POLLIN, 0};
                if (::poll(&p, 1, 100) != 1)
                    continue;
                int left = static_cast<int>(::recv(m_fd, buf, sizeof buf, 0));
                for (auto* h = reinterpret_cast<nlmsghdr*>(buf); left > 0 && NLMSG_OK(h, left);
                     h = NLMSG_NEXT(h, left)) {
                    // 0x10000: IFF_LOWER_UP, the carrier.
                    const auto* info = static_cast<const ifinfomsg*>(NLMSG_DATA(h));
                    if (h->nlmsg_type == RTM_NEWLINK && info->ifi_index == eth0 && !(info->ifi_flags & 0x10000u))
                        m_ms.store(m_clock.elapsed());
                }
            }
        });
        m_clock.start();
    }
    ~LinkDownWatch()
    {
        m_stop.store(true);
        m_thread.join();
        ::close(m_fd);
    }
    // Milliseconds from construction to the message, -1 until it came.
    qint64 ms() const { return m_ms.load(); }

private:
    int m_fd = -1;
    QElapsedTimer m_clock;
    std::atomic<qint64> m_ms{-1};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace

class NetLink : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
        installVme(0);
    }
    void start(bool wifi)
    {
        app = std::make_unique<Application>(argc, argvPlain);
        w = app->mainWindow();
        // Before the automatic link, 3 s after the start-up hooks.
        Singleton<MachineConfig>::instance()->WifiFlag = wifi;
        w->setVisible(true);
        ASSERT_TRUE(waitFor([&] { return w->screens().topWidget() && w->screens().topWidget()->widgetType() == WIDGET_MAIN; }));
    }
    void TearDown() override
    {
        app.reset();
        BoardClient::command("rules clear");
    }

    bool iconOn(ButtonType t) const { return w->statusBar()->icon(t) != nullptr; }
    NetStatus status() const { return programSystem().network().netStatus(); }
    // Waits until the slicer's query gets the wanted status (or 15 s pass).
    int waitStatus(const Slicer& s, bool multicast, int wanted, const std::string& broadcast)
    {
        int got = -1;
        waitFor(
            [&] {
                got = s.ask(multicast, broadcast, nullptr, 150);
                return got == wanted;
            },
            15000);
        return got;
    }

    std::unique_ptr<Application> app;
    MainWindow* w = nullptr;
};

// A start with the cable in, then the cable pulled and plugged again: the
// lease from the LAN's DHCP server, the address popup, the command port and
// the discovery answer from the LAN side, and all of it gone with the cable.
TEST_F(NetLink, EthernetCableInAndOutSeenFromTheLan)
{
    ASSERT_TRUE(BoardLan::cable(true));
    start(false);
    const std::string address = BoardLan::boardAddress();
    const Slicer slicer{"lan", BoardLan::lanAddress()};
    const std::string broadcast = BoardLan::broadcastAddress();
    ASSERT_FALSE(address.empty());

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "cable in at start" : "cable plugged in again");
        // The program takes eth0 down and up 3 s after the start (or sees
        // the plug), its DHCP job gets the lease, the network is Ethernet.
        ASSERT_TRUE(waitFor([&] { return status() == NET_STATUS_ETH_DHCP; }, 60000));
        EXPECT_EQ(QString::fromStdString(address), programSystem().network().ipAddress());
        EXPECT_EQ(QString::fromStdString(address), textOf(w->popups()->lastDialog()));
        EXPECT_TRUE(iconOn(BUTTON_ETH));
        EXPECT_FALSE(iconOn(BUTTON_WIFI));
        // The address shows for about 2 s.
        QPointer<PopupDialog> popup = w->popups()->lastDialog();
        EXPECT_TRUE(waitFor([&] { return popup.isNull() || !popup->isVisible(); }, 6000));

        // A slicer on the LAN finds the printer (status 0: no client) ...
        for (bool multicast : {true, false}) {
            std::string sender;
            int got = -1;
            ASSERT_TRUE(waitFor(
                [&] {
                    got = slicer.ask(multicast, broadcast, &sender, 150);
                    return got >= 0;
                },
                15000))
                << (multicast ? "multicast" : "broadcast") << " not answered";
            EXPECT_EQ(0, got);
            EXPECT_EQ(address, sender);
        }
        // ... connects to the command port: status 3 while it is there.
        const int client = slicer.connect(address);
        ASSERT_GE(client, 0) << "port 8899 not open to the LAN";
        EXPECT_NE(std::string::npos, command(client, "~M115\r\n").find("ok\r\n"));
        EXPECT_EQ(3, waitStatus(slicer, true, 3, broadcast));
        EXPECT_EQ(3, waitStatus(slicer, false, 3, broadcast));
        ::close(client);
        EXPECT_EQ(0, waitStatus(slicer, true, 0, broadcast));

        // Cable out: the network ends, the port refuses, the responder stops
        // answering, the icon goes off, and none of it waits for the network
        // tools to go down (held here at their first command).
        ASSERT_TRUE(portOpenOnTheBoard());
        ASSERT_TRUE(discoveryAnswersOnTheBoard());
        {
            ToolGate gate;
            LinkDownWatch kernel;
            QElapsedTimer t;
            t.start();
            ASSERT_TRUE(BoardLan::cable(false));
            ASSERT_TRUE(waitFor(
                [&] {
                    return status() == NET_STATUS_NONE && !iconOn(BUTTON_ETH) && !portOpenOnTheBoard()
                           && !discoveryAnswersOnTheBoard();
                },
                60000));
            const qint64 closed = t.elapsed();
            EXPECT_FALSE(gate.isOpen()) << "the window waited for the network tools to go down";
            std::printf("[ cable out ] port refused, discovery silent, icon off after %lld ms; the kernel's "
                        "link-down message reached a listener after %lld ms\n",
                        static_cast<long long>(closed), static_cast<long long>(kernel.ms()));
            EXPECT_FALSE(app->servers().discoveryResponder().isRunning());
            EXPECT_FALSE(app->servers().isDiscoveryTickRunning());
            EXPECT_TRUE(programSystem().network().ipAddress().isEmpty());
            // The tear-down goes on once let through: eth0's DHCP client and
            // address go.
            gate.open();
            programSystem().network().waitNetToolsStopped();
            EXPECT_TRUE(Utils::getEthIp().isEmpty());
        }

        ASSERT_TRUE(BoardLan::cable(true));
    }
}

// Wi-Fi joined at start (no cable, Wi-Fi on, a stored network): the command
// port and the discovery answer on wlan0 with status 2 while a client is
// connected. Then the cable is plugged in: the network becomes Ethernet and
// the responder moves to eth0, where slicers on the LAN find the printer.
TEST_F(NetLink, WifiAtStartThenEthernetTakesTheResponder)
{
    ::mkdir("/data/etc", 0755);
    writeFile("/data/etc/wifi.cfg", "ctrl_interface=/var/run/wpa_supplicant\nnetwork={\nssid=\"Lab AP\"\n"
                                    "psk=\"password123\"\n}\n");
    // The air behind the radio: the access point's side of wlan0's network.
    ASSERT_EQ(0, BoardLan::run({"ip", "-n", "air", "addr", "add", "192.168.50.1/24", "dev", "air0"}));
    start(true);
    ASSERT_TRUE(waitFor([&] { return status() == NET_STATUS_WIFI; }, 60000));
    EXPECT_EQ("192.168.50.2", programSystem().network().ipAddress().toStdString());
    EXPECT_TRUE(iconOn(BUTTON_WIFI));
    EXPECT_FALSE(iconOn(BUTTON_ETH));

    const Slicer wifi{"air", "192.168.50.1"};
    EXPECT_EQ(0, waitStatus(wifi, true, 0, "192.168.50.255"));
    const int client = wifi.connect("192.168.50.2");
    ASSERT_GE(client, 0) << "port 8899 not open on wlan0";
    EXPECT_NE(std::string::npos, command(client, "~M115\r\n").find("ok\r\n"));
    EXPECT_EQ(2, waitStatus(wifi, true, 2, "192.168.50.255"));
    EXPECT_EQ(2, waitStatus(wifi, false, 2, "192.168.50.255"));

    // Ethernet comes up while Wi-Fi is the network: the responder follows.
    ASSERT_TRUE(BoardLan::cable(true));
    ASSERT_TRUE(waitFor([&] { return status() == NET_STATUS_ETH_DHCP; }, 60000));
    const Slicer lan{"lan", BoardLan::lanAddress()};
    std::string sender;
    int got = -1;
    ASSERT_TRUE(waitFor(
        [&] {
            got = lan.ask(true, BoardLan::broadcastAddress(), &sender, 150);
            return got >= 0;
        },
        15000))
        << "no answer on the LAN after the move";
    EXPECT_EQ(BoardLan::boardAddress(), sender);
    // The Wi-Fi client is still connected: status 3 on the wired link.
    EXPECT_EQ(3, waitStatus(lan, true, 3, BoardLan::broadcastAddress()));
    EXPECT_TRUE(portOpenOnTheBoard());
    ::close(client);
    EXPECT_EQ(0, waitStatus(lan, true, 0, BoardLan::broadcastAddress()));
}

// No cable and Wi-Fi off: the program stays off the network; nothing listens.
TEST_F(NetLink, WithoutCableOrWifiNothingListens)
{
    start(false);
    EXPECT_FALSE(portOpenOnTheBoard());
    // Past the automatic link (3 s after the start-up hooks).
    waitFor([] { return false; }, 4000);
    EXPECT_EQ(NET_STATUS_NONE, status());
    EXPECT_FALSE(portOpenOnTheBoard());
    EXPECT_FALSE(app->servers().discoveryResponder().isRunning());
    EXPECT_EQ(0, w->popups()->count());
}

// A network changing into another without passing "none" (a screen records
// Wi-Fi while Ethernet is up, and back): the responder moves to the new
// network's interface, so slicers there find the printer, and leaves the old.
TEST_F(NetLink, AnotherLinkTakingOverMovesTheResponder)
{
    ASSERT_TRUE(BoardLan::cable(true));
    start(false);
    ASSERT_TRUE(waitFor([&] { return status() == NET_STATUS_ETH_DHCP; }, 60000));
    const Slicer lan{"lan", BoardLan::lanAddress()};
    const Slicer wifi{"air", "192.168.50.1"};
    ASSERT_EQ(0, waitStatus(lan, true, 0, BoardLan::broadcastAddress()));

    // wlan0 joined a network (as the Wi-Fi job leaves it).
    ASSERT_EQ(0, BoardLan::run({"ip", "-n", "air", "addr", "add", "192.168.50.1/24", "dev", "air0"}));
    ASSERT_EQ(0, BoardLan::run({"ip", "link", "set", "wlan0", "up"}));
    ASSERT_EQ(0, BoardLan::run({"ip", "addr", "add", "192.168.50.2/24", "dev", "wlan0"}));
    SystemManager* sm = &programSystem();
    sm->network().setNetStatus(QStringLiteral("192.168.50.2"), NET_TYPE_WIFI);
    ASSERT_TRUE(waitFor([&] { return status() == NET_STATUS_WIFI; }));
    EXPECT_EQ(0, waitStatus(wifi, true, 0, "192.168.50.255"));
    EXPECT_EQ(-1, lan.ask(true, BoardLan::broadcastAddress())) << "the responder stayed on eth0";
    EXPECT_TRUE(portOpenOnTheBoard());

    sm->network().setNetStatus(QString::fromStdString(BoardLan::boardAddress()), NET_TYPE_ETH_DHCP);
    ASSERT_TRUE(waitFor([&] { return status() == NET_STATUS_ETH_DHCP; }));
    EXPECT_EQ(0, waitStatus(lan, true, 0, BoardLan::broadcastAddress()));
    EXPECT_EQ(-1, wifi.ask(true, "192.168.50.255")) << "the responder stayed on wlan0";
}

// The status a slicer reads: 3 with a client on Ethernet, 2 with one on
// Wi-Fi or the hotspot, else 0 (also with a client but no network).
TEST(DiscoveryStatus, ByNetworkAndClient)
{
    struct Row {
        NetStatus net;
        bool client;
        int status;
    };
    const Row rows[] = {
        {NET_STATUS_NONE, true, 0},     {NET_STATUS_NONE, false, 0},    {NET_STATUS_WIFI, true, 2},
        {NET_STATUS_HOTSPOT, true, 2},  {NET_STATUS_ETH_DHCP, true, 3}, {NET_STATUS_ETH_STATIC, true, 3},
        {NET_STATUS_WIFI, false, 0},    {NET_STATUS_ETH_DHCP, false, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.status, PrinterServers::discoveryStatus(r.net, r.client)) << r.net << " " << r.client;
}
