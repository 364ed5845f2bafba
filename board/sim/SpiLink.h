#pragma once

// The FPGA's SPI link: the socket DIR/spi.sock that the program's SPI class
// takes for /dev/spidev1.0 (stream format: core/BusSocket.h).
//
// Contract:
//  - Requests are answered in order, one at a time. 'c' (settings) is
//    journalled "spi open mode M bits B speed HZ"; 'w' is one transmit-only
//    transfer; 'm' a message of several, each taken on its own ("spi error
//    message of N bytes is cut short" and -EINVAL when one runs past the
//    end); 't' and 'r' are full duplex (the FPGA returns each byte one
//    position later; "spi transfer N bytes"); any other op gets -EINVAL.
//  - A transmit-only transfer goes by its first byte: 0x01 (16 bytes or
//    more) to DataPackets, 0x02 to FirmwareLoader, anything else to
//    ImageFrames. With spi-log on each is journalled first ("spi write N
//    HEX", the first 64 bytes).
//  - With a clock set (spi-hz N, or --spi-hz) a request is answered when its
//    bits would have left the wire at N Hz: the wire carries one transfer at
//    a time, and a request's time runs from its first byte. 0 ends each at
//    once. A request longer than 64 MiB drops the client.
//  - Control: "spi-log on|off", "spi-hz N".

#include <cstdint>
#include <string>

#include "PollLoop.h"

class DataPackets;
class Dispatcher;
class FirmwareLoader;
class ImageFrames;
class Journal;

class SpiLink {
public:
    SpiLink(const std::string& dir, Journal& journal, PollLoop& loop, ImageFrames& frames, DataPackets& packets,
            FirmwareLoader& loader, int64_t hz);
    void attach(Dispatcher& control);

private:
    bool onClient(PollLoop::Client& c);
    void write(const uint8_t* p, uint32_t len);

    Journal& m_journal;
    PollLoop& m_loop;
    ImageFrames& m_frames;
    DataPackets& m_packets;
    FirmwareLoader& m_loader;
    int64_t m_hz;
    int64_t m_wireFree = 0;  // when the link is free again, microseconds
    bool m_log = false;
};
