/*
 * Checks how closed outlines in an SVG layer are grown and shrunk, from whole documents down to
 * the helpers that read, write, clean and offset path data. The OutlineOffset tests wrap path
 * elements in a layer, let offsetSvg change the byte array in place and read the d attributes back
 * through Qt's XML parser. The PathData tests call the helpers directly on integer points, with
 * 1000 units to the millimetre. offsetSvg takes its distance in millimetres, offsetPaths in those
 * units.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include <QDomDocument>

#include "engine/files/OutlineOffset.h"

using ClipperLib::IntPoint;
using ClipperLib::Path;

namespace {

QByteArray layer(const std::string& paths)
{
    return QByteArray::fromStdString(
        "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\">\n<g id=\"layer-0\">\n" +
        paths + "\n</g>\n</svg>");
}

// Returns one entry per path element, in document order. An element without a d attribute gives an
// empty string, so the size of the result counts the elements that are left.
std::vector<QString> pathData(const QByteArray& svg)
{
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(svg));
    std::vector<QString> out;
    QDomNodeList list = doc.elementsByTagName("path");
    for (int i = 0; i < list.length(); ++i)
        out.push_back(list.item(i).toElement().attribute("d"));
    return out;
}

const char* kSquare = "<path d=\"M 0 0 L 10 0 10 10 0 10 Z\"/>";

}  // namespace

TEST(OutlineOffset, SquareGrowsWithSharpCorners)
{
    QByteArray svg = layer(kSquare);
    ASSERT_TRUE(offsetSvg(svg, 0.1f));
    std::vector<QString> d = pathData(svg);
    ASSERT_EQ(1u, d.size());
    Paths paths;
    parsePathData(d[0].toLatin1().constData(), paths);
    ASSERT_EQ(1u, paths.size());
    // A rounded or cut corner would add points, so four points mean that the corners stayed sharp.
    ASSERT_EQ(4u, paths[0].size());
    // The limits start crossed over, beyond any expected coordinate, so the first point replaces
    // all four. An offset of 0.1 mm is 100 units, which turns the range 0..10000 into -100..10100.
    ClipperLib::cInt minX = 1 << 30, maxX = -(1 << 30), minY = 1 << 30, maxY = -(1 << 30);
    for (const IntPoint& p : paths[0]) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    EXPECT_EQ(-100, minX);
    EXPECT_EQ(10100, maxX);
    EXPECT_EQ(-100, minY);
    EXPECT_EQ(10100, maxY);
}

TEST(OutlineOffset, VanishingOutlineRemovesItsElement)
{
    QByteArray svg = layer(std::string(kSquare) + "\n<path d=\"M 20 20 L 40 20 40 40 20 40 Z\"/>");
    // Both sides lose 5.1 mm: 10 - 10.2 is below zero, while 20 - 10.2 leaves 9.8 mm.
    ASSERT_TRUE(offsetSvg(svg, -5.1f));
    std::vector<QString> d = pathData(svg);
    ASSERT_EQ(1u, d.size());  // the 10 mm square is gone, the 20 mm one shrank
    EXPECT_TRUE(d[0].startsWith("M ")) << d[0].toStdString();

    // An outline without any coordinates counts as vanished too, and the call still succeeds.
    QByteArray empty = layer("<path d=\"M L Z\"/>");
    ASSERT_TRUE(offsetSvg(empty, 0.1f));
    EXPECT_TRUE(pathData(empty).empty());
}

TEST(OutlineOffset, TwoSubPathsStayInOneAttribute)
{
    QByteArray svg = layer("<path d=\"M 0 0 L 10 0 10 10 0 10 Z M 20 0 L 30 0 30 10 20 10 Z\"/>");
    ASSERT_TRUE(offsetSvg(svg, 0.05f));
    std::vector<QString> d = pathData(svg);
    ASSERT_EQ(1u, d.size());
    // The writer puts a space after the closing Z, so "Z " counts closed sub-paths and also ends
    // the attribute.
    EXPECT_EQ(2, d[0].count("M "));
    EXPECT_EQ(2, d[0].count("Z "));
    EXPECT_TRUE(d[0].endsWith("Z "));
}

TEST(OutlineOffset, MalformedXmlIsLeftUnchanged)
{
    // The path element is not closed before </g>, so parsing fails. As offsetSvg works in place, a
    // failure must leave the caller's bytes as they were.
    QByteArray svg("<svg><g><path d=\"M 0 0 L 1 0 1 1 Z\"></g>");
    QByteArray before = svg;
    EXPECT_FALSE(offsetSvg(svg, 0.1f));
    EXPECT_EQ(before, svg);
}

TEST(OutlineOffset, PathDataThisReaderCannotReadIsLeftAlone)
{
    // Commas, relative and curve commands would be misread as other points.
    for (const char* d : {"M 1,2 L 3,4 5,6 Z", "m 0 0 l 10 0 0 10 z", "M 0 0 C 1 1 2 2 3 3 Z",
                          "M 0 0 L 1e1 0 10 10 Z"}) {
        QByteArray svg = layer(std::string("<path d=\"") + d + "\"/>");
        // Unreadable path data is no failure of the document: the result is true and the text must
        // come back character for character.
        ASSERT_TRUE(offsetSvg(svg, 0.1f));
        std::vector<QString> out = pathData(svg);
        ASSERT_EQ(1u, out.size());
        EXPECT_EQ(QString(d), out[0]);
    }
}

TEST(OutlineOffset, HostileCoordinatesDoNotCrash)
{
    // Only the return value is checked here; what becomes of such outlines is left open.
    for (const char* d : {"M 1e38 0 L 99999999999999999999 0 1 1 Z", "M -nan 0 L 1 1 2 2 Z",
                          "M 0 0 L 400000000000 0 400000000000 400000000000 Z", "M - . - . L"}) {
        QByteArray svg = layer(std::string("<path d=\"") + d + "\"/>");
        EXPECT_TRUE(offsetSvg(svg, 0.1f));
    }
    QByteArray svg = layer(kSquare);
    EXPECT_TRUE(offsetSvg(svg, 1e30f));
}

TEST(PathData, Reader)
{
    struct Case {
        const char* data;
        std::vector<Path> expected;
    };
    // Numbers pair up as X and Y only across blanks. A comma ends the pair with Y as 0, so "1,2"
    // gives (1000, 0) and (2000, 0), which is why offsetSvg must not touch such data. A missing Y
    // is 0 as well, and text without numbers yields one empty path rather than none.
    const Case cases[] = {
        {"M 0 0 L 10 0 10 10 0 10 Z", {{{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}}}},
        {"M 1,2 L 3,4", {{{1000, 0}, {2000, 0}, {3000, 0}, {4000, 0}}}},
        {"M -1.5 .25\tL 2 -3 Z", {{{-1500, 250}, {2000, -3000}}}},
        {"M 0 0 L 1 0 1 1 Z M 5 5 L 6 5 6 6 Z",
         {{{0, 0}, {1000, 0}, {1000, 1000}}, {{5000, 5000}, {6000, 5000}, {6000, 6000}}}},
        {"", {{}}},
        {"M L Z", {{}}},
        {"M 7", {{{7000, 0}}}},
    };
    for (const Case& c : cases) {
        Paths paths;
        parsePathData(c.data, paths);
        EXPECT_EQ(c.expected, paths) << c.data;
    }
}

TEST(PathData, Writer)
{
    // Three decimals carry one unit exactly, so 1 becomes 0.001 and nothing is lost in writing.
    Paths paths{{{0, 0}, {10000, 0}, {10000, -2500}}, {{1, 2}, {3, 4}, {5, 6}}};
    EXPECT_EQ("M 0.000 0.000 L 10.000 0.000 10.000 -2.500 Z M 0.001 0.002 L 0.003 0.004 0.005 0.006 Z ",
              formatPathData(paths).toStdString());
    float v = 0;
    const char* text = "-12.5  \t7";
    // The number takes five characters and the blanks and tab three, so the returned pointer
    // stands on the 7, ready for the next call.
    EXPECT_EQ(text + 8, readNumber(text, v));
    EXPECT_FLOAT_EQ(-12.5f, v);
}

TEST(PathData, Cleaning)
{
    struct Case {
        const char* name;
        Paths in;
        Paths expected;
    };
    // The offset (3, 4) from the corner is 5 units long, well within the distance of 20. A path
    // left with fewer than three points or without area is removed whole, so the result is an
    // empty list, not a list holding an empty path.
    const Case cases[] = {
        {"square kept", {{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}},
         {{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}}},
        {"point on a straight edge dropped", {{{0, 0}, {500, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}},
         {{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}}},
        {"point on the line to the corner dropped", {{{0, 0}, {1000, 0}, {1005, 0}, {1000, 1000}, {0, 1000}}},
         {{{0, 0}, {1005, 0}, {1000, 1000}, {0, 1000}}}},
        {"point 5 um off the corner dropped", {{{0, 0}, {1000, 0}, {1003, 4}, {1000, 1000}, {0, 1000}}},
         {{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}}},
        {"sliver dropped", {{{0, 0}, {1000, 0}, {2000, 0}, {1000, 0}}}, {}},
        {"two points dropped", {{{0, 0}, {1000, 0}}}, {}},
        {"empty dropped", {{}}, {}},
    };
    for (const Case& c : cases) {
        Paths paths = c.in;
        cleanPaths(paths, 20);
        EXPECT_EQ(c.expected, paths) << c.name;
    }
}

TEST(PathData, OffsetShrinksAndGrows)
{
    Paths paths{{{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}}};
    Paths grown = paths;
    // Both sides move out by 500, giving an edge of 11000. The area's sign follows the direction
    // of the outline, so only its size is compared.
    offsetPaths(grown, 500);
    ASSERT_EQ(1u, grown.size());
    EXPECT_NEAR(11000.0 * 11000.0, std::abs(ClipperLib::Area(grown[0])), 1.0);
    Paths gone = paths;
    offsetPaths(gone, -5100);
    EXPECT_TRUE(gone.empty());
}
