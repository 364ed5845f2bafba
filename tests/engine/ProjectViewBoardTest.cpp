// The layer renderer against the simulated board: every image is read back
// from the frame the simulated FPGA reassembled from the SPI stream, not
// from the program's own buffer.
//
// The machine is small: 200 x 100 pixels over 20 x 10 mm (10 px/mm), so
// the image centre is pixel (100, 50) and 1 mm is 10 pixels.

#include <chrono>
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include <cerrno>

#include <QImage>

#include "BoardClient.h"
#include "EngineTestSupport.h"
#include "engine/drivers/FPGAControl.h"
#include "support/FpgaLink.h"
#include "support/TestStick.h"
#include "core/MachineConfig.h"
#include "core/PathManager.h"
#include "PrintFileFixtures.h"
#include "engine/files/PrintFileParser.h"
#include "engine/ProjectView.h"
#include "engine/files/SvgParser.h"
#include "core/Utils.h"

using namespace enginetest;

namespace {

struct Machine {
    unsigned xres = 200, yres = 100;
    float width = 20, height = 10;
    bool xMirror = false, yMirror = false;
    float rotate = 0;
    unsigned xScale = 10000, yScale = 10000;
    int outline = 0;
    bool mask = false;
};

void configure(const Machine& m)
{
    MachineConfig* c = Singleton<MachineConfig>::instance();
    c->XRes = m.xres;
    c->YRes = m.yres;
    c->Width = m.width;
    c->Height = m.height;
    c->XMirror = m.xMirror;
    c->YMirror = m.yMirror;
    c->Rotate = m.rotate;
    c->XScale = m.xScale;
    c->YScale = m.yScale;
    c->OutlineGrayOffset = m.outline;
    c->MaskFlag = m.mask;
}

// One layer document as the ".svgx" reader hands it out.
std::string layerDocument(const std::string& pathData)
{
    return std::string(SvgParser::kSvgHeader) + "<g id=\"layer-0\">\n<path d=\"" + pathData + "\"/>\n</g>\n" +
           SvgParser::kSvgFooter;
}

class ViewOnBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(connectFpga(fpga, "pgm on"));
    }

    std::unique_ptr<ProjectView> makeView(const Machine& m)
    {
        configure(m);
        auto view = std::make_unique<ProjectView>();
        view->setFPGAControl(fpga.get());
        return view;
    }

    // The frame of the last show; checks the simulator saw a clean frame of
    // the machine's size.
    Frame shown(int width = 200, int height = 100)
    {
        Frame f = lastShown(BoardClient::dir());
        EXPECT_EQ(width, f.width);
        EXPECT_EQ(height, f.height);
        std::vector<std::string> fpgaLines = BoardClient::only(BoardClient::journal(), "fpga");
        EXPECT_FALSE(fpgaLines.empty());
        if (!fpgaLines.empty()) {
            const std::string& show = fpgaLines.back();
            EXPECT_EQ(0u, show.find("show " + std::to_string(width) + "x" + std::to_string(height) + " "))
                << show;
            EXPECT_NE(std::string::npos, show.find("errors 0")) << show;
        }
        return f;
    }

    LogCapture log;
    std::unique_ptr<FPGAControl> fpga;
};

struct GeometryCase {
    const char* name;
    Machine machine;
    const char* path;
    int x0, y0, x1, y1;  // the lit rectangle, inclusive
};

TEST_F(ViewOnBoard, SvgLayersLandOnExactPixels)
{
    Machine plain;
    Machine xMirror;
    xMirror.xMirror = true;
    Machine yMirror;
    yMirror.yMirror = true;
    Machine rotated;
    rotated.rotate = 90;
    Machine rotatedMirrored;
    rotatedMirrored.rotate = 90;
    rotatedMirrored.xMirror = true;
    Machine halfX;
    halfX.xScale = 5000;
    Machine grown;
    grown.outline = 100;  // 0.1 mm = 1 pixel on every side
    const char* centred = "M -2 -2 L 2 -2 2 2 -2 2 Z";
    const char* right = "M 1 -1 L 5 -1 5 1 1 1 Z";
    const char* low = "M -1 1 L 1 1 1 4 -1 4 Z";
    const GeometryCase cases[] = {
        {"centred square", plain, centred, 80, 30, 119, 69},
        {"right of centre", plain, right, 110, 40, 149, 59},
        {"mirrored along X", xMirror, right, 50, 40, 89, 59},
        {"below centre", plain, low, 90, 60, 109, 89},
        {"mirrored along Y", yMirror, low, 90, 10, 109, 39},
        // Rotated a quarter turn about the centre before scaling.
        {"rotated 90", rotated, right, 90, 60, 109, 99},
        {"rotated 90 and mirrored", rotatedMirrored, right, 90, 60, 109, 99},
        {"rotated 90 below", rotated, low, 60, 40, 89, 59},
        {"half scale along X", halfX, right, 105, 40, 124, 59},
        {"outline grown", grown, centred, 79, 29, 120, 70},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = makeView(c.machine);
        ASSERT_EQ(0, view->renderSvg(layerDocument(c.path)));
        Lit lit = litRect(shown());
        EXPECT_EQ(c.x0, lit.x0);
        EXPECT_EQ(c.y0, lit.y0);
        EXPECT_EQ(c.x1, lit.x1);
        EXPECT_EQ(c.y1, lit.y1);
        EXPECT_TRUE(lit.solid);
    }
}

