/*
 * Gives serial lines, SPI devices and I2C devices one style of open, transfer and close. SPI and
 * I2C talk either to the kernel driver or, when the path names a bus socket, to a peer that takes
 * the same operations as length-prefixed records and answers each with a four-byte result. SPI
 * packs runs of equal transfers into messages within the device's byte limit. I2C objects opened
 * on the same path share one descriptor through a reference-counted table, and the device closes
 * with its last user.
 */
#include "core/HardwareInterface.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "core/BusSocket.h"
#include "core/LogWrite.h"

namespace HardwareInterface {

namespace {

// 0 stands for "closed" in these wrappers, so a device that opens as
// descriptor 0 (standard input was closed) is moved to a higher number
// rather than being taken for closed and leaked.
int keepAboveZero(int fd)
{
    if (fd != 0)
        return fd;
    // The copy gets the lowest free number from 3 up, clear of the standard streams. If copying
    // fails the result is -1, which callers catch because they test the descriptor after this
    // call.
    int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    return moved;
}

int pollMs(const struct timeval& tv)
{
    // The inverse of Uart::setTimeout(): 2 s and 500000 us give 2000 + 500 = 2500 ms.
    return static_cast<int>(tv.tv_sec * 1000 + tv.tv_usec / 1000);
}

// Waits until fd is readable: 1 readable, 0 time-out, -1 error (errno set).
int waitReadable(int fd, const struct timeval& timeout)
{
    for (;;) {
        struct pollfd p = {fd, POLLIN, 0};
        int n = ::poll(&p, 1, pollMs(timeout));
        if (n < 0 && errno == EINTR)
            continue;
        // A hang-up with nothing left to read would wake every wait at once.
        if (n > 0 && !(p.revents & POLLIN) && (p.revents & (POLLERR | POLLNVAL | POLLHUP))) {
            errno = EIO;
            return -1;
        }
        // Data that arrived before a hang-up still counts as readable, so it can be fetched before
        // the error is reported.
        return n > 0 ? 1 : n;
    }
}

}  // namespace

// ---------------------------------------------------------------- Uart

Uart::Uart()
{
    m_timeout.tv_sec = 5;
    m_timeout.tv_usec = 0;
}

// The destructor leaves the descriptor open; whoever opened the line must call close().
Uart::~Uart() = default;

int Uart::open(const char* path, int baud, char parity, int dataBits, int stopBits)
{
    // O_NONBLOCK keeps open() from waiting for a carrier signal and is cleared again below, so
    // later reads follow VTIME. O_NOCTTY stops the line from becoming the controlling terminal.
    int fd = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
        fd = keepAboveZero(fd);
    if (fd < 0) {
        std::printf("failed to open com\n");
        std::fflush(stdout);
        return -1;
    }
    int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);

    struct termios tio;
    std::memset(&tio, 0, sizeof tio);
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    // VTIME counts tenths of a second, so with VMIN 0 a read returns as soon as something is
    // there, or with 0 bytes after 2 s.
    tio.c_cc[VTIME] = 20;
    tio.c_cc[VMIN] = 0;

