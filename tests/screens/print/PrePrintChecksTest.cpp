// Every check before a print, each with its popup, and the copies the file
// details make (into "/data/var" before a print from the stick, and between
// the print queue and the stick).
#include "PrintScreenTestSupport.h"

#include "screens/print/FileViewWidget.h"
#include "core/Singleton.h"
#include "core/Utils.h"
#include "system/SystemInfo.h"
#include "system/UsbStickPath.h"

#include <QFile>

#include <sys/mount.h>

namespace {

// Each test writes its files to the real data folders, opens the file details on a ScreenStack and
// presses a button, then reads the newest popup and the list of requests. A check that refuses
// shows its text and leaves requests empty; a check that passes adds one entry with the path to
// print. Full or unwritable targets are made with small tmpfs mounts or a plain file in place of a
// folder, and these have to be undone before the next step uses the same path. The stick is just a
// folder whose path is set by hand, and setting or clearing that path stands for plugging or
// pulling it.
class PrePrint : public testing::Test {
protected:
    void SetUp() override
    {
        resetData();
        engine = std::make_shared<FakeEngine>();
        writeTanks({{"Tank-0", 0}}, 0);
    }
    void TearDown() override
    {
        // The object behind testSystem() outlives a single test, so a path left set would show the
        // next test a stick.
        testSystem().usbStick().setUsbPath(QString());
    }

    // Opens the details of file and presses print.
    FileViewWidget* pressPrint(ScreenStack& stack, const QString& file)
    {
        stack.open(WIDGET_FILE_VIEW, file);
        auto* v = stack.topAs<FileViewWidget>();
        // The ASSERT macros need a function returning void, so a missing details screen is
        // reported as null and the callers assert on it.
        if (!v)
            return nullptr;
        click(findVisible("view.print"));
        return v;
    }

