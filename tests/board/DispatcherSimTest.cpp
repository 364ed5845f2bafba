// The simulator's control socket (board/sim/Dispatcher.h): its answers to
// bad lines, and fault rules handed to the FPGA UART counted frame by frame.

#include <string>

#include <gtest/gtest.h>

#include "BoardClient.h"
#include "SimUart.h"

namespace {

using namespace SimUart;
using Simulator = SimUart::Fixture;

TEST_F(Simulator, ControlLinesAreCheckedAndFaultsCounted)
{
    struct Case {
        const char* line;
        const char* answer;
    } cases[] = {
        {"ping", "ok"},
        {"fault bogus", "error unknown fault bogus"},
        {"fault short", "error short needs one number"},
        {"fault show 1C", "error show needs two numbers"},
        {"fault none count=0", "error count must not be 0"},
        {"speed 0", "error speed must be above 0"},
        {"version V1", "error version LETTER MAJOR MINOR"},
        {"adc 9 1", "error adc [MUX] VALUE"},
        {"launch rockets", "error unknown command launch"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.answer, BoardClient::command(c.line)) << c.line;

    // A fault applies to the number of matching frames asked for.
    ASSERT_EQ("ok", BoardClient::command("fault short 5 cmd=17 count=2"));
    EXPECT_EQ(8u, exchange(frame(0x01)).size());
    EXPECT_EQ(5u, exchange(frame(0x17)).size());
    EXPECT_EQ(5u, exchange(frame(0x17)).size());
    EXPECT_EQ(8u, exchange(frame(0x17)).size());
    // Every frame until cleared.
    ASSERT_EQ("ok", BoardClient::command("fault none count=-1"));
    EXPECT_EQ(0u, exchange(frame(0x01)).size());
    EXPECT_EQ(0u, exchange(frame(0x08)).size());
    ASSERT_EQ("ok", BoardClient::command("clear"));
    EXPECT_EQ(8u, exchange(frame(0x08)).size());

    auto uartLines = BoardClient::only(BoardClient::journal(), "uart");
    ASSERT_GE(uartLines.size(), 3u);
    EXPECT_EQ("5A08000000000000 - fault=none", uartLines[uartLines.size() - 2]);
}

}  // namespace
