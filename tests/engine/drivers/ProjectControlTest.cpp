// The DLP projector controller against a fake display controller that
// answers on a bus socket (the simulated board's I2C stream), and the
// framebuffer's failure handling (a PC has no framebuffer device).

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>

#include "core/BusSocket.h"
#include "engine/drivers/FrameBuffer.h"
#include "LogCapture.h"
#include "core/LogWrite.h"
#include "engine/drivers/ProjectControl.h"
#include "TempDir.h"

namespace {

using testlog::LogCapture;
using testlog::contains;

// A display controller on a Unix socket: records every transfer as
// "w|r@ADDR hex-bytes" and answers reads from its registers.
class FakeController {
public:
    // The socket is bound and listening before the thread starts, so a client may connect as soon
    // as the constructor returns; the backlog holds it until serve() accepts.
    explicit FakeController(const std::string& path) : m_path(path)
    {
        m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        struct sockaddr_un addr = {};
        addr.sun_family = AF_UNIX;
        // The zeroed address and the size less one keep the name terminated. The path has to fit
        // in sun_path, since strncpy cuts a longer one without an error.
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 4) != 0)
            throw std::runtime_error("fake controller: cannot listen");
        m_thread = std::thread([this] { serve(); });
    }
    // Shutting the sockets down wakes the thread out of a blocking accept or receive, and the
    // loops in serve() then end. The listening descriptor is closed only after the join, because
    // the thread uses it until then.
    ~FakeController()
    {
        ::shutdown(m_listen, SHUT_RDWR);
        if (m_client >= 0)
            ::shutdown(m_client, SHUT_RDWR);
        m_thread.join();
        ::close(m_listen);
    }
    void setRegister(uint8_t reg, std::vector<uint8_t> value)
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_registers[reg] = std::move(value);
    }
    // Takes a positive errno value, which serve() negates in its reply; 0 means transfers succeed.
    void failWith(int error) { m_error = error; }
    // Hands over the record and leaves it empty, so each expectation sees only the transfers since
    // the previous call.
    std::vector<std::string> take()
    {
        std::lock_guard<std::mutex> g(m_lock);
        std::vector<std::string> out;
        out.swap(m_log);
        return out;
    }

private:
    // Runs on its own thread and serves one client at a time. When a client hangs up, the inner
    // loop ends and the next one is accepted; a failed accept ends the thread.
    void serve()
    {
        for (;;) {
            int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                return;
            m_client = fd;
            for (;;) {
                uint8_t head[8];
                if (BusSocket::recvAll(fd, head, 8) != 0)
                    break;
                // The request head is eight bytes: the count of bytes to send, the operation
                // letter, the device address, and the count of bytes to read, low byte first.
                const uint32_t txLen = BusSocket::getU32(head);
                const char op = static_cast<char>(head[4]);
                const int rxLen = head[6] | (head[7] << 8);
                std::vector<uint8_t> tx(txLen);
                if (txLen && BusSocket::recvAll(fd, tx.data(), txLen) != 0)
                    break;
                // Starts as zeros, so a register that was never set reads as zeros and a value
                // shorter than the request is padded.
                std::vector<uint8_t> rx(static_cast<size_t>(rxLen), 0);
                {
                    std::lock_guard<std::mutex> g(m_lock);
                    std::string line = std::string(1, op) + "@" + std::to_string(head[5]);
                    char b[4];
                    for (uint8_t v : tx) {
                        std::snprintf(b, sizeof b, " %02X", v);
                        line += b;
                    }
                    m_log.push_back(line);
                    // The first byte sent with a read names the register; the emptiness check
                    // guards tx[0].
                    if (op == 'r' && !tx.empty() && m_registers.count(tx[0])) {
                        const std::vector<uint8_t>& v = m_registers[tx[0]];
                        std::copy(v.begin(), v.begin() + std::min(v.size(), rx.size()), rx.begin());
                    }
                }
                uint8_t reply[4];
                // The status goes out as a negated errno in 32 bits, so EIO (5) travels as
                // 0xFFFFFFFB and success as 0.
                BusSocket::putU32(reply, static_cast<uint32_t>(-m_error.load()));
                if (BusSocket::sendAll(fd, reply, 4) != 0)
                    break;
                // Data follows the status only on success. The client has to expect the same, or
                // the next reply would be read out of step.
                if (op == 'r' && m_error == 0 && rxLen && BusSocket::sendAll(fd, rx.data(), rx.size()) != 0)
                    break;
            }
            m_client = -1;
            ::close(fd);
        }
    }

    std::string m_path;
    int m_listen = -1;
    std::atomic<int> m_client{-1};
    std::atomic<int> m_error{0};
    std::thread m_thread;
    std::mutex m_lock;
    std::map<uint8_t, std::vector<uint8_t>> m_registers;
    std::vector<std::string> m_log;
};

