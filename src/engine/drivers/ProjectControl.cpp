/*
 * Controls a projector with one-byte commands and their data, over an I2C device or a socket;
 * connect() picks the transport from the path. Commands pass through i2c_write() or i2c_read() to
 * transfer(), which needs an open connection and gives 0 for success. initialize() opens the
 * connection itself, while the other commands rely on an earlier connect(). The current setters
 * read six bytes, replace the last two and write the block back. Power is a separate GPIO line,
 * and switching it neither opens nor closes the connection.
 */
#include "engine/drivers/ProjectControl.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "core/BusSocket.h"
#include "core/Gpio.h"
#include "core/LogWrite.h"
#include "core/PthreadUtil.h"

namespace {

// The projector's power line (no line on this board).
const unsigned kPowerGpio = 0;

// Stores the low byte first: 1920 is 0x0780 and becomes 0x80, 0x07.
void putU16(uint8_t* p, unsigned v)
{
    p[0] = v & 0xFF;
    p[1] = (v >> 8) & 0xFF;
}

}  // namespace

ProjectControl::ProjectControl(const char* devicePath) : m_devicePath(devicePath ? devicePath : "")
{
    LOGI("Enter ProjectControl");
}

ProjectControl::~ProjectControl()
{
    // The connection is closed before the power goes off, and powerOff() makes destruction take at
    // least 300 ms.
    disconnect();
    powerOff();
    LOGI("Leave ProjectControl");
}

int ProjectControl::connect()
{
    if (m_fd > 0)
        return 0;
    m_socket = BusSocket::isSocketPath(m_devicePath.c_str());
    int fd = m_socket ? BusSocket::connectPath(m_devicePath.c_str())
                      : ::open(m_devicePath.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        LOGE("%s, %d: %s", "connect", __LINE__, std::strerror(errno));
        return -1;
    }
    if (fd == 0) {
        // 0 means closed here: keep the device on another number.
        int other = ::fcntl(fd, F_DUPFD_CLOEXEC, 1);
        ::close(fd);
        fd = other;
        if (fd < 0) {
            LOGE("%s, %d: %s", "connect", __LINE__, std::strerror(errno));
            return -1;
        }
    }
    m_fd = fd;
    return 0;
}

int ProjectControl::disconnect()
{
    if (m_fd > 0)
        ::close(m_fd);
    m_fd = 0;
    return 0;
}

int ProjectControl::transfer(bool read, const uint8_t* tx, int txCount, uint8_t* rx, int rxSize)
{
    if (m_fd <= 0)
        return -EBADF;
    // The request is an 8-byte head and then txCount bytes. The head holds the count, the
    // direction, the address and the wanted reply size, low byte first, so 16 becomes 0x10, 0x00.
    // The answer is a 4-byte result; data are awaited just for a read with result 0, as waiting
    // for them after an error could block.
    if (m_socket) {
        uint8_t head[8];
        BusSocket::putU32(head, static_cast<uint32_t>(txCount));
        head[4] = read ? 'r' : 'w';
        head[5] = 0;  // slave address
        head[6] = static_cast<uint8_t>(read ? rxSize & 0xFF : 0);
        head[7] = static_cast<uint8_t>(read ? (rxSize >> 8) & 0xFF : 0);
        if (BusSocket::sendAll(m_fd, head, sizeof head) != 0 || BusSocket::sendAll(m_fd, tx, txCount) != 0)
            return -errno;
        uint8_t reply[4];
        if (BusSocket::recvAll(m_fd, reply, sizeof reply) != 0)
            return -errno;
        int32_t result = static_cast<int32_t>(BusSocket::getU32(reply));
        if (read && result == 0 && BusSocket::recvAll(m_fd, rx, static_cast<size_t>(rxSize)) != 0)
            return -errno;
        return result;
    }
    // A read sends the command and fetches the reply in one I2C_RDWR call, joined by a repeated
    // start, so no other transfer gets between them. The ioctl returns the number of messages
    // done, which is folded to 0 here.
    struct i2c_msg msgs[2];
    std::memset(msgs, 0, sizeof msgs);
    msgs[0].addr = 0;
    msgs[0].flags = 0;
    msgs[0].len = static_cast<uint16_t>(txCount);
    msgs[0].buf = const_cast<uint8_t*>(tx);
    msgs[1].addr = 0;
    msgs[1].flags = I2C_M_RD;
    msgs[1].len = static_cast<uint16_t>(rxSize);
    msgs[1].buf = rx;
    struct i2c_rdwr_ioctl_data data = {msgs, static_cast<uint32_t>(read ? 2 : 1)};
    return ::ioctl(m_fd, I2C_RDWR, &data) < 0 ? -errno : 0;
}

