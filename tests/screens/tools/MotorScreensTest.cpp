// The motor factory screens and the developer settings on the whole program
// on the simulated board, opened by their type: taps through the display,
// what they made the machine do by the simulator's journal, what they wrote
// into /data/etc, the axis length kept to the hundredth through a restart of
// the program on the same board, and the export to a stick plugged in the
// board.
#include "BoardLan.h"
#include "screens/tools/DeveloperSettingWidget.h"
#include "uikit/HoldStepper.h"
#include "screens/tools/LockRotorWidget.h"
#include "screens/tools/MotorWidget.h"
#include "uikit/PopupDialog.h"
#include "PrintScreenTestSupport.h"
#include "ProgramProcess.h"
#include "screens/tools/RangeWidget.h"
#include "ToolScreenFixture.h"
#include "screens/tools/ZMoveWidget.h"
#include "system/UsbStickPath.h"

#include <json/json.h>

#include <QFileInfo>
#include <QLabel>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include <sys/stat.h>

#include <cmath>
#include <map>

using namespace portclient;

namespace {

MachineConfig* config()
{
    return Singleton<MachineConfig>::instance();
}

Json::Value jsonOf(const std::string& path)
{
    Json::Value root;
    Json::CharReaderBuilder b;
    std::string errors;
    std::istringstream in(readFile(path));
    EXPECT_TRUE(Json::parseFromStream(b, in, &root, &errors)) << path << ": " << errors;
    return root;
}

std::string shownLength(RangeWidget* r)
{
    auto* whole = r->findChild<QAbstractButton*>(QStringLiteral("range.whole"));
    auto* hundredths = r->findChild<QAbstractButton*>(QStringLiteral("range.hundredths"));
    return (whole->text() + QLatin1Char(' ') + hundredths->text()).toStdString();
}

struct timespec mtimeOf(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mtim;
}

bool sameTime(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The texts of the popups shown now.
QStringList popupTexts()
{
    QStringList out;
    for (QWidget* p : shownPopups())
        out << popupText(p);
    return out;
}

class MotorScreens : public ToolScreens {
protected:
    // A tap at a point of any widget (a tab, a table cell, a spin box arrow).
    void tapAt(QWidget* widget, const QPoint& local)
    {
        settle();
        taps::tapAt(display(), onDisplay(widget, local));
        settle();
    }
    // Homing through the Z move screen, the way a user does it.
    void home()
    {
        request(WIDGET_Z_MOVE);
        auto* z = top<ZMoveWidget>();
        ASSERT_NE(z, nullptr);
        tap(z, "zmove.homing");
        ASSERT_TRUE(waitFor([&] { return !z->isHoming(); }, 90000));
        float mm = -1;
        printer()->getZPosition(&mm);
        ASSERT_FLOAT_EQ(0.0f, mm);
    }
    std::string machineStatus()
    {
        PortClient client;
        if (!client.open())
            return "no port";
        return client.command("~M119\r\n");
    }
};

// The frames of the moves (up d 0, down d 1) in a part of the journal.
std::vector<std::string> movesSince(const std::string& mark)
{
    return movesOf(framesOf(BoardClient::journalSince(mark)));
}

}  // namespace

// Every visible, enabled control of the four screens takes a tap in its
// middle and does its work; the motor menu's tiles open their screens.
TEST_F(MotorScreens, EveryControlTakesATapInItsMiddle)
{
    const auto topIs = [this](int type) { return [this, type] { return topType() == type; }; };
    struct Case {
        WidgetType type;
        std::map<QString, std::function<bool()>> does;
    };
    const std::vector<Case> cases = {
        {WIDGET_MOTOR,
         {{"motor.range", topIs(WIDGET_RANGE)},
          {"motor.pitch", topIs(WIDGET_EXPOSURE_TEST)},
          {"motor.transfer", topIs(WIDGET_MOTOR)},
          {"motor.lockRotor", topIs(WIDGET_LOCK_ROTOR)},
          {"btnBack", topIs(WIDGET_FACTORY)}}},
        {WIDGET_RANGE,
         {{"range.hundredths", [this] { return !top<RangeWidget>()->wholeMillimetres(); }},
          {"range.up", [this] { return top<RangeWidget>()->value() == 20100; }},
          {"range.down", [this] { return top<RangeWidget>()->value() == 19900; }},
          {"range.reset", [this] { return top<RangeWidget>()->value() == 20000; }},
          {"range.ok", [] { return true; }},
          {"btnBack", topIs(WIDGET_MOTOR)}}},
        {WIDGET_LOCK_ROTOR,
         {{"lockRotor.control", [this] { return top<LockRotorWidget>()->isRunning(); }},
          {"btnBack", topIs(WIDGET_MOTOR)}}},
        {WIDGET_DEVELOPER_SETTING,
         {{"developer.test", [this] { return top<DeveloperSettingWidget>()->testState() != DeveloperSettingWidget::Idle; }},
          {"developer.export", [] { return true; }},
          {"btnBack", topIs(WIDGET_FACTORY)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        const auto open = [&] {
            request(WIDGET_MAIN);
            request(c.type);
            return w->screens().topWidget();
        };
        QWidget* surface = open();
        QStringList names;
        for (QAbstractButton* b : surface->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && !b->testAttribute(Qt::WA_TransparentForMouseEvents) &&
                !b->objectName().isEmpty())
                names << b->objectName();
        for (auto& d : c.does)
            EXPECT_TRUE(names.contains(d.first)) << "no control " << d.first.toStdString();
        ASSERT_NO_FATAL_FAILURE(tapEach(names, surface, open, c.does));
    }
    request(WIDGET_MAIN);
}

// The axis length editor: 200 shows "200" "00"; a hundredths step up and OK
// store 200.01 (nothing moves), a second OK writes nothing; Reset and the
// clamps; then the program is ended and started again on the same board:
// the length is still 200.01, for the program and for a slicer asking M115.
TEST_F(MotorScreens, AxisLengthKeepsItsHundredthsThroughARestart)
{
    const std::string file = config()->pathPrinterConfig;
    ASSERT_FLOAT_EQ(200.0f, config()->ZLength);
    const std::string mark = BoardClient::mark("range");
    request(WIDGET_MOTOR);
    tap(w->screens().topWidget(), "motor.range");
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_RANGE; }));
    settle();
    auto* r = top<RangeWidget>();
    EXPECT_EQ("200 00", shownLength(r));
    EXPECT_TRUE(r->wholeMillimetres());

    tap(r, "range.hundredths");
    tap(r, "range.up");
    EXPECT_EQ("200 01", shownLength(r));
    tap(r, "range.ok");
    EXPECT_FLOAT_EQ(200.01f, config()->ZLength);
    EXPECT_NEAR(200.01, jsonOf(file)["ZLength"].asDouble(), 1e-4);
    EXPECT_TRUE(logHas("Motor Zero Position Change (20001)"));
    EXPECT_TRUE(framesOf(BoardClient::journalSince(mark)).empty()) << "the editor moved something";
    EXPECT_FLOAT_EQ(200.01f, printer()->jogLimit());

    // An unchanged value is not written again.
    const struct timespec written = mtimeOf(file);
    const std::string text = readFile(file);
    tap(r, "range.ok");
    EXPECT_TRUE(sameTime(written, mtimeOf(file)));
    EXPECT_EQ(text, readFile(file));

    // Steps stay within the axis lengths the settings take, 50.00 ..
    // 210.00 mm; Reset shows the stored length; Back stores nothing.
    struct Hold {
        const char* button;
        int start;
        int expected;
    };
    for (const Hold& h : {Hold{"range.down", 5000, 5000}, Hold{"range.up", 21000, 21000},
                          Hold{"range.up", 20999, 21000}, Hold{"range.down", 4000, 5000},
                          Hold{"range.up", 4000, 5000}}) {
        r->stepper()->setValue(h.start);
        tap(r, h.button);
        EXPECT_EQ(h.expected, r->value()) << h.button << " from " << h.start;
    }
    tap(r, "range.reset");
    EXPECT_EQ("200 01", shownLength(r));
    r->stepper()->setValue(30000);
    tap(r, "btnBack");
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_MOTOR; }));
    EXPECT_FLOAT_EQ(200.01f, config()->ZLength);
    EXPECT_EQ(text, readFile(file));

    // The whole program again, started as the board starts it.
    app.reset();
    ASSERT_TRUE(BoardLan::cable(true));
    Program program;
    ASSERT_TRUE(program.start("/tmp/printer-restart.out"));
    PortClient client;
    ASSERT_TRUE(client.open(kPort, 90000)) << program.output();
    const std::string info = client.command("~M115\r\n");
    EXPECT_NE(info.find("Z: 200.01\r\n"), std::string::npos) << info;
    // The program wrote its settings back at its start: still 200.01.
    EXPECT_NEAR(200.01, jsonOf(file)["ZLength"].asDouble(), 1e-4);
    client.close();
    program.signal(SIGTERM);
    EXPECT_NE(-1, program.waitEnd(30000));
}

