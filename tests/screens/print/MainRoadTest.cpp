// The user's road on the screens: home -> Print -> Print List -> a file ->
// its details -> tank choice -> print start, on a simulated board.
#include "PrintScreenTestSupport.h"

#include "uikit/CheckBox.h"
#include "screens/print/DiskWidget.h"
#include "screens/print/FileListWidget.h"
#include "screens/print/FileViewWidget.h"
#include "uikit/IconButton.h"
#include "screens/print/MainWidget.h"
#include "core/Singleton.h"
#include "screens/print/TankDialog.h"
#include "system/UsbStickPath.h"

#include <QAbstractButton>

namespace {

// Both tests click through the screens by object name until the print screen is requested, with a
// fake engine behind them. SetUp fills the print queue and the tank table on disk, and each test
// then builds its own ScreenStack, which notes the print start in requests instead of running a
// job. A queue file is requested as soon as print is clicked, while a file on the stick is copied
// first, so the second test has to wait for its request.
class MainRoad : public testing::Test {
protected:
    void SetUp() override
    {
        resetData();
        writeModel("/data/model/cube.svgx", 3, "2023-01-13 15:27:11", "Resin-A");
        writeModel("/data/model/huge.svgx", 2, "2022-05-01 10:00:00", "Resin-B", true);
        writeQslModel("/data/model/wrongres.qsl", 1920, 1080);
        writeQslModel("/data/model/newver.qsl", 5760, 3600, true);
        writeTanks({{"Tank-0", 1000}, {"Tank-1", 0}}, 0);
        engine = std::make_shared<FakeEngine>();
    }

    std::shared_ptr<FakeEngine> engine;
};

// Rows are picked by position, as the checks below use them: 0 is the file name, 1 the slice time,
// 2 the tank, 3 the resin and 6 the layer count.
QString infoText(FileViewWidget* v, int i)
{
    return v->infoItems().at(size_t(i))->text();
}

}  // namespace

TEST_F(MainRoad, HomeToPrintStartWithTankChoice)
{
    ScreenStack stack(engine.get());
    stack.open(WIDGET_MAIN);
    auto* home = stack.topAs<MainWidget>();
    ASSERT_NE(home, nullptr);
    const QStringList texts{"Print", "Manual", "Tray Clean", "Tools", "Network", "System"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(home->buttons()[i]->text(), texts[i]);
        EXPECT_TRUE(home->buttons()[i]->isEnabled());
    }
    EXPECT_FALSE(home->backButton()->isVisible());
    EXPECT_FALSE(home->factoryButton()->isVisible());

    click(findVisible("home.print"));
    ASSERT_NE(stack.topAs<DiskWidget>(), nullptr);
    EXPECT_FALSE(findVisible("disk.usb")->isEnabled());

    click(findVisible("disk.queue"));
    auto* list = stack.topAs<FileListWidget>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->path(), "/data/model");
    // The label may be absent or show another count at first, hence the null check and the wait. 4
    // is the number of files SetUp wrote: the .qsl files with the wrong resolution or version are
    // listed as well.
    ASSERT_TRUE(spinUntil([&] { return findVisible("list.count") &&
                                       static_cast<QLabel*>(findVisible("list.count"))->text() == "Print Queue(4)"; }));
    // Newest slice time first; files without one after.
    EXPECT_EQ(list->fileList().at(0), "/data/model/cube.svgx");
    EXPECT_EQ(list->fileList().at(1), "/data/model/huge.svgx");
    EXPECT_EQ(static_cast<QLabel*>(findVisible("list.page"))->text(), "1 / 1");
    EXPECT_TRUE(list->backButton()->isEnabled());
    EXPECT_EQ(static_cast<QAbstractButton*>(findVisible("list.row0"))->text(), "cube.svgx");

    click(findVisible("list.row0"));
    auto* view = stack.topAs<FileViewWidget>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(infoText(view, 0), "cube.svgx");
    // The seconds are dropped: 15:27:11 is shown as 15:27.
    EXPECT_EQ(infoText(view, 1), "Friday, January 13, 2023, 15:27");
    EXPECT_EQ(infoText(view, 2), "Tank-0");
    EXPECT_EQ(infoText(view, 3), "Resin-A");
    EXPECT_EQ(infoText(view, 4), "50um");
    EXPECT_EQ(infoText(view, 6), "3");
    EXPECT_EQ(infoText(view, 7), "0h 3 min");

    click(findVisible("view.info2"));
    auto* dialog = qobject_cast<TankDialog*>(newestPopup());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(popupText(dialog), "Choose a tank");
    EXPECT_EQ(static_cast<QLabel*>(findVisible("tankDialog.name0"))->text(), "Tank-0");
    EXPECT_EQ(static_cast<QLabel*>(findVisible("tankDialog.count0"))->text(), "1000");
    EXPECT_EQ(static_cast<QLabel*>(findVisible("tankDialog.name1"))->text(), "Tank-1");
    // Tank-0 is the current tank and also the one with 1000 layers booked; Tank-1, with 0, can be
    // picked.
    EXPECT_FALSE(findVisible("tankDialog.item0")->isEnabled());
    EXPECT_EQ(static_cast<QLabel*>(findVisible("tankDialog.page"))->text(), "1 / 1");
    click(findVisible("tankDialog.item1"));
    click(findVisible("tankDialog.confirm"));
    ASSERT_TRUE(spinUntil([&] { return newestPopup() == nullptr; }));
    EXPECT_EQ(infoText(view, 2), "Tank-1");
    // The choice must reach the stored settings too, as a zero-based index: Tank-1 is 1.
    EXPECT_EQ(settingsValue("TankTableInfo/currentIndex"), "1");

    click(findVisible("view.print"));
    // No question is due: the model is in range and already in the queue, so the request is there
    // once the click returns.
    EXPECT_EQ(newestPopup(), nullptr);
    ASSERT_EQ(stack.requests.size(), 1);
    EXPECT_EQ(stack.requests[0].first, int(WIDGET_PRINT));
    EXPECT_EQ(stack.requests[0].second, "/data/model/cube.svgx");
}

