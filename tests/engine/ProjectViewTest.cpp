// The layer renderer's parts that need no FPGA: mask arithmetic and loading,
// the projection-correction tables, the colour channel, and what happens
// without an FPGA link.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <zlib.h>

#include <gtest/gtest.h>

#include <QImage>

#include "EngineTestSupport.h"
#include "core/MachineConfig.h"
#include "engine/files/PrintFileParser.h"
#include "engine/ProjectView.h"

using namespace enginetest;

namespace {

void configure(unsigned xres, unsigned yres)
{
    MachineConfig* c = Singleton<MachineConfig>::instance();
    c->XRes = xres;
    c->YRes = yres;
    c->Width = xres / 10.0f;
    c->Height = yres / 10.0f;
    c->XScale = 10000;
    c->YScale = 10000;
    c->MaskFlag = false;
}

TEST(ProjectViewMask, MultiplyIsTheRoundedUpProductForEveryPair)
{
    std::vector<uint8_t> mask(65536), pixels(65536), out(65536);
    for (int i = 0; i < 65536; ++i) {
        mask[i] = static_cast<uint8_t>(i >> 8);
        pixels[i] = static_cast<uint8_t>(i & 0xFF);
    }
    ProjectView::multiplyMask(mask.data(), pixels.data(), out.data(), out.size());
    for (int i = 0; i < 65536; ++i)
        ASSERT_EQ((mask[i] * pixels[i] + 254) / 255, out[i]) << "mask " << (i >> 8) << " pixel " << (i & 0xFF);
    EXPECT_EQ(128, out[128 * 256 + 255]);
    EXPECT_EQ(1, out[1 * 256 + 1]);
    EXPECT_EQ(0, out[0 * 256 + 200]);

    // In place, and on a length that is no multiple of a vector.
    std::vector<uint8_t> in(37, 255), m(37, 128);
    ProjectView::multiplyMask(m.data(), in.data(), in.data(), in.size());
    EXPECT_EQ(std::vector<uint8_t>(37, 128), in);
}

TEST(ProjectViewMask, RunProductEqualsTheProductOfEveryPixel)
{
    std::vector<uint8_t> mask(300);
    for (size_t i = 0; i < mask.size(); ++i)
        mask[i] = static_cast<uint8_t>(i * 37 + 11);
    for (int v = 0; v < 256; ++v) {
        std::vector<uint8_t> run(mask.size(), static_cast<uint8_t>(v)), expected(mask.size()), got(mask.size());
        ProjectView::multiplyMask(mask.data(), run.data(), expected.data(), run.size());
        ProjectView::multiplyMaskRun(mask.data(), static_cast<uint8_t>(v), got.data(), got.size());
        ASSERT_EQ(expected, got) << "value " << v;
    }
}

std::string savePng(const TempDir& dir, const std::string& name, const QImage& image)
{
    std::string path = dir.file(name);
    EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
    return path;
}

TEST(ProjectViewMask, OnlyAnEightBitImageOfTheMaskSizeIsTaken)
{
    configure(40, 20);
    LogCapture log;
    TempDir dir;
    ProjectView view;
    EXPECT_EQ(std::vector<uint8_t>(800, 255), view.mask());

    QImage grey(40, 20, QImage::Format_Grayscale8);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            grey.scanLine(y)[x] = static_cast<uchar>(x + 5 * y);
    const std::string good = savePng(dir, "good.png", grey);
    ASSERT_EQ(0, view.loadMaskImage(good));
    EXPECT_EQ(3 + 5 * 2, view.mask()[2 * 40 + 3]);
    EXPECT_EQ(39 + 5 * 19, view.mask()[19 * 40 + 39]);

    // Unreadable: the mask keeps what it had.
    EXPECT_EQ(-1, view.loadMaskImage(dir.file("missing.png")));
    EXPECT_TRUE(contains(log.take(), "ERRO Mask Image Load Fail: " + dir.file("missing.png")));
    EXPECT_EQ(13, view.mask()[2 * 40 + 3]);

    // Wrong depth: the mask becomes transparent.
    QImage rgb(40, 20, QImage::Format_RGB888);
    rgb.fill(qRgb(100, 100, 100));
    EXPECT_EQ(-1, view.loadMaskImage(savePng(dir, "rgb.png", rgb)));
    EXPECT_TRUE(contains(log.take(), "ERRO Invalid Mask Image: Not 8 Bit Depth (32)"));
    EXPECT_EQ(std::vector<uint8_t>(800, 255), view.mask());

    // Wrong size: the same.
    ASSERT_EQ(0, view.loadMaskImage(good));
    EXPECT_EQ(-1, view.loadMaskImage(savePng(dir, "small.png", grey.copy(0, 0, 40, 19))));
    EXPECT_TRUE(contains(log.take(), "ERRO Invalid Mask Image: width height"));
    EXPECT_EQ(std::vector<uint8_t>(800, 255), view.mask());

    // An indexed grey image (as the mask grid saves it) gives its indices.
    QImage indexed = grey.convertToFormat(QImage::Format_Indexed8);
    QVector<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = qRgb(i, i, i);
    indexed = grey.convertToFormat(QImage::Format_Indexed8, table);
    ASSERT_EQ(0, view.loadMaskImage(savePng(dir, "indexed.png", indexed)));
    EXPECT_EQ(13, view.mask()[2 * 40 + 3]);
}

void putLE32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

TEST(ProjectViewCorrection, TablesHoldTheSourceIndexAndBilinearWeights)
{
    configure(4, 3);
    LogCapture log;
    TempDir dir;
    ProjectView view;
    EXPECT_EQ(-1, view.setDLPCorrectData(""));
    EXPECT_EQ(-3, view.setDLPCorrectData(dir.file("missing")));
    EXPECT_TRUE(contains(log.take(), "INFO open correct file failed, " + dir.file("missing")));

    // X values, then Y values; millionths of a pixel counted from 1.
    std::vector<uint32_t> xs(12, 1000000), ys(12, 1000000);
    xs[0] = 1500000;   // L 1, fx 500000
    ys[0] = 1250000;   // M 1, fy 250000
    xs[5] = 3000000;   // L 3 -> index 4 * (2 - 1) + 2 = 6
    ys[5] = 2000000;
    xs[7] = 500000;    // L 0: skipped
    xs[8] = 5000000;   // L 5 > width: skipped
    std::string data;
    for (uint32_t v : xs)
        putLE32(data, v);
    for (uint32_t v : ys)
        putLE32(data, v);
    writeFile(dir.file("short"), data.substr(0, 12 * 4 + 7));
    EXPECT_EQ(-4, view.setDLPCorrectData(dir.file("short")));
    EXPECT_TRUE(contains(log.take(), "ERRO read 4 correctY"));
    writeFile(dir.file("tiny"), data.substr(0, 10));
    EXPECT_EQ(-4, view.setDLPCorrectData(dir.file("tiny")));
    EXPECT_TRUE(contains(log.take(), "ERRO read 8 correctX"));

    writeFile(dir.file("good"), data);
    ASSERT_EQ(0, view.setDLPCorrectData(dir.file("good")));
    EXPECT_TRUE(contains(log.take(), "INFO setDLPCorrectData successed"));
    EXPECT_EQ(0, view.correctIndex()[0]);
    EXPECT_EQ(125000, view.correctW11()[0]);
    EXPECT_EQ(375000, view.correctW10()[0]);
    EXPECT_EQ(125000, view.correctW01()[0]);
    EXPECT_EQ(375000, view.correctW00()[0]);
    EXPECT_EQ(500000LL * (1000000 - 250000) / 1000000, view.correctW10()[0]);
    EXPECT_EQ(6, view.correctIndex()[5]);   // (3, 2) counted from 1
    EXPECT_EQ(1000000, view.correctW00()[5]);
    EXPECT_EQ(0, view.correctIndex()[7]);
    EXPECT_EQ(0, view.correctW00()[7]);
    EXPECT_EQ(0, view.correctW00()[8]);
    for (size_t p = 0; p < 12; ++p) {
        if (p == 7 || p == 8)
            continue;
        EXPECT_EQ(1000000, view.correctW00()[p] + view.correctW01()[p] + view.correctW10()[p] + view.correctW11()[p]);
    }
}

TEST(ProjectViewChannel, KeepsTheConfiguredChannel)
{
    configure(8, 4);
    LogCapture log;
    ProjectView view;
    for (int channel = 1; channel <= 3; ++channel) {
        Singleton<MachineConfig>::instance()->ImageChannel = channel;
        QImage image(3, 2, QImage::Format_RGB888);
        image.fill(qRgb(10, 20, 30));
        view.changeImageChannel(&image);
        const uchar* p = image.constScanLine(1) + 3 * 2;
        EXPECT_EQ(channel == 1 ? 10 : 0, p[0]) << channel;
        EXPECT_EQ(channel == 2 ? 20 : 0, p[1]) << channel;
        EXPECT_EQ(channel == 3 ? 30 : 0, p[2]) << channel;
    }
    Singleton<MachineConfig>::instance()->ImageChannel = 4;
    QImage image(3, 2, QImage::Format_RGB888);
    image.fill(qRgb(10, 20, 30));
    view.changeImageChannel(&image);
    EXPECT_EQ(qRgb(10, 20, 30), image.pixel(0, 0));
    EXPECT_TRUE(contains(log.take(), "WARN changeImageChannel failed"));
    Singleton<MachineConfig>::instance()->ImageChannel = 1;
}

TEST(ProjectViewNoLink, DrawsButSendsNothingWithoutTheFpga)
{
    configure(40, 20);
    LogCapture log;
    ProjectView view;
    EXPECT_TRUE(contains(log.take(), "INFO Machine Adjust, X(1.000000), Y(1.000000)"));
    EXPECT_EQ(0, view.renderSvg("<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M -1 -1 L 1 -1 1 1 -1 1 Z\"/></svg>"));
    std::vector<std::string> lines = log.take();
    EXPECT_TRUE(contains(lines, "WARN sendImageData, NO FPGA"));
    EXPECT_TRUE(contains(lines, "WARN showImage, NO FPGA"));
    const uint8_t* pixels = cairo_image_surface_get_data(view.surface());
    const int stride = cairo_image_surface_get_stride(view.surface());
    EXPECT_EQ(255, pixels[10 * stride + 20]);
    EXPECT_EQ(0, pixels[0]);
    EXPECT_EQ(-1, view.showImage());
    EXPECT_EQ(0, view.sendSurface(nullptr));
    EXPECT_TRUE(contains(log.take(), "DBUG surface is NULL"));
}

}  // namespace

