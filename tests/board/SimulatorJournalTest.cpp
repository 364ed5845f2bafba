// Every control command of the simulator, once or more, and every kind of
// journal line, compared with a recorded transcript (golden/simulator-journal
// .txt): what was sent, what came back and what the journal got, with times,
// ports and clock readings masked. It guards the control socket's command
// list and the journal's line formats; a change to either shows here as a
// diff, and the transcript is written beside the build (simulator-journal
// .actual) to read it. With UPDATE_GOLDEN=1 in the environment the run
// writes the golden instead.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BoardClient.h"
#include "SimPackets.h"
#include "SimUart.h"
#include "TempDir.h"
#include "core/BusSocket.h"
#include "core/HardwareInterface.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Drives one running simulator through its control commands, UARTs, SPI and I2C sockets and GPIO
// files, and builds a text transcript to compare with the golden. Each helper sends one request,
// waits for the reply and passes both to step(), which adds them to out and then appends the
// journal lines that are new since the last step. Run-dependent values are masked on the way in.
// The simulator keeps its state between steps, so their order is part of the expected result: a
// step added or moved can change what later ones record.
std::string hex(const Bytes& b) { return b.empty() ? "-" : SimUart::hex(b); }

using SimPackets::putLE32;
using SimPackets::transfer;
using SimUart::frame;

// An image transfer: header, the half row, the trailer.
Bytes chunk(bool first, uint8_t fill, size_t half = 4, uint8_t trailer = 0)
{
    // With the default half of 4 the transfer is 8 bytes long; a half of 40 makes it 44.
    Bytes c = {static_cast<uint8_t>(first ? 0xFA : 0xF5), static_cast<uint8_t>(first ? 0xAF : 0x5F)};
    c.insert(c.end(), half, fill);
    c.push_back(trailer);
    c.push_back(0);
    return c;
}

// Masks what changes from run to run: the clocks' readings, the pty's
// number.
std::string masked(std::string s)
{
    // The last two patterns are tied to both ends of the line, so they touch only a bare reading:
    // "ok 1700000000 512345" becomes "ok <time>", while "ok rule #1" stays as it is.
    static const std::regex pcTime(" pc [0-9]+\\.[0-9]{6}");
    static const std::regex rtc("^clock rtc [0-9]+\\.[0-9]{6}$");
    static const std::regex reading("^ok [0-9]+ [0-9]+$");
    static const std::regex pts("/dev/pts/[0-9]+");
    s = std::regex_replace(s, pts, "/dev/pts/N");
    s = std::regex_replace(s, pcTime, " pc <time>");
    s = std::regex_replace(s, rtc, "clock rtc <time>");
    s = std::regex_replace(s, reading, "ok <time>");
    return s;
}

