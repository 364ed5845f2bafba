/*
 * Feeds arbitrary bytes to the print-file readers, one entry function for each reader, and always
 * returns 0, so that only a crash, a hang or a sanitizer report counts as a finding. The two
 * readers that open a file by name get the bytes through an in-memory file, which has to outlive
 * the parser; the decoder and the outline functions take them straight from the buffer. Input that
 * a parser refuses to open ends the run early. The loops over layers are capped, so a large layer
 * count cannot make one run endless. A table at the end pairs each function with its name.
 */
#include "FuzzEntries.h"

#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include <QByteArray>

#include "engine/files/OutlineOffset.h"
#include "engine/files/PrintFileParser.h"
#include "engine/files/SvgParser.h"

namespace {

// The bytes as a file without touching the disk.
class MemoryFile {
public:
    // If memfd_create fails, m_fd stays -1 and the path empty, so callers must ask ok() first.
    // Opening the /proc path gives the reader a file position of its own at the start, so no seek
    // back is needed after writing.
    MemoryFile(const uint8_t* data, size_t size)
    {
        m_fd = memfd_create("fuzz-input", MFD_CLOEXEC);
        if (m_fd < 0)
            return;
        size_t done = 0;
        // write may take fewer bytes than asked, hence the loop. An error leaves a shorter file
        // that still counts as ok.
        while (done < size) {
            ssize_t n = ::write(m_fd, data + done, size - done);
            if (n <= 0)
                break;
            done += size_t(n);
        }
        m_path = "/proc/self/fd/" + std::to_string(m_fd);
    }
    // Closing the descriptor ends the path too, so this object must be declared before the parser
    // that reads from it.
    ~MemoryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    const std::string& path() const { return m_path; }
    bool ok() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    std::string m_path;
};

const int kMachineX = 64;
const int kMachineY = 40;

}  // namespace

int fuzzSvgParser(const uint8_t* data, size_t size)
{
    MemoryFile file(data, size);
    if (!file.ok())
        return 0;
    SvgParser parser(file.path(), 1024);
    if (parser.open() != 0)
        return 0;
    unsigned count = parser.params().model.layerCount;
    // At most 16 layers are read, whatever count the file yields.
    for (unsigned n = 0; n < count && n < 16; ++n) {
        std::string layer = parser.getlayer(n);
        if (!layer.empty()) {
            int id;
            float area, perimeter;
            SvgParser::getLayerInfo(layer, &id, &area, &perimeter);
        }
    }
    // One past the last zero-based index. With a count of 0 the loops around it do nothing, and
    // this still asks for a layer.
    parser.getlayer(count);
    // Backwards, through the index built above.
    for (unsigned n = count < 16 ? count : 16; n-- > 0;)
        parser.getlayer(n);
    parser.getlayer(0);
    for (int i = 0; i < 64; ++i) {
        std::string layer = parser.getNextLayer();
        if (layer.empty() || layer == SvgParser::kReadError)
            break;
    }
    char raw[65];
    parser.readRaw(raw, 64);
    return 0;
}

int fuzzPrintFileParser(const uint8_t* data, size_t size)
{
    MemoryFile file(data, size);
    if (!file.ok())
        return 0;
    PrintFileParser parser;
    parser.setMachineResolution(kMachineX, kMachineY);
    if (parser.checkFile(file.path(), true) != 0)
        return 0;
    // The results are ignored on purpose of coverage: decoding below goes on even when a check
    // says no.
    parser.checkVersion();
    parser.checkResolution(kMachineX, kMachineY);
    parser.isDecodable();
    QByteArray thumb;
    parser.getSmallThumb(thumb);
    parser.getNormalThumb(thumb);
    std::vector<uint8_t> image(size_t(kMachineX) * kMachineY);
    std::vector<uint8_t> work;
    unsigned count = parser.printParams().layerCount;
    for (unsigned n = 0; n < count && n < 16; ++n) {
        // A negative result skips this layer's data, but the loop still advances, so it ends after
        // 16 rounds at the latest.
        if (parser.nextPrintParam() < 0)
            continue;
        const std::string& layer = parser.getLayerData(int(n));
        PrintFileParser::decodeLayer(image.data(), int(image.size()), work,
                                     reinterpret_cast<const uint8_t*>(layer.data()),
                                     int(layer.size()));
    }
    // The indexes just outside the range on both sides.
    parser.getLayerData(-1);
    parser.getLayerData(int(count));
    return 0;
}

int fuzzDecodeLayer(const uint8_t* data, size_t size)
{
    // The first two bytes choose the image size (up to 4096 pixels).
    if (size < 2)
        return 0;
    // Low byte first, then cut to 12 bits: 0x28 0x00 gives 40, and 0xFF 0xFF gives 4095.
    int pixels = (data[0] | (data[1] << 8)) & 0x0FFF;
    // The extra byte keeps the vector non-empty at 0 pixels, so data() still points at real
    // storage.
    std::vector<uint8_t> image(size_t(pixels) + 1);
    std::vector<uint8_t> work;
    PrintFileParser::decodeLayer(image.data(), pixels, work, data + 2, int(size - 2));
    return 0;
}

int fuzzOffsetSvg(const uint8_t* data, size_t size)
{
    // The first byte chooses the distance (-1.28 to 1.27 mm).
    if (size < 1)
        return 0;
    // The cast makes the byte signed: 0x0A gives 0.10 and 0x80 gives -1.28.
    float distance = float(int8_t(data[0])) / 100.0f;
    QByteArray svg(reinterpret_cast<const char*>(data + 1), int(size - 1));
    offsetSvg(svg, distance);
    // The copy supplies the closing zero that c_str() needs; a zero byte inside the input ends the
    // path text there.
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    Paths paths;
    parsePathData(text.c_str(), paths);
    cleanPaths(paths, 20);
    formatPathData(paths);
    return 0;
}

// The names match the corpus directories that the seed writer creates.
const FuzzEntry kFuzzEntries[] = {
    {"svgx", fuzzSvgParser},
    {"qsl", fuzzPrintFileParser},
    {"decoder", fuzzDecodeLayer},
    {"outline", fuzzOffsetSvg},
};
// The header declares the array without a size, so other files cannot use sizeof on it and need
// this count.
const size_t kFuzzEntryCount = sizeof(kFuzzEntries) / sizeof(kFuzzEntries[0]);
