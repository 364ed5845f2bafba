// The file list: paging, titles and empty states, invalid files (deleted
// only from internal storage), the list job never restarted while it runs,
// and the stick pulled from under a USB folder.
#include "PrintScreenTestSupport.h"

#include "screens/print/FileListWidget.h"
#include "screens/print/WorkThreadJob.h"
#include "core/Singleton.h"
#include "system/UsbStickPath.h"

#include <QAbstractButton>
#include <QFile>
#include <QTest>

namespace {

// The screens get a raw pointer from engine.get(), so the engine has to outlive them. It does:
// each ScreenStack is a local of a test body and is gone before the fixture releases its shared
// pointer.
class FileList : public testing::Test {
protected:
    void SetUp() override
    {
        resetData();
        engine = std::make_shared<FakeEngine>();
        // The hold flag and the log of starts are static and would carry over from an earlier
        // test. The log is read and cleared under s_lock throughout this fixture.
        DirJob::s_hold = false;
        std::lock_guard<std::mutex> g(DirJob::s_lock);
        DirJob::s_starts.clear();
    }
    void TearDown() override
    {
        // A failed ASSERT returns from the test at once and can leave the hold set or the stick
        // in. Neither belongs to the fixture object, so both are reset here for the next test.
        DirJob::s_hold = false;
        testSystem().usbStick().setUsbPath(QString());
    }
    std::shared_ptr<FakeEngine> engine;
};

// Gives an empty string when nothing visible has that name or when it is not a QLabel. A missing
// label therefore fails a comparison with real text instead of crashing.
QString labelText(const char* name)
{
    auto* l = qobject_cast<QLabel*>(findVisible(name));
    return l ? l->text() : QString();
}

// The tests take the enabled back button as the sign that listing has finished, and wait for it
// before they read titles, rows or the file list.
bool listed(FileListWidget* l)
{
    return l->backButton()->isEnabled();
}

}  // namespace

TEST_F(FileList, PagesTitlesAndWhatIsListed)
{
    // These four files and the folder make five entries. Four rows fit on a page, so the title
    // says 5, the page label "1 / 2", and the fifth entry stands alone as row0 of page two.
    for (int i = 0; i < 4; ++i)
        writeModel(QStringLiteral("/data/model/m%1.svgx").arg(i), 2, "2023-01-01 00:00:00");
    // The match on the suffix is case-sensitive: this file is on disk but neither listed nor
    // counted.
    writeModel("/data/model/A.SVGX", 2, "2023-01-01 00:00:00");
    QDir().mkpath("/data/model/folder");
    ScreenStack stack(engine.get());
    stack.open(WIDGET_FILE_LIST, "/data/model");
    auto* l = stack.topAs<FileListWidget>();
    ASSERT_TRUE(spinUntil([&] { return listed(l); }));
    EXPECT_EQ(labelText("list.count"), "Print Queue(5)");
    EXPECT_FALSE(l->fileList().contains("/data/model/A.SVGX"));
    EXPECT_TRUE(l->fileList().contains("/data/model/folder"));
    EXPECT_EQ(labelText("list.page"), "1 / 2");
    click(findVisible("list.next"));
    EXPECT_EQ(labelText("list.page"), "2 / 2");
    EXPECT_NE(findVisible("list.row0"), nullptr);
    EXPECT_EQ(findVisible("list.row1"), nullptr);
    EXPECT_FALSE(findVisible("list.next")->isEnabled());
    EXPECT_TRUE(findVisible("list.previous")->isEnabled());
}

TEST_F(FileList, EmptyFoldersShowTheirText)
{
    struct Case {
        const char* path;
        const char* count;
        const char* empty;
    };
    QDir().mkpath("/media/usb1");
    const Case cases[] = {
        {"/data/model", "Print Queue(0)",
         "No files in queue.\nEither send new print files form Mirolab or Insert USB drive with print files."},
        {"/data/model-history", "Print History(0)", "No print history."},
        {"/media/usb1", "USB Files(0)", "No file."},
    };
    // The stick is set once before the loop, so the two internal folders are also opened with a
    // stick present and must still show their own texts.
    testSystem().usbStick().setUsbPath("/media/usb1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ScreenStack stack(engine.get());
        stack.open(WIDGET_FILE_LIST, c.path);
        auto* l = stack.topAs<FileListWidget>();
        ASSERT_TRUE(spinUntil([&] { return listed(l); }));
        EXPECT_EQ(labelText("list.count"), c.count);
        EXPECT_EQ(labelText("list.empty"), c.empty);
        // With no entries there is no page label at all, rather than something like "1 / 0".
        EXPECT_EQ(findVisible("list.page"), nullptr);
        if (QString(c.path).startsWith("/media")) {
            // "Finding Model" became "No Printable Model" and closes.
            EXPECT_EQ(popupText(newestPopup()), "No Printable Model");
            // Nothing is clicked here: the popup has to go away by itself within the wait.
            EXPECT_TRUE(spinUntil([] { return newestPopup() == nullptr; }, 2000));
        }
    }
}

