#pragma once

#include <cerrno>
#include <string>

#include "core/BusSocket.h"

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
    return BusSocket::askLine(socketPath(), line, answer, 5000);
}

}  // namespace BoardKernel
