/*
 * Talks to the board over two links: short command frames with equally long replies on the UART,
 * and image or firmware data pushed out over SPI. The command methods pack their arguments into an
 * 8-byte frame and pass it to exchange(), which holds the command lock from the input flush to the
 * end of the reply, so threads cannot take each other's answers. The SPI senders do not take that
 * lock. connect() has to open both links before images can go out. The SPI firmware upgrade uses
 * both: it is started and polled over the UART while its blocks travel over SPI.
 */
#include "engine/drivers/FPGAControl.h"

#include <memory>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/CommandRunner.h"
#include "core/Gpio.h"
#include "core/LogWrite.h"

const char* const FPGAControl::kUartPath = "/dev/ttyS2";
const char* const FPGAControl::kSpiPath = "/dev/spidev1.0";

namespace {

// The constructor exports these lines and the destructor gives them back. setScreen() repeats the
// same three numbers as literals, so a change here has to be made there too.
constexpr unsigned kPanelLines[] = {128, 131, 140};

void putBE32(uint8_t* p, int value)
{
    intToBytes(value, p, false);
}

// High byte first, and only the low 16 bits are kept: 300 is stored as 01 2C.
void putBE16(uint8_t* p, int value)
{
    p[0] = (value >> 8) & 0xFF;
    p[1] = value & 0xFF;
}

int getBE32(const uint8_t* p)
{
    int v = 0;
    bytesToInt(v, p);
    return v;
}

// Holds the command lock for one exchange. Its destructor also runs when
// the thread is cancelled inside the exchange (the cancellation unwinds the
// stack), so a cancelled thread never leaves the lock held.
class CommandLock {
public:
    explicit CommandLock(Mutex& m) : m_mutex(m) { m_mutex.lock(); }
    ~CommandLock() { m_mutex.unlock(); }
    CommandLock(const CommandLock&) = delete;
    CommandLock& operator=(const CommandLock&) = delete;

private:
    Mutex& m_mutex;
};

// The fourth blank-separated field of the first line of text, at most 100
// bytes, as "awk '{print $4}'" gives it.
std::string fourthField(const std::string& text)
{
    std::string line = text.substr(0, text.find('\n'));
    std::istringstream in(line);
    std::string field;
    for (int i = 0; i < 4; ++i) {
        // A line with fewer than four fields gives the empty text, which matches neither check in
        // upgradeGYFPGA().
        if (!(in >> field))
            return std::string();
    }
    return field.substr(0, 100);
}

}  // namespace

FPGAControl::FPGAControl()
{
    // Builds the byte table for crc32Update(), low bit first. Entry 128, for example, is shifted
    // right seven times to 1, and the eighth step turns it into 0xEDB88320.
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        m_crcTable[i] = c;
    }
    // The lines start low, the same state that setScreen(0) leaves behind.
    for (unsigned line : kPanelLines) {
        gpioExport(line);
        gpioSetDirection(line, "out");
        gpioSetValue(line, 0);
    }
    LOGI("Enter %s", "FPGAControl");
}

FPGAControl::~FPGAControl()
{
    m_spi.close();
    close();
    for (unsigned line : kPanelLines)
        gpioUnexport(line);
    LOGI("Leave %s", "~FPGAControl");
}

int FPGAControl::openUart()
{
    if (open(kUartPath, 115200, 'N', 8, 1) != 0) {
        LOGE("Connect Uart(%s) failed", kUartPath);
        return -1;
    }
    LOGI("Connect Uart Success");
    setTimeout(kReplyTimeoutMs);
    return 0;
}

// Returns 0 with both links open, 1 when the UART fails and 2 when the SPI device fails. After a 2
// the UART stays open, so a repeated call finds isOpen() true and goes straight to the SPI device.
int FPGAControl::connect()
{
    if (!isOpen() && openUart() != 0)
        return 1;
    if (m_spi.open(kSpiPath, 0, 8, 50000000, 1) != 0) {
        LOGE("Connect SPI(%s) failed", kSpiPath);
        m_spi.close();
        return 2;
    }
    LOGI("Connect SPI Success");
    return 0;
}

