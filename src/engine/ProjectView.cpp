// glib before Qt: Qt's "signals" keyword would break the glib headers.
#include <librsvg/rsvg.h>

#include "engine/ProjectView.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <sys/mman.h>
#include <sys/stat.h>
#include <libdeflate.h>
#include <zlib.h>

#include <QByteArray>
#include <QImage>
#include <QString>

#include "engine/drivers/FPGAControl.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "engine/files/OutlineOffset.h"
#include "core/PathManager.h"
#include "engine/RunExpander.h"
#include "engine/files/SvgParser.h"
#include "core/StickPath.h"

// RunExpander::write may put up to kSlack bytes beyond the count asked for. writePreparedRows lets
// it write straight into the transfer batches, so raising kSlack alone would break this build
// rather than overrun a batch.
static_assert(RunExpander::kSlack <= FPGAControl::kRowSlack, "the transfer batches must hold the expander's spill");

namespace {

// Counts every image sent since the program started (names the debug files).
std::atomic<int> g_imageNumber{0};

// A link to a directory counts as one, because stat follows links. A path that is missing or can't
// be read gives false, which callers take as "write nothing here".
bool isDirectory(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The part before the last slash, as text only: "/a/b.png" gives "/a", "/b.png" gives "/" and
// "b.png" gives ".".
std::string dirOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : (slash == 0 ? "/" : path.substr(0, slash));
}

}  // namespace

// The buffer grows only when the size exceeds the pages held; a smaller size keeps them, so layers
// of varying length don't map memory again each time. Growing discards the old contents, and
// pointers taken from the buffer before are then dead.
void PageBuffer::resize(size_t size)
{
    if (size <= m_capacity) {
        m_size = size;
        return;
    }
    // The old pages go first, so the old and new blocks are never held together. If the mapping
    // then fails, the buffer is left empty but consistent. A size of 0 never gets here, since it
    // returns above.
    release();
    void* pages = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        throw std::bad_alloc();
    m_data = static_cast<uint8_t*>(pages);
    m_size = m_capacity = size;
}

// Gives the pages back to the system at once, unlike a shrinking resize. Calling it on an empty
// buffer does nothing, and the next resize maps afresh.
void PageBuffer::release()
{
    if (m_data)
        ::munmap(m_data, m_capacity);
    m_data = nullptr;
    m_size = m_capacity = 0;
}

// The machine settings read here are fixed for the life of the object; MaskFlag, OutlineGrayOffset
// and ImageChannel are read again at each use instead.
ProjectView::ProjectView()
{
    MachineConfig* config = Singleton<MachineConfig>::instance();
    m_width = static_cast<int>(config->XRes);
    m_height = static_cast<int>(config->YRes);
    m_widthMm = config->Width;
    m_heightMm = config->Height;
    m_xSign = config->XMirror ? -1 : 1;
    m_ySign = config->YMirror ? -1 : 1;
    // A build size of 0 gives a scale of 0 instead of a division by zero.
    m_pixelsPerMmX = config->Width != 0.0f ? static_cast<float>(config->XRes) / config->Width : 0.0f;
    m_pixelsPerMmY = config->Height != 0.0f ? static_cast<float>(config->YRes) / config->Height : 0.0f;
    // The settings hold ten-thousandths: 10050 becomes a factor of 1.005.
    m_scaleX = static_cast<float>(config->XScale) / 10000.0f;
    m_scaleY = static_cast<float>(config->YScale) / 10000.0f;
    m_rotation = static_cast<float>(config->Rotate * M_PI / 180.0);

    m_surface = cairo_image_surface_create(CAIRO_FORMAT_A8, m_width, m_height);
    LOGI("Enter ProjectView");
    setCalibrationFactor(1.0f, 1.0f);
    LOGI("Machine Adjust, X(%f), Y(%f)", m_scaleX, m_scaleY);
}

ProjectView::~ProjectView()
{
    // The decompressor exists only if expandLayer has needed it, hence the test. The FPGA object
    // is not deleted here: the pointer is merely borrowed and must outlive its use.
    if (m_inflater)
        libdeflate_free_decompressor(m_inflater);
    if (m_surface)
        cairo_surface_destroy(m_surface);
    LOGI("Leave ProjectView");
}

// The first non-null pointer stays; later calls change nothing and still return 0. Until one is
// set, sending only logs a warning.
int ProjectView::setFPGAControl(FPGAControl* fpga)
{
    if (!m_fpga)
        m_fpga = fpga;
    return 0;
}

// The factors enter the transform in drawSvg, so a change shows from the next drawing on; a
// surface already drawn or prepared keeps the old scale.
void ProjectView::setCalibrationFactor(float x, float y)
{
    m_calibrationX = x;
    m_calibrationY = y;
    LOGI("ProjectView::setCalibrationFactor, X(%f), Y(%f)", x, y);
}

// ------------------------------------------------------------------ mask

