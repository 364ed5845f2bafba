/*
 * Implements an IPv4 address holder and the TCP, UDP and multicast sockets as direct system calls
 * on one descriptor, m_fd. TCP and UDP open it through openFd(), multicast in join(). A failed
 * bind ends in closeKeepingErrno(), so the caller finds a closed handle and the errno of the call
 * that failed. Timed waits all go through waitFor(), and closeFd() ends every kind of socket.
 */
#include "core/Socket.h"

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

// ---------------------------------------------------------------- InetAddress

InetAddress::InetAddress()
{
    // Clears the sin_zero padding too, which the assignments below do not touch.
    std::memset(&m_addr, 0, sizeof m_addr);
    m_addr.sin_family = AF_INET;
    m_addr.sin_addr.s_addr = htonl(INADDR_ANY);
    m_addr.sin_port = 0;
}

InetAddress::InetAddress(const char* ip, uint16_t port) : InetAddress()
{
    setIp(ip);
    setPort(port);
}

InetAddress::InetAddress(const char* ip) : InetAddress()
{
    setIp(ip);
}

InetAddress::InetAddress(uint16_t port) : InetAddress()
{
    setPort(port);
}

InetAddress::InetAddress(const sockaddr_in& addr) : m_addr(addr) {}

// Null gets the same value as unreadable text, since inet_addr() itself returns INADDR_NONE for
// that.
void InetAddress::setIp(const char* ip)
{
    // Text that is not a dotted address gives 255.255.255.255.
    m_addr.sin_addr.s_addr = ip ? inet_addr(ip) : INADDR_NONE;
}

void InetAddress::setPort(uint16_t port)
{
    // Kept in network order, as bind() and connect() expect it; port() turns it back.
    m_addr.sin_port = htons(port);
}

std::string InetAddress::ip() const
{
    char text[INET_ADDRSTRLEN] = {0};
    if (!inet_ntop(AF_INET, &m_addr.sin_addr, text, sizeof text))
        return std::string();
    return std::string(text);
}

uint16_t InetAddress::port() const
{
    return ntohs(m_addr.sin_port);
}

// ---------------------------------------------------------------- Socket

namespace {
// Splits milliseconds into the two timeval fields: 2500 gives 2 s and 500000 us. A value of 0
// means no timeout at all, so the call blocks until something happens.
int setTimeoutOption(int fd, int option, int ms)
{
    timeval tv;
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    return ::setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv) == 0 ? 0 : -1;
}

int getTimeoutOption(int fd, int option)
{
    timeval tv{};
    socklen_t len = sizeof tv;
    if (::getsockopt(fd, SOL_SOCKET, option, &tv, &len) != 0)
        return -1;
    // Fractions of a millisecond are dropped. A result of 0 means that no timeout is set, while -1
    // is a failed query.
    return static_cast<int>(tv.tv_sec * 1000 + tv.tv_usec / 1000);
}

int64_t nowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// poll() rather than select(): a descriptor number past FD_SETSIZE would
// write beyond an fd_set.
int waitFor(int fd, short events, int ms)
{
    if (fd < 0) {
        errno = EBADF;
        return -1;
    }
    // poll() takes a negative time as "wait without end"; here it becomes a single check that
    // returns at once.
    if (ms < 0)
        ms = 0;
    // The deadline is fixed once, before the loop. If ms is 500 and a signal interrupts after 200,
    // the next round waits only the remaining 300.
    const int64_t deadline = nowMs() + ms;
    for (;;) {
        pollfd p{fd, events, 0};
        int left = static_cast<int>(deadline - nowMs());
        if (left < 0)
            left = 0;
        int r = ::poll(&p, 1, left);
        if (r > 0) {
            // poll() reports a descriptor that is not open through revents with a positive result,
            // so it has to be turned into an error here.
            if (p.revents & POLLNVAL) {
                errno = EBADF;
                return -1;
            }
            return 1;  // ready, or an error/hang-up the next call reports
        }
        if (r == 0)
            return 0;
        if (errno != EINTR)
            return -1;
    }
}
}  // namespace

