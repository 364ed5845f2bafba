// Home screen and storage chooser: the marker files of a stick, the
// machine not initialised, the long press that empties the queue.
#include "PrintScreenTestSupport.h"

#include "screens/print/DiskWidget.h"
#include "uikit/HLLabel.h"
#include "uikit/IconButton.h"
#include "screens/print/MainWidget.h"
#include "uikit/ProgressBar.h"
#include "core/Singleton.h"
#include "system/UsbStickPath.h"

#include <QFile>
#include <QTest>

namespace {

class HomeDisk : public testing::Test {
protected:
    void SetUp() override
    {
        resetData();
        engine = std::make_shared<FakeEngine>();
        DirJob::s_hold = false;
        // The folder exists from the start, but the screens see no stick until a test calls
        // setUsbPath().
        QDir().mkpath("/media/usb1");
    }
    void TearDown() override
    {
        DirJob::s_hold = false;
        testSystem().usbStick().setUsbPath(QString());
    }
    std::shared_ptr<FakeEngine> engine;
};

// Creates an empty file, or empties an existing one; the destructor of f closes it. A failed
// ASSERT leaves only this helper, not the calling test.
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Counts over the whole life of the stack, so later checks in a test include earlier requests.
// Each comparison adds 0 or 1.
int requestsOf(const ScreenStack& s, WidgetType t)
{
    int n = 0;
    for (const auto& r : s.requests)
        n += r.first == int(t);
    return n;
}

}  // namespace

TEST_F(HomeDisk, MachineNotInitialisedDisablesTheMachineEntries)
{
    engine->initialized = false;
    ScreenStack stack(engine.get());
    stack.open(WIDGET_MAIN);
    auto* home = stack.topAs<MainWidget>();
    // Buttons 0 to 3 need the machine and must be disabled; 4 and 5 stay usable.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(home->buttons()[i]->isEnabled(), i >= 4) << i;
    click(findVisible("home.network"));
    EXPECT_EQ(requestsOf(stack, WIDGET_NETWORK_SELECT), 1);
}

TEST_F(HomeDisk, FactoryButtonFollowsTheStick)
{
    touch("/media/usb1/factory_flag");
    ScreenStack stack(engine.get());
    stack.open(WIDGET_MAIN);
    auto* home = stack.topAs<MainWidget>();
    // The home screen is already open, so this checks that it reacts to the change and not just to
    // the state it found when it was built.
    testSystem().usbStick().setUsbPath("/media/usb1");
    EXPECT_TRUE(home->factoryButton()->isVisible());
    EXPECT_EQ(home->factoryButton()->geometry(), QRect(904, 470, 120, 60));
    testSystem().usbStick().setUsbPath(QString());
    EXPECT_FALSE(home->factoryButton()->isVisible());
}

TEST_F(HomeDisk, SerialFlagOpensTheSerialScreenButNotWhilePrintingNorFromTheRoot)
{
    touch("/media/usb1/serial_flag");
    ScreenStack stack(engine.get());
    stack.open(WIDGET_MAIN);
    // While a print runs the flag is ignored (the print screen stays).
    engine->printing = true;
    testSystem().usbStick().setUsbPath("/media/usb1");
    EXPECT_EQ(requestsOf(stack, WIDGET_SERIAL_NO), 0);
    // The stick is taken out and put in again so that there is a new path change to react to; the
    // end of the print alone is not what triggers the check here.
    testSystem().usbStick().setUsbPath(QString());
    engine->printing = false;
    testSystem().usbStick().setUsbPath("/media/usb1");
    EXPECT_EQ(requestsOf(stack, WIDGET_SERIAL_NO), 1);
    // Without a stick the check never looks at "/serial_flag".
    QFile root("/serial_flag");
    // Creating a file in the root directory can fail for lack of rights. The test then still runs,
    // and rootFile tells whether there is something to remove at the end.
    const bool rootFile = root.open(QIODevice::WriteOnly);
    root.close();
    testSystem().usbStick().setUsbPath(QString());
    stack.top()->setEnabled(true);
    // Called directly, so the check runs with an empty path for certain. Empty path plus
    // "/serial_flag" would name the file just created, and a screen that looked there would raise
    // the count to 2.
    static_cast<MainWidget*>(stack.top())->slot_usbPathChanged(QString());
    EXPECT_EQ(requestsOf(stack, WIDGET_SERIAL_NO), 1);
    if (rootFile)
        QFile::remove("/serial_flag");
}

TEST_F(HomeDisk, UsbEntryFollowsTheStick)
{
    ScreenStack stack(engine.get());
    stack.open(WIDGET_DISK);
    auto* label = qobject_cast<HLLabel*>(findVisible("disk.usbLabel"));
    EXPECT_FALSE(findVisible("disk.usb")->isEnabled());
    // The label colour follows the button: 3 without a stick, 0 with one.
    EXPECT_EQ(label->textColor(), 3);
    testSystem().usbStick().setUsbPath("/media/usb1");
    EXPECT_TRUE(findVisible("disk.usb")->isEnabled());
    EXPECT_EQ(label->textColor(), 0);
    click(findVisible("disk.usb"));
    EXPECT_EQ(stack.top()->widgetType(), WIDGET_FILE_LIST);
}

