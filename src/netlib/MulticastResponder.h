#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include <pthread.h>

#include "netlib/KvsdkMutex.h"

namespace kvsdk {

// Answers the desktop slicer's discovery datagrams (multicast group
// 225.0.0.9 and broadcasts) with a 140-byte record naming the printer, its
// command port, USB ids and status. Any datagram is answered.
class MulticastResponder {
public:
    static const int kRecordSize = 140;

    MulticastResponder(const std::string& name, uint16_t vid, uint16_t pid, uint16_t tcpPort,
                       uint16_t multicastPort, uint16_t broadcastPort);
    ~MulticastResponder();
    MulticastResponder(const MulticastResponder&) = delete;
    MulticastResponder& operator=(const MulticastResponder&) = delete;

    // Opens the sockets on the named interfaces and starts the thread: 0, or
    // -1 (both names empty, already running, a socket or the thread failed).
    int start(const std::string& ifname1, const std::string& ifname2);
    // Wakes the thread, joins it and closes every socket. Always 0. Call it
    // before the process exits.
    int stop();
    void setName(const std::string& name);
    void setStatus(int status);
    std::string getName();
    int getStatus();
    bool isRunning() const { return m_running.load(); }

    // The reply: name (128 bytes, NUL-padded), IPv4 address, TCP port, vid,
    // pid and status (1, 2, 3 as they are, anything else 0), big-endian.
    static std::string buildRecord(const std::string& name, uint32_t ipv4NetOrder, uint16_t tcpPort,
                                   uint16_t vid, uint16_t pid, int status);

    // Small socket helpers.
    static bool supportsMulticast(const std::string& ifname);
    static int leaveGroup(int socket, const std::string& ifaddr);
    static int getMulticastLoop(int socket);
    static int getMulticastTtl(int socket);

private:
    static void* threadMain(void* arg);
    void run();
    int openMulticastSocket(const std::string& ifname);
    int openBroadcastSocket(const std::string& ifname);
    int answer(int socket, const std::string& record);
    void closeSockets();
    static std::string interfaceAddress(const std::string& ifname);

    std::string m_name;
    std::string m_ifname1;
    std::string m_ifname2;
    uint16_t m_tcpPort;
    uint16_t m_multicastPort;
    uint16_t m_broadcastPort;
    uint16_t m_vid;
    uint16_t m_pid;
    Mutex m_mutex;  // name and status
    pthread_t m_thread{};
    std::atomic<bool> m_running{false};  // the thread exists and is not joined
    std::atomic<bool> m_stop{false};
    int m_wakeFd = -1;  // eventfd in the select set: stop() writes it
    int m_socket1 = 0;
    int m_socket2 = 0;
    int m_bcSocket1 = 0;
    int m_bcSocket2 = 0;
    int m_status = 0;
};

}  // namespace kvsdk
