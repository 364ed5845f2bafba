// UART over a pty pair, the I2C device table over plain files, and the SPI
// and I2C socket paths against an in-test peer speaking the bus stream.

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include "core/BusSocket.h"
#include "core/HardwareInterface.h"
#include "TempDir.h"

using HardwareInterface::I2C;
using HardwareInterface::SPI;
using HardwareInterface::Uart;

namespace {

// Stands in for a serial line: the test holds the master end and Uart opens the slave by its path.
// The pair keeps its own slave descriptor, so the line stays up after Uart closes.
class PtyPair {
public:
    PtyPair()
    {
        EXPECT_EQ(0, ::openpty(&master, &slave, nullptr, nullptr, nullptr));
        // ptsname returns a static buffer that the next call overwrites, so the path is copied
        // into a string.
        path = ::ptsname(master);
    }
    ~PtyPair()
    {
        ::close(master);
        ::close(slave);
    }
    void send(const std::string& s) { ASSERT_EQ(static_cast<ssize_t>(s.size()), ::write(master, s.data(), s.size())); }
    int master = -1, slave = -1;
    std::string path;
};

int64_t msSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
}

TEST(Uart, OpenSetsRawModeSpeedAndFraming)
{
    struct Case {
        int baud;
        char parity;
        int bits, stop;
        speed_t speed;
        bool cstopb;
    } cases[] = {
        {115200, 'N', 8, 1, B115200, false},
        {2400, 'N', 8, 1, B19200, false},  // rates without a mapping give 19200
        {9600, 'E', 7, 2, B9600, true},
        {57600, 'o', 5, 1, B57600, false},
        {1800, 'N', 8, 1, B1800, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baud);
        PtyPair pty;
        Uart uart;
        ASSERT_EQ(0, uart.open(pty.path.c_str(), c.baud, c.parity, c.bits, c.stop));
        EXPECT_TRUE(uart.isOpen());
        struct termios t;
        // The settings belong to the terminal and not to a descriptor, so what uart set through
        // its own descriptor can be read through pty.slave.
        ASSERT_EQ(0, ::tcgetattr(pty.slave, &t));
        EXPECT_EQ(c.speed, ::cfgetospeed(&t));
        // A pty always reports 8 bits without parity, whatever was asked;
        // the stop bits and the rest of the settings stay as set.
        EXPECT_EQ(c.cstopb, (t.c_cflag & CSTOPB) != 0);
        EXPECT_EQ(0u, t.c_lflag & (ICANON | ECHO | ISIG));
        EXPECT_EQ(0u, t.c_oflag & OPOST);
        // VTIME counts tenths of a second, so 20 is 2 s. With VMIN at 0 a read returns after that
        // time even if no byte came.
        EXPECT_EQ(20, t.c_cc[VTIME]);
        EXPECT_EQ(0, t.c_cc[VMIN]);
        EXPECT_EQ(0, uart.close());
        EXPECT_FALSE(uart.isOpen());
        // Closing a port that is already closed counts as success.
        EXPECT_EQ(0, uart.close());
    }
    Uart missing;
    testing::internal::CaptureStdout();
    EXPECT_EQ(-1, missing.open("/nonexistent/tty", 115200, 'N', 8, 1));
    EXPECT_EQ("failed to open com\n", testing::internal::GetCapturedStdout());
}