int FPGAControl::releaseLock()
{
    // Only a lock that nobody holds is touched: taking it and giving it back
    // is then harmless. A lock held by a running exchange stays with it.
    if (m_cmdLock.tryLock() == 0)
        m_cmdLock.unlock();
    return 0;
}

// Returns 8 for a full reply and -1 for anything shorter. The reply is cleared first because many
// callers decode it without looking at the result: after complete silence they see zeros, not
// leftover stack bytes.
int FPGAControl::exchange(const uint8_t frame[8], uint8_t reply[8])
{
    std::memset(reply, 0, 8);
    int count;
    {
        CommandLock guard(m_cmdLock);
        // Late bytes of an earlier exchange would otherwise be read as the start of this reply.
        // The flush belongs inside the lock, since outside it could throw away the answer another
        // thread is waiting for.
        flushInput();
        write(frame, 8);
        count = read(reply, 8);
    }
    if (count != 8) {
        LOGE("Uart read error, count(%d), CMD(0x%02X)", count, frame[1]);
        return -1;
    }
    return 8;
}

// args[k] travels as frame byte k + 2, and null sends six zeros. A 32-bit value put at args + 2
// therefore lands in frame bytes 4 to 7, the same place as in the methods that build their own
// frame. Nothing is compared with the reply here; that is left to checkReadback().
int FPGAControl::simple(uint8_t cmd, const uint8_t args[6], uint8_t reply[8])
{
    uint8_t frame[8] = {0x5A, cmd, 0, 0, 0, 0, 0, 0};
    if (args)
        std::memcpy(frame + 2, args, 6);
    return exchange(frame, reply);
}

// Compares the command byte and the six argument bytes, leaving out byte 0. A difference is only
// logged and the callers still return the result of exchange(), so 8 from a setter means that a
// full reply came, not that it echoed the values. A reply left all zero by a timeout is logged as
// a difference too, because the command byte is never 0.
void FPGAControl::checkReadback(const uint8_t frame[8], const uint8_t reply[8])
{
    if (std::memcmp(frame + 1, reply + 1, 7) == 0)
        return;
    LOGE("ReadBack Error, Set [%02X %02X %02X %02X %02X %02X %02X]", frame[1], frame[2], frame[3],
         frame[4], frame[5], frame[6], frame[7]);
    LOGE("ReadBack Error, Get [%02X %02X %02X %02X %02X %02X %02X]", reply[1], reply[2], reply[3],
         reply[4], reply[5], reply[6], reply[7]);
}

// Opens the UART by itself if needed, so it works before connect(). The text becomes "V0.0" only
// when that opening fails; when the exchange fails it keeps what the caller had in it. Success is
// 0 here, not the 8 of the plain commands.
int FPGAControl::getVersion(std::string& text)
{
    if (!isOpen() && openUart() != 0) {
        text = "V0.0";
        return -1;
    }
    uint8_t reply[8];
    if (simple(0x01, nullptr, reply) != 8)
        return -1;
    std::printf("\n***** FPGA Version: ");
    for (int i = 0; i < 8; ++i)
        std::printf("0x%02X ", reply[i]);
    std::printf("\n******FPGA Version***\n");
    char buf[32];
    // Reply bytes 'V', 2 and 13 at positions 5 to 7 give "V2.13".
    std::snprintf(buf, sizeof buf, "%c%d.%d", reply[5], reply[6], reply[7]);
    text = buf;
    std::printf("Version:\t%s\n", text.c_str());
    std::fflush(stdout);
    return 0;
}

int FPGAControl::command02()
{
    uint8_t reply[8];
    return simple(0x02, nullptr, reply);
}

int FPGAControl::showImage()
{
    uint8_t reply[8];
    int r = simple(0x03, nullptr, reply);
    // These two bytes are the board's confirmation. After complete silence they are zero, so a
    // timeout also ends here with -1.
    if (reply[6] != 0x1C || reply[7] != 0x20) {
        LOGE("%s Error %02X %02X", "showImage", reply[6], reply[7]);
        return -1;
    }
    return r;
}

