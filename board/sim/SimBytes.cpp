/*
 * Formats bytes as hex text and computes two checksums. crc16 feeds each byte in at the top and
 * shifts left, while crc32 works from the low end and shifts right, so their steps cannot be
 * shared.
 */
#include "SimBytes.h"

#include <cstdio>

namespace SimBytes {

std::string hex(const uint8_t* p, size_t n, const char* sep)
{
    std::string s;
    char b[4];
    for (size_t i = 0; i < n; ++i) {
        // The separator goes before each byte but the first, so none trails: 0A 1B with ":" gives
        // "0A:1B".
        if (i && *sep)
            s += sep;
        std::snprintf(b, sizeof b, "%02X", p[i]);
        s += b;
    }
    return s;
}

uint16_t crc16(const uint8_t* data, size_t n)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        crc ^= static_cast<uint16_t>(data[i]) << 8;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}

// Eight bytes a step: a whole 6K frame is checked at each show, so it must
// not take long.
uint32_t crc32(const uint8_t* data, size_t n)
{
    static uint32_t table[8][256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
            table[0][i] = c;
        }
        // Entry t, i is the effect of byte i followed by t zero bytes. Each row derives from the
        // one before, so row 0 must be complete first.
        for (uint32_t i = 0; i < 256; ++i)
            for (int t = 1; t < 8; ++t)
                table[t][i] = (table[t - 1][i] >> 8) ^ table[0][table[t - 1][i] & 0xFF];
        ready = true;
    }
    uint32_t crc = 0xFFFFFFFFu;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        // The running CRC overlaps only the first four bytes. A byte with seven more behind it in
        // the step uses table 7, the last one table 0.
        const uint32_t a = crc ^ (data[i] | data[i + 1] << 8 | data[i + 2] << 16 | static_cast<uint32_t>(data[i + 3]) << 24);
        crc = table[7][a & 0xFF] ^ table[6][(a >> 8) & 0xFF] ^ table[5][(a >> 16) & 0xFF] ^ table[4][a >> 24] ^
              table[3][data[i + 4]] ^ table[2][data[i + 5]] ^ table[1][data[i + 6]] ^ table[0][data[i + 7]];
    }
    for (; i < n; ++i)
        crc = table[0][(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace SimBytes