int ProjectView::loadMaskImage(const std::string& path)
{
    QImage image;
    if (!image.load(QString::fromStdString(path), "PNG")) {
        LOGE("Mask Image Load Fail: %s", path.c_str());
        return -1;
    }
    if (image.depth() != 8) {
        LOGE("Invalid Mask Image: Not 8 Bit Depth (%i)", image.depth());
        m_maskPath.clear();
        if (!m_mask.empty())
            std::fill(m_mask.begin(), m_mask.end(), 255);
        return -1;
    }
    if (image.width() != m_width || image.height() != m_height) {
        LOGE("Invalid Mask Image: width height");
        m_maskPath.clear();
        if (!m_mask.empty())
            std::fill(m_mask.begin(), m_mask.end(), 255);
        return -1;
    }
    m_maskPath = path;
    // While the mask is off its bytes are not held: the file is read again
    // when the mask is first used.
    if (m_mask.empty() && !maskOn()) {
        LOGI("Load Mask Image(%s)", path.c_str());
        return 0;
    }
    if (m_mask.empty() && !ensureMask())
        return -1;
    // Copied row by row because QImage pads its scan lines to 4 bytes, while m_mask has no gaps:
    // pixel x of row y is at y * m_width + x.
    for (int y = 0; y < m_height; ++y)
        std::memcpy(m_mask.data() + static_cast<size_t>(y) * m_width, image.constScanLine(y), m_width);
    LOGI("Load Mask Image(%s)", path.c_str());
    return 0;
}

// Read at each preparation, so switching the setting takes effect with the next image prepared,
// not with one already waiting to be sent.
bool ProjectView::maskOn()
{
    return Singleton<MachineConfig>::instance()->MaskFlag;
}

// Brings the mask into memory on first use. An empty m_mask means "not held", so the bytes can be
// dropped and come back from m_maskPath. False means only that memory ran out; without a path, or
// with a file that no longer loads, the mask stays at 255 throughout and true is returned.
bool ProjectView::ensureMask() const
{
    if (!m_mask.empty())
        return true;
    const size_t count = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    try {
        m_mask.assign(count, 255);
    } catch (const std::bad_alloc&) {
        LOGE("%s failed(%i)", "ensureMask", -5);
        return false;
    }
    if (m_maskPath.empty())
        return true;
    QImage image;
    if (!image.load(QString::fromStdString(m_maskPath), "PNG") || image.depth() != 8 || image.width() != m_width ||
        image.height() != m_height) {
        LOGE("Mask Image Load Fail: %s", m_maskPath.c_str());
        return true;
    }
    for (int y = 0; y < m_height; ++y)
        std::memcpy(m_mask.data() + static_cast<size_t>(y) * m_width, image.constScanLine(y), m_width);
    return true;
}

// May read the file on this call. The result is empty if there was no memory for it, and
// releaseJobBuffers may free its bytes later, so don't keep pointers into it.
const std::vector<uint8_t>& ProjectView::mask() const
{
    ensureMask();
    return m_mask;
}

namespace {

// v = m * p + 254 <= 65279, and v / 255 == (v + 1 + (v >> 8)) >> 8 for every
// such v: 16-bit lanes, no division.
inline uint8_t maskProduct(uint8_t m, uint8_t p)
{
    const uint16_t v = static_cast<uint16_t>(m * p + 254);
    return static_cast<uint8_t>((v + 1 + (v >> 8)) >> 8);
}

}  // namespace

// dst may be the same buffer as src, as in prepareLayer: each block is worked out in full in a
// local array before it is stored. The loop after the blocks handles the last count % 64 bytes.
void ProjectView::multiplyMask(const uint8_t* mask, const uint8_t* src, uint8_t* dst, size_t count)
{
    // Blocks of a fixed length: the compiler turns the inner loop into
    // vector code even at its cheapest vectorisation level (-O2).
    constexpr size_t kBlock = 64;
    size_t i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        uint8_t out[kBlock];
        for (size_t k = 0; k < kBlock; ++k)
            out[k] = maskProduct(mask[i + k], src[i + k]);
        std::memcpy(dst + i, out, kBlock);
    }
    for (; i < count; ++i)
        dst[i] = maskProduct(mask[i], src[i]);
}

// The same product for a run of one value, with shortcuts for black and full white, where the
// result is zeros or the mask itself. mask and dst must not overlap, because the white case uses
// memcpy.
void ProjectView::multiplyMaskRun(const uint8_t* mask, uint8_t value, uint8_t* dst, size_t count)
{
    if (value == 0) {
        std::memset(dst, 0, count);  // (m * 0 + 254) / 255 == 0
        return;
    }
    if (value == 255) {
        std::memcpy(dst, mask, count);  // (m * 255 + 254) / 255 == m
        return;
    }
    constexpr size_t kBlock = 64;
    size_t i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        uint8_t out[kBlock];
        for (size_t k = 0; k < kBlock; ++k)
            out[k] = maskProduct(mask[i + k], value);
        std::memcpy(dst + i, out, kBlock);
    }
    for (; i < count; ++i)
        dst[i] = maskProduct(mask[i], value);
}

// ------------------------------------------------------------------ correction

