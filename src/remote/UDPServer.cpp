/*
 * Runs one thread that waits for greeting datagrams and answers each from a socket of its own.
 * start() binds the process-wide listener before it creates the thread; stop() raises the flag,
 * shuts the socket down, joins and only then closes it. m_running has no lock, so start() and
 * stop() belong to one controlling thread.
 */
#include "remote/UDPServer.h"

#include <cstring>

#include <sys/socket.h>

#include "remote/CommServer.h"
#include "core/LogWrite.h"
#include "core/Socket.h"

namespace {

// The listening socket, one for the process.
UdpSocket& listener()
{
    // Built at the first call and shared by all UDPServer objects, so two of them cannot listen
    // independently.
    static UdpSocket socket;
    return socket;
}

constexpr size_t STACK = 64 * 1024;

}  // namespace

UDPServer::~UDPServer()
{
    stop();
}

bool UDPServer::isGreeting(const char* data, int length)
{
    // The length is compared first, so memcmp() stays within the received bytes. The greeting has
    // 21 characters; with a newline it is 22 and gets no answer.
    const int size = static_cast<int>(std::strlen(kGreeting));
    return length == size && std::memcmp(data, kGreeting, static_cast<size_t>(size)) == 0;
}

int UDPServer::start(uint16_t port)
{
    if (m_running)
        return 0;
    if (listener().bind(InetAddress(port), true) != 0) {
        LOGE("UDP bind port %d failed: %s", port, std::strerror(errno));
        return -1;
    }
    // An earlier stop() left the flag true, and the new thread would end at once.
    m_stop.store(false);
    if (create(false, STACK) != 0) {
        listener().close();
        return -1;
    }
    m_running = true;
    return 0;
}

void UDPServer::stop()
{
    if (!m_running)
        return;
    // Raised before the shutdown, because the woken thread tests it right after recvFrom().
    m_stop.store(true);
    // Wakes the receive (also on a socket that is not connected).
    ::shutdown(listener().fd(), SHUT_RDWR);
    join();
    listener().close();
    m_running = false;
    LOGI("Stop Broadcast UDP Server");
}

void* UDPServer::threadMain()
{
    LOGI("Start Broadcast UDP Server");
    char buffer[1024];
    while (!m_stop.load()) {
        std::memset(buffer, 0, sizeof buffer);
        InetAddress peer;
        // One byte less than the buffer, so the zeroed last byte ends the text.
        const int n = listener().recvFrom(buffer, sizeof buffer - 1, peer);
        if (m_stop.load())
            break;
        if (n <= 0 || !isGreeting(buffer, n)) {
            LOGW("UDP recv msg(%d) %s, peer=%s:%d", n, CommServer::loggable(buffer, n, 64).c_str(),
                 peer.ip().c_str(), peer.port());
            continue;
        }
        // A fresh socket for every answer, connected to the sender: its
        // local address is that of the interface on the route back.
        UdpSocket answer;
        InetAddress local;
        if (answer.create(true) != 0 || answer.connect(peer) != 0 || answer.getSockName(local) != 0) {
            LOGW("UDP answer to %s:%d failed: %s", peer.ip().c_str(), peer.port(), std::strerror(errno));
            answer.close();
            continue;
        }
        const std::string text = "Hello, My IP:" + local.ip();
        if (::send(answer.fd(), text.data(), text.size(), MSG_NOSIGNAL) < 0)
            LOGW("UDP answer to %s:%d failed: %s", peer.ip().c_str(), peer.port(), std::strerror(errno));
        else
            LOGI("My IP(%s) send to %s:%d", local.ip().c_str(), peer.ip().c_str(), peer.port());
        answer.close();
    }
    return nullptr;
}
