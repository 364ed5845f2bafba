/*
 * Reads a sliced print file piece by piece: header, general parameters, layer table, per-layer
 * data and previews. The machine's resolution and parameters have to be set before checkFile(),
 * which opens the file, keeps it open and, when asked, fills the gaps in the file's parameters and
 * builds m_workPara. Later calls find their place through the offsets in m_header. readAt() guards
 * the fixed-size reads against the file size taken at opening. decodeLayer() is separate from that
 * state and expands the bytes getLayerData() returns.
 */
#include "engine/files/PrintFileParser.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "core/LogWrite.h"

namespace {

// Marks a 16-bit field as not set. In the general parameters it is replaced by the machine's
// value, in a layer's special data by the file's general value.
const uint16_t kUseDefault = 0xFFFF;
const uint8_t kHighestVersion[4] = {0, 1, 1, 0};
// Previews are small images; anything larger is not a preview.
const uint64_t kMaxThumbBytes = 32u * 1024 * 1024;
// Upper bound of a file's own resolution when the machine's is not known.
const uint64_t kMaxPixels = 16384ull * 16384ull;

// A configuration value in the file's 16-bit units (value x scale,
// truncated), kept below the 0xFFFF marker.
uint16_t toFileUnits(double value, double scale)
{
    double v = value * scale;
    // Written as a negation so that NaN, like zero and negative values, ends up as 0.
    if (!(v > 0))
        return 0;
    // A speed of 1.5 at scale 100 is stored as 150; 700 would be 70000 and is held at 65534,
    // because 65535 would read as "not set".
    if (v >= kUseDefault)
        return kUseDefault - 1;
    return static_cast<uint16_t>(v);
}

uint16_t pick(uint16_t special, uint16_t block)
{
    return special == kUseDefault ? block : special;
}

}  // namespace

PrintFileParser::PrintFileParser()
{
    std::memset(&m_header, 0, sizeof(m_header));
    std::memset(&m_params, 0, sizeof(m_params));
}

PrintFileParser::~PrintFileParser()
{
    if (m_file)
        std::fclose(m_file);
}

void PrintFileParser::setMachineResolution(int xRes, int yRes)
{
    m_machineXRes = std::max(0, xRes);
    m_machineYRes = std::max(0, yRes);
}

void PrintFileParser::setMachinePrintingPara(const PrintingPara& para)
{
    m_machinePara = para;
}

int PrintFileParser::readAt(uint64_t offset, void* buffer, size_t length)
{
    if (!m_file)
        return -1;
    // Subtracting instead of adding offset and length keeps a huge value from wrapping round and
    // passing the check. A short read further down need not set errno, which is why callers fall
    // back to EINVAL in their messages.
    if (offset > m_fileSize || length > m_fileSize - offset) {
        errno = EINVAL;
        return -1;
    }
    if (fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0)
        return -1;
    size_t got = std::fread(buffer, 1, length, m_file);
    return got == length ? 0 : -1;
}

// Returns 0, a positive errno when the file cannot be opened, -1 when the header cannot be read,
// and -2 for a wrong magic or unusable parameters. Once a file is open, path is ignored and the
// same file is read again, so an object serves one file for its lifetime.
int PrintFileParser::checkFile(const std::string& path, bool readParams)
{
    if (!m_file) {
        // Non-blocking open: a FIFO in place of a file must not hang us.
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            int err = errno;
            LOGE("%s, %d: %s", "checkFile", __LINE__, std::strerror(err));
            return err;
        }
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
            LOGE("%s, %d: %s", "checkFile", __LINE__, std::strerror(err));
            ::close(fd);
            return err;
        }
        // From here on the stream owns fd and fclose() closes it. Only when fdopen() fails must fd
        // be closed by hand, with errno saved first because close() may change it.
        m_file = fdopen(fd, "rb");
        if (!m_file) {
            int err = errno;
            ::close(fd);
            LOGE("%s, %d: %s", "checkFile", __LINE__, std::strerror(err));
            return err;
        }
        // The size is taken once; the later range checks rest on it.
        m_fileSize = static_cast<uint64_t>(st.st_size);
        // Every read is of a known size at a known place: no read-ahead.
        setvbuf(m_file, nullptr, _IONBF, 0);
    }
    if (readHead() != 0)
        return -1;
    if (m_header.magic[0] != 'K' || m_header.magic[1] != 'V') {
        LOG_HERE(LogWrite::INFO);
        return -2;
    }
    return readParams ? readGeneralData() : 0;
}