int ProjectView::setDLPCorrectData(std::string path)
{
    LOGI("%s %s", __FILE__, "setDLPCorrectData");
    if (path.empty())
        return -1;
    LOGI("load correct File %s", path.c_str());

    const size_t count = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity. The
    // raw positions are needed only until the weights are made.
    auto freeInput = [this] {
        std::vector<uint32_t>().swap(m_correctX);
        std::vector<uint32_t>().swap(m_correctY);
    };
    try {
        if (m_correctX.size() != count)
            m_correctX.assign(count, 0);
        if (m_correctY.size() != count)
            m_correctY.assign(count, 0);
    } catch (const std::bad_alloc&) {
        LOG_HERE(LogWrite::ERRO);
        freeInput();
        return -2;
    }

    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        LOGI("open correct file failed, %s", path.c_str());
        freeInput();
        return -3;
    }
    size_t got = std::fread(m_correctX.data(), 4, count, file);
    if (got != count) {
        LOGE("read %i correctX", static_cast<int>(got * 4));
        std::fclose(file);
        freeInput();
        return -4;
    }
    got = std::fread(m_correctY.data(), 4, count, file);
    std::fclose(file);
    if (got != count) {
        LOGE("read %i correctY", static_cast<int>(got * 4));
        freeInput();
        return -4;
    }

    try {
        for (std::vector<int>* table : {&m_correctIndex, &m_w00, &m_w01, &m_w10, &m_w11}) {
            if (table->size() != count)
                table->assign(count, 0);
        }
    } catch (const std::bad_alloc&) {
        LOG_HERE(LogWrite::ERRO);
        freeInput();
        return -2;
    }

    const int64_t unit = 1000000;
    const int64_t lastIndex = static_cast<int64_t>(m_width - 1) * (m_height - 1);
    for (size_t p = 0; p < count; ++p) {
        // The file is little-endian, as this machine.
        const int64_t X = m_correctX[p];
        const int64_t Y = m_correctY[p];
        // The whole part picks the source pixel, the remainder the blend with its neighbours. X =
        // 2250000 and Y = 3500000 give L = 2 and M = 3, so the index is 2 * m_width + 1, with fx =
        // 250000 and fy = 500000.
        const int64_t L = X / unit;
        const int64_t M = Y / unit;
        if (L < 1 || L > m_width || M < 1 || M > m_height)
            continue;
        const int64_t index = static_cast<int64_t>(m_width) * (M - 1) + (L - 1);
        m_correctIndex[p] = static_cast<int>(index);
        if (index < 0 || index > lastIndex)
            continue;
        const int64_t fx = X - L * unit;
        const int64_t fy = Y - M * unit;
        // fx * fy can come near 10^12, hence the 64-bit arithmetic. The other weights are derived
        // from w11, so the four add up to exactly one million despite the rounding. With fx =
        // 250000 and fy = 500000, w11 is 125000, w10 125000, w01 375000 and w00 375000.
        const int64_t w11 = fx * fy / unit;
        m_w11[p] = static_cast<int>(w11);
        m_w10[p] = static_cast<int>(fx - w11);
        m_w01[p] = static_cast<int>(fy - w11);
        m_w00[p] = static_cast<int>(unit - fx - fy + w11);
    }
    freeInput();
    LOGI("%s successed", "setDLPCorrectData");
    return 0;
}

// ------------------------------------------------------------------ drawing

int ProjectView::renderSvg(const std::string& svg)
{
    int r = prepareSvg(svg);
    if (r != 0)
        return r;
    sendPrepared();
    showImage();
    return 0;
}

// Does the slow drawing ahead of the transfer. The prepared image is m_surface itself, not a copy,
// so nothing else may draw on it before sendPrepared.
int ProjectView::prepareSvg(const std::string& svg)
{
    int r = drawSvg(svg);
    if (r != 0)
        return r;
    return prepareSurface(m_surface);
}