TEST_F(FileList, InvalidFileIsDeletedOnlyFromInternalStorage)
{
    QDir().mkpath("/media/usb1");
    // The same bad file goes into both places, so only the folder can explain a different outcome.
    for (const QString& dir : {QStringLiteral("/data/model"), QStringLiteral("/media/usb1")}) {
        SCOPED_TRACE(dir.toStdString());
        QFile f(dir + "/bad.svgx");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The name ends in .svgx but the content is no model. The file still gets a row, and the
        // fault shows only when the row is tapped.
        f.write(QByteArray(100, 'x'));
        f.close();
        if (dir.startsWith("/media"))
            testSystem().usbStick().setUsbPath(dir);
        ScreenStack stack(engine.get());
        stack.open(WIDGET_FILE_LIST, dir);
        auto* l = stack.topAs<FileListWidget>();
        // A USB folder also raises a search popup. Waiting for it to go makes sure that the popup
        // read after the click is the one about the file.
        ASSERT_TRUE(spinUntil([&] { return listed(l) && newestPopup() == nullptr; }));
        click(findVisible("list.row0"));
        EXPECT_EQ(popupText(newestPopup()), "Invalid model file");
        // For /data/model the right side is false, so the file must be gone; for /media/usb1 it is
        // true, so it must remain. This is checked with the message still open, before it is
        // confirmed.
        EXPECT_EQ(QFile::exists(dir + "/bad.svgx"), dir.startsWith("/media"));
        clickPopupButton(newestPopup(), true);
        EXPECT_EQ(stack.topAs<FileListWidget>(), l);
    }
}

TEST_F(FileList, RunningListJobIsNeverRestarted)
{
    writeModel("/data/model/a.svgx", 2, "2023-01-01 00:00:00");
    // Must be set before the list opens, or the first job could finish before the reload is asked
    // for.
    DirJob::s_hold = true;
    ScreenStack stack(engine.get());
    stack.open(WIDGET_FILE_LIST, "/data/model");
    auto* l = stack.topAs<FileListWidget>();
    // The reload below only tests the overlap if the first job has really started, so wait for its
    // entry in the log.
    ASSERT_TRUE(spinUntil([] {
        std::lock_guard<std::mutex> g(DirJob::s_lock);
        return DirJob::s_starts.size() == 1;
    }));
    // A reload while the job runs (back from the details) waits for it.
    l->updateWidget();
    writeModel("/data/model/b.svgx", 2, "2023-01-02 00:00:00");
    // Gives a wrongly started second job time to show up in the log; without the pause the count
    // of 1 would prove little.
    spinFor(100);
    {
        // The lock lives only in this block. Kept through the wait further down, it would block
        // any job that needs it to log its start.
        std::lock_guard<std::mutex> g(DirJob::s_lock);
        EXPECT_EQ(DirJob::s_starts.size(), 1u);
    }
    DirJob::s_hold = false;
    ASSERT_TRUE(spinUntil([&] { return l->fileList().size() == 2; }));
    std::lock_guard<std::mutex> g(DirJob::s_lock);
    // One start for opening and one for the reload that had waited: the request was put off, not
    // dropped.
    EXPECT_EQ(DirJob::s_starts.size(), 2u);
    EXPECT_EQ(labelText("list.count"), "Print Queue(2)");
}

TEST_F(FileList, StickPulledUnderAUsbFolderLeadsHome)
{
    QDir().mkpath("/media/usb1");
    writeModel("/data/model/a.svgx", 2, "2023-01-01 00:00:00");
    testSystem().usbStick().setUsbPath("/media/usb1");
    {
        // The internal queue does not care.
        ScreenStack stack(engine.get());
        stack.open(WIDGET_FILE_LIST, "/data/model");
        ASSERT_TRUE(spinUntil([&] { return listed(stack.topAs<FileListWidget>()); }));
        testSystem().usbStick().setUsbPath(QString());
        // The message belongs to a list that shows the stick. This stack ends with the block, so
        // it is gone before the stick is put back.
        EXPECT_EQ(newestPopup(), nullptr);
    }
    testSystem().usbStick().setUsbPath("/media/usb1");
    ScreenStack stack(engine.get());
    stack.open(WIDGET_FILE_LIST, "/media/usb1");
    // The search popup has to be gone first, or it could be mistaken for the one that the pulled
    // stick raises.
    ASSERT_TRUE(spinUntil([&] { return listed(stack.topAs<FileListWidget>()) && newestPopup() == nullptr; }));
    testSystem().usbStick().setUsbPath(QString());
    EXPECT_EQ(popupText(newestPopup()), "USB drive not found");
    clickPopupButton(newestPopup(), true);
    EXPECT_EQ(stack.top()->widgetType(), WIDGET_MAIN);
}

