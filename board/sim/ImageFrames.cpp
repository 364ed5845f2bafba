/*
 * Collects image transfers into one growing pixel buffer and, on show(), measures, checksums and
 * reports it. The first transfer of a frame fixes the half-row size; later ones must match it, so
 * m_image holds m_chunks times m_half bytes. Width and height are not sent but derived from m_half
 * and m_rowChunks. show() leaves the frame open, so further transfers still add to it.
 */
#include "ImageFrames.h"

#include <cstdio>

#include <sys/stat.h>

#include "Dispatcher.h"
#include "Journal.h"
#include "SimBytes.h"
#include "SimFiles.h"

ImageFrames::ImageFrames(const std::string& dir, Journal& journal, bool pgm)
    : m_dir(dir), m_journal(journal), m_pgm(pgm)
{
    ::mkdir((m_dir + "/frames").c_str(), 0755);
}

void ImageFrames::attach(Dispatcher& control)
{
    control.switchCommand("pgm", m_pgm);
    control.command("spi-chunks", Dispatcher::Log::LineOnOk, [this](Dispatcher::Line& l) {
        long long chunks = 0;
        l.in >> chunks;
        // At least 1 is required because m_rowChunks is a divisor in finishFrame() and show().
        if (chunks < 1 || chunks > 64)
            return std::string("error spi-chunks 1..64");
        m_rowChunks = static_cast<size_t>(chunks);
        return std::string("ok");
    });
    control.statePart([this]() { return "shows=" + std::to_string(m_shows) + " last=" + m_lastShow; });
}

void ImageFrames::finishFrame()
{
    if (!m_inFrame)
        return;
    // With two transfers per row, five transfers leave 5 % 2 = 1, half a row too many.
    if (m_chunks % m_rowChunks != 0) {
        ++m_frameErrors;
        m_journal.write("spi", "error frame ends inside a row (%zu chunks)", m_chunks);
    }
    m_inFrame = false;
}

void ImageFrames::chunk(const uint8_t* p, size_t n)
{
    // Two header and two trailer bytes are the minimum; below that, n - 4 would wrap around and
    // the header reads could pass the end.
    if (n < 4) {
        ++m_frameErrors;
        m_journal.write("spi", "error short transfer of %zu bytes", n);
        return;
    }
    const bool start = p[0] == 0xFA && p[1] == 0xAF;
    const bool next = p[0] == 0xF5 && p[1] == 0x5F;
    if (!start && !next) {
        ++m_frameErrors;
        m_journal.write("spi", "error header %02X %02X in a transfer of %zu bytes", p[0], p[1], n);
        return;
    }
    if (start) {
        // Runs before the resets below, since it judges the old frame by its m_chunks.
        finishFrame();
        m_image.clear();
        m_half = n - 4;
        m_chunks = 0;
        m_frameErrors = 0;
        m_inFrame = true;
    } else if (!m_inFrame) {
        ++m_frameErrors;
        m_journal.write("spi", "error rows before a start of frame");
        return;
    }
    // Returns before anything is appended: a transfer of another size would shift the rows after
    // it.
    if (n - 4 != m_half) {
        ++m_frameErrors;
        m_journal.write("spi", "error transfer of %zu bytes in a frame of %zu-byte halves", n, m_half);
        return;
    }
    if (p[n - 2] != 0 || p[n - 1] != 0) {
        ++m_frameErrors;
        m_journal.write("spi", "error trailer %02X %02X in chunk %zu", p[n - 2], p[n - 1], m_chunks);
    }
    m_image.insert(m_image.end(), p + 2, p + 2 + m_half);
    ++m_chunks;
    m_frameFresh = true;
}

void ImageFrames::show()
{
    ++m_shows;
    if (m_inFrame && m_chunks % m_rowChunks != 0) {
        ++m_frameErrors;
        m_journal.write("spi", "error frame ends inside a row (%zu chunks)", m_chunks);
    }
    // A first transfer of exactly 4 bytes gives m_half 0; leaving here also avoids dividing by a
    // zero width.
    if (m_image.empty() || m_half == 0) {
        m_lastShow = "none";
        m_journal.write("fpga", "show none");
        return;
    }
    // Transfers of 964 bytes have m_half 960, so two per row make a width of 1920. The division
    // below drops an unfinished last row, so five such transfers give 2 rows.
    const size_t width = m_rowChunks * m_half;
    const size_t rows = m_image.size() / width;
    // A frame shown again unchanged keeps its checksum.
    if (m_frameFresh || m_showCrcBytes != rows * width) {
        // The byte count is compared as well, because a new spi-chunks value can change how many
        // bytes form whole rows without new pixels.
        m_showCrc = SimBytes::crc32(m_image.data(), rows * width);
        m_showCrcBytes = rows * width;
    }
    char text[128];
    std::snprintf(text, sizeof text, "%zux%zu crc32 %08X errors %d", width, rows, m_showCrc, m_frameErrors);
    m_journal.write("fpga", "show %s", text);
    std::snprintf(text, sizeof text, "%zux%zu/%08X/%d", width, rows, m_showCrc, m_frameErrors);
    m_lastShow = text;
    if (m_pgm) {
        char name[64];
        std::snprintf(name, sizeof name, "/frames/show-%05d.pgm", m_shows);
        std::string data = "P5\n" + std::to_string(width) + " " + std::to_string(rows) + "\n255\n";
        data.append(reinterpret_cast<const char*>(m_image.data()), rows * width);
        SimFiles::writeWhole(m_dir + name, data);
    }
    m_frameFresh = false;
}
