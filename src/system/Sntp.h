#pragma once

#include <cstddef>
#include <cstdint>

#include <sys/time.h>

// One SNTP exchange with one time server (UDP port 123): 0 with now set to
// the corrected current time, or -1 after printing the reason with perror.
// The reply is used only when it comes from the server asked (its address
// and port; anything else is dropped) and is a whole server answer to this
// very request (see sntp::checkReply); the receive waits at most timeoutMs.
int sntpGetTime(const char* host, struct timeval* now);
int sntpGetTime(const char* host, struct timeval* now, int timeoutMs);

// The packet work, without I/O.
namespace sntp {

constexpr size_t kPacketSize = 48;
constexpr int kDefaultTimeoutMs = 3000;

// The 48-byte request: leap 0, version 3, mode 3; the local send time t1 as
// Unix seconds and microseconds in bytes 24-31; the nonce as the transmit
// time stamp (bytes 40-47), which a server echoes as the originate time.
void buildRequest(uint8_t request[kPacketSize], const struct timeval& t1, uint64_t nonce);

// Why a reply cannot be used, or nullptr when it can: fewer than 48 bytes,
// not a server's mode, stratum outside 1-15, leap indicator 3 (clock not
// synchronised), no transmit time, or an originate time that is not nonce.
const char* checkReply(const uint8_t* reply, size_t size, uint64_t nonce);

// Microseconds since 1970 of an NTP time stamp. Seconds with the top bit
// set count from 1900 (up to 2036), the others from February 2036 on, so
// the result stays right in the next era.
int64_t ntpToMicros(uint32_t seconds, uint32_t fraction);

// T4 + ((T2 - T1) + (T3 - T4)) / 2, all in microseconds.
int64_t correctedTime(int64_t t1, int64_t t2, int64_t t3, int64_t t4);

}  // namespace sntp