int FPGAControl::command04(int value)
{
    uint8_t args[6] = {0, 0, 0, 0, 0, static_cast<uint8_t>(value)};
    uint8_t reply[8];
    return simple(0x04, args, reply);
}

// The two values fill frame bytes 4-5 and 6-7, so 300 and 2 go out as 01 2C 00 02.
int FPGAControl::command05(int first, int second)
{
    uint8_t args[6] = {0};
    putBE16(args + 2, first);
    putBE16(args + 4, second);
    uint8_t reply[8];
    return simple(0x05, args, reply);
}

int FPGAControl::command06(int16_t& value)
{
    uint8_t reply[8];
    int r = simple(0x06, nullptr, reply);
    // The cast restores the sign: reply bytes FF 38 give -200, not 65336.
    value = static_cast<int16_t>((reply[6] << 8) | reply[7]);
    return r;
}

int FPGAControl::setScreen(int on)
{
    uint8_t args[6] = {0, 0, 0, 0, 0, on ? kOn : kOff};
    uint8_t reply[8];
    if (on) {
        gpioSetValue(140, 1);
        gpioSetValue(128, 1);
        gpioSetValue(131, 1);
        gpioSetValue(131, 0);
        msleep(100);
        gpioSetValue(131, 1);
        msleep(200);
        return simple(0x07, args, reply);
    }
    // Switching off runs the other way round: the command is sent while the lines are still high,
    // and they are dropped whatever the reply was.
    int r = simple(0x07, args, reply);
    gpioSetValue(140, 0);
    gpioSetValue(128, 0);
    gpioSetValue(131, 0);
    return r;
}

int FPGAControl::getScreenStatus(uint8_t& state)
{
    uint8_t reply[8];
    int r = simple(0x08, nullptr, reply);
    state = reply[7];
    return r;
}

// The outputs are filled in even when the exchange fails. After complete silence they read
// position 0 and both flags false, which looks like a real reading, so check for a result of 8
// before using them.
int FPGAControl::getMotorStatus(int& position, bool& atZero, bool& flag)
{
    uint8_t reply[8];
    int r = simple(0x09, nullptr, reply);
    position = getBE32(reply + 4);
    atZero = reply[3] != 0;
    flag = reply[2] != 0;
    return r;
}

int FPGAControl::setMotorLocator(int value)
{
    uint8_t args[6] = {0, 0, 0, 0, 0, static_cast<uint8_t>(value)};
    uint8_t reply[8];
    return simple(0x0A, args, reply);
}

// Takes its turn at the command lock like the other commands, so it goes out only when a running
// exchange has ended.
int FPGAControl::stopMotor()
{
    uint8_t reply[8];
    return simple(0x12, nullptr, reply);
}

// Only the low byte is sent, so the value has to lie within 0 to 255; 256 would go out as 0.
int FPGAControl::setMicroStep(int microSteps)
{
    uint8_t args[6] = {0, 0, 0, 0, 0, static_cast<uint8_t>(microSteps)};
    uint8_t reply[8];
    return simple(0x13, args, reply);
}

// As with getMotorStatus(), a position of 0 means something only when the result is 8.
int FPGAControl::getPosition(int& position)
{
    uint8_t reply[8];
    int r = simple(0x17, nullptr, reply);
    position = getBE32(reply + 4);
    return r;
}

int FPGAControl::setPosition(int position)
{
    uint8_t args[6] = {0};
    putBE32(args + 2, position);
    uint8_t reply[8];
    return simple(0x18, args, reply);
}

int FPGAControl::setMotorParam(int value)
{
    uint8_t frame[8] = {0x5A, 0x20, 0, 0, 0, 0, 0, 0};
    putBE32(frame + 4, value);
    uint8_t reply[8];
    int r = exchange(frame, reply);
    checkReadback(frame, reply);
    return r;
}

// The mode goes in byte 2, byte 3 stays 0 and the value fills bytes 4 to 7. setAcceleration() and
// setDeceleration() use the same layout and differ only in the command byte.
int FPGAControl::setVelocity(int mode, int stepsPerSecond)
{
    uint8_t frame[8] = {0x5A, 0x21, static_cast<uint8_t>(mode), 0, 0, 0, 0, 0};
    putBE32(frame + 4, stepsPerSecond);
    uint8_t reply[8];
    int r = exchange(frame, reply);
    checkReadback(frame, reply);
    return r;
}

