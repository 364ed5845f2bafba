/*
 * Reads a print file through one 64 KiB window: readLine and readRaw take bytes from it, and
 * findNodeText gathers whole elements out of lines. open() comes first; it checks the header, and
 * parse() turns the parameter element into the record that gives getlayer its layer count.
 * getlayer reaches a layer by number through an index of file positions, while getNextLayer walks
 * on from wherever the last read stopped. All these reads move the same position and window
 * without a lock, so calls on one reader must not overlap. The free functions at the end are
 * separate calculators for layer time, light intensity and exposure.
 */
#include "engine/files/SvgParser.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "core/Singleton.h"

const char* const SvgParser::kReadError = "00000005";
const char* const SvgParser::kSvgHeader =
    "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:svg=\"http://www.w3.org/2000/svg\" "
    "version=\"1.1\">\n";
const char* const SvgParser::kSvgFooter = "</svg>";
const size_t SvgParser::kMaxNodeBytes = 64u * 1024 * 1024;
const size_t SvgParser::kMaxParamsBytes = 1024 * 1024;

namespace {

// The collected element is wrapped in a root of its own, so parse() looks for it as a child of
// that root.
const char* const kParamsHeader =
    "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n<root>\n";
const char* const kParamsFooter = "</root>";
const size_t kHeaderBytes = 28;
const size_t kReadChunk = 64 * 1024;
// Enough of a skipped line to recognise the begin texts and a layer group.
const size_t kPrefixBytes = 64;
const char kLayerPrefix[] = "<g id=\"layer-";
// Layer positions kept at most; beyond, layers are searched as a scan.
const size_t kMaxIndexedLayers = 1u << 20;

bool startsWith(const std::string& line, const char* prefix)
{
    size_t n = std::strlen(prefix);
    return line.size() >= n && std::memcmp(line.data(), prefix, n) == 0;
}

// A number attribute as a value that fits an unsigned: not a number 0,
// negative 0, too large the largest.
unsigned toUnsigned(float value)
{
    // Written as a negated test so that NaN, which fails every comparison, also gives 0.
    if (!(value > 0))
        return 0;
    // As a float this constant is 4294967296, so whatever passes on to the cast is below 2^32.
    // Casting a larger float would be undefined.
    if (value >= 4294967295.0f)
        return UINT_MAX;
    return static_cast<unsigned>(value);
}

// The fallback stands in only for an absent attribute; one that is present but is no number gives
// 0.
float numberAttribute(const QDomElement& e, const char* name, float fallback)
{
    if (!e.hasAttribute(name))
        return fallback;
    bool ok = false;
    float v = e.attribute(name).trimmed().toFloat(&ok);
    return ok ? v : 0.0f;
}

// Accepts plain decimal digits only: "12" gives 12, while "12.5" and "-3" fail to convert and give
// 0, not the fallback.
unsigned integerAttribute(const QDomElement& e, const char* name, unsigned fallback)
{
    if (!e.hasAttribute(name))
        return fallback;
    bool ok = false;
    unsigned v = e.attribute(name).trimmed().toUInt(&ok, 10);
    return ok ? v : 0;
}

// Atomic, so one thread can store the value while another reads it.
std::atomic<float> g_layerSeconds{-1.0f};

}  // namespace

// A document that does not parse leaves root null, and the callers test for that instead of an
// error code.
XmlRoot::XmlRoot(const QByteArray& document)
{
    QDomDocument doc;
    if (doc.setContent(document))
        root = doc.documentElement();
}

// The directory stays empty when the file cannot be opened or is larger than kMaxNodeBytes, but it
// is set even when the XML does not parse. Only a non-null root therefore tells that the document
// was read.
XmlRoot::XmlRoot(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    if (file.size() > qint64(SvgParser::kMaxNodeBytes))
        return;
    QDomDocument doc;
    if (doc.setContent(&file))
        root = doc.documentElement();
    directory = QFileInfo(path).absoluteDir().absolutePath();
}

SvgPrintParams::SvgPrintParams()
{
    model.layerHeight = 0.1f;
    model.buildInLayer = 8;
    model.lightIntensity = 1;
}

// Only stores the path; the file is opened by open(). A negative size is raised to 0 before the
// cast, which would otherwise turn it into a huge allocation.
SvgParser::SvgParser(const std::string& path, int bufferSize)
    : m_path(path), m_workBuffer(static_cast<size_t>(std::max(0, bufferSize)) + 1, 0)
{
}

