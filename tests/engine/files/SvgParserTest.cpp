/*
 * Checks reading of SVGX print files and the conversions between light duty and lux. Most parser
 * tests alter an in-memory SvgxFile, write it to a temporary folder and give the path to an
 * SvgParser, whose open must return 0 before layers are read. Access by number and sequential
 * access share one position in the file, so the order of calls matters. The light tests pass their
 * tables directly or through the MachineConfig singleton, whose values outlast a single test.
 */
#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "core/MachineConfig.h"
#include "PrintFileFixtures.h"
#include "core/Singleton.h"
#include "engine/files/SvgParser.h"
#include "TempDir.h"

using fixtures::SvgxFile;

namespace {

// GoogleTest builds a new fixture object for each test, so every test starts with its own folder.
class SvgxTest : public ::testing::Test {
protected:
    // Calls with the default name overwrite the same a.svgx, so a test needing several files side
    // by side passes names. EXPECT is used because ASSERT cannot appear in a function that returns
    // a value.
    std::string write(const SvgxFile& file, const char* name = "a.svgx")
    {
        std::string path = dir.file(name);
        EXPECT_TRUE(fixtures::writeSvgx(path, file));
        return path;
    }
    TempDir dir;
};

// The closing quote is part of the search text; without it, looking for layer 1 would also match
// layers 10 and 11.
bool holdsLayer(const std::string& doc, int n)
{
    return doc.find("<g id=\"layer-" + std::to_string(n) + "\"") != std::string::npos;
}

}  // namespace

TEST_F(SvgxTest, PrintParameters)
{
    SvgxFile file = SvgxFile::withLayers(3);
    // Only x is changed, so x and y end up different (0.955 and 1.0) and a mix-up of the two would
    // show.
    fixtures::setAttribute(*file.projectionAdjust, "x", "95.5");
    SvgParser parser(write(file), 1024);
    ASSERT_EQ(0, parser.open());
    const SvgPrintParams& p = parser.params();
    EXPECT_EQ("Grey Resin", p.model.materialName);
    EXPECT_EQ("2024-03-05 14:15:16", p.model.sliceTime);
    EXPECT_FLOAT_EQ(0.05f, p.model.layerHeight);
    EXPECT_FLOAT_EQ(12.5f, p.model.volume);
    EXPECT_EQ(3u, p.model.layerCount);
    EXPECT_EQ(80u, p.model.lightIntensity);
    EXPECT_EQ(3u, p.model.attachLayer);
    EXPECT_EQ(5u, p.model.buildInLayer);
    // Times are held in milliseconds, while the file gives them in seconds.
    EXPECT_EQ(20000u, p.model.attachTime);
    EXPECT_EQ(2500u, p.model.baseTime);
    EXPECT_EQ(0u, p.model.extraTime1);
    EXPECT_FLOAT_EQ(0.955f, p.model.projectionAdjustX);  // per cent in the file
    EXPECT_FLOAT_EQ(1.0f, p.model.projectionAdjustY);
    EXPECT_FLOAT_EQ(-10.0f, p.minX);
    EXPECT_FLOAT_EQ(5.0f, p.maxY);
    EXPECT_FLOAT_EQ(3.0f, p.maxZ);
    EXPECT_EQ("DLP-svgx-v1", parser.typeText());
}