// A length below the editor's range is shown as stored; the first step
// brings it to 50.00 mm.
TEST_F(MotorScreens, AxisLengthBelowTheRangeIsShownThenRaised)
{
    config()->ZLength = 40.0f;
    request(WIDGET_RANGE);
    auto* r = top<RangeWidget>();
    EXPECT_EQ("40 00", shownLength(r));
    tap(r, "range.up");
    EXPECT_EQ("50 00", shownLength(r));
}

// The locked-rotor run: before the first homing the top is the axis length,
// where the platform is assumed to be, so Start moves nothing up; after
// homing Start drives to the top, Stop stops, Start drives down to 0, and
// leaving parks the platform at 50 mm. The machine reads busy meanwhile.
TEST_F(MotorScreens, LockRotorDrivesBetweenTheEndsAndParksAt50)
{
    request(WIDGET_LOCK_ROTOR);
    auto* l = top<LockRotorWidget>();
    EXPECT_NE(machineStatus().find("MachineStatus: BUSYING"), std::string::npos);
    std::string mark = BoardClient::mark("start before homing");
    tap(l, "lockRotor.control");
    EXPECT_EQ(QStringLiteral("Stop"), l->findChild<QAbstractButton*>(QStringLiteral("lockRotor.control"))->text());
    settle();
    EXPECT_EQ(framesOf(BoardClient::journalSince(mark)), (std::vector<std::string>{kStop, kPosQ}));
    tap(l, "lockRotor.control");
    tap(l, "btnBack");
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_MOTOR; }));
    settle();
    EXPECT_NE(machineStatus().find("MachineStatus: READY"), std::string::npos);

    home();
    request(WIDGET_LOCK_ROTOR);
    l = top<LockRotorWidget>();
    mark = BoardClient::mark("start");
    tap(l, "lockRotor.control");
    EXPECT_EQ(framesOf(BoardClient::journalSince(mark)), (std::vector<std::string>{kStop, kPosQ, "5A2500000004E200"}));
    mark = BoardClient::mark("stop");
    tap(l, "lockRotor.control");
    EXPECT_EQ(QStringLiteral("Start"), l->findChild<QAbstractButton*>(QStringLiteral("lockRotor.control"))->text());
    EXPECT_EQ(framesOf(BoardClient::journalSince(mark)), (std::vector<std::string>{kStop, kPosQ}));
    mark = BoardClient::mark("start again");
    tap(l, "lockRotor.control");
    const std::vector<std::string> down = movesSince(mark);
    ASSERT_EQ(1u, down.size());
    EXPECT_EQ("5A250001", down[0].substr(0, 8)) << "the next end is 0";
    ASSERT_TRUE(waitFor([&] {
        float mm = -1;
        printer()->getZPosition(&mm);
        return mm == 0.0f;
    }, 60000));
    mark = BoardClient::mark("leave");
    tap(l, "btnBack");
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_MOTOR; }));
    settle();
    EXPECT_EQ(movesSince(mark), (std::vector<std::string>{"5A25000000013880"}));
}