int FPGAControl::setAcceleration(int mode, int value)
{
    uint8_t frame[8] = {0x5A, 0x22, static_cast<uint8_t>(mode), 0, 0, 0, 0, 0};
    putBE32(frame + 4, value);
    uint8_t reply[8];
    int r = exchange(frame, reply);
    checkReadback(frame, reply);
    return r;
}

int FPGAControl::setDeceleration(int mode, int value)
{
    uint8_t frame[8] = {0x5A, 0x23, static_cast<uint8_t>(mode), 0, 0, 0, 0, 0};
    putBE32(frame + 4, value);
    uint8_t reply[8];
    int r = exchange(frame, reply);
    checkReadback(frame, reply);
    return r;
}

int FPGAControl::setTravelLimit(int steps)
{
    uint8_t args[6] = {0};
    putBE32(args + 2, steps);
    uint8_t reply[8];
    return simple(0x24, args, reply);
}

// Here byte 3 carries the direction, reduced to 0 or 1, so a caller passing -1 gets the same
// direction as with 1. steps is sent as given, and its sign plays no part in choosing the
// direction byte.
int FPGAControl::moveSteps(int direction, int steps, int mode)
{
    uint8_t frame[8] = {0x5A, 0x25, static_cast<uint8_t>(mode), static_cast<uint8_t>(direction ? 1 : 0),
                        0, 0, 0, 0};
    putBE32(frame + 4, steps);
    uint8_t reply[8];
    int r = exchange(frame, reply);
    checkReadback(frame, reply);
    return r;
}

int FPGAControl::command26(int a, int b, int c, int d)
{
    uint8_t args[6] = {0, 0, static_cast<uint8_t>(a), static_cast<uint8_t>(b), static_cast<uint8_t>(c),
                       static_cast<uint8_t>(d)};
    uint8_t reply[8];
    return simple(0x26, args, reply);
}

int FPGAControl::setLightPeriod(int c1, int c2, int c3, int c4)
{
    uint8_t args[6] = {0, 0, static_cast<uint8_t>(c1), static_cast<uint8_t>(c2), static_cast<uint8_t>(c3),
                       static_cast<uint8_t>(c4)};
    uint8_t reply[8];
    return simple(0x27, args, reply);
}

int FPGAControl::setLightDuty(int c1, int c2, int c3, int c4)
{
    uint8_t args[6] = {0, 0, static_cast<uint8_t>(c1), static_cast<uint8_t>(c2), static_cast<uint8_t>(c3),
                       static_cast<uint8_t>(c4)};
    uint8_t reply[8];
    return simple(0x28, args, reply);
}

int FPGAControl::switchLight(int c1, int c2, int c3, int c4)
{
    uint8_t args[6] = {0, 0, c1 ? kOn : kOff, c2 ? kOn : kOff, c3 ? kOn : kOff, c4 ? kOn : kOff};
    uint8_t reply[8];
    return simple(0x29, args, reply);
}

int FPGAControl::getLightState(int& state)
{
    uint8_t reply[8];
    int r = simple(0x2A, nullptr, reply);
    // A byte that is neither kOn nor kOff gives -1, so state has three outcomes and should not be
    // tested as a plain boolean.
    state = reply[7] == kOn ? 1 : (reply[7] == kOff ? 0 : -1);
    return r;
}

int FPGAControl::command2B(int value, int second, int third)
{
    uint8_t frame[8] = {0x5A, 0x2B, static_cast<uint8_t>(second), static_cast<uint8_t>(third), 0, 0, 0, 0};
    putBE32(frame + 4, value);
    uint8_t reply[8];
    int r = exchange(frame, reply);
    checkReadback(frame, reply);
    return r;
}

bool FPGAControl::isScreenOn()
{
    uint8_t state = 0;
    return getScreenStatus(state) == 8 && state == kOn;
}

