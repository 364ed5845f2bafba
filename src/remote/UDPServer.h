#pragma once

#include <atomic>
#include <cstdint>

#include "core/PthreadUtil.h"

// Answers the greeting "Hello, All 3D Printer" on UDP port 8080 with
// "Hello, My IP:" and the address of the interface on the route back to the
// sender. Not created in the program (the LAN discovery responder finds
// printers); kept for host tools that still greet.
class UDPServer : public PThread {
public:
    static constexpr uint16_t kPort = 8080;
    static constexpr const char* kGreeting = "Hello, All 3D Printer";

    UDPServer() = default;
    ~UDPServer() override;

    // Binds the port (any address, reuse) and starts the thread (64 KiB
    // stack): 0, or -1 when the port cannot be bound or the thread not
    // started.
    int start(uint16_t port = kPort);
    // Ends the thread (woken out of its wait and joined) and closes the port.
    void stop();

    // The answer to one datagram: the greeting exactly (nothing after it)
    // is answered, anything else is not.
    static bool isGreeting(const char* data, int length);

protected:
    void* threadMain() override;

private:
    std::atomic<bool> m_stop{false};
    bool m_running = false;
};
