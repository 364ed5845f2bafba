#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <QByteArray>

#include "engine/files/PrintWorkPara.h"

// Reader of ".qsl" print files: a fixed header, two preview images, one block
// of print parameters, one record per layer with optional per-layer overrides,
// and each layer image as a zlib-compressed run-length stream.
//
// All integers in the file are little-endian (as on the board and the PC).
// A print file is outside input: every offset, length and count taken from
// it is checked against the file's size (and the layer data also against the
// machine's resolution) before it sizes a buffer or a read.

// Compression format of the layer images. Only ComprRleZlib is defined.
enum ComprFormat : uint16_t {
    ComprRleZlib = 3,
};

#pragma pack(push, 1)
struct QslHeader {
    char magic[2];              // "KV"
    uint16_t comprFormat;       // ComprFormat
    uint8_t version[4];         // 0, major, minor, patch
    uint8_t reserved1[12];
    uint32_t thumbnailOffset;   // 0 = no previews
    uint32_t paramsOffset;
    uint32_t layerTableOffset;
    uint8_t reserved2[80];
};

struct QslThumbnailTable {
    uint32_t smallLength;
    uint32_t smallOffset;
    uint32_t normalLength;
    uint32_t normalOffset;
    uint8_t reserved[16];
};

struct QslPrintParams {
    uint32_t xRes;
    uint32_t yRes;
    uint8_t reserved1[36];
    float projectionAdjustX;
    float projectionAdjustY;
    char materialName[256];
    float volume;
    uint8_t reserved2[24];
    float layerHeight;
    uint16_t liftV;          // base-layer fast lift speed x 100
    uint16_t dropV;          // base-layer fast drop speed x 100
    uint16_t attachTime;     // 10 ms
    uint16_t reserved3;
    uint32_t attachLayer;
    uint32_t buildInLayer;
    uint32_t layerCount;
    uint16_t liftIX, liftIV;
    uint8_t reserved4[4];
    uint16_t liftIIX, liftIIV;
    uint8_t reserved5[4];
    uint16_t dropIX, dropIV;
    uint8_t reserved6[4];
    uint16_t dropIIX, dropIIV;
    uint8_t reserved7[4];
    uint16_t settleTime;     // 10 ms
    uint16_t releaseTime;    // 10 ms
    uint16_t breatheTime;    // 10 ms
    uint8_t reserved8[6];
    uint16_t baseTime;       // 10 ms
    uint16_t furtherTime1;   // 10 ms
    uint16_t furtherTime2;   // 10 ms
    uint16_t furtherTime3;   // 10 ms
    uint8_t reserved9[24];
};

struct QslLayerRecord {
    uint64_t index;
    uint64_t specialOffset;  // 0 = none; the low 32 bits are used
    uint64_t dataLength;
    uint64_t dataOffset;     // the low 32 bits are used
    uint8_t reserved[48];
};

struct QslLayerSpecial {
    float layerHeight;       // applies only when above 0
    uint16_t liftIX, liftIV;
    uint8_t reserved1[4];
    uint16_t liftIIX, liftIIV;
    uint8_t reserved2[4];
    uint16_t dropIX, dropIV;
    uint8_t reserved3[4];
    uint16_t dropIIX, dropIIV;
    uint8_t reserved4[4];
    uint16_t baseTime;
    uint16_t furtherTime1;
    uint16_t furtherTime2;
    uint16_t furtherTime3;
    uint8_t reserved5[4];
    uint16_t settleTime;
    uint16_t releaseTime;
    uint16_t breatheTime;
    uint8_t reserved6[6];
};
#pragma pack(pop)

static_assert(sizeof(QslHeader) == 112, "QslHeader layout");
static_assert(sizeof(QslThumbnailTable) == 32, "QslThumbnailTable layout");
static_assert(sizeof(QslPrintParams) == 436, "QslPrintParams layout");
static_assert(sizeof(QslLayerRecord) == 80, "QslLayerRecord layout");
static_assert(sizeof(QslLayerSpecial) == 60, "QslLayerSpecial layout");

class PrintFileParser {
public:
    PrintFileParser();
    ~PrintFileParser();
    PrintFileParser(const PrintFileParser&) = delete;
    PrintFileParser& operator=(const PrintFileParser&) = delete;

    // What the machine is: its mask resolution (configuration "XRes",
    // "YRes") bounds the layer data a file may hand out, and its printing
    // parameters ("PrintingPara.json") stand in for the 0xFFFF fields. Set
    // both before checkFile(); without a resolution the file's own one is
    // used as the bound.
    void setMachineResolution(int xRes, int yRes);
    void setMachinePrintingPara(const PrintingPara& para);

    // Opens the file (unless one is open) and reads the header; with
    // readParams also the parameter block. The error number when the file
    // cannot be opened, -1 short header, -2 wrong magic or short block.
    int checkFile(const std::string& path, bool readParams);
    int readHead();
    int readGeneralData();

    bool checkVersion();
    int checkResolution(int xRes, int yRes);
    // True when the layer images are in a format the renderer decodes
    // (ComprRleZlib). A print must refuse a file for which this is false.
    bool isDecodable() const;

    // Record n and its per-layer overrides into the work parameters: n, or
    // -1 record unreadable, -2 index mismatch, -3 overrides unreadable.
    int getPrintParam(int n);
    int nextPrintParam();
    // Layer n's compressed data (empty on any failure). The text is owned by
    // the reader and replaced by the next call.
    const std::string& getLayerData(int n);
    const std::string& nextLayerData();

    // The previews: 0, -1 no thumbnail table, -2 short table, -3 short or
    // out-of-file image.
    int getSmallThumb(QByteArray& data);
    int getNormalThumb(QByteArray& data);

    // Expands one layer into image (size bytes, one per pixel): 0, -1 zlib
    // error, -2 decoded length differs from the stored one, -3 image not
    // filled, -10 more pixels than the image holds, -5 out of memory.
    // work is a buffer the caller keeps between layers.
    static int decodeLayer(uint8_t* image, int size, std::vector<uint8_t>& work,
                           const uint8_t* data, int length);

    // Writes a sample file: args[0] the output path, args[1] and args[2]
    // (optional) the small and the normal preview image files. 0 or -1.
    static int writeTestFile(const std::vector<std::string>& args);

    const QslHeader& header() const { return m_header; }
    const QslPrintParams& printParams() const { return m_params; }
    const PrintWorkPara& workPara() const { return m_workPara; }
    int currentLayer() const { return m_currentLayer; }
    // The material name of the block as text (bounded by its field).
    std::string materialName() const;

private:
    int readAt(uint64_t offset, void* buffer, size_t length);
    int readRecord(int n, QslLayerRecord& record, const char* who);
    int readThumb(bool normal, QByteArray& data);
    void applyMachineDefaults();
    void buildWorkPara();
    uint64_t maxLayerDataLength() const;

    FILE* m_file = nullptr;
    uint64_t m_fileSize = 0;
    QslHeader m_header;
    QslPrintParams m_params;
    PrintWorkPara m_workPara;
    PrintingPara m_machinePara;
    int m_machineXRes = 0;
    int m_machineYRes = 0;
    int m_currentLayer = -1;
    std::string m_layerData;
};