namespace {

// A stored layer as the .qsl holds it: u32 run-stream length, zlib stream.
std::string storeRuns(const std::string& runs, uint32_t statedLength)
{
    uLongf size = compressBound(static_cast<uLong>(runs.size()));
    std::string out(4 + size, '\0');
    compress(reinterpret_cast<Bytef*>(&out[4]), &size, reinterpret_cast<const Bytef*>(runs.data()),
             static_cast<uLong>(runs.size()));
    out.resize(4 + size);
    std::memcpy(&out[0], &statedLength, 4);
    return out;
}

std::string runsOf(const std::vector<uint8_t>& pixels)
{
    std::string runs;
    for (size_t i = 0; i < pixels.size();) {
        size_t n = 1;
        while (i + n < pixels.size() && pixels[i + n] == pixels[i] && n < 256)
            ++n;
        runs.push_back(static_cast<char>(pixels[i]));
        runs.push_back(static_cast<char>(n - 1));
        i += n;
    }
    return runs;
}

}  // namespace

// The one-pass preparation of a .qsl layer gives exactly the bytes of the
// separate passes (decode, then mask), with the mask on and off, and refuses
// every damaged layer with the decoder's own code, with the run stream
// inflated whole and a window at a time.
class ProjectViewInflate : public ::testing::TestWithParam<size_t> {
protected:
    void SetUp() override { ProjectView::setWholeInflateLimit(GetParam()); }
    void TearDown() override { ProjectView::setWholeInflateLimit(ProjectView::kWholeInflateLimit); }
};