    speed_t speed;
    // A rate without its own case runs at 19200; that covers 19200 itself but also, for example,
    // 2400.
    switch (baud) {
    case 1200: speed = B1200; break;
    case 1800: speed = B1800; break;
    case 4800: speed = B4800; break;
    case 9600: speed = B9600; break;
    case 38400: speed = B38400; break;
    case 57600: speed = B57600; break;
    case 115200: speed = B115200; break;
    default: speed = B19200; break;
    }
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);

    tio.c_iflag &= ~(ICRNL | IXON);
    tio.c_oflag &= ~OPOST;
    // The size bits form one field and must be cleared before a size is set: cfmakeraw() leaves
    // CS8, and adding CS7 to it would still mean 8 bits.
    tio.c_cflag &= ~(CSIZE | CRTSCTS);
    // CLOCAL ignores the modem control lines, so a cable with only data wires works; CREAD
    // switches the receiver on.
    tio.c_cflag |= CREAD | CLOCAL;
    switch (dataBits) {
    case 5: tio.c_cflag |= CS5; break;
    case 6: tio.c_cflag |= CS6; break;
    case 7: tio.c_cflag |= CS7; break;
    default: tio.c_cflag |= CS8; break;
    }
    // Any letter other than E or O, in either case, means no parity.
    switch (parity) {
    case 'E':
    case 'e':
        tio.c_cflag |= PARENB;
        tio.c_cflag &= ~PARODD;
        break;
    case 'O':
    case 'o':
        tio.c_cflag |= PARENB | PARODD;
        break;
    default:
        tio.c_cflag &= ~PARENB;
        break;
    }
    if (stopBits == 2)
        tio.c_cflag |= CSTOPB;
    else
        tio.c_cflag &= ~CSTOPB;
    tio.c_lflag &= ~(ICANON | ECHO | ECHOE | ISIG);
    ::tcsetattr(fd, TCSANOW, &tio);
    ::tcflush(fd, TCIOFLUSH);
    // Stored only once the line is set up and stale bytes are flushed. An earlier descriptor is
    // overwritten, so call close() before opening again.
    m_fd = fd;
    return 0;
}

int Uart::close()
{
    if (m_fd <= 0)
        return 0;
    int r = ::close(m_fd);
    m_fd = 0;
    return r;
}

void Uart::setTimeout(int ms)
{
    m_timeout.tv_sec = ms / 1000;
    // The remainder becomes microseconds: 2500 ms is stored as 2 s and 500000 us.
    m_timeout.tv_usec = (ms % 1000) * 1000;
}

// Returns 0 for success, not the byte count; a partly written buffer counts as a failure and gives
// -2.
int Uart::write(const void* data, int count)
{
    if (m_fd <= 0 || count < 0)
        return -2;
    ssize_t n;
    do {
        n = ::write(m_fd, data, static_cast<size_t>(count));
    } while (n < 0 && errno == EINTR);
    return n == count ? 0 : -2;
}

int Uart::read(void* buffer, unsigned count)
{
    if (count == 0)
        return 0;
    if (m_fd <= 0)
        return -2;
    uint8_t* p = static_cast<uint8_t*>(buffer);
    unsigned got = 0;
    // The time-out applies to each wait for more data, not to the whole call, so a slow but steady
    // sender can keep it going longer. When a wait runs out, the bytes so far are returned: 10
    // wanted and 4 received gives 4, and silence gives 0. An error gives -2 even if some bytes
    // were already stored.
    while (got < count) {
        int w = waitReadable(m_fd, m_timeout);
        if (w == 0)
            break;
        if (w < 0) {
            int e = errno;
            std::printf("error\n");
            std::fflush(stdout);
            LOG_AT(LogWrite::WARN, "Uart Read Select ERRNO (%i), MSG(%s)", e, std::strerror(e));
            return -2;
        }
        ssize_t n = ::read(m_fd, p + got, count - got);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            int e = errno;
            LOG_AT(LogWrite::WARN, "Uart Read Select ERRNO (%i), MSG(%s)", e, std::strerror(e));
            return -2;
        }
        if (n == 0)
            continue;  // VMIN 0: nothing this time
        got += static_cast<unsigned>(n);
    }
    return static_cast<int>(got);
}

int Uart::recvLine(void* buffer, int size)
{
    if (size <= 1 || m_fd <= 0)
        return -2;
    char* p = static_cast<char*>(buffer);
    int stored = 0;
    while (stored < size) {
        int w = waitReadable(m_fd, m_timeout);
        if (w == 0)
            return -2;
        if (w < 0) {
            std::perror("recvLine error");
            return -2;
        }
        // One byte at a time, so nothing after the newline is taken from the driver and the next
        // call starts at the next line.
        ssize_t n = ::read(m_fd, p + stored, 1);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            std::perror("recvLine error");
            return -2;
        }
        if (n == 0)
            continue;
        // The newline is stored and counted, and no terminating zero is added: "ok" plus newline
        // returns 3. Time-out, or a full buffer without a newline, returns -2, and the bytes read
        // until then are gone from the line.
        if (p[stored++] == '\n')
            return stored;
    }
    return -2;
}

