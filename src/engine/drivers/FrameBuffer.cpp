/*
 * Maps a framebuffer device's visible pixels into the process, so that painting the screen is
 * writing to memory. initialize() asks the driver for the geometry, works out the byte count from
 * it and sets the members only once the mapping exists, so a failed call leaves them as they were.
 * The fill methods do nothing without a mapping.
 */
#include "engine/drivers/FrameBuffer.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <linux/fb.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "core/LogWrite.h"

namespace {

// Logs, closes the device and throws with the error text.
[[noreturn]] void fail(int fd, const char* format, const char* arg, int err)
{
    // Copied first, because later library calls may overwrite strerror's buffer.
    const std::string text = std::strerror(err);
    if (arg)
        LOGE(format, arg, text.c_str());
    else
        LOGE(format, text.c_str());
    // A negative fd means the open itself failed, so there is nothing to close.
    if (fd >= 0)
        ::close(fd);
    throw std::runtime_error(text);
}

}  // namespace

FrameBuffer::FrameBuffer(const char* device)
{
    initialize(device);
}

FrameBuffer::~FrameBuffer()
{
    // The mapping is shared, so the zeros reach the device's memory before it is unmapped.
    if (m_map) {
        std::memset(m_map, 0, m_size);
        ::munmap(m_map, m_size);
        m_map = nullptr;
    }
}

void FrameBuffer::initialize(const char* device)
{
    assert(device && "fb");
    int fd = ::open(device, O_RDWR | O_CLOEXEC);
    if (fd < 0)
        fail(-1, "Fail to Open Device(%s): %s", device, errno);

    struct fb_fix_screeninfo fix;
    std::memset(&fix, 0, sizeof fix);
    if (::ioctl(fd, FBIOGET_FSCREENINFO, &fix) != 0)
        fail(fd, "Fail to Read Fixed Sceeen Info: %s", nullptr, errno);
    std::printf("Fix Screen Info:\n");
    std::printf("\tsmem_start: %lu\n", static_cast<unsigned long>(fix.smem_start));
    std::printf("\tsmem_len: %i\n", static_cast<int>(fix.smem_len));

    struct fb_var_screeninfo var;
    std::memset(&var, 0, sizeof var);
    if (::ioctl(fd, FBIOGET_VSCREENINFO, &var) != 0)
        fail(fd, "Fail to Read Vafiable Sceeen Info: %s", nullptr, errno);
    std::printf("*******fb_var_screeninfo:***********\n");
    std::printf("\txres: %u\n", var.xres);
    std::printf("\tyres: %u\n", var.yres);
    std::printf("\txres_virtual: %u\n", var.xres_virtual);
    std::printf("\tyres_virtual: %u\n", var.yres_virtual);
    std::printf("\txoffset: %u\n", var.xoffset);
    std::printf("\tyoffset: %u\n", var.yoffset);
    std::printf("\tbits_per_pixel: %u\n", var.bits_per_pixel);
    std::printf("*******fb_var_screeninfo:***********\n");
    std::fflush(stdout);

    // The cast comes first so that the whole product is formed in size_t. For example, 1920 x 1080
    // at 32 bits gives 8294400 bytes.
    const size_t size = static_cast<size_t>(var.xres) * var.yres * var.bits_per_pixel / 8;
    // A zero size skips mmap, which leaves errno without a meaning here; EINVAL is reported in its
    // place.
    void* map = size ? ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    if (map == MAP_FAILED)
        fail(fd, "Fail to Map Framebuffer Device to memory: %s", nullptr, size ? errno : EINVAL);
    // The mapping outlives the descriptor.
    ::close(fd);
    m_map = static_cast<uint8_t*>(map);
    m_size = size;
    m_xres = var.xres;
    m_yres = var.yres;
    m_bytesPerPixel = var.bits_per_pixel / 8;
    LOGI("Frame Buffer Initialize Success!");
}

void FrameBuffer::clear()
{
    fill(0);
}

// memset keeps the low byte only: fill(0x1FF) stores 0xFF in each byte, whatever the pixel format.
void FrameBuffer::fill(int value)
{
    if (m_map)
        std::memset(m_map, value, m_size);
}

void FrameBuffer::fillRandom()
{
    FILE* f = std::fopen("/dev/urandom", "rb");
    if (!f) {
        std::printf("open  failed\n");
        return;
    }
    // A short read is accepted: the bytes it did not reach keep their old content.
    if (m_map)
        (void)std::fread(m_map, 1, m_size, f);
    std::fclose(f);
}
