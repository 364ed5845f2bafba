#pragma once

// The board's LAN for tests that run on the board (board/run describes it):
// the Ethernet cable, the addresses, and sockets that live on the LAN side,
// as a slicer's on the printer's network. Board tests start with the cable
// out.

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace BoardLan {

inline std::string envOr(const char* name, const char* fallback = "")
{
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

// eth0's address on the LAN (what the LAN's DHCP server leases to the board).
inline std::string boardAddress() { return envOr("BOARD_ADDRESS"); }
// The LAN side's own address, on the bridge in the "lan" network.
inline std::string lanAddress() { return envOr("BOARD_LAN_ADDRESS"); }
// The LAN's broadcast address (the LAN is a /29).
inline std::string broadcastAddress()
{
    const std::string a = boardAddress();
    const size_t dot = a.rfind('.');
    if (dot == std::string::npos)
        return std::string();
    return a.substr(0, dot + 1) + std::to_string((std::atoi(a.c_str() + dot + 1) & ~7) + 7);
}

// Runs a program to its end: its exit status, -1 when it could not run.
inline int run(const std::vector<std::string>& argv)
{
    pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Plugs the board's Ethernet cable in (eth0 gets its carrier) or pulls it.
inline bool cable(bool in)
{
    return run({"ip", "-n", "lan", "link", "set", "lan0", in ? "up" : "down"}) == 0;
}

// A socket of the given network of the board's ("lan", or "air" behind
// wlan0): made on a thread that entered that network, usable from any
// thread afterwards. -1 on failure.
inline int socketIn(const char* network, int type)
{
    int fd = -1;
    std::thread t([&] {
        const int ns = ::open((std::string("/run/netns/") + network).c_str(), O_RDONLY | O_CLOEXEC);
        if (ns < 0)
            return;
        if (::setns(ns, CLONE_NEWNET) == 0)
            fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
        ::close(ns);
    });
    t.join();
    return fd;
}

}  // namespace BoardLan
