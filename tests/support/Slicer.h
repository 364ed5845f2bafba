#pragma once
// A slicer on one of the simulated board's networks, as the printer meets
// it: the discovery query and a client of the command port from the far
// side of eth0 ("lan") or wlan0 ("air"); and the command port seen from
// inside the board.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "BoardLan.h"
#include "PortClient.h"

using portclient::command;

// A slicer on one of the board's networks ("lan" behind eth0, "air" behind
// wlan0), at the address it has there.
struct Slicer {
    const char* network;
    std::string address;

    // One discovery query, as a slicer sends it: to the group 225.0.0.9:19000
    // or as a broadcast to port 48899. The answer's status and its sender,
    // or -1 when nothing answered within the time.
    int ask(bool multicast, const std::string& broadcast, std::string* sender = nullptr, int ms = 400) const
    {
        const int fd = BoardLan::socketIn(network, SOCK_DGRAM);
        if (fd < 0)
            return -1;
        sockaddr_in self{};
        self.sin_family = AF_INET;
        ::inet_pton(AF_INET, address.c_str(), &self.sin_addr);
        int one = 1;
        sockaddr_in to{};
        to.sin_family = AF_INET;
        if (multicast) {
            ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &self.sin_addr, sizeof self.sin_addr);
            ::inet_pton(AF_INET, "225.0.0.9", &to.sin_addr);
            to.sin_port = htons(19000);
        } else {
            ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
            ::inet_pton(AF_INET, broadcast.c_str(), &to.sin_addr);
            to.sin_port = htons(48899);
        }
        int status = -1;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&self), sizeof self) == 0
            && ::sendto(fd, "M99999", 6, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) == 6) {
            pollfd p{fd, POLLIN, 0};
            char buf[2048];
            sockaddr_in from{};
            socklen_t len = sizeof from;
            if (::poll(&p, 1, ms) == 1) {
                const ssize_t n = ::recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
                if (n == 140) {
                    status = (static_cast<unsigned char>(buf[138]) << 8) | static_cast<unsigned char>(buf[139]);
                    if (sender) {
                        char text[INET_ADDRSTRLEN] = {0};
                        ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
                        *sender = text;
                    }
                }
            }
        }
        ::close(fd);
        return status;
    }

    // A command client: connected to host:8899, -1 when refused or unreachable.
    int connect(const std::string& host) const
    {
        const int fd = BoardLan::socketIn(network, SOCK_STREAM);
        if (fd < 0)
            return -1;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(portclient::kPort));
        ::inet_pton(AF_INET, host.c_str(), &a.sin_addr);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
};

// The board's own command port, from inside the board.
inline bool portOpenOnTheBoard() { return portclient::listening(); }