SvgParser::~SvgParser()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Loads the window from m_pos on. pread leaves the descriptor's own offset alone, so m_pos is the
// only read position. False means end of file or failure, and m_readFailed tells the two apart.
bool SvgParser::fillBuffer()
{
    if (m_readBuffer.size() != kReadChunk)
        m_readBuffer.assign(kReadChunk, 0);
    for (;;) {
        ssize_t got = ::pread(m_fd, m_readBuffer.data(), kReadChunk, static_cast<off_t>(m_pos));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            m_readFailed = true;
            return false;
        }
        if (got == 0)
            return false;
        m_bufferStart = m_pos;
        m_bufferLength = static_cast<size_t>(got);
        return true;
    }
}

// Hands out the bytes from m_pos to the end of the window, at least one on success. It does not
// advance m_pos; the caller adds what it used. The pointer holds only until the next refill.
bool SvgParser::buffered(const char** start, size_t* avail)
{
    if (m_pos < m_bufferStart || m_pos >= m_bufferStart + m_bufferLength) {
        if (!fillBuffer())
            return false;
    }
    size_t at = static_cast<size_t>(m_pos - m_bufferStart);
    *start = m_readBuffer.data() + at;
    *avail = m_bufferLength - at;
    return true;
}

bool SvgParser::seekTo(uint64_t offset)
{
    // The buffer stays: a later read inside it costs nothing.
    m_readFailed = false;
    m_pos = offset;
    return true;
}

bool SvgParser::atEnd()
{
    return m_fd < 0 || tell() >= m_fileSize;
}

// Stores at most keep bytes of the line but always moves past its newline, so skipping a very long
// line costs no memory. The newline is not stored. Bytes after the last newline of the file are
// reported as End, not as a line.
SvgParser::LineResult SvgParser::readLine(std::string& line, size_t keep, bool* truncated)
{
    line.clear();
    *truncated = false;
    if (m_fd < 0)
        return LineResult::Error;
    for (;;) {
        const char* start;
        size_t avail;
        if (!buffered(&start, &avail))
            return m_readFailed ? LineResult::Error : LineResult::End;
        const char* nl = static_cast<const char*>(std::memchr(start, '\n', avail));
        size_t part = nl ? size_t(nl - start) : avail;
        size_t room = keep > line.size() ? keep - line.size() : 0;
        // A line may span several windows; room shrinks with each part, and once it is 0 the
        // remaining parts are only passed over.
        if (part > room)
            *truncated = true;
        line.append(start, std::min(part, room));
        if (nl) {
            m_pos += part + 1;
            return LineResult::Line;
        }
        m_pos += avail;
    }
}

// Records where a layer group begins. For a line starting <g id="layer-12" the digits begin at
// index 13, the number is 12, and the quote after it completes the match. While parse() runs the
// layer count is still 0, so nothing is recorded then.
void SvgParser::noteLayerStart(const std::string& line, uint64_t offset)
{
    if (!startsWith(line, kLayerPrefix))
        return;
    size_t i = sizeof(kLayerPrefix) - 1;
    uint64_t number = 0;
    size_t digits = 0;
    const size_t first = i;
    // Twelve digits cannot overflow 64 bits; a longer number stops at a digit instead of the quote
    // and is refused below.
    while (i < line.size() && line[i] >= '0' && line[i] <= '9' && digits < 12) {
        number = number * 10 + uint64_t(line[i] - '0');
        ++i;
        ++digits;
    }
    // Only the text getlayer() looks for: decimal, no leading zero, then
    // the closing quote; only numbers a layer can have.
    if (digits == 0 || i >= line.size() || line[i] != '"')
        return;
    if (digits > 1 && line[first] == '0')
        return;
    if (number >= m_params.model.layerCount)
        return;
    // When two groups carry the same number the one nearer the start of the file wins, whatever
    // order they were read in. A scan from the start would find the same one.
    auto it = m_layerStarts.find(number);
    if (it != m_layerStarts.end()) {
        if (offset < it->second)
            it->second = offset;
    } else if (m_layerStarts.size() < kMaxIndexedLayers) {
        m_layerStarts.emplace(number, offset);
    } else {
        m_indexFull = true;
    }
}