// The members depend on their order: the path needs the folder, and the controller needs the path.
// Destruction runs backwards, so the controller stops its thread before the folder object goes.
class Projector : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.file("i2c");
    FakeController dlp{path};
    LogCapture log;
};

TEST_F(Projector, InitializeSendsTheSetUpSequenceToAddressZero)
{
    ProjectControl projector(path.c_str());
    EXPECT_FALSE(projector.isConnected());
    ASSERT_EQ(0, projector.initialize());
    EXPECT_TRUE(projector.isConnected());
    // The sequence opens and closes with the same writes that freeze() and unfreeze() send, so the
    // other registers are set while the picture is frozen.
    const std::vector<std::string> expected = {
        "w@0 1A 01",
        "w@0 12 80 07 38 04",
        "w@0 2E 80 07 38 04",
        "w@0 10 00 00 00 00 80 07 38 04",
        "w@0 07 43",
        "w@0 05 00",
        "w@0 1A 00",
    };
    EXPECT_EQ(expected, dlp.take());
    EXPECT_EQ(0, projector.disconnect());
    EXPECT_FALSE(projector.isConnected());
}

TEST_F(Projector, CurrentsCarryTheIlluminationLimitCode)
{
    ProjectControl projector(path.c_str());
    ASSERT_EQ(0, projector.connect());
    // Three values of two bytes, low byte first. setCurrent() reads them, keeps the first two
    // pairs and replaces the last: 550 is 0x0226, hence 26 02 at the end of the write to 54.
    dlp.setRegister(0x5D, {0x11, 0x01, 0x22, 0x02, 0x33, 0x03});
    ASSERT_EQ(0, projector.setCurrent(550));
    std::vector<std::string> expected = {"r@0 5D", "w@0 54 11 01 22 02 26 02", "w@0 EB 02", "w@0 EC 4F"};
    EXPECT_EQ(expected, dlp.take());
    std::vector<std::string> lines = log.take();
    EXPECT_TRUE(contains(lines, "INFO Change Projector Current (550)"));
    EXPECT_TRUE(contains(lines, "INFO Change Projector ILLUM_ILIM(0x4F)"));

    ASSERT_EQ(0, projector.setCurrent(551));
    // 550 is the last current with code 4F, and 551 moves on to 6F. The code is the last write, so
    // back() finds it.
    EXPECT_EQ("w@0 EC 6F", dlp.take().back());

    // Only bits 8 and 9 of the current go to the high byte.
    ASSERT_EQ(0, projector.setMaxCurrent(0xFFF));
    expected = {"r@0 5D", "w@0 5C 11 01 22 02 FF 03"};
    EXPECT_EQ(expected, dlp.take());

    // The limits come mostly in pairs on both sides of a step, such as 200 and 201, to pin down
    // that the upper bound belongs to the lower code. From 901 up the code stays 0x7F.
    struct {
        unsigned current;
        uint8_t code;
    } limits[] = {{0, 0x2F},   {200, 0x2F}, {201, 0x3F}, {300, 0x3F}, {400, 0x47}, {401, 0x4F},
                  {750, 0x6F}, {751, 0x77}, {900, 0x77}, {901, 0x7F}, {5000, 0x7F}};
    for (const auto& l : limits)
        EXPECT_EQ(l.code, ProjectControl::illumLimitCode(l.current)) << l.current;
}

TEST_F(Projector, ReadsTheControllerState)
{
    ProjectControl projector(path.c_str());
    ASSERT_EQ(0, projector.connect());
    // The current is taken from the last pair: 2C 01 is 0x012C, or 300.
    dlp.setRegister(0x55, {0, 0, 0, 0, 0x2C, 0x01});
    int16_t current = 0;
    ASSERT_EQ(0, projector.getCurrent(&current));
    EXPECT_EQ(300, current);

    // Register 53 has not been set yet, so the fake answers zero and the LED counts as off.
    EXPECT_FALSE(projector.isLedOn());
    dlp.setRegister(0x53, {4});
    EXPECT_TRUE(projector.isLedOn());
    ASSERT_EQ(0, projector.ledOn());
    ASSERT_EQ(0, projector.ledOff());
    ASSERT_EQ(0, projector.freeze());
    ASSERT_EQ(0, projector.unfreeze());
    dlp.setRegister(0xD0, {0x81});
    int status = 0;
    ASSERT_EQ(0, projector.getShowStatus(&status));
    EXPECT_EQ(0x81, status);
    std::vector<std::string> expected = {"r@0 55", "r@0 53", "r@0 53", "w@0 52 04", "w@0 52 00",
                                         "w@0 1A 01", "w@0 1A 00", "r@0 D0"};
    EXPECT_EQ(expected, dlp.take());

    // Each version is four bytes, with the low 16 bits as the last number: 05 01 02 07 gives 7, 2
    // and 0x0105 = 261.
    dlp.setRegister(0xD2, {0x05, 0x01, 0x02, 0x07, 9, 0, 3, 2, 0, 0, 1, 0, 0, 0, 0, 0});
    ASSERT_EQ(0, projector.printVersions());
    std::vector<std::string> lines = log.take();
    EXPECT_TRUE(contains(lines, "INFO Application Version: 7.2.261"));
    EXPECT_TRUE(contains(lines, "INFO API Version: 2.3.9"));
    EXPECT_TRUE(contains(lines, "INFO Software version: 0.1.0"));
    EXPECT_EQ(0, projector.printSoftwareVersion());

    ASSERT_EQ(0, projector.setVbiasDuration());
    // Both version calls read D2 afresh, hence two reads before the four writes.
    expected = {"r@0 D2", "r@0 D2", "w@0 EB 10", "w@0 EC DF", "w@0 EB 11", "w@0 EC 1F"};
    EXPECT_EQ(expected, dlp.take());
}

