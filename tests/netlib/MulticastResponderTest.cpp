#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include "netlib/KvsdkLog.h"
#include "netlib/MulticastResponder.h"
#include "NetPeers.h"
#include "TempDir.h"

using kvsdk::MulticastResponder;

namespace {

// Two network namespaces of our own joined by a veth pair: the printer's end
// is "eth0" (10.201.0.1/24), the slicer's end is the peer (10.201.0.2/24).
// Nothing of it is visible outside; both are deleted at the end.
class NetnsPair {
public:
    NetnsPair()
    {
        if (geteuid() != 0)
            return;
        const std::string id = std::to_string(getpid());
        printerNs = "kvprn" + id;
        peerNs = "kvpeer" + id;
        peerIf = "kvp" + id;
        const std::string printerIf = "kvr" + id;
        using netpeers::run;
        ok = run({"ip", "netns", "add", printerNs}) == 0 && run({"ip", "netns", "add", peerNs}) == 0
             && run({"ip", "link", "add", printerIf, "netns", printerNs, "type", "veth", "peer", "name", peerIf,
                     "netns", peerNs})
                    == 0
             && run({"ip", "-n", printerNs, "link", "set", printerIf, "name", "eth0"}) == 0
             && run({"ip", "-n", printerNs, "addr", "add", "10.201.0.1/24", "broadcast", "10.201.0.255", "dev",
                     "eth0"})
                    == 0
             && run({"ip", "-n", printerNs, "link", "set", "eth0", "up"}) == 0
             && run({"ip", "-n", peerNs, "addr", "add", "10.201.0.2/24", "broadcast", "10.201.0.255", "dev",
                     peerIf})
                    == 0
             && run({"ip", "-n", peerNs, "link", "set", peerIf, "up"}) == 0
             && run({"ip", "-n", peerNs, "route", "add", "224.0.0.0/4", "dev", peerIf}) == 0;
    }
    ~NetnsPair()
    {
        if (!printerNs.empty())
            netpeers::run({"ip", "netns", "del", printerNs});
        if (!peerNs.empty())
            netpeers::run({"ip", "netns", "del", peerNs});
    }
    bool ok = false;
    std::string printerNs, peerNs, peerIf;
};

// Runs fn on a thread that lives in the named namespace; sockets and threads
// it creates belong there.
void runIn(const std::string& ns, const std::function<void()>& fn)
{
    std::thread t([&] {
        int fd = open(("/run/netns/" + ns).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(0, setns(fd, CLONE_NEWNET)) << strerror(errno);
        close(fd);
        fn();
    });
    t.join();
}

// The slicer: one UDP socket in the peer namespace.
class Slicer {
public:
    explicit Slicer(const std::string& ns)
    {
        runIn(ns, [&] {
            m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            int one = 1;
            setsockopt(m_fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
            in_addr ifaddr;
            inet_pton(AF_INET, "10.201.0.2", &ifaddr);
            setsockopt(m_fd, IPPROTO_IP, IP_MULTICAST_IF, &ifaddr, sizeof ifaddr);
        });
    }
    ~Slicer() { close(m_fd); }

    // Sends payload to ip:port and returns the replies that arrive within
    // waitMs, with the port each came from.
    std::vector<std::pair<std::string, int>> ask(const char* ip, int port, const std::string& payload,
                                                 int waitMs = 1500)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        inet_pton(AF_INET, ip, &to.sin_addr);
        EXPECT_EQ(static_cast<ssize_t>(payload.size()),
                  sendto(m_fd, payload.data(), payload.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to))
            << strerror(errno);
        std::vector<std::pair<std::string, int>> replies;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (true) {
            int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            end - std::chrono::steady_clock::now())
                                            .count());
            if (left <= 0)
                break;
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, left) <= 0)
                break;
            char buf[2048];
            sockaddr_in from{};
            socklen_t len = sizeof from;
            ssize_t n = recvfrom(m_fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n < 0)
                break;
            char addr[INET_ADDRSTRLEN];
            inet_ntop(AF_INET, &from.sin_addr, addr, sizeof addr);
            EXPECT_STREQ("10.201.0.1", addr);
            replies.push_back({std::string(buf, static_cast<size_t>(n)), ntohs(from.sin_port)});
            // one reply is expected; a short extra wait catches a second one
            end = std::min(end, std::chrono::steady_clock::now() + std::chrono::milliseconds(300));
        }
        return replies;
    }

private:
    int m_fd = -1;
};

std::string expectedRecord(const std::string& name, uint16_t status)
{
    std::string r = name;
    r.resize(128, '\0');
    r += std::string(4, '\0');                    // 0.0.0.0: the sockets are bound to the wildcard
    r += std::string("\x22\xc3", 2);              // 8899
    r += std::string("\x1a\x2b", 2);              // vendor id
    r += std::string("\x01\x0f", 2);              // product id
    r += std::string(1, '\0') + char(status);     // status
    return r;
}

// UDP sockets on a port, as the kernel lists them for the calling thread's
// namespace.
int udpSocketsOnPort(uint16_t port)
{
    char hex[8];
    snprintf(hex, sizeof hex, ":%04X ", port);
    int count = 0;
    for (const auto& line : splitLines(readFile("/proc/thread-self/net/udp")))
        if (line.find(hex) != std::string::npos && line.find(hex) < 20)
            ++count;
    return count;
}

