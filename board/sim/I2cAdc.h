#pragma once

// The I2C bus with its ADC: the socket DIR/i2c.sock that the program's I2C
// class takes for /dev/i2c-0 (stream format: core/BusSocket.h), with an
// ADS1115-class converter at address 0x48.
//
// Contract:
//  - A write's first byte sets the register pointer (low two bits); three
//    bytes to pointer 1 set the config register. A read returns the
//    conversion (pointer 0: the value of the input the config's MUX bits
//    14..12 select) or the config register, big-endian, zeros after.
//  - Another address answers -ENXIO; with i2c-fail on every transfer
//    answers -EIO ("clear" turns it off).
//  - Journal: "i2c 48 read TX -> RX result R" / "i2c 48 write TX result R".
//  - Control: "adc VALUE" (every input) or "adc MUX VALUE" (one, 0..7),
//    16 bits; "i2c-fail on|off". A request of more than 4 KiB drops the
//    client.

#include <cstdint>
#include <map>
#include <string>

#include "PollLoop.h"

class Dispatcher;
class Journal;

class I2cAdc {
public:
    I2cAdc(const std::string& dir, Journal& journal, PollLoop& loop, int value);
    void attach(Dispatcher& control);

private:
    bool onClient(PollLoop::Client& c);

    Journal& m_journal;
    uint8_t m_pointer = 0;
    uint16_t m_config = 0x8583;
    std::map<int, int> m_values;  // input (MUX) -> value
    bool m_fail = false;
};