TEST(Uart, ReadReturnsWhatArrivedWithinTheTimeout)
{
    PtyPair pty;
    Uart uart;
    ASSERT_EQ(0, uart.open(pty.path.c_str(), 115200, 'N', 8, 1));
    uart.setTimeout(300);

    // All bytes there: returns at once.
    pty.send("12345678");
    char buf[16] = {0};
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(8, uart.read(buf, 8));
    EXPECT_EQ("12345678", std::string(buf, 8));
    // The limit is below the 300 ms time-out, so a read that waited it out although all 8 bytes
    // were there would fail.
    EXPECT_LT(msSince(t0), 250);

    // Bytes in two bursts within the time-out are joined.
    std::thread later([&] {
        // The second half comes 100 ms after the first, inside the time-out, so one read has to
        // collect both.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pty.send("efgh");
    });
    pty.send("abcd");
    EXPECT_EQ(8, uart.read(buf, 8));
    EXPECT_EQ("abcdefgh", std::string(buf, 8));
    later.join();

    // 4 of 10 bytes and then silence: 4 after one time-out.
    pty.send("wxyz");
    t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(4, uart.read(buf, 10));
    // The silence after the fourth byte costs one time-out of 300 ms; 20 ms are allowed for timer
    // inaccuracy.
    EXPECT_GE(msSince(t0), 280);
    EXPECT_EQ(0, uart.read(buf, 0));

    // The write reaches the other end.
    EXPECT_EQ(0, uart.write("hello", 5));
    char got[5];
    ASSERT_EQ(5, ::read(pty.master, got, 5));
    EXPECT_EQ("hello", std::string(got, 5));

    // Input flush drops what was not read.
    pty.send("stale");
    // Gives the bytes time to reach the slave's input queue; a flush that came too early would
    // miss them.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    uart.flushInput();
    uart.setTimeout(100);
    EXPECT_EQ(0, uart.read(buf, 5));

    uart.close();
    // -2 is the answer of read and write on a closed port, distinct from the 0 of a time-out.
    EXPECT_EQ(-2, uart.read(buf, 1));
    EXPECT_EQ(-2, uart.write("x", 1));
}

TEST(Uart, RecvLineStopsAfterTheNewline)
{
    PtyPair pty;
    Uart uart;
    ASSERT_EQ(0, uart.open(pty.path.c_str(), 115200, 'N', 8, 1));
    uart.setTimeout(200);
    char buf[100];
    // A buffer of one byte is refused at once; nothing has been sent yet.
    EXPECT_EQ(-2, uart.recvLine(buf, 1));
    pty.send("ok\nrest");
    // The newline counts towards the length. The bytes after it stay queued, which the next read
    // proves by getting "rest".
    EXPECT_EQ(3, uart.recvLine(buf, sizeof buf));
    EXPECT_EQ("ok\n", std::string(buf, 3));
    EXPECT_EQ(4, uart.read(buf, 4));
    EXPECT_EQ("rest", std::string(buf, 4));
    // No newline before the time-out, or a full buffer without one.
    pty.send("abc");
    EXPECT_EQ(-2, uart.recvLine(buf, sizeof buf));
    pty.send("abcdef\n");
    // The limit of 4 is reached before the newline at position 7, so the call fails the same way
    // as on a time-out.
    EXPECT_EQ(-2, uart.recvLine(buf, 4));
}

TEST(I2CDeviceTable, ObjectsOnOneBusShareADescriptor)
{
    TempDir dir;
    writeFile(dir.file("bus"), "");
    // The table is shared by the whole process, so sizes are compared with the value at the start
    // and not with fixed numbers.
    const int before = I2C::deviceTableSize();
    testing::internal::CaptureStdout();
    {
        I2C a, b;
        int fa = a.open(dir.file("bus"), 0x48);
        int fb = b.open(dir.file("bus"), 0x1B);
        EXPECT_GT(fa, 0);
        // The same path gives the same descriptor even though the two addresses differ; the table
        // only counts a second user.
        EXPECT_EQ(fa, fb);
        EXPECT_EQ(before + 1, I2C::deviceTableSize());
        a.close();
        EXPECT_FALSE(a.isOpen());
        // F_GETFD changes nothing and fails on a closed descriptor, which makes it a test of
        // whether fb is still open.
        EXPECT_EQ(0, ::fcntl(fb, F_GETFD) < 0 ? -1 : 0);  // still open for b
        EXPECT_EQ(before + 1, I2C::deviceTableSize());
        b.close();
        EXPECT_LT(::fcntl(fb, F_GETFD), 0);  // closed with the last user
        EXPECT_EQ(before, I2C::deviceTableSize());

        I2C c;
        EXPECT_EQ(-1, c.open(dir.file("missing"), 0x48));
        EXPECT_FALSE(c.isOpen());
    }
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("Open Device(" + dir.file("bus") + ") Success\n"));
    EXPECT_NE(std::string::npos, out.find("I2C Device(" + dir.file("bus") + " Ref Count: 2\n"));
    EXPECT_NE(std::string::npos, out.find("Close Device Ref Count: 1\n"));
    EXPECT_NE(std::string::npos, out.find("Unable to Open Device(" + dir.file("missing") + ")\n"));

    // The destructor releases a descriptor still held.
    {
        // No close() here: the end of the block must take the entry out of the table.
        I2C d;
        EXPECT_GT(d.open(dir.file("bus"), 0x48), 0);
        EXPECT_EQ(before + 1, I2C::deviceTableSize());
    }
    EXPECT_EQ(before, I2C::deviceTableSize());
}