// Not the negation of isScreenOn(): both are false when the board does not answer in full or
// reports some other state.
bool FPGAControl::isScreenOff()
{
    uint8_t state = 0;
    return getScreenStatus(state) == 8 && state == kOff;
}

// Sends any number of bytes and expects the same number back. The result is 0 in every case: a
// short reply shows only in the log and in the printed bytes, where the ones that never arrived
// appear as 0x00.
int FPGAControl::exchangeRaw(const uint8_t* data, int count)
{
    if (!data || count <= 0)
        return 0;
    std::vector<uint8_t> reply(static_cast<size_t>(count), 0);
    int got;
    {
        CommandLock guard(m_cmdLock);
        flushInput();
        write(data, count);
        got = read(reply.data(), static_cast<unsigned>(count));
    }
    if (got != count)
        LOGE("Uart read error, count(%d), CMD(0x%02X)", got, count > 1 ? data[1] : 0);
    std::printf("***read UART: \t");
    for (int i = 0; i < count; ++i)
        std::printf("0x%02X ", reply[i]);
    std::printf("\n");
    std::fflush(stdout);
    return 0;
}

// Row b of a batch fills transfers 2b and 2b + 1, each starting 2 bytes in to leave room for the
// header. With half 960 a chunk is 964 bytes, so the halves of row 1 go to offsets 1930 and 2894.
// stride may exceed two halves; the bytes beyond them are not sent.
int FPGAControl::sendImage(const uint8_t* image, int /*total*/, unsigned half, unsigned stride, int rows)
{
    return sendImageBatches(
        [&](uint8_t* batch, size_t chunk, int first, int count) {
            const uint8_t* row = image + static_cast<size_t>(first) * stride;
            for (int b = 0; b < count; ++b, row += stride) {
                std::memcpy(batch + 2 * b * chunk + 2, row, half);
                std::memcpy(batch + (2 * b + 1) * chunk + 2, row + half, half);
            }
        },
        half, rows);
}

// A row takes two transfers, so 511 per message give 255 rows. The lower bound of 1 keeps the
// batch loop advancing even when a message takes fewer than two transfers.
int FPGAControl::imageBatchRows(int transfersPerMessage)
{
    return std::max(1, std::min(256, transfersPerMessage / 2));
}

// On success the result is the size of one transfer, not the bytes sent: 964 for a half of 960,
// whatever the number of rows. A negative value is the first error of the batches, and 0 means
// there were no rows.
int FPGAControl::sendImageBatches(const RowWriter& writer, unsigned half, int rows)
{
    if (rows <= 0)
        return 0;
    const size_t chunk = half + 4;
    // Rows are written a batch at a time and go out as few messages as the
    // device takes: the same transfers, far fewer system calls.
    const int batchRows = imageBatchRows(m_spi.transfersPerMessage(static_cast<int>(chunk)));
    const int r = buildImageBatches(writer, half, rows, batchRows, [this](const uint8_t* data, int size, int count) {
        return m_spi.writeTransfers(data, size, count);
    });
    return r < 0 ? r : static_cast<int>(chunk);
}