int PrintFileParser::readHead()
{
    if (!m_file)
        return -1;
    if (readAt(0, &m_header, sizeof(m_header)) != 0) {
        // A failed read may have filled part of the structure, so it is cleared rather than left
        // half valid.
        std::memset(&m_header, 0, sizeof(m_header));
        LOG_HERE(LogWrite::INFO);
        return -2;
    }
    return 0;
}

int PrintFileParser::readGeneralData()
{
    if (!m_file)
        return -1;
    // Needs the header already read, since paramsOffset comes from it.
    if (readAt(m_header.paramsOffset, &m_params, sizeof(m_params)) != 0) {
        std::memset(&m_params, 0, sizeof(m_params));
        LOG_HERE(LogWrite::INFO);
        return -2;
    }
    // A layer table that cannot hold layerCount records is a broken file.
    uint64_t tableEnd = uint64_t(m_header.layerTableOffset) +
                        uint64_t(m_params.layerCount) * sizeof(QslLayerRecord);
    // The sum was formed in 64 bits, so a large layerCount cannot wrap and slip under the file
    // size.
    if (tableEnd > m_fileSize) {
        LOGE("%s: layer table of %u layers beyond the end of the file", "readGeneralData",
             m_params.layerCount);
        return -2;
    }
    // The defaults have to go in first: buildWorkPara() only rescales, and would turn a leftover
    // marker of 65535 into 655.35.
    applyMachineDefaults();
    buildWorkPara();
    return 0;
}

std::string PrintFileParser::materialName() const
{
    // The name may fill its field without a terminating zero, so the length is bounded by the
    // field.
    return std::string(m_params.materialName,
                       strnlen(m_params.materialName, sizeof(m_params.materialName)));
}

// Replaces the markers in m_params itself, so that both buildWorkPara() and the fallback in
// getPrintParam() see finished numbers. Machine times are divided by 10 here and multiplied by 10
// again later, which drops the last digit: 1505 comes back as 1500.
void PrintFileParser::applyMachineDefaults()
{
    const PrintingPara& c = m_machinePara;
    QslPrintParams& p = m_params;
    auto fill = [](uint16_t& field, double value, double scale) {
        if (field == kUseDefault)
            field = toFileUnits(value, scale);
    };
    fill(p.liftV, c.Lift_V, 100);
    fill(p.dropV, c.Drop_V, 100);
    fill(p.liftIX, c.LiftI.X, 100);
    fill(p.liftIV, c.LiftI.V, 100);
    fill(p.liftIIX, c.LiftII.X, 100);
    fill(p.liftIIV, c.LiftII.V, 100);
    fill(p.dropIX, c.DropI.X, 100);
    fill(p.dropIV, c.DropI.V, 100);
    fill(p.dropIIX, c.DropII.X, 100);
    fill(p.dropIIV, c.DropII.V, 100);
    if (p.settleTime == kUseDefault)
        p.settleTime = toFileUnits(c.SettleTime / 10, 1);
    if (p.releaseTime == kUseDefault)
        p.releaseTime = toFileUnits(c.ReleaseTime / 10, 1);
    if (p.breatheTime == kUseDefault)
        p.breatheTime = toFileUnits(c.BreatheTime / 10, 1);
}

