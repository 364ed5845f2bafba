// The FPGA link against the simulated board's FPGA (runs inside board/run).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <random>
#include <thread>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "BoardClient.h"
#include "engine/drivers/FPGAControl.h"
#include "support/FpgaLink.h"
#include "FileSizeLimit.h"
#include "core/Gpio.h"
#include "LogCapture.h"
#include "core/LogWrite.h"
#include "core/PthreadUtil.h"
#include "TempDir.h"

namespace {

using testlog::LogCapture;
using testlog::contains;
using testlog::joined;

// Drives one connected FPGAControl and checks it from both ends: return values, outputs and log
// lines on the caller's side, the simulator's journal on the other. A test takes a mark, runs
// operations, then filters the journal since that mark by kind (uart, spi, fpga, motor), so that
// traffic from connecting or from earlier steps stays out of the comparison. Faults and simulator
// options are set by text commands that have to answer "ok" before the operation under test runs.
// The tests of checksums, the JTAG tool and file saving further down need no link and do without
// this fixture.
class FPGALink : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion inside connectFpga returns from that function alone. The wrapper ends
        // SetUp as well, and gtest then skips the test body, so no test runs on a link that was
        // not made.
        ASSERT_NO_FATAL_FAILURE(connectFpga(fpga));
        // Drops what was logged while connecting; several tests compare the whole log with an
        // exact list.
        log.take();
    }

    int gpio(unsigned n)
    {
        // Starts at a value that is no line level, so a read that leaves v alone matches neither 0
        // nor 1.
        int v = -1;
        gpioGetValue(n, &v);
        return v;
    }

    // Until the simulator has taken a request it answers with the named
    // fault: the asking thread is then inside its exchange, holding the lock.
    static bool waitForFaultedRequest(const std::string& mark, const std::string& fault)
    {
        // The blank in front keeps the text from matching inside a longer word; what follows the
        // fault's name is left open, so parameters after it do not matter.
        const std::string seen = " fault=" + fault;
        // 2000 rounds of 5 ms give the request at least 10 s to show up. After that the caller
        // gets false and its assertion fails, instead of the test waiting for ever.
        for (int i = 0; i < 2000; ++i) {
            for (const std::string& line : BoardClient::journalSince(mark))
                if (line.find(" uart ") != std::string::npos && line.find(seen) != std::string::npos)
                    return true;
            msleep(5);
        }
        return false;
    }

    // Declared before fpga and therefore destroyed after it: the capture is still in place while
    // the FPGAControl is taken down.
    LogCapture log;
    std::unique_ptr<FPGAControl> fpga;
};

TEST_F(FPGALink, ConnectsAndReadsTheVersion)
{
    std::string version;
    EXPECT_EQ(0, fpga->getVersion(version));
    EXPECT_EQ("V1.3", version);

    // A second answer that differs from the first shows that getVersion asks the FPGA afresh
    // instead of keeping the text from connecting. The zeros must be printed too: letter E with 0
    // and 0 reads "E0.0".
    ASSERT_EQ("ok", BoardClient::command("version E 0 0"));
    EXPECT_EQ(0, fpga->getVersion(version));
    EXPECT_EQ("E0.0", version);

    // The panel lines are outputs driven low from construction.
    for (unsigned n : {128u, 131u, 140u})
        EXPECT_EQ(0, gpio(n)) << n;
}

TEST_F(FPGALink, ConnectFailsWithoutTheDevices)
{
    // Without the simulator's socket the SPI path is a plain file: it opens,
    // but is no SPI device.
    ASSERT_EQ(0, ::system("umount /dev/spidev1.0"));
    FPGAControl noSpi;
    log.take();
    // The result tells which device failed: 2 for the SPI path, 1 for the UART.
    EXPECT_EQ(2, noSpi.connect());
    EXPECT_TRUE(contains(log.take(), "ERRO Connect SPI(/dev/spidev1.0) failed"));

    // The -l detaches the mount even while something has it open. The rm then takes away the mount
    // point itself, so opening the path fails, unlike the SPI path above, which still opens as a
    // plain file.
    ASSERT_EQ(0, ::system("umount -l /dev/ttyS2 && rm /dev/ttyS2"));
    FPGAControl noUart;
    log.take();
    EXPECT_EQ(1, noUart.connect());
    EXPECT_TRUE(contains(log.take(), "ERRO Connect Uart(/dev/ttyS2) failed"));
    std::string version = "unchanged";
    // The log line below is the connect error once more, so getVersion on a link without a UART
    // tries to connect by itself before it gives up. It also overwrites the caller's text with
    // "V0.0" rather than leaving it as it was.
    EXPECT_EQ(-1, noUart.getVersion(version));
    EXPECT_EQ("V0.0", version);
    EXPECT_TRUE(contains(log.take(), "ERRO Connect Uart(/dev/ttyS2) failed"));
}