int Socket::setRecvTimeout(int ms)
{
    return setTimeoutOption(m_fd, SO_RCVTIMEO, ms);
}

int Socket::setSendTimeout(int ms)
{
    return setTimeoutOption(m_fd, SO_SNDTIMEO, ms);
}

int Socket::recvTimeout() const
{
    return getTimeoutOption(m_fd, SO_RCVTIMEO);
}

int Socket::sendTimeout() const
{
    return getTimeoutOption(m_fd, SO_SNDTIMEO);
}

int Socket::setBlocking(bool blocking)
{
    // FIONBIO takes the opposite sense: non-zero switches blocking off.
    int nonBlocking = blocking ? 0 : 1;
    return ::ioctl(m_fd, FIONBIO, &nonBlocking) == 0 ? 0 : -1;
}

int Socket::setReuseAddr(bool reuse)
{
    int on = reuse ? 1 : 0;
    return ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 ? 0 : -1;
}

int Socket::getPeerName(InetAddress& addr) const
{
    socklen_t len = sizeof(sockaddr_in);
    return ::getpeername(m_fd, reinterpret_cast<sockaddr*>(&addr.sockAddr()), &len) == 0 ? 0 : -1;
}

int Socket::getSockName(InetAddress& addr) const
{
    socklen_t len = sizeof(sockaddr_in);
    return ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr.sockAddr()), &len) == 0 ? 0 : -1;
}

int Socket::waitReadable(int ms) const
{
    return waitFor(m_fd, POLLIN, ms);
}

int Socket::waitWritable(int ms) const
{
    return waitFor(m_fd, POLLOUT, ms);
}

// shutdown() acts on the connection rather than on this descriptor number, so it also ends for
// other handles that hold a copy.
int Socket::closeFd()
{
    if (m_fd < 0)
        return 0;
    ::shutdown(m_fd, SHUT_RDWR);
    int r = ::close(m_fd);
    // Reset even when close() fails. The number may be given to another file at once, and a second
    // close() through this handle would then hit that file.
    m_fd = -1;
    return r;
}

int Socket::openFd(int type, int protocol, bool reuseAddr)
{
    // SOCK_CLOEXEC sets the flag as the socket is made, leaving no gap in which another thread
    // could start a program that inherits it.
    m_fd = ::socket(AF_INET, type | SOCK_CLOEXEC, protocol);
    if (m_fd < 0)
        return -1;
    // Has to come before bind(), which is where the option takes effect.
    setReuseAddr(reuseAddr);
    return 0;
}

int Socket::bindOrClose(const InetAddress& addr)
{
    if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&addr.sockAddr()), sizeof(sockaddr_in)) != 0)
        return closeKeepingErrno();
    return 0;
}

int Socket::closeKeepingErrno()
{
    // close() may overwrite errno, so the reason for the first failure is saved around it.
    int e = errno;
    ::close(m_fd);
    m_fd = -1;
    errno = e;
    return -1;
}

int Socket::recvFromFd(void* buffer, int len, InetAddress& addr)
{
    socklen_t alen = sizeof(sockaddr_in);
    ssize_t n = ::recvfrom(m_fd, buffer, static_cast<size_t>(len), 0,
                           reinterpret_cast<sockaddr*>(&addr.sockAddr()), &alen);
    // 0 is a valid result, an empty datagram. One longer than len is cut to len and its rest is
    // lost.
    return n < 0 ? -1 : static_cast<int>(n);
}

// ---------------------------------------------------------------- TcpSocket

int TcpSocket::create(bool reuseAddr)
{
    return openFd(SOCK_STREAM, IPPROTO_TCP, reuseAddr);
}

// Opens the descriptor itself, so no create() call is needed first.
int TcpSocket::bind(const InetAddress& addr, bool reuseAddr)
{
    if (create(reuseAddr) != 0)
        return -1;
    return bindOrClose(addr);
}

int TcpSocket::listen(int backlog)
{
    return ::listen(m_fd, backlog) == 0 ? 0 : -1;
}

int TcpSocket::accept(TcpSocket& client)
{
    // The peer's address is not fetched here; getPeerName() on the client gives it. The
    // close-on-exec flag is asked for again because an accepted socket does not inherit it.
    int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return -1;
    client.m_fd = fd;
    return 0;
}

