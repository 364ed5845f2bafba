/*
 * Checks the reading of ".qsl" print files: header, parameter block, layer records with their
 * overrides, previews and the decoding of layer images. Most tests build a file from fixtures,
 * change single fields or raw bytes, write it to a temporary folder and open it through one
 * helper. That helper gives the parser the machine's resolution and parameters before the file is
 * read, because 0xFFFF fields are filled from those parameters and layer data is bounded by that
 * resolution. The decoder tests need no file and pass packed bytes straight to the static
 * decodeLayer.
 */
#include <cerrno>
#include <cstring>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "PrintFileFixtures.h"
#include "engine/files/PrintFileParser.h"
#include "TempDir.h"

using fixtures::QslFile;
using fixtures::QslSpecial;

namespace {

// A machine whose printing parameters differ from every fixture value, so a
// test sees where a value came from.
PrintingPara machinePara()
{
    PrintingPara p;
    p.Name = "machine";
    // These three times are not multiples of 10, so a test can see them being cut to the file's 10
    // ms units.
    p.SettleTime = 1234;
    p.ReleaseTime = 1005;
    p.BreatheTime = 99;
    p.BaseSettleTime = 777;
    p.PauseOverLift = 42;
    // The first four numbers fill A, D, V and X in that order: 2.25 is what the tests expect as
    // LiftI.X and 1.5 as LiftI.V.
    p.LiftI = {0.3f, 0.4f, 1.5f, 2.25f, 0};
    p.LiftII = {1.1f, 1.2f, 6.5f, 4.5f, 0};
    p.DropI = {1.3f, 1.4f, 7.0f, 3.5f, 0};
    p.DropII = {0.5f, 0.6f, 0.75f, 1.25f, 0};
    p.Lift_V = 0.77;
    p.Drop_V = 1.5;
    return p;
}

// Gives a test its own temporary folder and the steps to fill it. Writing twice under a default
// name reuses the path, so a test that needs two files side by side passes a name of its own.
class QslTest : public ::testing::Test {
protected:
    std::string write(const QslFile& file, const char* name = "a.qsl")
    {
        std::string path = dir.file(name);
        EXPECT_TRUE(fixtures::writeQsl(path, file));
        return path;
    }
    std::string writeBytes(const std::string& bytes, const char* name = "b.qsl")
    {
        std::string path = dir.file(name);
        writeFile(path, bytes);
        return path;
    }
    // Returns checkFile's result, 0 for success. The default resolution is that of the unchanged
    // fixture file, so tests about other things need not care about it.
    int open(PrintFileParser& parser, const std::string& path, int x = 64, int y = 40)
    {
        // Both machine settings must be in place before checkFile, which already uses them when it
        // reads the block.
        parser.setMachineResolution(x, y);
        parser.setMachinePrintingPara(machinePara());
        // With true the parameter block is read along with the header; with false only the header
        // is, and readGeneralData has to follow.
        return parser.checkFile(path, true);
    }
    TempDir dir;
};

}  // namespace

TEST_F(QslTest, BlockBecomesWorkParameters)
{
    QslFile file;
    PrintFileParser parser;
    ASSERT_EQ(0, open(parser, write(file)));
    const PrintWorkPara& w = parser.workPara();
    EXPECT_EQ("Clear Resin", w.model.materialName);
    EXPECT_EQ("", w.model.sliceTime);
    EXPECT_FLOAT_EQ(0.05f, w.model.layerHeight);
    EXPECT_FLOAT_EQ(7.25f, w.model.volume);
    EXPECT_EQ(3u, w.model.layerCount);
    EXPECT_EQ(5u, w.model.attachLayer);
    EXPECT_EQ(8u, w.model.buildInLayer);
    EXPECT_EQ(30000u, w.model.attachTime);
    EXPECT_EQ(3000u, w.model.baseTime);
    EXPECT_EQ(10u, w.model.lightIntensity);
    EXPECT_EQ(20u, w.model.extraTime1);
    EXPECT_EQ(30u, w.model.extraTime2);
    EXPECT_FLOAT_EQ(1.0f, w.model.projectionAdjustX);

    const PrintingPara& p = w.printingPara;
    // Unlike the values at the end of this test, the name does not stay the machine's "machine".
    EXPECT_EQ(".kv", p.Name.get());
    EXPECT_DOUBLE_EQ(1.5, p.Lift_V);
    EXPECT_DOUBLE_EQ(3.0, p.Drop_V);
    EXPECT_FLOAT_EQ(2.5f, p.LiftI.X);
    EXPECT_FLOAT_EQ(1.2f, p.LiftI.V);
    EXPECT_FLOAT_EQ(4.5f, p.LiftII.X);
    EXPECT_FLOAT_EQ(6.0f, p.LiftII.V);
    EXPECT_FLOAT_EQ(4.0f, p.DropI.X);
    EXPECT_FLOAT_EQ(5.5f, p.DropI.V);
    EXPECT_FLOAT_EQ(3.0f, p.DropII.X);
    EXPECT_FLOAT_EQ(1.1f, p.DropII.V);
    EXPECT_EQ(1000u, p.SettleTime);
    EXPECT_EQ(200u, p.ReleaseTime);
    EXPECT_EQ(100u, p.BreatheTime);
    // What the file does not carry stays the machine's.
    EXPECT_EQ(777u, p.BaseSettleTime);
    EXPECT_EQ(42u, p.PauseOverLift);
    EXPECT_FLOAT_EQ(0.3f, p.LiftI.A);
    EXPECT_FLOAT_EQ(0.6f, p.DropII.D);
}