void PrintFileParser::buildWorkPara()
{
    const QslPrintParams& p = m_params;
    PrintWorkPara& w = m_workPara;
    // Starting from a fresh object removes what getPrintParam() may have written for a layer.
    w = PrintWorkPara();
    w.model.materialName = materialName();
    w.model.sliceTime.clear();
    w.model.layerHeight = p.layerHeight;
    w.model.volume = p.volume;
    w.model.layerCount = p.layerCount;
    w.model.attachLayer = p.attachLayer;
    w.model.buildInLayer = p.buildInLayer;
    w.model.attachTime = p.attachTime * 10u;
    w.model.baseTime = p.baseTime * 10u;
    w.model.lightIntensity = p.furtherTime1 * 10u;
    w.model.extraTime1 = p.furtherTime2 * 10u;
    w.model.extraTime2 = p.furtherTime3 * 10u;
    w.model.projectionAdjustX = p.projectionAdjustX;
    w.model.projectionAdjustY = p.projectionAdjustY;

    PrintingPara& pp = w.printingPara;
    // The machine's set is copied whole and then overwritten field by field, so whatever the file
    // does not carry keeps the machine's value.
    pp = m_machinePara;
    pp.Name = ".kv";
    pp.Lift_V = p.liftV / 100.0;
    pp.Drop_V = p.dropV / 100.0;
    pp.LiftI.X = p.liftIX / 100.0f;
    pp.LiftI.V = p.liftIV / 100.0f;
    pp.LiftII.X = p.liftIIX / 100.0f;
    pp.LiftII.V = p.liftIIV / 100.0f;
    pp.DropI.X = p.dropIX / 100.0f;
    pp.DropI.V = p.dropIV / 100.0f;
    pp.DropII.X = p.dropIIX / 100.0f;
    pp.DropII.V = p.dropIIV / 100.0f;
    pp.SettleTime = p.settleTime * 10u;
    pp.ReleaseTime = p.releaseTime * 10u;
    pp.BreatheTime = p.breatheTime * 10u;
}

bool PrintFileParser::checkVersion()
{
    const uint8_t* v = m_header.version;
    if (std::lexicographical_compare(kHighestVersion, kHighestVersion + 4, v, v + 4)) {
        LOGW("QSL File Version(%i.%i.%i), The highest supported version(%i.%i.%i)", v[1], v[2], v[3],
             kHighestVersion[1], kHighestVersion[2], kHighestVersion[3]);
        return false;
    }
    return true;
}

int PrintFileParser::checkResolution(int xRes, int yRes)
{
    LOGI("File Res(%i*%i)", static_cast<int>(m_params.xRes), static_cast<int>(m_params.yRes));
    // -1 means the file gives no resolution, -2 that it gives a different one. The general
    // parameters must have been read before.
    if (m_params.xRes == 0 || m_params.yRes == 0)
        return -1;
    if (int64_t(m_params.xRes) == xRes && int64_t(m_params.yRes) == yRes)
        return 0;
    return -2;
}

bool PrintFileParser::isDecodable() const
{
    return m_header.comprFormat == ComprRleZlib;
}

int PrintFileParser::readRecord(int n, QslLayerRecord& record, const char* who)
{
    uint64_t offset = uint64_t(m_header.layerTableOffset) + uint64_t(n) * sizeof(record);
    // A negative n makes a meaningless offset, but the test on the left keeps it from being used.
    if (n < 0 || readAt(offset, &record, sizeof(record)) != 0) {
        LOGE("%s %d failed, %s", who, n, std::strerror(errno ? errno : EINVAL));
        return -1;
    }
    // Each record carries its own number; a mismatch means the table is damaged or the offset is
    // wrong. The log shows the low and the high half of the 64-bit index separately.
    if (record.index != uint64_t(n)) {
        LOGE("%s failed, serialNumber=%d, layer=%d", who, static_cast<int>(record.index & 0xFFFFFFFFu),
             static_cast<int>(record.index >> 32));
        return -2;
    }
    return 0;
}