TEST(I2CDeviceTableDeathTest, WritesOfSixtyFourBytesAreRefused)
{
    TempDir dir;
    writeFile(dir.file("bus"), "");
    I2C bus;
    ASSERT_GT(bus.open(dir.file("bus"), 0x48), 0);
    uint8_t buf[64] = {0};
    // EXPECT_DEATH runs the call in a child process and matches its error output, so the failed
    // assertion ends only the child. It needs a build with assertions on.
    EXPECT_DEATH(bus.write(buf, 64), "count < 64");
    // 63 bytes pass the check (and fail at the ioctl on a plain file).
    testing::internal::CaptureStdout();
    EXPECT_LT(bus.write(buf, 63), 0);
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("I2C Write Fail: ERRNO"));
}

TEST(SPI, ARegularFileIsNoSpiDevice)
{
    TempDir dir;
    writeFile(dir.file("spidev"), "");
    SPI spi;
    testing::internal::CaptureStdout();
    EXPECT_EQ(-1, spi.open(dir.file("spidev").c_str(), 0, 8, 50000000, 1));
    EXPECT_EQ("can't set spi mode: Inappropriate ioctl for device\n", testing::internal::GetCapturedStdout());
    // The open itself succeeded and only setting the mode failed, so the descriptor is kept until
    // close() is called.
    EXPECT_TRUE(spi.isOpen());  // the owner closes it
    EXPECT_EQ(0, spi.close());
    EXPECT_FALSE(spi.isOpen());
    testing::internal::CaptureStdout();
    EXPECT_EQ(-1, spi.open(dir.file("missing").c_str(), 0, 8, 50000000, 1));
    EXPECT_EQ(0u, testing::internal::GetCapturedStdout().find("SpiFlashControl Open Motor Dev Fail ("));
}

// A peer on a Unix socket that records every request and answers as the
// simulated board does.
class BusPeer {
public:
    explicit BusPeer(const std::string& path, bool i2c) : m_i2c(i2c)
    {
        m_listen = ::socket(AF_UNIX, SOCK_STREAM, 0);
        struct sockaddr_un a = {};
        a.sun_family = AF_UNIX;
        std::strcpy(a.sun_path, path.c_str());
        EXPECT_EQ(0, ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a));
        EXPECT_EQ(0, ::listen(m_listen, 4));
        // Started last: the socket already listens, so a client can connect as soon as the
        // constructor returns, even before the thread reaches accept.
        m_thread = std::thread([this] { serve(); });
    }
    ~BusPeer()
    {
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        // shutdown wakes a thread still waiting in accept. A thread serving a client ends only
        // when that client disconnects, so the client object must be closed or destroyed before
        // the peer.
        m_thread.join();
    }
    std::vector<std::string> requests;  // "op len hex-bytes"
    // Atomic because the test sets it while the serving thread runs. Once set, it applies to later
    // requests until it is set back to 0.
    std::atomic<int> reply{0};          // result to send back when not 0

