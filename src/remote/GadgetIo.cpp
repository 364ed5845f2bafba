#include "remote/GadgetIo.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include "remote/GadgetWire.h"

namespace {

bool isSocket(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

// One request and its answer; data goes out with a write, comes back with a
// read. The result (and errno) of the call the host played.
ssize_t exchange(int fd, uint32_t op, uint32_t length, unsigned long request, const void* out, void* in,
                 size_t inSize)
{
    if (length > GadgetWire::kMaxData)
        length = GadgetWire::kMaxData;
    GadgetWire::Request req{op, length, static_cast<uint32_t>(request), 0};
    struct iovec outv[2] = {{&req, sizeof req}, {const_cast<void*>(out), out ? length : 0}};
    struct msghdr msg = {};
    msg.msg_iov = outv;
    msg.msg_iovlen = out ? 2 : 1;
    // A signal ends the call with EINTR, as it ends a transfer on the board
    // (the gadget's threads are woken that way to stop).
    ssize_t n = ::sendmsg(fd, &msg, MSG_NOSIGNAL);
    if (n < 0) {
        if (errno == EPIPE || errno == ECONNRESET)
            errno = ESHUTDOWN;
        return -1;
    }
    GadgetWire::Answer answer{};
    struct iovec inv[2] = {{&answer, sizeof answer}, {in, in ? inSize : 0}};
    struct msghdr reply = {};
    reply.msg_iov = inv;
    reply.msg_iovlen = in ? 2 : 1;
    n = ::recvmsg(fd, &reply, 0);
    if (n < 0 && errno == EINTR) {
        // The request went out and cannot be taken back: the file is shut
        // down, so that no later call takes this request's answer.
        ::shutdown(fd, SHUT_RDWR);
        errno = EINTR;
        return -1;
    }
    if (n < static_cast<ssize_t>(sizeof answer)) {
        // The host went away: the endpoint is shut down, as when a cable
        // is pulled.
        if (n >= 0 || errno == ECONNRESET)
            errno = ESHUTDOWN;
        return -1;
    }
    if (answer.result < 0) {
        errno = answer.error;
        return -1;
    }
    return answer.result;
}

}  // namespace

namespace GadgetIo {

int open(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode))
        return ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    struct sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size());
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e == ECONNREFUSED ? ENODEV : e;
        return -1;
    }
    return fd;
}

ssize_t read(int fd, void* buffer, size_t size)
{
    if (!isSocket(fd))
        return ::read(fd, buffer, size);
    return exchange(fd, GadgetWire::Read, static_cast<uint32_t>(size), 0, nullptr, buffer, size);
}

ssize_t write(int fd, const void* data, size_t size)
{
    if (!isSocket(fd))
        return ::write(fd, data, size);
    static const char none = 0;
    return exchange(fd, GadgetWire::Write, static_cast<uint32_t>(size), 0, size ? data : &none, nullptr, 0);
}

int poll(int fd, int timeoutMs)
{
    if (isSocket(fd))
        return 1;
    struct pollfd p = {fd, POLLIN | POLLOUT | POLLHUP, 0};
    return ::poll(&p, 1, timeoutMs);
}

int ioctl(int fd, unsigned long request)
{
    if (!isSocket(fd))
        return ::ioctl(fd, request);
    // Another thread may wait in a read on this file (endpoint 0 clears the
    // halt of an endpoint its sink thread reads): the request goes on a
    // connection of its own to the same file.
    struct sockaddr_un addr = {};
    socklen_t length = sizeof addr;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0 || length <= sizeof(sa_family_t)) {
        errno = ENODEV;
        return -1;
    }
    int side = open(std::string(addr.sun_path));
    if (side < 0)
        return -1;
    const int r = static_cast<int>(exchange(side, GadgetWire::Ioctl, 0, request, nullptr, nullptr, 0));
    const int e = errno;
    ::close(side);
    errno = e;
    return r;
}

int close(int fd)
{
    return ::close(fd);
}

}  // namespace GadgetIo