TEST_F(ViewOnBoard, CalibrationScalesAboutTheCentre)
{
    auto view = makeView(Machine());
    view->setCalibrationFactor(2.0f, 0.5f);
    ASSERT_EQ(0, view->renderSvg(layerDocument("M -2 -2 L 2 -2 2 2 -2 2 Z")));
    Lit lit = litRect(shown());
    EXPECT_EQ(60, lit.x0);
    EXPECT_EQ(139, lit.x1);
    EXPECT_EQ(40, lit.y0);
    EXPECT_EQ(59, lit.y1);
    EXPECT_TRUE(lit.solid);
}

TEST_F(ViewOnBoard, NegativeCoordinatesAndTheEdgesAreNotClipped)
{
    auto view = makeView(Machine());
    // Wholly in the negative quadrant, far from the origin.
    ASSERT_EQ(0, view->renderSvg(layerDocument("M -9 -4.5 L -7 -4.5 -7 -3 -9 -3 Z")));
    Lit lit = litRect(shown());
    EXPECT_EQ(10, lit.x0);
    EXPECT_EQ(5, lit.y0);
    EXPECT_EQ(29, lit.x1);
    EXPECT_EQ(19, lit.y1);
    EXPECT_TRUE(lit.solid);

    // Over the whole build area and beyond it: every pixel lit.
    ASSERT_EQ(0, view->renderSvg(layerDocument("M -15 -8 L 15 -8 15 8 -15 8 Z")));
    Frame f = shown();
    EXPECT_TRUE(std::all_of(f.pixels.begin(), f.pixels.end(), [](uint8_t p) { return p == 255; }));

    // Shrunk by calibration, an outline outside the build area comes in.
    view->setCalibrationFactor(0.5f, 0.5f);
    ASSERT_EQ(0, view->renderSvg(layerDocument("M 12 -2 L 16 -2 16 2 12 2 Z")));
    lit = litRect(shown());
    EXPECT_EQ(160, lit.x0);
    EXPECT_EQ(179, lit.x1);
    EXPECT_EQ(40, lit.y0);
    EXPECT_EQ(59, lit.y1);
    EXPECT_TRUE(lit.solid);
}

TEST_F(ViewOnBoard, LayersOfAnSvgxFileAreShownInTurn)
{
    TempDir dir;
    fixtures::SvgxFile file;
    fixtures::setAttribute(file.printParams, "layercount", "2");
    file.layers.push_back({"", {"<path d=\"M -2 -2 L 2 -2 2 2 -2 2 Z\"/>"}});
    file.layers.push_back({"", {"<path d=\"M -8 -3 L -6 -3 -6 -1 -8 -1 Z\"/>",
                                "<path d=\"M 6 1 L 8 1 8 3 6 3 Z\"/>"}});
    ASSERT_TRUE(fixtures::writeSvgx(dir.file("a.svgx"), file));
    SvgParser reader(dir.file("a.svgx"), 1024);
    ASSERT_EQ(0, reader.open());

    auto view = makeView(Machine());
    ASSERT_EQ(0, view->renderSvg(reader.getNextLayer()));
    Lit lit = litRect(shown());
    EXPECT_EQ(80, lit.x0);
    EXPECT_EQ(119, lit.x1);
    EXPECT_TRUE(lit.solid);

    ASSERT_EQ(0, view->renderSvg(reader.getNextLayer()));
    Frame f = shown();
    int lit20 = 0;
    for (uint8_t p : f.pixels)
        lit20 += p == 255;
    EXPECT_EQ(2 * 20 * 20, lit20);
    EXPECT_EQ(255, f.at(20, 20));   // (-8, -3) mm
    EXPECT_EQ(255, f.at(179, 79));  // (8, 3) mm, last pixel
    EXPECT_EQ(0, f.at(100, 50));

    // The reader's read error and an empty layer: nothing is sent.
    const int before = countShown(BoardClient::dir());
    EXPECT_EQ(-5, view->renderSvg(SvgParser::kReadError));
    EXPECT_EQ(-1, view->renderSvg(""));
    EXPECT_TRUE(contains(log.take(), "ERRO svg data is empty"));
    EXPECT_EQ(ProjectView::SvgParseError, view->renderSvg(std::string(SvgParser::kSvgHeader) + "<g>"));
    EXPECT_EQ(before, countShown(BoardClient::dir()));
}

