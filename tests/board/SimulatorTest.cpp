// The FPGA simulator itself, spoken to with raw frames (runs inside board/run
// at a speed factor of 10).

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>

#include "BoardClient.h"
#include "core/Gpio.h"
#include "core/HardwareInterface.h"
#include "core/PthreadUtil.h"
#include "TempDir.h"

namespace {

using Frame = std::vector<uint8_t>;

// Two uppercase digits per byte with no separators, so one string comparison checks both the
// length and the content of a reply.
std::string hex(const Frame& f)
{
    std::string s;
    char b[4];
    for (uint8_t x : f) {
        std::snprintf(b, sizeof b, "%02X", x);
        s += b;
    }
    return s;
}

// Builds the 8-byte frame: start byte 0x5A, command, two parameter bytes, then the value with its
// high byte first. frame(0x18, 0, 0, 1234) gives 5A 18 00 00 00 00 04 D2.
Frame frame(uint8_t cmd, uint8_t b2 = 0, uint8_t b3 = 0, int32_t value = 0)
{
    uint32_t v = static_cast<uint32_t>(value);
    return {0x5A, cmd, b2, b3, static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

// The reverse of the last four bytes of frame(): 00 05 20 80 gives 336000. It reads r[4] to r[7],
// so it needs a full 8-byte reply.
int32_t value(const Frame& r)
{
    return static_cast<int32_t>((r[4] << 24) | (r[5] << 16) | (r[6] << 8) | r[7]);
}

class Simulator : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body, so no test talks to a port that did not
    // open.
    void SetUp() override
    {
        ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
        ASSERT_EQ(0, uart.open("/dev/ttyS2", 115200, 'N', 8, 1));
        uart.setTimeout(1000);
    }
    // One request and its reply. The result is cut to the bytes that arrived within the time-out,
    // so a shortened reply shows as a smaller size and a missing one as an empty frame.
    Frame exchange(const Frame& f)
    {
        // Bytes left from an earlier exchange would otherwise be taken for the start of this
        // reply.
        uart.flushInput();
        EXPECT_EQ(0, uart.write(f.data(), static_cast<int>(f.size())));
        Frame r(8, 0);
        int n = uart.read(r.data(), 8);
        // A negative result is an error code; cast to size_t it would ask for an enormous frame,
        // so it counts as no bytes.
        r.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return r;
    }
    HardwareInterface::Uart uart;
};

TEST_F(Simulator, AnswersEveryFrameAndResynchronisesOnTheStartByte)
{
    // Bytes before a frame start are skipped.
    const uint8_t noise[] = {0x00, 0x13, 0x77};
    // Written directly, not through exchange(), because no reply is due. The three bytes stay
    // ahead of the next frame in the stream.
    ASSERT_EQ(0, uart.write(noise, 3));
    Frame r = exchange(frame(0x01));
    EXPECT_EQ("5A01000000560103", hex(r));

    // The order of the rows matters, as some read back what an earlier one stored: 0x08 returns
    // the 0x27 set by 0x07, 0x17 returns the 1234 (0x04D2) set by 0x18, and 0x2A returns the value
    // of 0x29.
    struct Case {
        Frame f;
        const char* reply;
    } cases[] = {
        {frame(0x03), "5A03000000001C20"},
        {frame(0x07, 0, 0, 0x27), "5A07000000000000"},
        {frame(0x08), "5A08000000000027"},
        {frame(0x18, 0, 0, 1234), "5A18000000000000"},
        {frame(0x17), "5A170000000004D2"},
        {frame(0x20, 0, 0, 100), "5A20000000000064"},           // echoed
        {frame(0x21, 1, 0, 0x0960), "5A21010000000960"},        // echoed
        {frame(0x25, 1, 1, 0), "5A25010100000000"},             // no steps: no move
        {frame(0x2B, 3, 4, 0x01020304), "5A2B030401020304"},    // echoed
        {frame(0x29, 0, 0, 0x27172717), "5A29000000000000"},
        {frame(0x2A), "5A2A000027172717"},
        {frame(0x12), "5A12000000000000"},
        {frame(0x77), "5A77000000000000"},                      // unknown: 8 bytes all the same
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.reply, hex(exchange(c.f))) << hex(c.f);

    // The noise is logged as one line ahead of the frame that followed it, and an exchange as
    // request, then reply. Indexes 0 and 1 hold only when the journal has no earlier UART lines.
    auto uartLines = BoardClient::only(BoardClient::journal(), "uart");
    ASSERT_GE(uartLines.size(), 2u);
    EXPECT_EQ("dropped 3 bytes 001377", uartLines[0]);
    EXPECT_EQ("5A01000000000000 5A01000000560103", uartLines[1]);
}

TEST_F(Simulator, HomingDescentStopsOnTheZeroSwitch)
{
    // As after power-up: the counter at the top, the platform 320000 steps
    // above the switch; a 336000-step descent ends on the switch.
    ASSERT_EQ("ok", BoardClient::command("speed 1000"));
    // Places the counter by hand, so the descent has exactly 320000 steps to go before the switch.
    exchange(frame(0x18, 0, 0, 320000));
    // 20000 steps/s at factor 1000 brings 320000 steps down from 16 s to about 16 ms. The value
    // file is therefore opened before the move is sent.
    exchange(frame(0x21, 0, 0, 20000));
    int fd = gpioOpenValueFd(203);
    ASSERT_GT(fd, 0);
    Frame r = exchange(frame(0x25, 0, 1, 336000));
    // The echo carries the 336000 steps asked for (0x052080), although the switch ends the move
    // 16000 steps earlier.
    EXPECT_EQ("5A25000100052080", hex(r));
    EXPECT_EQ(1, gpioWaitEdge(fd, 10000));
    ::close(fd);
    r = exchange(frame(0x09));
    // The size is asserted before single bytes are read, since exchange() may return fewer than
    // eight.
    ASSERT_EQ(8u, r.size());
    EXPECT_EQ(1, r[3]);  // on the switch
    EXPECT_EQ(0, r[2]);  // not moving
    EXPECT_EQ(0, value(r));
    EXPECT_EQ("0", BoardClient::stateField("height"));

    // Further down stays there; up leaves the switch.
    r = exchange(frame(0x25, 0, 1, 500));
    // Even at factor 1 these 500 steps would take 25 ms, so the move is over by the time the state
    // is read.
    msleep(100);
    EXPECT_EQ(1, exchange(frame(0x09))[3]);
    exchange(frame(0x25, 0, 0, 800));
    msleep(100);
    r = exchange(frame(0x09));
    EXPECT_EQ(0, r[3]);
    // Counting starts from 0 again: had the blocked 500 steps down been counted, this would be
    // 300.
    EXPECT_EQ(800, value(r));
}

// Relies on a factor of 10 and a counter at 0 when it starts; the final position of 5000 and the
// time limits follow from these.
TEST_F(Simulator, MotionTakesRealTimeScaledByTheSpeedFactor)
{
    // 5000 steps at 1000 steps/s: 5 s, 500 ms at factor 10.
    exchange(frame(0x21, 0, 0, 1000));
    int fd = gpioOpenValueFd(203);
    ASSERT_GT(fd, 0);
    auto t0 = std::chrono::steady_clock::now();
    exchange(frame(0x25, 0, 0, 5000));
    msleep(100);
    // After 100 ms at an effective 10000 steps/s the counter is near 1000. The wide limits only
    // ask that it is neither at the start nor at the end.
    int32_t mid = value(exchange(frame(0x17)));
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 5000);  // still on its way
    EXPECT_EQ(1, gpioWaitEdge(fd, 10000));
    auto took = std::chrono::steady_clock::now() - t0;
    // 20 ms of slack below the nominal 500 ms. The upper limit is the unscaled duration, so a move
    // that ignored the factor would fail.
    EXPECT_GE(took, std::chrono::milliseconds(480));
    EXPECT_LT(took, std::chrono::milliseconds(5000));
    EXPECT_EQ(5000, value(exchange(frame(0x17))));
    ::close(fd);

    // The factor can change while the board runs.
    ASSERT_EQ("ok", BoardClient::command("speed 1"));
    exchange(frame(0x25, 0, 0, 1000));  // 1 s at factor 1
    // Asked right after the start, well inside the one second that the move lasts at factor 1.
    EXPECT_EQ("1", BoardClient::stateField("moving"));
    msleep(1500);
    EXPECT_EQ("0", BoardClient::stateField("moving"));
    // The second move adds its 1000 steps to the 5000 already made.
    EXPECT_EQ("6000", BoardClient::stateField("position"));
}

TEST_F(Simulator, ImageFramesAreCheckedForHeadersAndTrailers)
{
    HardwareInterface::SPI spi;
    ASSERT_EQ(0, spi.open("/dev/spidev1.0", 0, 8, 50000000, 1));
    // A transfer is a two-byte header, four pixels and a two-byte trailer. FA AF opens a frame and
    // F5 5F continues it, so a row of 8 pixels takes two chunks.
    auto chunk = [](bool first, uint8_t fill, uint8_t trailer = 0) {
        std::vector<uint8_t> c = {static_cast<uint8_t>(first ? 0xFA : 0xF5), static_cast<uint8_t>(first ? 0xAF : 0x5F),
                                  fill, fill, fill, fill, trailer, 0};
        return c;
    };
    // The mark limits the later journal search to lines written by this test.
    std::string mark = BoardClient::mark("spi");
    // A good 8x2 frame.
    for (auto c : {chunk(true, 1), chunk(false, 2), chunk(false, 3), chunk(false, 4)})
        EXPECT_EQ(8, spi.write(c.data(), 8));
    // Command 0x03 closes the frame sent so far: the journal gets one "show" line for each of the
    // two sent here.
    exchange(frame(0x03));
    // A frame with a bad trailer, a bad header and a half row.
    for (auto c : {chunk(true, 5), chunk(false, 6, 0xEE), chunk(false, 7)})
        spi.write(c.data(), 8);
    std::vector<uint8_t> bad = {0x12, 0x34, 0, 0, 0, 0, 0, 0};
    spi.write(bad.data(), 8);
    exchange(frame(0x03));

    auto lines = BoardClient::journalSince(mark);
    auto shows = BoardClient::only(lines, "fpga");
    ASSERT_EQ(2u, shows.size());
    const uint8_t good[16] = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4};
    // The usual reflected CRC-32, worked out here bit by bit over the 16 pixels alone, so headers
    // and trailers must not enter the simulator's sum.
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : good) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? (0xEDB88320u ^ (crc >> 1)) : (crc >> 1);
    }
    char expected[64];
    std::snprintf(expected, sizeof expected, "show 8x2 crc32 %08X errors 0", crc ^ 0xFFFFFFFFu);
    EXPECT_EQ(expected, shows[0]);
    // Three chunks hold 12 pixels, which is one full row of 8 and a half row that is not counted
    // in the height.
    EXPECT_NE(std::string::npos, shows[1].find("show 8x1 ")) << shows[1];
    EXPECT_NE(std::string::npos, shows[1].find(" errors 3")) << shows[1];
    auto errors = BoardClient::only(lines, "spi");
    ASSERT_EQ(3u, errors.size());
    // Chunks are counted from 0, so the second one is chunk 1. The transfer with the bad header is
    // no chunk, which leaves three in the last message.
    EXPECT_EQ("error trailer EE 00 in chunk 1", errors[0]);
    EXPECT_EQ("error header 12 34 in a transfer of 8 bytes", errors[1]);
    EXPECT_EQ("error frame ends inside a row (3 chunks)", errors[2]);
}

