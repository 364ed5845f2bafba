/*
 * Takes a firmware image block by block and tracks the progress in one status number. start opens
 * the loader, block checks and appends, and the last block settles the result from the errors
 * counted since the image began. Good blocks after a bad one are still appended, but the count
 * keeps that image from reaching 13.
 */
#include "FirmwareLoader.h"

#include <string>

#include "Dispatcher.h"
#include "Journal.h"
#include "SimBytes.h"

void FirmwareLoader::attach(Dispatcher& control)
{
    control.statePart([this]() { return "loader=" + std::to_string(m_status); });
}

void FirmwareLoader::start()
{
    m_status = 11;
    m_image.clear();
    m_next = 0;
    m_errors = 0;
}

void FirmwareLoader::block(const uint8_t* p, size_t n)
{
    const uint32_t kind = SimBytes::getLE32(p) >> 8;
    const uint32_t index = SimBytes::getLE32(p + 4);
    const uint32_t length = SimBytes::getLE32(p + 8);
    const uint32_t crc = SimBytes::getLE32(p + 12);
    if (m_status == 0 || m_status == 13) {
        m_journal.write("spi", "error firmware block %u outside the loader", index);
        return;
    }
    m_status = 12;
    if (index == 0) {
        m_image.clear();
        m_next = 0;
        m_errors = 0;
    }
    // The transfer size must be tested before the checksum: || stops at a wrong n, so crc16 reads
    // its 256 bytes only from a transfer that has them.
    if (index != m_next || length != 256 || n != 272 || crc != SimBytes::crc16(p + 16, 256)) {
        ++m_errors;
        m_journal.write("spi", "error firmware block %u kind %u length %u transfer %zu crc %04X", index, kind, length,
                        n, crc);
    } else {
        m_image.insert(m_image.end(), p + 16, p + n);
    }
    // This moves on even after a bad block, so a gap counts once: 0, 2, 3 gives one error, at 2.
    m_next = index + 1;
    if (kind == 2) {
        if (m_errors == 0) {
            m_status = 13;
            m_journal.write("fpga", "loader programmed %u blocks %zu bytes crc32 %08X", m_next, m_image.size(),
                            SimBytes::crc32(m_image.data(), m_image.size()));
        } else {
            m_journal.write("fpga", "loader failed %d bad blocks", m_errors);
        }
    }
}
