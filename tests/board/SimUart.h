#pragma once

// For tests of the board's simulator that speak to the FPGA's UART with raw
// frames (inside board/run): frames built and shown as hex, and a fixture
// with the port open.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BoardClient.h"
#include "core/HardwareInterface.h"

namespace SimUart {

using Frame = std::vector<uint8_t>;

inline std::string hex(const Frame& f)
{
    std::string s;
    char b[4];
    for (uint8_t x : f) {
        std::snprintf(b, sizeof b, "%02X", x);
        s += b;
    }
    return s;
}

// 5A CMD B2 B3 and a big-endian 32-bit value.
inline Frame frame(uint8_t cmd, uint8_t b2 = 0, uint8_t b3 = 0, int32_t value = 0)
{
    uint32_t v = static_cast<uint32_t>(value);
    return {0x5A, cmd, b2, b3, static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

inline int32_t value(const Frame& r)
{
    return static_cast<int32_t>((r[4] << 24) | (r[5] << 16) | (r[6] << 8) | r[7]);
}

// The port open with a 1 s time-out; exchange() sends a frame and returns
// the reply (fewer bytes, or none, when the simulator was told to misbehave).
class Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
        ASSERT_EQ(0, uart.open("/dev/ttyS2", 115200, 'N', 8, 1));
        uart.setTimeout(1000);
    }
    Frame exchange(const Frame& f)
    {
        uart.flushInput();
        EXPECT_EQ(0, uart.write(f.data(), static_cast<int>(f.size())));
        Frame r(8, 0);
        int n = uart.read(r.data(), 8);
        r.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return r;
    }
    HardwareInterface::Uart uart;
};

}  // namespace SimUart