void Uart::flushInput()
{
    if (m_fd > 0)
        ::tcflush(m_fd, TCIFLUSH);
}

void Uart::flush()
{
    // Discards unread input and also output not yet sent; it does not wait for the output to go
    // out.
    if (m_fd > 0)
        ::tcflush(m_fd, TCIOFLUSH);
}

// ---------------------------------------------------------------- SPI

SPI::SPI()
{
    std::memset(&m_transfer, 0, sizeof m_transfer);
}

// As with Uart, the destructor closes nothing; the owner must call close().
SPI::~SPI() = default;

int SPI::open(const char* path, uint8_t mode, uint8_t bitsPerWord, uint32_t speedHz, uint8_t csChange)
{
    m_socket = BusSocket::isSocketPath(path);
    int fd = m_socket ? BusSocket::connectPath(path) : ::open(path, O_RDWR | O_CLOEXEC);
    if (fd >= 0)
        fd = keepAboveZero(fd);
    if (fd < 0) {
        std::printf("SpiFlashControl Open Motor Dev Fail (%s)\n", std::strerror(errno));
        std::fflush(stdout);
        return -1;
    }
    // Stored before the link is configured, so after a failure below close() can still release the
    // descriptor.
    m_fd = fd;

    if (m_socket) {
        // A four-byte length, the letter 'c', then the 6 bytes that the length counts: mode, bits
        // per word and four bytes of speed.
        uint8_t rec[5 + 6];
        BusSocket::putU32(rec, 6);
        rec[4] = 'c';
        rec[5] = mode;
        rec[6] = bitsPerWord;
        BusSocket::putU32(rec + 7, speedHz);
        uint8_t reply[4];
        if (BusSocket::sendAll(fd, rec, sizeof rec) != 0 || BusSocket::recvAll(fd, reply, 4) != 0 ||
            static_cast<int32_t>(BusSocket::getU32(reply)) != 0) {
            std::printf("can't set spi mode: %s\n", std::strerror(errno ? errno : EIO));
            std::fflush(stdout);
            return -1;
        }
    } else {
        if (::ioctl(fd, SPI_IOC_WR_MODE, &mode) < 0) {
            std::printf("can't set spi mode: %s\n", std::strerror(errno));
            std::fflush(stdout);
            return -1;
        }
        if (::ioctl(fd, SPI_IOC_WR_BITS_PER_WORD, &bitsPerWord) < 0) {
            std::printf("can't set bits per word: %s\n", std::strerror(errno));
            std::fflush(stdout);
            return -1;
        }
        if (::ioctl(fd, SPI_IOC_WR_MAX_SPEED_HZ, &speedHz) < 0) {
            std::printf("can't set max speed hz: %s\n", std::strerror(errno));
            std::fflush(stdout);
            return -1;
        }
    }
    if (m_socket) {
        m_messageBytes = 4L << 20;
    } else {
        // spidev refuses a message whose bytes exceed its buffer size.
        m_messageBytes = 4096;
        // The driver's own limit replaces the 4096 only when it can be read and is positive.
        if (FILE* f = std::fopen("/sys/module/spidev/parameters/bufsiz", "r")) {
            long v = 0;
            if (std::fscanf(f, "%ld", &v) == 1 && v > 0)
                m_messageBytes = v;
            std::fclose(f);
        }
    }
    // A template for later transfers: runTransfer() fills in just the buffers and the length, and
    // runMessage() copies it for each entry.
    std::memset(&m_transfer, 0, sizeof m_transfer);
    m_transfer.speed_hz = speedHz;
    m_transfer.bits_per_word = bitsPerWord;
    m_transfer.delay_usecs = 0;
    m_transfer.cs_change = csChange;
    return 0;
}

