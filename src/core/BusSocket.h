#pragma once

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>

#include <string>

#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// The stream spoken over the Unix sockets that stand in for the SPI device
// and the I2C bus on the simulated board. Numbers are little-endian.
//
// SPI request:  u32 length, u8 op, then the payload
//   op 'c'  settings: payload u8 mode, u8 bits per word, u32 speed in Hz
//   op 'w'  transmit only: payload = the length bytes sent
//   op 't'  full duplex: payload = the length bytes sent
//   op 'r'  receive only: no payload
//   op 'm'  one message of several transmit-only transfers: payload = for
//           each transfer u32 length, then its bytes; the result is the
//           bytes of all transfers
// SPI reply:    i32 result (bytes transferred, or minus an errno), then for
//               't' and 'r' with a result >= 0 the length bytes received.
//
// I2C request:  u32 tx length, u8 op ('w' write, 'r' write then read),
//               u8 7-bit address, u16 rx length, then the tx bytes
// I2C reply:    i32 result (0, or minus an errno), then for 'r' with
//               result 0 the rx length bytes.
//
// Every transfer is answered before the next is sent, as a real transfer
// has ended when its ioctl returns.
namespace BusSocket {

inline void putU32(uint8_t* p, uint32_t v)
{
    p[0] = v & 0xFF;
    p[1] = (v >> 8) & 0xFF;
    p[2] = (v >> 16) & 0xFF;
    p[3] = (v >> 24) & 0xFF;
}

inline uint32_t getU32(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// True when path names a Unix socket.
inline bool isSocketPath(const char* path)
{
    struct stat st;
    return path && ::stat(path, &st) == 0 && S_ISSOCK(st.st_mode);
}

inline bool isSocketFd(int fd)
{
    struct stat st;
    return fd > 0 && ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

// Connects a stream socket to path: the descriptor, or -1 with errno set.
inline int connectPath(const char* path)
{
    struct sockaddr_un addr;
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (std::strlen(path) >= sizeof addr.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::strcpy(addr.sun_path, path);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<struct sockaddr*>(&addr), sizeof addr) != 0) {
        int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

// Sends or receives all bytes, going on after signals: 0, or -1 with errno.
inline int sendAll(int fd, const void* data, size_t count)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (count > 0) {
        ssize_t n = ::send(fd, p, count, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        p += n;
        count -= static_cast<size_t>(n);
    }
    return 0;
}

// Sends all bytes of count pieces in their order, as one stream, going on
// after signals and partial sends: 0, or -1 with errno. The pieces' records
// are advanced as they go out.
inline int sendAllPieces(int fd, struct iovec* pieces, size_t count)
{
    while (count > 0) {
        struct msghdr msg = {};
        msg.msg_iov = pieces;
        msg.msg_iovlen = std::min<size_t>(count, IOV_MAX);
        ssize_t n = ::sendmsg(fd, &msg, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        size_t sent = static_cast<size_t>(n);
        while (count > 0 && sent >= pieces->iov_len) {
            sent -= pieces->iov_len;
            ++pieces;
            --count;
        }
        if (count > 0) {
            pieces->iov_base = static_cast<uint8_t*>(pieces->iov_base) + sent;
            pieces->iov_len -= sent;
        }
    }
    return 0;
}

inline int recvAll(int fd, void* data, size_t count)
{
    uint8_t* p = static_cast<uint8_t*>(data);
    while (count > 0) {
        ssize_t n = ::recv(fd, p, count, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0) {
            errno = EPIPE;
            return -1;
        }
        p += n;
        count -= static_cast<size_t>(n);
    }
    return 0;
}

// The simulated board's line services (the clock keeper, the kernel
// stand-in): sends one line to the socket at path and reads one answer line.
// False with errno when the service cannot be asked or does not answer
// within timeoutMs.
inline bool askLine(const char* path, const std::string& line, std::string& answer, int timeoutMs)
{
    int fd = connectPath(path);
    if (fd < 0)
        return false;
    const std::string out = line + "\n";
    if (sendAll(fd, out.data(), out.size()) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return false;
    }
    answer.clear();
    for (;;) {
        struct pollfd p = {fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) {
            ::close(fd);
            errno = ETIMEDOUT;
            return false;
        }
        char c;
        if (::recv(fd, &c, 1, 0) != 1 || c == '\n')
            break;
        answer += c;
    }
    ::close(fd);
    return true;
}

}  // namespace BusSocket