// Can be called again: the old descriptor, window and index are dropped first. After a short
// header or a bad offset the descriptor stays open until the next open() or the destructor.
int SvgParser::open()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_layerStarts.clear();
    m_bufferStart = m_bufferLength = 0;
    m_pos = 0;
    // O_NONBLOCK keeps the call from hanging on a named pipe; the regular-file test below then
    // refuses it.
    m_fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0) {
        printf("SvgParser: Fail To Open File (%s)\n", m_path.c_str());
        return -1;
    }
    struct stat st;
    if (fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        printf("SvgParser: Fail To Open File (%s)\n", m_path.c_str());
        ::close(m_fd);
        m_fd = -1;
        return -1;
    }
    m_fileSize = static_cast<uint64_t>(st.st_size);

    unsigned char header[kHeaderBytes];
    ssize_t got;
    do {
        got = ::pread(m_fd, header, sizeof(header), 0);
    } while (got < 0 && errno == EINTR);
    if (got != ssize_t(sizeof(header)))
        return -1;
    // The type text ends at its NUL or with its 16-byte field.
    const char* type = reinterpret_cast<const char*>(header);
    m_typeText.assign(type, strnlen(type, 16));
    // The offset is the header's last four bytes, 24 to 27, taken in the machine's byte order.
    // memcpy avoids an unaligned read. An offset equal to the file size passes here, and parse()
    // then finds no parameters.
    std::memcpy(&m_svgOffset, header + 24, sizeof(m_svgOffset));
    if (m_svgOffset > m_fileSize) {
        LOGE("SvgParser: SVG offset %u beyond the end of %s", m_svgOffset, m_path.c_str());
        return -1;
    }
    int result = parse();
    // The index starts once the layer count is known.
    m_layerStarts.clear();
    m_indexFull = false;
    // Everything from m_svgOffset up to m_indexedUpTo counts as searched for layers. It has to go
    // back to the start here, because the lines parse() read were not recorded.
    m_indexedUpTo = m_svgOffset;
    return result;
}

// Returns an empty text when no line begins with begin, and what was gathered so far when the file
// ends before end. Lines are joined without their newlines. kReadError cannot be confused with a
// found element, since that starts with begin.
std::string SvgParser::findNodeText(const char* begin, const char* end)
{
    if (atEnd())
        return std::string();
    std::string collected;
    std::string line;
    bool collecting = false;
    for (;;) {
        uint64_t lineStart = tell();
        bool truncated = false;
        // Until the element begins, a short prefix is enough to recognise a line. After that one
        // byte more than the remaining allowance is kept, and as collected never exceeds
        // m_nodeLimit the subtraction cannot wrap.
        size_t keep = collecting ? m_nodeLimit - collected.size() + 1
                                 : std::max(kPrefixBytes, std::strlen(begin));
        LineResult r = readLine(line, keep, &truncated);
        if (r == LineResult::Error) {
            int err = errno;
            LOGE("%s, %d: %s", "findNodeText", __LINE__, std::strerror(err));
            fprintf(stderr, "findNodeText: %s\n", std::strerror(err));
            return kReadError;
        }
        if (r == LineResult::End)
            break;
        // The index grows only when this line joins directly onto the searched part, so reading
        // layers in sequence extends it for free. After a jump ahead it must not move, or the gap
        // would count as searched.
        if (lineStart == m_indexedUpTo)
            m_indexedUpTo = tell();
        noteLayerStart(line, lineStart);
        if (!collecting) {
            if (!startsWith(line, begin))
                continue;
            collecting = true;
            if (truncated) {
                // Read the whole line now that it is wanted.
                seekTo(lineStart);
                keep = m_nodeLimit + 1;
                r = readLine(line, keep, &truncated);
                if (r != LineResult::Line) {
                    if (r == LineResult::End)
                        break;
                    LOGE("%s, %d: %s", "findNodeText", __LINE__, std::strerror(errno));
                    return kReadError;
                }
            }
        }
        if (truncated || collected.size() + line.size() > m_nodeLimit) {
            LOGE("%s, %d: %s", "findNodeText", __LINE__, "element too large");
            return kReadError;
        }
        collected += line;
        if (startsWith(line, end))
            break;
    }
    return collected;
}