// Draws one layer document on m_surface without sending it. A failed read arrives as the marker
// text kReadError in place of the document and gives -5; an empty document gives -1. These cases
// and parse errors return before the surface is cleared, so it still holds the previous image.
int ProjectView::drawSvg(const std::string& svg)
{
    if (svg == SvgParser::kReadError)
        return -5;
    m_timer.start();
    if (svg.empty()) {
        LOGE("svg data is empty");
        return -1;
    }

    QByteArray document(svg.data(), static_cast<int>(svg.size()));
    const int offset = Singleton<MachineConfig>::instance()->OutlineGrayOffset;
    if (offset != 0) {
        TimeCounter t;
        // The setting is in micrometres, the outlines in millimetres: 50 becomes 0.05.
        offsetSvg(document, static_cast<float>(offset) / 1000.0f);
        LOGI("dist: %d um; offsetSvg: %d ms", offset, static_cast<int>(t.elapsedMs()));
    }

    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(document.constData()),
                                                   static_cast<gsize>(document.size()), &error);
    if (!handle) {
        // Lack of memory is told apart from a bad document, so the caller can treat the two
        // differently.
        const bool memory = error && error->domain == G_FILE_ERROR && error->code == G_FILE_ERROR_NOMEM;
        LOGE("%s: %s", "renderSvg", error ? error->message : "parse failed");
        if (error)
            g_error_free(error);
        return memory ? SvgNoMemory : SvgParseError;
    }

    // The surface is reused for each layer, so the old image must be cleared first; OVER alone
    // would draw the new outlines on top of it.
    cairo_t* cr = cairo_create(m_surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);

    // A point in millimetres (origin at the build area's centre) is rotated,
    // then scaled to pixels and mirrored, then moved to the image centre.
    cairo_translate(cr, m_width / 2.0, m_height / 2.0);
    // With 20 pixels per millimetre, all factors at 1 and X mirrored, a point 10 mm right of the
    // centre lands 200 pixels left of it.
    cairo_scale(cr, m_xSign * m_pixelsPerMmX * m_calibrationX * m_scaleX,
                m_ySign * m_pixelsPerMmY * m_calibrationY * m_scaleY);
    cairo_rotate(cr, m_rotation);

    // The layer document has no size and no viewBox, so its user units are
    // the context's millimetres whatever the viewport; the viewport's origin
    // must stay at 0, 0 to keep the document's origin at the centre. The
    // outermost svg element does not clip, so outlines at negative
    // coordinates and beyond the build area are drawn in full.
    RsvgRectangle viewport = {0.0, 0.0, m_widthMm > 0 ? m_widthMm : 1.0, m_heightMm > 0 ? m_heightMm : 1.0};
    const gboolean drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    // Cairo may hold back drawing; the flush completes it before the pixel bytes are read
    // directly. The context and handle are freed before the result is tested, so both outcomes
    // release them.
    cairo_surface_flush(m_surface);
    g_object_unref(handle);
    if (!drawn) {
        LOGE("%s: %s", "renderSvg", error ? error->message : "render failed");
        if (error)
            g_error_free(error);
        return SvgInvalidValue;
    }
    return 0;
}

// Decodes a packed layer onto m_surface, then sends and shows it. prepareLayer does the same work
// without the surface and leaves the sending for later.
int ProjectView::decodeImageShow(const std::string& data, ComprFormat format)
{
    if (format == ComprRleZlib) {
        cairo_surface_flush(m_surface);
        uint8_t* pixels = cairo_image_surface_get_data(m_surface);
        const int stride = cairo_image_surface_get_stride(m_surface);
        const int size = m_width * m_height;
        uint8_t* target = pixels;
        // The decoder writes rows without gaps, whereas cairo rounds A8 rows up to 4 bytes: a
        // width of 1922 gives a stride of 1924. Only when the two differ is the image decoded
        // aside and copied row by row.
        if (stride != m_width) {
            try {
                m_decodeWork.resize(static_cast<size_t>(size));
            } catch (const std::bad_alloc&) {
                LOGE("%s failed(%i)", "decodeImageShow", -5);
                return -5;
            }
            target = m_decodeWork.data();
        }
        int r = PrintFileParser::decodeLayer(target, size, m_rleWork, reinterpret_cast<const uint8_t*>(data.data()),
                                             static_cast<int>(data.size()));
        if (r != 0) {
            LOGE("%s failed(%i)", "decodeImageShow", r);
            return r;
        }
        if (target != pixels) {
            for (int y = 0; y < m_height; ++y)
                std::memcpy(pixels + static_cast<size_t>(y) * stride, target + static_cast<size_t>(y) * m_width,
                            m_width);
        }
        // Cairo must be told of bytes written behind its back, or later drawing may work from
        // stale contents.
        cairo_surface_mark_dirty(m_surface);
        sendImageData(m_surface);
        showImage();
        return 0;
    }
    if (data.empty())
        LOG_HERE(LogWrite::INFO);
    LOG_HERE(LogWrite::INFO);
    msleep(16000);
    return -1;
}

// Forgets the waiting image but keeps the buffers for the next one. The expander reads from
// m_runs, so it must go before that buffer is refilled or freed.
void ProjectView::clearPrepared()
{
    m_rowExpander.reset();
    m_preparedKind = Prepared::None;
    m_prepared = nullptr;
    m_runLength = 0;
}

// Unpacks a layer so that sendPrepared can transfer it later. The result lies in m_runs or
// m_sendBuffer, so data may be freed after this returns. Whether the mask applies is decided here
// and stored with the image. expandLayer is tried first; only if it refuses is the layer decoded
// again by PrintFileParser, whose result code is returned.
int ProjectView::prepareLayer(const std::string& data, ComprFormat format)
{
    clearPrepared();
    if (format != ComprRleZlib)
        return decodeImageShow(data, format);  // logs and fails as that does
    const bool masked = maskOn() && ensureMask();
    const size_t size = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data.data());
    const int length = static_cast<int>(data.size());
    try {
        if (expandLayer(bytes, length, masked, size) == 0) {
            m_preparedStride = m_width;
            m_preparedMasked = masked;
            return 0;
        }
        clearPrepared();
        m_sendBuffer.resize(size);
    } catch (const std::bad_alloc&) {
        clearPrepared();
        LOGE("%s failed(%i)", "decodeImageShow", -5);
        return -5;
    }
    // A damaged layer: the plain decoder names the fault exactly.
    int r = PrintFileParser::decodeLayer(m_sendBuffer.data(), static_cast<int>(size), m_rleWork, bytes, length);
    if (r != 0) {
        LOGE("%s failed(%i)", "decodeImageShow", r);
        return r;
    }
    // The plain decoder took a layer the one pass did not: its image
    // stands, masked as the one pass would have.
    LOGW("%s: layer taken by the plain decoder", "prepareLayer");
    if (masked)
        multiplyMask(m_mask.data(), m_sendBuffer.data(), m_sendBuffer.data(), size);
    m_preparedKind = Prepared::Frame;
    m_prepared = m_sendBuffer.data();
    m_preparedStride = m_width;
    m_preparedMasked = masked;
    return 0;
}

