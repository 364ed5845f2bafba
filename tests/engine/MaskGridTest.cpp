// The light-uniformity grid: cell geometry, the starting greys, the three
// drawings (as handed to the LCD) and the mask file on a stick.

#include <gtest/gtest.h>

#include <QImage>

#include "EngineTestSupport.h"
#include "core/MachineConfig.h"
#include "engine/MaskGrid.h"
#include "engine/ProjectView.h"
#include "support/TestStick.h"
#include "core/Utils.h"

using namespace enginetest;

namespace {

// Keeps the last drawing shown.
struct Screen {
    std::vector<uint8_t> image;
    int shows = 0;
    MaskGrid::ShowFunction function()
    {
        return [this](const void* data, long long size) {
            const uint8_t* p = static_cast<const uint8_t*>(data);
            image.assign(p, p + size);
            ++shows;
            return 0;
        };
    }
    int at(int width, int x, int y) const { return image[static_cast<size_t>(y) * width + x]; }
};

TEST(MaskGrid, CellsAndStartingGreysOfAFourByThreeGrid)
{
    MaskGrid grid(5760, 3600, 24);
    ASSERT_EQ(0, grid.setMaskCount(4, 3));
    ASSERT_EQ(12u, grid.cells().size());
    const int xs[4] = {720, 2160, 3600, 5040};
    const int ys[3] = {600, 1800, 3000};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(xs[c], grid.cells()[r * 4 + c].x);
            EXPECT_EQ(ys[r], grid.cells()[r * 4 + c].y);
        }
    EXPECT_EQ(QString("210 210 180 180 \n180 210 210 240 \n210 210 180 180 \n"), grid.toText());

    // Once only, even with other counts.
    EXPECT_EQ(-1, grid.setMaskCount(2, 2));
    EXPECT_EQ(4, grid.columns());

    // The starting grey runs on across grids.
    MaskGrid next(100, 100, 24);
    ASSERT_EQ(0, next.setMaskCount(2, 1));
    EXPECT_EQ(QString("150 150 \n"), next.toText());
}

TEST(MaskGrid, CountsOutsideTheImageAreRefused)
{
    struct Case {
        int columns, rows;
    } bad[] = {{0, 3}, {4, 0}, {-1, 3}, {4, -2147483647}, {201, 1}, {1, 101}, {2147483647, 2147483647}};
    MaskGrid grid(200, 100, 24);
    for (const Case& c : bad)
        EXPECT_EQ(-1, grid.setMaskCount(c.columns, c.rows)) << c.columns << " x " << c.rows;
    EXPECT_EQ(nullptr, grid.image());
    EXPECT_EQ(-1, grid.showBlockImage());
    EXPECT_EQ(-1, grid.showBilinearImage());
    EXPECT_EQ(-1, grid.showMaskBlock(0, 0, 10));
    EXPECT_EQ(-1, grid.saveMaskImage(false));
    // The largest grid: one cell per pixel.
    EXPECT_EQ(0, grid.setMaskCount(200, 100));

    MaskGrid otherDepth(200, 100, 16);
    EXPECT_EQ(-1, otherDepth.setMaskCount(2, 2));
}

TEST(MaskGrid, OneBlockIsShownAlone)
{
    Screen screen;
    MaskGrid grid(200, 100, 24);
    grid.setShowFunction(screen.function());
    ASSERT_EQ(0, grid.setMaskCount(4, 3));  // cells of 50 x 33
    EXPECT_EQ(-1, grid.showMaskBlock(4, 0, 10));
    EXPECT_EQ(-1, grid.showMaskBlock(-1, 0, 10));
    EXPECT_EQ(-1, grid.showMaskBlock(0, 3, 10));
    EXPECT_EQ(0, screen.shows);

    ASSERT_EQ(0, grid.showMaskBlock(1, 2, 200));
    ASSERT_EQ(1, screen.shows);
    ASSERT_EQ(200u * 100u, screen.image.size());
    EXPECT_EQ(200, screen.at(200, 50, 66));
    EXPECT_EQ(200, screen.at(200, 99, 98));
    EXPECT_EQ(0, screen.at(200, 49, 66));
    EXPECT_EQ(0, screen.at(200, 100, 66));
    EXPECT_EQ(0, screen.at(200, 50, 65));
    EXPECT_EQ(0, screen.at(200, 50, 99));  // below the last full cell row
    EXPECT_EQ(75, grid.cells()[2 * 4 + 1].x);
    EXPECT_EQ(82, grid.cells()[2 * 4 + 1].y);
    EXPECT_FLOAT_EQ(200.0f, grid.cells()[2 * 4 + 1].gray);
    EXPECT_EQ(QString("210 210 180 180 \n180 210 210 240 \n210 200 180 180 \n"), grid.toText());
}