// Returns n on success and a negative number on failure. A layer without special data leaves
// m_workPara untouched, so the values of an earlier special layer remain in force. Within special
// data a marker falls back to the file's general value, not to the previous layer's. The result
// therefore depends on the order in which layers are asked for.
int PrintFileParser::getPrintParam(int n)
{
    QslLayerRecord record;
    int result = readRecord(n, record, "getPrintParam");
    if (result != 0)
        return result;
    uint32_t specialOffset = static_cast<uint32_t>(record.specialOffset);
    if (record.specialOffset == 0)
        return n;
    QslLayerSpecial s;
    if (readAt(specialOffset, &s, sizeof(s)) != 0) {
        LOGE("getSpecialData L(%d) failed, %s", n, std::strerror(errno ? errno : EINVAL));
        return -3;
    }
    // The layer height doubles as the validity test: zero, negative or NaN means the block is
    // ignored.
    if (!(s.layerHeight > 0))
        return n;

    const QslPrintParams& p = m_params;
    PrintWorkPara& w = m_workPara;
    PrintingPara& pp = w.printingPara;
    w.model.layerHeight = s.layerHeight;
    // With a general liftIX of 1000, a marker in the layer gives 10.0 and a value of 600 gives
    // 6.0.
    pp.LiftI.X = pick(s.liftIX, p.liftIX) / 100.0f;
    pp.LiftI.V = pick(s.liftIV, p.liftIV) / 100.0f;
    pp.LiftII.X = pick(s.liftIIX, p.liftIIX) / 100.0f;
    pp.LiftII.V = pick(s.liftIIV, p.liftIIV) / 100.0f;
    pp.DropI.X = pick(s.dropIX, p.dropIX) / 100.0f;
    pp.DropI.V = pick(s.dropIV, p.dropIV) / 100.0f;
    pp.DropII.X = pick(s.dropIIX, p.dropIIX) / 100.0f;
    pp.DropII.V = pick(s.dropIIV, p.dropIIV) / 100.0f;
    w.model.baseTime = pick(s.baseTime, p.baseTime) * 10u;
    w.model.lightIntensity = pick(s.furtherTime1, p.furtherTime1) * 10u;
    w.model.extraTime1 = pick(s.furtherTime2, p.furtherTime2) * 10u;
    w.model.extraTime2 = pick(s.furtherTime3, p.furtherTime3) * 10u;
    pp.SettleTime = pick(s.settleTime, p.settleTime) * 10u;
    pp.ReleaseTime = pick(s.releaseTime, p.releaseTime) * 10u;
    pp.BreatheTime = pick(s.breatheTime, p.breatheTime) * 10u;
    LOGI("get Special Data(%i)", n);
    return n;
}

int PrintFileParser::nextPrintParam()
{
    // nextLayerData() advances the same counter, so calling both for one layer would move on by
    // two. Use one of them to advance and the matching get method for the other half.
    ++m_currentLayer;
    return getPrintParam(m_currentLayer);
}

uint64_t PrintFileParser::maxLayerDataLength() const
{
    // For a machine of 3840 x 2400 this is 9216000 pixels, a stream of 18432001 bytes and a limit
    // of 18451461. The machine's resolution is preferred to the file's own, which is capped
    // because it is only a claim of the file.
    uint64_t pixels;
    if (m_machineXRes > 0 && m_machineYRes > 0)
        pixels = uint64_t(m_machineXRes) * uint64_t(m_machineYRes);
    else
        pixels = std::min<uint64_t>(uint64_t(m_params.xRes) * m_params.yRes, kMaxPixels);
    // A valid run-length stream holds at most one pair per pixel; zlib adds
    // a few bytes per block at worst.
    uint64_t stream = 2 * pixels + 1;
    return 4 + stream + stream / 1000 + 1024;
}