// The data is a 4-byte length followed by a zlib stream of pairs, a value and its count less one:
// 7, 2 means three pixels of 7. On success the image is left as Runs or Frame, and prepareLayer
// adds the stride and mask flag. -1 means refused; std::bad_alloc passes to the caller.
int ProjectView::expandLayer(const uint8_t* data, int length, bool masked, size_t total)
{
    if (!data || length < 4)
        return -1;
    uint32_t streamLength;
    std::memcpy(&streamLength, data, 4);
    // The longest possible stream has one pair per pixel and a lone last value: 201 bytes for 100
    // pixels. The check also keeps a damaged length from asking for a huge buffer.
    if (streamLength == 0 || uint64_t(streamLength) > 2 * uint64_t(total) + 1)
        return -1;

    if (streamLength <= s_wholeInflateLimit) {
        // The whole run stream at once: libdeflate's whole-buffer inflate is
        // several times zlib's, and a stream this size costs little memory.
        // It is kept and expanded as the rows are sent.
        m_runs.resize(streamLength);
        // Created once and kept for later layers.
        if (!m_inflater)
            m_inflater = libdeflate_alloc_decompressor();
        if (!m_inflater)
            return -1;
        size_t got = 0;
        // Taken only when it holds exactly the stated length (a longer
        // stream does not fit, a shorter one leaves bytes it never wrote),
        // its checksum included, as zlib takes it.
        if (libdeflate_zlib_decompress(m_inflater, data + 4, static_cast<size_t>(length) - 4, m_runs.data(),
                                       streamLength, &got) != LIBDEFLATE_SUCCESS ||
            got != streamLength)
            return -1;
        // Its runs must fill the image exactly (a lone last value without a
        // count is ignored, as the decoder does).
        if (!RunExpander::coversExactly(m_runs.data(), streamLength, total))
            return -1;
        m_runLength = streamLength;
        m_preparedKind = Prepared::Runs;
        return 0;
    }

    // A long stream (a layer of noise) a window at a time into a frame:
    // runs never need the whole of it.
    m_sendBuffer.resize(total);
    uint8_t* out = m_sendBuffer.data();
    const uint8_t* mask = masked ? m_mask.data() : nullptr;
    size_t pos = 0;
    int carry = -1;  // a value whose count is in the next piece of the stream
    bool overrun = false;
    // Writes the runs of the next piece of the run stream.
    auto expand = [&](const uint8_t* p, size_t n) {
        // Pieces can end in the middle of a pair, because inflate may return fewer bytes than
        // asked. If one piece ends with value 9 and the next begins with 4, carry holds the 9 and
        // five pixels of it are written first.
        size_t i = 0;
        if (carry >= 0 && n > 0) {
            const size_t run = size_t(p[0]) + 1;
            // Compared with the room left rather than as pos + run, so the check comes before any
            // write and pos never passes total.
            if (run > total - pos) {
                overrun = true;
                return;
            }
            if (mask)
                multiplyMaskRun(mask + pos, static_cast<uint8_t>(carry), out + pos, run);
            else
                std::memset(out + pos, carry, run);
            pos += run;
            carry = -1;
            i = 1;
        }
        for (; i + 1 < n; i += 2) {
            const size_t run = size_t(p[i + 1]) + 1;
            if (run > total - pos) {
                overrun = true;
                return;
            }
            if (mask)
                multiplyMaskRun(mask + pos, p[i], out + pos, run);
            else
                std::memset(out + pos, p[i], run);
            pos += run;
        }
        if (i < n)
            carry = p[i];
    };

    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (inflateInit(&z) != Z_OK)
        return -1;
    z.next_in = const_cast<Bytef*>(data + 4);
    z.avail_in = static_cast<uInt>(length - 4);
    uint8_t window[64 * 1024];
    uint64_t produced = 0;
    int zr = Z_OK;
    while (!overrun) {
        const uint64_t left = streamLength - produced;
        if (left == 0)
            break;
        z.next_out = window;
        // Never asks for more than the stated length, so surplus data can't enter the image; the
        // probe after the loop finds it.
        z.avail_out = static_cast<uInt>(std::min<uint64_t>(sizeof window, left));
        const uInt asked = z.avail_out;
        zr = inflate(&z, Z_NO_FLUSH);
        const size_t got = asked - z.avail_out;
        produced += got;
        expand(window, got);
        // Z_BUF_ERROR without new bytes means the input has run out; going on would loop forever.
        if (zr == Z_STREAM_END || (zr != Z_OK && zr != Z_BUF_ERROR) || (zr == Z_BUF_ERROR && got == 0))
            break;
    }
    // The stream must end exactly at its stated length.
    if (!overrun && zr != Z_STREAM_END && produced == streamLength) {
        // With the output full, inflate may not yet have read the end of the stream and its
        // checksum. One spare byte lets it finish. If that byte gets filled, the stream is longer
        // than stated, and zr is set so that the layer is refused.
        uint8_t probe;
        z.next_out = &probe;
        z.avail_out = 1;
        zr = inflate(&z, Z_NO_FLUSH);
        if (z.avail_out == 0)
            zr = Z_BUF_ERROR;
    }
    inflateEnd(&z);
    // A lone last value without a count is ignored, as the decoder does.
    if (overrun || zr != Z_STREAM_END || produced != streamLength || pos != total)
        return -1;
    m_preparedKind = Prepared::Frame;
    m_prepared = m_sendBuffer.data();
    return 0;
}