TEST(MaskGrid, BlocksAreSmoothedAndTheBorderStaysBlack)
{
    Screen screen;
    MaskGrid grid(200, 100, 24);
    grid.setShowFunction(screen.function());
    ASSERT_EQ(0, grid.setMaskCount(3, 1));  // cells of 66 pixels: x 198, 199 stay black
    for (int c = 0; c < 3; ++c)
        ASSERT_EQ(0, grid.showMaskBlock(c, 0, 210));
    ASSERT_EQ(0, grid.showBlockImage());
    // The weights sum to 0.9999994: a flat 210 becomes 209.
    EXPECT_EQ(209, screen.at(200, 33, 50));
    EXPECT_EQ(209, screen.at(200, 1, 1));
    EXPECT_EQ(209, screen.at(200, 100, 98));
    for (int x = 0; x < 200; ++x) {
        EXPECT_EQ(0, screen.at(200, x, 0));
        EXPECT_EQ(0, screen.at(200, x, 99));
    }
    EXPECT_EQ(0, screen.at(200, 0, 50));
    EXPECT_EQ(0, screen.at(200, 199, 50));
    // Next to the black column the sum takes in the black.
    const float centre = 0.147761f, edge = 0.118318f, corner = 0.0947416f;
    EXPECT_EQ(static_cast<int>(210 * (centre + 3 * edge + 2 * corner)), screen.at(200, 197, 50));
    EXPECT_EQ(static_cast<int>(210 * (edge + 2 * corner)), screen.at(200, 198, 50));
    EXPECT_EQ(grid.greyAt(198, 50), screen.at(200, 198, 50));
}

TEST(MaskGrid, BilinearSurfaceThroughTheCellCentres)
{
    Screen screen;
    MaskGrid grid(200, 100, 24);
    grid.setShowFunction(screen.function());
    ASSERT_EQ(0, grid.setMaskCount(2, 2));  // centres x 50, 150; y 25, 75
    ASSERT_EQ(0, grid.showMaskBlock(0, 0, 100));
    ASSERT_EQ(0, grid.showMaskBlock(1, 0, 200));
    ASSERT_EQ(0, grid.showMaskBlock(0, 1, 100));
    ASSERT_EQ(0, grid.showMaskBlock(1, 1, 250));
    ASSERT_EQ(0, grid.showBilinearImage());
    auto at = [&](int x, int y) { return screen.at(200, x, y); };
    EXPECT_EQ(100, at(50, 25));
    EXPECT_EQ(200, at(150, 25));
    EXPECT_EQ(250, at(150, 75));
    EXPECT_EQ(150, at(100, 25));   // half-way along the top row
    EXPECT_EQ(225, at(150, 50));   // half-way down the right column
    EXPECT_EQ(175, at(100, 75));
    EXPECT_EQ(50, at(0, 25));      // the top row's line extended to the left
    EXPECT_EQ(255, at(199, 99));   // extended beyond 255 and limited
    EXPECT_EQ(175, at(150, 0));    // the right column extended upwards
}

TEST(MaskGrid, ASingleRowLeavesTheImageAsItWas)
{
    Screen screen;
    MaskGrid grid(200, 100, 24);
    grid.setShowFunction(screen.function());
    ASSERT_EQ(0, grid.setMaskCount(4, 1));
    ASSERT_EQ(0, grid.showMaskBlock(2, 0, 90));
    std::vector<uint8_t> before = screen.image;
    ASSERT_EQ(0, grid.showBilinearImage());
    EXPECT_EQ(2, screen.shows);
    EXPECT_EQ(before, screen.image);
}

TEST(MaskGrid, TheMaskFileGoesToTheStickAndLoadsAsTheMask)
{
    TestStick usb;
    MaskGrid grid(200, 100, 24, &usb);
    ASSERT_EQ(0, grid.setMaskCount(2, 1));
    ASSERT_EQ(0, grid.showMaskBlock(1, 0, 77));

    // No stick mounted, or a grid that knows no stick: refused.
    EXPECT_EQ(-1, grid.saveMaskImage(true));
    MaskGrid noStick(200, 100, 24);
    ASSERT_EQ(0, noStick.setMaskCount(2, 1));
    EXPECT_EQ(-1, noStick.saveMaskImage(true));

    TempDir stick;
    usb.setUsbPath(QString::fromStdString(stick.path()));
    Singleton<MachineConfig>::instance()->machineSelrial.set("");
    ASSERT_EQ(0, grid.saveMaskImage(true));
    EXPECT_EQ(std::vector<std::string>{"mask-serial.png"}, listDir(stick.path()));

    Singleton<MachineConfig>::instance()->machineSelrial.set("KV0042");
    ASSERT_EQ(0, grid.saveMaskImage(true));
    const std::string path = stick.file("mask-KV0042.png");
    QImage saved(QString::fromStdString(path));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(8, saved.depth());
    EXPECT_EQ(77, qGray(saved.pixel(150, 50)));
    EXPECT_EQ(0, qGray(saved.pixel(50, 50)));

    // The renderer takes it as its mask.
    MachineConfig* c = Singleton<MachineConfig>::instance();
    c->XRes = 200;
    c->YRes = 100;
    c->Width = 20;
    c->Height = 10;
    LogCapture log;
    ProjectView view;
    ASSERT_EQ(0, view.loadMaskImage(path));
    EXPECT_EQ(77, view.mask()[50 * 200 + 150]);
    EXPECT_EQ(0, view.mask()[50 * 200 + 50]);

    // A stick that cannot be written: the failure is reported, and the
    // file there before is left whole.
    ASSERT_EQ(0, ::chmod(stick.path().c_str(), 0555));
    if (::access(stick.path().c_str(), W_OK) != 0) {
        ASSERT_EQ(0, grid.showMaskBlock(1, 0, 99));
        EXPECT_EQ(-1, grid.saveMaskImage(true));
        EXPECT_EQ(77, qGray(QImage(QString::fromStdString(path)).pixel(150, 50)));
    }
    ::chmod(stick.path().c_str(), 0755);
    usb.setUsbPath("/nonexistent-stick");
    EXPECT_EQ(-1, grid.saveMaskImage(true));
}

}  // namespace