TEST_F(Simulator, SpiTransfersCanTakeTheirTimeAtTheBoardsClock)
{
    HardwareInterface::SPI spi;
    ASSERT_EQ(0, spi.open("/dev/spidev1.0", 0, 8, 50000000, 1));
    // This clock sets the pace, not the 50 MHz given to open(), at which the same 200080 bytes
    // would need only about 32 ms.
    ASSERT_EQ("ok", BoardClient::command("spi-hz 8000000"));  // 1 MB/s
    std::vector<uint8_t> c(10004, 0);
    c[0] = 0xFA;
    c[1] = 0xAF;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {  // 200 kB: 200 ms
        EXPECT_EQ(10004, spi.write(c.data(), static_cast<int>(c.size())));
        // Only the first transfer opens a frame; the other 19 continue it.
        c[0] = 0xF5;
        c[1] = 0x5F;
    }
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(190));
    // The UART is answered meanwhile as before.
    EXPECT_EQ(8u, exchange(frame(0x03)).size());
}

TEST_F(Simulator, AdcAnswersTheConfiguredValue)
{
    HardwareInterface::I2C adc;
    ASSERT_GT(adc.open("/dev/i2c-0", 0x48), 0);
    ASSERT_EQ("ok", BoardClient::command("adc 0x7FFF"));
    ASSERT_EQ("ok", BoardClient::command("adc 3 0x1234"));  // the PRT input pair
    // The input pair is in bits 4 to 6 of the config byte: 0xB4 selects 3, which has its own
    // value, while 0x94 selects 1 and gets the general one.
    struct Case {
        uint8_t config;
        uint16_t expected;
    } cases[] = {{0x94, 0x7FFF}, {0xB4, 0x1234}};
    for (const Case& c : cases) {
        // Register 1 takes the two config bytes; the read below then points to register 0 for the
        // result, which comes high byte first.
        uint8_t cfg[3] = {0x01, c.config, 0x83};
        EXPECT_EQ(0, adc.write(cfg, 3));
        uint8_t ptr = 0;
        uint8_t out[2] = {0, 0};
        EXPECT_EQ(0, adc.read(&ptr, 1, out, 2));
        EXPECT_EQ(c.expected, (out[0] << 8) | out[1]);
    }
    // Nothing answers at another address; a failing bus fails every transfer.
    HardwareInterface::I2C other;
    // Opening succeeds although no device has this address; the lack of an answer shows only at
    // the first transfer.
    ASSERT_GT(other.open("/dev/i2c-0", 0x1B), 0);
    uint8_t ptr = 0, out[2];
    EXPECT_EQ(-ENXIO, other.read(&ptr, 1, out, 2));
    ASSERT_EQ("ok", BoardClient::command("i2c-fail on"));
    EXPECT_EQ(-EIO, adc.read(&ptr, 1, out, 2));
    ASSERT_EQ("ok", BoardClient::command("clear"));
    EXPECT_EQ(0, adc.read(&ptr, 1, out, 2));
}