size_t ProjectView::s_wholeInflateLimit = ProjectView::kWholeInflateLimit;

// Shared by all ProjectView objects and used from the next layer on. A limit of 0 sends every
// layer through the window path, as a length of 0 is already refused.
void ProjectView::setWholeInflateLimit(size_t bytes)
{
    s_wholeInflateLimit = bytes;
}

// Notes where the pixels are and copies nothing: the surface must stay alive and unchanged until
// sendPrepared has run. Any image prepared before is dropped, even if this one is refused.
int ProjectView::prepareSurface(cairo_surface_t* surface)
{
    clearPrepared();
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_A8 ||
        cairo_image_surface_get_width(surface) != m_width || cairo_image_surface_get_height(surface) != m_height) {
        LOGE("%s: not an 8-bit image of %d x %d", "sendImageData", m_width, m_height);
        return -1;
    }
    cairo_surface_flush(surface);
    m_preparedKind = Prepared::Surface;
    m_prepared = cairo_image_surface_get_data(surface);
    m_preparedStride = cairo_image_surface_get_stride(surface);
    // The product is made as the rows are sent: the surface keeps the image
    // as drawn, so a second send of it is masked once again, not twice.
    m_preparedMasked = maskOn() && ensureMask();
    return 0;
}

// Gives the whole image, mask included, as one frame for the debug files. An image that needs work
// is built in m_sendBuffer and takes the place of the prepared one. If memory is short it returns
// nullptr and leaves the prepared image as it was, so it can still be sent.
const uint8_t* ProjectView::preparedImage()
{
    if (m_preparedKind == Prepared::None)
        return nullptr;
    if (m_preparedKind == Prepared::Frame || (m_preparedKind == Prepared::Surface && !m_preparedMasked))
        return m_prepared;
    const size_t stride = static_cast<size_t>(m_preparedStride);
    try {
        // The expander may spill past the last pixel, so its slack is added here too.
        m_sendBuffer.resize(stride * m_height + RunExpander::kSlack);
    } catch (const std::bad_alloc&) {
        LOGE("%s failed(%i)", "preparedImage", -5);
        return nullptr;
    }
    uint8_t* frame = m_sendBuffer.data();
    if (m_preparedKind == Prepared::Surface) {
        for (int y = 0; y < m_height; ++y)
            multiplyMask(m_mask.data() + static_cast<size_t>(y) * m_width, m_prepared + y * stride, frame + y * stride,
                         static_cast<size_t>(m_width));
    } else {
        const size_t total = static_cast<size_t>(m_width) * m_height;
        RunExpander(m_runs.data(), m_runLength, m_preparedMasked ? m_mask.data() : nullptr, total).write(frame, total);
    }
    // From here on the mask is already in the pixels. Marking the image as Frame keeps
    // writePreparedRows from applying it a second time.
    m_preparedKind = Prepared::Frame;
    m_prepared = frame;
    return frame;
}

// Fills a transfer batch with count rows starting at row first. Each row takes two chunks, left
// half then right half: with a width of 1920, row 3 of the batch has pixels 0 to 959 in chunk 6
// and 960 to 1919 in chunk 7. The first two bytes of each chunk are left free for the transfer,
// and pixels start after them.
void ProjectView::writePreparedRows(uint8_t* batch, size_t chunk, int first, int count)
{
    const size_t half = static_cast<size_t>(m_width / 2);
    if (m_preparedKind == Prepared::Runs) {
        // Rows come in order: the expander goes on where the last batch ended.
        if (first == 0 || !m_rowExpander)
            m_rowExpander.reset(new RunExpander(m_runs.data(), m_runLength, m_preparedMasked ? m_mask.data() : nullptr,
                                                static_cast<size_t>(m_width) * m_height));
        for (int b = 0; b < count; ++b) {
            m_rowExpander->write(batch + 2 * b * chunk + 2, half);
            m_rowExpander->write(batch + (2 * b + 1) * chunk + 2, half);
            // With an odd width the last pixel belongs to neither half. It must still be consumed,
            // or each following row would start one pixel early.
            m_rowExpander->skip(static_cast<size_t>(m_width) - 2 * half);
        }
        return;
    }
    const size_t stride = static_cast<size_t>(m_preparedStride);
    const bool masked = m_preparedKind == Prepared::Surface && m_preparedMasked;
    for (int b = 0; b < count; ++b) {
        const size_t y = static_cast<size_t>(first + b);
        const uint8_t* row = m_prepared + y * stride;
        uint8_t* a = batch + 2 * b * chunk + 2;
        uint8_t* c = batch + (2 * b + 1) * chunk + 2;
        if (masked) {
            const uint8_t* mask = m_mask.data() + y * m_width;
            multiplyMask(mask, row, a, half);
            multiplyMask(mask + half, row + half, c, half);
        } else {
            std::memcpy(a, row, half);
            std::memcpy(c, row + half, half);
        }
    }
}

