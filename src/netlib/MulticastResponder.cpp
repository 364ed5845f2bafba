/*
 * Answers UDP datagrams on one or two network interfaces with a binary record of fixed size.
 * start() opens a multicast and a broadcast socket per interface and an eventfd, then starts the
 * thread that executes run(). That loop waits in select(), builds a record from the current name
 * and status, and has answer() send it to the sender on each readable socket. m_mutex guards only
 * the name and the status, so start() and stop() must not run at the same time. stop() wakes and
 * joins the thread before it closes a descriptor.
 */
#include "netlib/MulticastResponder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include "netlib/KvsdkLog.h"
#include "netlib/KvsdkUtils.h"

namespace kvsdk {

namespace {

const char* const kGroup = "225.0.0.9";
const size_t kThreadStack = 1024 * 1024;

enum { DBUG = LogWrite::DEBUG, ERR = LogWrite::ERROR };

// Stores the high byte first, which is network byte order: 8080 is 0x1F90 and becomes 0x1F, 0x90.
// The string must already reach to at + 1.
void put16(std::string& r, size_t at, uint16_t v)
{
    r[at] = static_cast<char>(v >> 8);
    r[at + 1] = static_cast<char>(v & 0xff);
}

}  // namespace

MulticastResponder::MulticastResponder(const std::string& name, uint16_t vid, uint16_t pid,
                                       uint16_t tcpPort, uint16_t multicastPort, uint16_t broadcastPort)
    : m_name(name),
      m_tcpPort(tcpPort),
      m_multicastPort(multicastPort),
      m_broadcastPort(broadcastPort),
      m_vid(vid),
      m_pid(pid)
{
}

MulticastResponder::~MulticastResponder() { stop(); }

// The offsets are a wire layout that receivers depend on: name at 0, address at 128, then two-byte
// fields at 132, 134, 136 and 138.
std::string MulticastResponder::buildRecord(const std::string& name, uint32_t ipv4NetOrder,
                                            uint16_t tcpPort, uint16_t vid, uint16_t pid, int status)
{
    // Starts as zeros, so a short name is followed by zeros. A name of 128 bytes or more fills its
    // field and leaves no terminator.
    std::string r(kRecordSize, '\0');
    memcpy(&r[0], name.data(), std::min<size_t>(name.size(), 128));
    memcpy(&r[128], &ipv4NetOrder, 4);
    put16(r, 132, tcpPort);
    put16(r, 134, vid);
    put16(r, 136, pid);
    // Only 1, 2 and 3 go out as they are; another value, say 4 or -1, is sent as 0.
    put16(r, 138, static_cast<uint16_t>(status >= 1 && status <= 3 ? status : 0));
    return r;
}

void MulticastResponder::setName(const std::string& name)
{
    MutexLocker lock(&m_mutex);
    m_name = name;
}

void MulticastResponder::setStatus(int status)
{
    MutexLocker lock(&m_mutex);
    m_status = status;
}

std::string MulticastResponder::getName()
{
    MutexLocker lock(&m_mutex);
    return m_name;
}

int MulticastResponder::getStatus()
{
    MutexLocker lock(&m_mutex);
    return m_status;
}

std::string MulticastResponder::interfaceAddress(const std::string& ifname)
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return "";
    struct ifreq ifr;
    memset(&ifr, 0, sizeof ifr);
    // Copies at most IFNAMSIZ - 1 characters, so the last byte stays zero from the memset and the
    // name is terminated.
    strncpy(ifr.ifr_name, ifname.c_str(), IFNAMSIZ - 1);
    ifr.ifr_addr.sa_family = AF_INET;
    std::string result;
    if (ioctl(fd, SIOCGIFADDR, &ifr) < 0) {
        Log::log(ERR, "SIOCGIFADDR error, %s\n", strerror(errno));
    } else {
        char buf[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&ifr.ifr_addr)->sin_addr, buf, sizeof buf);
        result = buf;
    }
    close(fd);
    return result;
}

bool MulticastResponder::supportsMulticast(const std::string& ifname)
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    struct ifreq ifr;
    memset(&ifr, 0, sizeof ifr);
    strncpy(ifr.ifr_name, ifname.c_str(), IFNAMSIZ - 1);
    bool ok = false;
    if (ioctl(fd, SIOCGIFFLAGS, &ifr) < 0)
        Log::log(ERR, "ioctl SIOCGIFFLAGS error, %s\n", strerror(errno));
    else if (!(ifr.ifr_flags & IFF_MULTICAST))
        Log::log(ERR, "ifname (%s) not support multicast\n", ifname.c_str());
    else
        ok = true;
    close(fd);
    return ok;
}

