#pragma once

#include <string>

#include "core/HardwareInterface.h"

// The analogue-to-digital converter (ADS1115 register layout) on "/dev/i2c-0"
// at address 0x48 that watches the LED (AIN0 - AIN3) and the platinum
// resistance sensor (AIN2 - AIN3). A reading takes about 500 ms.
class Temperature : public HardwareInterface::I2C {
public:
    static constexpr const char* kDevice = "/dev/i2c-0";
    static constexpr int kAddress = 0x48;

    Temperature() = default;
    ~Temperature() = default;

    // 0, or -1 when already open or the device cannot be opened.
    int open(const std::string& path, int address);
    void close() { HardwareInterface::I2C::close(); }

    // 0 and the converted value in volts, or the I2C error (nothing stored).
    int getLEDADValue(double* value);
    int getPRTADValue(double* value);

    // raw (signed 16-bit) x 0.0000625019 + 2.5
    static double convert(int16_t raw);

private:
    int readChannel(const char* function, uint16_t config, const char* label, double* value);
};
