#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <cairo.h>

#include "engine/files/PrintFileParser.h"
#include "core/PthreadUtil.h"

class FPGAControl;
class RunExpander;
class StickPath;
class QImage;
struct libdeflate_decompressor;

// A byte buffer of its own pages, mapped when it grows and unmapped when
// released, so its memory goes back to the system at once (the C library
// may keep a freed block of an image's size in its heaps). Growing does not
// keep the contents. Not copyable.
class PageBuffer {
public:
    PageBuffer() = default;
    ~PageBuffer() { release(); }
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;
    // Throws std::bad_alloc when the pages cannot be mapped.
    void resize(size_t size);
    void release();
    uint8_t* data() { return m_data; }
    const uint8_t* data() const { return m_data; }
    size_t size() const { return m_size; }
    size_t capacity() const { return m_capacity; }

private:
    uint8_t* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

// Turns each layer into the 8-bit image the LCD mask shows and hands it to
// the FPGA.
//
// One A8 cairo surface of the mask resolution ("XRes" x "YRes") holds the
// last image drawn: a ".svgx" layer rendered with librsvg through the
// machine's transform, a ".qsl" layer decoded straight into it, a grey fill
// or a PNG file. Before sending, the image is multiplied by the
// light-uniformity mask when "MaskFlag" is set. The product is made row by
// row as the rows go into the SPI transfers, so the surface keeps the
// unmasked image and sending it again never masks it twice. Rows go to the
// FPGA with the surface's own stride, so a width that is not a multiple of 4
// still arrives unsheared.
//
// A ".qsl" layer is kept as its inflated run stream and expanded (and
// masked) straight into the transfers while it is sent: no whole frame is
// held besides the drawing surface. The frame is built only when asked for
// (preparedImage) or when a debug image is to be written.
//
// Results: 0 success, negative failure; renderSvg also returns the SVG
// status codes below. Nothing is locked: one thread at a time draws and
// sends (the layer-image thread during a print, the GUI thread otherwise).
class ProjectView {
public:
    // Status codes of renderSvg besides 0, -1 and -5 (the values the
    // previous SVG renderer used, so callers that log them keep meaning).
    enum SvgStatus {
        SvgNoMemory = 1,
        SvgInvalidValue = 4,
        SvgParseError = 6,
    };

    ProjectView();
    ~ProjectView();
    ProjectView(const ProjectView&) = delete;
    ProjectView& operator=(const ProjectView&) = delete;

    // Sets the FPGA link once; later calls keep the first. 0.
    int setFPGAControl(FPGAControl* fpga);
    // The stick whose "printTest" folder receives a debug image of every
    // image sent (when that folder exists); nullptr: no stick. Set before a
    // job starts; the stick must outlive its use here.
    void setStickPath(const StickPath* stick) { m_stick.store(stick); }
    void setCalibrationFactor(float x, float y);

    // Loads the light-uniformity mask (an 8-bit PNG of the mask size): 0, or
    // -1 (unreadable file: the mask keeps its content; wrong depth or size:
    // the mask becomes all 255).
    int loadMaskImage(const std::string& path);
    // Builds the projection-correction tables from a file: 0, -1 empty path,
    // -2 out of memory, -3 file not opened, -4 file too short.
    int setDLPCorrectData(std::string path);

    // One ".svgx" layer document: drawn, sent and shown. 0; -5 for the
    // reader's error text; -1 for an empty text; an SvgStatus when the
    // document cannot be parsed or drawn (nothing is sent then).
    int renderSvg(const std::string& svg);
    // One ".qsl" layer: decoded, sent and shown. 0, the decoder's negative
    // code (nothing sent), or -1 after 16 s for a format other than 3.
    int decodeImageShow(const std::string& data, ComprFormat format);
    // Every pixel the low byte of value; sent and shown. 0.
    int fillImage(int value);
    int fillBlack();
    // Sends a caller's A8 surface of the mask size. 0.
    int sendSurface(cairo_surface_t* surface);
    // Loads a PNG of the mask size and sends it (the caller shows it): 0 or
    // the cairo status of the load.
    int loadImageData(const std::string& path, int unused = 0);
    // Sends a caller's width x height byte image unchanged: 0, or -1 for a
    // null image or a non-positive size.
    int sendRawImage(const void* data, int width, int height);
    // Mask multiply (as the rows are sent), debug files, SPI transfer.
    void sendImageData(cairo_surface_t* surface);