int SPI::close()
{
    if (m_fd > 0)
        ::close(m_fd);
    m_fd = 0;
    m_socket = false;
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<struct iovec>().swap(m_pieces);
    return 0;
}

// One transfer: the bytes transferred, or minus the errno.
int SPI::runTransfer(const uint8_t* tx, uint8_t* rx, int count)
{
    if (m_fd <= 0)
        return -EBADF;
    if (count < 0)
        return -EINVAL;
    if (!m_socket) {
        // Either pointer may be null: spidev then sends zeros for a missing tx and drops what
        // arrives for a missing rx.
        m_transfer.tx_buf = reinterpret_cast<uintptr_t>(tx);
        m_transfer.rx_buf = reinterpret_cast<uintptr_t>(rx);
        m_transfer.len = static_cast<uint32_t>(count);
        int r = ::ioctl(m_fd, SPI_IOC_MESSAGE(1), &m_transfer);
        return r < 0 ? -errno : r;
    }
    uint8_t head[5];
    BusSocket::putU32(head, static_cast<uint32_t>(count));
    // 't' sends and receives, 'w' only sends and 'r' only receives.
    head[4] = tx && rx ? 't' : (tx ? 'w' : 'r');
    if (BusSocket::sendAll(m_fd, head, sizeof head) != 0)
        return -errno;
    if (tx && BusSocket::sendAll(m_fd, tx, static_cast<size_t>(count)) != 0)
        return -errno;
    uint8_t reply[4];
    if (BusSocket::recvAll(m_fd, reply, 4) != 0)
        return -errno;
    int32_t result = static_cast<int32_t>(BusSocket::getU32(reply));
    // Received bytes follow the result only when it is not negative; waiting for them after an
    // error would swallow the next reply or block.
    if (rx && result >= 0 && BusSocket::recvAll(m_fd, rx, static_cast<size_t>(count)) != 0)
        return -errno;
    return result;
}

int SPI::write(const uint8_t* data, int count)
{
    int r = runTransfer(data, nullptr, count);
    if (r < 0) {
        std::printf("SPI Write Fail: ERRNO(%i), MSG(%s)\n", -r, std::strerror(-r));
        std::fflush(stdout);
    }
    return r;
}

int SPI::transfersPerMessage(int size) const
{
    if (size <= 0)
        return 1;
    // With a limit of 4096, transfers of 1000 bytes go 4 to a message. A size above the limit
    // gives 0, raised to 1 so that writeTransfers() still advances. The cap of 511 keeps the array
    // within an ioctl's size field: 511 entries of 32 bytes are 16352, under the usual 16384.
    long n = m_messageBytes / size;
    return static_cast<int>(std::max(1L, std::min(511L, n)));
}

