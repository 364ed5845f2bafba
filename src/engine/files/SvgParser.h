#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <QDomElement>
#include <QString>

#include "engine/files/PrintWorkPara.h"

// Reader of ".svgx" print files: a 28-byte header, a preview image and an
// SVG text in which a `printparams` element carries the print parameters and
// one group per layer carries that layer's outlines.
//
// The SVG text is read line by line (a line ends at a newline byte); the
// elements searched for must begin a line. A print file is outside input: the
// header's offsets are checked against the file size, a line or a layer is
// never collected beyond a fixed limit, and a layer found once is found again
// by its file position, so reading layers in any order scans the file once.

// The print parameters of a ".svgx" file: the model record as the file
// gives it (an absent attribute leaves the ".svgx" default: layer height
// 0.1 mm, 8 transition layers, light intensity 1, full-size projection; the
// file's projection per cent is kept as a scale factor), and the model's
// extent.
struct SvgPrintParams {
    SvgPrintParams();

    ModelInfo model;
    float minX = 0, minY = 0, minZ = 0, maxX = 0, maxY = 0, maxZ = 0;
};

// The root element of a parsed XML document and the directory it came from.
class XmlRoot {
public:
    // From a document's bytes (directory empty).
    explicit XmlRoot(const QByteArray& document);
    // From an XML file: its root element and the file's absolute directory.
    explicit XmlRoot(const QString& path);

    QDomElement root;
    QString directory;
};

class SvgParser {
public:
    // The text that marks a read failure (the out-of-memory code of the print
    // job); also given when a layer is larger than a layer can be.
    static const char* const kReadError;
    // Header of an SVG document built around one layer group, and its footer.
    static const char* const kSvgHeader;
    static const char* const kSvgFooter;
    // The longest text collected for one element (a layer or the parameters).
    static const size_t kMaxNodeBytes;
    // The longest text taken as the print parameters.
    static const size_t kMaxParamsBytes;

    SvgParser(const std::string& path, int bufferSize);
    ~SvgParser();
    SvgParser(const SvgParser&) = delete;
    SvgParser& operator=(const SvgParser&) = delete;

    // Opens the file, reads the header and the print parameters: 0 or -1.
    int open();
    const SvgPrintParams& params() const { return m_params; }
    // The header's type text (up to its NUL, at most 16 bytes).
    const std::string& typeText() const { return m_typeText; }
    uint32_t svgOffset() const { return m_svgOffset; }

    // Layer n as a complete SVG document, or an empty text.
    std::string getlayer(unsigned int n);
    // The next layer group after the read position as a complete SVG
    // document; empty at the end; kReadError after a read failure.
    std::string getNextLayer();
    // Collects from the read position the lines from the first that begins
    // with begin up to the first later one that begins with end.
    std::string findNodeText(const char* begin, const char* end);

    // The number N of the first group id "layer-N" of a layer document, -1
    // when there is none or it is not a plain decimal number (a cheap scan,
    // no XML parse).
    static int layerNumber(const std::string& layerDocument);
    // Layer number, area and perimeter of one layer document: 0 or -1.
    static int getLayerInfo(const std::string& layerDocument, int* layer, float* area,
                            float* perimeter);
    // Reads up to length bytes from the read position into buffer and appends
    // a NUL (buffer holds length + 1): the count read, or -1.
    int readRaw(char* buffer, int length);
    void printParams() const;

private:
    enum class LineResult { Line, End, Error };
    LineResult readLine(std::string& line, size_t keep, bool* truncated);
    bool seekTo(uint64_t offset);
    uint64_t tell() const { return m_pos; }
    bool atEnd();
    bool fillBuffer();
    bool buffered(const char** start, size_t* avail);
    int parse();
    void parseParams(const QDomElement& element);
    void noteLayerStart(const std::string& line, uint64_t offset);
    std::string collectFrom(uint64_t offset, const char* end);

    std::string m_path;
    int m_fd = -1;
    uint64_t m_fileSize = 0;
    std::string m_typeText;
    uint32_t m_svgOffset = 0;
    SvgPrintParams m_params;
    std::vector<char> m_workBuffer;

    // Buffered reading: m_pos is the read position; the buffer holds the
    // file bytes [m_bufferStart, m_bufferStart + m_bufferLength).
    std::vector<char> m_readBuffer;
    uint64_t m_pos = 0;
    uint64_t m_bufferStart = 0;
    size_t m_bufferLength = 0;
    bool m_readFailed = false;

    // File position of the first line of each layer group seen so far, and
    // how far the file has been indexed.
    std::unordered_map<uint64_t, uint64_t> m_layerStarts;
    uint64_t m_indexedUpTo = 0;
    bool m_indexFull = false;
    size_t m_nodeLimit = kMaxNodeBytes;
};

// Shared calculators of the print engine.

// Measured seconds per layer for the print-time estimate; negative = none.
void setLayerSeconds(float seconds);
float getLayerSeconds();
// The fixed motion time per layer of the estimate.
float getMoveSeconds();

// Duty/lux conversion through the light-intensity table (the decimal texts
// of "Duty" and "Lux", both ascending, entry i of one matching entry i of the
// other). 0, or -1 when the lists are unequal in length or hold fewer than 2
// entries, -2 out of range, -3 not found. The result is written only on
// success.
int changeDuty2Lux(const std::vector<std::string>& dutyList,
                   const std::vector<std::string>& luxList, int duty, int* lux);
int changeLux2Duty(const std::vector<std::string>& dutyList,
                   const std::vector<std::string>& luxList, int lux, int* duty);
// The same through the machine's table (LightIntensitySTA.json).
int changeDuty2Lux(int duty, int* lux);
int changeLux2Duty(int lux, int* duty);

// The exposure factor of a layer of the given area (mm²), for mode -1 only
// (any other mode returns 0 at once): (R / area)² limited to 0.3 ... 3, with
// R a fifth of the build area; logged "A: %f; factor: %f". Returns 0. The
// first two arguments are not used.
int getExposureFactor(int, int, int area, int mode);