TEST_F(HomeDisk, LongPressEmptiesTheQueueAfterYes)
{
    writeModel("/data/model/a.svgx", 2, "2023-01-01 00:00:00");
    writeModel("/data/model/b.svgx", 2, "2023-01-01 00:00:00");
    // A file one level down shows how far the clearing goes: it removes the queue's own files and
    // leaves subfolders alone.
    QDir().mkpath("/data/model/sub");
    touch("/data/model/sub/keep");
    ScreenStack stack(engine.get());
    stack.open(WIDGET_DISK);
    QWidget* queue = findVisible("disk.queue");

    // A short press is a tap: the queue opens, no question.
    QTest::mousePress(queue, Qt::LeftButton, Qt::NoModifier, QPoint(85, 85));
    // Well below the long-press time, so the release still counts as a tap.
    spinFor(300);
    QTest::mouseRelease(queue, Qt::LeftButton, Qt::NoModifier, QPoint(85, 85));
    spinFor(20);
    EXPECT_EQ(newestPopup(), nullptr);
    EXPECT_EQ(stack.top()->widgetType(), WIDGET_FILE_LIST);
    stack.open(WIDGET_DISK);
    // The chooser was opened anew, so the button has to be looked up again; the old pointer
    // belongs to the earlier screen.
    queue = findVisible("disk.queue");

    // Held 2.8 s: the question once; the release opens nothing.
    QTest::mousePress(queue, Qt::LeftButton, Qt::NoModifier, QPoint(85, 85));
    ASSERT_TRUE(spinUntil([] { return newestPopup() != nullptr; }, 5000));
    EXPECT_EQ(popupText(newestPopup()), "Do you want to clear all files in the Print Queue?");
    // Keeps the button down for another full long-press time and a little more, so that a timer
    // that repeats would have the chance to fire before the release.
    spinFor(DiskWidget::kLongPressMs + 200);
    QTest::mouseRelease(queue, Qt::LeftButton, Qt::NoModifier, QPoint(85, 85));
    spinFor(20);
    EXPECT_EQ(stack.top()->widgetType(), WIDGET_DISK);

    // Cancel keeps everything.
    clickPopupButton(newestPopup(), false);
    EXPECT_TRUE(QFile::exists("/data/model/a.svgx"));

    QTest::mousePress(queue, Qt::LeftButton, Qt::NoModifier, QPoint(85, 85));
    ASSERT_TRUE(spinUntil([] { return newestPopup() != nullptr; }, 5000));
    QTest::mouseRelease(queue, Qt::LeftButton, Qt::NoModifier, QPoint(85, 85));
    // Set before Yes is clicked, or the job might finish and close the waiting popup before its
    // text is read.
    DirJob::s_hold = true;
    clickPopupButton(newestPopup(), true);
    EXPECT_EQ(popupText(newestPopup()), "Please wait a moment");
    DirJob::s_hold = false;
    // The popup closes when the job is done, so only from here on can the files be checked.
    ASSERT_TRUE(spinUntil([] { return newestPopup() == nullptr; }));
    EXPECT_FALSE(QFile::exists("/data/model/a.svgx"));
    EXPECT_FALSE(QFile::exists("/data/model/b.svgx"));
    EXPECT_TRUE(QFile::exists("/data/model/sub/keep"));
    EXPECT_EQ(stack.top()->widgetType(), WIDGET_DISK);
}

// Leaving the chooser while its delete-all job runs neither crashes nor
// stops the job.
TEST_F(HomeDisk, ChooserGoneWhileDeleteAllRuns)
{
    writeModel("/data/model/a.svgx", 2, "2023-01-01 00:00:00");
    ScreenStack stack(engine.get());
    stack.open(WIDGET_MAIN);
    stack.open(WIDGET_DISK);
    QWidget* queue = findVisible("disk.queue");
    // Holds the delete job back, so that it is certain to be unfinished when the chooser goes.
    DirJob::s_hold = true;
    QTest::mousePress(queue, Qt::LeftButton, Qt::NoModifier, QPoint(85, 85));
    ASSERT_TRUE(spinUntil([] { return newestPopup() != nullptr; }, 5000));
    QTest::mouseRelease(queue, Qt::LeftButton, Qt::NoModifier, QPoint(85, 85));
    clickPopupButton(newestPopup(), true);
    stack.open(WIDGET_MAIN);  // the chooser is deleted with its job running
    // Runs the event loop with the chooser gone, so that anything still aimed at it would come to
    // light here.
    spinFor(50);
    EXPECT_EQ(stack.top()->widgetType(), WIDGET_MAIN);
    DirJob::s_hold = false;
    // The file goes only after the hold is lifted, which shows that the job outlived the screen
    // that started it.
    EXPECT_TRUE(spinUntil([] { return !QFile::exists("/data/model/a.svgx"); }));
}

// The chooser's free-space helpers (unused by the screen itself).
TEST_F(HomeDisk, FreeSpaceHelpers)
{
    QLabel label;
    DiskWidget::showDiskSpace(&label, "1.5", "7.2");
    EXPECT_EQ(label.text(), "1.5GB / 7.2GB");
    // Empty pixmaps are enough, as only the value is read and nothing is drawn.
    ProgressBar bar{QPixmap(), QPixmap(), false};
    // The share becomes a whole percentage by cutting off, not rounding: 0.256 gives 25 and 0.999
    // gives 99, so 100 is reached only at 1.0.
    for (auto c : {std::make_pair(0.0f, 0), std::make_pair(0.256f, 25), std::make_pair(0.999f, 99),
                   std::make_pair(1.0f, 100)}) {
        DiskWidget::setDiskUsage(&bar, c.first);
        EXPECT_EQ(bar.value(), c.second) << c.first;
    }
    // Both helpers must accept a null widget and do nothing.
    DiskWidget::showDiskSpace(nullptr, "1", "2");
    DiskWidget::setDiskUsage(nullptr, 0.5f);
}
