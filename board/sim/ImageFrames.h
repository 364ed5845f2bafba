#pragma once

// The FPGA's frame store: image rows that come over the SPI link are
// reassembled into the frame the screen shows, and each show is journalled.
//
// Contract:
//  - An image transfer is a header FA AF (a frame's first) or F5 5F (the
//    rest), half a row of pixels, and the trailer 00 00. Every transfer of a
//    frame has the first one's size; a row is spi-chunks transfers (default
//    2). Anything else is journalled "spi error ..." and counted as one of
//    the frame's errors; a bad trailer still keeps the pixels.
//  - show() (the FPGA's command 0x03) journals "fpga show WxH crc32 XXXXXXXX
//    errors N" over the whole rows received ("show none" before any frame);
//    a frame that ends inside a row is an error. With pgm on, each shown
//    frame is also written to frames/show-NNNNN.pgm (NNNNN counts shows).
//  - Control: "pgm on|off", "spi-chunks N" (1..64). State part:
//    "shows=N last=WxH/CRC/ERRORS" ("none" before a frame was shown).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Dispatcher;
class Journal;

class ImageFrames {
public:
    ImageFrames(const std::string& dir, Journal& journal, bool pgm);
    void attach(Dispatcher& control);

    void chunk(const uint8_t* p, size_t n);
    void show();

private:
    void finishFrame();

    std::string m_dir;
    Journal& m_journal;
    bool m_pgm;
    std::vector<uint8_t> m_image;
    size_t m_half = 0;
    size_t m_chunks = 0;
    size_t m_rowChunks = 2;  // image transfers per row
    int m_frameErrors = 0;
    bool m_inFrame = false;
    bool m_frameFresh = false;
    int m_shows = 0;
    std::string m_lastShow = "none";
    uint32_t m_showCrc = 0;
    size_t m_showCrcBytes = static_cast<size_t>(-1);
};