private:
    void serve()
    {
        // One connection is served and the thread then ends, so each test needs its own peer.
        int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            return;
        for (;;) {
            uint8_t head[8];
            // Both headers start with a four-byte length and an op byte. I2C adds the address and
            // a two-byte receive length, low byte first.
            size_t headLen = m_i2c ? 8 : 5;
            if (BusSocket::recvAll(fd, head, headLen) != 0)
                break;
            uint32_t len = BusSocket::getU32(head);
            uint8_t op = head[4];
            // In an SPI 'r' request the length says how many bytes to return and no data follows.
            // In an I2C 'r' it counts the bytes written before the read.
            std::vector<uint8_t> data(op == 'r' && !m_i2c ? 0 : len);
            if (!data.empty() && BusSocket::recvAll(fd, data.data(), data.size()) != 0)
                break;
            std::string rec(1, static_cast<char>(op));
            rec += " " + std::to_string(len);
            for (uint8_t b : data) {
                char h[4];
                std::snprintf(h, sizeof h, " %02X", b);
                rec += h;
            }
            if (m_i2c) {
                char h[16];
                std::snprintf(h, sizeof h, " @%02X rx%d", head[5], head[6] | (head[7] << 8));
                rec += h;
            }
            // Recorded before the answer goes out, so a client that has its answer finds its
            // request in the list.
            requests.push_back(rec);
            std::vector<uint8_t> out(4);
            // Unless a result is forced, I2C requests and the SPI 'c' request answer 0 and SPI
            // transfers answer their length.
            int32_t result = reply ? reply.load() : (m_i2c || op == 'c' ? 0 : static_cast<int32_t>(len));
            BusSocket::putU32(out.data(), static_cast<uint32_t>(result));
            size_t rx = m_i2c ? (op == 'r' ? (head[6] | (head[7] << 8)) : 0) : (op == 't' || op == 'r' ? len : 0);
            // An error result is sent alone. Otherwise the received bytes count up from 0xA0, so a
            // test can tell both that data came and that its order was kept: three bytes give A0
            // A1 A2.
            if (result >= 0)
                for (size_t i = 0; i < rx; ++i)
                    out.push_back(static_cast<uint8_t>(0xA0 + i));
            if (BusSocket::sendAll(fd, out.data(), out.size()) != 0)
                break;
        }
        ::close(fd);
    }
    bool m_i2c;
    int m_listen;
    std::thread m_thread;
};

TEST(SPI, ASocketPathCarriesEachTransferAsARecord)
{
    TempDir dir;
    std::vector<std::string> seen;
    {
        BusPeer peer(dir.file("spi.sock"), false);
        SPI spi;
        ASSERT_EQ(0, spi.open(dir.file("spi.sock").c_str(), 0, 8, 50000000, 1));
        const uint8_t data[] = {0xFA, 0xAF, 1, 2, 0, 0};
        EXPECT_EQ(6, spi.write(data, 6));
        uint8_t rx[3] = {0};
        const uint8_t tx[3] = {7, 8, 9};
        EXPECT_EQ(3, spi.transfer(tx, rx, 3));
        EXPECT_EQ(0xA0, rx[0]);
        EXPECT_EQ(0xA2, rx[2]);
        peer.reply = -EIO;
        testing::internal::CaptureStdout();
        EXPECT_EQ(-EIO, spi.write(data, 6));
        EXPECT_EQ("SPI Write Fail: ERRNO(5), MSG(Input/output error)\n", testing::internal::GetCapturedStdout());
        spi.close();
        // Copied inside the block, because the peer and its list are gone when the block ends.
        seen = peer.requests;
    }
    // The 'c' record comes from open(): two bytes for mode 0, then 8 bits, and the speed low byte
    // first, 50000000 being 0x02FAF080. The write answered with -EIO is listed too.
    EXPECT_EQ((std::vector<std::string>{"c 6 00 08 80 F0 FA 02", "w 6 FA AF 01 02 00 00", "t 3 07 08 09",
                                        "w 6 FA AF 01 02 00 00"}),
              seen);
}

TEST(I2C, ASocketPathCarriesEachTransaction)
{
    TempDir dir;
    std::vector<std::string> seen;
    {
        BusPeer peer(dir.file("i2c.sock"), true);
        I2C adc;
        testing::internal::CaptureStdout();
        ASSERT_GT(adc.open(dir.file("i2c.sock"), 0x48), 0);
        uint8_t config[3] = {0x01, 0x94, 0x83};
        EXPECT_EQ(0, adc.write(config, 3));
        uint8_t ptr = 0;
        uint8_t value[2] = {0};
        EXPECT_EQ(0, adc.read(&ptr, 1, value, 2));
        EXPECT_EQ(0xA0, value[0]);
        EXPECT_EQ(0xA1, value[1]);
        // From here the peer refuses each transaction, and adc.read must pass on the error number
        // unchanged.
        peer.reply = -ENXIO;
        EXPECT_EQ(-ENXIO, adc.read(&ptr, 1, value, 2));
        adc.close();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, out.find("I2C Read Fail: ERRNO (6), MSG(No such device or address)"));
        seen = peer.requests;
    }
    // The pointer byte and the length to read travel in one 'r' record, so a register read is one
    // transaction. The refused read appears as the second "r".
    EXPECT_EQ((std::vector<std::string>{"w 3 01 94 83 @48 rx0", "r 1 00 @48 rx2", "r 1 00 @48 rx2"}), seen);
}

}  // namespace