// Holds the open links to the simulator and the transcript. The helpers return void because the
// ASSERT macros need it; a failed one leaves just the helper, and the test body goes on.
class SimulatorJournal : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
        ASSERT_EQ(0, uart.open("/dev/ttyS2", 115200, 'N', 8, 1));
        uart.setTimeout(400);
        // The auxiliary controller's port is a pty whose number changes from run to run, so its
        // path is read from a file in the board's directory.
        std::ifstream in(BoardClient::dir() + "/m0tty");
        std::string m0path;
        std::getline(in, m0path);
        ASSERT_EQ(0, m0.open(m0path.c_str(), 115200, 'N', 8, 1));
        m0.setTimeout(300);
        spi = BusSocket::connectPath("/dev/spidev1.0");
        i2c = BusSocket::connectPath("/dev/i2c-0");
        ASSERT_GE(spi, 0);
        ASSERT_GE(i2c, 0);
        // The journal may already hold lines of earlier tests. Only the start lines are copied,
        // and seen is set to the end, so that nothing else from before this test gets into the
        // transcript.
        std::vector<std::string> all = BoardClient::journal();
        for (const std::string& l : all)
            if (l.find(" sim start ") != std::string::npos)
                out.push_back("  " + masked(l.substr(l.find(' ') + 1)));
        seen = all.size();
    }
    void TearDown() override
    {
        ::close(spi);
        ::close(i2c);
    }

    // The journal lines that came since the last step, without their times;
    // but for the system-call helper's, which starts with the board and
    // journals at a time of its own.
    void journalled()
    {
        // Reads the whole journal and goes on from index seen. Each line is cut after its first
        // space, which drops the time; the order of the lines is kept.
        std::vector<std::string> all = BoardClient::journal();
        for (size_t i = seen; i < all.size(); ++i) {
            const std::string line = all[i].substr(all[i].find(' ') + 1);
            if (line.rfind("helper ", 0) != 0)
                out.push_back("  " + masked(line));
        }
        seen = all.size();
    }
    // What was done and what came back; then, unless the journal lines are
    // left to the next step (they come at their own time), what the journal
    // got.
    void step(const std::string& what, const std::string& answer, bool readJournal = true)
    {
        // The marks tell the parts apart: "> " for what was sent, "< " for the answer and two
        // spaces for a journal line.
        out.push_back("> " + what);
        out.push_back("< " + masked(answer));
        if (readJournal)
            journalled();
    }
    void ctl(const std::string& line) { step("control " + line, BoardClient::command(line)); }

    void frameOut(const Bytes& f, bool readJournal = true)
    {
        // Drops bytes left over from an earlier reply, which would otherwise be read as the start
        // of this one. A reply shortened by a fault ends at the 400 ms time-out and is recorded
        // with the bytes that came, or as "-" for none.
        uart.flushInput();
        ASSERT_EQ(0, uart.write(f.data(), static_cast<int>(f.size())));
        Bytes r(8, 0);
        int n = uart.read(r.data(), 8);
        r.resize(n > 0 ? static_cast<size_t>(n) : 0);
        step("uart " + hex(f), hex(r), readJournal);
    }
    void m0Line(const std::string& line)
    {
        ASSERT_EQ(0, m0.write(line.data(), static_cast<int>(line.size())));
        // One byte is held back from the read, so the buffer keeps a zero at its end. No answer
        // within the time-out is recorded as "-".
        char buf[256] = {0};
        int n = m0.recvLine(buf, sizeof buf - 1);
        std::string r = n > 0 ? std::string(buf, static_cast<size_t>(n)) : "-";
        step("m0 " + BoardText::escapeText(line), BoardText::escapeText(r));
    }
    // One SPI request; the answer is its result and, for 't' and 'r', the
    // bytes that came back.
    void spiRequest(char op, const Bytes& payload, uint32_t length)
    {
        // A request is a little-endian length, the op letter and the payload. The length is a
        // parameter of its own because a read has no payload: op 'r' with length 3 sends just the
        // five header bytes.
        Bytes req;
        putLE32(req, length);
        req.push_back(static_cast<uint8_t>(op));
        req.insert(req.end(), payload.begin(), payload.end());
        ASSERT_EQ(0, BusSocket::sendAll(spi, req.data(), req.size()));
        uint8_t head[4];
        ASSERT_EQ(0, BusSocket::recvAll(spi, head, 4));
        const int32_t result = static_cast<int32_t>(BusSocket::getU32(head));
        std::string answer = std::to_string(result);
        // The data that follows the result must be taken off the socket here, or the next request
        // would read it as its own result. A negative result has no data after it.
        if ((op == 't' || op == 'r') && result >= 0) {
            Bytes back(length);
            ASSERT_EQ(0, BusSocket::recvAll(spi, back.data(), back.size()));
            answer += " " + hex(back);
        }
        // Keeps long transfers readable: a firmware block of 16 header and 256 data bytes shows
        // its header and the first 8 data bytes, then "...".
        const Bytes shown(payload.begin(), payload.begin() + std::min<size_t>(payload.size(), 24));
        step(std::string("spi ") + op + " " + std::to_string(length) + " " + hex(shown)
                 + (payload.size() > 24 ? "..." : ""),
             answer);
    }
    void spiWrite(const Bytes& b) { spiRequest('w', b, static_cast<uint32_t>(b.size())); }
    void i2cRequest(char op, uint8_t addr, const Bytes& tx, uint16_t rxLen)
    {
        Bytes req;
        // The header is 8 bytes: the length of tx, the op, the address and the read length with
        // its low byte first, so 2 is sent as 02 00.
        putLE32(req, static_cast<uint32_t>(tx.size()));
        req.push_back(static_cast<uint8_t>(op));
        req.push_back(addr);
        req.push_back(rxLen & 0xFF);
        req.push_back(rxLen >> 8);
        req.insert(req.end(), tx.begin(), tx.end());
        ASSERT_EQ(0, BusSocket::sendAll(i2c, req.data(), req.size()));
        uint8_t head[4];
        ASSERT_EQ(0, BusSocket::recvAll(i2c, head, 4));
        const int32_t result = static_cast<int32_t>(BusSocket::getU32(head));
        std::string answer = std::to_string(result);
        // Unlike SPI, where the result may be a positive count, a good I2C read answers exactly 0,
        // and only then do rxLen bytes follow.
        if (op == 'r' && result == 0) {
            Bytes back(rxLen);
            ASSERT_EQ(0, BusSocket::recvAll(i2c, back.data(), back.size()));
            answer += " " + hex(back);
        }
        char a[8];
        std::snprintf(a, sizeof a, "%02X", addr);
        step(std::string("i2c ") + op + " " + a + " " + hex(tx) + " " + std::to_string(rxLen), answer);
    }
    // Waits (at most 10 s) until the axis stands still.
    void settle()
    {
        for (int i = 0; i < 1000 && BoardClient::stateField("moving") != "0"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // If the wait runs out, "moving=1" is recorded and the comparison fails here. This step
        // also collects the journal lines that a move left to it.
        step("wait for the axis", "moving=" + BoardClient::stateField("moving"));
    }
    // Waits (at most 5 s) until the journal's last line ends with text.
    void awaitLine(const std::string& text)
    {
        for (int i = 0; i < 500; ++i) {
            std::vector<std::string> all = BoardClient::journal();
            // Compares the end of the line only, because each line begins with a time. On a
            // time-out nothing is reported here; the absent line shows as a difference in the
            // transcript.
            if (!all.empty() && all.back().size() >= text.size()
                && all.back().compare(all.back().size() - text.size(), text.size(), text) == 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        step("wait for \"" + text + "\"", "");
    }

    HardwareInterface::Uart uart, m0;
    // Connected sockets, owned by the fixture and closed in TearDown(); -1 until SetUp() has
    // connected them.
    int spi = -1, i2c = -1;
    // How many journal lines have been dealt with so far, counted from the journal's start.
    size_t seen = 0;
    std::vector<std::string> out;
};

TEST_F(SimulatorJournal, EveryControlCommandAndJournalLineAsRecorded)
{
    // The socket's own words.
    ctl("ping");
    // Sends a real carriage return but names it in escaped form, so the transcript keeps one line
    // per entry.
    step("control ping\\r", BoardClient::command("ping\r"));
    ctl("");
    ctl("launch rockets");
    ctl("mark golden");
    ctl("journal tester one line of text");
    ctl("journal");
    ctl("state");

    // FPGA UART: registers, the version, resynchronisation, unknown commands.
    {
        // None of these bytes is 0x5A, with which a frame starts. They go out just ahead of a good
        // frame, whose reply shows whether the reader finds its beginning.
        const uint8_t noise[] = {0x00, 0x13, 0x77};
        ASSERT_EQ(0, uart.write(noise, 3));
        frameOut(frame(0x01));
    }
    ctl("version V1");
    ctl("version W 2 7");
    frameOut(frame(0x01));
    frameOut(frame(0x07, 0, 0, 0x27));
    frameOut(frame(0x08));
    frameOut(frame(0x07, 0, 0, 0x17));
    frameOut(frame(0x07, 0, 0, 0x33));
    frameOut(frame(0x0A, 0, 0, 1));
    frameOut(frame(0x13, 0, 0, 16));
    frameOut(frame(0x20, 0, 0, 100));
    frameOut(frame(0x22, 1, 0, 500));
    frameOut(frame(0x23, 1, 0, 600));
    frameOut(frame(0x27, 0, 0, 0x01020304));
    frameOut(frame(0x28, 0, 0, 0x05060708));
    frameOut(frame(0x29, 0, 0, 0x27172717));
    frameOut(frame(0x2A));
    frameOut(frame(0x2B, 3, 4, 0x01020304));
    frameOut(frame(0x77));

    // Faults on the replies.
    ctl("fault");
    ctl("fault bogus");
    ctl("fault short");
    ctl("fault late 1 2");
    ctl("fault show 1C");
    ctl("fault byte 1");
    ctl("fault none count=0");
    // Limited to command 17 and to two uses, so the next four frames cover a command it does not
    // name, both uses and one 0x17 after they are spent.
    ctl("fault short 5 cmd=17 count=2");
    frameOut(frame(0x01));
    frameOut(frame(0x17));
    frameOut(frame(0x17));
    frameOut(frame(0x17));
    ctl("fault none");
    frameOut(frame(0x08));
    ctl("fault late 50 cmd=08");
    frameOut(frame(0x08));
    ctl("fault readback");
    frameOut(frame(0x08));
    ctl("fault show 1C 20 cmd=03");
    frameOut(frame(0x2A));
    frameOut(frame(0x03));
    ctl("fault byte 2 AB count=-1");
    frameOut(frame(0x08));
    frameOut(frame(0x01));
    ctl("clear");
    frameOut(frame(0x08));

    // The axis: position, limit, moves up and down, the zero switch.
    ctl("speed 0");
    ctl("speed -1");
    ctl("speed 1000");
    ctl("height 5000");
    ctl("height -4");
    ctl("height 2000");
    frameOut(frame(0x18, 0, 0, 2000));
    // The axis is at 2000, so 1000 steps up would end at 3000 and are cut at 2600. The 4000 steps
    // down are then more than the 2600 left above the switch, which stops them.
    frameOut(frame(0x24, 0, 0, 2600));
    frameOut(frame(0x21, 0, 0, 20000));
    frameOut(frame(0x25, 0, 0, 1000), false);  // up, cut at the limit
    // The move's journal lines are read once the axis is still, so their place does not depend on
    // how fast the move ran.
    settle();
    frameOut(frame(0x09));
    frameOut(frame(0x17));
    frameOut(frame(0x25, 0, 1, 4000), false);  // down, stops on the switch
    settle();
    frameOut(frame(0x09));
    frameOut(frame(0x25, 0, 1, 0));  // no steps: no move
    ctl("state");
    // Slow moves: stopped and replaced before a step is done.
    ctl("speed 0.001");
    frameOut(frame(0x21, 0, 0, 1));
    frameOut(frame(0x25, 0, 0, 500));
    ctl("height 10");
    frameOut(frame(0x09));
    frameOut(frame(0x25, 0, 0, 300));
    frameOut(frame(0x12));
    // Sent again with no move left to stop.
    frameOut(frame(0x12));
    ctl("speed 1000");
    ctl("state");

    // GPIO lines: driven by a test, written by the program.
    ctl("gpio 203 1");
    ctl("state");
    ctl("gpio 203 0");
    ctl("gpio 140 1");
    step("read gpio140", BoardText::escapeText(readFile("/sys/class/gpio/gpio140/value")));
    ctl("gpio 66 1");
    // The test drove the line to 1 before, so 0 counts as a change by the program. Each write
    // waits for its line, since the simulator looks at the lines at intervals and could miss a
    // value that is replaced at once.
    writeFile("/sys/class/gpio/gpio66/value", "0\n");
    awaitLine("gpio 66 0");
    writeFile("/sys/class/gpio/gpio66/value", "1\n");
    awaitLine("gpio 66 1");

    // SPI: settings, image frames and their errors, shows.
    frameOut(frame(0x03));
    // Mode 0, 8 bits and a little-endian speed: 80 F0 FA 02 is 0x02FAF080, or 50000000 Hz. The
    // request after it carries only two of the four speed bytes.
    spiRequest('c', {0, 8, 0x80, 0xF0, 0xFA, 0x02}, 6);
    spiRequest('c', {0, 8, 0, 0}, 4);
    spiRequest('t', {1, 2, 3, 4}, 4);
    spiRequest('r', {}, 3);
    spiRequest('x', {9}, 1);
    for (const Bytes& c : {chunk(true, 1), chunk(false, 2), chunk(false, 3), chunk(false, 4)})
        spiWrite(c);
    frameOut(frame(0x03));
    frameOut(frame(0x03));  // shown again unchanged
    // Header and trailer alone take 4 bytes, so these transfers of 3 and 2 bytes cannot hold both.
    spiWrite({0xF5, 0x5F, 1});
    spiWrite({0xF5, 0x5F});
    spiWrite({0x12, 0x34, 0, 0, 0, 0, 0, 0});
    spiWrite(chunk(false, 9, 6));
    spiWrite(chunk(false, 6, 4, 0xEE));
    frameOut(frame(0x03));
    spiWrite(chunk(true, 7));
    spiWrite(chunk(true, 8));  // a new frame inside a row
    frameOut(frame(0x03));
    {
        // One message of two transfers, and one cut short.
        Bytes m;
        // Inside a message each transfer is preceded by its own length, so two chunks of 8 bytes
        // make 24. Cut by 3, the second still announces 8 bytes but has 5; the tiny message is too
        // short for even one length.
        for (const Bytes& c : {chunk(true, 0x11), chunk(false, 0x22)}) {
            putLE32(m, static_cast<uint32_t>(c.size()));
            m.insert(m.end(), c.begin(), c.end());
        }
        spiRequest('m', m, static_cast<uint32_t>(m.size()));
        Bytes cut = m;
        cut.resize(m.size() - 3);
        spiRequest('m', cut, static_cast<uint32_t>(cut.size()));
        Bytes tiny = {1, 0};
        spiRequest('m', tiny, 2);
    }
    frameOut(frame(0x03));
    ctl("spi-log on");
    spiWrite(chunk(true, 0x42));
    Bytes longChunk = chunk(false, 0x43, 40);
    spiWrite(longChunk);
    ctl("spi-log off");
    ctl("spi-chunks 0");
    ctl("spi-chunks 65");
    ctl("spi-chunks 1");
    ctl("pgm on");
    spiWrite(chunk(true, 0x50));
    spiWrite(chunk(false, 0x51));
    frameOut(frame(0x03));
    {
        std::vector<std::string> frames = listDir(BoardClient::dir() + "/frames");
        // A directory is listed in no fixed order, so the names are sorted to keep the transcript
        // stable.
        std::sort(frames.begin(), frames.end());
        for (const std::string& f : frames)
            step("read frames/" + f, BoardText::escapeText(readFile(BoardClient::dir() + "/frames/" + f)));
    }
    ctl("pgm off");
    ctl("spi-chunks 2");
    ctl("spi-hz 8000000");
    spiWrite(chunk(true, 0x60, 100));
    ctl("spi-hz -5");
    ctl("spi-hz 0");
    ctl("state");

    // Data packets and the firmware loader.
    spiWrite(transfer(1, 0, 0, {1, 2, 3, 4}));
    spiWrite(transfer(1, 1, 1, {5, 6}));
    // The header announces 9 bytes where 1 follows, and index 3 comes after 1.
    spiWrite(transfer(1, 1, 3, {7}, 9));
    Bytes block(256);
    // The product is cut to a byte: index 37 gives 259, stored as 3. As 7 is odd, the 256 bytes
    // are all different, so a shifted or swapped byte shows.
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(i * 7);
    spiWrite(transfer(2, 1, 0, block));
    frameOut(frame(0x26));
    frameOut(frame(0x27));
    frameOut(frame(0x26));
    spiWrite(transfer(2, 1, 0, block));
    frameOut(frame(0x26));
    spiWrite(transfer(2, 1, 1, block));
    spiWrite(transfer(2, 2, 2, block));
    frameOut(frame(0x26));
    spiWrite(transfer(2, 1, 3, block));
    frameOut(frame(0x27));
    // 0x1234 goes into the header in place of the CRC-16 that transfer() would compute.
    spiWrite(transfer(2, 1, 0, block, -1, 0x1234));
    spiWrite(transfer(2, 2, 1, block));
    frameOut(frame(0x26));
    ctl("state");

    // The ADC on the I2C bus.
    ctl("adc");
    ctl("adc 9 1");
    ctl("adc 1 2 3");
    ctl("adc 0x7FFF");
    // This value needs 17 bits, while a conversion result has 16.
    ctl("adc 3 0x11234");
    i2cRequest('w', 0x48, {0x01, 0x94, 0x83}, 0);
    i2cRequest('r', 0x48, {0x00}, 2);
    i2cRequest('w', 0x48, {0x01, 0xB4, 0x83}, 0);
    // Asks for one byte more than the result has; the reads after it try another register, no
    // pointer byte and an address where nothing answers.
    i2cRequest('r', 0x48, {0x00}, 3);
    i2cRequest('r', 0x48, {0x01}, 2);
    i2cRequest('r', 0x48, {}, 2);
    i2cRequest('r', 0x1B, {0x00}, 2);
    ctl("i2c-fail on");
    i2cRequest('r', 0x48, {0x00}, 2);
    i2cRequest('w', 0x48, {0x01}, 0);
    ctl("i2c-fail off");
    i2cRequest('r', 0x48, {0x00}, 2);
    // Turned on again so that the next read shows clear ending the failure, without "i2c-fail
    // off".
    ctl("i2c-fail on");
    ctl("clear");
    i2cRequest('r', 0x48, {0x00}, 2);

    // The auxiliary controller.
    m0Line("M105 [1,2]  \r\n");
    m0Line("M109 \r\n");
    m0Line("M202 \r\n");
    m0Line("M204 \r\n");
    m0Line("M209 \r\n");
    m0Line("M230 \r\n");
    m0Line("M301 \r\n");
    m0Line("M999\n");
    ctl("m0 M204 <value>42<value>");
    m0Line("M204 \r\n");
    ctl("m0 M105 none");
    m0Line("M105 \r\n");
    ctl("m0 M105 default");
    m0Line("M105 \r\n");
    ctl("m0 M105");
    ctl("m0");

    // The platform programs' rules.
    ctl("rule");
    ctl("rule udhcpc");
    ctl("rule udhcpc \"-i wlan0*\" exit=1 once");
    ctl("rule iwlist scan out=/tmp/scan.txt times=2");
    ctl("rule helper * reply=256 delay=10 lease=1.2.3.4/24");
    ctl("rule hostapd * hang die silent short=2 err=/x");
    ctl("rule hostapd * bogus");
    ctl("rule hostapd * times=0");
    ctl("rules");
    ctl("match udhcpc -i wlan0 -q");
    // The rule had a single use, which the first match spent, so this one finds none left for
    // udhcpc.
    ctl("match udhcpc -i wlan0 -q");
    ctl("match iwlist scan");
    // \x61 is the letter a, so this is "scan" again and takes the second of the rule's two uses.
    ctl("match iwlist sc\\x61n");
    ctl("match nobody at all");
    ctl("rules");
    ctl("rules clear iwlist");
    ctl("rules");
    ctl("rules clear");
    ctl("rules");

    // The board's clocks.
    ctl("clock");
    ctl("clock set 1700000000");
    // A full million microseconds is one past the largest fraction of a second; the next command
    // gives half a second.
    ctl("clock set 1700000000 1000000");
    ctl("clock set 1700000000 500000");
    ctl("clock get");
    ctl("clock rtc-write");
    ctl("clock rtc-read");
    ctl("clock fail on");
    ctl("clock set 1700000100 0");
    ctl("clock fail off");
    ctl("clock set 1600000000 25");
    ctl("clock bogus");

    // Sticks, the kernel's uevents and the mount call.
    step("control uevent port", BoardClient::command("uevent port").rfind("ok ", 0) == 0 ? "ok <port>" : "error");
    ctl("uevent");
    ctl("uevent flood 0");
    ctl("uevent flood 3");
    ctl("stick");
    ctl("stick media SDB1");
    ctl("stick media sd");
    ctl("stick plug sdb1x/");
    ctl("stick eject sdb1");
    ctl("stick media sdb1");
    ctl("stick pull sdb1");
    ctl("stick plug sdb1");
    ctl("stick plug sdc quiet");
    ::mkdir("/tmp/golden-stick", 0755);
    ctl("mount /dev/sdb1 /tmp/golden-stick vfat");
    ctl("mount /dev/nothing /tmp/golden-stick vfat 0 \\x");
    ctl("mount /dev/sdb1 /tmp/golden-stick ext4 0 \\x");
    ctl("mount /dev/null /tmp/golden-stick vfat 0 \\x");
    ctl("mount /dev/sdb1 /tmp/golden\\x20stick vfat 0 \\x");
    ctl("mount /dev/sdb1 /tmp/golden-stick vfat 15 shortname=mixed,utf8");
    // Called by the test itself; the transcript gets 0 if the mount before it took hold and -1 if
    // not.
    step("umount", std::to_string(::umount("/tmp/golden-stick")));
    ctl("stick pull sdb1");
    // The stick is already gone, for this second pull and for the mount after it.
    ctl("stick pull sdb1");
    ctl("mount /dev/sdb1 /tmp/golden-stick vfat 0 \\x");
    ctl("stick pull sdc");

    ctl("state");

    std::string text;
    for (const std::string& l : out)
        text += l + "\n";
    // Written before any comparison, so it is there to read when one fails. The temporary stream
    // closes the file at the end of the statement.
    std::ofstream(SIM_JOURNAL_ACTUAL) << text;
    const char* update = std::getenv("UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::ofstream(SIM_JOURNAL_GOLDEN) << text;
        // Marks the run as skipped, as nothing was compared.
        GTEST_SKIP() << "wrote " << SIM_JOURNAL_GOLDEN;
    }
    const std::vector<std::string> golden = splitLines(readFile(SIM_JOURNAL_GOLDEN));
    ASSERT_FALSE(golden.empty()) << "no golden at " << SIM_JOURNAL_GOLDEN;
    // Runs to the end of the longer list, with "(end)" for the lines the other lacks, so missing
    // or extra steps at the end fail too. It stops at the first difference, because one added line
    // would shift all that follow.
    for (size_t i = 0; i < std::max(golden.size(), out.size()); ++i) {
        const std::string want = i < golden.size() ? golden[i] : "(end)";
        const std::string got = i < out.size() ? out[i] : "(end)";
        ASSERT_EQ(want, got) << "transcript line " << i + 1 << " differs (whole transcript: " << SIM_JOURNAL_ACTUAL
                             << ")";
    }
}

}  // namespace