TEST_F(FPGALink, MovesTheAxisAndSignalsTheEndOnTheDoneLine)
{
    // The height is the simulator's own measure above the zero switch, apart from the position
    // counter set on the next line. Both start at 50000, so counter and height agree until the
    // counter is set anew.
    ASSERT_EQ("ok", BoardClient::command("height 50000"));
    // 8 is the length of a frame in bytes and the result of a complete exchange; the operations in
    // these tests give -1 when the reply is missing or short.
    ASSERT_EQ(8, fpga->setPosition(50000));
    ASSERT_EQ(8, fpga->setVelocity(0, 2000));
    // Opened before the move starts, so that the end of a short move cannot come before there is a
    // descriptor to wait on.
    int fd = gpioOpenValueFd(203);
    ASSERT_GT(fd, 0);

    // 20000 steps at 2000 steps/s take 10 s, 100 ms at the tests' speed.
    std::string mark = BoardClient::mark("move");
    ASSERT_EQ(8, fpga->moveSteps(1, 20000, 0));
    EXPECT_EQ(1, gpio(203));  // raised before the reply
    int pos = 0;
    ASSERT_EQ(8, fpga->getPosition(pos));
    // The move may be anywhere by now, even finished, so only the range is fixed. Direction 1
    // counts down: from 50000 at the start to 50000 - 20000 = 30000 at the end.
    EXPECT_GE(pos, 30000);
    EXPECT_LE(pos, 50000);
    // The done line falls when the move ends. The 5000 ms are ample for a move of about 100 ms,
    // and a 1 tells that the edge came and not the time limit.
    EXPECT_EQ(1, gpioWaitEdge(fd, 5000));
    EXPECT_EQ(0, gpio(203));
    ASSERT_EQ(8, fpga->getPosition(pos));
    EXPECT_EQ(30000, pos);
    // Both start as the opposite of what is expected, so the checks pass only if getMotorStatus
    // really writes them.
    bool atZero = true, moving = true;
    ASSERT_EQ(8, fpga->getMotorStatus(pos, atZero, moving));
    EXPECT_EQ(30000, pos);
    EXPECT_FALSE(atZero);
    EXPECT_FALSE(moving);

    // Down onto the zero switch: the move ends there, whatever was asked.
    ASSERT_EQ(8, fpga->moveSteps(1, 80000, 0));
    EXPECT_EQ(1, gpioWaitEdge(fd, 5000));
    ASSERT_EQ(8, fpga->getMotorStatus(pos, atZero, moving));
    EXPECT_TRUE(atZero);
    EXPECT_EQ(0, pos);  // 30000 steps were left above the switch

    // Zero the counter, limit the travel, and go up past the limit.
    ASSERT_EQ(8, fpga->setPosition(0));
    // The axis stands on the switch with the counter at 0, so the limit of 4000 lies 4000 steps
    // above it. Direction 0 goes up: of the 10000 steps asked, 4000 are made, and the end is
    // signalled on the done line just as for a full move.
    ASSERT_EQ(8, fpga->setTravelLimit(4000));
    ASSERT_EQ(8, fpga->moveSteps(0, 10000, 0));
    EXPECT_EQ(1, gpioWaitEdge(fd, 5000));
    ASSERT_EQ(8, fpga->getMotorStatus(pos, atZero, moving));
    EXPECT_EQ(4000, pos);
    EXPECT_FALSE(atZero);
    ::close(fd);

    auto motor = BoardClient::only(BoardClient::journalSince(mark), "motor");
    // A move leaves two lines, one at its start and one at its end, so three moves give six: the
    // starts at 0, 2 and 4, the last end at 5. The size is asserted first because the checks below
    // index into the list.
    ASSERT_GE(motor.size(), 6u) << joined(motor);
    EXPECT_EQ(0u, motor[0].find("move down 20000 steps")) << motor[0];
    EXPECT_EQ(0u, motor[2].find("move down 30000 steps (asked 80000)")) << motor[2];
    EXPECT_EQ(0u, motor[4].find("move up 4000 steps (asked 10000)")) << motor[4];
    EXPECT_EQ("done position 4000 height 4000 zero 0", motor[5]);
}

TEST_F(FPGALink, StopMotorHaltsAMove)
{
    // 100000 steps at this rate take 10000 s, still 100 s at the tests' hundredfold speed. The
    // done line can therefore not fall by itself before the checks below.
    ASSERT_EQ(8, fpga->setVelocity(0, 10));  // 10 steps/s: a long move
    ASSERT_EQ(8, fpga->moveSteps(0, 100000, 0));
    EXPECT_EQ(1, gpio(203));
    ASSERT_EQ(8, fpga->stopMotor());
    // Read at once, without waiting for an edge: the line has to be low by the time stopMotor
    // returns.
    EXPECT_EQ(0, gpio(203));
    EXPECT_EQ("0", BoardClient::stateField("moving"));
}

TEST_F(FPGALink, SwitchesTheLightAndSetsItsPwm)
{
    std::string mark = BoardClient::mark("light");
    ASSERT_EQ(8, fpga->setLightPeriod(10, 10, 10, 10));
    ASSERT_EQ(8, fpga->setLightDuty(5, 5, 5, 5));
    // Neither 0 nor 1, nor the -1 that getLightState gives for a reply it cannot place, so a state
    // left unwritten is noticed.
    int state = -2;
    ASSERT_EQ(8, fpga->getLightState(state));
    EXPECT_EQ(0, state);
    ASSERT_EQ(8, fpga->switchLight(1, 1, 1, 1));
    ASSERT_EQ(8, fpga->getLightState(state));
    EXPECT_EQ(1, state);
    ASSERT_EQ(8, fpga->switchLight(0, 0, 0, 0));
    ASSERT_EQ(8, fpga->getLightState(state));
    EXPECT_EQ(0, state);

    auto uart = BoardClient::only(BoardClient::journalSince(mark), "uart");
    ASSERT_GE(uart.size(), 4u);
    // The four values travel as one byte each in the last half of the frame, 10 as 0A and 5 as 05.
    // The blank in the text marks the end of the frame, so a longer frame would not match.
    EXPECT_EQ(0u, uart[0].find("5A2700000A0A0A0A ")) << uart[0];
    EXPECT_EQ(0u, uart[1].find("5A28000005050505 ")) << uart[1];
    auto fpgaLines = BoardClient::only(BoardClient::journalSince(mark), "fpga");
    // On goes out as 27 and off as 17 for each of the four outputs, so the two calls of
    // switchLight leave these two lines.
    EXPECT_TRUE(contains(fpgaLines, "light 27 27 27 27")) << joined(fpgaLines);
    EXPECT_TRUE(contains(fpgaLines, "light 17 17 17 17")) << joined(fpgaLines);
}

