/*
 * Drives a NetServer over real loopback TCP and checks both what a peer reads back and what
 * reaches the host side. The fixture points a stand-alone host at a temporary folder and starts
 * the server on a port the system picks; Peer then sends commands or packets and waits for replies
 * with a time limit. Forwarded codes take a second path, through sig_CMD, and are collected while
 * the test thread runs the event loop. The last test needs no server and checks the receive length
 * against a table.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QThread>

#include "remote/NetServer.h"
#include "ProtocolFixture.h"
#include "core/Socket.h"
#include "TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

// The checks in here are EXPECTs because gtest's ASSERT macros return from the function, which a
// constructor or a function with a result does not allow.
struct Peer {
    TcpSocket sock;
    explicit Peer(uint16_t port) { EXPECT_EQ(0, sock.connect(InetAddress("127.0.0.1", port))); }
    ~Peer() { sock.close(); }
    void send(const std::string& s) { EXPECT_EQ(static_cast<int>(s.size()), sock.send(s.data(), static_cast<int>(s.size()))); }
    // Reads until text ends with the terminator (or 5 s pass / EOF).
    std::string readUntil(const std::string& end)
    {
        std::string got;
        auto deadline = Clock::now() + std::chrono::seconds(5);
        // The size test comes first: with fewer bytes than the terminator the subtraction would
        // wrap. Just the tail is compared, so bytes read together with the terminator but behind
        // it do not end the loop.
        while (Clock::now() < deadline
               && (got.size() < end.size() || got.compare(got.size() - end.size(), end.size(), end) != 0)) {
            if (sock.waitReadable(100) <= 0)
                continue;
            char buf[4096];
            int n = sock.recv(buf, sizeof buf, false);
            if (n <= 0)
                break;
            got.append(buf, static_cast<size_t>(n));
        }
        return got;
    }
    bool atEof()
    {
        char c;
        // A closed connection counts as readable, so the wait ends and recv gives 0 or an error. A
        // byte still unread makes this false.
        return sock.waitReadable(5000) == 1 && sock.recv(&c, 1, false) <= 0;
    }
};

class NetServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureCoreApplication();
        host.setModelDir(QString::fromStdString(dir.path()));
    }
    std::unique_ptr<NetServer> startServer()
    {
        auto server = std::make_unique<NetServer>();
        server->setPorts(CommPorts::of(host));
        // With port 0 the system chooses a free port, so port() has its value only once startComm
        // has bound the socket.
        server->setPort(0);
        EXPECT_EQ(0, server->startComm());
        EXPECT_NE(0, server->port());
        return server;
    }
    // A client's connect can return before the server has counted its session, so the count is
    // polled instead of read once.
    bool waitSessions(NetServer& server, int n)
    {
        auto deadline = Clock::now() + std::chrono::seconds(5);
        int cur = -1;
        while (Clock::now() < deadline) {
            server.getSessionCount(&cur, nullptr);
            if (cur == n)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Members go in reverse order, the host before its folder; a server local to a test body is
    // gone before either.
    TempDir dir;
    StandaloneCommHost host;
};

}  // namespace

TEST_F(NetServerTest, ForwardedCodesArriveOnTheServersThread)
{
    auto server = startServer();
    std::vector<std::pair<int, QString>> events;
    bool onServerThread = true;
    // Without a context object the lambda runs on whichever thread emits the signal, so it sees
    // the emitting thread itself. With that being the test's own thread, events needs no lock.
    QObject::connect(server.get(), &NetServer::sig_CMD, [&](int code, QString text) {
        onServerThread = onServerThread && QThread::currentThread() == server->thread();
        events.emplace_back(code, text);
    });
    Peer peer(server->port());
    peer.send("~M28 3 0:/user/t.svgx\r\n");
    EXPECT_EQ("CMD M28 Received.\r\nWriting to file: 0:/user/t.svgx\r\nok\r\n", peer.readUntil("ok\r\n"));
    EXPECT_TRUE(server->hasSession());
    peer.send(makePacket(1, "abc"));
    EXPECT_EQ("N0001 ok.\r\n", peer.readUntil("\r\n"));
    peer.send("~M29\r\n");
    EXPECT_EQ("CMD M29 Received.\r\nDone saving file.\r\nok\r\n", peer.readUntil("ok\r\n"));

    // The replies above come over the socket and prove nothing about the codes, which still wait
    // for this thread's event loop.
    auto deadline = Clock::now() + std::chrono::seconds(5);
    while (events.size() < 3 && Clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ(28, events[0].first);
    EXPECT_EQ(QStringLiteral("t.svgx,3"), events[0].second);
    EXPECT_EQ(10001, events[1].first);
    EXPECT_EQ(29, events[2].first);
    EXPECT_TRUE(onServerThread);
    EXPECT_EQ("abc", readFile(dir.file("t.svgx")));
}

// The window follows an upload whose peer stops sending: the progress of
// the packets that came reaches it although no further packet, command or
// disconnect follows.
TEST_F(NetServerTest, ProgressOfAStalledUploadStillReachesTheWindow)
{
    auto server = startServer();
    std::vector<std::pair<int, QString>> events;
    QObject::connect(server.get(), &NetServer::sig_CMD, [&](int code, QString text) { events.emplace_back(code, text); });
    Peer peer(server->port());
    peer.send("~M28 20000 0:/user/slow.svgx\r\n");
    EXPECT_EQ("CMD M28 Received.\r\nWriting to file: 0:/user/slow.svgx\r\nok\r\n", peer.readUntil("ok\r\n"));
    const std::string data(8192, 'x');
    for (uint32_t i = 1; i <= 2; ++i) {
        peer.send(makePacket(i, data.substr((i - 1) * 4096, 4096)));
        EXPECT_EQ("N000" + std::to_string(i) + " ok.\r\n", peer.readUntil("\r\n"));
    }
    auto deadline = Clock::now() + std::chrono::seconds(5);
    while (events.size() < 3 && Clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Progress is the whole percentage of the announced size: 4096 of 20000 is 20.48, given as 20,
    // and 8192 is 40.96, given as 40.
    const std::vector<std::pair<int, QString>> want = {
        {28, "slow.svgx,20000"}, {10001, "20"}, {10001, "40"}};
    EXPECT_EQ(want, events);
    EXPECT_TRUE(server->hasSession());
}

TEST_F(NetServerTest, FailedBindReportsFailureAndStartsNothing)
{
    // The holder keeps a system-chosen port in the listening state, so the server's bind to that
    // same port has to fail.
    TcpSocket holder;
    ASSERT_EQ(0, holder.bind(InetAddress(uint16_t(0)), false));
    ASSERT_EQ(0, holder.listen(1));
    InetAddress local;
    holder.getSockName(local);

    NetServer server;
    server.setPorts(CommPorts::of(host));
    server.setPort(local.port());
    EXPECT_EQ(-1, server.startComm());
    EXPECT_FALSE(server.isAlive());
    EXPECT_EQ(0, server.port());
    EXPECT_EQ(0, server.stopComm());
    holder.close();
    // The port is free again: the same object starts.
    EXPECT_EQ(0, server.startComm());
    EXPECT_TRUE(server.isAlive());
}

TEST_F(NetServerTest, ClientsThatLeaveAtOnceAreCleanedUp)
{
    auto server = startServer();
    // A session whose peer is gone before its thread has started ends
    // straight away; nothing may touch it after it deleted itself.
    for (int i = 0; i < 40; ++i) {
        TcpSocket s;
        ASSERT_EQ(0, s.connect(InetAddress("127.0.0.1", server->port())));
        s.close();
    }
    // Connections still queued may be refused while the last sessions end;
    // then the server takes clients again.
    std::string reply;
    auto deadline = Clock::now() + std::chrono::seconds(10);
    // A refused connection yields a short or empty reply, so each attempt needs a new Peer.
    while (reply != "CMD M999 Received.\r\nok\r\n" && Clock::now() < deadline) {
        Peer peer(server->port());
        peer.send("~M999\r\n");
        reply = peer.readUntil("ok\r\n");
    }
    EXPECT_EQ("CMD M999 Received.\r\nok\r\n", reply);
    // The last Peer has just closed, so its session may still be counted or already be gone;
    // either count passes.
    EXPECT_TRUE(waitSessions(*server, 1) || waitSessions(*server, 0));
}

TEST_F(NetServerTest, DestroyingTheServerEndsEverySession)
{
    for (int round = 0; round < 5; ++round) {
        auto server = startServer();
        std::vector<std::unique_ptr<Peer>> peers;
        for (int i = 0; i < 4; ++i) {
            peers.push_back(std::make_unique<Peer>(server->port()));
            // An answered command proves that the session is running, not merely queued, before
            // the server is destroyed.
            peers.back()->send("~M999\r\n");
            EXPECT_EQ("CMD M999 Received.\r\nok\r\n", peers.back()->readUntil("ok\r\n"));
        }
        peers[0]->send("~M28 9000 0:/user/x.svgx\r\n");
        EXPECT_NE(std::string::npos, peers[0]->readUntil("ok\r\n").find("Writing"));
        // Cut inside the 4096-byte payload, the packet leaves this session with an open upload and
        // a block that never completes.
        peers[0]->send(makePacket(1, std::string(4096, 'a')).substr(0, 2000));

        auto t0 = Clock::now();
        server.reset();
        EXPECT_LT(Clock::now() - t0, std::chrono::seconds(5));
        // The peers still hold their sockets open, so the end of file can come only from the
        // server's side.
        for (auto& p : peers)
            EXPECT_TRUE(p->atEof());
        EXPECT_TRUE(listDir(dir.path()).empty());
        // This count is static and shared by all endpoints, so an upload left open here would also
        // disturb later rounds and tests.
        EXPECT_EQ(0, CommServer::uploadsInProgress());
        EXPECT_EQ(1, host.printStatus());
    }
}

TEST_F(NetServerTest, SessionLimitFollowsRequestsWithinTheCap)
{
    auto server = startServer();
    std::vector<std::unique_ptr<Peer>> peers;
    for (int i = 0; i < 3; ++i)
        peers.push_back(std::make_unique<Peer>(server->port()));
    ASSERT_TRUE(waitSessions(*server, 3));
    // Pairs of requested and resulting limit: the request is raised to the 3 running sessions and
    // cut at 16, so 2 gives 3 and 17 gives 16. The closing 5 shows that the limit can come down
    // again.
    const std::pair<int, int> cases[] = {{2, 3}, {1, 3}, {0, 3}, {-5, 3}, {7, 7}, {16, 16}, {17, 16}, {1000000, 16}, {5, 5}};
    for (const auto& c : cases) {
        server->setMaxSession(c.first);
        int cur = 0;
        int max = 0;
        server->getSessionCount(&cur, &max);
        EXPECT_EQ(3, cur);
        EXPECT_EQ(c.second, max) << c.first;
    }
}

TEST(Session, ReceiveLengthNeverExceedsTheArea)
{
    struct Case {
        bool debug;
        bool upload;
        int xRes;
        int length;
    };
    // In debug mode a wide xRes is halved and then held to 4112: 5760 gives 2880, while 8226 gives
    // 4113 and is cut. Zero and negative widths give 1, so a read never asks for nothing.
    const Case cases[] = {
        {false, false, 5760, 1024}, {false, true, 5760, PACKET_SIZE}, {true, false, 5760, 2880},
        {true, false, 4096, 4096},  {true, false, 2560, 2560},        {true, false, 64, 64},
        {true, false, 8224, 4112},  {true, false, 8226, 4112},        {true, false, 15360, 4112},
        {true, true, 100000, 4112}, {true, false, 0, 1},              {true, false, -20, 1},
    };
    for (const auto& c : cases) {
        const int n = NetSession::receiveLength(c.debug, c.upload, c.xRes);
        EXPECT_EQ(c.length, n) << c.xRes;
        // Strictly less, so at least one byte of the area stays free behind a full read.
        EXPECT_LT(n, NetSession::RECEIVE_AREA);
    }
}
