#include <gtest/gtest.h>

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>

#include "uikit/BaseWidget.h"
#include "uikit/PopupDialog.h"
#include "uikit/StatusBar.h"
#include "UiTestSupport.h"
#include "UiWindowScene.h"

namespace {

// On the board the window is a widget inside a graphics scene (so the
// picture can be rotated); a popup of a screen becomes an item of the same
// scene and must dim the whole 1024 x 600 picture, status bar included.
TEST(ScreenScene, PopupDimsTheWholeScreenIncludingTheStatusBar)
{
    UiWindowScene win;
    win.bar->setStatus(BUTTON_UDISK, true);
    win.bar->setMachineName("Printer");
    spin();
    const QImage before = win.grab();
    // A white pixel of the USB stick icon, and the grey screen background.
    const QPoint iconPixel(979 + 5 + 15, 10 + 25);
    const QPoint screenPixel(100, 300);
    ASSERT_GT(QColor(before.pixel(iconPixel)).lightness(), 230);
    ASSERT_EQ(QColor(128, 128, 128), QColor(before.pixel(screenPixel)));

    win.screen->showNewPopup(new PopupDialog(POPUP_OK, "Print complete", win.screen));
    spin();
    const QImage after = win.grab();
    EXPECT_NEAR(QColor(before.pixel(iconPixel)).lightness() / 2, QColor(after.pixel(iconPixel)).lightness(), 4);
    EXPECT_NEAR(64, QColor(after.pixel(screenPixel)).red(), 2);
    EXPECT_NEAR(0, QColor(after.pixel(QPoint(600, 5))).red(), 1);  // black bar stays black
    // The body is drawn undimmed in the middle.
    EXPECT_EQ(QColor(Qt::white), QColor(after.pixel(QPoint(512, 160))));

    win.screen->deletePopupWidget();
    spin();
    EXPECT_EQ(before, win.grab());
}

}  // namespace
