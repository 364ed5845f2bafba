// Print-file and image helpers that work on files the test names itself
// (the helpers that use the program's cache folders under /data run on the
// simulated board: UtilsPrintFilesBoardTest).

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <zlib.h>

#include "core/MachineConfig.h"
#include "PrintFileFixtures.h"
#include "core/Singleton.h"
#include "engine/files/SvgSliceTime.h"
#include "TempDir.h"
#include "core/Utils.h"

namespace {

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// The length is passed explicitly because PNG data contains zero bytes, which would otherwise end
// the array early.
QByteArray bytes(const std::string& s)
{
    return QByteArray(s.data(), static_cast<int>(s.size()));
}

// A 40 x 20 PNG: left half opaque black, right half a dark grey.
QByteArray halfBlackPng()
{
    // RGB32 carries no alpha, so any transparency found in a result was put there by the function
    // under test.
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(QColor(10, 20, 30));
    // Columns 0 to 19 become black and 20 to 39 keep the fill colour; the pixel checks below rely
    // on that edge.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            img.setPixel(x, y, qRgb(0, 0, 0));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return out;
}

// A valid PNG whose header claims width x height (CRC fixed up); its pixel
// data is that of a 1 x 1 image.
QByteArray pngClaiming(uint32_t width, uint32_t height)
{
    // A PNG starts with an 8-byte signature, then the IHDR chunk: length at 8, type at 12, width
    // at 16, height at 20 and CRC at 29.
    std::string png = fixtures::makePng(1, 1, 128);
    // Writes the highest byte first, as PNG requires: 30000 is 0x7530 and is stored as 00 00 75
    // 30.
    auto putBE = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            png[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
    };
    putBE(16, width);
    putBE(20, height);
    // The CRC covers the 4 type bytes and the 13 header bytes, so it must be computed after both
    // sizes are written. With the old CRC a decoder could reject the file as damaged, and the size
    // check would go untested.
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
    putBE(29, static_cast<uint32_t>(crc));
    return bytes(png);
}

TEST(UtilsPrintFiles, CheckSvgxFileNeedsTheNameAndTheSvgEnd)
{
    TempDir dir;
    const std::string whole = fixtures::buildSvgx(fixtures::SvgxFile::withLayers(4));
    // Guarantees that the truncated case below still has more than 600 bytes, so it fails for its
    // lost end tag and not for being shorter than 512.
    ASSERT_GT(whole.size(), 700u);
    // 506 spaces and the 6 characters of the end tag make exactly 512 bytes, the shortest content
    // accepted; dropping one space gives the 511-byte case.
    std::string tail512(506, ' ');
    tail512 += "</svg>";

    struct Case {
        const char* name;
        std::string content;
        bool expected;
    } cases[] = {
        {"good.svgx", whole, true},
        {"UPPER.SVGX", whole, true},
        {"good.qsl", whole, false},
        {"good.svgx.part", whole, false},
        {"cut.svgx", whole.substr(0, whole.size() - 100), false},   // a truncated transfer
        {"short.svgx", tail512.substr(1), false},                   // 511 bytes
        {"exact.svgx", tail512, true},                              // 512 bytes
        {"early.svgx", "</svg>" + std::string(600, ' '), false},    // not in the last 512
        {"empty.svgx", "", false},
    };
    for (const Case& c : cases) {
        writeFile(dir.file(c.name), c.content);
        EXPECT_EQ(c.expected, Utils::checkSvgxFile(q(dir.file(c.name)))) << c.name;
    }
    EXPECT_FALSE(Utils::checkSvgxFile(q(dir.file("missing.svgx"))));
    ::mkdir(dir.file("folder.svgx").c_str(), 0755);
    // A folder with the right suffix passes the name test, so this covers a path that cannot be
    // read as a file.
    EXPECT_FALSE(Utils::checkSvgxFile(q(dir.file("folder.svgx"))));
}

// Time zone and reader are set first because the expected number depends on both: read as UTC,
// 2023-01-13 15:27:11 is 1673623631 seconds since the epoch. A wrong suffix, a malformed or
// impossible date such as February 30, and missing parameters all give 0.
TEST(UtilsPrintFiles, SliceTimeFromThePrintParameters)
{
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    installSliceTimeReader();
    TempDir dir;

    // A null text removes the attribute altogether, so a file without a slice time can be told
    // from one with a bad value.
    auto withTime = [](const char* text) {
        fixtures::SvgxFile f = fixtures::SvgxFile::withLayers(2);
        if (text)
            fixtures::setAttribute(f.printParams, "slicetime", text);
        else
            fixtures::removeAttribute(f.printParams, "slicetime");
        return fixtures::buildSvgx(f);
    };
    fixtures::SvgxFile noParams = fixtures::SvgxFile::withLayers(2);
    noParams.withPrintParams = false;

    struct Case {
        const char* name;
        std::string content;
        qint64 expected;
    } cases[] = {
        {"a.svgx", withTime("2023-01-13 15:27:11"), 1673623631},
        {"B.SVGX", withTime("2023-01-13 15:27:11"), 0},   // the name test is case-sensitive
        {"c.Svgx", withTime("2023-01-13 15:27:11"), 0},
        {"d.qsl", withTime("2023-01-13 15:27:11"), 0},
        {"e.svgx", withTime("2023/01/13 15:27:11"), 0},
        {"f.svgx", withTime("2023-02-30 10:00:00"), 0},
        {"g.svgx", withTime(nullptr), 0},
        {"h.svgx", fixtures::buildSvgx(noParams), 0},
        {"i.svgx", "not a print file", 0},
    };
    for (const Case& c : cases) {
        writeFile(dir.file(c.name), c.content);
        EXPECT_EQ(c.expected, Utils::getSliceTime(q(dir.file(c.name)))) << c.name;
    }
    EXPECT_EQ(0, Utils::getSliceTime(q(dir.file("missing.svgx"))));
    ::mkdir(dir.file("folder.svgx").c_str(), 0755);
    EXPECT_EQ(0, Utils::getSliceTime(q(dir.file("folder.svgx"))));

    // Without a reader every slice time is 0.
    Utils::setSliceTimeReader(nullptr);
    // The file is the one that gave a valid time above, so the 0 can only come from the missing
    // reader. Installing the reader again restores the time and leaves the process-wide hook set
    // for later tests.
    EXPECT_EQ(0, Utils::getSliceTime(q(dir.file("a.svgx"))));
    installSliceTimeReader();
    EXPECT_EQ(1673623631, Utils::getSliceTime(q(dir.file("a.svgx"))));
}

TEST(UtilsPrintFiles, SaveImageMakesBlackTransparentAndScalesThumbnails)
{
    TempDir dir;
    const QByteArray png = halfBlackPng();

    const QString thumb = q(dir.file("m_thumb.png"));
    // The two target names differ only in "_thumb": that one is scaled to 160 x 160, while the
    // plain name keeps the picture's own 40 x 20.
    ASSERT_EQ(0, Utils::saveImage(thumb, png));
    QImage t(thumb);
    ASSERT_FALSE(t.isNull());
    EXPECT_EQ(QSize(160, 160), t.size());
    // Scaling multiplies x by 4 and y by 8, so x 5 falls in source column 1, which is black, and x
    // 150 in column 37, which is grey. Both lie far from the edge, where smoothing could blend the
    // halves.
    EXPECT_EQ(0, qAlpha(t.pixel(5, 80)));
    EXPECT_EQ(255, qAlpha(t.pixel(150, 80)));
    // Forcing the alpha bits on compares the colour alone; the line above has already checked the
    // alpha.
    EXPECT_EQ(qRgb(10, 20, 30), t.pixel(150, 80) | 0xFF000000u);

    const QString preview = q(dir.file("m.png"));
    ASSERT_EQ(0, Utils::saveImage(preview, png));
    QImage p(preview);
    EXPECT_EQ(QSize(40, 20), p.size());
    EXPECT_EQ(0, qAlpha(p.pixel(0, 0)));
    // Column 19 is the last black one and column 20 the first grey one, so the unscaled picture
    // must change exactly between them.
    EXPECT_EQ(0, qAlpha(p.pixel(19, 19)));
    EXPECT_EQ(qRgba(10, 20, 30, 255), p.pixel(20, 0));

    // Saving again replaces the file.
    ASSERT_EQ(0, Utils::saveImage(preview, bytes(fixtures::makePng(8, 6, 200))));
    EXPECT_EQ(QSize(8, 6), QImage(preview).size());
    // Two saves to the preview and one to the thumbnail must leave just those two files.
    EXPECT_TRUE(listDir(dir.path()).size() == 2u) << "no temporary file left behind";
}

TEST(UtilsPrintFiles, SaveImageFailures)
{
    TempDir dir;
    const std::string kept = dir.file("kept.png");
    writeFile(kept, "old");

    // Undecodable data: nothing is touched.
    EXPECT_EQ(-1, Utils::saveImage(q(kept), QByteArray("not an image")));
    EXPECT_EQ(-1, Utils::saveImage(q(kept), QByteArray()));
    // Read only after both failed saves, to show that neither truncated nor replaced the existing
    // file.
    EXPECT_EQ("old", readFile(kept));

    // An image claiming more pixels than any preview has is refused before
    // its pixels are allocated.
    EXPECT_EQ(-1, Utils::saveImage(q(dir.file("big.png")), pngClaiming(30000, 30000)));
    EXPECT_FALSE(fileExists(dir.file("big.png")));
    // The same header patching with an honest 1 x 1 size is accepted, so the refusal above is due
    // to the claimed size and not to the patching.
    EXPECT_EQ(0, Utils::saveImage(q(dir.file("small.png")), pngClaiming(1, 1)));

    // The file cannot be written.
    EXPECT_EQ(-1, Utils::saveImage(q(dir.file("no/such/dir/x.png")), halfBlackPng()));
    // The folder exists and the picture decodes, which leaves the suffix, naming no image format,
    // as the reason for the failure.
    EXPECT_EQ(-1, Utils::saveImage(q(dir.file("x.unknownformat")), halfBlackPng()));
}

TEST(UtilsPrintFiles, FindBrellisFile)
{
    TempDir dir;
    EXPECT_EQ(QString(""), Utils::findBrellisFile(q(dir.path())));
    EXPECT_FALSE(Utils::findBrellisFile(q(dir.path())).isNull());
    writeFile(dir.file("b.brellis"), "x");
    writeFile(dir.file("c.txt"), "x");
    writeFile(dir.file("a.brellis.txt"), "x");
    EXPECT_EQ(q(dir.file("b.brellis")), Utils::findBrellisFile(q(dir.path())));
    writeFile(dir.file("A.BRELLIS"), "x");   // upper case sorts first, case ignored in the match
    // Names are ordered by character code, where 'A' (65) comes before 'b' (98).
    EXPECT_EQ(q(dir.file("A.BRELLIS")), Utils::findBrellisFile(q(dir.path())));
    EXPECT_EQ(QString(""), Utils::findBrellisFile(q(dir.file("missing"))));
}

TEST(UtilsPrintFiles, MaskPathNamesTheMachineSerial)
{
    MachineConfig* config = Singleton<MachineConfig>::instance();
    // An empty serial is replaced by the word "serial", so the file name is never left with a bare
    // dash.
    config->machineSelrial = "";
    EXPECT_EQ("/data/etc/mask-serial.png", Utils::getMaskPath("/data/etc"));
    config->machineSelrial = "T6K-00042";
    EXPECT_EQ("/media/usb/mask-T6K-00042.png", Utils::getMaskPath("/media/usb"));
    config->machineSelrial = "";
}

TEST(UtilsPrintFiles, Pixmaps)
{
    TempDir dir;
    const QByteArray png = halfBlackPng();

    const QPixmap& first = Utils::pixmapFromData(png, 80, 10);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(QSize(80, 10), first.size());
    QImage img = first.toImage();
    // At double width, x 2 comes from source column 1 (black, now transparent) and x 70 from
    // column 35 (grey, still opaque).
    EXPECT_EQ(0, qAlpha(img.pixel(2, 5)));
    EXPECT_EQ(255, qAlpha(img.pixel(70, 5)));

    // One shared pixmap: the next call changes what the first returned.
    const QPixmap& second = Utils::pixmapFromData(png, 12, 12);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(QSize(12, 12), first.size());
    Utils::pixmapFromData(QByteArray("garbage"), 12, 12);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(Utils::pixmapFromData(pngClaiming(30000, 30000), 12, 12).isNull());

    const std::string file = dir.file("p.png");
    writeFile(file, std::string(png.constData(), size_t(png.size())));
    const QPixmap scaled = Utils::scaledPixmap(q(file), 33, 77);
    EXPECT_EQ(QSize(33, 77), scaled.size());
    EXPECT_TRUE(Utils::scaledPixmap(q(dir.file("missing.png")), 33, 77).isNull());
}

}  // namespace

// A custom main is needed because QPixmap works only while a QGuiApplication exists.
int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is built, so the default must be
    // set before that. Offscreen lets the tests run without a display, and a value already in the
    // environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    // Built after InitGoogleTest has taken its own flags out of argv, and kept alive until the
    // last test has run.
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
