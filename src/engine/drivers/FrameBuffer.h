#pragma once

#include <cstddef>
#include <cstdint>

// A Linux framebuffer device mapped into memory, for a machine that shows
// its layers through a projector on the video output instead of the LCD
// mask behind the FPGA. Nothing in this printer constructs one.
//
// Construction maps the device or throws std::runtime_error (after the log
// line); a failed object is never half-usable.
class FrameBuffer {
public:
    explicit FrameBuffer(const char* device);
    ~FrameBuffer();
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;

    // Opens and maps the device; throws std::runtime_error with the error
    // text on failure (map stays null). A null device is a programming error.
    void initialize(const char* device);
    void clear();
    void fill(int value);
    // Fills the memory from "/dev/urandom".
    void fillRandom();

    uint8_t* data() const { return m_map; }
    size_t size() const { return m_size; }
    unsigned xres() const { return m_xres; }
    unsigned yres() const { return m_yres; }
    unsigned bytesPerPixel() const { return m_bytesPerPixel; }

private:
    uint8_t* m_map = nullptr;
    size_t m_size = 0;
    unsigned m_xres = 0;
    unsigned m_yres = 0;
    unsigned m_bytesPerPixel = 0;
};
