// The screen stack of the main window: which screens a sequence of requests
// leaves, in which order, and what is shown.
#include "PrintFileFixtures.h"
#include "engine/Printer.h"
#include "core/Singleton.h"
#include <gtest/gtest.h>

#include "shell/Application.h"
#include "uikit/InputWidget.h"
#include "screens/print/MaterialsInfo.h"
#include "uikit/ImageButton.h"
#include "shell/MainWindow.h"
#include "shell/StartChores.h"
#include "engine/job/PrintJobService.h"
#include "shell/WindowScreenStack.h"
#include "shell/PlaceholderWidget.h"
#include "ProgramAtHome.h"
#include "ShellTestSupport.h"
#include "uikit/StatusBar.h"
#include "screens/settings/WlanWidget.h"

#include <QPointer>

namespace {
// Drives the window's screen stack with requests and checks which screens remain, in what order,
// and which one shows. Each fixture test starts the whole program, waits until it is at home, and
// keeps the window and that first home screen for later comparison. Tests send requests through
// one helper, which handles pending events before returning, and read the stack back as a list of
// type numbers. The keyboard search at the end needs no running program and checks a text parser
// on its own.
char arg0[] = "printer";
char* argvPlain[] = {arg0, nullptr};

// The list runs from the bottom of the stack to the top, so {0, 4, 5} means home lowest and type 5
// showing.
std::vector<int> stackTypes(MainWindow* w)
{
    std::vector<int> t;
    for (BaseWidget* b : w->screens().widgets())
        t.push_back(b->widgetType());
    return t;
}

// The requests are sent from home; the expected list still includes home's own 0 at its start.
struct Row {
    const char* what;
    std::vector<int> requests;
    std::vector<int> expected;
};

class Stack : public testing::Test {
protected:
    void SetUp() override
    {
        // The FPGA player must be in place before the program starts, because a missing or failing
        // one puts an error popup over home.
        installVme(0);
        ASSERT_TRUE(startAtHome(app, w, argc, argvPlain));
        home = w->screens().topWidget();
    }
    void TearDown() override
    {
        app.reset();
    }
    // A text passed by the test wins over the defaults. Pending events are handled before
    // returning, so a test can inspect the stack straight away.
    void request(int type, const QString& given = QString())
    {
        // The file screens are always opened for a folder or a file.
        QString text = given;
        if (text.isEmpty() && type == WIDGET_FILE_LIST)
            text = QStringLiteral("/data/model");
        if (text.isEmpty() && (type == WIDGET_FILE_VIEW || type == WIDGET_INSIDE_FILE_TEST))
            text = QStringLiteral("/data/model/a.svgx");
        w->screens().slot_widgetChanged(static_cast<WidgetType>(type), text);
        QApplication::processEvents();
    }

    // Qt refers to argc for as long as the application object lives. Declared before app, it is
    // destroyed after it.
    int argc = 1;
    std::unique_ptr<Application> app;
    MainWindow* w = nullptr;
    BaseWidget* home = nullptr;
};
}  // namespace

// The start-up animation's screen is released once home shows, so every
// sequence starts from home alone.
TEST_F(Stack, RequestSequences)
{
    // In the third row, 5 arrives while the stack is {0, 4, 6}: it goes above 4, and 6 is dropped,
    // giving {0, 4, 5}. In the fourth, 5 is already there, so 6 and 20 above it go.
    const std::vector<Row> rows = {
        {"walk forward", {4, 5, 6}, {0, 4, 5, 6}},
        {"home from the file view deletes 4, 5, 6", {4, 5, 6, 0}, {0}},
        {"a lower type not in the stack is slotted in", {4, 6, 5}, {0, 4, 5}},
        {"going back to a screen in the stack", {4, 5, 6, 20, 5}, {0, 4, 5}},
        {"the screen on top again", {9, 9}, {0, 9}},
        {"keyboard above a screen that takes text", {17, 44}, {0, 17, 44}},
        {"keyboard above the home screen: nothing", {44}, {0}},
        {"keyboard above a screen that takes no text", {20, 44}, {0, 20}},
        {"factory screens", {20, 28, 29}, {0, 20, 28, 29}},
    };
    for (const Row& row : rows) {
        // All rows share one running program, so each must first return to home alone. The check
        // below stops the test if that fails, since later rows would start from a wrong stack.
        request(WIDGET_MAIN);
        ASSERT_EQ(stackTypes(w), (std::vector<int>{0})) << row.what;
        for (int t : row.requests)
            request(t);
        EXPECT_EQ(stackTypes(w), row.expected) << row.what;
        // The last of the stack is the one shown, enabled; the others hidden.
        BaseWidget* top = w->screens().topWidget();
        EXPECT_TRUE(top->isVisible() && top->isEnabled()) << row.what;
        for (BaseWidget* b : w->screens().widgets()) {
            if (b != top) {
                EXPECT_FALSE(b->isVisible()) << row.what << " type " << b->widgetType();
            }
        }
    }
    // The home screen was never rebuilt.
    request(WIDGET_MAIN);
    // A rebuilt home would also read as {0}; only comparing the pointer shows it is the same
    // object.
    EXPECT_EQ(w->screens().topWidget(), home);
}