int FPGAControl::buildImageBatches(const RowWriter& writer, unsigned half, int rows, int batchRows,
                                   const BatchSender& send)
{
    if (rows <= 0)
        return 0;
    batchRows = std::max(1, batchRows);
    const size_t chunk = half + 4;
    // Not zeroed: every byte that goes out is written below or by the
    // writer before it does.
    const size_t bytes = static_cast<size_t>(std::min(batchRows, rows)) * 2 * chunk + kRowSlack;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[bytes]);
    uint8_t* const data = buffer.get();
    int failed = 0;
    for (int y = 0; y < rows;) {
        const int n = std::min(batchRows, rows - y);
        // The writer has to run before the framing is put in: whatever it spills into the gaps
        // between half rows is then overwritten by the zero bytes and headers below.
        writer(data, chunk, y, n);
        // Each transfer: a header, half a row, two zero bytes. The zero
        // bytes of one and the header of the next are contiguous.
        data[0] = y == 0 ? 0xFA : 0xF5;
        // Only the first transfer of the whole image starts with FA AF. Later batches begin with
        // F5 5F like every other transfer, so splitting into batches leaves the byte stream
        // unchanged.
        data[1] = y == 0 ? 0xAF : 0x5F;
        static const uint8_t kBetween[4] = {0x00, 0x00, 0xF5, 0x5F};
        // With a chunk of 964, t = 1 writes bytes 962 to 965: the end of transfer 0 and the header
        // of transfer 1.
        for (int t = 1; t < 2 * n; ++t)
            std::memcpy(data + t * chunk - 2, kBetween, 4);
        // No header follows the last transfer, so the loop has not written its two closing zeros.
        // They must be set here because the buffer starts uninitialised.
        data[2 * n * chunk - 2] = 0;
        data[2 * n * chunk - 1] = 0;
        const int r = send(data, static_cast<int>(chunk), 2 * n);
        // A failed batch does not stop the image: the remaining rows still go out, and the first
        // error is what the caller gets.
        if (r < 0 && failed == 0)
            failed = r;
        y += n;
    }
    return failed;
}

// Sends the same framing as buildImageBatches(), but with one SPI write per chunk and a short
// pause after each. The result is that of the last write only.
int FPGAControl::sendImageRows(const uint8_t* image, unsigned chunk, unsigned width, int rows, int layout)
{
    if (!image || rows <= 0 || chunk == 0)
        return 0;
    // chunk should divide width: with width 100 and chunk 30 three chunks are sent and the last 10
    // pixels of each row are left out.
    const unsigned chunks = width / chunk;
    std::vector<uint8_t> line(width);
    // The two closing zeros come from this initialisation; the loop only rewrites the header and
    // the pixels.
    std::vector<uint8_t> buffer(chunk + 4, 0);
    bool firstChunk = true;
    int r = 0;
    for (int y = 0; y < rows; ++y) {
        const uint8_t* src = image + static_cast<size_t>(y) * width;
        if (layout == 2) {
            // Interleaves the two halves of the row: for width 8 the source pixels go out in the
            // order 0 4 1 5 2 6 3 7.
            for (unsigned j = 0; j < width; ++j)
                line[j] = (j % 2 == 0) ? src[j / 2] : src[width / 2 + j / 2];
        } else {
            std::memcpy(line.data(), src, width);
        }
        for (unsigned c = 0; c < chunks; ++c) {
            buffer[0] = firstChunk ? 0xFA : 0xF5;
            buffer[1] = firstChunk ? 0xAF : 0x5F;
            firstChunk = false;
            std::memcpy(buffer.data() + 2, line.data() + c * chunk, chunk);
            r = m_spi.write(buffer.data(), static_cast<int>(buffer.size()));
            usleep(1);
        }
    }
    return r;
}

int FPGAControl::sendPackets(const uint8_t* data, int length, int maxPayload)
{
    if (!data || length <= 0 || maxPayload <= 0)
        return 0;
    std::vector<uint8_t> packet(16 + static_cast<size_t>(maxPayload));
    int r = 0;
    int offset = 0;
    for (int index = 0; offset < length; ++index) {
        int payload = std::min(maxPayload, length - offset);
        // Kind 0 opens the data, 1 continues it and 2 ends it. 600 bytes with maxPayload 256 go as
        // payloads of 256, 256 and 88 with first words 1, 257 and 513. Data that fits in one
        // packet is sent as kind 0, unlike in upgradeBySPI(), where a single block is kind 2.
        int kind = index == 0 ? 0 : (offset + payload >= length ? 2 : 1);
        intToBytes(1 + 256 * kind, packet.data(), true);
        intToBytes(index, packet.data() + 4, true);
        intToBytes(payload, packet.data() + 8, true);
        intToBytes(0, packet.data() + 12, true);
        std::memcpy(packet.data() + 16, data + offset, static_cast<size_t>(payload));
        r = m_spi.write(packet.data(), 16 + payload);
        offset += payload;
    }
    usleep(500);
    return r;
}

