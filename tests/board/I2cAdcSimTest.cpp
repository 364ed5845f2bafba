// The simulator's I2C bus and ADC (board/sim/I2cAdc.h).

#include <cerrno>
#include <cstdint>

#include <gtest/gtest.h>

#include "BoardClient.h"
#include "SimUart.h"
#include "core/HardwareInterface.h"

namespace {

using namespace SimUart;
using Simulator = SimUart::Fixture;

// Sets conversion values with control commands, then reads them back over the I2C device: a
// three-byte write selects the input, and a pointer byte of 0 followed by a two-byte read fetches
// the result. The rest checks the error codes of an unanswered address and of a failing bus, and
// that clear ends the failure.
TEST_F(Simulator, AdcAnswersTheConfiguredValue)
{
    HardwareInterface::I2C adc;
    ASSERT_GT(adc.open("/dev/i2c-0", 0x48), 0);
    ASSERT_EQ("ok", BoardClient::command("adc 0x7FFF"));
    ASSERT_EQ("ok", BoardClient::command("adc 3 0x1234"));  // the PRT input pair
    struct Case {
        uint8_t config;
        uint16_t expected;
    } cases[] = {{0x94, 0x7FFF}, {0xB4, 0x1234}};
    for (const Case& c : cases) {
        uint8_t cfg[3] = {0x01, c.config, 0x83};
        EXPECT_EQ(0, adc.write(cfg, 3));
        uint8_t ptr = 0;
        uint8_t out[2] = {0, 0};
        EXPECT_EQ(0, adc.read(&ptr, 1, out, 2));
        // The high byte comes first: 0x12 and 0x34 make 0x1234.
        EXPECT_EQ(c.expected, (out[0] << 8) | out[1]);
    }
    // Nothing answers at another address; a failing bus fails every transfer.
    HardwareInterface::I2C other;
    ASSERT_GT(other.open("/dev/i2c-0", 0x1B), 0);
    uint8_t ptr = 0, out[2];
    EXPECT_EQ(-ENXIO, other.read(&ptr, 1, out, 2));
    ASSERT_EQ("ok", BoardClient::command("i2c-fail on"));
    EXPECT_EQ(-EIO, adc.read(&ptr, 1, out, 2));
    ASSERT_EQ("ok", BoardClient::command("clear"));
    EXPECT_EQ(0, adc.read(&ptr, 1, out, 2));
}

}  // namespace
