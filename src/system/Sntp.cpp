/*
 * Asks one time server for the time over UDP and works out from four time stamps what the local
 * clock should read. The request carries a random nonce; the wait accepts a datagram only from the
 * server's own address, checkReply judges it, and correctedTime combines the two server stamps
 * with the two local ones. The result goes to the caller's now only on success; the system clock
 * is not set here.
 */
#include "system/Sntp.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <time.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

void putU32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

uint32_t getU32(const uint8_t* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16)
           | (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

uint64_t getU64(const uint8_t* p)
{
    return (static_cast<uint64_t>(getU32(p)) << 32) | getU32(p + 4);
}

int64_t micros(const struct timeval& tv)
{
    return static_cast<int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec;
}

uint64_t freshNonce()
{
    uint64_t n = 0;
    // A zero is drawn again, so a reply with a blank originate field can never match the nonce.
    while (n == 0) {
        if (::getrandom(&n, sizeof n, 0) != static_cast<ssize_t>(sizeof n)) {
            struct timespec ts;
            ::clock_gettime(CLOCK_MONOTONIC, &ts);
            n = (static_cast<uint64_t>(ts.tv_nsec) << 32) ^ static_cast<uint64_t>(ts.tv_sec) ^ ::getpid();
        }
    }
    return n;
}

int fail(const char* text, int fd)
{
    // perror comes before close, which could overwrite errno; an fd of -1 means there is nothing
    // to close.
    std::perror(text);
    if (fd >= 0)
        ::close(fd);
    return -1;
}

}  // namespace

namespace sntp {

void buildRequest(uint8_t request[kPacketSize], const struct timeval& t1, uint64_t nonce)
{
    std::memset(request, 0, kPacketSize);
    request[0] = 0x1b;
    putU32(request + 24, static_cast<uint32_t>(t1.tv_sec));
    putU32(request + 28, static_cast<uint32_t>(t1.tv_usec));
    putU32(request + 40, static_cast<uint32_t>(nonce >> 32));
    putU32(request + 44, static_cast<uint32_t>(nonce));
}

const char* checkReply(const uint8_t* reply, size_t size, uint64_t nonce)
{
    // Must stay the first test: the ones below read as far as byte 47.
    if (size < kPacketSize)
        return "short reply";
    // Mode is the low three bits, leap the top two: 0x1c gives mode 4 and leap 0 and passes, 0xdc
    // gives leap 3 and is refused below.
    if ((reply[0] & 0x07) != 4)
        return "not a server reply";
    if ((reply[0] >> 6) == 3)
        return "server clock not synchronised";
    if (reply[1] < 1 || reply[1] > 15)
        return "bad stratum";
    if (getU64(reply + 40) == 0)
        return "no transmit time";
    if (getU64(reply + 24) != nonce)
        return "reply to another request";
    return nullptr;
}

int64_t ntpToMicros(uint32_t seconds, uint32_t fraction)
{
    // Widened first, as the sums below do not fit 32 bits. Seconds 0 becomes 4294967296, less
    // 2208988800 is 2085978496, a moment in February 2036; a fraction of 0x80000000 adds 500000
    // microseconds.
    int64_t s = seconds;
    if (!(seconds & 0x80000000u))
        s += int64_t(1) << 32;  // the era from 7 February 2036
    s -= 2208988800LL;
    return s * 1000000 + static_cast<int64_t>(fraction / 4294967295.0 * 1000000.0);
}

int64_t correctedTime(int64_t t1, int64_t t2, int64_t t3, int64_t t4)
{
    // Half the sum is the clock's offset, with the trip taken as equally long both ways. With
    // 1000, 5100, 5200 and 1300 the differences are 4100 and 3900, the offset 4000 and the result
    // 5300.
    return t4 + ((t2 - t1) + (t3 - t4)) / 2;
}

}  // namespace sntp

