#pragma once

#include <cerrno>
#include <string>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "BusSocket.h"

// The simulated board's kernel stand-in. The board's kernel has no vfat and
// sends no uevents for sticks; there the board's simulator plays those parts
// of the kernel through its control socket. On the printer the socket does
// not exist and the calls go to the kernel itself.
namespace BoardKernel {

inline const char* socketPath() { return "/board/control.sock"; }

inline bool present() { return BusSocket::isSocketPath(socketPath()); }

// One line to the stand-in and its answer line; false with errno when it
// cannot be asked.
inline bool ask(const std::string& line, std::string& answer)
{
    int fd = BusSocket::connectPath(socketPath());
    if (fd < 0)
        return false;
    const std::string out = line + "\n";
    if (::send(fd, out.data(), out.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(out.size())) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return false;
    }
    answer.clear();
    for (;;) {
        struct pollfd p = {fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) {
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

}  // namespace BoardKernel