// Developer settings: the cells show the working copy, choosing a cell
// stores nothing (its number is loaded without a change), a step of the
// value box stores the chosen "Other" parameter and keeps every other key;
// a step on a "Drop" cell changes no parameter.
TEST_F(MotorScreens, DeveloperCellsLoadWithoutStoringAndAStepStoresOneKey)
{
    config()->printingPara.ReleaseTime = 200;
    config()->savePrintingPara();
    const std::string file = config()->pathPrintingPara;
    const Json::Value before = jsonOf(file);
    request(WIDGET_DEVELOPER_SETTING);
    auto* d = top<DeveloperSettingWidget>();
    QTabBar* tabs = d->tabs()->tabBar();
    QSpinBox* box = d->valueBox();

    // Each "Other" cell in turn: its value loaded, the file untouched.
    tapAt(tabs, tabs->tabRect(DeveloperSettingWidget::TabOther).center());
    ASSERT_EQ(DeveloperSettingWidget::TabOther, d->tabs()->currentIndex());
    QTableWidget* other = d->table(DeveloperSettingWidget::TabOther);
    const PrintingPara& p = config()->printingPara;
    const int expected[5] = {int(p.ReleaseTime), int(p.SettleTime), int(p.BreatheTime), int(p.FinishOverLift),
                             int(p.PauseOverLift)};
    const struct timespec untouched = mtimeOf(file);
    for (int row = 4; row >= 0; --row) {
        tapAt(other->viewport(), other->visualItemRect(other->item(row, 0)).center());
        EXPECT_EQ(expected[row], box->value()) << "row " << row;
    }
    EXPECT_TRUE(sameTime(untouched, mtimeOf(file))) << "choosing a cell stored something";

    // ReleaseTime (chosen last) one step up: 300, nothing else changed.
    tapAt(box, QPoint(box->width() - 20, box->height() / 4));
    EXPECT_EQ(300, box->value());
    Json::Value after = jsonOf(file);
    EXPECT_EQ(300, after["WaitTime"]["ReleaseTime"].asInt());
    EXPECT_EQ("300", other->item(0, 0)->text().toStdString());
    after["WaitTime"]["ReleaseTime"] = before["WaitTime"]["ReleaseTime"];
    EXPECT_EQ(before, after);

    // A "Drop" cell: its number loaded, a step changes no parameter.
    tapAt(tabs, tabs->tabRect(DeveloperSettingWidget::TabDrop).center());
    QTableWidget* drop = d->table(DeveloperSettingWidget::TabDrop);
    tapAt(drop->viewport(), drop->visualItemRect(drop->item(1, 0)).center());
    EXPECT_EQ(int(std::lround(p.DropI.X)), box->value());
    const std::string stored = readFile(file);
    tapAt(box, QPoint(box->width() - 20, box->height() / 4));
    EXPECT_EQ(stored, readFile(file));
    EXPECT_EQ(300u, config()->printingPara.ReleaseTime);
}

