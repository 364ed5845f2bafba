// Image helpers: the bounded decoder's pixmaps, the mask and calibration
// file names.

#include <gtest/gtest.h>

#include <string>

#include <QByteArray>
#include <QImage>
#include <QPixmap>

#include "core/MachineConfig.h"
#include "PrintFileFixtures.h"
#include "support/QtFromStd.h"
#include "core/Singleton.h"
#include "TempDir.h"
#include "core/Utils.h"

namespace {

// The empty-result checks come in pairs because Qt treats a null QString and an empty one as
// equal, so only isNull() tells them apart.
TEST(UtilsImages, FindBrellisFile)
{
    TempDir dir;
    EXPECT_EQ(QString(""), Utils::findBrellisFile(q(dir.path())));
    EXPECT_FALSE(Utils::findBrellisFile(q(dir.path())).isNull());
    writeFile(dir.file("b.brellis"), "x");
    writeFile(dir.file("c.txt"), "x");
    writeFile(dir.file("a.brellis.txt"), "x");
    // The folder also holds a.brellis.txt, which sorts before b.brellis, so a match on the middle
    // of a name would show up here.
    EXPECT_EQ(q(dir.file("b.brellis")), Utils::findBrellisFile(q(dir.path())));
    writeFile(dir.file("A.BRELLIS"), "x");   // upper case sorts first, case ignored in the match
    EXPECT_EQ(q(dir.file("A.BRELLIS")), Utils::findBrellisFile(q(dir.path())));
    EXPECT_EQ(QString(""), Utils::findBrellisFile(q(dir.file("missing"))));
}

TEST(UtilsImages, MaskPathNamesTheMachineSerial)
{
    // The configuration is one object shared by the whole process, so the test puts the serial
    // back to empty before it ends.
    MachineConfig* config = Singleton<MachineConfig>::instance();
    config->machineSelrial = "";
    EXPECT_EQ("/data/etc/mask-serial.png", Utils::getMaskPath("/data/etc"));
    config->machineSelrial = "T6K-00042";
    EXPECT_EQ("/media/usb/mask-T6K-00042.png", Utils::getMaskPath("/media/usb"));
    config->machineSelrial = "";
}

TEST(UtilsImages, Pixmaps)
{
    TempDir dir;
    const QByteArray png = bytes(fixtures::halfBlackPng());

    // The same picture comes out at exactly 80 x 10 here and at 12 x 12 below, so its proportions
    // are not kept.
    const QPixmap& first = Utils::pixmapFromData(png, 80, 10);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(QSize(80, 10), first.size());
    QImage img = first.toImage();
    EXPECT_EQ(0, qAlpha(img.pixel(2, 5)));
    EXPECT_EQ(255, qAlpha(img.pixel(70, 5)));

    // One shared pixmap: the next call changes what the first returned.
    const QPixmap& second = Utils::pixmapFromData(png, 12, 12);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(QSize(12, 12), first.size());
    // Data that cannot be decoded empties the shared pixmap, which the earlier reference sees too.
    Utils::pixmapFromData(QByteArray("garbage"), 12, 12);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(Utils::pixmapFromData(bytes(fixtures::pngClaiming(30000, 30000)), 12, 12).isNull());

    const std::string file = dir.file("p.png");
    writeFile(file, std::string(png.constData(), size_t(png.size())));
    const QPixmap scaled = Utils::scaledPixmap(q(file), 33, 77);
    EXPECT_EQ(QSize(33, 77), scaled.size());
    EXPECT_TRUE(Utils::scaledPixmap(q(dir.file("missing.png")), 33, 77).isNull());
}

}  // namespace