int MulticastResponder::leaveGroup(int socket, const std::string& ifaddr)
{
    ip_mreq mreq;
    memset(&mreq, 0, sizeof mreq);
    inet_pton(AF_INET, kGroup, &mreq.imr_multiaddr);
    mreq.imr_interface.s_addr = htonl(INADDR_ANY);
    if (!ifaddr.empty())
        inet_pton(AF_INET, ifaddr.c_str(), &mreq.imr_interface);
    if (setsockopt(socket, IPPROTO_IP, IP_DROP_MEMBERSHIP, &mreq, sizeof mreq) < 0) {
        Log::log(ERR, "setsockopt IPPROTO_IP, IP_DROP_MEMBERSHIP error, %s\n", strerror(errno));
        return -1;
    }
    return 0;
}

// Gives the kernel's 0 or 1, or -1 on failure, so the result must not be tested as a plain bool.
int MulticastResponder::getMulticastLoop(int socket)
{
    unsigned char v = 0;
    socklen_t len = sizeof v;
    if (getsockopt(socket, IPPROTO_IP, IP_MULTICAST_LOOP, &v, &len) < 0) {
        Log::log(ERR, "getsockopt IP_MULTICAST_LOOP error, %s\n", strerror(errno));
        return -1;
    }
    return v;
}

int MulticastResponder::getMulticastTtl(int socket)
{
    unsigned char v = 0;
    socklen_t len = sizeof v;
    if (getsockopt(socket, IPPROTO_IP, IP_MULTICAST_TTL, &v, &len) < 0) {
        Log::log(ERR, "getsockopt IP_MULTICAST_TTL error, %s\n", strerror(errno));
        return -1;
    }
    return v;
}

// A UDP socket with SO_REUSEADDR bound to every address at the port; the
// interface's address is only logged. -1 on failure.
static int openBoundUdpSocket(const std::string& ip, int port)
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0) {
        Log::log(ERR, "socket error, %s\n", strerror(errno));
        return -1;
    }
    int one = 1;
    // Has to come before bind(): with two interfaces, two sockets bind the same port on the
    // wildcard address, and the second bind would fail without this option.
    if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) < 0)
        Log::log(ERR, "setsockopt SO_REUSEADDR error, %s\n", strerror(errno));
    Log::log(DBUG, "ip address: %s\n", ip.c_str());
    sockaddr_in addr;
    memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(port);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0) {
        Log::log(ERR, "bind error, %s\n", strerror(errno));
        close(fd);
        return -1;
    }
    return fd;
}

int MulticastResponder::openMulticastSocket(const std::string& ifname)
{
    const std::string ip = interfaceAddress(ifname);
    int fd = openBoundUdpSocket(ip, m_multicastPort);
    if (fd < 0)
        return -1;
    // Datagrams sent to a multicast address can cross three routers: each takes one off the 4, and
    // the fourth drops the datagram at 0. A failure is only logged, as the socket can still
    // receive.
    unsigned char ttl = 4;
    if (setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl) < 0)
        Log::log(ERR, "setsockopt IP_MULTICAST_TTL error, %s\n", strerror(errno));
    else
        Log::log(DBUG, "TTL: %d\n", ttl);
    unsigned char loop = 0;
    if (setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop) < 0)
        Log::log(ERR, "setsockopt IP_MULTICAST_LOOP error, %s\n", strerror(errno));
    else
        Log::log(DBUG, "disable loop\n");
    // Joined on the named link itself: the link may have no address yet
    // (it comes later by DHCP), and no route may lead to the group.
    ip_mreqn mreq;
    memset(&mreq, 0, sizeof mreq);
    inet_pton(AF_INET, kGroup, &mreq.imr_multiaddr);
    mreq.imr_address.s_addr = htonl(INADDR_ANY);
    if (!ip.empty())
        inet_pton(AF_INET, ip.c_str(), &mreq.imr_address);
    // When this index is not zero, the kernel picks the link by it and ignores the address. An
    // unknown name gives 0, and then the address decides.
    mreq.imr_ifindex = static_cast<int>(if_nametoindex(ifname.c_str()));
    Log::log(DBUG, "interface: %s\n", ip.empty() ? "0.0.0.0" : ip.c_str());
    Log::log(DBUG, "multiaddr: %s\n", kGroup);
    if (setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &mreq, sizeof mreq) < 0) {
        Log::log(ERR, "setsockopt IPPROTO_IP, IP_ADD_MEMBERSHIP error, %s\n", strerror(errno));
        Log::log(ERR, "multi join error\n");
        close(fd);
        return -1;
    }
    return fd;
}

