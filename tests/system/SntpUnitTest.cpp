// The SNTP packet work without a network: the request layout, which replies
// are refused, the time-stamp arithmetic across the 2036 era change, and the
// offset rule.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "system/Sntp.h"

namespace {

// Eight different bytes, so a swapped byte or half cannot pass unnoticed.
const uint64_t kNonce = 0x0123456789ABCDEFull;

// Writes v in network byte order, highest byte first; each store keeps only the low 8 bits of the
// shifted value. The caller makes sure that at + 3 is inside p.
void put32(std::vector<uint8_t>& p, size_t at, uint32_t v)
{
    p[at] = v >> 24;
    p[at + 1] = v >> 16;
    p[at + 2] = v >> 8;
    p[at + 3] = v;
}

// A good server reply to the request with kNonce.
std::vector<uint8_t> goodReply()
{
    std::vector<uint8_t> p(48, 0);
    p[0] = 0x24;  // leap 0, version 4, server
    p[1] = 2;
    // A server echoes the request's transmit field (bytes 40 to 47) as the originate field (bytes
    // 24 to 31), so the nonce sits here in a reply.
    put32(p, 24, kNonce >> 32);
    put32(p, 28, static_cast<uint32_t>(kNonce));
    put32(p, 32, 3900000000u);
    put32(p, 40, 3900000000u);
    return p;
}

}  // namespace

TEST(Sntp, RequestCarriesTheSendTimeAndTheNonce)
{
    uint8_t r[48];
    // A non-zero fill shows up bytes that buildRequest leaves unwritten.
    std::memset(r, 0xEE, sizeof r);
    struct timeval t1 = {1700000000, 123456};
    sntp::buildRequest(r, t1, kNonce);
    // 0x1b is 00 011 011 in bits: leap 0, version 3, client mode 3.
    EXPECT_EQ(0x1b, r[0]);
    for (int i = 1; i < 24; ++i)
        EXPECT_EQ(0, r[i]) << i;
    // The send time goes out as plain Unix values, not NTP ones: 0x6553F100 is 1700000000 seconds
    // and 0x0001E240 is 123456 microseconds.
    const uint8_t sent[8] = {0x65, 0x53, 0xF1, 0x00, 0x00, 0x01, 0xE2, 0x40};
    EXPECT_EQ(0, std::memcmp(r + 24, sent, 8));
    for (int i = 32; i < 40; ++i)
        EXPECT_EQ(0, r[i]) << i;
    const uint8_t nonce[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    EXPECT_EQ(0, std::memcmp(r + 40, nonce, 8));
}

TEST(Sntp, OnlyAWholeServerAnswerToThisRequestIsUsed)
{
    struct Case {
        const char* name;
        void (*spoil)(std::vector<uint8_t>&);
        bool usable;
    };
    // Each case spoils a fresh good reply in one respect. In the first byte the top two bits are
    // the leap and the low three the mode: 0x64 has leap 1 and passes, 0xE4 has leap 3 and is
    // refused.
    const Case cases[] = {
        {"good", [](std::vector<uint8_t>&) {}, true},
        {"longer (extension fields)", [](std::vector<uint8_t>& p) { p.resize(68, 0); }, true},
        {"stratum 1", [](std::vector<uint8_t>& p) { p[1] = 1; }, true},
        {"stratum 15", [](std::vector<uint8_t>& p) { p[1] = 15; }, true},
        {"leap second ahead", [](std::vector<uint8_t>& p) { p[0] = 0x64; }, true},
        {"short", [](std::vector<uint8_t>& p) { p.resize(47); }, false},
        {"empty", [](std::vector<uint8_t>& p) { p.clear(); }, false},
        {"client mode", [](std::vector<uint8_t>& p) { p[0] = 0x23; }, false},
        {"broadcast mode", [](std::vector<uint8_t>& p) { p[0] = 0x25; }, false},
        {"stratum 0 (kiss of death)", [](std::vector<uint8_t>& p) { p[1] = 0; }, false},
        {"stratum 16", [](std::vector<uint8_t>& p) { p[1] = 16; }, false},
        {"not synchronised", [](std::vector<uint8_t>& p) { p[0] = 0xE4; }, false},
        {"zero transmit time", [](std::vector<uint8_t>& p) { std::fill(p.begin() + 40, p.begin() + 48, 0); }, false},
        {"other originate", [](std::vector<uint8_t>& p) { p[31] ^= 1; }, false},
        {"zero originate", [](std::vector<uint8_t>& p) { std::fill(p.begin() + 24, p.begin() + 32, 0); }, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> p = goodReply();
        c.spoil(p);
        // A null result means usable; otherwise it is the reason for the refusal.
        const char* why = sntp::checkReply(p.data(), p.size(), kNonce);
        EXPECT_EQ(c.usable, why == nullptr) << c.name << ": " << (why ? why : "usable");
    }
}

TEST(Sntp, TimeStampsAreRightInBothEras)
{
    struct Case {
        uint32_t seconds, fraction;
        int64_t unixMicros;
    };
    // Seconds with the top bit set count from 1900, the others from 2^32 seconds later, so 0
    // becomes 4294967296 - 2208988800 = 2085978496. The fraction is in units of 2^-32 s and is
    // rounded: 0xFFFFFFFF gives a full 1000000 microseconds, carried into the next second.
    const Case cases[] = {
        {4102444800u, 0, 1893456000LL * 1000000},                // 2030-01-01
        {2208988800u, 0x80000000u, 500000},                      // 1970 and a half second
        {0x80000000u, 0, (2147483648LL - 2208988800LL) * 1000000},  // 1968, oldest of the first era
        {0xFFFFFFFFu, 0, 2085978495LL * 1000000},                // 2036-02-07 06:28:15
        {0u, 0, 2085978496LL * 1000000},                         // one second later: the next era
        {1000u, 0, 2085979496LL * 1000000},
        {0x7FFFFFFFu, 0, (4294967296LL + 2147483647LL - 2208988800LL) * 1000000},  // 2104
        {3900000000u, 0xFFFFFFFFu, (3900000000LL - 2208988800LL) * 1000000 + 1000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.unixMicros, sntp::ntpToMicros(c.seconds, c.fraction)) << c.seconds;
}

// The arguments are client send, server receive, server send and client receive, in microseconds.
// The result is the last plus half of (second - first) + (third - fourth). For the server 5 s
// ahead that is (5000100 + 4999900) / 2 = 5000000, added to 1000300. In the odd case, rounding
// down instead would give 9, not 10.
TEST(Sntp, OffsetIsTheMeanOfBothWaysTruncatedTowardZero)
{
    // Same clock, symmetric delay: no correction.
    EXPECT_EQ(1000300, sntp::correctedTime(1000000, 1000100, 1000200, 1000300));
    // Server 5 s ahead.
    EXPECT_EQ(6000300, sntp::correctedTime(1000000, 6000100, 6000200, 1000300));
    // A negative odd sum: -3 / 2 is -1.
    EXPECT_EQ(10, sntp::correctedTime(10, 9, 9, 11));
}
