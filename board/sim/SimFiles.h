#pragma once

// The simulator's plumbing in its directory: files written whole, the
// listening sockets and the ptys its serial devices sit on. A failure to set
// up a socket or pty ends the simulator (exit 1): the board cannot start
// without it.
//
//   writeWhole(path, data)       through path.tmp and a rename; false on failure
//   listenUnix(path)             a non-blocking listening stream socket, mode 0666
//   RawPty pty = openRawPty(nameFile)
//                                a raw pty; the slave's name goes into nameFile
//                                (one line); the slave stays open here so the
//                                master never sees a hang-up while the program
//                                has the port closed
//   writeTty(fd, p, n)           writes all bytes to a non-blocking pty master,
//                                waiting out a full buffer

#include <cstddef>
#include <cstdint>
#include <string>

namespace SimFiles {

bool writeWhole(const std::string& path, const std::string& data);
int listenUnix(const std::string& path);

struct RawPty {
    int master = -1;
    int slave = -1;
    std::string name;  // the slave's path
};
RawPty openRawPty(const std::string& nameFile);

void writeTty(int fd, const void* data, size_t n);

}  // namespace SimFiles
