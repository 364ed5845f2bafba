#pragma once

// Byte helpers the device models share. Pure functions, no state but the
// CRC-32 table built at first use.
//
//   hex(p, n)       "0A1B..." (upper case), with sep between bytes if given
//   crc16(p, n)     CRC-16/XMODEM (poly 0x1021, start 0): firmware blocks
//   crc32(p, n)     CRC-32 (IEEE), as zlib: shown frames, packet streams
//   getLE32(p)      a little-endian 32-bit word

#include <cstddef>
#include <cstdint>
#include <string>

namespace SimBytes {

std::string hex(const uint8_t* p, size_t n, const char* sep = "");
uint16_t crc16(const uint8_t* data, size_t n);
uint32_t crc32(const uint8_t* data, size_t n);

inline uint32_t getLE32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace SimBytes