// Sends the waiting image and then forgets it, so a second call returns -1 until something is
// prepared again. It doesn't display the image; showImage does that. Without an FPGA the image is
// dropped and 0 returned.
int ProjectView::sendPrepared()
{
    if (m_preparedKind == Prepared::None)
        return -1;
    if (!m_fpga) {
        clearPrepared();
        LOGW("%s, NO FPGA", "sendImageData");
        return 0;
    }
    // Taken now because preparedImage may turn the surface into a Frame below, and the log after
    // the transfer still needs to know.
    const bool maskedSurface = m_preparedKind == Prepared::Surface && m_preparedMasked;
    // Debug images only where their folder exists: the whole frame is built
    // for them then.
    if (m_preparedMasked) {
        const std::string merge =
            Singleton<PathManager>::instance()->get(PATH_DATA_VAR).toStdString() + "/printTest/maskmerge.png";
        if (isDirectory(dirOf(merge)) && preparedImage())
            writeDebugImage(m_prepared, m_preparedStride, merge);
    }
    // Counted for every image, written or not, so the file number tells the image's place in the
    // whole run.
    const int number = g_imageNumber.fetch_add(1);
    // Onto a mounted stick only: without one the folder would be "/printTest".
    const StickPath* stick = m_stick.load();
    // The pointer is loaded once into a local, so the test and the use see the same stick even if
    // another thread changes it in between.
    const QString usb = stick ? stick->usbPath() : QString();
    if (!usb.isEmpty()) {
        const std::string path = usb.toStdString() + "/printTest/" + std::to_string(number) + ".png";
        if (isDirectory(dirOf(path)) && preparedImage())
            writeDebugImage(m_prepared, m_preparedStride, path);
    }

    m_timer.start();
    // Rows are stride bytes apart; the FPGA gets width bytes of each.
    m_fpga->sendImageBatches([this](uint8_t* batch, size_t chunk, int first, int count) {
        writePreparedRows(batch, chunk, first, count);
    }, static_cast<unsigned>(m_width / 2), m_height);
    // The row callback reads the prepared image during the transfer, so it may be cleared only
    // once sendImageBatches has returned.
    clearPrepared();
    if (maskedSurface)
        LOGI("Add Mask Image Time: %i ms", static_cast<int>(m_timer.elapsedMs()));
    LOGI("SPI Image Time: %d ms", static_cast<int>(m_timer.elapsedMs()));
    return 0;
}

// Gives back the large buffers between jobs; each is allocated again on demand. The prepared image
// goes first because it may point into them. An active mask stays in memory, and an inactive one
// can be read again by ensureMask.
void ProjectView::releaseJobBuffers()
{
    clearPrepared();
    m_sendBuffer.release();
    m_runs.release();
    std::vector<uint8_t>().swap(m_decodeWork);
    std::vector<uint8_t>().swap(m_rleWork);
    if (!maskOn())
        std::vector<uint8_t>().swap(m_mask);
}

// Counts capacity, not size, since that is the memory really held. The drawing surface and
// correction tables are not included.
size_t ProjectView::bufferBytes() const
{
    return m_mask.capacity() + m_sendBuffer.capacity() + m_runs.capacity() + m_decodeWork.capacity() +
           m_rleWork.capacity();
}

// Only the low byte of value counts: 256 fills with 0. The mask still applies, so 255 with the
// mask on shows the mask itself.
int ProjectView::fillImage(int value)
{
    cairo_surface_flush(m_surface);
    uint8_t* pixels = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    std::memset(pixels, value & 0xFF, static_cast<size_t>(stride) * m_height);
    cairo_surface_mark_dirty(m_surface);
    sendImageData(m_surface);
    showImage();
    return 0;
}

int ProjectView::fillBlack()
{
    return fillImage(0);
}

// Sends without showing; the caller follows with showImage. A missing surface is only logged, and
// 0 is returned in each case.
int ProjectView::sendSurface(cairo_surface_t* surface)
{
    if (!surface || cairo_surface_get_reference_count(surface) < 1) {
        LOGD("surface is NULL");
        return 0;
    }
    sendImageData(surface);
    return 0;
}

