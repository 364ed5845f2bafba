/*
 * Gathers the data of numbered packets into one stream and journals its running size and checksum.
 * A wrong index or length is counted and journalled, but the data is still appended.
 */
#include "DataPackets.h"

#include "Journal.h"
#include "SimBytes.h"

void DataPackets::packet(const uint8_t* p, size_t n)
{
    const uint32_t kind = SimBytes::getLE32(p) >> 8;
    const uint32_t index = SimBytes::getLE32(p + 4);
    const uint32_t length = SimBytes::getLE32(p + 8);
    if (kind == 0) {
        m_data.clear();
        m_next = 0;
        m_errors = 0;
    }
    if (index != m_next) {
        ++m_errors;
        m_journal.write("spi", "error packet %u where %u was due", index, m_next);
    }
    if (length != n - 16) {
        ++m_errors;
        m_journal.write("spi", "error packet of %zu bytes says %u", n - 16, length);
    }
    // Counting goes on from the received index, so a gap is reported once: 0, 1, 3, 4 gives one
    // error, at 3.
    m_next = index + 1;
    m_data.insert(m_data.end(), p + 16, p + n);
    m_journal.write("fpga", "packet %u kind %u %u bytes total %zu crc32 %08X errors %d", index, kind, length,
                    m_data.size(), SimBytes::crc32(m_data.data(), m_data.size()), m_errors);
}