// Each row pairs one edit of the file with one getter for the field it affects. The getter returns
// double so that integer and float fields fit in the same column.
TEST_F(SvgxTest, AttributeConversionsAndDefaults)
{
    struct Case {
        const char* name;
        std::function<void(SvgxFile&)> change;
        std::function<double(const SvgPrintParams&)> got;
        double expected;
    };
    using P = const SvgPrintParams&;
    // Absent and unreadable values differ: a missing layerheight falls back to 0.1, while "abc" is
    // read as 0. Light intensity never drops below 1 in these rows, and a negative time becomes 0.
    // A missing buildinlayer gives 8 whether the attribute or its whole element is gone.
    const Case cases[] = {
        {"attachtime 2.5 s", [](SvgxFile& f) { fixtures::setAttribute(*f.projectionTime, "attachtime", "2.5"); },
         [](P p) { return p.model.attachTime; }, 2500},
        {"basetime 0.3 s", [](SvgxFile& f) { fixtures::setAttribute(*f.projectionTime, "basetime", "0.3"); },
         [](P p) { return p.model.baseTime; }, 300},
        {"negative time", [](SvgxFile& f) { fixtures::setAttribute(*f.projectionTime, "basetime", "-4"); },
         [](P p) { return p.model.baseTime; }, 0},
        {"lightintensity 0.5", [](SvgxFile& f) { fixtures::setAttribute(f.printParams, "lightintensity", "0.5"); },
         [](P p) { return p.model.lightIntensity; }, 1},
        {"lightintensity 0", [](SvgxFile& f) { fixtures::setAttribute(f.printParams, "lightintensity", "0"); },
         [](P p) { return p.model.lightIntensity; }, 1},
        {"lightintensity absent", [](SvgxFile& f) { fixtures::removeAttribute(f.printParams, "lightintensity"); },
         [](P p) { return p.model.lightIntensity; }, 1},
        {"layerheight absent", [](SvgxFile& f) { fixtures::removeAttribute(f.printParams, "layerheight"); },
         [](P p) { return p.model.layerHeight; }, 0.1},
        {"layerheight not a number", [](SvgxFile& f) { fixtures::setAttribute(f.printParams, "layerheight", "abc"); },
         [](P p) { return p.model.layerHeight; }, 0},
        {"layercount not an integer", [](SvgxFile& f) { fixtures::setAttribute(f.printParams, "layercount", "3.5"); },
         [](P p) { return p.model.layerCount; }, 0},
        {"no projectiontime: buildInLayer", [](SvgxFile& f) { f.projectionTime.reset(); },
         [](P p) { return p.model.buildInLayer; }, 8},
        {"no projectiontime: attachTime", [](SvgxFile& f) { f.projectionTime.reset(); },
         [](P p) { return p.model.attachTime; }, 0},
        {"no projectiontime: baseTime", [](SvgxFile& f) { f.projectionTime.reset(); },
         [](P p) { return p.model.baseTime; }, 0},
        {"buildinlayer absent", [](SvgxFile& f) { fixtures::removeAttribute(*f.projectionTime, "buildinlayer"); },
         [](P p) { return p.model.buildInLayer; }, 8},
        // Full size when the file says nothing about the projection scale.
        {"no projectionadjust: x", [](SvgxFile& f) { f.projectionAdjust.reset(); },
         [](P p) { return p.model.projectionAdjustX; }, 1},
        {"no projectionadjust: y", [](SvgxFile& f) { f.projectionAdjust.reset(); },
         [](P p) { return p.model.projectionAdjustY; }, 1},
        {"projectionadjust without y", [](SvgxFile& f) { fixtures::removeAttribute(*f.projectionAdjust, "y"); },
         [](P p) { return p.model.projectionAdjustY; }, 1},
        {"no printrange", [](SvgxFile& f) { f.printRange.reset(); }, [](P p) { return p.maxX; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model per row keeps one row's edit from leaking into the next.
        SvgxFile file = SvgxFile::withLayers(2);
        c.change(file);
        SvgParser parser(write(file), 1024);
        ASSERT_EQ(0, parser.open());
        // The tolerance is needed because a float 0.1 widened to double is not equal to the double
        // 0.1.
        EXPECT_NEAR(c.expected, c.got(parser.params()), 1e-6);
    }
}

TEST_F(SvgxTest, OpenFailures)
{
    SvgParser missing(dir.file("none.svgx"), 1024);
    EXPECT_EQ(-1, missing.open());

    // The single leading space is the point: the parameter element counts only when it starts at
    // column 0, so this file is treated as having none.
    SvgxFile indented = SvgxFile::withLayers(2);
    indented.withPrintParams = false;
    indented.linesBefore = {" <printparams layercount=\"2\">", "</printparams>"};
    SvgParser p1(write(indented, "indented.svgx"), 1024);
    EXPECT_EQ(-1, p1.open());
    EXPECT_EQ(8u, p1.params().model.buildInLayer);  // defaults kept

    SvgxFile none = SvgxFile::withLayers(2);
    none.withPrintParams = false;
    SvgParser p2(write(none, "none.svgx"), 1024);
    EXPECT_EQ(-1, p2.open());

    std::string shortFile = dir.file("short.svgx");
    // The explicit length of 20 keeps the zero bytes; without it the string would end after the
    // first eight characters. The file stops right there, before any SVG text.
    writeFile(shortFile, std::string("DLP-svgx\0\0\0\0\0\0\0\0\x1c\0\0\0", 20));
    SvgParser p3(shortFile, 1024);
    EXPECT_EQ(-1, p3.open());

    SvgParser directory(dir.path(), 1024);
    EXPECT_EQ(-1, directory.open());
    std::string fifo = dir.file("fifo.svgx");
    // Nobody writes to this pipe, so an ordinary blocking open for reading would hang the test
    // instead of returning -1.
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    SvgParser pipe(fifo, 1024);
    EXPECT_EQ(-1, pipe.open());

    // A parameter element that never ends within reason.
    SvgxFile endless = SvgxFile::withLayers(2);
    // The closing tag is present, but 40000 lines of 48 characters put nearly two megabytes before
    // it. The refusal therefore comes from a limit on the element and not from a missing end.
    endless.withPrintParams = false;
    endless.linesBefore = {"<printparams layercount=\"2\">"};
    for (int i = 0; i < 40000; ++i)
        endless.linesBefore.push_back("<projectiontime attachlayer=\"1\" basetime=\"2.5\"/>");
    endless.linesBefore.push_back("</printparams>");
    SvgParser p5(write(endless, "endless.svgx"), 1024);
    EXPECT_EQ(-1, p5.open());

    SvgxFile farOffset = SvgxFile::withLayers(2);
    // This is the largest signed 32-bit value, far past the end of the small file.
    farOffset.svgOffset = 0x7FFFFFFF;
    SvgParser p4(write(farOffset, "far.svgx"), 1024);
    EXPECT_EQ(-1, p4.open());
}

TEST_F(SvgxTest, TypeTextIsBoundedByItsField)
{
    SvgxFile file = SvgxFile::withLayers(1);
    file.typeText = "DLP-0123456789ABCDEF-longer-than-the-field";
    SvgParser parser(write(file), 1024);
    ASSERT_EQ(0, parser.open());
    // The expected text is 16 characters long, the width of the field. A longer type fills it
    // without a terminator, so reading has to stop by count.
    EXPECT_EQ("DLP-0123456789AB", parser.typeText());
}

TEST_F(SvgxTest, LayerByNumber)
{
    // Layers are numbered from 0, so twelve of them end at 11 and asking for 12 gives an empty
    // string.
    SvgxFile file = SvgxFile::withLayers(12);
    SvgParser parser(write(file), 1024);
    ASSERT_EQ(0, parser.open());

    std::string one = parser.getlayer(1);
    EXPECT_TRUE(holdsLayer(one, 1));
    EXPECT_FALSE(holdsLayer(one, 10));
    // A layer comes back as a document of its own: the fixed header at position 0 and the
    // six-character end tag as the very last text.
    EXPECT_EQ(0u, one.find(SvgParser::kSvgHeader));
    EXPECT_EQ(one.size() - 6, one.rfind("</svg>"));
    EXPECT_NE(std::string::npos, one.find(fixtures::squarePath(1.1f)));

    EXPECT_EQ("", parser.getlayer(12));
    // Any order, each layer exactly once.
    for (int n : {11, 0, 10, 5, 5, 1, 9}) {
        // The sequence jumps forwards and backwards, asks for 5 twice and includes 1, 10 and 11,
        // whose numbers begin alike. A parser that could only move forwards would fail at the
        // second request.
        std::string layer = parser.getlayer(unsigned(n));
        EXPECT_TRUE(holdsLayer(layer, n)) << n;
        for (int other = 0; other < 12; ++other) {
            if (other != n) {
                EXPECT_FALSE(holdsLayer(layer, other)) << n << " holds " << other;
            }
        }
    }
}

TEST_F(SvgxTest, OnlyTheExactGroupTextIsALayer)
{
    // The decoys look like layers to a loose number parser, which would take "01" for 1 and "2x"
    // for 2. The path starting at 9 9 exists only in a decoy, so finding it in a result means a
    // decoy was picked up or swallowed by a neighbour.
    SvgxFile file = SvgxFile::withLayers(3);
    file.linesBetween = {"<g id=\"layer-01\">", "<path d=\"M 9 9 L 9 9 Z\"/>", "</g>",
                         "<g id=\"layer-2x\">", "</g>", "<g id=\"layer-7\">", "</g>"};
    SvgParser parser(write(file), 1024);
    ASSERT_EQ(0, parser.open());
    for (unsigned n : {2u, 1u, 0u}) {
        std::string layer = parser.getlayer(n);
        EXPECT_TRUE(holdsLayer(layer, int(n))) << n;
        EXPECT_EQ(std::string::npos, layer.find("M 9 9")) << n;
    }
}

TEST_F(SvgxTest, LayerNumberNotInTheFile)
{
    SvgxFile file = SvgxFile::withLayers(3);
    // The header now promises five layers while the file holds 0 to 2, so 3 and 4 pass a check
    // against the count and must fail in the search itself. Reading layer 2 between them shows
    // that a failed search leaves the parser usable.
    fixtures::setAttribute(file.printParams, "layercount", "5");
    SvgParser parser(write(file), 1024);
    ASSERT_EQ(0, parser.open());
    EXPECT_EQ("", parser.getlayer(4));
    EXPECT_TRUE(holdsLayer(parser.getlayer(2), 2));
    EXPECT_EQ("", parser.getlayer(3));
}

TEST_F(SvgxTest, NextLayerReadsInFileOrder)
{
    SvgxFile file = SvgxFile::withLayers(4);
    // The support group starts at column 0 but is not a layer, so sequential reading has to step
    // over it without returning it or adding it to a layer.
    file.linesBetween = {"<g id=\"support\">", "<path d=\"M 0 0 L 1 0 1 1 Z\"/>", "</g>"};
    file.layers[2].lines.push_back("  <g class=\"inner\">");  // only lines at column 0 count
    SvgParser parser(write(file), 1024);
    ASSERT_EQ(0, parser.open());
    for (int n = 0; n < 4; ++n) {
        std::string layer = parser.getNextLayer();
        EXPECT_TRUE(holdsLayer(layer, n)) << n;
        EXPECT_EQ(std::string::npos, layer.find("support"));
    }
    // Reaching the end is a stable state: asking again still gives an empty string.
    EXPECT_EQ("", parser.getNextLayer());
    EXPECT_EQ("", parser.getNextLayer());

    // getlayer goes back: the sequence then continues after that layer.
    EXPECT_TRUE(holdsLayer(parser.getlayer(1), 1));
    EXPECT_TRUE(holdsLayer(parser.getNextLayer(), 2));
}

TEST_F(SvgxTest, UnclosedLastLayer)
{
    SvgxFile file = SvgxFile::withLayers(2);
    std::string bytes = fixtures::buildSvgx(file);
    // Cut the file inside layer 1, after its path line.
    size_t cut = bytes.find("</g>", bytes.find("layer-1"));
    // The search for the closing tag starts at the text of layer 1, which skips the tag of layer
    // 0. Cutting there removes the end of the whole SVG as well, yet the layer must still be
    // returned with its path.
    bytes.resize(cut);
    std::string path = dir.file("cut.svgx");
    writeFile(path, bytes);
    SvgParser parser(path, 1024);
    ASSERT_EQ(0, parser.open());
    std::string layer = parser.getlayer(1);
    EXPECT_TRUE(holdsLayer(layer, 1));
    EXPECT_NE(std::string::npos, layer.find("<path"));
}

TEST_F(SvgxTest, OversizedLayerIsAReadErrorNotAnAllocation)
{
    SvgxFile file = SvgxFile::withLayers(3);
    // This one line exceeds the limit by 16 bytes even before the group's own tags are counted.
    file.layers[1].lines = {std::string(SvgParser::kMaxNodeBytes + 16, 'x')};
    SvgParser parser(write(file), 1024);
    ASSERT_EQ(0, parser.open());
    EXPECT_TRUE(holdsLayer(parser.getNextLayer(), 0));
    // The two ways of reading report the same layer differently: getNextLayer returns kReadError,
    // while getlayer answers with an empty string, as it does for a number that is not there.
    EXPECT_EQ(SvgParser::kReadError, parser.getNextLayer());
    EXPECT_EQ("", parser.getlayer(1));
    // The layer after it is still found.
    EXPECT_TRUE(holdsLayer(parser.getlayer(2), 2));
}

TEST_F(SvgxTest, LayerInfo)
{
    SvgxFile file = SvgxFile::withLayers(3);
    file.layers[2].groupAttributes = " area=\"12.5\" perimeter=\"40.25\"";
    SvgParser parser(write(file), 1024);
    ASSERT_EQ(0, parser.open());
    int layer = -1;
    float area = -1, perimeter = -1;
    // getLayerInfo is static and works on the document text that getlayer returned, so it needs no
    // open file of its own.
    EXPECT_EQ(0, SvgParser::getLayerInfo(parser.getlayer(2), &layer, &area, &perimeter));
    EXPECT_EQ(2, layer);
    EXPECT_FLOAT_EQ(12.5f, area);
    EXPECT_FLOAT_EQ(40.25f, perimeter);
    // Layer 0 has no area attribute. The outputs still hold the values of layer 2, so the area of
    // 0 proves that a missing attribute is written as 0 and not skipped.
    EXPECT_EQ(0, SvgParser::getLayerInfo(parser.getlayer(0), &layer, &area, &perimeter));
    EXPECT_EQ(0, layer);
    EXPECT_FLOAT_EQ(0, area);
    EXPECT_EQ(-1, SvgParser::getLayerInfo("not xml <", &layer, &area, &perimeter));
}

TEST_F(SvgxTest, ReadRaw)
{
    SvgxFile file = SvgxFile::withLayers(1);
    SvgParser parser(write(file), 1024);
    // The ninth byte is for the terminator. The string comparison below needs one and the test
    // never writes it, so readRaw must add it after the eight bytes read.
    char buffer[9];
    EXPECT_EQ(-1, parser.readRaw(buffer, 8));
    ASSERT_EQ(0, parser.open());
    ASSERT_EQ(8, parser.readRaw(buffer, 8));
    // After open, raw reading starts at the SVG text and not at the type text that heads the file.
    EXPECT_STREQ("<?xml ve", buffer);
}

TEST(LightCalculators, DutyAndLux)
{
    std::vector<std::string> duty{"10", "20"}, lux{"100", "300"};
    int value = 0;
    // 15 lies halfway between 10 and 20, so the result is halfway between 100 and 300.
    EXPECT_EQ(0, changeDuty2Lux(duty, lux, 15, &value));
    EXPECT_EQ(200, value);
    EXPECT_EQ(0, changeDuty2Lux(duty, lux, 20, &value));
    EXPECT_EQ(300, value);
    // The result is cut, not rounded: with the extra lux counted inside an interval, 10 + 99 * 10
    // / 200 is 14.95, which becomes 14.
    EXPECT_EQ(0, changeLux2Duty(duty, lux, 198, &value));
    EXPECT_EQ(14, value);
    // The codes separate the causes: -2 for a value outside the table, -1 for a table with fewer
    // than two points.
    EXPECT_EQ(-2, changeDuty2Lux(duty, lux, 9, &value));
    EXPECT_EQ(-2, changeLux2Duty(duty, lux, 301, &value));
    EXPECT_EQ(-1, changeDuty2Lux({"10"}, {"100"}, 10, &value));

    setLayerSeconds(12.5f);
    EXPECT_FLOAT_EQ(12.5f, getLayerSeconds());
    // A negative value is stored and read back as negative. The move time checked afterwards is
    // still 6.5, so it does not follow this setting.
    setLayerSeconds(-1);
    EXPECT_LT(getLayerSeconds(), 0);
    EXPECT_FLOAT_EQ(6.5f, getMoveSeconds());
}

// The conversion table over given lists: ends, points, between points, out
// of range, and tables that cannot convert (too short, lists of unequal
// length: refused before any entry is read). A failed conversion leaves
// the output as it was.
TEST(LightCalculators, ConversionTable)
{
    // The middle point gives two intervals of different slope, 100 lux per duty step below 50 and
    // 80 above it. Duty 30 gives 1000 + 20 * 100 = 3000 and duty 75 gives 5000 + 25 * 80 = 7000,
    // so using the wrong interval would show.
    const std::vector<std::string> duty{"10", "50", "100"}, lux{"1000", "5000", "9000"};
    enum Way { DutyToLux, LuxToDuty };
    struct Row {
        Way way;
        std::vector<std::string> dutyList, luxList;
        int in;
        int result;
        int out;  // the output after the call (it starts at 77)
    } rows[] = {
        {DutyToLux, duty, lux, 50, 0, 5000},
        {DutyToLux, duty, lux, 30, 0, 3000},
        {DutyToLux, duty, lux, 10, 0, 1000},
        {DutyToLux, duty, lux, 100, 0, 9000},
        {DutyToLux, duty, lux, 75, 0, 7000},
        {DutyToLux, duty, lux, 5, -2, 77},
        {DutyToLux, duty, lux, 101, -2, 77},
        // lux to duty counts one more lux inside the interval
        {LuxToDuty, duty, lux, 3000, 0, 30},
        {LuxToDuty, duty, lux, 1000, 0, 10},
        {LuxToDuty, duty, lux, 9000, 0, 100},
        {LuxToDuty, duty, lux, 7000, 0, 75},
        {LuxToDuty, duty, lux, 999, -2, 77},
        {LuxToDuty, duty, lux, 9001, -2, 77},
        // too short
        {DutyToLux, {"10"}, {"1000"}, 10, -1, 77},
        {LuxToDuty, {"10"}, {"1000"}, 1000, -1, 77},
        {DutyToLux, {}, {}, 10, -1, 77},
        // unequal lengths, either way round (a shorter list was read past
        // its end)
        {DutyToLux, {"10", "50"}, lux, 50, -1, 77},
        {LuxToDuty, {"10", "50"}, lux, 9000, -1, 77},
        {DutyToLux, duty, {"1000", "5000"}, 100, -1, 77},
        {LuxToDuty, duty, {"1000", "5000"}, 3000, -1, 77},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << (r.way == DutyToLux ? "duty " : "lux ") << r.in << " over "
                                        << r.dutyList.size() << "/" << r.luxList.size() << " entries");
        // No successful row produces 77, so any write to the output during a failed conversion is
        // noticed.
        int out = 77;
        const int result = r.way == DutyToLux ? changeDuty2Lux(r.dutyList, r.luxList, r.in, &out)
                                              : changeLux2Duty(r.dutyList, r.luxList, r.in, &out);
        EXPECT_EQ(result, r.result);
        EXPECT_EQ(out, r.out);
    }
}

// The forms that read the machine's own light table, and the area factor.
TEST(LightCalculators, MachineTableAndExposureFactor)
{
    testlog::LogCapture log;
    // The singleton lives as long as the process. The table and the plate size set here remain for
    // tests that run later, so those must set what they depend on.
    MachineConfig* cfg = Singleton<MachineConfig>::instance();
    cfg->Duty = {"10", "20"};
    cfg->Lux = {"100", "300"};
    int value = 0;
    EXPECT_EQ(0, changeDuty2Lux(15, &value));
    EXPECT_EQ(200, value);
    EXPECT_EQ(0, changeLux2Duty(198, &value));
    EXPECT_EQ(14, value);
    cfg->Duty.clear();
    cfg->Lux.clear();
    // An empty machine table is reported like one that is too short.
    EXPECT_EQ(-1, changeDuty2Lux(15, &value));

    // A fifth of 192 x 120 mm is 4608 mm².
    cfg->Width = 192.0f;
    cfg->Height = 120.0f;
    // The expected factor is the square of 4608 divided by the area, held between 0.3 and 3. For
    // 6144 that is 0.75 squared, 0.5625; for 2304 it is 4 before the cut. Area 0 gives the upper
    // limit. Mode -1 reports the factor, while modes 0 and 1 stay silent.
    struct Case {
        int area, mode;
        const char* line;  // nullptr: nothing logged
    } cases[] = {
        {4608, -1, "INFO A: 4608.000000; factor: 1.000000"},
        {9216, -1, "INFO A: 9216.000000; factor: 0.300000"},  // 0.25, raised to 0.3
        {6144, -1, "INFO A: 6144.000000; factor: 0.562500"},
        {2304, -1, "INFO A: 2304.000000; factor: 3.000000"},  // 4, cut to 3
        {0, -1, "INFO A: 0.000000; factor: 3.000000"},
        {4608, 0, nullptr},
        {4608, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        // Taking the log first discards earlier lines, so the comparison below sees the output of
        // this call alone.
        log.take();
        // GoogleTest allows one stdout capture at a time, so each must be fetched before the next
        // round starts another.
        testing::internal::CaptureStdout();
        // The return value is 0 in every row, so the factor can be checked only through the log
        // line and the printed text.
        EXPECT_EQ(0, getExposureFactor(0, 0, c.area, c.mode));
        const std::string out = testing::internal::GetCapturedStdout();
        if (c.line) {
            EXPECT_EQ(std::vector<std::string>{c.line}, log.take());
            // The printed text shows the area as a whole number, unlike the log line with its six
            // decimals, and is matched only up to the word factor.
            EXPECT_NE(std::string::npos, out.find("A:" + std::to_string(c.area) + "; factor:")) << out;
        } else {
            EXPECT_TRUE(log.take().empty());
            EXPECT_TRUE(out.empty()) << out;
        }
    }
}