int MulticastResponder::openBroadcastSocket(const std::string& ifname)
{
    int fd = openBoundUdpSocket(interfaceAddress(ifname), m_broadcastPort);
    if (fd < 0)
        return -1;
    int one = 1;
    // Without this option the kernel refuses to send to a broadcast address. Unlike the multicast
    // options, a failure here gives the socket up.
    int rc = setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    if (rc < 0) {
        Log::log(ERR, "setsockopt SO_BROADCAST error, %d, %s\n", rc, strerror(errno));
        close(fd);
        return -1;
    }
    return fd;
}

int MulticastResponder::start(const std::string& ifname1, const std::string& ifname2)
{
    if (ifname1.empty() && ifname2.empty()) {
        Log::log(ERR, "ifname1 & ifname2 are empty\n");
        return -1;
    }
    if (m_socket1 > 0 || m_socket2 > 0) {
        Log::log(ERR, "already running\n");
        return -1;
    }
    if (m_running) {
        if (Utils::isThreadAlive(m_thread)) {
            Log::log(ERR, "alread running\n");
            return -1;
        }
        // A thread that ended on its own is collected before the next one.
        pthread_join(m_thread, nullptr);
        m_thread = pthread_t();
        m_running = false;
    }
    m_ifname1 = ifname1;
    // The same name twice would put a second pair of sockets on one link, and a request could be
    // answered twice, so the duplicate is dropped.
    m_ifname2 = ifname2 == ifname1 ? std::string() : ifname2;

    // Each socket goes into its member as soon as it is open, so that stop() can close it when a
    // later step fails. Until then the check above refuses another start().
    if (!m_ifname1.empty()) {
        int s = openMulticastSocket(m_ifname1);
        if (s < 0) {
            Log::log(ERR, "create socket 1 error\n");
            return -1;
        }
        m_socket1 = s;
        s = openBroadcastSocket(m_ifname1);
        if (s < 0) {
            Log::log(ERR, "create bc socket 1 error\n");
            return -1;
        }
        m_bcSocket1 = s;
    }
    if (!m_ifname2.empty()) {
        int s = openMulticastSocket(m_ifname2);
        if (s < 0) {
            Log::log(ERR, "create socket 2 error\n");
            return -1;
        }
        m_socket2 = s;
        s = openBroadcastSocket(m_ifname2);
        if (s < 0) {
            Log::log(ERR, "create bc socket 2 error\n");
            return -1;
        }
        m_bcSocket2 = s;
    }
    // Non-blocking, so that neither the write in stop() nor the read in run() can hang.
    if (m_wakeFd < 0)
        m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0) {
        Log::log(ERR, "eventfd error, %s\n", strerror(errno));
        return -1;
    }
    // Cleared before the thread exists; after an earlier stop() the new thread would otherwise end
    // at its first loop test.
    m_stop = false;
    int rc = Utils::createThread(&m_thread, &MulticastResponder::threadMain, this, kThreadStack);
    if (rc != 0) {
        Log::log(ERR, "pthread_create error, %d\n", rc);
        return -1;
    }
    // Set only once the thread exists, because stop() joins whenever this is true.
    m_running = true;
    Log::log(DBUG, "multicast start\n");
    return 0;
}

// May be called twice or without a start(); it then has nothing to join or close and still returns
// 0. The thread works with copies of the socket numbers, so they are closed only after the join.
// Closed earlier, a number could be reused by another part of the process and the thread would
// read from the wrong descriptor.
int MulticastResponder::stop()
{
    if (m_running) {
        // No cancellation: the thread may be inside the log's lock. It sees
        // the flag at its next wake-up, which the eventfd brings at once.
        m_stop = true;
        uint64_t one = 1;
        if (::write(m_wakeFd, &one, sizeof one) < 0) {
            // the counter is full, so the thread is awake anyway
        }
        pthread_join(m_thread, nullptr);
        m_thread = pthread_t();
        m_running = false;
    }
    closeSockets();
    if (m_wakeFd >= 0) {
        close(m_wakeFd);
        m_wakeFd = -1;
    }
    Log::log(DBUG, "multicast stop\n");
    return 0;
}