int sntpGetTime(const char* host, struct timeval* now)
{
    return sntpGetTime(host, now, sntp::kDefaultTimeoutMs);
}

int sntpGetTime(const char* host, struct timeval* now, int timeoutMs)
{
    uint8_t packet[sntp::kPacketSize];
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return fail("ERROR opening socket", -1);

    struct addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    struct addrinfo* found = nullptr;
    if (!host || ::getaddrinfo(host, "123", &hints, &found) != 0 || !found) {
        errno = EHOSTUNREACH;
        return fail("ERROR, no such host", fd);
    }
    struct sockaddr_in server;
    std::memcpy(&server, found->ai_addr, sizeof server);
    ::freeaddrinfo(found);
    // Connecting a UDP socket sends nothing; it fixes the peer, so send needs no address.
    if (::connect(fd, reinterpret_cast<struct sockaddr*>(&server), sizeof server) != 0)
        return fail("ERROR connecting", fd);

    // Taken after the name lookup, whose duration would otherwise count as travel time.
    struct timeval t1;
    ::gettimeofday(&t1, nullptr);
    const uint64_t nonce = freshNonce();
    sntp::buildRequest(packet, t1, nonce);
    if (::send(fd, packet, sizeof packet, 0) != static_cast<ssize_t>(sizeof packet))
        return fail("ERROR writing to socket", fd);

    // Only the server asked answers: a datagram from any other address or
    // port is dropped, and the wait goes on until its deadline.
    uint8_t reply[512];
    ssize_t got = -1;
    // The monotonic clock keeps the deadline right when the wall clock is set meanwhile.
    struct timespec start;
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        struct timespec at;
        ::clock_gettime(CLOCK_MONOTONIC, &at);
        // The nanosecond part may be negative: from 10.9 s to 12.1 s gives 2000 - 800 = 1200 ms.
        const long long spent = (at.tv_sec - start.tv_sec) * 1000LL + (at.tv_nsec - start.tv_nsec) / 1000000;
        if (spent >= timeoutMs) {
            errno = ETIMEDOUT;
            break;
        }
        struct pollfd p = {fd, POLLIN, 0};
        // Waits only for what is left, so dropped datagrams and signals do not extend the
        // deadline.
        const int ready = ::poll(&p, 1, static_cast<int>(timeoutMs - spent));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            if (ready == 0)
                errno = ETIMEDOUT;
            break;
        }
        struct sockaddr_in from;
        socklen_t fromSize = sizeof from;
        got = ::recvfrom(fd, reply, sizeof reply, 0, reinterpret_cast<struct sockaddr*>(&from), &fromSize);
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            break;
        }
        if (fromSize >= sizeof from && from.sin_family == AF_INET && from.sin_addr.s_addr == server.sin_addr.s_addr
            && from.sin_port == server.sin_port)
            break;
        std::fprintf(stderr, "sntp: %s: a reply from another address ignored\n", host);
        // Forgets the dropped datagram's size; otherwise a timeout on the next round would pass
        // for a reply.
        got = -1;
    }
    if (got < 0)
        return fail("ERROR reading from socket", fd);
    ::close(fd);
    struct timeval t4;
    ::gettimeofday(&t4, nullptr);

    if (const char* why = sntp::checkReply(reply, static_cast<size_t>(got), nonce)) {
        errno = EBADMSG;
        std::fprintf(stderr, "sntp: %s refused: %s\n", host, why);
        return fail("ERROR reading from socket", -1);
    }
    const int64_t t2 = sntp::ntpToMicros(getU32(reply + 32), getU32(reply + 36));
    const int64_t t3 = sntp::ntpToMicros(getU32(reply + 40), getU32(reply + 44));
    const int64_t corrected = sntp::correctedTime(micros(t1), t2, t3, micros(t4));
    now->tv_sec = static_cast<time_t>(corrected / 1000000);
    now->tv_usec = static_cast<suseconds_t>(corrected % 1000000);
    return 0;
}