INSTANTIATE_TEST_SUITE_P(ProjectViewLayer, ProjectViewInflate,
                         ::testing::Values(ProjectView::kWholeInflateLimit, size_t(0)),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return info.param ? std::string("Whole") : std::string("Windowed");
                         });

TEST_P(ProjectViewInflate, OnePassEqualsDecodeThenMask)
{
    const int w = 240, h = 160;  // a run stream longer than one inflate window
    configure(w, h);
    TempDir dir;
    QImage maskImage(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            maskImage.scanLine(y)[x] = static_cast<uint8_t>(60 + (x * 13 + y * 7) % 196);
    const std::string maskPath = savePng(dir, "mask.png", maskImage);

    std::vector<uint8_t> noise(static_cast<size_t>(w) * h), shapes(noise.size(), 0);
    uint32_t seed = 7;
    for (auto& p : noise) {
        seed = seed * 1664525u + 1013904223u;
        p = static_cast<uint8_t>(seed >> 24);
    }
    for (int y = 20; y < 140; ++y)
        for (int x = 30; x < 210; ++x)
            shapes[static_cast<size_t>(y) * w + x] = (x + y) % 40 < 3 ? 128 : 255;
    const std::vector<uint8_t> black(noise.size(), 0), white(noise.size(), 255);

    for (bool maskOn : {false, true}) {
        Singleton<MachineConfig>::instance()->MaskFlag = maskOn;
        ProjectView view;
        ASSERT_EQ(0, view.loadMaskImage(maskPath));
        const std::vector<const std::vector<uint8_t>*> images = {&noise, &shapes, &black, &white};
        for (const std::vector<uint8_t>* image : images) {
            const std::string layer = storeRuns(runsOf(*image), static_cast<uint32_t>(runsOf(*image).size()));
            std::vector<uint8_t> expected = *image;
            if (maskOn)
                ProjectView::multiplyMask(view.mask().data(), image->data(), expected.data(), expected.size());
            ASSERT_EQ(0, view.prepareLayer(layer, ComprRleZlib));
            ASSERT_TRUE(view.hasPrepared());
            ASSERT_EQ(w, view.preparedStride());
            EXPECT_EQ(0, std::memcmp(expected.data(), view.preparedImage(), expected.size()))
                << "mask " << maskOn << " image " << (std::find(images.begin(), images.end(), image) - images.begin());
        }
    }
    Singleton<MachineConfig>::instance()->MaskFlag = false;

    // Damaged layers: the same code as the plain decoder, nothing prepared.
    const std::string good = runsOf(shapes);
    std::string odd = good + std::string(1, '\x05');  // a value without a count is ignored
    std::string overrun = good + std::string("\x01\x00", 2);
    std::string shortRuns = good.substr(0, good.size() - 2);
    std::string wholeStored = storeRuns(good, static_cast<uint32_t>(good.size()));
    struct Case {
        const char* name;
        std::string layer;
    } cases[] = {
        {"odd last byte", storeRuns(odd, static_cast<uint32_t>(odd.size()))},
        {"one pixel too many", storeRuns(overrun, static_cast<uint32_t>(overrun.size()))},
        {"image not filled", storeRuns(shortRuns, static_cast<uint32_t>(shortRuns.size()))},
        {"stated length too short", storeRuns(good, static_cast<uint32_t>(good.size() - 2))},
        {"stated length too long", storeRuns(good, static_cast<uint32_t>(good.size() + 2))},
        // The stream lacks its last runs while its stated length is whole: the
        // bytes the inflater never wrote must not be expanded (they hold the
        // last layer's runs, which would fill the image exactly).
        {"last runs missing, stated length whole", storeRuns(shortRuns, static_cast<uint32_t>(good.size()))},
        {"stated length past any image", storeRuns(good, static_cast<uint32_t>(4 * w * h))},
        {"stream cut short", wholeStored.substr(0, wholeStored.size() / 2)},
        {"stream damaged", [&] { std::string b = wholeStored; b[b.size() / 2] ^= 0x55; b[b.size() / 2 + 1] ^= 0x33; return b; }()},
        {"too short for a length", std::string("\x01\x02", 2)},
        {"empty", std::string()},
    };
    ProjectView view;
    for (const Case& c : cases) {
        // A whole layer first, as in a job: its runs are what a damaged
        // layer's unwritten bytes would hold.
        ASSERT_EQ(0, view.prepareLayer(wholeStored, ComprRleZlib)) << c.name;
        std::vector<uint8_t> image(static_cast<size_t>(w) * h), work;
        const int expected = PrintFileParser::decodeLayer(image.data(), static_cast<int>(image.size()), work,
                                                          reinterpret_cast<const uint8_t*>(c.layer.data()),
                                                          static_cast<int>(c.layer.size()));
        EXPECT_EQ(expected, view.prepareLayer(c.layer, ComprRleZlib)) << c.name;
        if (expected == 0) {
            EXPECT_EQ(0, std::memcmp(image.data(), view.preparedImage(), image.size())) << c.name;
        }
        else
            EXPECT_FALSE(view.hasPrepared()) << c.name;
    }
}

// The light-uniformity mask is held only while it is used: a view with the
// mask off holds no mask bytes, even after a good mask file was loaded, and
// gives them back after a job.
TEST(ProjectViewLayer, MaskBytesAreHeldOnlyWhileTheMaskIsOn)
{
    configure(40, 20);
    TempDir dir;
    QImage grey(40, 20, QImage::Format_Grayscale8);
    grey.fill(77);
    const std::string path = savePng(dir, "mask.png", grey);
    ProjectView view;
    EXPECT_EQ(0u, view.bufferBytes());
    ASSERT_EQ(0, view.loadMaskImage(path));
    EXPECT_EQ(0u, view.bufferBytes());
    // Asked for, it is the file's.
    EXPECT_EQ(std::vector<uint8_t>(800, 77), view.mask());
    view.releaseJobBuffers();
    EXPECT_EQ(0u, view.bufferBytes());

    Singleton<MachineConfig>::instance()->MaskFlag = true;
    std::vector<uint8_t> white(800, 255);
    ASSERT_EQ(0, view.prepareLayer(storeRuns(runsOf(white), static_cast<uint32_t>(runsOf(white).size())),
                                   ComprRleZlib));
    EXPECT_EQ(std::vector<uint8_t>(800, 77), std::vector<uint8_t>(view.preparedImage(), view.preparedImage() + 800));
    EXPECT_GE(view.bufferBytes(), 1600u);  // mask and send buffer
    view.releaseJobBuffers();
    EXPECT_EQ(800u, view.bufferBytes());  // the mask stays while it is on
    Singleton<MachineConfig>::instance()->MaskFlag = false;
    view.releaseJobBuffers();
    EXPECT_EQ(0u, view.bufferBytes());
}

namespace {

long residentKb()
{
    FILE* f = std::fopen("/proc/self/status", "re");
    char line[256];
    long kb = -1;
    while (f && std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmRSS:", 6) == 0)
            kb = std::atol(line + 6);
    if (f)
        std::fclose(f);
    return kb;
}

}  // namespace

// A job's buffers go back to the system when the job ends, also after a
// block of an image's size was freed before (as the mask's PNG image is at
// start-up) and with the layers prepared on a thread of their own, as the
// image thread does.
TEST(ProjectViewLayer, JobBuffersGoBackToTheSystemAfterTheJob)
{
    const int w = 5760, h = 3600;
    const size_t size = static_cast<size_t>(w) * h;
    configure(w, h);
    {
        std::vector<uint8_t> image(size + 4096, 1);  // touched, then freed
        ASSERT_EQ(1, image[size / 2]);
    }
    ProjectView view;
    std::vector<uint8_t> noise(size);
    uint32_t seed = 3;
    for (size_t i = 0; i < size; i += 7) {
        seed = seed * 1664525u + 1013904223u;
        std::memset(&noise[i], seed >> 24, std::min<size_t>(7, size - i));
    }
    const std::string runs = runsOf(noise);
    const std::string layer = storeRuns(runs, static_cast<uint32_t>(runs.size()));
    const long before = residentKb();
    long during = 0;
    std::thread([&] {
        ASSERT_EQ(0, view.prepareLayer(layer, ComprRleZlib));
        during = residentKb();
        view.releaseJobBuffers();
    }).join();
    const long after = residentKb();
    // The layer is held as its run stream (no frame until it is sent).
    EXPECT_GE(during - before, static_cast<long>(runs.size() / 1024 * 9 / 10)) << "the run stream was not resident";
    EXPECT_LT(after - before, 2048) << "before " << before << " kB, during " << during << " kB, after " << after
                                    << " kB";
}