TEST_F(FPGALink, SwitchesTheScreenWithThePanelReset)
{
    std::string mark = BoardClient::mark("screen");
    // Before the first setScreen the link already counts the screen as off, in step with the panel
    // lines that are low from construction.
    EXPECT_TRUE(fpga->isScreenOff());
    ASSERT_EQ(8, fpga->setScreen(1));
    EXPECT_TRUE(fpga->isScreenOn());
    for (unsigned n : {128u, 131u, 140u})
        EXPECT_EQ(1, gpio(n)) << n;
    ASSERT_EQ(8, fpga->setScreen(0));
    EXPECT_TRUE(fpga->isScreenOff());
    for (unsigned n : {128u, 131u, 140u})
        EXPECT_EQ(0, gpio(n)) << n;

    msleep(50);  // the simulator looks at the output lines every 5 ms

    // From a high line, switching on pulses 131 low before the switch frame.
    ASSERT_EQ(0, gpioSetValue(131, 1));
    // Gives the simulator time to record 131 going high before the next mark. Without the wait
    // that change could land among the pulse's events, or the simulator could miss the high level
    // and see no fall at all.
    msleep(50);
    std::string pulse = BoardClient::mark("pulse");
    ASSERT_EQ(8, fpga->setScreen(1));
    msleep(50);

    auto events = [](const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        for (const std::string& l : lines) {
            std::string rest = l.substr(l.find(' ') + 1);
            if (rest.rfind("gpio 131", 0) == 0 || rest.rfind("fpga screen", 0) == 0)
                out.push_back(rest);
        }
        return out;
    };
    // Reaches from the first mark to the end and so includes the pulse as well. That does no harm,
    // as the search below stops at the single switching off.
    auto first = events(BoardClient::journalSince(mark));
    auto second = events(BoardClient::journalSince(pulse));
    // Switching off: the frame first, then the lines go low.
    auto off = std::find(first.begin(), first.end(), "fpga screen off");
    // Both conditions are needed before the line after the frame is read: the frame was found, and
    // it is not the last event.
    ASSERT_TRUE(off != first.end() && off + 1 != first.end()) << joined(first);
    EXPECT_EQ("gpio 131 0", *(off + 1));
    // The list is compared whole: 131 falls, rises again, and only then the switch frame arrives.
    // A frame sent before the reset was over would change the order.
    EXPECT_EQ((std::vector<std::string>{"gpio 131 0", "gpio 131 1", "fpga screen on"}), second);
}

TEST_F(FPGALink, SendsAWholeImageThatArrivesBitExact)
{
    // Makes the simulator write each shown image to a file, which is compared byte by byte further
    // down.
    ASSERT_EQ("ok", BoardClient::command("pgm on"));
    const unsigned width = 1440, rows = 900;
    std::vector<uint8_t> image(width * rows);
    // A fixed seed gives the same image in every run, while its irregular bytes make a lost,
    // doubled or swapped block visible in the checksum.
    std::mt19937 rng(1234);
    for (auto& p : image)
        p = static_cast<uint8_t>(rng());
    std::string mark = BoardClient::mark("image");
    // The result is the length of the last write and not the total: half a row, 720 bytes, and 4
    // more for the header and the two closing bytes, 724.
    EXPECT_EQ(static_cast<int>(width / 2 + 4),
              fpga->sendImage(image.data(), static_cast<int>(image.size()), width / 2, width, rows));
    EXPECT_EQ(8, fpga->showImage());

    char expected[96];
    // The journal line is built in full, so size, checksum and error count have to agree together.
    // The start value and final XOR of 0xFFFFFFFF are those of the usual CRC-32.
    std::snprintf(expected, sizeof expected, "show %ux%u crc32 %08X errors 0", width, rows,
                  fpga->crc32Update(image.data(), image.size(), 0xFFFFFFFFu, 0xFFFFFFFFu));
    auto shows = BoardClient::only(BoardClient::journalSince(mark), "fpga");
    ASSERT_EQ(1u, shows.size()) << joined(BoardClient::journalSince(mark));
    EXPECT_EQ(expected, shows[0]);
    EXPECT_TRUE(BoardClient::only(BoardClient::journalSince(mark), "spi").empty());

    std::string pgm = readFile(BoardClient::dir() + "/frames/show-00001.pgm");
    // The head of a binary greyscale PGM file: width, height and highest value as text, after
    // which the pixels follow as raw bytes.
    std::string header = "P5\n1440 900\n255\n";
    // The size is asserted first because the memcmp below reads image.size() bytes behind the
    // header.
    ASSERT_EQ(header.size() + image.size(), pgm.size());
    EXPECT_EQ(header, pgm.substr(0, header.size()));
    EXPECT_EQ(0, std::memcmp(image.data(), pgm.data() + header.size(), image.size()));

    // Rows of zero send nothing.
    EXPECT_EQ(0, fpga->sendImage(image.data(), 0, width / 2, width, 0));
}

TEST_F(FPGALink, ImageRowsGoAsTwoHalvesWithTheirHeaders)
{
    ASSERT_EQ("ok", BoardClient::command("spi-log on"));
    // Two rows of 8 pixels, each with its own value from 10 to 1F, so the logged bytes show
    // directly which pixel went where.
    uint8_t image[16];
    for (int i = 0; i < 16; ++i)
        image[i] = static_cast<uint8_t>(0x10 + i);
    std::string mark = BoardClient::mark("rows");
    EXPECT_EQ(8, fpga->sendImage(image, 16, 4, 8, 2));
    // FAAF opens the first block of the image and F55F each later one, even at the start of the
    // second row. Then come 4 pixels and two zero bytes: 2 + 4 + 2 = 8. The first row, 10 to 17,
    // goes as 10 to 13 and 14 to 17.
    EXPECT_EQ((std::vector<std::string>{"write 8 FAAF101112130000", "write 8 F55F141516170000",
                                        "write 8 F55F18191A1B0000", "write 8 F55F1C1D1E1F0000"}),
              BoardClient::only(BoardClient::journalSince(mark), "spi"));
}

