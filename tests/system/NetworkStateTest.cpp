// The network state (NetworkState) through the system manager on a
// simulated board: the network tools it stops when no connection is left,
// and its changes from a job thread, made on the owner's thread.
#include "SystemBoardFixture.h"
#include "system/NetworkState.h"

TEST_F(SystemBoard, NoConnectionStopsEveryNetworkTool)
{
    // The board's Wi-Fi link.
    ASSERT_EQ(0, sh("ip link set wlan0 up && ip addr add 192.168.0.1/24 dev wlan0"));
    ASSERT_NE(std::string::npos, ipv4Of("wlan0").find("192.168.0.1"));
    ASSERT_NE(std::string::npos, ipv4Of("eth0").find("inet"));

    // Stand-ins: processes with the tools' names, and DHCP clients whose
    // command lines name the interfaces.
    const std::string sleepExe = "/bin/sleep";
    std::map<std::string, pid_t> tools;
    for (const char* name : {"udhcpd", "hostapd", "wpa_supplicant"}) {
        const std::string exe = tmp.file(name);
        ASSERT_EQ(0, CommandRunner::run({"cp", sleepExe, exe}).status);
        tools[name] = spawn(exe, {name, "1000"});
    }
    tools["wlan client"] = spawn(sleepExe, {"udhcpc -i wlan0", "1000"});
    tools["eth client"] = spawn(sleepExe, {"udhcpc -i eth0", "1000"});
    const pid_t bystander = spawn(sleepExe, {"bystander", "1000"});
    ::usleep(200000);

    NetworkState net;
    std::vector<StatusPair> changes;
    QObject::connect(&net, &NetworkState::sig_netStatusChanged,
                     [&](NetStatus now, NetStatus before) { changes.push_back({now, before}); });
    net.setNetStatus("HomeNet", NET_TYPE_WIFI);
    net.setNetStatus("", NET_TYPE_NONE);
    // On the GUI thread the state changes at once and the tools go down on
    // the stopper's thread.
    EXPECT_EQ((std::vector<StatusPair>{{1, 0}, {0, 1}}), changes);
    net.waitNetToolsStopped();

    EXPECT_EQ(NET_STATUS_NONE, net.netStatus());
    EXPECT_EQ("", net.wifiName());
    for (const auto& t : tools)
        EXPECT_TRUE(diedBySignal(t.second)) << t.first;
    EXPECT_TRUE(alive(bystander));
    stop(bystander);
    EXPECT_EQ(std::string::npos, ipv4Of("wlan0").find("inet"));
    EXPECT_EQ(std::string::npos, ipv4Of("eth0").find("inet"));

    // From a connection job's thread the call returns with the tools down:
    // the job brings its link up next.
    ASSERT_EQ(0, sh("ip addr add 10.9.9.9/24 dev eth0"));
    std::thread job([&] { net.setNetStatus("", NET_TYPE_NONE); });
    job.join();
    EXPECT_EQ(std::string::npos, ipv4Of("eth0").find("inet"));
}

TEST_F(SystemBoard, NetStatusFromAJobThreadChangesStateOnlyOnTheGuiThread)
{
    NetworkState net;
    std::vector<StatusPair> changes;
    std::vector<bool> onGui;
    QObject::connect(&net, &NetworkState::sig_netStatusChanged, [&](NetStatus now, NetStatus before) {
        changes.push_back({now, before});
        onGui.push_back(QThread::currentThread() == net.thread());
    });

    struct Step {
        const char* name;
        int type;
        NetStatus expect;
    };
    const std::vector<Step> steps = {
        {"HomeNet", NET_TYPE_WIFI, NET_STATUS_WIFI},
        {"OtherNet", NET_TYPE_WIFI, NET_STATUS_WIFI},   // same state: signalled again
        {"eth0", NET_TYPE_ETH_DHCP, NET_STATUS_ETH_DHCP},
        {"x", 7, NET_STATUS_ETH_DHCP},                  // unknown type: nothing changes
        {"eth0", NET_TYPE_ETH_STATIC, NET_STATUS_ETH_STATIC},
        {"PrinterAP", NET_TYPE_HOTSPOT, NET_STATUS_HOTSPOT},
    };
    NetStatus before = NET_STATUS_NONE;
    for (const Step& s : steps) {
        std::thread job([&] { net.setNetStatus(s.name, static_cast<NetType>(s.type)); });
        job.join();
        // Nothing changed on the job's thread.
        EXPECT_EQ(before, net.netStatus()) << s.name;
        const size_t n = changes.size();
        ASSERT_TRUE(spinUntil([&] { return changes.size() == n + 1; }, 5000)) << s.name;
        EXPECT_EQ(StatusPair(s.expect, before), changes.back()) << s.name;
        EXPECT_EQ(s.expect, net.netStatus());
        before = s.expect;
    }
    EXPECT_EQ(std::vector<bool>(steps.size(), true), onGui);
    // Names: each kind keeps its own.
    EXPECT_EQ("PrinterAP", net.wifiName());
    EXPECT_EQ("eth0", net.ethName());

    // The address follows the state, not the interfaces.
    // eth0 has its address once its cable is in (board tests start without).
    ASSERT_TRUE(BoardLan::cable(true));
    ASSERT_TRUE(spinUntil([] { return !Utils::getEthIp().isEmpty(); }, 5000));
    EXPECT_EQ(QString(), net.ipAddress());  // hotspot, and wlan0 has no address here
    net.setNetStatus("eth0", NET_TYPE_ETH_DHCP);
    EXPECT_EQ(Utils::getEthIp(), net.ipAddress());
    const QString mac = net.netMacAddress();
    EXPECT_FALSE(mac.isEmpty());
    // With no connection: no address, and the MAC of the last connection.
    net.setNetStatus("", NET_TYPE_NONE);
    EXPECT_EQ(QString(), net.ipAddress());
    EXPECT_EQ(mac, net.netMacAddress());
}
