/*
 * Reads two voltages from one converter by selecting the input pair, waiting, and fetching the
 * result. Both getters go through readChannel() and differ only in the configuration word; they
 * share the converter's single configuration register, so two readings must not overlap.
 */
#include "engine/drivers/Temperature.h"

#include <cstdio>
#include <cstring>

#include "core/LogWrite.h"
#include "core/PthreadUtil.h"

namespace {
// Configuration words: differential input, +-2.048 V, continuous conversion
// at 128 samples/s, comparator off.
constexpr uint16_t kLedConfig = 0x9483;  // AIN0 - AIN3
constexpr uint16_t kPrtConfig = 0xB483;  // AIN2 - AIN3
}  // namespace

int Temperature::open(const std::string& path, int address)
{
    if (isOpen())
        return -1;
    return HardwareInterface::I2C::open(path, address) < 0 ? -1 : 0;
}

double Temperature::convert(int16_t raw)
{
    return raw * 0.0000625019 + 2.5;
}

int Temperature::readChannel(const char* function, uint16_t config, const char* label, double* value)
{
    uint8_t cfg[3] = {0x01, static_cast<uint8_t>(config >> 8), static_cast<uint8_t>(config & 0xFF)};
    int r = write(cfg, sizeof cfg);
    if (r != 0) {
        LOGE("%s, %d: %s", function, __LINE__, std::strerror(r < 0 ? -r : r));
        return r;
    }
    // The wait lets a conversion with the new input finish; without it the read could return the
    // other channel's last value.
    msleep(500);
    uint8_t pointer = 0x00;
    uint8_t rx[2] = {0, 0};
    r = read(&pointer, 1, rx, sizeof rx);
    if (r != 0) {
        LOGE("%s, %d: %s", function, __LINE__, std::strerror(r < 0 ? -r : r));
        return r;
    }
    // High byte first, and the cast restores the sign: 0xFF 0x38 is -200, which converts to about
    // 2.4875.
    const int16_t raw = static_cast<int16_t>((rx[0] << 8) | rx[1]);
    const double v = convert(raw);
    std::printf("%s AD VAL: 0x%02X, %lf\n", label, static_cast<unsigned>(static_cast<uint16_t>(raw)), v);
    if (value)
        *value = v;
    return 0;
}

int Temperature::getLEDADValue(double* value)
{
    return readChannel("getLEDADValue", kLedConfig, "LED", value);
}

int Temperature::getPRTADValue(double* value)
{
    return readChannel("getPRTADValue", kPrtConfig, "PRT", value);
}