// Rows cut into chunks of a given size; layout 2 interleaves the halves.
TEST_F(FPGALink, ImageRowsInChunksArriveInTheirLayout)
{
    // Tells the simulator how many blocks make up a row. Both images here keep to it: 12 / 4 = 3
    // and 1440 / 480 = 3.
    ASSERT_EQ("ok", BoardClient::command("spi-chunks 3"));
    ASSERT_EQ("ok", BoardClient::command("spi-log on"));
    uint8_t small[24];
    for (int i = 0; i < 24; ++i)
        small[i] = static_cast<uint8_t>(0x10 + i);
    std::string mark = BoardClient::mark("interleaved");
    EXPECT_EQ(8, fpga->sendImageRows(small, 4, 12, 2, 2));
    // Layout 2 takes a pixel from each half of the row in turn. The first row, 10 to 1B, has the
    // halves 10 to 15 and 16 to 1B and becomes 10 16 11 17 12 18 and so on; only then is it cut
    // into blocks of 4. The second row starts anew with 1C and 22, so the halves are those of a
    // row, not of the whole image.
    EXPECT_EQ((std::vector<std::string>{"write 8 FAAF101611170000", "write 8 F55F121813190000",
                                        "write 8 F55F141A151B0000", "write 8 F55F1C221D230000",
                                        "write 8 F55F1E241F250000", "write 8 F55F202621270000"}),
              BoardClient::only(BoardClient::journalSince(mark), "spi"));
    ASSERT_EQ(8, fpga->showImage());
    // The same order written out by hand for both rows. The simulator's checksum covers the bytes
    // as they arrive, so the checksum of small itself would not match.
    const uint8_t interleaved[24] = {0x10, 0x16, 0x11, 0x17, 0x12, 0x18, 0x13, 0x19, 0x14, 0x1A, 0x15, 0x1B,
                                     0x1C, 0x22, 0x1D, 0x23, 0x1E, 0x24, 0x1F, 0x25, 0x20, 0x26, 0x21, 0x27};
    char expected[96];
    std::snprintf(expected, sizeof expected, "show 12x2 crc32 %08X errors 0",
                  fpga->crc32Update(interleaved, 24, 0xFFFFFFFFu, 0xFFFFFFFFu));
    EXPECT_EQ((std::vector<std::string>{expected}), BoardClient::only(BoardClient::journalSince(mark), "fpga"));

    // A large image in layout 1 arrives unchanged.
    ASSERT_EQ("ok", BoardClient::command("spi-log off"));
    const unsigned width = 1440, rows = 300;
    std::vector<uint8_t> image(width * rows);
    std::mt19937 rng(99);
    for (auto& p : image)
        p = static_cast<uint8_t>(rng());
    mark = BoardClient::mark("plain");
    // Again the length of the last write: 480 pixels and 4 bytes around them, 484.
    EXPECT_EQ(static_cast<int>(width / 3 + 4), fpga->sendImageRows(image.data(), width / 3, width, rows, 1));
    ASSERT_EQ(8, fpga->showImage());
    std::snprintf(expected, sizeof expected, "show 1440x300 crc32 %08X errors 0",
                  fpga->crc32Update(image.data(), image.size(), 0xFFFFFFFFu, 0xFFFFFFFFu));
    EXPECT_EQ((std::vector<std::string>{expected}), BoardClient::only(BoardClient::journalSince(mark), "fpga"));

    EXPECT_EQ(0, fpga->sendImageRows(image.data(), 480, width, 0, 1));
    // Blocks of size 0 would never use up a row, so this has to come back with 0 instead of
    // starting to cut.
    EXPECT_EQ(0, fpga->sendImageRows(image.data(), 0, width, rows, 1));
}

// Data in packets: each packet's header names its kind, index and length.
TEST_F(FPGALink, PacketsCarryTheWholeData)
{
    std::vector<uint8_t> data(1000);
    std::mt19937 rng(7);
    for (auto& b : data)
        b = static_cast<uint8_t>(rng());
    // The simulator's checksum runs on over the packets, so the line of packet 2 covers bytes 0 to
    // 899 and not just its own 300. Hence the checksum of the first n bytes and not of a slice.
    auto crcOf = [&](size_t n) { return fpga->crc32Update(data.data(), n, 0xFFFFFFFFu, 0xFFFFFFFFu); };
    char line[4][128];
    // 1000 bytes in packets of 300 give 300, 300, 300 and 100. Kind 0 is the first packet, 1 one
    // in between and 2 the last, and the total counts the bytes so far.
    std::snprintf(line[0], sizeof line[0], "packet 0 kind 0 300 bytes total 300 crc32 %08X errors 0", crcOf(300));
    std::snprintf(line[1], sizeof line[1], "packet 1 kind 1 300 bytes total 600 crc32 %08X errors 0", crcOf(600));
    std::snprintf(line[2], sizeof line[2], "packet 2 kind 1 300 bytes total 900 crc32 %08X errors 0", crcOf(900));
    std::snprintf(line[3], sizeof line[3], "packet 3 kind 2 100 bytes total 1000 crc32 %08X errors 0",
                  crcOf(1000));
    std::string mark = BoardClient::mark("packets");
    // The length of the last packet sent: its 100 bytes of data and 16 more around them. The
    // single packet below gives 200 + 16 = 216 in the same way.
    EXPECT_EQ(116, fpga->sendPackets(data.data(), 1000, 300));
    EXPECT_EQ((std::vector<std::string>{line[0], line[1], line[2], line[3]}),
              BoardClient::only(BoardClient::journalSince(mark), "fpga"));

    // Data that fits one packet goes as the first packet alone.
    std::snprintf(line[0], sizeof line[0], "packet 0 kind 0 200 bytes total 200 crc32 %08X errors 0", crcOf(200));
    mark = BoardClient::mark("one");
    // The only packet is also the last one, yet it keeps kind 0; kind 2 appears only when the data
    // needs more than one packet.
    EXPECT_EQ(216, fpga->sendPackets(data.data(), 200, 300));
    EXPECT_EQ((std::vector<std::string>{line[0]}), BoardClient::only(BoardClient::journalSince(mark), "fpga"));

    mark = BoardClient::mark("nothing");
    EXPECT_EQ(0, fpga->sendPackets(data.data(), 0, 300));
    EXPECT_EQ(0, fpga->sendPackets(data.data(), 100, 0));
    EXPECT_TRUE(BoardClient::only(BoardClient::journalSince(mark), "spi").empty());
}