// Starts from fresh defaults, so nothing of an earlier file survives. On return the position is
// back at the start of the SVG text, where getNextLayer can begin.
int SvgParser::parse()
{
    m_params = SvgPrintParams();
    seekTo(m_svgOffset);
    std::string text;
    // The parameters are a few lines; far more is not a parameter element.
    m_nodeLimit = kMaxParamsBytes;
    while (text.empty() && !atEnd())
        text = findNodeText("<printparams ", "</printparams>");
    m_nodeLimit = kMaxNodeBytes;
    std::fill(m_workBuffer.begin(), m_workBuffer.end(), 0);
    seekTo(m_svgOffset);
    if (text.empty()) {
        printf("SvgParser: Not Found \"printparams\" Node\n");
        return -1;
    }
    if (text == kReadError)
        return -1;
    QByteArray doc(kParamsHeader);
    doc.append(text.data(), int(text.size()));
    doc.append(kParamsFooter);
    XmlRoot xml(doc);
    if (xml.root.isNull())
        return -1;
    parseParams(xml.root.firstChildElement("printparams"));
    return 0;
}

// Each fallback is the value already in the record, so an absent attribute keeps its default.
void SvgParser::parseParams(const QDomElement& e)
{
    SvgPrintParams& p = m_params;
    ModelInfo& m = p.model;
    if (e.isNull())
        return;
    m.materialName = e.attribute("materialname").toUtf8().toStdString();
    m.sliceTime = e.attribute("slicetime").toUtf8().toStdString();
    m.layerHeight = numberAttribute(e, "layerheight", m.layerHeight);
    m.volume = numberAttribute(e, "volume", m.volume);
    m.layerCount = integerAttribute(e, "layercount", m.layerCount);
    m.lightIntensity = toUnsigned(numberAttribute(e, "lightintensity", float(m.lightIntensity)));
    // Zero would also result from text that is no number or a fraction such as 0.5; the lowest
    // intensity kept is 1.
    if (m.lightIntensity == 0)
        m.lightIntensity = 1;

    QDomElement t = e.firstChildElement("projectiontime");
    if (!t.isNull()) {
        m.attachLayer = integerAttribute(t, "attachlayer", m.attachLayer);
        m.buildInLayer = integerAttribute(t, "buildinlayer", m.buildInLayer);
        // Seconds in the file become whole milliseconds: 2.5 is stored as 2500.
        if (t.hasAttribute("attachtime"))
            m.attachTime = toUnsigned(numberAttribute(t, "attachtime", 0) * 1000.0f);
        if (t.hasAttribute("basetime"))
            m.baseTime = toUnsigned(numberAttribute(t, "basetime", 0) * 1000.0f);
    }
    // The file gives per cent; a missing value is full size.
    QDomElement a = e.firstChildElement("projectionadjust");
    if (!a.isNull()) {
        // 98.5 per cent becomes a factor of 0.985.
        m.projectionAdjustX = numberAttribute(a, "x", 100.0f) / 100.0f;
        m.projectionAdjustY = numberAttribute(a, "y", 100.0f) / 100.0f;
    }
    QDomElement r = e.firstChildElement("printrange");
    if (!r.isNull()) {
        p.minX = numberAttribute(r, "minx", 0);
        p.minY = numberAttribute(r, "miny", 0);
        p.minZ = numberAttribute(r, "minz", 0);
        p.maxX = numberAttribute(r, "maxx", 0);
        p.maxY = numberAttribute(r, "maxy", 0);
        p.maxZ = numberAttribute(r, "maxz", 0);
    }
}

