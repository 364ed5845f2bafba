#pragma once

#include <cstdint>
#include <string>

#include "HardwareInterface.h"
#include "PthreadUtil.h"

// The program's channel to the FPGA that drives the LCD mask, the Z stepper
// and the four UV LED channels.
//
// Commands go over the UART "/dev/ttyS2" as 8-byte frames (0x5A, command,
// six argument bytes) and are answered with 8 bytes within 1000 ms. Each
// exchange holds the command lock for its whole write and read, so replies
// never interleave between threads. Image rows go over "/dev/spidev1.0".
//
// Command results: 8 (the reply byte count) on success, -1 when the reply was
// not 8 bytes. Out-parameters are written even after a failed exchange (from
// the zeroed reply buffer).
class FPGAControl : public HardwareInterface::Uart {
public:
    static const char* const kUartPath;
    static const char* const kSpiPath;
    static constexpr uint8_t kOn = 0x27;
    static constexpr uint8_t kOff = 0x17;

    FPGAControl();
    ~FPGAControl() override;

    // 0 connected; 1 the UART could not be opened; 2 the SPI device could not.
    int connect();
    // Frees the command lock when no exchange holds it. Every exchange
    // releases the lock on all its paths, also when its thread is cancelled
    // inside it, so this never takes the lock away from a running exchange.
    int releaseLock();

    int getVersion(std::string& text);  // 0, or -1
    int command02();
    int showImage();  // 8, or -1 (short reply or a wrong show reply)
    int command04(int value);
    int command05(int first, int second);
    int command06(int16_t& value);
    int setScreen(int on);
    int getScreenStatus(uint8_t& state);
    int getMotorStatus(int& position, bool& atZero, bool& flag);
    int setMotorLocator(int value);
    int stopMotor();
    int setMicroStep(int microSteps);
    int getPosition(int& position);
    int setPosition(int position);
    int setMotorParam(int value);
    int setVelocity(int mode, int stepsPerSecond);
    int setAcceleration(int mode, int value);
    int setDeceleration(int mode, int value);
    int setTravelLimit(int steps);
    // direction non-zero moves towards the zero end (down).
    int moveSteps(int direction, int steps, int mode);
    int command26(int a, int b, int c, int d);
    int setLightPeriod(int c1, int c2, int c3, int c4);
    int setLightDuty(int c1, int c2, int c3, int c4);
    int switchLight(int c1, int c2, int c3, int c4);
    // state: 1 on, 0 off, -1 anything else.
    int getLightState(int& state);
    int command2B(int value, int second, int third);

    bool isScreenOn();
    bool isScreenOff();
    // Sends the bytes as they are and reads as many back; 0.
    int exchangeRaw(const uint8_t* data, int count);

    // The image as rows of stride bytes, each sent as two SPI transfers of
    // half + 4 bytes (header, half a row, two zero bytes). The result of the
    // last write; 0 when rows <= 0.
    int sendImage(const uint8_t* image, int total, unsigned half, unsigned stride, int rows);
    // Rows of width bytes cut into width / chunk transfers of chunk + 4 bytes;
    // layout 2 interleaves the two halves of the row.
    int sendImageRows(const uint8_t* image, unsigned chunk, unsigned width, int rows, int layout);
    // Data in packets of at most maxPayload bytes behind a 16-byte header.
    int sendPackets(const uint8_t* data, int length, int maxPayload);

    // Re-programs the FPGA over JTAG with the tool (its path) and the firmware
    // file: 0 success, -1 unrecognised device, -2 three failed attempts.
    int upgradeGYFPGA(const std::string& tool, const std::string& file);
    int startUpgrade();
    int getUpgradeStatus(int& status);
    int spiSelfTest();

    uint32_t crc32Update(const uint8_t* data, size_t length, uint32_t crc, uint32_t finalXor) const;
    static uint16_t crc16(const uint8_t* data, size_t length);

    // Reply time-out of a command exchange, in milliseconds.
    static constexpr int kReplyTimeoutMs = 1000;

private:
    // Sends frame, reads the reply: 8 or -1 (with the log line).
    int exchange(const uint8_t frame[8], uint8_t reply[8]);
    int simple(uint8_t cmd, const uint8_t args[6], uint8_t reply[8]);
    void checkReadback(const uint8_t frame[8], const uint8_t reply[8]);
    int openUart();

    HardwareInterface::SPI m_spi;
    Mutex m_cmdLock;
    uint32_t m_crcTable[256];
};