TEST_F(FileList, HistoryClearAll)
{
    writeModel("/data/model-history/a.svgx", 2, "2023-01-01 00:00:00");
    writeModel("/data/model-history/b.svgx", 2, "2023-01-02 00:00:00");
    ScreenStack stack(engine.get());
    stack.open(WIDGET_FILE_LIST, "/data/model-history");
    auto* l = stack.topAs<FileListWidget>();
    ASSERT_TRUE(spinUntil([&] { return l->fileList().size() == 2; }));
    click(findVisible("list.clearAll"));
    EXPECT_EQ(popupText(newestPopup()), "Do you want to clear all files?");
    clickPopupButton(newestPopup(), true);
    // The files are cleared after the answer, not necessarily within the click, so the test waits
    // for the title before it looks at the disk.
    ASSERT_TRUE(spinUntil([] { return labelText("list.count") == "Print History(0)"; }));
    EXPECT_TRUE(QDir("/data/model-history").entryList(QDir::Files).isEmpty());
    // An empty history has nothing to clear, so the button goes too.
    EXPECT_EQ(findVisible("list.clearAll"), nullptr);
    EXPECT_EQ(labelText("list.empty"), "No print history.");
}

// The same list through the system's own job thread (what the program uses).
TEST_F(FileList, ListsThroughTheSystemJobThread)
{
    writeModel("/data/model/old.svgx", 2, "2022-01-01 00:00:00");
    writeModel("/data/model/new.svgx", 2, "2023-01-01 00:00:00");
    {
        ScreenStack stack(engine.get());
        // Has to be set before open(), as the list starts its first job when it opens.
        stack.newJob = []() -> FolderJob* {
            return new WorkThreadJob(testSystem().usbStick());
        };
        stack.open(WIDGET_FILE_LIST, "/data/model");
        auto* l = stack.topAs<FileListWidget>();
        EXPECT_TRUE(spinUntil([&] { return l->fileList().size() == 2; }));
        // The newer date comes first, although old.svgx was written to disk first.
        EXPECT_EQ(l->fileList().value(0), "/data/model/new.svgx");
        // Two reloads in a row, the second without waiting for the first: the list must still
        // settle on both files.
        l->updateWidget();
        l->updateWidget();
        EXPECT_TRUE(spinUntil([&] { return !l->fileList().isEmpty() && labelText("list.count") == "Print Queue(2)"; }));
    }
}