std::string SvgParser::getlayer(unsigned int n)
{
    std::fill(m_workBuffer.begin(), m_workBuffer.end(), 0);
    seekTo(m_svgOffset);
    if (n >= m_params.model.layerCount) {
        printf("layer(%i) > layerCount\n", n);
        return std::string();
    }
    if (m_fd < 0)
        return std::string();

    // Layers seen before are found by position; others by indexing the file
    // onwards from where the index ends.
    auto known = [&]() {
        auto it = m_layerStarts.find(n);
        // A position beyond m_indexedUpTo is not trusted yet, because the unsearched gap before it
        // may hold an earlier group with the same number.
        return it != m_layerStarts.end() && it->second < m_indexedUpTo;
    };
    if (!known()) {
        seekTo(m_indexedUpTo);
        std::string line;
        while (!known()) {
            uint64_t lineStart = tell();
            bool truncated;
            LineResult r = readLine(line, kPrefixBytes, &truncated);
            // After a read error m_indexedUpTo stays behind the last complete line, so a later
            // call resumes there.
            if (r != LineResult::Line)
                break;
            noteLayerStart(line, lineStart);
            m_indexedUpTo = tell();
        }
    }
    // The closing quote belongs to the search text; without it layer 1 would also match layer 10.
    std::string begin = std::string(kLayerPrefix) + std::to_string(n) + "\"";
    if (known()) {
        seekTo(m_layerStarts[n]);
    } else if (m_indexFull) {
        // A full index may have left this layer out, so the text is searched from its start. If
        // the index is not full, the layer was not found and the result is empty.
        seekTo(m_svgOffset);
    } else {
        LOG_HERE(LogWrite::INFO);
        return std::string();
    }
    std::string text = findNodeText(begin.c_str(), "</g>");
    if (text.empty() || text == kReadError) {
        LOG_HERE(LogWrite::INFO);
        return std::string();
    }
    return kSvgHeader + text + kSvgFooter;
}

// Groups without "layer-" in their text are skipped. kReadError is passed on bare, without the SVG
// header, so the caller can compare it.
std::string SvgParser::getNextLayer()
{
    for (;;) {
        std::string text = findNodeText("<g ", "</g>");
        if (text.empty() || text == kReadError)
            return text;
        if (text.find("layer-") != std::string::npos)
            return kSvgHeader + text + kSvgFooter;
    }
}

int SvgParser::layerNumber(const std::string& layerDocument)
{
    static const char kId[] = "id=\"layer-";
    const size_t at = layerDocument.find(kId);
    if (at == std::string::npos)
        return -1;
    size_t i = at + sizeof kId - 1;
    long long n = 0;
    size_t digits = 0;
    // Ten digits fit a long long, so the int limit can be tested afterwards. Leading zeros are
    // accepted here: "layer-007" gives 7, although the index refuses that form.
    for (; i < layerDocument.size() && layerDocument[i] >= '0' && layerDocument[i] <= '9' && digits < 10; ++i, ++digits)
        n = n * 10 + (layerDocument[i] - '0');
    if (digits == 0 || i >= layerDocument.size() || layerDocument[i] != '"' || n > 0x7fffffff)
        return -1;
    return static_cast<int>(n);
}

// Any output pointer may be null. The number is made of all digits in the id, so "layer-12" gives
// 12; a missing group or attribute gives 0 and still counts as success.
int SvgParser::getLayerInfo(const std::string& layerDocument, int* layer, float* area,
                            float* perimeter)
{
    XmlRoot xml(QByteArray(layerDocument.data(), int(std::min(layerDocument.size(), kMaxNodeBytes))));
    if (xml.root.isNull())
        return -1;
    QDomElement g = xml.root.firstChildElement("g");
    QString id = g.attribute("id");
    QString digits;
    for (QChar c : id)
        if (c.isDigit())
            digits.append(c);
    if (layer)
        *layer = digits.isEmpty() ? 0 : digits.toInt();
    if (area)
        *area = g.attribute("area").toFloat();
    if (perimeter)
        *perimeter = g.attribute("perimeter").toFloat();
    return 0;
}

// Stops early at the end of the file or on a read failure, so the count can be less than length.
// The data may itself hold NULs, so use the count rather than the string length.
int SvgParser::readRaw(char* buffer, int length)
{
    if (m_fd < 0 || atEnd() || !buffer || length < 0)
        return -1;
    int count = 0;
    while (count < length) {
        const char* start;
        size_t avail;
        if (!buffered(&start, &avail))
            break;
        size_t take = std::min<size_t>(size_t(length - count), avail);
        std::memcpy(buffer + count, start, take);
        m_pos += take;
        count += int(take);
    }
    buffer[count] = '\0';
    return count;
}