// The reference points at m_layerData, which the next call overwrites, so copy the bytes if they
// must last. An empty string stands for a failure as well as for a layer without data.
const std::string& PrintFileParser::getLayerData(int n)
{
    m_layerData.clear();
    QslLayerRecord record;
    if (readRecord(n, record, "getLayerData") != 0)
        return m_layerData;
    if (record.dataLength == 0)
        return m_layerData;
    uint64_t offset = static_cast<uint32_t>(record.dataOffset);
    // The first test must come first, because it keeps the subtraction in the second from
    // wrapping. The third bounds the allocation that follows.
    if (offset > m_fileSize || record.dataLength > m_fileSize - offset ||
        record.dataLength > maxLayerDataLength()) {
        LOGE("getLayerData L(%d) failed, data of %llu bytes at %llu does not fit", n,
             static_cast<unsigned long long>(record.dataLength),
             static_cast<unsigned long long>(offset));
        return m_layerData;
    }
    try {
        m_layerData.resize(static_cast<size_t>(record.dataLength));
    } catch (const std::bad_alloc&) {
        m_layerData = std::string();
        LOGE("getLayerData L(%d) failed, out of memory", n);
        return m_layerData;
    }
    // m_file cannot be null here, since readRecord() has just read from it.
    if (fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0) {
        m_layerData.clear();
        return m_layerData;
    }
    size_t done = 0;
    while (done < m_layerData.size()) {
        size_t got = std::fread(&m_layerData[done], 1, m_layerData.size() - done, m_file);
        if (got == 0)
            break;
        done += got;
    }
    // If the file ends early, the string is cut to the bytes that were read, and the caller gets a
    // shorter layer.
    m_layerData.resize(done);
    LOGD("%s %i", "getLayerData", n);
    return m_layerData;
}

const std::string& PrintFileParser::nextLayerData()
{
    ++m_currentLayer;
    return getLayerData(m_currentLayer);
}

// Returns -1 when the file has no preview table, -2 when the table cannot be read, and -3 when the
// image lies outside the file, is too large or cannot be read. A length of 0 is a success with
// empty data.
int PrintFileParser::readThumb(bool normal, QByteArray& data)
{
    if (m_header.thumbnailOffset == 0)
        return -1;
    QslThumbnailTable table;
    if (readAt(m_header.thumbnailOffset, &table, sizeof(table)) != 0)
        return -2;
    uint64_t length = normal ? table.normalLength : table.smallLength;
    uint64_t offset = normal ? table.normalOffset : table.smallOffset;
    if (offset > m_fileSize || length > m_fileSize - offset || length > kMaxThumbBytes)
        return -3;
    try {
        data.resize(static_cast<int>(length));
    } catch (const std::bad_alloc&) {
        data.clear();
        return -3;
    }
    if (length == 0)
        return 0;
    if (readAt(offset, data.data(), static_cast<size_t>(length)) != 0) {
        data.clear();
        return -3;
    }
    return 0;
}

int PrintFileParser::getSmallThumb(QByteArray& data)
{
    return readThumb(false, data);
}

int PrintFileParser::getNormalThumb(QByteArray& data)
{
    return readThumb(true, data);
}

// The data is a 4-byte stream length followed by a zlib stream that inflates to pairs of value and
// count minus one. For size 12 the pairs (0, 1) and (255, 9) give 2 + 10 pixels and the result 0.
// Too many pixels give -10, too few -3, a wrong length -2, other zlib errors -1 and lack of memory
// -5. On an error image may be partly written.
int PrintFileParser::decodeLayer(uint8_t* image, int size, std::vector<uint8_t>& work,
                                 const uint8_t* data, int length)
{
    if (size < 0)
        return -3;
    if (!data || length < 4)
        return size == 0 ? 0 : -3;
    uint32_t streamLength;
    std::memcpy(&streamLength, data, 4);
    // Every pair stands for at least one pixel: a longer stream cannot fit.
    if (uint64_t(streamLength) > 2 * uint64_t(size) + 1)
        return -10;
    try {
        // work is the caller's, so its memory can be reused from layer to layer. At least one byte
        // keeps data() usable for a stream length of 0.
        work.resize(std::max<size_t>(streamLength, 1));
    } catch (const std::bad_alloc&) {
        return -5;
    }
    uLongf decoded = streamLength;
    int z = uncompress(work.data(), &decoded, data + 4, static_cast<uLong>(length - 4));
    if (z == Z_BUF_ERROR)
        return -2;  // the stream holds more than it says
    if (z != Z_OK)
        return -1;
    if (decoded != streamLength)
        return -2;

    size_t pos = 0;
    const size_t total = static_cast<size_t>(size);
    // An odd last byte (a value without a count) is ignored.
    for (size_t i = 0; i + 1 < decoded; i += 2) {
        if (pos >= total)
            return -10;
        // A count byte of 0 stands for one pixel and 255 for 256, so no pair is empty and the loop
        // advances with each one.
        size_t run = size_t(work[i + 1]) + 1;
        size_t room = total - pos;
        // The run is cut to the room left before the overflow is reported, so nothing is written
        // past the image.
        std::memset(image + pos, work[i], std::min(run, room));
        if (run > room)
            return -10;
        pos += run;
    }
    return pos == total ? 0 : -3;
}