// A lift past the axis length is refused on the spot: a message says which
// setting and its range, the file is not written, and the screen shows the
// stored value again.
TEST_F(MotorScreens, DeveloperLiftPastTheAxisIsRefusedAndNothingSaved)
{
    config()->printingPara.PauseOverLift = 200;  // the axis length
    config()->savePrintingPara();
    const std::string file = config()->pathPrintingPara;
    const std::string stored = readFile(file);
    request(WIDGET_DEVELOPER_SETTING);
    auto* d = top<DeveloperSettingWidget>();
    QTabBar* tabs = d->tabs()->tabBar();
    QSpinBox* box = d->valueBox();
    tapAt(tabs, tabs->tabRect(DeveloperSettingWidget::TabOther).center());
    QTableWidget* other = d->table(DeveloperSettingWidget::TabOther);
    tapAt(other->viewport(), other->visualItemRect(other->item(4, 0)).center());
    ASSERT_EQ(200, box->value());

    tapAt(box, QPoint(box->width() - 20, box->height() / 4));
    EXPECT_EQ(stored, readFile(file));
    EXPECT_EQ(200u, config()->printingPara.PauseOverLift);
    EXPECT_EQ(200u, d->workingCopy().PauseOverLift);
    EXPECT_EQ(200, box->value());
    EXPECT_EQ("200", other->item(4, 0)->text().toStdString());
    QStringList shown;
    for (PopupDialog* popup : d->findChildren<PopupDialog*>())
        if (auto* text = popup->findChild<QLabel*>(QStringLiteral("popupText")))
            shown << text->text();
    EXPECT_EQ(shown, QStringList{QStringLiteral("Not saved: Distance.PauseOverLift must lie within 0 and 200")});

    // A value within the range is stored as before.
    d->deletePopupWidget();
    tapAt(box, QPoint(box->width() - 20, box->height() * 3 / 4));
    EXPECT_EQ(199u, config()->printingPara.PauseOverLift);
    EXPECT_EQ(199, jsonOf(file)["Distance"]["PauseOverLift"].asInt());
}