TEST_F(MainRoad, UsbFileIsCopiedIntoVarBeforeThePrintStarts)
{
    QDir().mkpath("/media/usb1");
    writeModel("/media/usb1/cube_usb.svgx", 3, "2023-01-13 15:27:11");
    testSystem().usbStick().setUsbPath("/media/usb1");

    ScreenStack stack(engine.get());
    stack.open(WIDGET_MAIN);
    click(findVisible("home.print"));
    ASSERT_TRUE(findVisible("disk.usb")->isEnabled());
    click(findVisible("disk.usb"));
    // "Finding Model" while the stick is listed, then the list.
    EXPECT_EQ(popupText(newestPopup()), "Finding Model");
    ASSERT_TRUE(spinUntil([&] {
        auto* l = static_cast<QLabel*>(findVisible("list.count"));
        return l && l->text() == "USB Files(1)";
    }));
    // The search popup must be gone before going on, or newestPopup() could still return it where
    // "Loading" is expected.
    ASSERT_TRUE(spinUntil([&] { return newestPopup() == nullptr; }));
    click(findVisible("list.row0"));
    ASSERT_NE(stack.topAs<FileViewWidget>(), nullptr);

    // Started before the click, so the time covers the whole wait; even this 3-layer file holds
    // the request back for at least 500 ms.
    QElapsedTimer t;
    t.start();
    click(findVisible("view.print"));
    EXPECT_EQ(popupText(newestPopup()), "Loading");
    ASSERT_TRUE(spinUntil([&] { return !stack.requests.isEmpty(); }));
    EXPECT_GE(t.elapsed(), 500);
    EXPECT_EQ(stack.requests[0].first, int(WIDGET_PRINT));
    EXPECT_EQ(stack.requests[0].second, "/data/var/cube_usb.svgx");
    // Reading the source again also shows that it was copied, not moved.
    EXPECT_EQ(fileBytes("/data/var/cube_usb.svgx"), fileBytes("/media/usb1/cube_usb.svgx"));
    EXPECT_EQ(newestPopup(), nullptr);
}
