#pragma once

// The FPGA's firmware loader: started over the UART, fed over the SPI link
// (transfers whose first byte is 0x02).
//
// Contract:
//  - status(): 0 not started, 11 ready, 12 receiving, 13 programmed (the
//    FPGA's 0x26 answers it). start() (0x27 with four zero argument bytes)
//    makes it 11 and forgets what came before.
//  - block(): {2 + 256 x kind, index, 256, CRC-16} + 256 bytes. Blocks must
//    come in order from index 0 (which restarts the image) with a good
//    CRC-16; a bad one is journalled "spi error firmware block ..." and
//    counted. A block of kind 2 is the last: with no bad block the status is
//    13 ("fpga loader programmed N blocks SIZE bytes crc32 CRC"), else it
//    stays 12 ("fpga loader failed N bad blocks"). Outside the loader (not
//    started, or programmed) a block is an error and changes nothing.
//  - State part: "loader=STATUS".

#include <cstddef>
#include <cstdint>
#include <vector>

class Dispatcher;
class Journal;

class FirmwareLoader {
public:
    explicit FirmwareLoader(Journal& journal) : m_journal(journal) {}
    void attach(Dispatcher& control);

    int status() const { return m_status; }
    void start();
    void block(const uint8_t* p, size_t n);  // n >= 16

private:
    Journal& m_journal;
    int m_status = 0;
    std::vector<uint8_t> m_image;
    uint32_t m_next = 0;
    int m_errors = 0;
};