// Returns 0 when the tool reports success, -1 when the ID begins with neither accepted code and -2
// after three failed attempts. The programming run's own exit status is not used; a separate "-S"
// run decides.
int FPGAControl::upgradeGYFPGA(const std::string& tool, const std::string& file)
{
    // The tool and the file come from a USB stick: they are handed to the
    // tool as arguments, never put into a shell line.
    CommandRunner::Result id = CommandRunner::run({tool, "-I"}, 60000);
    std::string code = fourthField(id.output);
    std::printf("get FPGA ID Code: [%s]\n", code.c_str());
    std::fflush(stdout);
    const std::string prefix = code.substr(0, 8);
    if (prefix != "1100481b" && prefix != "1100581b")
        return -1;
    for (int attempt = 0; attempt < 3; ++attempt) {
        CommandRunner::run({tool, "-D", "/dev/jtag", "-V", "-F", file}, 0, false);
        ssleep(1);
        CommandRunner::Result status = CommandRunner::run({tool, "-S"}, 60000);
        std::string line = fourthField(status.output);
        // The second character of the status field decides, and the size test keeps an empty or
        // one-character field from being indexed past its end.
        if (line.size() > 1 && line[1] == 'f')
            return 0;
        LOGE("%s error status code %s", "upgradeGYFPGA", line.c_str());
    }
    return -2;
}

int FPGAControl::startUpgrade()
{
    uint8_t reply[8];
    return simple(0x27, nullptr, reply);
}

int FPGAControl::getUpgradeStatus(int& status)
{
    uint8_t reply[8];
    int r = simple(0x26, nullptr, reply);
    status = reply[7];
    return r;
}

// Polls before looking at the clock, so even a limit of 0 asks once, and the wait can overrun by
// the length of one exchange. An unanswered poll counts as "not yet", not as a failure. The steady
// clock keeps the limit right when the system time is changed.
bool FPGAControl::waitLoader(int want, int limitMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        int status = -1;
        if (getUpgradeStatus(status) == 8 && status == want)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        usleep(100);
    }
}

int FPGAControl::upgradeBySPI(const std::string& file)
{
    return upgradeBySPI(file, SpiUpgradeTiming());
}

// Returns 0 on success, -1 when the file cannot be opened, -2 when the loader does not become
// ready, -3 for an empty or incompletely read file, -4 when programming is not confirmed and -5
// when memory runs out. The file is read completely before startUpgrade(), so a problem with it
// never puts the board into the loader.
int FPGAControl::upgradeBySPI(const std::string& file, const SpiUpgradeTiming& timing)
{
    constexpr size_t kBlock = 256;
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        std::printf("fopen failed\n");
        std::fflush(stdout);
        return -1;
    }
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0)
        size = std::ftell(f);
    std::rewind(f);
    std::printf("file size:%ld\n", size);
    if (size <= 0) {
        // Nothing to program: the loader is not started.
        std::fclose(f);
        std::printf("read count: %d\n", 0);
        std::fflush(stdout);
        return -3;
    }
    // Rounds up to whole blocks: 1000 bytes become 1024, or 4 blocks. The 24 bytes past the file's
    // end stay zero from assign() and are sent and checksummed like the rest.
    const size_t memSize = (static_cast<size_t>(size) + kBlock - 1) / kBlock * kBlock;
    std::printf("mem size:%zu\n", memSize);
    std::vector<uint8_t> image;
    try {
        image.assign(memSize, 0);
    } catch (const std::bad_alloc&) {
        std::fclose(f);
        std::fflush(stdout);
        return -5;
    }
    const size_t got = std::fread(image.data(), 1, static_cast<size_t>(size), f);
    std::fclose(f);
    std::printf("read count: %zu\n", got);
    std::fflush(stdout);
    if (got != static_cast<size_t>(size))
        return -3;

    startUpgrade();
    if (!waitLoader(kLoaderReady, timing.readyMs)) {
        LOGE("%s: the loader did not report ready", "upgradeBySPI");
        return -2;
    }
    const size_t blocks = memSize / kBlock;
    std::vector<uint8_t> packet(16 + kBlock);
    for (size_t i = 0; i < blocks; ++i) {
        // The last block says so also when it is the only one: the loader
        // knows the image is complete.
        const int kind = i + 1 == blocks ? 2 : (i == 0 ? 0 : 1);
        const uint8_t* block = image.data() + i * kBlock;
        intToBytes(2 + 256 * kind, packet.data(), true);
        intToBytes(static_cast<int>(i), packet.data() + 4, true);
        intToBytes(static_cast<int>(kBlock), packet.data() + 8, true);
        // The checksum covers the 256 block bytes, padding included, but not the header. It takes
        // the fourth word, which sendPackets() leaves at 0.
        intToBytes(crc16(block, kBlock), packet.data() + 12, true);
        std::memcpy(packet.data() + 16, block, kBlock);
        m_spi.write(packet.data(), static_cast<int>(packet.size()));
    }
    if (!waitLoader(kLoaderProgrammed, timing.programmedMs)) {
        LOGE("%s: the loader did not report the firmware programmed", "upgradeBySPI");
        return -4;
    }
    if (timing.settleMs > 0)
        msleep(timing.settleMs);
    return 0;
}