TEST_F(ViewOnBoard, QslLayersAreDecodedIntoTheFrame)
{
    TempDir dir;
    fixtures::QslFile file;
    file.block.xRes = 200;
    file.block.yRes = 100;
    file.layers = 3;
    ASSERT_TRUE(fixtures::writeQsl(dir.file("a.qsl"), file));
    PrintFileParser reader;
    reader.setMachineResolution(200, 100);
    ASSERT_EQ(0, reader.checkFile(dir.file("a.qsl"), true));

    auto view = makeView(Machine());
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(0, view->decodeImageShow(reader.getLayerData(n), ComprRleZlib));
        EXPECT_EQ(fixtures::layerImage(200, 100, n), shown().pixels);
    }

    // A broken layer: the decoder's code, nothing sent.
    const int before = countShown(BoardClient::dir());
    std::string broken = reader.getLayerData(1);
    broken.resize(broken.size() / 2);
    EXPECT_LT(view->decodeImageShow(broken, ComprRleZlib), 0);
    EXPECT_TRUE(containsPrefix(log.take(), "ERRO decodeImageShow failed("));
    EXPECT_EQ(before, countShown(BoardClient::dir()));
}

TEST_F(ViewOnBoard, RowsArriveUnshearedWhenTheWidthIsNoMultipleOfFour)
{
    Machine odd;
    odd.xres = 202;  // cairo pads the rows to 204 bytes
    odd.width = 20.2f;
    auto view = makeView(odd);
    ASSERT_EQ(204, cairo_image_surface_get_stride(view->surface()));

    ASSERT_EQ(0, view->renderSvg(layerDocument("M -2 -2 L 2 -2 2 2 -2 2 Z")));
    Lit lit = litRect(shown(202, 100));
    EXPECT_EQ(81, lit.x0);
    EXPECT_EQ(120, lit.x1);
    EXPECT_EQ(30, lit.y0);
    EXPECT_EQ(69, lit.y1);
    EXPECT_TRUE(lit.solid);

    std::vector<uint8_t> image(202 * 100, 0);
    for (int y = 10; y < 90; ++y)
        for (int x = 3 + y; x < 150; ++x)
            image[y * 202 + x] = static_cast<uint8_t>(x);
    ASSERT_EQ(0, view->decodeImageShow(fixtures::encodeLayer(image), ComprRleZlib));
    EXPECT_EQ(image, shown(202, 100).pixels);
}

