#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/HardwareInterface.h"
#include "core/PthreadUtil.h"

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
    // half + 4 bytes (header, half a row, two zero bytes); many transfers go
    // in one SPI message. half + 4 when every transfer went out, else the
    // first failure (minus the errno); 0 when rows <= 0.
    int sendImage(const uint8_t* image, int total, unsigned half, unsigned stride, int rows);
    // The same transfers with the rows written by the caller straight into
    // the batch that goes out, so no image needs to exist whole: the writer
    // gets the batch, the transfer size (half + 4), the first row and the
    // row count, and puts row b's halves at batch + 2*b*chunk + 2 and
    // batch + (2*b+1)*chunk + 2. It may store up to kRowSlack - 1 bytes past
    // each half: the headers and zero bytes between the halves are put back
    // after it returns, and the batch has that much room after its end.
    static constexpr size_t kRowSlack = 256;
    using RowWriter = std::function<void(uint8_t* batch, size_t chunk, int first, int count)>;
    int sendImageBatches(const RowWriter& writer, unsigned half, int rows);
    // What sendImageBatches does short of the link: the rows written into
    // batches of batchRows rows, headers and zero bytes in place, each batch
    // handed to send (the data, the transfer size, the transfer count) once
    // it is whole. Every batch is built and sent; 0, or the first negative
    // result of send.
    using BatchSender = std::function<int(const uint8_t* data, int chunk, int transfers)>;
    static int buildImageBatches(const RowWriter& writer, unsigned half, int rows, int batchRows,
                                 const BatchSender& send);
    // Rows per batch on a link that takes transfersPerMessage transfers of
    // chunk bytes in one message.
    static int imageBatchRows(int transfersPerMessage);
    // Rows of width bytes cut into width / chunk transfers of chunk + 4 bytes;
    // layout 2 interleaves the two halves of the row.
    int sendImageRows(const uint8_t* image, unsigned chunk, unsigned width, int rows, int layout);
    // Data in packets of at most maxPayload bytes behind a 16-byte header.
    int sendPackets(const uint8_t* data, int length, int maxPayload);

    // Re-programs the FPGA over JTAG with the tool (its path) and the firmware
    // file: 0 success, -1 unrecognised device, -2 three failed attempts.
    int upgradeGYFPGA(const std::string& tool, const std::string& file);
    // The FPGA's loader: 0x27 with zero arguments puts it into loader mode,
    // 0x26 reads its status (reply byte 7).
    int startUpgrade();
    int getUpgradeStatus(int& status);
    static constexpr int kLoaderReady = 11;
    static constexpr int kLoaderProgrammed = 13;

    // How long upgradeBySPI waits for the loader, and how long it lets the
    // FPGA restart with the new firmware before it returns.
    struct SpiUpgradeTiming {
        int readyMs = 10000;
        int programmedMs = 120000;
        int settleMs = 30000;
    };
    // Programs a firmware file through the FPGA's loader over SPI, in blocks
    // of 256 bytes behind a 16-byte header with the block's CRC-16. The file
    // is read whole before the loader is started, so a missing or unreadable
    // file leaves the FPGA as it was. 0 programmed; -1 the file cannot be
    // opened; -2 the loader did not report ready in time; -3 the file is
    // empty or could not be read whole; -4 the loader did not report the
    // firmware programmed in time; -5 out of memory.
    int upgradeBySPI(const std::string& file);
    int upgradeBySPI(const std::string& file, const SpiUpgradeTiming& timing);

    // Full-duplex loop-back of 257 bytes: 0 when the FPGA returned each byte
    // one position later, else -1.
    int spiSelfTest();

    // Runs the program tool with arg as its one argument (no argument when
    // arg is empty), without a shell, and waits: its exit status (127 when
    // the program cannot be started), -1 when it could not be run or waited
    // for.
    static int runTool(const std::string& tool, const std::string& arg);
    // Writes size bytes to the file (created or truncated, mode 0700): the
    // bytes written, -1 when the file cannot be opened or a write fails.
    static int saveData(const std::string& path, const uint8_t* data, int size);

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
    // Polls the loader status every 100 us until it reports want or the time
    // limit passes: true when it reported it.
    bool waitLoader(int want, int limitMs);

    HardwareInterface::SPI m_spi;
    Mutex m_cmdLock;
    uint32_t m_crcTable[256];
};