TEST_F(QslTest, FieldsOf0xFFFFTakeTheMachineValue)
{
    // The member pointer picks the one block field that is set to 0xFFFF, and got reads the work
    // parameter it has to reach. One field per round shows a fallback wired to the wrong machine
    // value.
    struct Case {
        const char* name;
        uint16_t fixtures::QslBlock::*field;
        std::function<double(const PrintingPara&)> got;
        double expected;
    };
    // SettleTime 1234 becomes 123 units and comes back as 1230; in the same way 1005 gives 1000
    // and 99 gives 90.
    const Case cases[] = {
        {"Lift_V", &fixtures::QslBlock::liftV, [](const PrintingPara& p) { return p.Lift_V; }, 0.77},
        {"Drop_V", &fixtures::QslBlock::dropV, [](const PrintingPara& p) { return p.Drop_V; }, 1.5},
        {"LiftI.X", &fixtures::QslBlock::liftIX, [](const PrintingPara& p) { return p.LiftI.X; }, 2.25},
        {"LiftI.V", &fixtures::QslBlock::liftIV, [](const PrintingPara& p) { return p.LiftI.V; }, 1.5},
        {"LiftII.X", &fixtures::QslBlock::liftIIX, [](const PrintingPara& p) { return p.LiftII.X; }, 4.5},
        {"LiftII.V", &fixtures::QslBlock::liftIIV, [](const PrintingPara& p) { return p.LiftII.V; }, 6.5},
        {"DropI.X", &fixtures::QslBlock::dropIX, [](const PrintingPara& p) { return p.DropI.X; }, 3.5},
        {"DropI.V", &fixtures::QslBlock::dropIV, [](const PrintingPara& p) { return p.DropI.V; }, 7.0},
        {"DropII.X", &fixtures::QslBlock::dropIIX, [](const PrintingPara& p) { return p.DropII.X; }, 1.25},
        {"DropII.V", &fixtures::QslBlock::dropIIV, [](const PrintingPara& p) { return p.DropII.V; }, 0.75},
        // Times go through the file's 10 ms units: truncated.
        {"SettleTime", &fixtures::QslBlock::settleTime, [](const PrintingPara& p) { return p.SettleTime; }, 1230},
        {"ReleaseTime", &fixtures::QslBlock::releaseTime, [](const PrintingPara& p) { return p.ReleaseTime; }, 1000},
        {"BreatheTime", &fixtures::QslBlock::breatheTime, [](const PrintingPara& p) { return p.BreatheTime; }, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QslFile file;
        // The dot binds more tightly than the member pointer operator, so this sets the chosen
        // field of file.block.
        file.block.*c.field = fixtures::kUseMachine;
        PrintFileParser parser;
        ASSERT_EQ(0, open(parser, write(file)));
        // The tolerance covers the step from float to double but not a lost hundredth: 0.76
        // instead of 0.77 would fail.
        EXPECT_NEAR(c.expected, c.got(parser.workPara().printingPara), 1e-5);
        // The block itself now holds the machine value in file units.
        EXPECT_NE(fixtures::kUseMachine, parser.printParams().releaseTime);
    }
}

TEST_F(QslTest, LayerOverridesApplyAndCarryOver)
{
    QslFile file;
    file.layers = 6;
    // An override left at its default holds 0xFFFF, which stands for the block's value here.
    QslSpecial one;
    one.baseTime = 50;
    one.liftIX = 999;
    one.settleTime = 7;
    one.layerHeight = 0.1f;
    file.specials[1] = one;
    QslSpecial three;  // all 0xFFFF: back to the block's values
    three.layerHeight = 0.03f;
    file.specials[3] = three;
    QslSpecial four;   // height 0: not applied
    four.layerHeight = 0;
    // Would show as a base time of 770 if only the height of this record were ignored; the
    // expected 3000 proves that the whole record is skipped.
    four.baseTime = 77;
    file.specials[4] = four;
    QslSpecial five;   // further times
    five.furtherTime1 = 11;
    five.furtherTime3 = 13;
    file.specials[5] = five;

    PrintFileParser parser;
    ASSERT_EQ(0, open(parser, write(file)));
    struct Expect {
        unsigned baseTime;
        float liftIX;
        unsigned settle;
        float height;
    };
    // Times are in units of 10 ms and LiftI.X in hundredths: 50 becomes 500, 7 becomes 70 and 999
    // becomes 9.99.
    const Expect expected[] = {
        {3000, 2.5f, 1000, 0.05f},  // 0: block
        {500, 9.99f, 70, 0.1f},     // 1: overrides
        {500, 9.99f, 70, 0.1f},     // 2: no record, keeps layer 1's values
        {3000, 2.5f, 1000, 0.03f},  // 3: 0xFFFF falls back to the block
        {3000, 2.5f, 1000, 0.03f},  // 4: height 0, ignored
        {3000, 2.5f, 1000, 0.05f},  // 5
    };
    // One parser walks through the layers in order, since a layer without a record keeps what the
    // last applied record set. The result is the number of the layer reached.
    for (int n = 0; n < 6; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(n, parser.nextPrintParam());
        EXPECT_EQ(n, parser.currentLayer());
        const PrintWorkPara& w = parser.workPara();
        EXPECT_EQ(expected[n].baseTime, w.model.baseTime);
        EXPECT_FLOAT_EQ(expected[n].liftIX, w.printingPara.LiftI.X);
        EXPECT_EQ(expected[n].settle, w.printingPara.SettleTime);
        EXPECT_FLOAT_EQ(expected[n].height, w.model.layerHeight);
    }
    // The work parameters now stand at layer 5. Its furtherTime1 of 11 arrives as a lightIntensity
    // of 110 and furtherTime3 of 13 as an extraTime2 of 130, while the value between them was left
    // at 0xFFFF and stays the block's 20.
    EXPECT_EQ(110u, parser.workPara().model.lightIntensity);
    EXPECT_EQ(20u, parser.workPara().model.extraTime1);
    EXPECT_EQ(130u, parser.workPara().model.extraTime2);
}

TEST_F(QslTest, VersionCheck)
{
    struct Case {
        std::array<uint8_t, 4> version;
        bool ok;
    };
    // Versions compare part by part from the left, with 1.1.0 as the highest accepted: 1.0.9
    // passes although 9 is above 0, and 1.1.1 fails on its last part. The leading byte counts as
    // well, although the log line below does not print it.
    const Case cases[] = {{{{0, 1, 1, 0}}, true}, {{{0, 1, 0, 9}}, true}, {{{0, 0, 9, 9}}, true},
                          {{{0, 1, 1, 1}}, false}, {{{0, 1, 2, 0}}, false}, {{{0, 2, 0, 0}}, false},
                          {{{1, 0, 0, 0}}, false}};
    for (const Case& c : cases) {
        QslFile file;
        file.version = c.version;
        PrintFileParser parser;
        // A version that is too new does not stop the file from opening, so a caller has to ask
        // checkVersion as a separate step.
        ASSERT_EQ(0, open(parser, write(file)));
        EXPECT_EQ(c.ok, parser.checkVersion()) << int(c.version[1]) << "." << int(c.version[2]);
    }
    // A file too new names both versions.
    testlog::LogCapture log;
    QslFile file;
    file.version = {{0, 1, 2, 3}};
    PrintFileParser parser;
    ASSERT_EQ(0, open(parser, write(file)));
    EXPECT_FALSE(parser.checkVersion());
    EXPECT_TRUE(testlog::contains(log.take(), "WARN QSL File Version(1.2.3), The highest supported version(1.1.0)"));
}

TEST_F(QslTest, ResolutionCheck)
{
    struct Case {
        uint32_t fileX, fileY;
        int machineX, machineY;
        int result;
    };
    // A zero in the file's own size gives -1 and a size other than the machine's gives -2. Width
    // and height are not interchangeable: 64 x 40 does not fit a machine of 40 x 64.
    const Case cases[] = {{64, 40, 64, 40, 0},     {64, 40, 40, 64, -2}, {64, 40, 5760, 3600, -2},
                          {0, 40, 64, 40, -1},     {64, 0, 64, 40, -1}};
    for (const Case& c : cases) {
        QslFile file;
        file.block.xRes = c.fileX;
        file.block.yRes = c.fileY;
        file.layers = 0;
        PrintFileParser parser;
        // A mismatch does not make opening fail; it shows only in checkResolution.
        ASSERT_EQ(0, open(parser, write(file), c.machineX, c.machineY));
        EXPECT_EQ(c.result, parser.checkResolution(c.machineX, c.machineY));
    }
}

TEST_F(QslTest, DecodableOnlyInTheRendererFormat)
{
    // Files in the other formats still open and their parameters can be read, so a caller must ask
    // isDecodable before decoding layers.
    for (uint16_t format : {0, 1, 2, 3, 4, 0xFFFF}) {
        QslFile file;
        file.comprFormat = format;
        PrintFileParser parser;
        ASSERT_EQ(0, open(parser, write(file)));
        EXPECT_EQ(format == 3, parser.isDecodable()) << format;
    }
}

TEST_F(QslTest, OpenFailures)
{
    // Failures of the system come back as positive errno values, failures of the content as
    // negative numbers.
    PrintFileParser missing;
    EXPECT_EQ(ENOENT, open(missing, dir.file("none.qsl")));

    std::string good = fixtures::buildQsl(QslFile());
    std::string badMagic = good;
    badMagic[1] = 'X';
    PrintFileParser p1;
    EXPECT_EQ(-2, open(p1, writeBytes(badMagic)));

    PrintFileParser p2;
    // The header takes 112 bytes, so 100 bytes cut it short.
    EXPECT_EQ(-1, open(p2, writeBytes(good.substr(0, 100))));

    // The block offset points past the end: a short block.
    std::string farBlock = good;
    // Byte 24 of the header holds the block's offset. Ten bytes before the end is still inside the
    // file, but too little follows to fill a block.
    fixtures::putU32(farBlock, 24, uint32_t(good.size()) - 10);
    PrintFileParser p3;
    EXPECT_EQ(-2, open(p3, writeBytes(farBlock)));

    // A layer count the layer table cannot hold.
    std::string hugeCount = good;
    // The layer count sits 356 bytes into the block. It is refused on opening, before any layer is
    // asked for.
    fixtures::putU32(hugeCount, fixtures::qslParamsOffset(good) + 356, 0xFFFFFFFFu);
    PrintFileParser p4;
    EXPECT_EQ(-2, open(p4, writeBytes(hugeCount)));

    // Header only, without the block: fine until the block is asked for.
    PrintFileParser p5;
    p5.setMachineResolution(64, 40);
    EXPECT_EQ(0, p5.checkFile(writeBytes(good.substr(0, 112), "c.qsl"), false));
    // The header still names the block's offset, but the file now ends with the header.
    EXPECT_EQ(-2, p5.readGeneralData());

    // Not a file: a directory, a FIFO nobody writes (must not hang).
    PrintFileParser directory;
    EXPECT_EQ(EISDIR, open(directory, dir.path()));
    std::string fifo = dir.file("fifo.qsl");
    // Opening a FIFO for reading normally waits for a writer, so a parser that did a plain open
    // would block the whole test run.
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    PrintFileParser pipe;
    EXPECT_EQ(EINVAL, open(pipe, fifo));

    // Without an opened file the calls report an error or give empty data.
    PrintFileParser closed;
    EXPECT_EQ(-1, closed.readHead());
    EXPECT_EQ(-1, closed.readGeneralData());
    EXPECT_TRUE(closed.getLayerData(0).empty());
}

TEST_F(QslTest, LayerDataDecodesToTheWrittenImages)
{
    QslFile file;
    file.layers = 5;
    PrintFileParser parser;
    ASSERT_EQ(0, open(parser, write(file)));
    std::vector<uint8_t> image(64 * 40), work;
    // Out of order: a layer does not depend on the ones before it.
    for (int n : {4, 0, 2, 1, 3}) {
        const std::string& data = parser.getLayerData(n);
        ASSERT_FALSE(data.empty());
        // Refilling the image keeps pixels of the layer decoded before from passing for new ones.
        std::fill(image.begin(), image.end(), 7);
        EXPECT_EQ(0, PrintFileParser::decodeLayer(image.data(), int(image.size()), work,
                                                  reinterpret_cast<const uint8_t*>(data.data()),
                                                  int(data.size())));
        EXPECT_EQ(fixtures::layerImage(64, 40, n), image) << n;
    }
    EXPECT_TRUE(parser.getLayerData(5).empty());
    EXPECT_TRUE(parser.getLayerData(-1).empty());

    // Layer after layer from the start, then nothing.
    PrintFileParser inOrder;
    // A fresh parser is needed because the first nextLayerData has to give layer 0; each call
    // moves currentLayer on by one.
    ASSERT_EQ(0, open(inOrder, write(file)));
    for (int n = 0; n < 5; ++n) {
        const std::string& data = inOrder.nextLayerData();
        EXPECT_EQ(n, inOrder.currentLayer());
        ASSERT_FALSE(data.empty()) << n;
        EXPECT_EQ(0, PrintFileParser::decodeLayer(image.data(), int(image.size()), work,
                                                  reinterpret_cast<const uint8_t*>(data.data()),
                                                  int(data.size())));
        EXPECT_EQ(fixtures::layerImage(64, 40, n), image) << n;
    }
    EXPECT_TRUE(inOrder.nextLayerData().empty());
    // Record 5 would lie in the layer data: its index cannot match.
    EXPECT_EQ(-2, parser.getPrintParam(5));
    // A negative layer number has its own result, apart from the -2 of a record whose index does
    // not match.
    EXPECT_EQ(-1, parser.getPrintParam(-3));
}

TEST_F(QslTest, HostileLayerRecordsGiveErrorsNotReads)
{
    QslFile file;
    file.layers = 3;
    std::string good = fixtures::buildQsl(file);
    // A record holds 64-bit fields: the layer index at 0, the offset of its overrides at 8, the
    // data length at 16 and the data offset at 24. Only record 1 is altered.
    struct Case {
        const char* name;
        size_t field;      // offset within record 1
        uint64_t value;
        int paramResult;   // getPrintParam(1)
    };
    // Cut to 32 bits, the index 2^32 + 1 would pass for 1, and a length of 2^63 is negative when
    // taken as signed, so both must be judged at full width. Bad data fields leave the parameters
    // readable, hence the result 1. The last special offset starts inside the file but leaves only
    // 30 bytes.
    const Case cases[] = {
        {"index mismatch", 0, 7, -2},
        {"index high word", 0, (uint64_t(1) << 32) | 1, -2},
        {"data length of 2^63", 16, uint64_t(1) << 63, 1},
        {"data length past the end", 16, 1u << 20, 1},
        {"data offset past the end", 24, 0xFFFFFFF0u, 1},
        {"special offset past the end", 8, 0xFFFFFFF0u, -3},
        {"special offset on the last bytes", 8, good.size() - 30, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        fixtures::putU64(bytes, fixtures::qslRecordOffset(good, 1) + c.field, c.value);
        PrintFileParser parser;
        ASSERT_EQ(0, open(parser, writeBytes(bytes)));
        EXPECT_EQ(c.paramResult, parser.getPrintParam(1));
        // For a bad override offset the test makes no demand on the layer data, as the data fields
        // themselves are intact.
        if (c.paramResult != -3) {
            EXPECT_TRUE(parser.getLayerData(1).empty());
        }
        // Damage to one record must not spoil its neighbour.
        EXPECT_FALSE(parser.getLayerData(2).empty());
    }
}

TEST_F(QslTest, LayerDataIsBoundedByTheMachineResolution)
{
    // 3000 bytes of data can never be a 4 x 4 layer.
    QslFile file;
    file.block.xRes = 4;
    file.block.yRes = 4;
    file.layers = 2;
    // A run takes two bytes, so 16 pixels need at most 32 bytes before packing, far below 3000.
    // Layer 1 is a proper image and shows that the limit does not turn away real data.
    file.layerData = [](int n) { return n == 0 ? std::string(3000, 'x') : fixtures::encodeRectangle(4, 4, 1, 1, 3, 3); };
    PrintFileParser parser;
    ASSERT_EQ(0, open(parser, write(file), 4, 4));
    EXPECT_TRUE(parser.getLayerData(0).empty());
    EXPECT_FALSE(parser.getLayerData(1).empty());
}

TEST_F(QslTest, Previews)
{
    QslFile file;
    PrintFileParser parser;
    ASSERT_EQ(0, open(parser, write(file)));
    QByteArray small, normal;
    EXPECT_EQ(0, parser.getSmallThumb(small));
    EXPECT_EQ(0, parser.getNormalThumb(normal));
    EXPECT_EQ(file.smallPreview, small.toStdString());
    EXPECT_EQ(file.normalPreview, normal.toStdString());

    QslFile none;
    // A file without previews opens normally, and only the request for one gives -1.
    none.withThumbnails = false;
    PrintFileParser p2;
    ASSERT_EQ(0, open(p2, write(none, "none.qsl")));
    EXPECT_EQ(-1, p2.getSmallThumb(small));
    EXPECT_EQ(-1, p2.getNormalThumb(normal));

    std::string good = fixtures::buildQsl(file);
    std::string farTable = good;
    // Byte 20 of the header holds the offset of the preview table. Eight bytes before the end is
    // too late for the whole table, which gives -2.
    fixtures::putU32(farTable, 20, uint32_t(good.size()) - 8);
    PrintFileParser p3;
    ASSERT_EQ(0, open(p3, writeBytes(farTable, "far.qsl")));
    EXPECT_EQ(-2, p3.getSmallThumb(small));

    std::string hugeImage = good;
    // Both values lie 16 below 2^32, so adding offset and length in 32 bits could wrap round to a
    // small sum that seems to fit the file.
    fixtures::putU32(hugeImage, 112 + 8, 0xFFFFFFF0u);  // normal preview length
    fixtures::putU32(hugeImage, 112 + 4, 0xFFFFFFF0u);  // small preview offset
    PrintFileParser p4;
    // Previews are checked when they are asked for, so the damage does not keep the file from
    // opening.
    ASSERT_EQ(0, open(p4, writeBytes(hugeImage, "huge.qsl")));
    EXPECT_EQ(-3, p4.getSmallThumb(small));
    EXPECT_EQ(-3, p4.getNormalThumb(normal));
}

TEST_F(QslTest, MaterialNameWithoutTerminatorIsBounded)
{
    QslFile file;
    // The name is longer than its field, so no zero byte ends it there. The reader has to stop
    // after 256 characters instead of running on into the fields behind.
    file.block.materialName = std::string(300, 'm');
    PrintFileParser parser;
    ASSERT_EQ(0, open(parser, write(file)));
    EXPECT_EQ(std::string(256, 'm'), parser.workPara().model.materialName);
    EXPECT_EQ(std::string(256, 'm'), parser.materialName());
}

TEST(QslDecoder, Results)
{
    // A packed layer is a 32-bit length, lowest byte first, followed by a zlib stream of that many
    // bytes once unpacked.
    auto pack = [](const std::string& rle) { return fixtures::packLayer(rle); };
    // The bytes are pairs of a grey value and a run length less one, so FF 00 is a single white
    // pixel. The explicit size is needed because the zero bytes would otherwise end the string.
    std::string fourWhite("\xFF\x00\xFF\x00\xFF\x00\xFF\x00", 8);
    std::string tooLong = pack(fourWhite);
    fixtures::putU32(tooLong, 0, 6);  // holds 8 but says 6
    std::string tooShort = pack(fourWhite);
    fixtures::putU32(tooShort, 0, 9);  // holds 8 but says 9
    std::string garbage = std::string("\x08\x00\x00\x00", 4) + "not a zlib stream";
    // Nine bytes keep the length and only the first five of the zlib stream.
    std::string truncated = pack(fourWhite).substr(0, 9);
    struct Case {
        const char* name;
        int size;
        std::string data;
        int result;
    };
    // Too many pixels give -10, too few -3, a length that differs from the stream -2 and a broken
    // stream -1. The length of 0xFFFFFFFF is followed by a byte that is no zlib stream, yet gives
    // -10 and not -1: the length is judged before anything is unpacked.
    const Case cases[] = {
        {"exact", 4, pack(fourWhite), 0},
        {"256 black on 4", 4, pack(std::string("\x00\xFF", 2)), -10},
        {"one pixel more", 4, pack(fourWhite + std::string("\x00\x00", 2)), -10},
        {"one pixel less", 4, pack(fourWhite.substr(0, 6)), -3},
        {"three of four", 4, pack(std::string("\x00\x02", 2)), -3},
        {"stream shorter than said", 4, tooShort, -2},
        {"stream longer than said", 4, tooLong, -2},
        {"not zlib", 4, garbage, -1},
        {"cut zlib", 4, truncated, -1},
        {"empty data", 4, std::string(), -3},
        {"empty data, empty image", 0, std::string(), 0},
        {"three bytes", 4, std::string("\x01\x02\x03", 3), -3},
        {"length beyond any image", 4, std::string("\xFF\xFF\xFF\xFF", 4) + "x", -10},
        {"odd last byte ignored", 4, pack(fourWhite + std::string("\x07", 1)), 0},
        {"empty stream", 4, pack(std::string()), -3},
    };
    for (const Case& c : cases) {
        // One extra byte behind the image acts as a guard and must still be 0x55 afterwards, also
        // when decoding fails. It also gives the empty image a real address.
        std::vector<uint8_t> image(size_t(c.size) + 1, 0x55), work;
        int r = PrintFileParser::decodeLayer(image.data(), c.size, work,
                                             reinterpret_cast<const uint8_t*>(c.data.data()),
                                             int(c.data.size()));
        EXPECT_EQ(c.result, r) << c.name;
        EXPECT_EQ(0x55, image[size_t(c.size)]) << c.name << ": wrote past the image";
    }
}

TEST(QslDecoder, PairsExpandToRuns)
{
    // The first pair is one white pixel and the second, with a count byte of FF, is 256 black
    // ones, together 257. The starting value 9 would show any pixel left unwritten.
    std::vector<uint8_t> image(257, 9), work;
    std::string data = fixtures::packLayer(std::string("\xFF\x00\x00\xFF", 4));
    ASSERT_EQ(0, PrintFileParser::decodeLayer(image.data(), 257, work,
                                              reinterpret_cast<const uint8_t*>(data.data()),
                                              int(data.size())));
    EXPECT_EQ(255, image[0]);
    EXPECT_EQ(std::vector<uint8_t>(256, 0), std::vector<uint8_t>(image.begin() + 1, image.end()));
}

TEST_F(QslTest, TestFileWriter)
{
    std::string small = dir.file("s.png"), normal = dir.file("n.png");
    writeFile(small, fixtures::makePng(4, 4));
    writeFile(normal, fixtures::makePng(8, 8));
    std::string path = dir.file("test.qsl");
    // The preview images must exist before this call, because their contents go into the file.
    ASSERT_EQ(0, PrintFileParser::writeTestFile({path, small, normal}));
    PrintFileParser parser;
    // The written file is for 3840 x 2400, not the small size that the helper assumes.
    ASSERT_EQ(0, open(parser, path, 3840, 2400));
    EXPECT_EQ(0, parser.checkResolution(3840, 2400));
    // The file serves for its parameters and previews; its layers are not in the format that
    // decodeLayer takes.
    EXPECT_FALSE(parser.isDecodable());
    EXPECT_TRUE(parser.checkVersion());
    const PrintWorkPara& w = parser.workPara();
    EXPECT_EQ(100u, w.model.layerCount);
    EXPECT_EQ(80000u, w.model.attachTime);
    EXPECT_EQ(2500u, w.model.baseTime);
    EXPECT_EQ(4u, w.model.attachLayer);
    EXPECT_FLOAT_EQ(10.0f, w.printingPara.LiftI.X);
    EXPECT_FLOAT_EQ(5.0f, w.printingPara.DropII.V);
    // Layer 99 is the last of the 100, so its record must be in place with the right index.
    EXPECT_EQ(99, parser.getPrintParam(99));
    QByteArray thumb;
    EXPECT_EQ(0, parser.getNormalThumb(thumb));
    // The preview is stored byte for byte, not encoded again.
    EXPECT_EQ(readFile(normal), thumb.toStdString());
}
