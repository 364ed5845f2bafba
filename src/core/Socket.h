#pragma once

#include <cstdint>
#include <string>

#include <netinet/in.h>

// Thin value classes over BSD sockets for IPv4. Every operation is one or two
// system calls; results are 0 or -1 unless stated; nothing throws or logs.
// Handles copy the descriptor without owning it: the owner closes explicitly.

class InetAddress {
public:
    InetAddress();                              // 0.0.0.0, port 0
    InetAddress(const char* ip, uint16_t port);
    explicit InetAddress(const char* ip);
    explicit InetAddress(uint16_t port);        // any address, given port
    explicit InetAddress(const sockaddr_in& addr);

    void setIp(const char* ip);
    void setPort(uint16_t port);
    // Dotted text of the address.
    std::string ip() const;
    // Port in host order.
    uint16_t port() const;

    const sockaddr_in& sockAddr() const { return m_addr; }
    sockaddr_in& sockAddr() { return m_addr; }

private:
    sockaddr_in m_addr;
};

class Socket {
public:
    Socket() = default;
    explicit Socket(int fd) : m_fd(fd) {}

    int fd() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }

    int setRecvTimeout(int ms);
    int setSendTimeout(int ms);
    int recvTimeout() const;
    int sendTimeout() const;
    int setBlocking(bool blocking);
    int setReuseAddr(bool reuse);
    int getPeerName(InetAddress& addr) const;
    int getSockName(InetAddress& addr) const;
    // 1 ready, 0 time-out, -1 error. A signal does not cut the wait short:
    // it goes on until the deadline. Works for any descriptor number.
    int waitReadable(int ms) const;
    int waitWritable(int ms) const;

protected:
    int closeFd();
    // An IPv4 socket of the given type (close-on-exec) in m_fd, with
    // SO_REUSEADDR as asked. The create() of every socket kind.
    int openFd(int type, int protocol, bool reuseAddr);
    // Binds m_fd; on failure closes it and gives -1 with the bind's errno.
    int bindOrClose(const InetAddress& addr);
    // Closes m_fd, keeps errno as the failed call left it, gives -1.
    int closeKeepingErrno();
    // One datagram: the byte count or -1; the sender is stored in addr.
    int recvFromFd(void* buffer, int len, InetAddress& addr);
    int m_fd = -1;
};

class TcpSocket : public Socket {
public:
    TcpSocket() = default;

    int create(bool reuseAddr);
    int bind(const InetAddress& addr, bool reuseAddr);
    int listen(int backlog);
    int accept(TcpSocket& client);
    int connect(const InetAddress& addr);
    // The byte count or -1 (errno set). A peer that has gone away gives -1
    // with EPIPE, never a SIGPIPE that would end the process.
    int send(const char* data, int len);
    // The byte count, 0 at end of stream, -1 on error.
    int recv(void* buffer, int len, bool waitAll);
    // Shuts both directions down and closes; nothing when already closed.
    int close();
    // Wakes a thread blocked in accept/recv/wait on this socket without
    // closing the descriptor (the thread that owns it closes it).
    int shutdown();
};

class UdpSocket : public Socket {
public:
    UdpSocket() = default;

    int create(bool reuseAddr);
    int bind(const InetAddress& addr, bool reuseAddr);
    int connect(const InetAddress& addr);
    // 0 when the datagram was sent, -1 on failure.
    int sendTo(const void* data, int len, const InetAddress& addr);
    // The byte count or -1; the sender is stored in addr.
    int recvFrom(void* buffer, int len, InetAddress& addr);
    int close();
};

class MulticastSocket : public Socket {
public:
    MulticastSocket();

    // UDP socket bound to the group and port, member of the group on the
    // given interface address. -1 (and closed) on any failure.
    int join(const char* group, uint16_t port, const char* interfaceIp);
    int recvFrom(void* buffer, int len, InetAddress& addr);
    int close();

private:
    ip_mreq m_mreq;
};