int TcpSocket::connect(const InetAddress& addr)
{
    // Opens a socket only when there is none, so a caller may call create() first and set timeouts
    // before connecting. When connecting fails the descriptor stays open and the caller closes it.
    if (m_fd < 0 && create(false) != 0)
        return -1;
    return ::connect(m_fd, reinterpret_cast<const sockaddr*>(&addr.sockAddr()), sizeof(sockaddr_in)) == 0
               ? 0
               : -1;
}

int TcpSocket::send(const char* data, int len)
{
    // The kernel may take fewer than len bytes; the count tells the caller where to go on.
    ssize_t n = ::send(m_fd, data, static_cast<size_t>(len), MSG_NOSIGNAL);
    return n < 0 ? -1 : static_cast<int>(n);
}

int TcpSocket::recv(void* buffer, int len, bool waitAll)
{
    // Even with waitAll the count can be below len, when the stream ends, an error occurs or a
    // signal interrupts.
    ssize_t n = ::recv(m_fd, buffer, static_cast<size_t>(len), waitAll ? MSG_WAITALL : 0);
    return n < 0 ? -1 : static_cast<int>(n);
}

int TcpSocket::close()
{
    return closeFd();
}

int TcpSocket::shutdown()
{
    if (m_fd < 0)
        return -1;
    // m_fd stays set, so isOpen() remains true and close() is still due.
    return ::shutdown(m_fd, SHUT_RDWR) == 0 ? 0 : -1;
}

// ---------------------------------------------------------------- UdpSocket

int UdpSocket::create(bool reuseAddr)
{
    return openFd(SOCK_DGRAM, IPPROTO_UDP, reuseAddr);
}

int UdpSocket::bind(const InetAddress& addr, bool reuseAddr)
{
    if (create(reuseAddr) != 0)
        return -1;
    return bindOrClose(addr);
}

// Needs a socket from create() or bind(), unlike the TCP version. Nothing is sent: the kernel only
// records the peer and from then on delivers datagrams from that address alone.
int UdpSocket::connect(const InetAddress& addr)
{
    return ::connect(m_fd, reinterpret_cast<const sockaddr*>(&addr.sockAddr()), sizeof(sockaddr_in)) == 0
               ? 0
               : -1;
}

int UdpSocket::sendTo(const void* data, int len, const InetAddress& addr)
{
    ssize_t n = ::sendto(m_fd, data, static_cast<size_t>(len), MSG_NOSIGNAL,
                         reinterpret_cast<const sockaddr*>(&addr.sockAddr()), sizeof(sockaddr_in));
    return n < 0 ? -1 : 0;
}

int UdpSocket::recvFrom(void* buffer, int len, InetAddress& addr)
{
    return recvFromFd(buffer, len, addr);
}

int UdpSocket::close()
{
    return closeFd();
}

// ---------------------------------------------------------------- MulticastSocket

MulticastSocket::MulticastSocket()
{
    std::memset(&m_mreq, 0, sizeof m_mreq);
}

int MulticastSocket::join(const char* group, uint16_t port, const char* interfaceIp)
{
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (m_fd < 0)
        return -1;
    InetAddress addr(group, port);
    m_mreq.imr_multiaddr.s_addr = inet_addr(group);
    m_mreq.imr_interface.s_addr = inet_addr(interfaceIp);
    // The order matters: the address can be shared with other listeners on this port only if the
    // option is set before bind(). The chain stops at the first failure, so errno belongs to that
    // step.
    if (setReuseAddr(true) != 0
        || ::bind(m_fd, reinterpret_cast<const sockaddr*>(&addr.sockAddr()), sizeof(sockaddr_in)) != 0
        || ::setsockopt(m_fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &m_mreq, sizeof m_mreq) != 0)
        return closeKeepingErrno();
    return 0;
}

int MulticastSocket::recvFrom(void* buffer, int len, InetAddress& addr)
{
    return recvFromFd(buffer, len, addr);
}

int MulticastSocket::close()
{
    return closeFd();
}