void MulticastResponder::closeSockets()
{
    // Zero marks an unused socket. Resetting the members makes a second call harmless and lets
    // start() pass its check again.
    for (int* s : {&m_socket1, &m_socket2, &m_bcSocket1, &m_bcSocket2}) {
        if (*s > 0) {
            shutdown(*s, SHUT_RDWR);
            close(*s);
            *s = 0;
        }
    }
}

void* MulticastResponder::threadMain(void* arg)
{
    if (!arg) {
        Log::log(ERR, "multicast thread param invalid\n");
        return reinterpret_cast<void*>(-1);
    }
    static_cast<MulticastResponder*>(arg)->run();
    return nullptr;
}

void MulticastResponder::run()
{
    Log::log(DBUG, "multicast thread start\n");
    // One copy is enough, since stop() clears the members only after the join. The index selects
    // the socket and its log texts alike, so the three arrays must keep the same order.
    const int sockets[4] = {m_socket1, m_socket2, m_bcSocket1, m_bcSocket2};
    const char* const arrived[4] = {"socket 1 message arrived\n", "socket 2 message arrived\n",
                                    "BC socket 1 message arrived\n", "BC socket 2 message arrived\n"};
    const char* const failed[4] = {"recv data from socket 1 error\n", "recv data from sock 2 error\n",
                                   "recv data from bc sock 1 error\n", "recv data from bc sock 2 error\n"};
    int nfds = m_wakeFd;
    for (int s : sockets)
        nfds = std::max(nfds, s);
    nfds += 1;

    while (!m_stop) {
        // Rebuilt on every turn because select() overwrites the set, and on Linux the time-out
        // too.
        fd_set set;
        FD_ZERO(&set);
        FD_SET(m_wakeFd, &set);
        for (int s : sockets)
            if (s > 0)
                FD_SET(s, &set);
        timeval tv{10, 0};
        int n = select(nfds, &set, nullptr, nullptr, &tv);
        if (m_stop)
            break;
        if (n < 0) {
            if (errno != EINTR)
                Log::log(ERR, "select error, %s\n", strerror(errno));
            continue;
        }
        if (n == 0)
            continue;
        // The read resets the counter; otherwise the eventfd would stay readable and select()
        // would return at once on every turn. Datagrams that arrived meanwhile wait in their
        // sockets for the next turn.
        if (FD_ISSET(m_wakeFd, &set)) {
            uint64_t v;
            if (::read(m_wakeFd, &v, sizeof v) < 0) {
                // nothing to drain
            }
            continue;
        }
        Log::log(DBUG, "message arrived\n");
        std::string record;
        {
            // The lock covers only the building, so setName() and setStatus() do not wait for
            // network calls. One record serves all sockets of this turn; its address is 0 here
            // because answer() writes those four bytes in its own copy.
            MutexLocker lock(&m_mutex);
            record = buildRecord(m_name, 0, m_tcpPort, m_vid, m_pid, m_status);
        }
        for (int i = 0; i < 4; ++i) {
            if (sockets[i] > 0 && FD_ISSET(sockets[i], &set)) {
                Log::log(DBUG, "%s", arrived[i]);
                if (answer(sockets[i], record) < 0)
                    Log::log(ERR, "%s", failed[i]);
            }
        }
    }
}

// Handles one datagram and replies to the address and port it came from. Its content is not looked
// at: the arrival is the request. If more are queued, select() reports the socket again.
int MulticastResponder::answer(int socket, const std::string& recordIn)
{
    std::string record = recordIn;
    int result = 0;
    sockaddr_in local;
    socklen_t len = sizeof local;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&local), &len) < 0) {
        Log::log(ERR, "getsockname error, %s\n", strerror(errno));
        result = -1;  // the datagram is still read below, or select would wake forever
    } else {
        memcpy(&record[128], &local.sin_addr.s_addr, 4);
    }
    char buf[1024];
    sockaddr_in from;
    socklen_t fromLen = sizeof from;
    // select() can report a datagram that the kernel then discards, for example over a bad
    // checksum. A blocking call would then hang the thread, and with it the join in stop().
    ssize_t n = recvfrom(socket, buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLen);
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return result;
        Log::log(ERR, "recvfrom error, %s\n", strerror(errno));
        return -1;
    }
    if (result < 0)
        return result;
    char ip[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &from.sin_addr, ip, sizeof ip);
    Log::log(ERR, "receive from %s:%d\n", ip, ntohs(from.sin_port));
    if (sendto(socket, record.data(), record.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLen) < 0) {
        Log::log(ERR, "sendto error, %s\n", strerror(errno));
        return -1;
    }
    return 0;
}

}  // namespace kvsdk
