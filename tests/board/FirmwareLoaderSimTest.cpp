// The simulator's firmware loader and data packets (board/sim/
// FirmwareLoader.h, board/sim/DataPackets.h): started over the UART, fed over
// the SPI link.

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
using namespace SimPackets;

// Adds the SPI link to the UART fixture: the UART starts the loader and asks for its state, the
// SPI link carries the blocks.
class LoaderSim : public SimUart::Fixture {
protected:
    void SetUp() override
    {
        SimUart::Fixture::SetUp();
        ASSERT_EQ(0, spi.open("/dev/spidev1.0", 0, 8, 50000000, 1));
    }
    // The last byte of the 8-byte reply. The test sees 0 before a start, 11 after it, 12 once the
    // first block is in and 13 when the image is programmed.
    int status() { return exchange(frame(0x26))[7]; }
    void send(const std::vector<uint8_t>& t) { EXPECT_EQ(static_cast<int>(t.size()), spi.write(t.data(), static_cast<int>(t.size()))); }
    // The test sends kind 1 for a block with more to follow and 2 for the closing one. A crc other
    // than -1 is used to spoil the checksum.
    void block(uint32_t kind, uint32_t index, const std::vector<uint8_t>& data, int crc = -1)
    {
        send(transfer(2, kind, index, data, -1, crc));
    }
    HardwareInterface::SPI spi;
};

// Bytes rise by 3 and wrap at 256: seed 1 gives 1, 4, 7 and, at index 85, 0. Different seeds make
// blocks that differ, so a lost or swapped block changes the image's checksum.
std::vector<uint8_t> blockData(uint8_t seed)
{
    std::vector<uint8_t> d(256);
    for (size_t i = 0; i < d.size(); ++i)
        d[i] = static_cast<uint8_t>(seed + i * 3);
    return d;
}

TEST_F(LoaderSim, ProgramsOnlyAWholeImageOfGoodBlocksInOrder)
{
    const std::string mark = BoardClient::mark("loader");
    // Not started: a block changes nothing.
    block(1, 0, blockData(1));
    EXPECT_EQ(0, status());

    ASSERT_EQ(8u, exchange(frame(0x27)).size());  // a period of 0 starts it
    EXPECT_EQ(11, status());
    block(1, 0, blockData(1));
    EXPECT_EQ(12, status());
    block(1, 1, blockData(2));
    block(2, 2, blockData(3));
    EXPECT_EQ(13, status());
    // Rebuilds the three blocks in sending order, 768 bytes, to work out the checksum the journal
    // must show.
    std::vector<uint8_t> image = blockData(1);
    for (uint8_t s : {2, 3}) {
        std::vector<uint8_t> d = blockData(s);
        image.insert(image.end(), d.begin(), d.end());
    }
    // Programmed: more blocks are outside the loader.
    block(1, 3, blockData(4));
    EXPECT_EQ(13, status());

    struct Bad {
        const char* what;
        uint32_t index;
        int crc;
    } bad[] = {{"a bad checksum", 1, 0x1234}, {"a block out of turn", 2, -1}};
    // Each round starts the loader anew, sends a good block 0 and spoils only the closing block.
    // The state then stays at 12 instead of reaching 13.
    for (const Bad& b : bad) {
        exchange(frame(0x27));
        block(1, 0, blockData(1));
        block(2, b.index, blockData(2), b.crc);
        EXPECT_EQ(12, status()) << b.what;
    }

    // The comparison is exact: three starts with one outcome each, and no entry for the blocks
    // sent outside the loader.
    auto fpga = BoardClient::only(BoardClient::journalSince(mark), "fpga");
    char programmed[96];
    std::snprintf(programmed, sizeof programmed, "loader programmed 3 blocks 768 bytes crc32 %08X", crc32(image));
    EXPECT_EQ(std::vector<std::string>({"loader start", programmed, "loader start", "loader failed 1 bad blocks",
                                        "loader start", "loader failed 1 bad blocks"}),
              fpga);
    // The first two entries come from the blocks sent before the start and after programming; for
    // the other two only the count is checked.
    auto spiLines = BoardClient::only(BoardClient::journalSince(mark), "spi");
    ASSERT_EQ(4u, spiLines.size());
    EXPECT_EQ("error firmware block 0 outside the loader", spiLines[0]);
    EXPECT_EQ("error firmware block 3 outside the loader", spiLines[1]);
}

TEST_F(LoaderSim, DataPacketsRunAChecksumOverTheirStream)
{
    const std::string mark = BoardClient::mark("packets");
    const std::vector<uint8_t> a = {1, 2, 3, 4}, b = {5, 6};
    send(transfer(1, 0, 0, a));
    send(transfer(1, 1, 1, b));
    send(transfer(1, 1, 3, b));  // one was left out
    send(transfer(1, 0, 0, b));  // kind 0: a new stream
    std::vector<uint8_t> ab = a;
    ab.insert(ab.end(), b.begin(), b.end());
    std::vector<uint8_t> abb = ab;
    abb.insert(abb.end(), b.begin(), b.end());
    // The totals run 4, 4 + 2 = 6, then 8: the packet after the gap still enters the total and the
    // checksum, but raises errors to 1. Kind 0 then starts all three afresh, giving total 2 and
    // errors 0.
    char want[4][96];
    std::snprintf(want[0], sizeof want[0], "packet 0 kind 0 4 bytes total 4 crc32 %08X errors 0", crc32(a));
    std::snprintf(want[1], sizeof want[1], "packet 1 kind 1 2 bytes total 6 crc32 %08X errors 0", crc32(ab));
    std::snprintf(want[2], sizeof want[2], "packet 3 kind 1 2 bytes total 8 crc32 %08X errors 1", crc32(abb));
    std::snprintf(want[3], sizeof want[3], "packet 0 kind 0 2 bytes total 2 crc32 %08X errors 0", crc32(b));
    EXPECT_EQ(std::vector<std::string>({want[0], want[1], want[2], want[3]}),
              BoardClient::only(BoardClient::journalSince(mark), "fpga"));
    // The gap is reported once, and the new stream's packet 0 is no error.
    EXPECT_EQ(std::vector<std::string>({"error packet 3 where 2 was due"}),
              BoardClient::only(BoardClient::journalSince(mark), "spi"));
}

}  // namespace
