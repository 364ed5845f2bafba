#pragma once
// A client of the program's command port for the shell tests: a plain
// blocking socket on loopback with every wait bounded, and the upload
// packets and reply lines of the protocol.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace portclient {

constexpr int kPort = 8899;
constexpr size_t kPacket = 4112;
constexpr size_t kPayload = 4096;

// A client of the command port: plain blocking socket, every wait bounded.
class PortClient {
public:
    ~PortClient() { close(); }

    bool open(int port = kPort, int ms = 20000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            if (tryOpen(port))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // One attempt, no waiting: true when the port took the connection.
    bool tryOpen(int port = kPort)
    {
        close();
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
            int one = 1;
            ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            m_buf.clear();
            return true;
        }
        close();
        return false;
    }
    // Takes a socket connected elsewhere (a client on one of the board's
    // networks); release() hands it back without closing it.
    void adopt(int fd)
    {
        close();
        m_fd = fd;
        m_buf.clear();
    }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    bool send(const std::string& data)
    {
        size_t done = 0;
        while (done < data.size()) {
            ssize_t n = ::send(m_fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }
    // Everything up to and including the terminator, or what came before the
    // time ran out or the peer closed.
    std::string readUntil(const std::string& terminator, int ms = 10000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        size_t at;
        while ((at = m_buf.find(terminator)) == std::string::npos) {
            const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     end - std::chrono::steady_clock::now())
                                     .count());
            if (left <= 0 || fill(left) <= 0)
                break;
        }
        std::string out;
        if (at == std::string::npos) {
            out.swap(m_buf);
        } else {
            out = m_buf.substr(0, at + terminator.size());
            m_buf.erase(0, at + terminator.size());
        }
        return out;
    }
    std::string line(int ms = 10000) { return readUntil("\r\n", ms); }
    // Sends a command line and reads its reply up to the final "ok".
    std::string command(const std::string& text) { return send(text) ? readUntil("ok\r\n") : std::string(); }
    // True once the server has closed the connection (what was still sent
    // before is kept in m_buf).
    bool closedByPeer(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end)
            if (fill(50) < 0)
                return true;
        return false;
    }
    const std::string& pending() const { return m_buf; }

private:
    // Waits up to ms for bytes: 1 when some came (appended to m_buf), 0 when
    // none did, -1 when the peer closed.
    int fill(int ms)
    {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0)
            return 0;
        char c[4096];
        ssize_t n = ::recv(m_fd, c, sizeof c, 0);
        if (n <= 0)
            return -1;
        m_buf.append(c, size_t(n));
        return 1;
    }

    int m_fd = -1;
    std::string m_buf;
};

// Whether the port on this host takes a connection now.
inline bool listening(int port = kPort)
{
    PortClient c;
    return c.tryOpen(port);
}

// Sends a command line on a socket the caller keeps and reads its reply up
// to the final "ok" ("" when it could not be sent).
inline std::string command(int fd, const std::string& text)
{
    PortClient c;
    c.adopt(fd);
    std::string reply = c.command(text);
    c.release();
    return reply;
}

inline void putBig(std::string& s, size_t at, uint32_t v)
{
    s[at] = char(v >> 24);
    s[at + 1] = char(v >> 16);
    s[at + 2] = char(v >> 8);
    s[at + 3] = char(v);
}

// One upload packet: four zero bytes, number, length, CRC-32 (zlib's), the
// payload padded to 4096 bytes. spoilCrc sends a CRC that does not match.
inline std::string packet(uint32_t number, const std::string& chunk, bool spoilCrc = false)
{
    std::string p(kPacket, '\0');
    uint32_t crc = uint32_t(::crc32(0L, reinterpret_cast<const Bytef*>(chunk.data()), uInt(chunk.size())));
    if (spoilCrc)
        crc ^= 0x5a5a5a5a;
    putBig(p, 4, number);
    putBig(p, 8, uint32_t(chunk.size()));
    putBig(p, 12, crc);
    p.replace(16, chunk.size(), chunk);
    return p;
}

inline std::string chunkOf(const std::string& data, int number)
{
    return data.substr(size_t(number - 1) * kPayload, kPayload);
}

inline int packetCount(const std::string& data)
{
    return int((data.size() + kPayload - 1) / kPayload);
}

inline std::string okLine(int number)
{
    return "N000" + std::to_string(number) + " ok.\r\n";
}

inline std::string beginLine(const std::string& name, size_t size)
{
    return "~M28 " + std::to_string(size) + " 0:/user/" + name + "\r\n";
}

inline std::string beginReply(const std::string& name)
{
    return "CMD M28 Received.\r\nWriting to file: 0:/user/" + name + "\r\nok\r\n";
}

}  // namespace portclient
