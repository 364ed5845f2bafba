// The simulator's frame store (board/sim/ImageFrames.h): image rows over the
// SPI link, shown by the FPGA's 0x03.

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BoardClient.h"
#include "SimPackets.h"
#include "SimUart.h"
#include "core/HardwareInterface.h"

namespace {

using namespace SimUart;
using Simulator = SimUart::Fixture;

// Sends image rows as 8-byte SPI transfers and checks what the journal gets when command 0x03 on
// the UART shows them: the picture's size, checksum and error count, and one line for each fault.
// The first frame is good; the second carries three different faults.
TEST_F(Simulator, ImageFramesAreCheckedForHeadersAndTrailers)
{
    HardwareInterface::SPI spi;
    ASSERT_EQ(0, spi.open("/dev/spidev1.0", 0, 8, 50000000, 1));
    // FA AF opens a frame and F5 5F continues it. The four fill bytes are half a row of 8, so two
    // chunks make a row and the good frame's four chunks make 8x2.
    auto chunk = [](bool first, uint8_t fill, uint8_t trailer = 0) {
        std::vector<uint8_t> c = {static_cast<uint8_t>(first ? 0xFA : 0xF5), static_cast<uint8_t>(first ? 0xAF : 0x5F),
                                  fill, fill, fill, fill, trailer, 0};
        return c;
    };
    std::string mark = BoardClient::mark("spi");
    // A good 8x2 frame.
    for (auto c : {chunk(true, 1), chunk(false, 2), chunk(false, 3), chunk(false, 4)})
        EXPECT_EQ(8, spi.write(c.data(), 8));
    exchange(frame(0x03));
    // A frame with a bad trailer, a bad header and a half row.
    for (auto c : {chunk(true, 5), chunk(false, 6, 0xEE), chunk(false, 7)})
        spi.write(c.data(), 8);
    std::vector<uint8_t> bad = {0x12, 0x34, 0, 0, 0, 0, 0, 0};
    spi.write(bad.data(), 8);
    // The half row is reported only when the show ends the frame. One full row is left, hence 8x1,
    // and trailer, header and half row add up to 3 errors.
    exchange(frame(0x03));

    auto lines = BoardClient::journalSince(mark);
    auto shows = BoardClient::only(lines, "fpga");
    ASSERT_EQ(2u, shows.size());
    const std::vector<uint8_t> good = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4};
    char expected[64];
    std::snprintf(expected, sizeof expected, "show 8x2 crc32 %08X errors 0", SimPackets::crc32(good));
    EXPECT_EQ(expected, shows[0]);
    EXPECT_NE(std::string::npos, shows[1].find("show 8x1 ")) << shows[1];
    EXPECT_NE(std::string::npos, shows[1].find(" errors 3")) << shows[1];
    auto errors = BoardClient::only(lines, "spi");
    ASSERT_EQ(3u, errors.size());
    EXPECT_EQ("error trailer EE 00 in chunk 1", errors[0]);
    EXPECT_EQ("error header 12 34 in a transfer of 8 bytes", errors[1]);
    EXPECT_EQ("error frame ends inside a row (3 chunks)", errors[2]);
}

}  // namespace