// Sends a PNG of exactly the machine resolution without showing it. A load error returns cairo's
// status; a wrong size or format is only logged and returns 0.
int ProjectView::loadImageData(const std::string& path, int)
{
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    cairo_status_t status = cairo_surface_status(image);
    if (status != CAIRO_STATUS_SUCCESS) {
        LOGE("Load Image Data Failed(%d)", static_cast<int>(status));
        // Cairo returns a surface object even on failure, so it has to be released here as well.
        cairo_surface_destroy(image);
        return static_cast<int>(status);
    }
    const cairo_format_t format = cairo_image_surface_get_format(image);
    std::printf("cairo_format: %d\n", static_cast<int>(format));
    const int w = cairo_image_surface_get_width(image);
    const int h = cairo_image_surface_get_height(image);
    if (w != m_width || h != m_height) {
        LOGE("Can't Send ImageData (%d, %d)", w, h);
    } else if (format == CAIRO_FORMAT_A8) {
        sendImageData(image);
    } else if (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24) {
        LOGE("ImageData Format(%d) change to 8png", static_cast<int>(format));
        cairo_surface_t* grey = cairo_image_surface_create(CAIRO_FORMAT_A8, m_width, m_height);
        cairo_surface_flush(image);
        const uint8_t* src = cairo_image_surface_get_data(image);
        const int srcStride = cairo_image_surface_get_stride(image);
        uint8_t* dst = cairo_image_surface_get_data(grey);
        const int dstStride = cairo_image_surface_get_stride(grey);
        for (int y = 0; y < m_height; ++y) {
            const uint8_t* s = src + static_cast<size_t>(y) * srcStride;
            uint8_t* d = dst + static_cast<size_t>(y) * dstStride;
            // One colour byte of each 4-byte pixel is taken as the grey value, green on a
            // little-endian machine. That suits grey images, whose colours are equal; it is not a
            // brightness conversion.
            for (int x = 0; x < m_width; ++x)
                d[x] = s[4 * x + 1];
        }
        cairo_surface_mark_dirty(grey);
        sendImageData(grey);
        cairo_surface_destroy(grey);
    } else {
        // Only 4-byte pixels can be read as above.
        LOGE("ImageData Format(%d) change to 8png", static_cast<int>(format));
    }
    cairo_surface_destroy(image);
    return 0;
}

// Sends the caller's bytes as they are, with no mask and without touching a prepared image. Rows
// must follow one another without gaps, width bytes each.
int ProjectView::sendRawImage(const void* data, int width, int height)
{
    if (!data || width <= 0 || height <= 0)
        return -1;
    if (!m_fpga) {
        LOGW("%s, NO FPGA", "sendRawImage");
        return 0;
    }
    m_timer.start();
    m_fpga->sendImage(static_cast<const uint8_t*>(data), width * height, static_cast<unsigned>(width / 2),
                      static_cast<unsigned>(width), height);
    LOGI("SPI Image Time: %d ms", static_cast<int>(m_timer.elapsedMs()));
    return 0;
}

// ------------------------------------------------------------------ sending

void ProjectView::writeDebugImage(const uint8_t* data, int stride, const std::string& path)
{
    // Only where the folder exists: encoding a whole layer costs time.
    if (!isDirectory(dirOf(path)))
        return;
    // The surface borrows the bytes, so they must last until it is destroyed below. The const_cast
    // is sound because writing the PNG only reads them.
    cairo_surface_t* image = cairo_image_surface_create_for_data(const_cast<uint8_t*>(data), CAIRO_FORMAT_A8,
                                                                 m_width, m_height, stride);
    cairo_surface_write_to_png(image, path.c_str());
    cairo_surface_destroy(image);
}

// Prepares and sends a surface in one step, replacing any image still waiting. It returns nothing,
// so a refused surface shows only in the log.
void ProjectView::sendImageData(cairo_surface_t* surface)
{
    if (!m_fpga) {
        LOGW("%s, NO FPGA", "sendImageData");
        return;
    }
    if (prepareSurface(surface) == 0)
        sendPrepared();
}

// Displays what was last transferred, so it belongs after a send. Without an FPGA it returns -1,
// whereas sendPrepared returns 0 in that case.
int ProjectView::showImage()
{
    if (!m_fpga) {
        LOGW("%s, NO FPGA", "showImage");
        return -1;
    }
    return m_fpga->showImage();
}

// Keeps one colour of an RGB image and blanks the other two. The setting counts from 1: channel 1
// gives a = 1 and b = 2, so red stays; channel 3 gives 0 and 1, so blue stays. Any other setting
// or pixel format leaves the image unchanged.
void ProjectView::changeImageChannel(QImage* image)
{
    const int channel = Singleton<MachineConfig>::instance()->ImageChannel;
    if (!image || image->format() != QImage::Format_RGB888 || channel < 1 || channel > 3) {
        LOGW("%s failed", "changeImageChannel");
        return;
    }
    const int a = channel % 3;
    const int b = (channel + 1) % 3;
    // The image's own size: a smaller image must not be overrun.
    for (int y = 0; y < image->height(); ++y) {
        uint8_t* row = image->scanLine(y);
        for (int x = 0; x < image->width(); ++x) {
            row[3 * x + a] = 0;
            row[3 * x + b] = 0;
        }
    }
}