    std::shared_ptr<FakeEngine> engine;
};

// A repeating pattern instead of one constant byte, so that zero-filled or shifted parts of a copy
// show up in a comparison. Values wrap at 256: index 36 gives 252, index 37 gives 259, stored as
// 3.
QByteArray bigFile(int bytes)
{
    QByteArray b(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        b[i] = char(i * 7);
    return b;
}

// Replaces what the file held. The data is complete on disk for readers once f is closed at the
// end of the function. A failed open ends this helper, not the calling test.
void writeBytes(const QString& path, const QByteArray& b)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

}  // namespace

TEST_F(PrePrint, QslOfAnotherResolutionOrNewerVersionNeverStarts)
{
    struct Case {
        const char* name;
        int x, y;
        bool newer;
        const char* text;
    };
    // Each case breaks one rule: the newer file has the accepted 5760 x 3600 resolution, so its
    // refusal can come from the version alone.
    const Case cases[] = {
        {"/data/model/wrongres.qsl", 1920, 1080, false,
         "Incompatible print file. Ensure correct printer is selected on slicing software."},
        {"/data/model/newver.qsl", 5760, 3600, true, "File version not recognized. Please update firmware"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeQslModel(c.name, c.x, c.y, c.newer);
        ScreenStack stack(engine.get());
        ASSERT_NE(pressPrint(stack, c.name), nullptr);
        EXPECT_EQ(popupText(newestPopup()), c.text);
        // The popup has to be answered before the remote start, or the next newestPopup() could
        // read the old one and prove nothing.
        clickPopupButton(newestPopup(), true);
        // Also as a remote start.
        stack.topAs<FileViewWidget>()->remotePrint(JobOrigin::Network);
        EXPECT_EQ(popupText(newestPopup()), c.text);
        clickPopupButton(newestPopup(), true);
        // Checked after both starts, so neither the button nor the remote call may have slipped a
        // request through.
        EXPECT_TRUE(stack.requests.isEmpty());
    }
}

TEST_F(PrePrint, QslOfTheMachineStartsWithoutTheSizeQuestion)
{
    writeQslModel("/data/model/ok.qsl", 5760, 3600);
    ScreenStack stack(engine.get());
    ASSERT_NE(pressPrint(stack, "/data/model/ok.qsl"), nullptr);
    EXPECT_EQ(newestPopup(), nullptr);
    ASSERT_EQ(stack.requests.size(), 1);
    EXPECT_EQ(stack.requests[0].second, "/data/model/ok.qsl");
}

TEST_F(PrePrint, ModelOutOfRangeAsksEveryTimeUntilYes)
{
    writeModel("/data/model/x.svgx", 2, "2023-01-01 00:00:00", "Resin-A", true);
    ScreenStack stack(engine.get());
    ASSERT_NE(pressPrint(stack, "/data/model/x.svgx"), nullptr);
    EXPECT_EQ(popupText(newestPopup()), "Model size out of range, whether to print ?");
    // "No" drops the print but keeps the details open, which is why the button can be clicked
    // again below without reopening the file.
    clickPopupButton(newestPopup(), false);
    EXPECT_TRUE(stack.requests.isEmpty());
    EXPECT_NE(stack.topAs<FileViewWidget>(), nullptr);

    // The first answer is not remembered: the same question has to come back.
    click(findVisible("view.print"));
    EXPECT_EQ(popupText(newestPopup()), "Model size out of range, whether to print ?");
    clickPopupButton(newestPopup(), true);
    // Exactly one entry: the attempt answered with "No" left none.
    ASSERT_EQ(stack.requests.size(), 1);
    EXPECT_EQ(stack.requests[0].first, int(WIDGET_PRINT));
    EXPECT_EQ(stack.requests[0].second, "/data/model/x.svgx");
}

TEST_F(PrePrint, UsbPrintCopyFailsCleanly)
{
    QDir().mkpath("/media/usb1");
    writeModel("/media/usb1/cube_usb.svgx", 200, "2023-01-13 15:27:11");
    // The copy must not fit on the 4 KiB file system mounted below. 200 layers are there to make
    // the file big enough, and this stops the test if they no longer do.
    ASSERT_GT(QFileInfo("/media/usb1/cube_usb.svgx").size(), 8192);
    testSystem().usbStick().setUsbPath("/media/usb1");
    {
        // No room in /data/var: refused before anything is written.
        ASSERT_EQ(::mount("none", "/data/var", "tmpfs", 0, "size=4k"), 0);
        ScreenStack stack(engine.get());
        ASSERT_NE(pressPrint(stack, "/media/usb1/cube_usb.svgx"), nullptr);
        // The refusal does not have to be there right after the click, so the text is polled;
        // another popup may be on top until then.
        ASSERT_TRUE(spinUntil([] { return popupText(newestPopup()) == "Insufficient memory"; }));
        EXPECT_TRUE(stack.requests.isEmpty());
        // Hidden files are included so that a partly written temporary file would be noticed too.
        EXPECT_TRUE(QDir("/data/var").entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
        clickPopupButton(newestPopup(), true);
        // Has to happen before the next block, which removes the folder: a mount point cannot be
        // removed. It also fails if a file in there is still open.
        ASSERT_EQ(::umount("/data/var"), 0);
    }
    {
        // A target that cannot be written: "Failed to load file", nothing
        // left behind, and the screen stays usable.
        QDir("/data/var").removeRecursively();
        // With a plain file in place of the folder, no path below it can be created, even by a
        // user who may ignore permission bits.
        writeBytes("/data/var", "not a folder");
        ScreenStack stack(engine.get());
        ASSERT_NE(pressPrint(stack, "/media/usb1/cube_usb.svgx"), nullptr);
        ASSERT_TRUE(spinUntil([] { return popupText(newestPopup()) == "Failed to load file"; }));
        EXPECT_TRUE(stack.requests.isEmpty());
        clickPopupButton(newestPopup(), true);
        EXPECT_TRUE(findVisible("view.print")->isEnabled());
        // Puts the folder back for the tests that follow.
        QFile::remove("/data/var");
        QDir().mkpath("/data/var");
    }
}

TEST_F(PrePrint, CopyToTheStickPicksAFreeSuffix)
{
    QDir().mkpath("/media/usb1");
    writeModel("/data/model/a.svgx", 2, "2023-01-01 00:00:00");
    // One layer here against two in the source, so the byte comparison below can tell the new copy
    // from the files already on the stick. With a.svgx and a-1.svgx taken, -2 is the first free
    // suffix.
    writeModel("/media/usb1/a.svgx", 1, "2020-01-01 00:00:00");
    writeModel("/media/usb1/a-1.svgx", 1, "2020-01-01 00:00:00");
    testSystem().usbStick().setUsbPath("/media/usb1");
    ScreenStack stack(engine.get());
    stack.open(WIDGET_FILE_VIEW, "/data/model/a.svgx");
    click(findVisible("view.copy"));
    EXPECT_EQ(popupText(newestPopup()), "File name already exists, new name with suffix \"-2\"");
    clickPopupButton(newestPopup(), true);
    ASSERT_TRUE(spinUntil([] { return popupText(newestPopup()) == "The file has been copied"; }));
    EXPECT_EQ(fileBytes("/media/usb1/a-2.svgx"), fileBytes("/data/model/a.svgx"));
    // Nobody clicks this message away; it has to close by itself, and the shared popup pointer
    // must be null afterwards.
    ASSERT_TRUE(spinUntil([] { return newestPopup() == nullptr; }));
    EXPECT_EQ(FileViewWidget::copyWidget(), nullptr);
    EXPECT_FALSE(stack.topAs<FileViewWidget>()->isCopying());
}

TEST_F(PrePrint, CopyOntoAFullStickIsRefusedBeforeWriting)
{
    QDir().mkpath("/media/usb1");
    ASSERT_EQ(::mount("none", "/media/usb1", "tmpfs", 0, "size=1m"), 0);
    // 2 << 20 is 2097152 bytes, 2 MiB, twice the size of the mounted stick.
    writeBytes("/data/model/big.svgx", bigFile(2 << 20));
    testSystem().usbStick().setUsbPath("/media/usb1");
    {
        // The inner block destroys the screens before the path is cleared; an open details screen
        // would answer that with its "USB drive not found" popup.
        ScreenStack stack(engine.get());
        stack.open(WIDGET_FILE_VIEW, "/data/model/big.svgx");
        click(findVisible("view.copy"));
        // Read without waiting, so the room on the stick must be checked within the click itself.
        EXPECT_EQ(popupText(newestPopup()), "Insufficient memory");
        EXPECT_TRUE(QDir("/media/usb1").entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }
    testSystem().usbStick().setUsbPath(QString());
    ::umount("/media/usb1");
}

// The program-wide copy popup pointer cannot outlive its screen: a screen
// deleted mid-copy leaves no stale pointer, and the next copy runs.
TEST_F(PrePrint, CopyPopupGoneWithItsScreenLeavesNoStalePointer)
{
    QDir().mkpath("/media/usb1");
    writeBytes("/data/model/big.svgx", bigFile(2 << 20));
    testSystem().usbStick().setUsbPath("/media/usb1");
    ScreenStack stack(engine.get());
    stack.open(WIDGET_MAIN);
    stack.open(WIDGET_FILE_VIEW, "/data/model/big.svgx");
    click(findVisible("view.copy"));
    // Makes sure the copy is really under way when its screen is replaced; otherwise the null
    // check below would pass for nothing.
    ASSERT_NE(FileViewWidget::copyWidget(), nullptr);
    stack.open(WIDGET_MAIN);  // e.g. a remote print start
    // Gives the event loop time to carry out deletions that were left to it.
    spinFor(50);
    EXPECT_EQ(FileViewWidget::copyWidget(), nullptr);

    // A second file: the first copy may still finish on its own (a loaded
    // machine), and its file on the stick would turn this copy into a
    // rename question.
    writeBytes("/data/model/big2.svgx", bigFile(2 << 20));
    stack.open(WIDGET_FILE_VIEW, "/data/model/big2.svgx");
    click(findVisible("view.copy"));
    ASSERT_TRUE(spinUntil([] { return popupText(newestPopup()) == "The file has been copied"; }, 90000));
    EXPECT_EQ(fileBytes("/media/usb1/big2.svgx"), fileBytes("/data/model/big2.svgx"));
}

TEST_F(PrePrint, HistoryFileOffersReprintAndDeleteLeadsToTheChooser)
{
    writeModel("/data/model-history/h.svgx", 2, "2023-01-01 00:00:00");
    ScreenStack stack(engine.get());
    stack.open(WIDGET_FILE_VIEW, "/data/model-history/h.svgx");
    // A file in the history has no copy button, while print and delete stay available.
    EXPECT_EQ(findVisible("view.copy"), nullptr);
    ASSERT_NE(findVisible("view.print"), nullptr);
    click(findVisible("view.delete"));
    EXPECT_EQ(popupText(newestPopup()), "Delete file ?");
    clickPopupButton(newestPopup(), false);
    EXPECT_TRUE(QFile::exists("/data/model-history/h.svgx"));
    click(findVisible("view.delete"));
    clickPopupButton(newestPopup(), true);
    // No wait here: the file must be gone once the popup button has been clicked.
    EXPECT_FALSE(QFile::exists("/data/model-history/h.svgx"));
    EXPECT_EQ(stack.topAs<BaseWidget>()->widgetType(), WIDGET_DISK);
}

TEST_F(PrePrint, StickPulledWarnsAndLeadsToTheChooser)
{
    QDir().mkpath("/media/usb1");
    writeModel("/data/model/a.svgx", 2, "2023-01-01 00:00:00");
    testSystem().usbStick().setUsbPath("/media/usb1");
    ScreenStack stack(engine.get());
    stack.open(WIDGET_FILE_VIEW, "/data/model/a.svgx");
    // The shown file is in the print queue, not on the stick, and the warning still comes,
    // directly from the path change.
    testSystem().usbStick().setUsbPath(QString());
    EXPECT_EQ(popupText(newestPopup()), "USB drive not found");
    clickPopupButton(newestPopup(), true);
    EXPECT_EQ(stack.topAs<BaseWidget>()->widgetType(), WIDGET_DISK);
}

// The machine's id as a red-on-white QR code over the preview, and the
// unconnected preview slot leading to the single-layer test.
TEST_F(PrePrint, QrCodeOfTheMachineIdAndThePreviewSlot)
{
    writeModel("/data/model/m.svgx", 2, "2023-01-01 00:00:00");
    ScreenStack stack(engine.get());
    stack.open(WIDGET_FILE_VIEW, "/data/model/m.svgx");
    auto* v = stack.topAs<FileViewWidget>();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->qrCodeLabel(), nullptr);
    v->showQRCode();
    QLabel* qr = v->qrCodeLabel();
    ASSERT_NE(qr, nullptr);
    EXPECT_TRUE(qr->isVisible());
    EXPECT_EQ(qr->geometry(), QRect(10, 10, 324, 324));
    ASSERT_FALSE(qr->pixmap(Qt::ReturnByValue).isNull());
    // Both images are brought to one format, so the comparison is about pixels and not about how
    // each pixmap stores them.
    const QImage shown = qr->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_RGB32);

    // The id is read at run time, so the expected code is generated from it here instead of being
    // compared with a fixed picture.
    const std::string id = testSystem().systemInfo().uniqueId();
    ASSERT_FALSE(id.empty());
    QPixmap expected;
    Utils::getQRCode("qrencode --foreground=FF0000 --background=FFFFFF -s 6", QString::fromStdString(id),
                     &expected);
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(shown, expected.toImage().convertToFormat(QImage::Format_RGB32));
    // Modules of 6 px: the quiet zone is white, the finder pattern's corner red.
    EXPECT_EQ(shown.pixelColor(2, 2), QColor(255, 255, 255));
    // The quiet zone is 4 modules wide, so the first dark module starts at 4 * 6 = 24; adding 3
    // gives pixel 27, the middle of that module. Pixel 2 above lies inside the margin.
    EXPECT_EQ(shown.pixelColor(4 * 6 + 3, 4 * 6 + 3), QColor(255, 0, 0));
    // A width that is a whole number of modules fits a code shown without scaling.
    EXPECT_EQ(shown.width() % 6, 0);

    // Showing it again keeps one label with the same code.
    v->showQRCode();
    // The same pointer means the label is reused, not stacked on top of the old one.
    EXPECT_EQ(v->qrCodeLabel(), qr);
    EXPECT_EQ(qr->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_RGB32), shown);

    // Called directly because no click leads to this slot.
    v->slot_lblFileDoubleClicked();
    ASSERT_TRUE(spinUntil([&] { return stack.topAs<BaseWidget>()->widgetType() == WIDGET_INSIDE_FILE_TEST; }));
}