TEST_F(Projector, FailedTransfersAreLoggedAndReturned)
{
    ProjectControl projector(path.c_str());
    ASSERT_EQ(0, projector.connect());
    // Set after connect(), so the connection stays up and only the transfers fail.
    dlp.failWith(EIO);
    uint8_t v = 1;
    EXPECT_EQ(-EIO, projector.i2c_write(0x1A, &v, 1));
    EXPECT_TRUE(contains(log.take(), "ERRO I2C Write Fail: reg(0x1A), return (-5), MSG(Input/output error)"));
    EXPECT_EQ(-EIO, projector.i2c_read(0x53, &v, 1));
    EXPECT_TRUE(contains(log.take(), "ERRO I2C Read Fail: reg (0x53), ERRNO (5), MSG(Input/output error)"));

    int status = 0;
    // The raw transfers return the negated errno, while this call and initialize() turn it into
    // -1.
    EXPECT_EQ(-1, projector.getShowStatus(&status));
    EXPECT_TRUE(contains(log.take(), "ERRO Fail to read Show Status(D0)"));
    EXPECT_EQ(-1, projector.initialize());
    EXPECT_TRUE(contains(log.take(), "ERRO Fail to initialize Project by I2C"));
    EXPECT_EQ(-1, projector.printSoftwareVersion());

    // A failed read of the limits writes nothing (it would zero the other
    // two LEDs' limits).
    dlp.take();
    EXPECT_EQ(-EIO, projector.setMaxCurrent(300));
    EXPECT_TRUE(contains(log.take(), "ERRO Change Projector Max Current (300) Error"));
    // The single read proves that no write followed it.
    EXPECT_EQ(std::vector<std::string>{"r@0 5D"}, dlp.take());
}

TEST_F(Projector, ConnectFailsWithoutTheDevice)
{
    ProjectControl projector(dir.file("missing").c_str());
    EXPECT_EQ(-1, projector.connect());
    std::vector<std::string> lines = log.take();
    // Only the start and the error text are compared, since what stands between them is left open.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.compare(0, 13, "ERRO connect,") == 0 && l.find(": No such file or directory") != std::string::npos;
    }));
    EXPECT_EQ(-1, projector.initialize());
    EXPECT_FALSE(projector.isConnected());
}

TEST_F(Projector, ParameterLengthIsCheckedByAssertion)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    ProjectControl projector(path.c_str());
    uint8_t data[64] = {0};
    // The length must lie between 1 and 63. The projector is never connected here, so the checks
    // have to come before any transfer.
    EXPECT_DEATH(projector.i2c_write(0x10, data, 64), "length < 64");
    EXPECT_DEATH(projector.i2c_write(0x10, nullptr, 1), "val");
    EXPECT_DEATH(projector.i2c_read(0x10, data, 0), "length > 0");
}

TEST(FrameBuffer, FailuresThrowWithTheErrorText)
{
    LogCapture log;
    TempDir dir;
    try {
        // The exception carries just the system's error text; the path appears only in the log
        // line.
        FrameBuffer fb(dir.file("fb0").c_str());
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("No such file or directory", e.what());
    }
    EXPECT_TRUE(contains(log.take(), "ERRO Fail to Open Device(" + dir.file("fb0") + "): No such file or directory"));

    // A plain file (what a board without a framebuffer could offer) opens but
    // is no framebuffer.
    writeFile(dir.file("fb-file"), std::string(4096, '\0'));
    // Here the open succeeds and the first framebuffer query fails, which gives a different log
    // line from the missing device.
    EXPECT_THROW(FrameBuffer fb(dir.file("fb-file").c_str()), std::runtime_error);
    EXPECT_TRUE(contains(log.take(), "ERRO Fail to Read Fixed Sceeen Info: Inappropriate ioctl for device"));

    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // A null path ends the process instead of throwing, so it needs a death test.
    EXPECT_DEATH(FrameBuffer fb(nullptr), "fb");
}

}  // namespace
