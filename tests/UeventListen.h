#pragma once
// Whether something on this board listens for the kernel's device events:
// a netlink socket of protocol 15 (uevents) bound to group 1. A stick
// plugged from then on is seen; one plugged before may be missed.

#include <sstream>
#include <string>

#include "TempDir.h"

inline bool monitorListens()
{
    // /proc/net/netlink: sk Eth Pid Groups ...
    for (const std::string& l : splitLines(readFile("/proc/net/netlink"))) {
        std::istringstream in(l);
        std::string sk, groups;
        unsigned family = 0, pid = 0;
        if ((in >> sk >> family >> pid >> groups) && family == 15 && groups == "00000001")
            return true;
    }
    return false;
}
