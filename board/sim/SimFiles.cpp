/*
 * Wraps the system calls for files, listening sockets and ptys. openRawPty publishes its slave's
 * name through writeWhole, and writeTty then feeds such a pty's master.
 */
#include "SimFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

namespace SimFiles {

bool writeWhole(const std::string& path, const std::string& data)
{
    // The temporary file lies in the same directory, so the rename stays on one filesystem and
    // swaps the name in one step: a reader opens either the old file or the new one.
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f)
        return false;
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

int listenUnix(const std::string& path)
{
    ::unlink(path.c_str());
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    struct sockaddr_un addr;
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    // The tests run in order and stop at the first failure, so perror reports the errno of that
    // call.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    ::chmod(path.c_str(), 0666);
    return fd;
}

RawPty openRawPty(const std::string& nameFile)
{
    RawPty pty;
    if (::openpty(&pty.master, &pty.slave, nullptr, nullptr, nullptr) != 0) {
        std::perror("openpty");
        std::exit(1);
    }
    // Without raw mode the line discipline would echo bytes back to the master and translate line
    // ends, which breaks binary traffic.
    struct termios tio;
    ::tcgetattr(pty.slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(pty.slave, TCSANOW, &tio);
    ::fcntl(pty.master, F_SETFL, ::fcntl(pty.master, F_GETFL) | O_NONBLOCK);
    ::fcntl(pty.master, F_SETFD, FD_CLOEXEC);
    ::fcntl(pty.slave, F_SETFD, FD_CLOEXEC);
    // The name is published last, so whoever reads it finds the port already configured.
    pty.name = ::ptsname(pty.master);
    writeWhole(nameFile, pty.name + "\n");
    return pty;
}

void writeTty(int fd, const void* data, size_t n)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) {
                // The buffer is full until the reader drains it. There is no time limit, so the
                // caller blocks here as long as nobody reads.
                usleep(100);
                continue;
            }
            return;
        }
        // A write may take only part of the data; the loop goes on from the first byte not taken.
        p += w;
        n -= static_cast<size_t>(w);
    }
}

}  // namespace SimFiles
