// The simulator's FPGA UART (board/sim/FpgaUart.h), spoken to with raw
// frames inside board/run.

#include <string>

#include <gtest/gtest.h>

#include <unistd.h>

#include "BoardClient.h"
#include "SimUart.h"

namespace {

using namespace SimUart;
using Simulator = SimUart::Fixture;

TEST_F(Simulator, AnswersEveryFrameAndResynchronisesOnTheStartByte)
{
    // Bytes before a frame start are skipped.
    const uint8_t noise[] = {0x00, 0x13, 0x77};
    ASSERT_EQ(0, uart.write(noise, 3));
    Frame r = exchange(frame(0x01));
    EXPECT_EQ("5A01000000560103", hex(r));

    struct Case {
        Frame f;
        const char* reply;
    } cases[] = {
        {frame(0x03), "5A03000000001C20"},
        {frame(0x07, 0, 0, 0x27), "5A07000000000000"},
        {frame(0x08), "5A08000000000027"},
        {frame(0x18, 0, 0, 1234), "5A18000000000000"},
        {frame(0x17), "5A170000000004D2"},
        {frame(0x20, 0, 0, 100), "5A20000000000064"},           // echoed
        {frame(0x21, 1, 0, 0x0960), "5A21010000000960"},        // echoed
        {frame(0x25, 1, 1, 0), "5A25010100000000"},             // no steps: no move
        {frame(0x2B, 3, 4, 0x01020304), "5A2B030401020304"},    // echoed
        {frame(0x29, 0, 0, 0x27172717), "5A29000000000000"},
        {frame(0x2A), "5A2A000027172717"},
        {frame(0x12), "5A12000000000000"},
        {frame(0x77), "5A77000000000000"},                      // unknown: 8 bytes all the same
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.reply, hex(exchange(c.f))) << hex(c.f);

    auto uartLines = BoardClient::only(BoardClient::journal(), "uart");
    ASSERT_GE(uartLines.size(), 2u);
    EXPECT_EQ("dropped 3 bytes 001377", uartLines[0]);
    EXPECT_EQ("5A01000000000000 5A01000000560103", uartLines[1]);
}

}  // namespace
