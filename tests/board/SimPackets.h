#pragma once

// For tests of the board's simulator that feed its SPI link: the checksums
// the FPGA uses, computed bit by bit here (independent of the simulator's
// own tables), and the transfers of data packets and firmware blocks.

#include <cstdint>
#include <vector>

namespace SimPackets {

using Bytes = std::vector<uint8_t>;

inline uint16_t crc16(const Bytes& d)
{
    uint16_t crc = 0;
    for (uint8_t b : d) {
        crc ^= static_cast<uint16_t>(b) << 8;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}

inline uint32_t crc32(const Bytes& d)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : d) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? (0xEDB88320u ^ (crc >> 1)) : (crc >> 1);
    }
    return crc ^ 0xFFFFFFFFu;
}

inline void putLE32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A data packet (type 1) or firmware block (type 2): {type + 256 x kind,
// index, length, crc} and the data; length -1 is the data's, crc -1 its
// CRC-16.
inline Bytes transfer(uint8_t type, uint32_t kind, uint32_t index, const Bytes& data, int64_t length = -1,
                      int64_t crc = -1)
{
    Bytes t;
    putLE32(t, type + 256 * kind);
    putLE32(t, index);
    putLE32(t, length < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(length));
    putLE32(t, crc < 0 ? crc16(data) : static_cast<uint32_t>(crc));
    t.insert(t.end(), data.begin(), data.end());
    return t;
}

}  // namespace SimPackets
