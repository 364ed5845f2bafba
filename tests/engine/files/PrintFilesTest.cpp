// Print-file helpers that work on files the test names itself (the helpers
// that use the program's cache folders under /data run on the simulated
// board: PrintFilesBoardTest).

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include <QByteArray>
#include <QImage>

#include "PrintFileFixtures.h"
#include "support/QtFromStd.h"
#include "engine/files/PrintFiles.h"
#include "TempDir.h"
#include "core/Utils.h"

namespace {

// Each row breaks one condition at a time: complete content under a wrong suffix, or the right
// suffix over content whose ending or length does not qualify. The suffix matches in either letter
// case here, unlike in getSliceTime.
TEST(PrintFiles, CheckSvgxFileNeedsTheNameAndTheSvgEnd)
{
    TempDir dir;
    const std::string whole = fixtures::buildSvgx(fixtures::SvgxFile::withLayers(4));
    // Above 700 bytes, the copy cut by 100 still has more than 512, so cut.svgx fails for its lost
    // end tag and not for its length.
    ASSERT_GT(whole.size(), 700u);
    // 506 spaces and the six characters of the end tag make exactly 512 bytes. Dropping the first
    // space leaves 511 with the tag intact, so length alone separates those two rows.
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
        EXPECT_EQ(c.expected, PrintFiles::checkSvgxFile(q(dir.file(c.name)))) << c.name;
    }
    EXPECT_FALSE(PrintFiles::checkSvgxFile(q(dir.file("missing.svgx"))));
    ::mkdir(dir.file("folder.svgx").c_str(), 0755);
    // A matching name is not enough: a directory called folder.svgx is refused too.
    EXPECT_FALSE(PrintFiles::checkSvgxFile(q(dir.file("folder.svgx"))));
}

// The slicetime text carries no zone, so the expected epoch seconds hold only while local time is
// UTC. tzset makes the C library pick up the changed TZ.
TEST(PrintFiles, SliceTimeFromThePrintParameters)
{
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    TempDir dir;

    // A null text removes the attribute, which is a different case from an attribute with an
    // unusable value.
    auto withTime = [](const char* text) {
        fixtures::SvgxFile f = fixtures::SvgxFile::withLayers(2);
        if (text)
            fixtures::setAttribute(f.printParams, "slicetime", text);
        else
            fixtures::removeAttribute(f.printParams, "slicetime");
        return fixtures::buildSvgx(f);
    };
    // Here the whole parameter element is left out, not just its slicetime.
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
    // Every unusable input yields 0, so a caller cannot tell a bad name from a bad date. 30
    // February must also give 0 and not roll over into March.
    for (const Case& c : cases) {
        writeFile(dir.file(c.name), c.content);
        EXPECT_EQ(c.expected, PrintFiles::getSliceTime(q(dir.file(c.name)))) << c.name;
    }
    EXPECT_EQ(0, PrintFiles::getSliceTime(q(dir.file("missing.svgx"))));
    ::mkdir(dir.file("folder.svgx").c_str(), 0755);
    EXPECT_EQ(0, PrintFiles::getSliceTime(q(dir.file("folder.svgx"))));

}

TEST(PrintFiles, SaveImageMakesBlackTransparentAndScalesThumbnails)
{
    TempDir dir;
    const QByteArray png = bytes(fixtures::halfBlackPng());

    // The file name selects the treatment: the same 40 x 20 picture becomes 160 x 160 under
    // m_thumb.png and keeps its size under m.png.
    const QString thumb = q(dir.file("m_thumb.png"));
    ASSERT_EQ(0, PrintFiles::saveImage(thumb, png));
    QImage t(thumb);
    ASSERT_FALSE(t.isNull());
    EXPECT_EQ(QSize(160, 160), t.size());
    // Columns 5 and 150 lie far from the middle of the scaled picture, so blending at the black
    // edge cannot disturb these checks.
    EXPECT_EQ(0, qAlpha(t.pixel(5, 80)));
    EXPECT_EQ(255, qAlpha(t.pixel(150, 80)));
    // The OR forces the alpha bits on, leaving a comparison of colour alone.
    EXPECT_EQ(qRgb(10, 20, 30), t.pixel(150, 80) | 0xFF000000u);

    const QString preview = q(dir.file("m.png"));
    ASSERT_EQ(0, PrintFiles::saveImage(preview, png));
    QImage p(preview);
    EXPECT_EQ(QSize(40, 20), p.size());
    EXPECT_EQ(0, qAlpha(p.pixel(0, 0)));
    // Columns 19 and 20 are the last black and the first coloured one; unscaled, the edge has to
    // be exact.
    EXPECT_EQ(0, qAlpha(p.pixel(19, 19)));
    EXPECT_EQ(qRgba(10, 20, 30, 255), p.pixel(20, 0));

    // Saving again replaces the file.
    ASSERT_EQ(0, PrintFiles::saveImage(preview, bytes(fixtures::makePng(8, 6, 200))));
    EXPECT_EQ(QSize(8, 6), QImage(preview).size());
    // The two entries are m_thumb.png and m.png; a third would be a leftover of saving.
    EXPECT_TRUE(listDir(dir.path()).size() == 2u) << "no temporary file left behind";
}

TEST(PrintFiles, SaveImageFailures)
{
    TempDir dir;
    // The old content acts as a marker: a save that opened its target before decoding would lose
    // it.
    const std::string kept = dir.file("kept.png");
    writeFile(kept, "old");

    // Undecodable data: nothing is touched.
    EXPECT_EQ(-1, PrintFiles::saveImage(q(kept), QByteArray("not an image")));
    EXPECT_EQ(-1, PrintFiles::saveImage(q(kept), QByteArray()));
    EXPECT_EQ("old", readFile(kept));

    // An image claiming more pixels than any preview has is refused before
    // its pixels are allocated.
    EXPECT_EQ(-1, PrintFiles::saveImage(q(dir.file("big.png")), bytes(fixtures::pngClaiming(30000, 30000))));
    EXPECT_FALSE(fileExists(dir.file("big.png")));
    // The same builder with 1 x 1 succeeds, which shows that the 30000 x 30000 picture is refused
    // for its claimed 900 million pixels and not for its format.
    EXPECT_EQ(0, PrintFiles::saveImage(q(dir.file("small.png")), bytes(fixtures::pngClaiming(1, 1))));

    // The file cannot be written.
    EXPECT_EQ(-1, PrintFiles::saveImage(q(dir.file("no/such/dir/x.png")), bytes(fixtures::halfBlackPng())));
    // The directory exists this time; the suffix names no image format that can be written.
    EXPECT_EQ(-1, PrintFiles::saveImage(q(dir.file("x.unknownformat")), bytes(fixtures::halfBlackPng())));
}

}  // namespace