// Shows the values in the file's units again: 2500 ms prints as 2.5 s and a factor of 0.985 as
// 98.5.
void SvgParser::printParams() const
{
    const ModelInfo& p = m_params.model;
    printf("layerHeight:\t%f\n", p.layerHeight);
    printf("layerCount: %u\n", p.layerCount);
    printf("lightintensity: %.02f\n", double(p.lightIntensity));
    printf("exposeInfo: bottomLayer(%u), bottomTime(%f), modelTime(%f)\n", p.attachLayer,
           p.attachTime / 1000.0, p.baseTime / 1000.0);
    printf("ProjectionAdjust: xAdjust(%f), yAdjust(%f)\n", p.projectionAdjustX * 100.0,
           p.projectionAdjustY * 100.0);
}

void setLayerSeconds(float seconds)
{
    g_layerSeconds = seconds;
}

float getLayerSeconds()
{
    return g_layerSeconds;
}

float getMoveSeconds()
{
    return 6.5f;
}

namespace {

// Interpolates through two equal-length tables of decimal texts: from the
// ascending "from" list into the "to" list. extra is added to the offset
// inside the interval (the lux-to-duty direction adds 1).
int interpolate(const std::vector<std::string>& fromList, const std::vector<std::string>& toList,
                int value, int extra, int* result)
{
    // A table whose lists differ in length pairs no entry reliably: it is
    // refused like a table of fewer than two points.
    const size_t n = fromList.size();
    if (n < 2 || toList.size() != n)
        return -1;
    // atoi reads a text that is no number as 0, which can break the ascending order the search
    // relies on.
    auto num = [](const std::string& s) { return std::atoi(s.c_str()); };
    if (value < num(fromList[0]) || value > num(fromList[n - 1]))
        return -2;
    // Finds the first entry not below value; it and the one before enclose the value. With from
    // {0, 100} and to {0, 50}, value 25 gives 50 / 100 * 25 = 12.5, cut to 12.
    for (size_t i = 1; i < n; ++i) {
        int f1 = num(fromList[i]);
        if (f1 < value)
            continue;
        int t1 = num(toList[i]);
        // A value equal to the upper entry takes its partner directly, without extra.
        if (f1 == value) {
            if (result)
                *result = t1;
            return 0;
        }
        int f0 = num(fromList[i - 1]);
        int t0 = num(toList[i - 1]);
        if (f1 == f0)
            return -3;
        double step = double(t1 - t0) / double(f1 - f0) * double(value - f0 + extra);
        if (result)
            *result = t0 + static_cast<int>(step);
        return 0;
    }
    return -3;
}

}  // namespace

int changeDuty2Lux(const std::vector<std::string>& dutyList,
                   const std::vector<std::string>& luxList, int duty, int* lux)
{
    return interpolate(dutyList, luxList, duty, 0, lux);
}

// Same table with the lists swapped. With duty {0, 100} and lux {0, 50}, lux 12 gives 100 / 50 *
// 13 = 26, where the plain formula would give 24.
int changeLux2Duty(const std::vector<std::string>& dutyList,
                   const std::vector<std::string>& luxList, int lux, int* duty)
{
    return interpolate(luxList, dutyList, lux, 1, duty);
}

int changeDuty2Lux(int duty, int* lux)
{
    const MachineConfig* cfg = Singleton<MachineConfig>::instance();
    return changeDuty2Lux(cfg->Duty, cfg->Lux, duty, lux);
}

int changeLux2Duty(int lux, int* duty)
{
    const MachineConfig* cfg = Singleton<MachineConfig>::instance();
    return changeLux2Duty(cfg->Duty, cfg->Lux, lux, duty);
}

int getExposureFactor(int, int, int area, int mode)
{
    if (mode != -1)
        return 0;
    // The reference area is taken once, from the build area of the
    // configuration as it stood at the first call.
    static const double reference = [] {
        const MachineConfig* cfg = Singleton<MachineConfig>::instance();
        return static_cast<double>(cfg->Width) * cfg->Height / 5.0;
    }();
    // With a reference of 4000, area 4000 gives 1, area 2000 gives 4 and is limited to 3, and area
    // 10000 gives 0.16 and is raised to 0.3. Area 0 takes the upper limit instead of dividing by
    // zero.
    double factor = area != 0 ? (reference / area) * (reference / area) : 3.0;
    factor = std::min(3.0, std::max(0.3, factor));
    LOGI("A: %f; factor: %f", static_cast<double>(area), factor);
    std::printf("A:%d; factor:%f\n", area, factor);
    std::fflush(stdout);
    return 0;
}
