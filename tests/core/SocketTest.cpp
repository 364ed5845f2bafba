/*
 * Tests the address class and the TCP, UDP and multicast sockets over the loopback interface with
 * real connections. Most TCP tests start a Listener, connect a client to its port and accept the
 * other end in the same thread, which works because the kernel completes a connection from the
 * listen queue before accept() is called. Helper threads supply late data, signals or a shutdown
 * while the main thread waits, and bounds on the elapsed time show whether it woke when it should.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include <csignal>

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/Socket.h"

namespace {

using Clock = std::chrono::steady_clock;

int64_t msSince(Clock::time_point t0)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
}

// A listener on a free loopback port.
struct Listener {
    TcpSocket sock;
    uint16_t port = 0;
    Listener()
    {
        // Port 0 lets the kernel choose a free one, so the real number has to be read back with
        // getSockName() before a client can connect.
        EXPECT_EQ(0, sock.bind(InetAddress("127.0.0.1", 0), true));
        EXPECT_EQ(0, sock.listen(10));
        InetAddress local;
        EXPECT_EQ(0, sock.getSockName(local));
        port = local.port();
    }
    ~Listener() { sock.close(); }
};

}  // namespace

TEST(InetAddress, TextPortsAndBadText)
{
    InetAddress any;
    EXPECT_EQ("0.0.0.0", any.ip());
    EXPECT_EQ(0, any.port());
    InetAddress server(uint16_t(8899));
    EXPECT_EQ("0.0.0.0", server.ip());
    EXPECT_EQ(8899, server.port());
    InetAddress a("192.168.4.7", 19000);
    EXPECT_EQ("192.168.4.7", a.ip());
    EXPECT_EQ(19000, a.port());
    a.setIp("10.0.0.1");
    a.setPort(1);
    EXPECT_EQ("10.0.0.1", a.ip());
    EXPECT_EQ(1, a.port());
    // Unreadable text gives no error but the all-ones address, the value inet_addr() also uses for
    // bad input.
    EXPECT_EQ("255.255.255.255", InetAddress("not an address").ip());
    InetAddress copy(a.sockAddr());
    EXPECT_EQ("10.0.0.1", copy.ip());
}

TEST(Socket, TimeoutOptionsReadBack)
{
    TcpSocket s;
    ASSERT_EQ(0, s.create(false));
    // 2500 and 1200 ms have a whole-second part and a rest, so reading them back checks both
    // fields of a timeval.
    EXPECT_EQ(0, s.setRecvTimeout(2500));
    EXPECT_EQ(2500, s.recvTimeout());
    EXPECT_EQ(0, s.setSendTimeout(1200));
    EXPECT_EQ(1200, s.sendTimeout());
    EXPECT_EQ(0, s.setBlocking(false));
    EXPECT_EQ(0, s.setBlocking(true));
    s.close();
    EXPECT_EQ(-1, s.recvTimeout());
}

TEST(Socket, WaitReadableTimesOutAndWakesOnData)
{
    Listener l;
    TcpSocket client;
    ASSERT_EQ(0, client.connect(InetAddress("127.0.0.1", l.port)));
    TcpSocket peer;
    ASSERT_EQ(0, l.sock.accept(peer));

    auto t0 = Clock::now();
    EXPECT_EQ(0, peer.waitReadable(1500));
    int64_t waited = msSince(t0);
    // The lower bound leaves 100 ms of slack for timer rounding, and the upper one allows for a
    // loaded machine.
    EXPECT_GE(waited, 1400);
    EXPECT_LE(waited, 3000);

    EXPECT_EQ(1, peer.waitWritable(100));
    // The byte is sent 200 ms into a 5 second wait, so returning before 3 seconds means the data
    // ended it and not the timeout.
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        client.send("x", 1);
    });
    t0 = Clock::now();
    EXPECT_EQ(1, peer.waitReadable(5000));
    EXPECT_LT(msSince(t0), 3000);
    writer.join();
    client.close();
    peer.close();

    TcpSocket closed;
    // A socket without a descriptor must answer -1, distinct from the 0 that means a timeout.
    EXPECT_EQ(-1, closed.waitReadable(10));
}

TEST(Socket, WaitGoesOnThroughSignalsUntilItsDeadline)
{
    struct sigaction sa {};
    // The handler does nothing but has to be there, since the default action of SIGUSR1 ends the
    // process.
    sa.sa_handler = [](int) {};
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: poll() is interrupted
    struct sigaction old {};
    ASSERT_EQ(0, sigaction(SIGUSR1, &sa, &old));

    Listener l;
    TcpSocket client;
    ASSERT_EQ(0, client.connect(InetAddress("127.0.0.1", l.port)));
    TcpSocket peer;
    ASSERT_EQ(0, l.sock.accept(peer));
    const pthread_t waiter = pthread_self();
    // The signals arrive from about 150 to 750 ms, all inside the 1500 ms wait. A wait that gave
    // up at the first one would return far below the 1400 ms bound.
    std::thread signaller([waiter] {
        for (int i = 0; i < 5; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            pthread_kill(waiter, SIGUSR1);
        }
    });
    auto t0 = Clock::now();
    EXPECT_EQ(0, peer.waitReadable(1500));
    EXPECT_GE(msSince(t0), 1400);
    signaller.join();
    sigaction(SIGUSR1, &old, nullptr);
    client.close();
    peer.close();
}

TEST(TcpSocket, BindOnBusyPortFailsAndStaysClosed)
{
    Listener l;
    TcpSocket second;
    // bind() opens the socket itself, so when the port is taken it must also close it again, which
    // the fd of -1 shows.
    EXPECT_EQ(-1, second.bind(InetAddress("127.0.0.1", l.port), false));
    EXPECT_EQ(-1, second.fd());
}

TEST(TcpSocket, CloseTwiceDoesNothingTheSecondTime)
{
    TcpSocket s;
    ASSERT_EQ(0, s.create(true));
    EXPECT_EQ(0, s.close());
    EXPECT_EQ(-1, s.fd());
    // By now the old descriptor number may belong to another open file, so a second close must not
    // pass it to the kernel.
    EXPECT_EQ(0, s.close());
}

TEST(TcpSocket, ReceivesFromSocatThenEndOfStream)
{
    Listener l;
    // Needs the socat tool on the machine. The status of a pipeline is that of its last command,
    // so the 0 expected below is socat's own.
    std::string cmd = "printf hello | socat - TCP:127.0.0.1:" + std::to_string(l.port);
    std::thread peer([&] { EXPECT_EQ(0, std::system(cmd.c_str())); });
    TcpSocket conn;
    ASSERT_EQ(0, l.sock.accept(conn));
    InetAddress from;
    EXPECT_EQ(0, conn.getPeerName(from));
    EXPECT_EQ("127.0.0.1", from.ip());
    char buf[16] = {0};
    EXPECT_EQ(5, conn.recv(buf, 5, true));
    EXPECT_STREQ("hello", buf);
    // A result of 0 is the end of the stream: socat has sent its input and closed the connection.
    EXPECT_EQ(0, conn.recv(buf, sizeof buf, false));
    conn.close();
    peer.join();
}

TEST(TcpSocket, WaitAllReturnsOnlyWhenEverythingArrived)
{
    Listener l;
    TcpSocket client;
    ASSERT_EQ(0, client.connect(InetAddress("127.0.0.1", l.port)));
    TcpSocket conn;
    ASSERT_EQ(0, l.sock.accept(conn));
    // Sends 4 x 4 = 16 bytes in pieces 50 ms apart, so a receive that returned with the first
    // piece would give 4.
    std::thread writer([&] {
        for (int i = 0; i < 4; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            client.send("abcd", 4);
        }
    });
    char buf[17] = {0};
    EXPECT_EQ(16, conn.recv(buf, 16, true));
    EXPECT_STREQ("abcdabcdabcdabcd", buf);
    writer.join();
    client.close();
    EXPECT_EQ(0, conn.recv(buf, 16, true));
    conn.close();
}

TEST(TcpSocket, SendToVanishedPeerFailsWithoutSignal)
{
    Listener l;
    TcpSocket client;
    ASSERT_EQ(0, client.connect(InetAddress("127.0.0.1", l.port)));
    TcpSocket conn;
    ASSERT_EQ(0, l.sock.accept(conn));
    client.close();
    // The first send may still be accepted by the kernel; a later one sees
    // the reset. The process must survive it (no SIGPIPE).
    int result = 0;
    // Tries for about half a second at most, which leaves the reset time to come back from the
    // closed side.
    for (int i = 0; i < 50 && result >= 0; ++i) {
        result = conn.send("data", 4);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(-1, result);
    conn.close();
}

TEST(TcpSocket, ShutdownWakesAWaitingThread)
{
    Listener l;
    // The pause lets the main thread block in accept() first. shutdown() keeps the descriptor
    // open, so its number cannot be reused while the other thread is still waiting on it.
    std::thread closer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        l.sock.shutdown();
    });
    auto t0 = Clock::now();
    TcpSocket conn;
    EXPECT_EQ(-1, l.sock.accept(conn));
    EXPECT_LT(msSince(t0), 3000);
    closer.join();
}

TEST(UdpSocket, DatagramArrivesExactlyAndSenderIsKnown)
{
    UdpSocket rx;
    ASSERT_EQ(0, rx.bind(InetAddress("127.0.0.1", 0), true));
    InetAddress rxAddr;
    ASSERT_EQ(0, rx.getSockName(rxAddr));
    rxAddr = InetAddress("127.0.0.1", rxAddr.port());

    UdpSocket tx;
    ASSERT_EQ(0, tx.bind(InetAddress("127.0.0.1", 0), false));
    InetAddress txAddr;
    ASSERT_EQ(0, tx.getSockName(txAddr));
    // The zero byte in second place shows that the length decides and not a terminator. The
    // message is 11 bytes: 2 + 8 and the closing zero.
    const char msg[] = "\x01\x00greeting";
    // sendTo() answers 0 for success, while recvFrom() gives the number of bytes.
    EXPECT_EQ(0, tx.sendTo(msg, sizeof msg, rxAddr));
    char buf[64];
    InetAddress from;
    EXPECT_EQ(static_cast<int>(sizeof msg), rx.recvFrom(buf, sizeof buf, from));
    EXPECT_EQ(0, std::memcmp(msg, buf, sizeof msg));
    EXPECT_EQ(txAddr.port(), from.port());

    EXPECT_EQ(0, tx.connect(rxAddr));
    rx.close();
    tx.close();
    EXPECT_EQ(-1, tx.sendTo(msg, sizeof msg, rxAddr));
}

TEST(MulticastSocket, JoinFailureLeavesSocketClosed)
{
    MulticastSocket m;
    // Not a multicast group: the membership is refused.
    EXPECT_EQ(-1, m.join("127.0.0.1", 0, "127.0.0.1"));
    EXPECT_EQ(-1, m.fd());
    EXPECT_EQ(0, m.close());
}