// One message of count transfers of size bytes: the bytes transferred, or
// minus the errno.
int SPI::runMessage(const uint8_t* data, int size, int count)
{
    if (m_fd <= 0)
        return -EBADF;
    // A single transfer is also the last of its message, so it keeps the configured cs_change and
    // needs no array.
    if (count == 1)
        return runTransfer(data, nullptr, size);
    if (!m_socket) {
        // Chip select as with one message per transfer: spidev's cs_change
        // on a message's last transfer keeps the chip selected after it, on
        // any other transfer deselects it before the next. So a link that
        // keeps the chip selected between messages (cs_change 1) gets 0
        // between the transfers of a message, and one that deselects after
        // each message (cs_change 0) gets 1 there; the last keeps the
        // setting.
        std::vector<struct spi_ioc_transfer> xfers(static_cast<size_t>(count), m_transfer);
        for (int i = 0; i < count; ++i) {
            xfers[i].tx_buf = reinterpret_cast<uintptr_t>(data + static_cast<size_t>(i) * size);
            xfers[i].rx_buf = 0;
            xfers[i].len = static_cast<uint32_t>(size);
            if (i + 1 < count)
                xfers[i].cs_change = m_transfer.cs_change ? 0 : 1;
        }
        int r = ::ioctl(m_fd, SPI_IOC_MESSAGE(count), xfers.data());
        if (r < 0 && errno == EMSGSIZE) {
            // The device takes fewer bytes per message than it said: one
            // transfer per message from now on.
            m_messageBytes = 0;
            // spidev checks the total length before it sends anything, so repeating every transfer
            // here sends none twice. The limit of 0 makes transfersPerMessage() answer 1.
            int total = 0;
            for (int i = 0; i < count; ++i) {
                int one = runTransfer(data + static_cast<size_t>(i) * size, nullptr, size);
                if (one < 0)
                    return one;
                total += one;
            }
            return total;
        }
        return r < 0 ? -errno : r;
    }
    // The message goes out straight from the caller's transfers: its header,
    // then each transfer's length and bytes (no copy of a frame's batch).
    const size_t payload = static_cast<size_t>(count) * (4 + static_cast<size_t>(size));
    // The payload counts each transfer's length field as well as its bytes: 3 transfers of 100
    // bytes make 3 * (4 + 100) = 312.
    uint8_t header[5];
    BusSocket::putU32(header, static_cast<uint32_t>(payload));
    header[4] = 'm';
    uint8_t length[4];
    BusSocket::putU32(length, static_cast<uint32_t>(size));
    // One piece for the header and two per transfer, so 3 transfers need 7. The vector is a member
    // to reuse its memory between messages; its pointers to the local header and length are
    // replaced at the next call before they are used.
    m_pieces.resize(1 + 2 * static_cast<size_t>(count));
    m_pieces[0] = {header, sizeof header};
    for (int i = 0; i < count; ++i) {
        m_pieces[1 + 2 * i] = {length, sizeof length};
        // The cast is needed because an iovec has no const form; the pieces are only sent.
        m_pieces[2 + 2 * i] = {const_cast<uint8_t*>(data) + static_cast<size_t>(i) * size, static_cast<size_t>(size)};
    }
    if (BusSocket::sendAllPieces(m_fd, m_pieces.data(), m_pieces.size()) != 0)
        return -errno;
    uint8_t reply[4];
    if (BusSocket::recvAll(m_fd, reply, 4) != 0)
        return -errno;
    return static_cast<int32_t>(BusSocket::getU32(reply));
}

int SPI::writeTransfers(const uint8_t* data, int size, int count)
{
    if (size < 0 || count < 0)
        return -EINVAL;
    // Splits the run into messages: 10 transfers at 4 per message go as 4, 4 and 2. The first
    // failure ends the run with its error, though the messages before it have already gone out.
    const int per = transfersPerMessage(size);
    int total = 0;
    for (int done = 0; done < count;) {
        const int n = std::min(per, count - done);
        int r = runMessage(data + static_cast<size_t>(done) * size, size, n);
        if (r < 0) {
            std::printf("SPI Write Fail: ERRNO(%i), MSG(%s)\n", -r, std::strerror(-r));
            std::fflush(stdout);
            return r;
        }
        total += r;
        done += n;
    }
    return total;
}

int SPI::transfer(const uint8_t* tx, uint8_t* rx, int count)
{
    int r = runTransfer(tx, rx, count);
    if (r < 0) {
        std::printf("SPI Transfer Fail: ERRNO(%i), MSG(%s)\n", -r, std::strerror(-r));
        std::fflush(stdout);
    }
    return r;
}

int SPI::readStatusRegister(uint8_t* buffer, int count)
{
    // Cleared first so that a failed read leaves zeros rather than old contents. A negative count
    // clears nothing and is then refused by runTransfer().
    std::memset(buffer, 0, static_cast<size_t>(count > 0 ? count : 0));
    int r = runTransfer(nullptr, buffer, count);
    if (r < 0) {
        std::printf("Read Status Reg1 Fail: ERRNO(%i), MSG(%s)\n", -r, std::strerror(-r));
        std::fflush(stdout);
    }
    return r;
}