// length may be 1 to 63: the command byte takes the first place, so 63 data bytes fill the buffer
// exactly.
int ProjectControl::i2c_write(uint8_t cmd, uint8_t* val, int length)
{
    assert(val && length > 0 && length < 64);
    uint8_t buffer[64];
    buffer[0] = cmd;
    std::memcpy(buffer + 1, val, static_cast<size_t>(length));
    int r = transfer(false, buffer, length + 1, nullptr, 0);
    if (r < 0)
        LOGE("I2C Write Fail: reg(0x%02X), return (%i), MSG(%s)", cmd, r, std::strerror(-r));
    return r;
}

int ProjectControl::i2c_read(uint8_t cmd, uint8_t* val, int length)
{
    assert(val && length > 0 && length < 64);
    int r = transfer(true, &cmd, 1, val, length);
    if (r < 0)
        LOGE("I2C Read Fail: reg (0x%02X), ERRNO (%i), MSG(%s)", cmd, -r, std::strerror(-r));
    return r;
}

int ProjectControl::initialize()
{
    if (connect() != 0)
        return -1;
    uint8_t freezeOn[1] = {1};
    uint8_t displaySize[4];
    putU16(displaySize, 1920);
    putU16(displaySize + 2, 1080);
    uint8_t inputSize[4];
    putU16(inputSize, 1920);
    putU16(inputSize + 2, 1080);
    uint8_t crop[8];
    putU16(crop, 0);
    putU16(crop + 2, 0);
    putU16(crop + 4, 1920);
    putU16(crop + 6, 1080);
    uint8_t format[1] = {0x43};
    uint8_t source[1] = {0};
    uint8_t freezeOff[1] = {0};
    struct Step {
        uint8_t cmd;
        uint8_t* val;
        int length;
    } steps[] = {{0x1A, freezeOn, 1}, {0x12, displaySize, 4}, {0x2E, inputSize, 4}, {0x10, crop, 8},
                 {0x07, format, 1},   {0x05, source, 1},      {0x1A, freezeOff, 1}};
    // A failed step does not end the sequence: the first command freezes the display, and leaving
    // early would skip the unfreeze at the end. One failure is enough for -1, and the connection
    // stays open.
    int failed = 0;
    for (const Step& s : steps) {
        if (i2c_write(s.cmd, s.val, s.length) != 0)
            failed = 1;
        msleep(20);
    }
    if (failed) {
        LOGE("Fail to initialize Project by I2C");
        return -1;
    }
    return 0;
}

int ProjectControl::printSoftwareVersion()
{
    uint8_t v[4];
    for (int i = 0; i < 5; ++i) {
        if (i2c_read(0xD2, v, 4) == 0) {
            // The bytes 5, 1, 2, 3 print as 3.2.261, the last number being 5 + 1 * 256.
            std::printf("Projector Software Version: %u.%u.%u\n", v[3], v[2], v[0] | (v[1] << 8));
            std::fflush(stdout);
            return 0;
        }
    }
    std::printf("Fail To Get Software Version");
    std::fflush(stdout);
    return -1;
}

int ProjectControl::printVersions()
{
    uint8_t v[16];
    int r = i2c_read(0xD2, v, 16);
    if (r != 0)
        return r;
    const char* names[4] = {"Application Version: %i.%i.%i\n", "API Version: %i.%i.%i\n",
                            "Software version: %i.%i.%i\n", "Sequencer Version: %i.%i.%i\n"};
    for (int i = 0; i < 4; ++i) {
        // The 16 bytes are four groups of four, each laid out as in printSoftwareVersion(); the
        // third group starts at v[8].
        const uint8_t* g = v + 4 * i;
        LOGI(names[i], g[3], g[2], g[0] | (g[1] << 8));
    }
    return r;
}

int ProjectControl::getShowStatus(int* status)
{
    uint8_t v = 0;
    if (i2c_read(0xD0, &v, 1) != 0) {
        LOGE("Fail to read Show Status(%02X)", 208);
        return -1;
    }
    if (status)
        *status = v;
    return 0;
}

int ProjectControl::freeze()
{
    uint8_t v = 1;
    return i2c_write(0x1A, &v, 1);
}

int ProjectControl::unfreeze()
{
    uint8_t v = 0;
    return i2c_write(0x1A, &v, 1);
}