// Firmware through the FPGA's loader: the file is read first, the loader is
// started, the blocks go with their CRC-16, and both waits end in time.
TEST_F(FPGALink, FirmwareOverSpiThroughTheLoader)
{
    TempDir dir;
    std::mt19937 rng(3);
    auto firmware = [&](size_t n) {
        std::string s(n, '\0');
        for (auto& c : s)
            c = static_cast<char>(rng());
        return s;
    };
    // Short limits, so that the cases in which the loader never answers as hoped end after about
    // 300 ms of waiting each.
    FPGAControl::SpiUpgradeTiming quick;
    quick.readyMs = 300;
    quick.programmedMs = 300;
    quick.settleMs = 0;
    // The result tells where the upgrade ended: 0 done, -1 no file to read, -3 an empty file, -2
    // the loader not ready, -4 the blocks sent but never reported as programmed. SIZE_MAX stands
    // for no file because 0 is needed for the empty one.
    struct Case {
        const char* name;
        size_t size;        // bytes of the firmware file; SIZE_MAX: no file
        const char* fault;  // made before the upgrade, or nullptr
        int result;
        int blocks;         // blocks the loader took, -1: loader never started
    } cases[] = {
        {"three blocks", 600, nullptr, 0, 3},
        {"exactly two blocks", 512, nullptr, 0, 2},
        {"one block", 100, nullptr, 0, 1},
        {"missing file", SIZE_MAX, nullptr, -1, -1},
        {"empty file", 0, nullptr, -3, -1},
        {"loader never ready", 600, "fault byte 7 00 cmd=26 count=-1", -2, -1},
        {"loader silent", 600, "fault none cmd=26 count=-1", -2, -1},
        {"never programmed", 600, "fault byte 7 0B cmd=26 count=-1", -4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Faults with count=-1 go on beyond one request. They are cleared here and again after the
        // upgrade, so that no case meets the fault of the one before.
        ASSERT_EQ("ok", BoardClient::command("clear"));
        const std::string path = dir.file(std::string(c.name) + ".bin");
        std::string data;
        if (c.size != SIZE_MAX) {
            data = firmware(c.size);
            writeFile(path, data);
        }
        if (c.fault) {
            ASSERT_EQ("ok", BoardClient::command(c.fault));
        }
        std::string mark = BoardClient::mark(c.name);
        testing::internal::CaptureStdout();
        // A wait without a limit would hang here.
        EXPECT_EQ(c.result, fpga->upgradeBySPI(path, quick));
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_EQ("ok", BoardClient::command("clear"));

        auto lines = BoardClient::journalSince(mark);
        auto uart = BoardClient::only(lines, "uart");
        auto fpgaLines = BoardClient::only(lines, "fpga");
        // The start frame has to be the first one. setLightPeriod uses the same command byte 27,
        // so the zero arguments belong to the match.
        const bool started = !uart.empty() && uart[0].rfind("5A27000000000000", 0) == 0;
        if (c.blocks < 0) {
            EXPECT_TRUE(BoardClient::only(lines, "spi").empty()) << joined(lines);
            // Without firmware to send, the loader must not even be started. When the loader is
            // the one that fails, the start frame may have gone out, so nothing is said about it.
            if (c.size == SIZE_MAX || c.size == 0) {
                EXPECT_FALSE(started) << joined(uart);
            }
            continue;
        }
        EXPECT_TRUE(started) << joined(uart);
        EXPECT_TRUE(BoardClient::only(lines, "spi").empty()) << joined(lines);  // no bad block
        std::string padded = data;
        // The last block is filled up with zeros to 256 bytes: 600 becomes 768, 100 becomes 256,
        // and 512 stays as it is, without an extra empty block.
        padded.resize(static_cast<size_t>(c.blocks) * 256, '\0');
        char expected[128];
        // This line is also expected when the upgrade gives -4: the loader has taken all three
        // blocks, and only its status reply is altered by the fault.
        std::snprintf(expected, sizeof expected, "loader programmed %d blocks %zu bytes crc32 %08X", c.blocks,
                      padded.size(),
                      fpga->crc32Update(reinterpret_cast<const uint8_t*>(padded.data()), padded.size(), 0xFFFFFFFFu,
                                        0xFFFFFFFFu));
        EXPECT_TRUE(contains(fpgaLines, expected)) << joined(fpgaLines);
        EXPECT_NE(std::string::npos, out.find("file size:" + std::to_string(c.size) + "\n")) << out;
        // The printed memory size is the padded one, while file size and read count stay those of
        // the file: 768 against 600 in the first case.
        EXPECT_NE(std::string::npos, out.find("mem size:" + std::to_string(padded.size()) + "\n")) << out;
        EXPECT_NE(std::string::npos, out.find("read count: " + std::to_string(c.size) + "\n")) << out;
    }
}

// Each operation's frame as the FPGA receives it, and what comes back.
TEST_F(FPGALink, FramesCarryTheirArguments)
{
    int16_t v16 = 0;
    uint8_t state = 0;
    // A frame is 5A, the command, two more bytes and four argument bytes, highest first:
    // setVelocity(1, 2400) gives 21, 01, 00 and 00000960. The table also fixes the odd values:
    // command04 keeps only the low byte 34 of 0x1234, -2 goes as FFFFFFFE, and the 2 given to
    // moveSteps goes out as 01.
    struct Case {
        std::function<int(FPGAControl&)> op;
        const char* frame;
        int result;
    } cases[] = {
        {[](FPGAControl& f) { return f.command02(); }, "5A02000000000000", 8},
        {[](FPGAControl& f) { return f.command04(0x1234); }, "5A04000000000034", 8},
        {[](FPGAControl& f) { return f.command05(0x0102, 0x0304); }, "5A05000001020304", 8},
        {[&](FPGAControl& f) { return f.command06(v16); }, "5A06000000000000", 8},
        {[](FPGAControl& f) { return f.setMotorLocator(1); }, "5A0A000000000001", 8},
        {[](FPGAControl& f) { return f.stopMotor(); }, "5A12000000000000", 8},
        {[](FPGAControl& f) { return f.setMicroStep(16); }, "5A13000000000010", 8},
        {[](FPGAControl& f) { return f.setPosition(-2); }, "5A180000FFFFFFFE", 8},
        {[](FPGAControl& f) { return f.setMotorParam(100); }, "5A20000000000064", 8},
        {[](FPGAControl& f) { return f.setVelocity(1, 2400); }, "5A21010000000960", 8},
        {[](FPGAControl& f) { return f.setAcceleration(0, 320); }, "5A22000000000140", 8},
        {[](FPGAControl& f) { return f.setDeceleration(2, 0); }, "5A23020000000000", 8},
        {[](FPGAControl& f) { return f.setTravelLimit(320000); }, "5A2400000004E200", 8},
        {[](FPGAControl& f) { return f.moveSteps(2, 0, 0); }, "5A25000100000000", 8},
        {[](FPGAControl& f) { return f.command26(1, 2, 3, 4); }, "5A26000001020304", 8},
        {[](FPGAControl& f) { return f.switchLight(1, 0, 1, 0); }, "5A29000027172717", 8},
        {[](FPGAControl& f) { return f.command2B(0x0A0B0C0D, 5, 6); }, "5A2B05060A0B0C0D", 8},
        {[&](FPGAControl& f) { return f.getScreenStatus(state); }, "5A08000000000000", 8},
        {[](FPGAControl& f) { return f.startUpgrade(); }, "5A27000000000000", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        std::string mark = BoardClient::mark("frame");
        EXPECT_EQ(c.result, c.op(*fpga));
        auto uart = BoardClient::only(BoardClient::journalSince(mark), "uart");
        // One operation is one exchange, so a second frame, such as a repeated try, would fail
        // here.
        ASSERT_EQ(1u, uart.size());
        // The first 16 hex digits are the 8 bytes sent; the rest of the line is left aside.
        EXPECT_EQ(c.frame, uart[0].substr(0, 16));
    }
    EXPECT_TRUE(log.take().empty());  // every readback matched

    // The self test passes against an FPGA that returns each byte one later.
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, fpga->spiSelfTest());
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("***SPI READBACK TEST***"));

    // Raw bytes go out as they are; the reply is printed, a short one logged.
    ASSERT_EQ(8, fpga->setPosition(0x01020304));
    // 17 is the command that getPosition sends. Its reply carries the position just set in the
    // last four bytes, highest first, and four different bytes show their order.
    const uint8_t raw[8] = {0x5A, 0x17, 0, 0, 0, 0, 0, 0};
    std::string mark = BoardClient::mark("raw");
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, fpga->exchangeRaw(raw, 8));
    EXPECT_EQ("***read UART: \t0x5A 0x17 0x00 0x00 0x01 0x02 0x03 0x04 \n", testing::internal::GetCapturedStdout());
    auto uart = BoardClient::only(BoardClient::journalSince(mark), "uart");
    ASSERT_EQ(1u, uart.size());
    EXPECT_EQ("5A17000000000000", uart[0].substr(0, 16));
    ASSERT_EQ("ok", BoardClient::command("fault short 3 cmd=17"));
    log.take();
    testing::internal::CaptureStdout();
    // A short reply does not change the result of exchangeRaw, which is 0 here too; the log line
    // is the only sign of it.
    EXPECT_EQ(0, fpga->exchangeRaw(raw, 8));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::vector<std::string>{"ERRO Uart read error, count(3), CMD(0x17)"}, log.take());
}