    // A print job prepares each layer while the one before is exposed and
    // sends it once the light is off (the FPGA's frame store holds one
    // image, the one on the mask). Preparing never touches the link.
    //
    // A ".svgx" layer drawn and masked, ready to send: renderSvg's results.
    int prepareSvg(const std::string& svg);
    // A ".qsl" layer: its run stream inflated and checked to fill the image
    // exactly, then kept to be expanded and masked as it is sent (black runs
    // need no multiply). A stream longer than the whole-inflate limit is
    // expanded a window at a time into a frame instead. The bytes sent are
    // those decodeImageShow sends; the drawing surface is left as it was.
    // decodeImageShow's results.
    int prepareLayer(const std::string& data, ComprFormat format);
    bool hasPrepared() const { return m_preparedKind != Prepared::None; }
    // The prepared image's rows as they will be sent, mask included (null
    // when none or out of memory), preparedStride() apart. Builds the whole
    // frame when the layer is held as runs or still to be masked.
    const uint8_t* preparedImage();
    int preparedStride() const { return m_preparedStride; }
    // Writes rows [first, first + count) of the prepared image into SPI
    // transfers as FPGAControl::sendImageBatches asks of its writer. Rows
    // are asked for in order from row 0 (a layer held as runs is expanded as
    // it goes).
    void writePreparedRows(uint8_t* batch, size_t chunk, int first, int count);
    // Run streams up to this length are inflated whole (libdeflate), longer
    // ones a window at a time (zlib), so a layer of noise never needs a run
    // buffer twice the image's size. The bytes are the same either way; the
    // limit is settable so tests and benchmarks can take either path.
    static constexpr size_t kWholeInflateLimit = 8u << 20;
    static void setWholeInflateLimit(size_t bytes);
    // Sends the prepared image (not shown): 0, or -1 when none is prepared.
    int sendPrepared();
    // Frees what only a job needs (send buffer, decode buffers; the
    // light-uniformity mask too while "MaskFlag" is off: it is loaded again
    // when the mask is next used).
    void releaseJobBuffers();
    // Bytes held by the image buffers besides the surface (for tests).
    size_t bufferBytes() const;
    // The FPGA show command: its result, -1 without an FPGA link.
    int showImage();
    // Keeps one colour channel (the configuration's image channel) of a
    // 24-bit RGB image.
    void changeImageChannel(QImage* image);

    int width() const { return m_width; }
    int height() const { return m_height; }
    cairo_surface_t* surface() const { return m_surface; }
    // The light-uniformity mask, width x height bytes. It is held only while
    // it is used: asking for it loads it (from the last good mask file, or
    // all 255).
    const std::vector<uint8_t>& mask() const;
    // The correction tables (empty until setDLPCorrectData succeeded):
    // source pixel index and the four bilinear weights in millionths.
    const std::vector<int>& correctIndex() const { return m_correctIndex; }
    const std::vector<int>& correctW00() const { return m_w00; }
    const std::vector<int>& correctW01() const { return m_w01; }
    const std::vector<int>& correctW10() const { return m_w10; }
    const std::vector<int>& correctW11() const { return m_w11; }

    // dst[i] = (mask[i] * src[i] + 254) / 255 for count pixels, written so
    // the compiler vectorises it. dst may be src.
    static void multiplyMask(const uint8_t* mask, const uint8_t* src, uint8_t* dst, size_t count);
    // The same for a run of one value: dst[i] = (mask[i] * value + 254) / 255.
    static void multiplyMaskRun(const uint8_t* mask, uint8_t value, uint8_t* dst, size_t count);

private:
    void writeDebugImage(const uint8_t* data, int stride, const std::string& path);
    // The mask's bytes, loaded when first needed. False when out of memory.
    bool ensureMask() const;
    static bool maskOn();
    // Points the prepared image at the surface (masked as it is sent).
    int prepareSurface(cairo_surface_t* surface);
    int drawSvg(const std::string& svg);
    // Inflates a .qsl layer: its runs kept (whole inflate) or expanded into
    // m_sendBuffer (windowed). 0, or nonzero when the layer must go through
    // decodeLayer for its exact error code. Throws std::bad_alloc when the
    // frame cannot be had.
    int expandLayer(const uint8_t* data, int length, bool masked, size_t total);
    void clearPrepared();

    int m_width = 0;
    int m_height = 0;
    float m_calibrationX = 1.0f;
    float m_calibrationY = 1.0f;
    std::vector<uint32_t> m_correctX;
    std::vector<uint32_t> m_correctY;
    std::vector<int> m_correctIndex;
    std::vector<int> m_w00, m_w01, m_w10, m_w11;
    int m_xSign = 1;
    int m_ySign = 1;
    float m_pixelsPerMmX = 0.0f;
    float m_pixelsPerMmY = 0.0f;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_rotation = 0.0f;
    float m_widthMm = 0.0f;
    float m_heightMm = 0.0f;
    FPGAControl* m_fpga = nullptr;
    std::atomic<const StickPath*> m_stick{nullptr};
    cairo_surface_t* m_surface = nullptr;
    mutable std::vector<uint8_t> m_mask;  // empty until used
    std::string m_maskPath;               // the last mask file that loaded
    PageBuffer m_sendBuffer;             // the masked or expanded image
    PageBuffer m_runs;                   // a .qsl layer's run stream, inflated whole
    libdeflate_decompressor* m_inflater = nullptr;
    static size_t s_wholeInflateLimit;
    // What is ready to send: a frame (masked already), the surface (mask
    // still to apply when m_preparedMasked) or the run stream in m_runs.
    enum class Prepared { None, Frame, Surface, Runs };
    Prepared m_preparedKind = Prepared::None;
    const uint8_t* m_prepared = nullptr;  // the frame or the surface's pixels
    int m_preparedStride = 0;
    bool m_preparedMasked = false;
    size_t m_runLength = 0;               // the kept run stream's bytes
    std::unique_ptr<RunExpander> m_rowExpander;  // where the rows sent so far ended
    std::vector<uint8_t> m_decodeWork;   // packed decode target when stride != width
    std::vector<uint8_t> m_rleWork;      // the decoder's run-length stream, kept between layers
    TimeCounter m_timer;
};