TEST_F(Stack, GoingHomeRefreshesWithoutRebuilding)
{
    QPointer<BaseWidget> homeScreen = home;
    request(WIDGET_DISK);
    // A QPointer turns null when its object is deleted, which lets the test watch the release of a
    // screen it doesn't own.
    QPointer<BaseWidget> disk = w->screens().topWidget();
    request(WIDGET_FILE_LIST, "/data/model");
    EXPECT_EQ(w->screens().topWidget()->widgetType(), WIDGET_FILE_LIST);
    // A screen asks through its own signal.
    emit w->screens().topWidget()->sig_widgetChanged(WIDGET_MAIN, QString());
    // No events are processed after the signal, so the switch has to happen within the emit
    // itself.
    EXPECT_EQ(w->screens().topWidget(), home);
    EXPECT_FALSE(homeScreen.isNull());
    // The released screen may be deleted later than the switch, hence the wait.
    EXPECT_TRUE(waitFor([&] { return disk.isNull(); }, 5000)) << "released screens are deleted";
}

TEST_F(Stack, FurtherHomeScreens)
{
    // Each of these types adds a separate screen that reports itself as the main type, so the
    // original home plus four more gives five zeros.
    for (int t : {2, 42, 99, -1}) {
        const size_t before = w->screens().widgets().size();
        request(t);
        EXPECT_EQ(w->screens().widgets().size(), before + 1) << t;
        EXPECT_EQ(w->screens().topWidget()->widgetType(), WIDGET_MAIN) << t;
        EXPECT_NE(w->screens().topWidget(), home) << t;
    }
    EXPECT_EQ(stackTypes(w), (std::vector<int>{0, 0, 0, 0, 0}));
}

TEST_F(Stack, PrintKeepsOnlyHomeAndPrint)
{
    request(WIDGET_DISK);
    request(WIDGET_FILE_LIST);
    request(WIDGET_FILE_VIEW, "/data/model/a.svgx");
    // The print screen asked for without a job leaves the stack as it was
    // (and starts nothing).
    ASSERT_TRUE(fixtures::writeSvgx("/data/model/a.svgx", fixtures::SvgxFile::withLayers(200)));
    // The file exists by now, so it is the lack of a job, not of a file, that keeps the print
    // screen away.
    request(WIDGET_PRINT, "/data/model/a.svgx");
    EXPECT_EQ(stackTypes(w), (std::vector<int>{0, 4, 5, 6}));
    EXPECT_FALSE(w->printJobs().isWatching());
    // A started job: the print screen shows it over home alone.
    ASSERT_TRUE(w->printJobs().start(QStringLiteral("/data/model/a.svgx"), JobOrigin::Screen, false).started());
    QApplication::processEvents();
    // Nobody requested the print screen here: starting the job brought it up and removed 4, 5 and
    // 6.
    EXPECT_EQ(stackTypes(w), (std::vector<int>{0, 7}));
    EXPECT_TRUE(w->printJobs().isWatching());
    Singleton<Printer>::instance()->abortPrint();
    // The abort may take a while to finish, so the printer is given time to stop before going
    // home.
    waitFor([] { return !Singleton<Printer>::instance()->isPrinting(); });
    // Back from the print screen leads home.
    request(WIDGET_MAIN);
    EXPECT_EQ(stackTypes(w), (std::vector<int>{0}));
    EXPECT_EQ(w->screens().topWidget(), home);
}