// Without a debug folder no frame is built: a drawn layer is masked row by
// row into the transfers and a .qsl layer expanded there from its runs.
// Both arrive as the whole masked frame would, also with halves of an odd
// length and rows padded on the surface.
TEST_F(ViewOnBoard, LayersAreMaskedAndExpandedStraightIntoTheTransfers)
{
    TempDir dir;
    Machine m;
    m.xres = 202;  // halves of 101 bytes, surface rows of 204
    m.width = 20.2f;
    m.mask = true;
    auto view = makeView(m);
    QImage maskImage(202, 100, QImage::Format_Grayscale8);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 202; ++x)
            maskImage.scanLine(y)[x] = static_cast<uint8_t>(90 + (x * 7 + y * 13) % 166);
    ASSERT_TRUE(maskImage.save(QString::fromStdString(dir.file("mask.png")), "PNG"));
    ASSERT_EQ(0, view->loadMaskImage(dir.file("mask.png")));

    std::vector<uint8_t> image(202 * 100, 0);
    for (int y = 10; y < 90; ++y)
        for (int x = 3 + y; x < 190; ++x)
            image[y * 202 + x] = (x + y) % 9 == 0 ? 255 : static_cast<uint8_t>(x);
    std::vector<uint8_t> masked(image.size());
    ProjectView::multiplyMask(view->mask().data(), image.data(), masked.data(), image.size());
    const std::string layer = fixtures::encodeLayer(image);

    ASSERT_EQ(0, view->decodeImageShow(layer, ComprRleZlib));
    EXPECT_EQ(masked, shown(202, 100).pixels) << "drawn surface";
    for (int n = 0; n < 2; ++n) {
        ASSERT_EQ(0, view->prepareLayer(layer, ComprRleZlib));
        ASSERT_EQ(0, view->sendPrepared());
        ASSERT_EQ(8, view->showImage());
        EXPECT_EQ(masked, shown(202, 100).pixels) << "runs, send " << n;
    }
    EXPECT_EQ(-1, view->sendPrepared()) << "sent once";

    Singleton<MachineConfig>::instance()->MaskFlag = false;
    ASSERT_EQ(0, view->prepareLayer(layer, ComprRleZlib));
    ASSERT_EQ(0, view->sendPrepared());
    ASSERT_EQ(8, view->showImage());
    EXPECT_EQ(image, shown(202, 100).pixels) << "runs, no mask";
}

// A grey mask image of the machine's size: left half left, right half right.
std::string writeMask(const TempDir& dir, int left, int right, QImage::Format format = QImage::Format_Grayscale8)
{
    QImage mask(200, 100, format);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const int v = x < 100 ? left : right;
            mask.setPixel(x, y, qRgb(v, v, v));
        }
    const std::string path = dir.file("mask.png");
    EXPECT_TRUE(mask.save(QString::fromStdString(path), "PNG"));
    return path;
}

TEST_F(ViewOnBoard, TheMaskIsMultipliedInOncePerSend)
{
    TempDir dir;
    Machine masked;
    masked.mask = true;
    auto view = makeView(masked);
    ASSERT_EQ(0, view->loadMaskImage(writeMask(dir, 128, 1)));
    EXPECT_TRUE(contains(log.take(), "INFO Load Mask Image(" + dir.file("mask.png") + ")"));
    // The merge file goes to the data partition's var folder when it has
    // a printTest folder.
    Singleton<PathManager>::instance();
    ASSERT_EQ(0, ::mkdir("/data/var/printTest", 0755));

    ASSERT_EQ(0, view->fillImage(255));
    Frame f = shown();
    EXPECT_EQ(128, f.at(0, 0));
    EXPECT_EQ(128, f.at(99, 99));
    EXPECT_EQ(1, f.at(100, 0));
    EXPECT_EQ(1, f.at(199, 99));
    EXPECT_TRUE(containsPrefix(log.take(), "INFO Add Mask Image Time: "));

    // The surface keeps the image as drawn: sending it again masks it once,
    // not twice (128 would become 64).
    view->sendImageData(view->surface());
    ASSERT_EQ(8, view->showImage());
    f = shown();
    EXPECT_EQ(128, f.at(0, 0));
    EXPECT_EQ(1, f.at(100, 0));
    EXPECT_EQ(255, cairo_image_surface_get_data(view->surface())[0]);

    // The merge file holds what was sent.
    QImage merge(QString("/data/var/printTest/maskmerge.png"));
    ASSERT_FALSE(merge.isNull());
    EXPECT_EQ(128, qGray(merge.pixel(0, 0)));
    EXPECT_EQ(1, qGray(merge.pixel(150, 50)));

    // Rounded up: any non-zero product stays lit.
    ASSERT_EQ(0, view->fillImage(1));
    f = shown();
    EXPECT_EQ(1, f.at(0, 0));
    EXPECT_EQ(1, f.at(150, 0));
    ASSERT_EQ(0, view->loadMaskImage(writeMask(dir, 0, 255)));
    ASSERT_EQ(0, view->fillImage(200));
    f = shown();
    EXPECT_EQ(0, f.at(0, 0));
    EXPECT_EQ(200, f.at(150, 0));

    // Without MaskFlag the mask is left out.
    Singleton<MachineConfig>::instance()->MaskFlag = false;
    ASSERT_EQ(0, view->fillImage(200));
    EXPECT_EQ(200, shown().at(0, 0));
}