// Test runs twice in a row and Back works after it: each run disables Back
// and Test, lifts and drops by the working copy's blocks and gives both
// back. Before the first homing the platform is taken to be at the top, so
// the first run's lift moves nothing up (never past the axis length).
TEST_F(MotorScreens, DeveloperTestRunsTwiceAndGivesBackBack)
{
    request(WIDGET_DEVELOPER_SETTING);
    auto* d = top<DeveloperSettingWidget>();
    QAbstractButton* back = d->backButton();
    QAbstractButton* test = d->findChild<QAbstractButton*>(QStringLiteral("developer.test"));
    std::vector<std::vector<std::string>> runs;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const std::string mark = BoardClient::mark("test " + std::to_string(run));
        tap(d, "developer.test");
        EXPECT_FALSE(back->isEnabled());
        EXPECT_FALSE(test->isEnabled());
        EXPECT_NE(machineStatus().find("MachineStatus: BUSYING"), std::string::npos);
        ASSERT_TRUE(waitFor([&] { return d->testState() == DeveloperSettingWidget::Done; }, 60000));
        EXPECT_TRUE(back->isEnabled());
        EXPECT_TRUE(test->isEnabled());
        EXPECT_NE(machineStatus().find("MachineStatus: READY"), std::string::npos);
        runs.push_back(movesSince(mark));
    }
    // 1 mm per block (the fixture's blocks), 1600 steps per mm: at the top
    // the lift moves nothing, the drops go down 2 mm; the second run lifts
    // those 2 mm back and drops them again.
    EXPECT_EQ(runs[0], (std::vector<std::string>{"5A25000100000640", "5A25000100000640"}));
    EXPECT_EQ(runs[1], (std::vector<std::string>{"5A25000000000640", "5A25000000000640", "5A25000100000640",
                                                 "5A25000100000640"}));
    tap(d, "btnBack");
    EXPECT_TRUE(waitFor([&] { return topType() == WIDGET_FACTORY; }));
}

// Export: with a stick plugged in the board the file on the stick equals
// PrintingPara.json byte for byte and "OK" shows; a copy that fails says so;
// without a stick nothing is written and nothing shows.
TEST_F(MotorScreens, ExportCopiesTheFileToTheStickOnly)
{
    ASSERT_TRUE(waitFor([] { return monitorListens(); }));
    const std::string media = BoardClient::stickMedia("sdb1");
    ASSERT_FALSE(media.empty());
    const std::string onStick = media + "/PrintingPara.json";
    ::unlink(onStick.c_str());
    request(WIDGET_DEVELOPER_SETTING);
    auto* d = top<DeveloperSettingWidget>();

    // No stick.
    tap(d, "developer.export");
    EXPECT_TRUE(shownPopups().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(onStick)));

    ASSERT_EQ("ok", BoardClient::plugStick("sdb1"));
    ASSERT_TRUE(waitFor([] { return !programSystem().usbStick().usbPath().isEmpty(); }));
    settle();
    tap(d, "developer.export");
    EXPECT_TRUE(popupTexts().contains(QStringLiteral("OK"))) << popupTexts().join('|').toStdString();
    EXPECT_EQ(readFile(config()->pathPrintingPara), readFile(onStick));
    EXPECT_FALSE(readFile(onStick).empty());
    EXPECT_TRUE(waitFor([] { return shownPopups().isEmpty(); }, 5000)) << "the OK stays";

    // A copy that cannot be written (a folder holds the name) is reported.
    // The stick is changed through its mount, as the program sees it.
    const std::string mounted =
        programSystem().usbStick().usbPath().toStdString() + "/PrintingPara.json";
    EXPECT_EQ(readFile(config()->pathPrintingPara), readFile(mounted));
    ASSERT_EQ(0, ::unlink(mounted.c_str()));
    ASSERT_EQ(0, ::mkdir(mounted.c_str(), 0755));
    tap(d, "developer.export");
    EXPECT_TRUE(popupTexts().contains(QStringLiteral("Export failed"))) << popupTexts().join('|').toStdString();
    EXPECT_FALSE(popupTexts().contains(QStringLiteral("OK")));
    ::rmdir(mounted.c_str());
}
