#pragma once

// Data packets over the SPI link: transfers whose first byte is 0x01.
//
// Contract: a packet is a 16-byte header of four little-endian words
// {1 + 256 x kind, index, length, 0} and then its data. Kind 0 starts a new
// stream. Each packet is journalled "fpga packet INDEX kind KIND LENGTH bytes
// total SIZE crc32 CRC errors N" with the running size and CRC-32 of the
// stream's data; an index out of turn or a length that is not the data's is
// journalled "spi error ..." and counted.

#include <cstddef>
#include <cstdint>
#include <vector>

class Journal;

class DataPackets {
public:
    explicit DataPackets(Journal& journal) : m_journal(journal) {}
    void packet(const uint8_t* p, size_t n);  // n >= 16

private:
    Journal& m_journal;
    std::vector<uint8_t> m_data;
    uint32_t m_next = 0;
    int m_errors = 0;
};
