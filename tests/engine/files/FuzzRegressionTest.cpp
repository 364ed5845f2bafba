// Runs every fuzz entry over the committed regression corpus (inputs that
// once crashed or hung a reader) and over seeds made by the fixture writers.
#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FuzzEntries.h"
#include "engine/files/PrintFileParser.h"
#include "engine/files/SvgParser.h"
#include "PrintFileFixtures.h"
#include "TempDir.h"

namespace {

// The committed inputs of one target. Its folder must be there: a folder
// that went missing would otherwise replay nothing and pass.
std::vector<std::string> corpusFiles(const std::string& name)
{
    std::string dir = std::string(FUZZ_CORPUS_DIR) + "/" + name;
    std::vector<std::string> files;
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        ADD_FAILURE() << "no corpus folder " << dir;
        return files;
    }
    ::closedir(d);
    for (const auto& f : listDir(dir))
        files.push_back(dir + "/" + f);
    std::sort(files.begin(), files.end());
    EXPECT_FALSE(files.empty()) << "an empty corpus folder " << dir;
    return files;
}

int run(const FuzzEntry& e, const std::string& bytes)
{
    return e.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// How far a reader got through a print file: the result of opening it (the
// header and the parameters), then of reading every layer (0, or -10 for a
// missing layer, -11 for a layer that is not the one asked for, else the
// reader's own result).
struct JobRead {
    int open = -1;
    int layers = -1;
};

JobRead readSvgxJob(const std::string& path)
{
    JobRead r;
    SvgParser parser(path, 1024);
    r.open = parser.open();
    if (r.open != 0 || parser.params().model.layerCount == 0)
        return r;
    for (unsigned n = 0; n < parser.params().model.layerCount; ++n) {
        const std::string layer = parser.getlayer(n);
        if (layer.empty()) {
            r.layers = -10;
            return r;
        }
        int id = -1;
        if (SvgParser::getLayerInfo(layer, &id, nullptr, nullptr) != 0 || id != int(n)) {
            r.layers = -11;
            return r;
        }
    }
    r.layers = 0;
    return r;
}

JobRead readQslJob(const std::string& path, int xRes, int yRes)
{
    JobRead r;
    PrintFileParser parser;
    parser.setMachineResolution(xRes, yRes);
    r.open = parser.checkFile(path, true);
    const unsigned count = parser.printParams().layerCount;
    if (r.open != 0 || count == 0)
        return r;
    std::vector<uint8_t> image(size_t(xRes) * size_t(yRes));
    std::vector<uint8_t> work;
    for (unsigned n = 0; n < count; ++n) {
        int got = parser.nextPrintParam();
        if (got != int(n)) {
            r.layers = got < 0 ? got : -11;
            return r;
        }
        const std::string& data = parser.getLayerData(int(n));
        if (data.empty()) {
            r.layers = -10;
            return r;
        }
        got = PrintFileParser::decodeLayer(image.data(), int(image.size()), work,
                                           reinterpret_cast<const uint8_t*>(data.data()), int(data.size()));
        if (got != 0) {
            r.layers = got;
            return r;
        }
    }
    r.layers = 0;
    return r;
}

uint32_t u32At(const std::string& bytes, size_t offset)
{
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

}  // namespace

TEST(FuzzRegression, CommittedCorpusRunsClean)
{
    for (size_t i = 0; i < kFuzzEntryCount; ++i) {
        for (const auto& file : corpusFiles(kFuzzEntries[i].name)) {
            SCOPED_TRACE(file);
            EXPECT_EQ(0, run(kFuzzEntries[i], readFile(file)));
        }
    }
}

TEST(FuzzRegression, EntriesSurviveValidAndTruncatedFiles)
{
    fixtures::SvgxFile svgx = fixtures::SvgxFile::withLayers(4);
    fixtures::QslFile qsl;
    std::string inputs[] = {fixtures::buildSvgx(svgx), fixtures::buildQsl(qsl)};
    for (size_t i = 0; i < kFuzzEntryCount; ++i) {
        for (const std::string& whole : inputs) {
            // Every cut of a valid file is a corrupt file a reader must survive.
            for (size_t cut = 0; cut <= whole.size(); cut += std::max<size_t>(1, whole.size() / 97)) {
                EXPECT_EQ(0, run(kFuzzEntries[i], whole.substr(0, cut)));
            }
        }
    }
}

// A cut file is refused: by the reader's result when the cut is in the
// header or the parameters, else at the layer it cut; only the whole file
// reads whole.
TEST(FuzzRegression, ReadersRefuseTruncatedFiles)
{
    TempDir dir;
    const std::string path = dir.file("cut");

    const std::string svgx = fixtures::buildSvgx(fixtures::SvgxFile::withLayers(4));
    writeFile(path, svgx);
    JobRead whole = readSvgxJob(path);
    ASSERT_EQ(0, whole.open);
    ASSERT_EQ(0, whole.layers);
    ASSERT_NE(std::string::npos, svgx.find("</printparams>"));
    const size_t paramsEnd = svgx.find("</printparams>") + std::strlen("</printparams>");
    const size_t layersEnd = svgx.rfind("</g>") + 4;  // what follows is no part of the job
    ASSERT_LT(paramsEnd, layersEnd);
    for (size_t cut = 0; cut < layersEnd; cut += std::max<size_t>(1, layersEnd / 199)) {
        SCOPED_TRACE(".svgx cut at " + std::to_string(cut) + " of " + std::to_string(svgx.size()));
        writeFile(path, svgx.substr(0, cut));
        JobRead r = readSvgxJob(path);
        if (cut < paramsEnd) {
            EXPECT_EQ(-1, r.open);
        }
        else
            EXPECT_TRUE(r.open == 0 && r.layers != 0) << r.open << " " << r.layers;
    }

    fixtures::QslFile file;
    const std::string qsl = fixtures::buildQsl(file);
    const int x = int(file.block.xRes), y = int(file.block.yRes);
    writeFile(path, qsl);
    whole = readQslJob(path, x, y);
    ASSERT_EQ(0, whole.open);
    ASSERT_EQ(0, whole.layers);
    // The header's offsets: parameters at 24, layer table at 28.
    const size_t qslParamsEnd = u32At(qsl, 24) + sizeof(QslPrintParams);
    const size_t tableEnd = u32At(qsl, 28) + size_t(file.layers) * sizeof(QslLayerRecord);
    const size_t openEnd = std::max(std::max(sizeof(QslHeader), qslParamsEnd), tableEnd);
    ASSERT_LT(openEnd, qsl.size());
    for (size_t cut = 0; cut < qsl.size(); cut += std::max<size_t>(1, qsl.size() / 199)) {
        SCOPED_TRACE(".qsl cut at " + std::to_string(cut) + " of " + std::to_string(qsl.size()));
        writeFile(path, qsl.substr(0, cut));
        JobRead r = readQslJob(path, x, y);
        if (cut < openEnd) {
            EXPECT_LT(r.open, 0);
        }
        else
            EXPECT_TRUE(r.open == 0 && r.layers != 0) << r.open << " " << r.layers;
    }
    // One byte short is short too.
    writeFile(path, qsl.substr(0, qsl.size() - 1));
    JobRead r = readQslJob(path, x, y);
    EXPECT_EQ(0, r.open);
    EXPECT_NE(0, r.layers);
}
