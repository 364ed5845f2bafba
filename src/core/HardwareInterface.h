#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <linux/spi/spidev.h>
#include <linux/i2c.h>
#include <sys/time.h>
#include <sys/uio.h>

// Small wrappers over the Linux character devices the machine talks through:
// a serial port (termios), an SPI device (spidev) and an I2C bus (i2c-dev).
// A descriptor of 0 means closed in all three.
//
// The simulated board plays the SPI device and the I2C bus with Unix sockets
// at the same paths. When the path is a socket, SPI and I2C stream each
// transfer to it instead of calling the spidev and i2c-dev ioctls; the wire
// format is in BusSocket.h. Everything else is the same code on both.
namespace HardwareInterface {

class Uart {
public:
    Uart();
    virtual ~Uart();

    // Path, baud rate, parity ('N', 'E', 'O'), data bits, stop bits: 0, or -1
    // when the device cannot be opened.
    int open(const char* path, int baud, char parity, int dataBits, int stopBits);
    int close();
    bool isOpen() const { return m_fd > 0; }
    // The time one wait for data may take, in milliseconds.
    void setTimeout(int ms);
    // One write of all bytes: 0, or -2 when not everything was written.
    int write(const void* data, int count);
    // Reads count bytes, waiting at most the time-out for each burst: the
    // number of bytes read (fewer after a time-out), or -2 on an error.
    int read(void* buffer, unsigned count);
    // One line including its "\n", read byte by byte: its length, or -2.
    int recvLine(void* buffer, int size);
    void flushInput();
    void flush();
    int fd() const { return m_fd; }

protected:
    struct timeval m_timeout;
    int m_fd = 0;
};

class SPI {
public:
    SPI();
    ~SPI();

    int open(const char* path, uint8_t mode, uint8_t bitsPerWord, uint32_t speedHz, uint8_t csChange);
    int close();
    bool isOpen() const { return m_fd > 0; }
    // One transmit-only transfer: the bytes transferred, or minus the errno.
    int write(const uint8_t* data, int count);
    // count transmit-only transfers of size bytes each, laid out one after
    // the other from data, sent as few messages as the device takes (several
    // transfers per SPI_IOC_MESSAGE, with the speed and word size of write()
    // and the chip select behaving as with one write() per transfer). The
    // bytes transferred, or minus the errno of the first failed message.
    int writeTransfers(const uint8_t* data, int size, int count);
    // How many transfers of size bytes one message may carry: the device's
    // buffer limit (spidev's bufsiz) divided by size, at least 1, at most
    // 511 (the ioctl's size field).
    int transfersPerMessage(int size) const;
    // One full-duplex transfer.
    int transfer(const uint8_t* tx, uint8_t* rx, int count);
    int readStatusRegister(uint8_t* buffer, int count);
    void selfTest();

private:
    int runTransfer(const uint8_t* tx, uint8_t* rx, int count);

    int runMessage(const uint8_t* data, int size, int count);

    int m_fd = 0;
    bool m_socket = false;
    long m_messageBytes = 4096;  // bytes one message may carry
    struct spi_ioc_transfer m_transfer;
    // The pieces of a message to the simulated board's socket (kept from one
    // message to the next).
    std::vector<struct iovec> m_pieces;
};

class I2C {
public:
    I2C();
    ~I2C();

    // Device path, 7-bit slave address: the shared descriptor, or -1.
    int open(const std::string& path, int address);
    // One combined transaction: write txCount bytes, repeated start, read
    // rxSize bytes. 0, or minus the errno.
    int read(uint8_t* tx, size_t txCount, uint8_t* rx, size_t rxSize);
    // One write transaction of 1 to 63 bytes: 0, or minus the errno.
    int write(uint8_t* buffer, size_t count);
    void close();
    bool isOpen() const { return m_fd > 0; }

    // The process-wide table of open I2C device files (path, descriptor,
    // reference count): objects on the same bus share one descriptor.
    static int openDevice(const std::string& path);
    static int closeDevice(int fd);
    // Frees the table's records (closing what is still open); at exit.
    static void releaseDeviceTable();
    // Number of records in the table (for tests).
    static int deviceTableSize();

private:
    int m_fd = 0;
    struct i2c_msg m_msgs[2];
};

}  // namespace HardwareInterface