// A misbehaving FPGA: each case gives the operation's result and log lines.
TEST_F(FPGALink, BadRepliesGiveTheirResultAndLogLine)
{
    // The results follow one pattern: no reply or a short one gives -1, while a complete reply
    // that differs from what was set still gives 8 and leaves two log lines, the bytes sent and
    // the bytes received. The log is compared as a whole, so extra lines fail as well.
    struct Case {
        const char* fault;
        std::function<int(FPGAControl&)> op;
        int result;
        std::vector<std::string> lines;
    } cases[] = {
        {"fault short 7 cmd=01", [](FPGAControl& f) { std::string v; return f.getVersion(v); }, -1,
         {"ERRO Uart read error, count(7), CMD(0x01)"}},
        {"fault none cmd=17", [](FPGAControl& f) { int p; return f.getPosition(p); }, -1,
         {"ERRO Uart read error, count(0), CMD(0x17)"}},
        {"fault late 1300 cmd=09",
         [](FPGAControl& f) { int p; bool a, b; return f.getMotorStatus(p, a, b); }, -1,
         {"ERRO Uart read error, count(0), CMD(0x09)"}},
        {"fault readback cmd=21", [](FPGAControl& f) { return f.setVelocity(1, 0x1234); }, 8,
         {"ERRO ReadBack Error, Set [21 01 00 00 00 12 34]", "ERRO ReadBack Error, Get [21 01 00 00 00 12 35]"}},
        {"fault readback cmd=25", [](FPGAControl& f) { return f.moveSteps(1, 0, 1); }, 8,
         {"ERRO ReadBack Error, Set [25 01 01 00 00 00 00]", "ERRO ReadBack Error, Get [25 01 01 00 00 00 01]"}},
        {"fault show 1C 21", [](FPGAControl& f) { return f.showImage(); }, -1, {"ERRO showImage Error 1C 21"}},
        {"fault short 3 cmd=03", [](FPGAControl& f) { return f.showImage(); }, -1,
         {"ERRO Uart read error, count(3), CMD(0x03)", "ERRO showImage Error 00 00"}},
        {"fault byte 7 00 cmd=2A",
         [](FPGAControl& f) {
             // The table has room for one result only, so the two checks are folded into a 1: the
             // exchange itself succeeds with 8, and a state byte of 00, neither on nor off, turns
             // s from 5 into -1.
             int s = 5;
             int r = f.getLightState(s);
             return r == 8 && s == -1 ? 1 : 0;
         },
         1, {}},
        {"fault none cmd=07", [](FPGAControl& f) { return f.setScreen(0); }, -1,
         {"ERRO Uart read error, count(0), CMD(0x07)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_EQ("ok", BoardClient::command(c.fault));
        log.take();
        EXPECT_EQ(c.result, c.op(*fpga));
        EXPECT_EQ(c.lines, log.take());
        // The link is sound again on the next exchange: a late reply that
        // came in meanwhile is dropped by the input flush, not taken for the
        // reply of the next command.
        msleep(400);
        int pos = -1;
        EXPECT_EQ(8, fpga->getPosition(pos));
        std::string version;
        // The faults above carry no count and are not cleared, so each is spent on a single
        // request. That is why the version can be read here even right after a fault on command
        // 01.
        EXPECT_EQ(0, fpga->getVersion(version));
        EXPECT_EQ("V1.3", version);
        log.take();
    }
    // Switching the screen off with no answer still drives the panel lines low.
    for (unsigned n : {128u, 131u, 140u})
        EXPECT_EQ(0, gpio(n)) << n;
}

TEST_F(FPGALink, ReleaseLockLeavesARunningExchangeAlone)
{
    // One thread waits 600 ms for its version reply while another frees the
    // lock and sends its own command: the exchanges must not interleave.
    ASSERT_EQ("ok", BoardClient::command("fault late 600 cmd=01"));
    const std::string mark = BoardClient::mark("slow");
    std::string version;
    // Runs in a thread of its own, which writes to version. The future is declared after version
    // and its destructor waits for the thread, so the text outlives the call even if an assertion
    // leaves the test early.
    auto slow = std::async(std::launch::async, [&] { return fpga->getVersion(version); });
    // Without this wait releaseLock could run before the slow exchange has taken the lock, and the
    // test would show nothing.
    ASSERT_TRUE(waitForFaultedRequest(mark, "late"));
    EXPECT_EQ(0, fpga->releaseLock());
    ASSERT_EQ(8, fpga->setPosition(777));
    int pos = 0;
    EXPECT_EQ(8, fpga->getPosition(pos));
    EXPECT_EQ(777, pos);
    // get() waits for the thread to end, so version may be read only after it. The right text then
    // shows that the slow call got its own reply and not that of one of the position commands.
    EXPECT_EQ(0, slow.get());
    EXPECT_EQ("V1.3", version);
    // With nothing running it is harmless.
    EXPECT_EQ(0, fpga->releaseLock());
    EXPECT_EQ(8, fpga->getPosition(pos));
}

// Runs a single getVersion in a PThread, because the test needs a thread it can cancel in the
// middle of an exchange. It keeps only a reference, so the FPGAControl has to outlive the thread.
class ExchangeThread : public PThread {
public:
    explicit ExchangeThread(FPGAControl& f) : m_fpga(f) {}
    std::atomic<bool> inside{false};

protected:
    void* threadMain() override
    {
        inside = true;
        std::string v;
        m_fpga.getVersion(v);
        return nullptr;
    }

private:
    FPGAControl& m_fpga;
};

TEST_F(FPGALink, ACancelledExchangeLeavesTheLockFree)
{
    ASSERT_EQ("ok", BoardClient::command("fault none cmd=01"));
    const std::string mark = BoardClient::mark("unanswered");
    ExchangeThread t(*fpga);
    ASSERT_EQ(0, t.create(false, 1 << 20));
    ASSERT_TRUE(waitForFaultedRequest(mark, "none"));  // now waiting for the reply, holding the lock
    t.cancel();
    // Waits until the cancelled thread is gone, so that whatever it does on its way out is over
    // before the next exchange asks for the lock.
    t.join();
    // Asked from another thread so that the wait can have a limit: a lock still held shows as 5 s
    // without a result.
    auto next = std::async(std::launch::async, [&] {
        int pos = 0;
        return fpga->getPosition(pos);
    });
    ASSERT_EQ(std::future_status::ready, next.wait_for(std::chrono::seconds(5)));
    EXPECT_EQ(8, next.get());
}

TEST(FPGAChecksums, Crc32AndCrc16)
{
    // The checksums need no devices, so this object is never connected.
    FPGAControl f;
    const uint8_t text[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // The digits 1 to 9 are the customary check input for checksums; CBF43926 is the well-known
    // value for CRC-32 and 31C3 the one for CRC-16 with polynomial 1021 and start value 0.
    EXPECT_EQ(0xCBF43926u, f.crc32Update(text, 9, 0xFFFFFFFFu, 0xFFFFFFFFu));
    EXPECT_EQ(0x31C3, FPGAControl::crc16(text, 9));
    // Without data only the start value and the final XOR are left: 12345678 with FF gives
    // 12345687.
    EXPECT_EQ(0x12345678u ^ 0xFFu, f.crc32Update(text, 0, 0x12345678u, 0xFFu));
    EXPECT_EQ(0, FPGAControl::crc16(text, 0));
}

// The JTAG tool is run with an argument vector: a firmware path from a
// stick with blanks and shell characters reaches it as one argument.
class JtagUpgrade : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the path is set here; each test writes the tool itself with makeTool, as the ID and
        // status it reports differ.
        tool = dir.file("jtag-test");
        calls = dir.file("calls");
        fpga = std::make_unique<FPGAControl>();
    }
    // A stand-in tool: "-I" prints the ID line, "-S" the status line; every
    // call appends its arguments, one per line, to the calls file.
    void makeTool(const std::string& id, const std::string& status)
    {
        // The quoted "$@" keeps an argument with blanks whole, so it fills exactly one line of the
        // calls file, and the "--" after each call shows where one ends and the next begins.
        writeFile(tool, "#!/bin/sh\n"
                        "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + calls + "'; done\n"
                        "echo -- >> '" + calls + "'\n"
                        "case \"$1\" in\n"
                        "  -I) echo 'JTAG ID code: " + id + " device' ;;\n"
                        "  -S) echo 'JTAG status is: " + status + " done' ;;\n"
                        "esac\n");
        ::chmod(tool.c_str(), 0755);
    }
    TempDir dir;
    std::string tool, calls;
    std::unique_ptr<FPGAControl> fpga;
};

TEST_F(JtagUpgrade, RunsTheToolWithArgumentsOnly)
{
    makeTool("1100581b", "0f");
    const std::string file = dir.path() + "/usb stick; touch " + dir.file("pwned") + " $(id)/lattice.vme";
    EXPECT_EQ(0, fpga->upgradeGYFPGA(tool, file));
    EXPECT_FALSE(fileExists(dir.file("pwned")));
    // Three calls in a fixed order: ask the ID, program, ask the status. The path stands on one
    // line, unchanged, and so arrived as a single argument.
    EXPECT_EQ((std::vector<std::string>{"-I", "--", "-D", "/dev/jtag", "-V", "-F", file, "--", "-S", "--"}),
              splitLines(readFile(calls)));
}

TEST_F(JtagUpgrade, RefusesAnUnknownDevice)
{
    makeTool("1100482b", "0f");
    EXPECT_EQ(-1, fpga->upgradeGYFPGA(tool, dir.file("lattice.vme")));
    // The ID call is the only one: a device with another ID is refused before anything is
    // programmed.
    EXPECT_EQ((std::vector<std::string>{"-I", "--"}), splitLines(readFile(calls)));
}

TEST_F(JtagUpgrade, GivesUpAfterThreeFailedAttempts)
{
    // This ID is accepted like 1100581b, so the status 00 alone makes the upgrade fail. The result
    // is then -2, apart from the -1 for a refused device.
    makeTool("1100481b", "00");
    const std::string file = dir.file("lattice.vme");
    EXPECT_EQ(-2, fpga->upgradeGYFPGA(tool, file));
    // The ID once, then three rounds of programming and asking the status.
    std::vector<std::string> expected{"-I", "--"};
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), {"-D", "/dev/jtag", "-V", "-F", file, "--", "-S", "--"});
    EXPECT_EQ(expected, splitLines(readFile(calls)));
}