int ProjectControl::ledOn()
{
    uint8_t v = 4;
    return i2c_write(0x52, &v, 1);
}

int ProjectControl::ledOff()
{
    uint8_t v = 0;
    return i2c_write(0x52, &v, 1);
}

// Reads through 0x53 the value that ledOn() writes through 0x52. A failed read counts as off.
bool ProjectControl::isLedOn()
{
    uint8_t v = 0;
    return i2c_read(0x53, &v, 1) == 0 && v == 4;
}

int ProjectControl::getCurrent(int16_t* current)
{
    uint8_t v[6] = {0};
    int r = i2c_read(0x55, v, 6);
    if (r == 0 && current)
        *current = static_cast<int16_t>(v[4] | (v[5] << 8));
    return r;
}

int ProjectControl::setMaxCurrent(int current)
{
    uint8_t v[6] = {0};
    int r = i2c_read(0x5D, v, 6);
    if (r != 0) {
        // Writing now would set the other two LEDs' limits to 0.
        LOGE("Change Projector Max Current (%i) Error", current);
        return r;
    }
    // Just the last of the three 16-bit values changes, cut to ten bits: 700 is 0x2BC and is sent
    // as 0xBC, 0x02, while 1024 would be sent as 0.
    v[4] = static_cast<uint8_t>(current & 0xFF);
    v[5] = static_cast<uint8_t>((current >> 8) & 0x03);
    LOGI("Change Projector Max Current (%i)", current);
    return i2c_write(0x5C, v, 6);
}

int ProjectControl::setCurrent(int current)
{
    uint8_t v[6] = {0};
    int r = i2c_read(0x5D, v, 6);
    if (r != 0)
        return r;
    v[4] = static_cast<uint8_t>(current & 0xFF);
    v[5] = static_cast<uint8_t>((current >> 8) & 0x03);
    r = i2c_write(0x54, v, 6);
    LOGI("Change Projector Current (%i)", current);
    // The limit is set even when the write above failed; the write's error then takes precedence
    // in the result.
    int limit = setIllumLimit(static_cast<unsigned>(current));
    return r != 0 ? r : limit;
}

// The upper bounds are inclusive: 300 gives 0x3F and 301 gives 0x47. Above 900 the code stays at
// 0x7F.
uint8_t ProjectControl::illumLimitCode(unsigned c)
{
    if (c <= 200)
        return 0x2F;
    if (c <= 300)
        return 0x3F;
    if (c <= 400)
        return 0x47;
    if (c <= 550)
        return 0x4F;
    if (c <= 750)
        return 0x6F;
    if (c <= 900)
        return 0x77;
    return 0x7F;
}

// 0xEB names the register and 0xEC carries its value, so the order is fixed. If the first write
// fails the value is held back, since it could land in the register named before. Two calls must
// not interleave, and no lock is taken here.
int ProjectControl::writeRegister(uint8_t reg, uint8_t value)
{
    int r = i2c_write(0xEB, &reg, 1);
    if (r != 0)
        return r;
    return i2c_write(0xEC, &value, 1);
}

int ProjectControl::setIllumLimit(unsigned current)
{
    const uint8_t code = illumLimitCode(current);
    int r = writeRegister(0x02, code);
    LOGI("Change Projector ILLUM_ILIM(0x%02X)", code);
    return r;
}

int ProjectControl::setVbiasDuration()
{
    int r = writeRegister(0x10, 0xDF);
    LOGI("Change Projector VBIAS State Duration(0x%02X)", 0xDF);
    // The second register is written even if the first write failed; the earlier error is the one
    // returned.
    int s = writeRegister(0x11, 0x1F);
    LOGI("Change Projector VBIAS State Duration(0x%02X)", 0x1F);
    return r != 0 ? r : s;
}

// The line is held low for half a second first, so that a projector already on goes through an off
// period. The second pause gives it time after switching on, and the caller is blocked for about a
// second in all.
void ProjectControl::powerOn()
{
    gpioExport(kPowerGpio);
    gpioSetDirection(kPowerGpio, "out");
    gpioSetValue(kPowerGpio, 0);
    msleep(500);
    gpioSetValue(kPowerGpio, 1);
    msleep(500);
    LOGI("Project re %s", "powerOn");
}

void ProjectControl::powerOff()
{
    gpioSetValue(kPowerGpio, 0);
    msleep(300);
}

bool ProjectControl::isPowered()
{
    int v = 0;
    return gpioGetValue(kPowerGpio, &v) == 0 && v == 1;
}