TEST_F(Simulator, ControlLinesAreCheckedAndFaultsCounted)
{
    struct Case {
        const char* line;
        const char* answer;
    } cases[] = {
        {"ping", "ok"},
        {"fault bogus", "error unknown fault bogus"},
        {"fault short", "error short needs one number"},
        {"fault show 1C", "error show needs two numbers"},
        {"fault none count=0", "error count must not be 0"},
        {"speed 0", "error speed must be above 0"},
        {"version V1", "error version LETTER MAJOR MINOR"},
        {"adc 9 1", "error adc [MUX] VALUE"},
        {"launch rockets", "error unknown command launch"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.answer, BoardClient::command(c.line)) << c.line;

    // A fault applies to the number of matching frames asked for.
    ASSERT_EQ("ok", BoardClient::command("fault short 5 cmd=17 count=2"));
    // A frame that does not match passes untouched and uses up none of the count. The number in
    // cmd=17 is hexadecimal, as the 0x17 frames show.
    EXPECT_EQ(8u, exchange(frame(0x01)).size());
    EXPECT_EQ(5u, exchange(frame(0x17)).size());
    EXPECT_EQ(5u, exchange(frame(0x17)).size());
    EXPECT_EQ(8u, exchange(frame(0x17)).size());
    // Every frame until cleared.
    ASSERT_EQ("ok", BoardClient::command("fault none count=-1"));
    // With count=-1 and no cmd= filter the fault hits both commands. Each of these exchanges lasts
    // the full 1000 ms time-out.
    EXPECT_EQ(0u, exchange(frame(0x01)).size());
    EXPECT_EQ(0u, exchange(frame(0x08)).size());
    ASSERT_EQ("ok", BoardClient::command("clear"));
    EXPECT_EQ(8u, exchange(frame(0x08)).size());

    auto uartLines = BoardClient::only(BoardClient::journal(), "uart");
    ASSERT_GE(uartLines.size(), 3u);
    // The last line is the good 0x08 after "clear", so the faulted one is second to last. The "-"
    // stands where the reply would be.
    EXPECT_EQ("5A08000000000000 - fault=none", uartLines[uartLines.size() - 2]);
}

}  // namespace