void SPI::selfTest()
{
    // The pattern fills all 38 bytes: 12 listed, 18 of 0xFF and the 8 of the tail. With output
    // wired to input, the printed bytes should equal it; the result is only printed, never
    // returned.
    uint8_t tx[38] = {0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    for (int i = 12; i < 30; ++i)
        tx[i] = 0xFF;
    const uint8_t tail[8] = {0xDE, 0xAD, 0xBE, 0xEF, 0xBA, 0xAD, 0x7F, 0xF7};
    std::memcpy(tx + 30, tail, sizeof tail);
    uint8_t rx[38] = {0};
    transfer(tx, rx, sizeof tx);
    std::printf("***SPI RL TEST***\n");
    for (int i = 0; i < 38; ++i) {
        std::printf("%.2X ", rx[i]);
        if (i % 6 == 5)
            std::printf("\n");
    }
    std::printf("\n***SPI RL TEST***\n");
    std::fflush(stdout);
}

// ---------------------------------------------------------------- I2C

namespace {

// One open device and the number of opens not yet matched by a close.
struct DeviceRecord {
    std::string path;
    int fd;
    int count;
};

// Never destroyed by a static destructor: singletons deleted at exit (the
// printer closes its ADC) still reach it after static destruction began.
std::vector<DeviceRecord>& deviceTable()
{
    static auto* table = new std::vector<DeviceRecord>;
    return *table;
}

// One transaction over the simulated board's bus socket.
int socketTransaction(int fd, uint8_t op, uint16_t address, const uint8_t* tx, size_t txCount,
                      uint8_t* rx, size_t rxSize)
{
    uint8_t head[8];
    BusSocket::putU32(head, static_cast<uint32_t>(txCount));
    head[4] = op;
    head[5] = static_cast<uint8_t>(address);
    // The wanted size travels low byte first: 300 is 0x012C and goes as 0x2C, 0x01.
    head[6] = rxSize & 0xFF;
    head[7] = (rxSize >> 8) & 0xFF;
    if (BusSocket::sendAll(fd, head, sizeof head) != 0)
        return -errno;
    if (txCount && BusSocket::sendAll(fd, tx, txCount) != 0)
        return -errno;
    uint8_t reply[4];
    if (BusSocket::recvAll(fd, reply, 4) != 0)
        return -errno;
    int32_t result = static_cast<int32_t>(BusSocket::getU32(reply));
    // Data follows the reply only for a read that succeeded with 0, so after an error nothing more
    // may be awaited.
    if (op == 'r' && result == 0 && BusSocket::recvAll(fd, rx, rxSize) != 0)
        return -errno;
    return result;
}

}  // namespace

I2C::I2C()
{
    std::memset(m_msgs, 0, sizeof m_msgs);
}

I2C::~I2C()
{
    // Gives back only this object's reference; other objects on the same path keep the device
    // open.
    if (m_fd > 0)
        close();
}

int I2C::open(const std::string& path, int address)
{
    // The first message is the write half and the second the read half. read() uses both, write()
    // just the first, and both rely on the address set here.
    m_msgs[0].addr = static_cast<uint16_t>(address);
    m_msgs[0].flags = 0;
    m_msgs[1].addr = static_cast<uint16_t>(address);
    m_msgs[1].flags = I2C_M_RD;
    int fd = openDevice(path);
    m_fd = fd > 0 ? fd : 0;
    // Success is the positive descriptor, not 0; failure is -1.
    return fd;
}

int I2C::read(uint8_t* tx, size_t txCount, uint8_t* rx, size_t rxSize)
{
    assert(tx && rx);
    int r;
    // Asked of the descriptor at each call, because this class keeps no flag of its own for the
    // kind of link.
    if (BusSocket::isSocketFd(m_fd)) {
        r = socketTransaction(m_fd, 'r', m_msgs[0].addr, tx, txCount, rx, rxSize);
    } else {
        m_msgs[0].buf = tx;
        m_msgs[0].len = static_cast<uint16_t>(txCount);
        m_msgs[1].buf = rx;
        m_msgs[1].len = static_cast<uint16_t>(rxSize);
        // Both messages go in one ioctl, so the bus sees a repeated start rather than a stop
        // between them and no other transfer can slip in between the register address and its
        // data.
        struct i2c_rdwr_ioctl_data data = {m_msgs, 2};
        r = ::ioctl(m_fd, I2C_RDWR, &data) < 0 ? -errno : 0;
    }
    if (r < 0) {
        std::printf("I2C Read Fail: ERRNO (%i), MSG(%s)", -r, std::strerror(-r));
        std::fflush(stdout);
    }
    return r;
}

int I2C::write(uint8_t* buffer, size_t count)
{
    // A write carries 1 to 63 bytes. The check vanishes in builds with NDEBUG, so callers must
    // keep to the range themselves.
    assert(buffer && count > 0 && count < 64);
    int r;
    if (BusSocket::isSocketFd(m_fd)) {
        r = socketTransaction(m_fd, 'w', m_msgs[0].addr, buffer, count, nullptr, 0);
    } else {
        m_msgs[0].buf = buffer;
        m_msgs[0].len = static_cast<uint16_t>(count);
        struct i2c_rdwr_ioctl_data data = {m_msgs, 1};
        r = ::ioctl(m_fd, I2C_RDWR, &data) < 0 ? -errno : 0;
    }
    if (r < 0) {
        std::printf("I2C Write Fail: ERRNO (%i), MSG(%s)", -r, std::strerror(-r));
        std::fflush(stdout);
    }
    return r;
}

void I2C::close()
{
    closeDevice(m_fd);
    // Reset so that the destructor does not give up the same reference a second time.
    m_fd = 0;
}

int I2C::openDevice(const std::string& path)
{
    for (DeviceRecord& rec : deviceTable()) {
        // A second open of a path raises the count from 1 to 2 and returns the same descriptor.
        // Objects with different addresses can share it because I2C_RDWR carries the address in
        // each message. Paths are compared as text, so two names for one device get separate
        // entries.
        if (rec.path == path && rec.fd > 0) {
            ++rec.count;
            std::printf("I2C Device(%s Ref Count: %i\n", path.c_str(), rec.count);
            std::printf("I2C Device Handle: %i\n", rec.fd);
            std::fflush(stdout);
            return rec.fd;
        }
    }
    int fd = BusSocket::isSocketPath(path.c_str()) ? BusSocket::connectPath(path.c_str())
                                                   : ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0)
        fd = keepAboveZero(fd);
    if (fd <= 0) {
        std::printf("Unable to Open Device(%s)\n", path.c_str());
        std::fflush(stdout);
        return -1;
    }
    std::printf("Open Device(%s) Success\n", path.c_str());
    deviceTable().push_back(DeviceRecord{path, fd, 1});
    std::printf("I2C Device Handle: %i\n", fd);
    std::fflush(stdout);
    return fd;
}

int I2C::closeDevice(int fd)
{
    std::printf("Close Handle: %i\n", fd);
    std::fflush(stdout);
    if (fd <= 0)
        return 0;
    auto& table = deviceTable();
    for (auto it = table.begin(); it != table.end(); ++it) {
        // The descriptor is the key here, which works because each open entry has its own.
        if (it->fd != fd)
            continue;
        --it->count;
        std::printf("Close Device Ref Count: %i\n", it->count);
        if (it->count < 1) {
            std::printf("Close I2C Device Handle: %i\n", fd);
            ::close(fd);
            // Erasing invalidates the iterator, so the loop must not go on; the return below
            // ensures that.
            table.erase(it);
        }
        std::fflush(stdout);
        return 0;
    }
    return 0;
}

void I2C::releaseDeviceTable()
{
    // Drops the records and their counts without closing any descriptor; a later closeDevice()
    // then finds no entry and does nothing.
    deviceTable().clear();
}

int I2C::deviceTableSize()
{
    // Counts open devices, not users: two objects on one path make 1.
    return static_cast<int>(deviceTable().size());
}

}  // namespace HardwareInterface
