// The mask grid on the simulated board: drawings reach the LCD through the
// raw-image transfer, and the mask file is written to the configuration
// directory.

#include <memory>

#include <gtest/gtest.h>

#include <QImage>

#include "BoardClient.h"
#include "EngineTestSupport.h"
#include "engine/drivers/FPGAControl.h"
#include "core/MachineConfig.h"
#include "engine/MaskGrid.h"
#include "core/PathManager.h"
#include "engine/ProjectView.h"

using namespace enginetest;

namespace {

TEST(MaskGridOnBoard, DrawingsAreShownAndTheMaskIsSavedInTheConfigurationDirectory)
{
    ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
    ASSERT_EQ("ok", BoardClient::command("pgm on"));
    LogCapture log;
    MachineConfig* c = Singleton<MachineConfig>::instance();
    c->XRes = 200;
    c->YRes = 100;
    c->Width = 20;
    c->Height = 10;
    c->MaskFlag = true;  // raw images are never masked
    c->machineSelrial.set("");
    FPGAControl fpga;
    ASSERT_EQ(0, fpga.connect());
    ProjectView view;
    view.setFPGAControl(&fpga);

    // What the machine object's raw-image transfer does.
    MaskGrid grid(200, 100, 24);
    grid.setShowFunction([&](const void* data, long long) {
        view.sendRawImage(data, view.width(), view.height());
        return view.showImage();
    });
    ASSERT_EQ(0, grid.setMaskCount(4, 2));
    ASSERT_EQ(0, grid.showMaskBlock(0, 0, 200));
    Frame f = lastShown(BoardClient::dir());
    ASSERT_EQ(200, f.width);
    Lit lit = litRect(f, 200);
    EXPECT_EQ(0, lit.x0);
    EXPECT_EQ(0, lit.y0);
    EXPECT_EQ(49, lit.x1);
    EXPECT_EQ(49, lit.y1);
    EXPECT_TRUE(lit.solid);

    ASSERT_EQ(0, grid.saveMaskImage(false));
    const QString path = Singleton<PathManager>::instance()->get(PATH_ETC) + "/mask-serial.png";
    EXPECT_EQ(QString("/data/etc/mask-serial.png"), path);
    QImage saved(path);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(200, qGray(saved.pixel(25, 25)));
    EXPECT_EQ(0, qGray(saved.pixel(75, 25)));
    // Nothing else is left in the directory (no temporary file).
    for (const std::string& name : listDir("/data/etc"))
        EXPECT_EQ(std::string::npos, name.find("mask-serial.png.")) << name;

    // The saved mask multiplies the next layer.
    ASSERT_EQ(0, view.loadMaskImage(path.toStdString()));
    ASSERT_EQ(0, view.fillImage(255));
    f = lastShown(BoardClient::dir());
    EXPECT_EQ(200, f.at(10, 10));
    EXPECT_EQ(0, f.at(60, 10));
}

}  // namespace