// args holds the output path and optionally the paths of a small and a normal preview. The parts
// are laid out as header, preview table, both images, parameters and layer table, and each offset
// is the end of the part before it. The order of the append calls below has to match that chain.
int PrintFileParser::writeTestFile(const std::vector<std::string>& args)
{
    if (args.empty())
        return -1;
    auto slurp = [](const std::string& path, std::string& out) {
        out.clear();
        if (path.empty())
            return;
        FILE* f = std::fopen(path.c_str(), "rbe");
        // A preview that cannot be opened counts as empty; its length of 0 is what readThumb()
        // accepts as a success without data.
        if (!f)
            return;
        char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0 && out.size() < kMaxThumbBytes)
            out.append(buf, n);
        std::fclose(f);
    };
    std::string small, normal;
    slurp(args.size() > 1 ? args[1] : std::string(), small);
    slurp(args.size() > 2 ? args[2] : std::string(), normal);

    const uint32_t layers = 100;
    QslHeader h;
    std::memset(&h, 0, sizeof(h));
    h.magic[0] = 'K';
    h.magic[1] = 'V';
    h.comprFormat = 0;
    h.version[1] = 1;
    h.thumbnailOffset = sizeof(QslHeader);
    QslThumbnailTable t;
    std::memset(&t, 0, sizeof(t));
    t.smallOffset = sizeof(QslHeader) + sizeof(QslThumbnailTable);
    t.smallLength = static_cast<uint32_t>(small.size());
    t.normalOffset = t.smallOffset + t.smallLength;
    t.normalLength = static_cast<uint32_t>(normal.size());
    h.paramsOffset = t.normalOffset + t.normalLength;
    h.layerTableOffset = h.paramsOffset + sizeof(QslPrintParams);

    QslPrintParams p;
    std::memset(&p, 0, sizeof(p));
    p.xRes = 3840;
    p.yRes = 2400;
    p.volume = 1.0f;
    float one = 1.0f;
    std::memcpy(p.reserved2, &one, sizeof(one));  // offset 312
    p.layerHeight = 0.05f;
    p.liftV = 10;
    p.dropV = 10;
    p.attachTime = 8000;
    p.attachLayer = 4;
    p.buildInLayer = 8;
    p.layerCount = layers;
    // In file units: buildWorkPara() turns 1000 into 10.0, 500 into 5.0 and the baseTime of 250
    // into 2500.
    p.liftIX = p.liftIIX = p.dropIX = p.dropIIX = 1000;
    p.liftIV = p.liftIIV = p.dropIV = p.dropIIV = 500;
    p.baseTime = 250;

    std::string out;
    out.append(reinterpret_cast<const char*>(&h), sizeof(h));
    out.append(reinterpret_cast<const char*>(&t), sizeof(t));
    out += small;
    out += normal;
    out.append(reinterpret_cast<const char*>(&p), sizeof(p));
    uint64_t dataOffset = uint64_t(h.layerTableOffset) + layers * sizeof(QslLayerRecord);
    for (uint32_t n = 0; n < layers; ++n) {
        QslLayerRecord r;
        std::memset(&r, 0, sizeof(r));
        r.index = n;
        r.dataLength = 100;
        r.dataOffset = dataOffset + uint64_t(n) * 100;
        out.append(reinterpret_cast<const char*>(&r), sizeof(r));
    }
    FILE* f = std::fopen(args[0].c_str(), "wbe");
    if (!f)
        return -1;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose() stands on the left so that it runs even after a failed write. Its result counts
    // because buffered bytes may reach the disk only then.
    ok = (std::fclose(f) == 0) && ok;
    return ok ? 0 : -1;
}