// The tool runner passes its text as one argument, never through a shell.
TEST_F(JtagUpgrade, RunToolPassesItsTextAsOneArgument)
{
    makeTool("1100581b", "0f");
    const std::string arg = "-F " + dir.file("a b") + "; touch " + dir.file("pwned") + " $(id)";
    EXPECT_EQ(0, FPGAControl::runTool(tool, arg));
    // An empty text leaves only the closing "--" of its call in the list below.
    EXPECT_EQ(0, FPGAControl::runTool(tool, ""));
    EXPECT_FALSE(fileExists(dir.file("pwned")));
    EXPECT_EQ((std::vector<std::string>{arg, "--", "--"}), splitLines(readFile(calls)));

    const std::string failing = dir.file("failing");
    writeFile(failing, "#!/bin/sh\nexit 3\n");
    ::chmod(failing.c_str(), 0755);
    EXPECT_EQ(3, FPGAControl::runTool(failing, "x"));
    // A tool's own exit code comes back unchanged, such as the 3 above; one that cannot be started
    // gives 127, the code shells use for a command not found.
    EXPECT_EQ(127, FPGAControl::runTool(dir.file("no such tool"), "x"));
}

TEST(FPGASaveData, WritesTheWholeBufferOrFails)
{
    TempDir dir;
    std::vector<uint8_t> data(70000);
    // Steps of 7 run through all 256 byte values before they repeat, so a stretch that is missing
    // or shifted by less than 256 bytes shows in the comparison.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7);
    const std::string path = dir.file("dump.bin");
    writeFile(path, std::string(100000, 'x'));  // an older, longer file is replaced
    testing::internal::CaptureStdout();
    EXPECT_EQ(70000, FPGAControl::saveData(path, data.data(), 70000));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ("filename: " + path + "\ndata size(70000)  written(70000)\n", out);
    const std::string back = readFile(path);
    ASSERT_EQ(data.size(), back.size());
    EXPECT_EQ(0, std::memcmp(data.data(), back.data(), data.size()));
    struct stat st;
    ASSERT_EQ(0, ::stat(path.c_str(), &st));
    // st_mode also holds the file type, hence the mask. What is left has to be full rights for the
    // owner and none for others.
    EXPECT_EQ(0700u, st.st_mode & 0777);

    testing::internal::CaptureStdout();
    // A missing directory is not created; the call fails with -1.
    EXPECT_EQ(-1, FPGAControl::saveData(dir.file("missing/dump.bin"), data.data(), 10));
    testing::internal::GetCapturedStdout();
    // A disk that fills part way: the short write is reported as a failure.
    {
        // Lets files grow to 4096 bytes only, within this block, so that the write of 70000 bytes
        // stops part way.
        FileSizeLimit limit(4096);
        testing::internal::CaptureStdout();
        EXPECT_EQ(-1, FPGAControl::saveData(dir.file("full.bin"), data.data(), 70000));
        // The printed count is what reached the file, 4096 of 70000, although the result is -1 and
        // not that count.
        EXPECT_EQ("filename: " + dir.file("full.bin") + "\ndata size(70000)  written(4096)\n",
                  testing::internal::GetCapturedStdout());
    }
}

}  // namespace