int FPGAControl::runTool(const std::string& tool, const std::string& arg)
{
    std::vector<std::string> argv{tool};
    // An empty arg is left out because the tool would otherwise receive it as a real, empty
    // argument.
    if (!arg.empty())
        argv.push_back(arg);
    CommandRunner::Result r = CommandRunner::run(argv, 0, false);
    return r.status;
}

// Returns the bytes written, or -1 when opening, writing or closing fails; a file cut short by an
// error stays on disk. Null data creates an empty file and gives 0.
int FPGAControl::saveData(const std::string& path, const uint8_t* data, int size)
{
    std::printf("filename: %s\n", path.c_str());
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0700);
    if (fd < 0) {
        std::fflush(stdout);
        return -1;
    }
    ::fchmod(fd, 0700);  // also when an older file of that name was there
    int written = 0;
    bool failed = false;
    while (data && written < size) {
        // write() may take only part of the data, so the loop goes on from where it stopped. A
        // call interrupted by a signal is repeated without counting as a failure.
        ssize_t w = ::write(fd, data + written, static_cast<size_t>(size - written));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            failed = true;
            break;
        }
        written += static_cast<int>(w);
    }
    // Some file systems report a failed write only at close, so its result counts too.
    if (::close(fd) != 0)
        failed = true;
    std::printf("data size(%d)  written(%d)\n", size, written);
    std::fflush(stdout);
    return failed ? -1 : written;
}

// Expects each byte back one position late, so rx[1] must equal tx[0]. That is why 257 bytes are
// sent for 256 values; the comparison covers rx[1] to rx[255].
int FPGAControl::spiSelfTest()
{
    uint8_t tx[257];
    uint8_t rx[257] = {0};
    for (int i = 0; i < 256; ++i)
        tx[i] = static_cast<uint8_t>(i);
    tx[256] = 0;
    m_spi.transfer(tx, rx, sizeof tx);
    std::printf("***SPI READBACK TEST***\n");
    for (int i = 0; i < 257; ++i) {
        std::printf("%.2X ", rx[i]);
        if (i % 16 == 15)
            std::printf("\n");
    }
    std::printf("\n***SPI READBACK TEST***\n");
    std::fflush(stdout);
    return std::memcmp(rx + 1, tx, 255) == 0 ? 0 : -1;
}

// The caller supplies the start value and the final XOR, so data can be summed in pieces: pass
// finalXor 0 for all but the last piece and feed each result into the next call. With 0xFFFFFFFF
// for both, one call gives the usual CRC-32.
uint32_t FPGAControl::crc32Update(const uint8_t* data, size_t length, uint32_t crc, uint32_t finalXor) const
{
    for (size_t i = 0; i < length; ++i)
        crc = m_crcTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ finalXor;
}

// Works high bit first from a start value of 0, so it cannot share the CRC-32 table. The single
// byte 0x01 gives 0x1021, and a block of zeros gives 0.
uint16_t FPGAControl::crc16(const uint8_t* data, size_t length)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        crc ^= static_cast<uint16_t>(data[i]) << 8;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}