TEST_F(Stack, KeyboardHandsTheTextBackOnlyToItsCaller)
{
    request(WIDGET_WLAN);
    request(WIDGET_INPUT);
    auto* input = qobject_cast<InputWidget*>(w->screens().topWidget());
    ASSERT_NE(input, nullptr);
    // The keyboard remembers the screen it was opened over, and only a return from the keyboard
    // delivers text to that screen.
    EXPECT_EQ(input->caller(), WIDGET_WLAN);
    EXPECT_FALSE(w->statusBar()->isVisible());
    request(WIDGET_WLAN, "secret-pass");
    EXPECT_EQ(stackTypes(w), (std::vector<int>{0, 17}));
    auto* wlan = qobject_cast<WlanWidget*>(w->screens().topWidget());
    ASSERT_NE(wlan, nullptr);
    EXPECT_EQ(wlan->password(), "secret-pass");
    EXPECT_TRUE(w->statusBar()->isVisible());
    // Coming back from another screen hands nothing over.
    request(WIDGET_HOTSPOT);
    request(WIDGET_WLAN, "other");
    // The same object is on top again, so the unchanged password below is not that of a freshly
    // built screen.
    EXPECT_EQ(wlan, w->screens().topWidget());
    EXPECT_EQ(wlan->password(), "secret-pass");
}

TEST_F(Stack, GeometryAndBackgrounds)
{
    request(WIDGET_DISK);
    // The screen starts where the status bar ends, so neither covers the other.
    EXPECT_EQ(w->screens().topWidget()->geometry().top(), w->statusBar()->height());
    EXPECT_NE(w->palette().brush(QPalette::Window).style(), Qt::SolidPattern);
    request(WIDGET_FACTORY);
    const QBrush brush = w->palette().brush(QPalette::Window);
    EXPECT_EQ(brush.style(), Qt::SolidPattern);
    EXPECT_EQ(brush.color(), QColor(Qt::darkBlue));
}

TEST(KeyboardSearch, DeviceListTable)
{
    // A device qualifies when its own block has both a usb path and a kbd handler; the result is
    // its event name, here event3.
    const std::string usbKbd =
        "I: Bus=0003 Vendor=1 Product=2\nN: Name=\"Scanner\"\nP: Phys=usb-0000:00:1a.0-1/input0\n"
        "H: Handlers=sysrq kbd event3 leds\nB: EV=1\n\n";
    // This one has a kbd handler but no usb path, so it gives the text "null".
    const std::string matrix =
        "I: Bus=0019 Vendor=0\nN: Name=\"gpio-keys\"\nP: Phys=gpio-keys/input0\nH: Handlers=kbd event0\n\n";
    // This one has a usb path but no kbd handler. Joined with the block above, it must still give
    // "null", because the two halves belong to different devices.
    const std::string mouse = "I: Bus=0003\nP: Phys=usb-1/input0\nH: Handlers=mouse0 event1\n\n";
    struct Case {
        std::string text;
        QString expected;
    } cases[] = {
        {"", "null"},
        {usbKbd, "event3"},
        {matrix, "null"},
        {mouse, "null"},
        {matrix + usbKbd, "event3"},
        {mouse + matrix, "null"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartChores::keyboardEventFromDevices(QString::fromStdString(c.text)), c.expected) << c.text;
}

TEST_F(Stack, MaterialsMenuIsBuiltByTheWindow)
{
    request(WIDGET_MAIN_SETTING);
    request(WIDGET_MATERIALS_INFO);
    auto* menu = qobject_cast<MaterialsInfo*>(w->screens().topWidget());
    // The lines below dereference the menu and its button, so the test must stop here if either is
    // absent.
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->itemButton(0), nullptr);
    EXPECT_EQ(menu->itemButton(0)->text(), "Print Info");
    // Its one entry opens the used-time counters.
    menu->itemButton(0)->click();
    QApplication::processEvents();
    EXPECT_EQ(w->screens().topWidget()->widgetType(), WIDGET_USED_TIME);
}