TEST_F(ViewOnBoard, DebugImagesGoToTheStickWhenItHasThePrintTestFolder)
{
    TempDir stick;
    const TestStick usb(QString::fromStdString(stick.path()));
    auto view = makeView(Machine());
    view->setStickPath(&usb);
    ASSERT_EQ(0, view->fillImage(7));  // image 0: no folder yet, nothing written
    EXPECT_TRUE(listDir(stick.path()).empty());

    ASSERT_EQ(0, ::mkdir(stick.file("printTest").c_str(), 0755));
    ASSERT_EQ(0, view->renderSvg(layerDocument("M -2 -2 L 2 -2 2 2 -2 2 Z")));
    EXPECT_EQ(std::vector<std::string>{"1.png"}, listDir(stick.file("printTest")));
    QImage written(QString::fromStdString(stick.file("printTest/1.png")));
    ASSERT_FALSE(written.isNull());
    Frame f = shown();
    for (int y = 0; y < 100; y += 7)
        for (int x = 0; x < 200; x += 3)
            ASSERT_EQ(f.at(x, y), qGray(written.pixel(x, y))) << x << "," << y;
}

// Without a stick the debug images would go to "/printTest": nothing is
// written there, even when such a folder exists.
TEST_F(ViewOnBoard, NoStickNoDebugImagesInTheRoot)
{
    const TestStick unmounted;
    ASSERT_TRUE(::mkdir("/printTest", 0755) == 0 || errno == EEXIST);
    // A stick that is not mounted, and a view that knows no stick.
    for (const StickPath* usb : {static_cast<const StickPath*>(&unmounted), static_cast<const StickPath*>(nullptr)}) {
        auto view = makeView(Machine());
        view->setStickPath(usb);
        ASSERT_EQ(0, view->fillImage(7));
        ASSERT_EQ(0, view->renderSvg(layerDocument("M -2 -2 L 2 -2 2 2 -2 2 Z")));
        EXPECT_TRUE(listDir("/printTest").empty()) << (usb ? "unmounted" : "none");
    }
    for (const std::string& name : listDir("/printTest"))
        ::unlink(("/printTest/" + name).c_str());
    ::rmdir("/printTest");
}

TEST_F(ViewOnBoard, PngImagesAreSentByTheirGreenChannel)
{
    TempDir dir;
    auto view = makeView(Machine());
    QImage rgb(200, 100, QImage::Format_RGB32);
    rgb.fill(qRgb(10, 77, 200));
    ASSERT_TRUE(rgb.save(QString::fromStdString(dir.file("rgb.png")), "PNG"));
    ASSERT_EQ(0, view->loadImageData(dir.file("rgb.png")));
    ASSERT_EQ(8, view->showImage());
    Frame f = shown();
    EXPECT_TRUE(std::all_of(f.pixels.begin(), f.pixels.end(), [](uint8_t p) { return p == 77; }));

    // A wrong size is refused, a missing file gives cairo's status.
    const int before = countShown(BoardClient::dir());
    QImage small(20, 10, QImage::Format_RGB32);
    small.fill(Qt::white);
    ASSERT_TRUE(small.save(QString::fromStdString(dir.file("small.png")), "PNG"));
    log.take();
    EXPECT_EQ(0, view->loadImageData(dir.file("small.png")));
    EXPECT_TRUE(contains(log.take(), "ERRO Can't Send ImageData (20, 10)"));
    EXPECT_NE(0, view->loadImageData(dir.file("missing.png")));
    EXPECT_TRUE(containsPrefix(log.take(), "ERRO Load Image Data Failed("));
    EXPECT_EQ(before, countShown(BoardClient::dir()));
}

TEST_F(ViewOnBoard, RawImagesAreSentUnchangedAndUnmasked)
{
    TempDir dir;
    Machine masked;
    masked.mask = true;
    auto view = makeView(masked);
    ASSERT_EQ(0, view->loadMaskImage(writeMask(dir, 0, 0)));
    std::vector<uint8_t> image(200 * 100);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 7);
    ASSERT_EQ(0, view->sendRawImage(image.data(), 200, 100));
    ASSERT_EQ(8, view->showImage());
    EXPECT_EQ(image, shown().pixels);
    EXPECT_EQ(-1, view->sendRawImage(nullptr, 200, 100));
}

TEST_F(ViewOnBoard, AnUnknownLayerFormatStallsThenFails)
{
    auto view = makeView(Machine());
    const int before = countShown(BoardClient::dir());
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(-1, view->decodeImageShow("data", static_cast<ComprFormat>(2)));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(16));
    EXPECT_EQ(before, countShown(BoardClient::dir()));
}

}  // namespace
