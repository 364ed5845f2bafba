#pragma once

#include <cstdint>
#include <string>

// The display controller of a DLP projector (TI DLPC34xx class), set up and
// steered over I2C, for a machine that projects its layers instead of
// showing them on the LCD mask. Nothing in this printer constructs one (the
// machine object keeps an empty slot for it).
//
// Commands are one byte followed by little-endian parameters; every transfer
// is one I2C_RDWR request whose messages carry slave address 0. On the
// simulated board a bus socket at the device path takes the place of the
// i2c-dev device, with the same transfers. GPIO 0 switches the projector's
// power (a board with a projector gives the real line).
//
// Transfer results: 0, or minus the errno of the failed transfer.
class ProjectControl {
public:
    explicit ProjectControl(const char* devicePath);
    ~ProjectControl();
    ProjectControl(const ProjectControl&) = delete;
    ProjectControl& operator=(const ProjectControl&) = delete;

    int connect();      // 0 or -1
    int disconnect();   // 0
    bool isConnected() const { return m_fd > 0; }
    // connect(), then the set-up sequence: 0, or -1 when the device cannot
    // be opened or a set-up write failed.
    int initialize();

    // One write of cmd followed by length parameter bytes (1 to 63).
    int i2c_write(uint8_t cmd, uint8_t* val, int length);
    // Writes cmd, then reads length bytes (1 to 63) into val.
    int i2c_read(uint8_t cmd, uint8_t* val, int length);

    int printSoftwareVersion();
    int printVersions();
    int getShowStatus(int* status);
    int freeze();
    int unfreeze();
    int ledOn();
    int ledOff();
    bool isLedOn();
    int getCurrent(int16_t* current);
    int setMaxCurrent(int current);
    int setCurrent(int current);
    int setIllumLimit(unsigned current);
    int setVbiasDuration();
    void powerOn();
    void powerOff();
    bool isPowered();

    // The illumination-driver limit code for an LED current.
    static uint8_t illumLimitCode(unsigned current);

private:
    int transfer(bool read, const uint8_t* tx, int txCount, uint8_t* rx, int rxSize);
    int writeRegister(uint8_t reg, uint8_t value);

    int m_fd = 0;
    std::string m_devicePath;
    bool m_socket = false;
};