// Several files chosen and deleted together. Nothing in the program starts
// this mode, so the test connects the rows' presses as a caller would.
TEST_F(FileList, SeveralFilesSelectedAndDeleted)
{
    // The dates fix the row numbers used below: newest first gives c = 0, b = 1, a = 2, and the
    // folder comes after the files as 3.
    writeModel("/data/model/a.svgx", 2, "2023-01-01 00:00:00");
    writeModel("/data/model/b.svgx", 2, "2023-02-01 00:00:00");
    writeModel("/data/model/c.svgx", 2, "2023-03-01 00:00:00");
    QDir().mkpath("/data/model/folder");
    ScreenStack stack(engine.get());
    stack.open(WIDGET_FILE_LIST, "/data/model");
    auto* l = stack.topAs<FileListWidget>();
    ASSERT_TRUE(spinUntil([&] { return l->fileList().size() == 4; }));
    ASSERT_EQ(l->fileList().value(0), "/data/model/c.svgx");
    ASSERT_EQ(l->fileList().value(3), "/data/model/folder");
    for (int i = 0; i < 4; ++i) {
        auto* row = qobject_cast<QAbstractButton*>(findVisible(QStringLiteral("list.row%1").arg(i)));
        ASSERT_NE(row, nullptr);
        QObject::connect(row, &QAbstractButton::pressed, l, &FileListWidget::slot_btnModelPressed);
    }
    // Looks the row up anew on every call, so no widget pointer is kept across a page or list
    // change.
    auto row = [](int i) { return findVisible(QStringLiteral("list.row%1").arg(i)); };
    // The press must outlast the list's long-press time, and the event loop has to run meanwhile
    // so that its timer can fire.
    auto longPress = [&](int i) {
        QTest::mousePress(row(i), Qt::LeftButton);
        spinFor(1200);
        QTest::mouseRelease(row(i), Qt::LeftButton);
    };

    // A long press on a file starts the selection and opens nothing.
    longPress(1);
    EXPECT_TRUE(l->isSelectMode());
    EXPECT_EQ(l->selection(), QList<int>({1}));
    EXPECT_EQ(stack.topAs<FileListWidget>(), l);
    // Taps toggle files; a folder cannot be chosen.
    click(row(0));
    // The selection keeps the order of choosing, not the order of rows: row 1 was chosen first, so
    // it stays in front.
    EXPECT_EQ(l->selection(), QList<int>({1, 0}));
    click(row(1));
    EXPECT_EQ(l->selection(), QList<int>({0}));
    click(row(3));
    EXPECT_EQ(popupText(newestPopup()), "Can't delete directory!");
    clickPopupButton(newestPopup(), true);
    EXPECT_EQ(l->selection(), QList<int>({0}));
    EXPECT_EQ(stack.topAs<FileListWidget>(), l);

    // Choosing all adds every file once, so one tap takes a file out again.
    l->slot_checkBoxToggled(true);
    // Row 0 was already chosen and appears once; the folder, index 3, is left out.
    EXPECT_EQ(l->selection(), QList<int>({0, 1, 2}));
    click(row(1));
    EXPECT_EQ(l->selection(), QList<int>({0, 2}));

    // No keeps everything.
    l->slot_btnDeleteClicked();
    EXPECT_EQ(popupText(newestPopup()), "Delete file ?");
    clickPopupButton(newestPopup(), false);
    // Answering No also drops the selection and ends the mode, so the next delete starts from a
    // new choice.
    EXPECT_TRUE(l->selection().isEmpty());
    EXPECT_FALSE(l->isSelectMode());
    EXPECT_TRUE(QFile::exists("/data/model/a.svgx"));
    EXPECT_TRUE(QFile::exists("/data/model/c.svgx"));

    // Yes deletes exactly the chosen files.
    longPress(0);
    // Indexes 0 and 2 are c and a. Once entry 0 is removed, a moves to index 1, so deleting by
    // stale index would hit the wrong entry; that b survives shows that this does not happen.
    click(row(2));
    EXPECT_EQ(l->selection(), QList<int>({0, 2}));
    l->slot_btnDeleteClicked();
    clickPopupButton(newestPopup(), true);
    EXPECT_FALSE(QFile::exists("/data/model/c.svgx"));
    EXPECT_FALSE(QFile::exists("/data/model/a.svgx"));
    EXPECT_TRUE(QFile::exists("/data/model/b.svgx"));
    // Read without waiting: list and title are already up to date when the click on Yes returns.
    EXPECT_EQ(l->fileList(), QStringList({"/data/model/b.svgx", "/data/model/folder"}));
    EXPECT_EQ(labelText("list.count"), "Print Queue(2)");
    EXPECT_FALSE(l->isSelectMode());
    // Without a selection, delete asks nothing.
    l->slot_btnDeleteClicked();
    EXPECT_EQ(newestPopup(), nullptr);

    // A reload replaces the list: indexes chosen before it no longer hold.
    longPress(0);
    EXPECT_EQ(l->selection(), QList<int>({0}));
    // The newest date puts d at index 0, where b was when it was chosen. A selection kept across
    // the reload would now point at d and delete a file the user did not pick.
    writeModel("/data/model/d.svgx", 2, "2023-04-01 00:00:00");
    l->updateWidget();
    ASSERT_TRUE(spinUntil([&] { return l->fileList().size() == 3; }));
    EXPECT_TRUE(l->selection().isEmpty());
    EXPECT_FALSE(l->isSelectMode());
    l->slot_btnDeleteClicked();
    EXPECT_EQ(newestPopup(), nullptr);
    EXPECT_TRUE(QFile::exists("/data/model/d.svgx"));
    l->slot_checkBoxToggled(true);
    l->slot_checkBoxToggled(false);
    EXPECT_TRUE(l->selection().isEmpty());
    EXPECT_FALSE(l->isSelectMode());

    // A long press on a folder only says so; the release enters it.
    QTest::mousePress(row(2), Qt::LeftButton);
    spinFor(1200);
    EXPECT_EQ(popupText(newestPopup()), "Can't delete directory, enter this directory!");
    EXPECT_FALSE(l->isSelectMode());
    EXPECT_TRUE(l->selection().isEmpty());
    // The message is still open at this point, yet the release reaches the row and opens the
    // folder.
    QTest::mouseRelease(row(2), Qt::LeftButton);
    EXPECT_EQ(l->path(), "/data/model/folder");
}