TEST(MulticastResponder, RecordLayout)
{
    struct Case {
        std::string name;
        int status;
        uint16_t sent;
    } cases[] = {{"My Tessel 6K", 0, 0}, {"My Tessel 6K", 3, 3}, {"x", 2, 2},
                 {"x", 1, 1},            {"x", 5, 0},            {"x", -1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(expectedRecord(c.name, c.sent), MulticastResponder::buildRecord(c.name, 0, 8899, 0x1a2b, 0x010f, c.status))
            << c.name << " " << c.status;
    // a name of 128 characters or more fills the field without a NUL
    std::string longName(200, 'n');
    auto r = MulticastResponder::buildRecord(longName, htonl(0x0a000001), 8899, 0x1a2b, 0x010f, 0);
    ASSERT_EQ(140u, r.size());
    EXPECT_EQ(std::string(128, 'n'), r.substr(0, 128));
    EXPECT_EQ(std::string("\x0a\x00\x00\x01", 4), r.substr(128, 4));
}

TEST(MulticastResponder, AnswersTheSlicerOverTheLinkInANamespace)
{
    NetnsPair net;
    if (!net.ok)
        GTEST_SKIP() << "needs root and network namespaces";
    TempDir logDir;
    ASSERT_EQ(0, kvsdk::Log::init(logDir.path(), "kvsdk", 0, 1048576, 5, false));

    MulticastResponder responder("My Tessel 6K", 0x1a2b, 0x010f, 8899, 19000, 48899);
    Slicer slicer(net.peerNs);

    runIn(net.printerNs, [&] {
        EXPECT_EQ(-1, responder.start("", ""));
        EXPECT_EQ(0, udpSocketsOnPort(19000)) << "nothing opened for two empty names";
        ASSERT_EQ(0, responder.start("eth0", "eth0"));
        EXPECT_EQ(1, udpSocketsOnPort(19000)) << "the same name twice serves one interface";
        EXPECT_EQ(1, udpSocketsOnPort(48899));
        EXPECT_EQ(-1, responder.start("eth0", "")) << "a second start is refused";
    });

    // multicast to the group, and a broadcast on the subnet: each gets the
    // record once, from the port it was sent to
    auto replies = slicer.ask("225.0.0.9", 19000, "x");
    ASSERT_EQ(1u, replies.size());
    EXPECT_EQ(expectedRecord("My Tessel 6K", 0), replies[0].first);
    EXPECT_EQ(19000, replies[0].second);
    replies = slicer.ask("10.201.0.255", 48899, std::string(3000, 'q'));
    ASSERT_EQ(1u, replies.size());
    EXPECT_EQ(expectedRecord("My Tessel 6K", 0), replies[0].first);
    EXPECT_EQ(48899, replies[0].second);

    // a command session opens (Ethernet), another name, then a status
    // the record does not know
    responder.setStatus(3);
    responder.setName("Bench printer");
    replies = slicer.ask("225.0.0.9", 19000, "?");
    ASSERT_EQ(1u, replies.size());
    EXPECT_EQ(expectedRecord("Bench printer", 3), replies[0].first);
    responder.setStatus(5);
    replies = slicer.ask("10.201.0.255", 48899, "?");
    ASSERT_EQ(1u, replies.size());
    EXPECT_EQ(expectedRecord("Bench printer", 0), replies[0].first);
    EXPECT_EQ(5, responder.getStatus());
    EXPECT_EQ("Bench printer", responder.getName());

    // stop wakes the thread at once (no 10 s select left to run out) and
    // closes every socket
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(0, responder.stop());
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 5.0);
    EXPECT_FALSE(responder.isRunning());
    runIn(net.printerNs, [&] {
        EXPECT_EQ(0, udpSocketsOnPort(19000));
        EXPECT_EQ(0, udpSocketsOnPort(48899));
    });
    EXPECT_TRUE(slicer.ask("225.0.0.9", 19000, "x", 700).empty());
    EXPECT_TRUE(slicer.ask("10.201.0.255", 48899, "x", 700).empty());

    // and starts again
    runIn(net.printerNs, [&] { ASSERT_EQ(0, responder.start("eth0", "")); });
    responder.setStatus(2);
    replies = slicer.ask("225.0.0.9", 19000, "x");
    ASSERT_EQ(1u, replies.size());
    EXPECT_EQ(expectedRecord("Bench printer", 2), replies[0].first);
    responder.stop();

    const std::string log = readFile(logDir.file("kvsdk.log"));
    EXPECT_NE(std::string::npos, log.find("[DEBUG] multicast start\n"));
    EXPECT_NE(std::string::npos, log.find("[ERROR] receive from 10.201.0.2:"));
    EXPECT_NE(std::string::npos, log.find("[DEBUG] multicast stop\n"));
    EXPECT_NE(std::string::npos, log.find("[ERROR] already running\n"));
}

TEST(MulticastResponder, StopWhileTheLogIsBusyNeverHangs)
{
    // The responder thread logs every datagram; stopping it in the middle of
    // a stream of requests must neither leave the log's lock taken nor hang.
    NetnsPair net;
    if (!net.ok)
        GTEST_SKIP() << "needs root and network namespaces";
    TempDir logDir;
    ASSERT_EQ(0, kvsdk::Log::init(logDir.path(), "kvsdk", 0, 1048576, 5, false));
    MulticastResponder responder("p", 0x1a2b, 0x010f, 8899, 19000, 48899);
    Slicer slicer(net.peerNs);
    for (int round = 0; round < 5; ++round) {
        runIn(net.printerNs, [&] { ASSERT_EQ(0, responder.start("eth0", "")); });
        std::atomic<bool> flood{true};
        std::thread sender([&] {
            while (flood)
                slicer.ask("10.201.0.255", 48899, "x", 5);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(0, responder.stop());
        flood = false;
        sender.join();
        EXPECT_EQ(0, kvsdk::Log::log(1, "still logging %d\n", round));
    }
    EXPECT_NE(std::string::npos, readFile(logDir.file("kvsdk.log")).find("still logging 4"));
}

}  // namespace
