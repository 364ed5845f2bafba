// The tool screens on the whole program on the simulated board: taps through
// the display (a label over a button would take them), what each screen made
// the machine do by the simulator's journal, the machine held while a tool
// screen drives it (a slicer's ~M23 on the command port is refused, and a
// print started after a tool screen went is never undone by it), the axis
// length as the jog limit before the first homing, and the light off after
// every way out.
#include <gtest/gtest.h>

#include "shell/Application.h"
#include "shell/PrinterServers.h"
#include "remote/NetServer.h"
#include "BoardClient.h"
#include "remote/CloudBridge.h"
#include "uikit/CheckBox.h"
#include "remote/CommServer.h"
#include "DisplayTaps.h"
#include "screens/tools/FunctionWidget.h"
#include "uikit/HLLabel.h"
#include "uikit/HoldStepper.h"
#include "remote/ICloud.h"
#include "uikit/ImageButton.h"
#include "core/MachineConfig.h"
#include "MachineFixtures.h"
#include "screens/tools/MainTooling.h"
#include "shell/MainWindow.h"
#include "shell/StickPresenter.h"
#include "shell/WindowScreenStack.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "PortClient.h"
#include "PrintFileFixtures.h"
#include "engine/job/PrintJobService.h"
#include "PrintScreenTestSupport.h"
#include "engine/drivers/MotorControl.h"
#include "core/PathManager.h"
#include "engine/Printer.h"
#include "uikit/RotatableWidget.h"
#include "ShellTestSupport.h"
#include "core/Singleton.h"
#include "system/SystemManager.h"
#include "screens/tools/TimedExposureWidget.h"
#include "engine/job/Machine.h"
#include "screens/tools/UsedTimeWidget.h"
#include "uikit/WrapLabel.h"
#include "screens/tools/ZMoveWidget.h"
#include "system/LanguageService.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

using namespace portclient;

#include "ToolScreenFixture.h"

namespace {

std::string shownTarget(ZMoveWidget* z)
{
    auto* whole = z->findChild<QAbstractButton*>(QStringLiteral("zmove.whole"));
    auto* hundredths = z->findChild<QAbstractButton*>(QStringLiteral("zmove.hundredths"));
    return (whole->text() + QLatin1Char('.') + hundredths->text()).toStdString();
}

}  // namespace

// Every visible, enabled control of every tool screen takes a tap in its
// middle: no label or frame lies over a button, also while an exposure
// shows its lit frame.
TEST_F(ToolScreens, EveryControlTakesATapInItsMiddle)
{
    const auto topIs = [this](int type) { return [this, type] { return topType() == type; }; };
    struct Case {
        const char* name;
        std::function<QWidget*()> open;
        std::map<QString, std::function<bool()>> does;
    };
    const auto screen = [this](std::vector<WidgetType> road, std::function<void()> after = {}) {
        return [this, road, after]() -> QWidget* {
            request(WIDGET_MAIN);
            for (WidgetType t : road)
                request(t);
            if (after)
                after();
            return w->screens().topWidget();
        };
    };
    // What a screen showed when it was opened for a tap.
    auto opened = std::make_shared<int>(0);
    const auto zMove = [this, opened]() -> QWidget* {
        request(WIDGET_MAIN);
        request(WIDGET_Z_MOVE);
        *opened = top<ZMoveWidget>()->target();
        return w->screens().topWidget();
    };
    const auto seconds = [this, opened](std::function<QWidget*()> open) {
        return [this, opened, open]() -> QWidget* {
            QWidget* s = open();
            *opened = top<TimedExposureWidget>()->seconds();
            return s;
        };
    };
    const auto lit = [this] {
        tap(w->screens().topWidget(), "exposure.next");
        waitFor([this] { return top<TimedExposureWidget>() && top<TimedExposureWidget>()->isLit(); }, 10000);
        settle();
    };
    const std::vector<Case> cases = {
        {"tools menu", screen({WIDGET_MAIN_TOOLING}),
         {{"tools.exposure", topIs(WIDGET_EXPOSURE_TEST)},
          {"tools.resinTank", topIs(WIDGET_TANK_RECORD)},
          {"tools.guidance", topIs(WIDGET_GUIDANCE)},
          {"btnBack", topIs(WIDGET_MAIN)}}},
        {"used time", screen({WIDGET_MAIN_TOOLING, WIDGET_USED_TIME}),
         {{"usedTime.reset", [] { return !shownPopups().isEmpty(); }}, {"btnBack", topIs(WIDGET_MAIN_TOOLING)}}},
        {"functions", screen({WIDGET_MAIN_TOOLING, WIDGET_FUNCTION}),
         {{"function.door", [this] { return top<FunctionWidget>()->boxes()[0]->isChecked(); }},
          {"function.resinTips", [this] { return top<FunctionWidget>()->boxes()[4]->isChecked(); }},
          {"btnBack", topIs(WIDGET_MAIN_TOOLING)}}},
        {"z move", zMove,
         {{"zmove.hundredths", [this] { return !top<ZMoveWidget>()->wholeMillimetres(); }},
          {"zmove.down", [this, opened] { return top<ZMoveWidget>()->target() == std::max(0, *opened - 100); }},
          {"zmove.homing", [this] { return top<ZMoveWidget>()->isHoming(); }},
          {"btnBack", topIs(WIDGET_MAIN)}}},
        {"tank cleaning", seconds(screen({WIDGET_RESIDUE})),
         {{"exposure.next", [this] { return top<TimedExposureWidget>()->isStarted(); }},
          {"exposure.down", [this, opened] { return top<TimedExposureWidget>()->seconds() == *opened - 1; }},
          {"exposure.up", [this, opened] { return top<TimedExposureWidget>()->seconds() == *opened + 1; }},
          {"btnBack", topIs(WIDGET_MAIN)}}},
        {"tank cleaning lit", seconds(screen({WIDGET_RESIDUE}, lit)),
         {{"exposure.up", [this, opened] { return top<TimedExposureWidget>()->seconds() == *opened + 1; }},
          {"btnBack", [this] { return !top<TimedExposureWidget>()->isStarted(); }}}},
        {"exposure test", screen({WIDGET_MAIN_TOOLING, WIDGET_EXPOSURE_TEST}),
         {{"btnBack", topIs(WIDGET_MAIN_TOOLING)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* surface = c.open();
        ASSERT_NE(surface, nullptr);
        QStringList names;
        for (QAbstractButton* b : surface->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && !b->testAttribute(Qt::WA_TransparentForMouseEvents))
                names << b->objectName();
        EXPECT_FALSE(names.isEmpty());
        for (auto& d : c.does)
            EXPECT_TRUE(names.contains(d.first)) << "no control " << d.first.toStdString();
        ASSERT_NO_FATAL_FAILURE(tapEach(names, surface, c.open, c.does));
    }
    request(WIDGET_MAIN);
}

// The Z move screen by its journal: what opening sends, a tap's single move
// at the release, the axis length as the limit before the first homing, the
// homing sequence, and a hold that moves once, at the release.
TEST_F(ToolScreens, ZMoveSendsWhatTheReadoutShows)
{
    PortClient client;
    ASSERT_TRUE(client.open());
    const std::string open = BoardClient::mark("open");
    openByTap("home.manual", WIDGET_Z_MOVE);
    auto* z = top<ZMoveWidget>();
    ASSERT_NE(z, nullptr);
    std::vector<std::string> frames = framesOf(BoardClient::journalSince(open));
    ASSERT_GE(frames.size(), 4u);
    // Opening reads the position, then loads the default motion block.
    EXPECT_EQ(std::vector<std::string>(frames.end() - 4, frames.end()),
              (std::vector<std::string>{kPosQ, kSpeedI[0], kSpeedI[1], kSpeedI[2]}));
    EXPECT_EQ(shownTarget(z), "200.00");
    EXPECT_NE(client.command("~M119\r\n").find("MachineStatus: BUSYING"), std::string::npos);

    // A tap up before the first homing: the axis length is the limit, so
    // nothing moves up (the travel counter would allow 400 mm).
    std::string mark = BoardClient::mark("up at the top");
    tap(z, "zmove.up");
    EXPECT_EQ(shownTarget(z), "200.00");
    settle();
    EXPECT_TRUE(movesOf(framesOf(BoardClient::journalSince(mark))).empty()) << "a move above the axis length";

    // A tap down in whole millimetres: one step, one move at the release.
    mark = BoardClient::mark("tap down");
    tap(z, "zmove.down");
    EXPECT_EQ(shownTarget(z), "199.00");
    ASSERT_TRUE(waitFor([&] { return !movesOf(framesOf(BoardClient::journalSince(mark))).empty(); }, 5000));
    frames = framesOf(BoardClient::journalSince(mark));
    EXPECT_EQ(frames, (std::vector<std::string>{kStop, kPosQ, "5A25000100000640"}));

    // Homing: the whole sequence, then 0.00 and the buttons usable again.
    mark = BoardClient::mark("homing");
    tap(z, "zmove.homing");
    EXPECT_FALSE(z->findChild<QAbstractButton*>(QStringLiteral("zmove.up"))->isEnabled());
    ASSERT_TRUE(waitFor([&] { return !z->isHoming(); }, 90000));
    frames = framesOf(BoardClient::journalSince(mark));
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front(), kStop);
    EXPECT_NE(indexOf(frames, "5A25000000001F40"), -1) << "the 5 mm lift off the switch";
    EXPECT_NE(indexOf(frames, "5A25000100003E80"), -1) << "the slow descent to the switch";
    EXPECT_NE(indexOf(frames, "5A18000000000000"), -1) << "the counter set to 0";
    EXPECT_NE(indexOf(frames, "5A2400000004E200"), -1) << "the travel limit: 200 mm";
    EXPECT_EQ(shownTarget(z), "0.00");
    EXPECT_TRUE(z->findChild<QAbstractButton*>(QStringLiteral("zmove.up"))->isEnabled());
    EXPECT_NE(client.command("~M119\r\n").find("MachineStatus: BUSYING"), std::string::npos)
        << "the screen still holds the machine after its homing";

    // A hold up: only the number changes while held, then one move to it.
    mark = BoardClient::mark("hold");
    auto* up = z->findChild<QAbstractButton*>(QStringLiteral("zmove.up"));
    const QPoint at = onDisplay(up, up->rect().center());
    QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(waitFor([&] { return z->target() >= 300; }, 10000)) << "no ticks while held";
    EXPECT_TRUE(movesOf(framesOf(BoardClient::journalSince(mark))).empty()) << "a move while the button is held";
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, at);
    settle();
    const int target = z->target();
    ASSERT_TRUE(waitFor([&] { return !movesOf(framesOf(BoardClient::journalSince(mark))).empty(); }, 5000));
    char expected[32];
    std::snprintf(expected, sizeof expected, "5A25000000%06X", target * 16);
    EXPECT_EQ(movesOf(framesOf(BoardClient::journalSince(mark))), (std::vector<std::string>{expected}));

    // Back stops and goes home; the machine is ready again.
    mark = BoardClient::mark("back");
    tap(z, "btnBack");
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_MAIN; }, 5000));
    settle();
    EXPECT_EQ(jobs().hardwareOwner(), "");
    EXPECT_NE(client.command("~M119\r\n").find("MachineStatus: READY"), std::string::npos);
    EXPECT_EQ(framesOf(BoardClient::journalSince(mark)).front(), kStop);
}

// A homing under way when the screen goes (the home key): stopped and its
// thread joined before the machine is given back, and the machine ready.
TEST_F(ToolScreens, HomingEndsWithItsScreen)
{
    // A long descent in real time: the homing is still running when the
    // screen goes.
    ASSERT_EQ("ok", BoardClient::command("height 320000"));
    ASSERT_EQ("ok", BoardClient::command("speed 1"));
    openByTap("home.manual", WIDGET_Z_MOVE);
    auto* z = top<ZMoveWidget>();
    tap(z, "zmove.homing");
    ASSERT_TRUE(waitFor([] { return Singleton<Printer>::instance()->getPrintStatus() == PrintStatusHoming; }, 10000));
    spinFor(300);
    ASSERT_EQ(printer()->getPrintStatus(), PrintStatusHoming);
    const std::string mark = BoardClient::mark("home key");
    homeKey();
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_MAIN && !w->screens().findWidget(WIDGET_Z_MOVE); }, 10000));
    settle();
    EXPECT_TRUE(logHas("Leave ZMoveWidget"));
    EXPECT_EQ(jobs().hardwareOwner(), "");
    EXPECT_EQ(printer()->getPrintStatus(), PrintStatusReady);
    EXPECT_TRUE(has(framesOf(BoardClient::journalSince(mark)), kStop));
    // Nothing moves the platform once the screen is gone.
    const std::string after = BoardClient::mark("after");
    spinFor(1500);
    EXPECT_TRUE(movesOf(framesOf(BoardClient::journalSince(after))).empty());
}

// A homing cut short by Back, during its descent and while it lifts off the
// switch it has touched: the machine is left as it stands. It is not homed
// (the counter was never set to 0, the travel stays the unhomed one, the
// engine still asks for a homing), the switch reads open, the position read
// back is the counter's, and the Z move screen opened again shows that
// position; the port's machine-state reply keeps its fixed text and reads
// ready.
TEST_F(ToolScreens, AnInterruptedHomingLeavesTheMachineAsItStands)
{
    PortClient client;
    ASSERT_TRUE(client.open());
    ASSERT_EQ("ok", BoardClient::command("speed 0.5"));
    const std::string unhomedLimit = BoardClient::stateField("limit");
    struct Cut {
        const char* when;
        const char* height;  // steps above the switch at the start
        const char* motion;  // the journal's motor line the cut waits for
    };
    for (const Cut& cut : {Cut{"during the descent", "320000", "move down"},
                           Cut{"lifting off the switch", "8000", "move up"}}) {
        SCOPED_TRACE(cut.when);
        ASSERT_EQ("ok", BoardClient::command(std::string("height ") + cut.height));
        openByTap("home.manual", WIDGET_Z_MOVE);
        auto* z = top<ZMoveWidget>();
        ASSERT_NE(z, nullptr);
        const std::string mark = BoardClient::mark(cut.when);
        tap(z, "zmove.homing");
        ASSERT_TRUE(waitFor([&] {
            for (const std::string& m : BoardClient::only(BoardClient::journalSince(mark), "motor"))
                if (m.compare(0, std::strlen(cut.motion), cut.motion) == 0)
                    return true;
            return false;
        }, 30000));
        ASSERT_EQ(BoardClient::stateField("moving"), "1");
        tap(z, "btnBack");
        ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_MAIN && !w->screens().findWidget(WIDGET_Z_MOVE); }, 10000));
        settle();

        // The platform stands above the switch, and the machine knows it.
        ASSERT_EQ(BoardClient::stateField("moving"), "0");
        EXPECT_NE(BoardClient::stateField("height"), "0");
        EXPECT_FALSE(printer()->motorControl()->isAtZero()) << "the switch as the homing last saw it";
        EXPECT_FALSE(printer()->isZAtZero());
        EXPECT_TRUE(printer()->isHomingRequired()) << "an interrupted homing counts as a homing";
        const auto frames = framesOf(BoardClient::journalSince(mark));
        EXPECT_EQ(indexOf(frames, "5A18000000000000"), -1) << "the counter set to 0";
        EXPECT_EQ(indexOf(frames, "5A2400000004E200"), -1) << "the homed travel limit";
        EXPECT_EQ(BoardClient::stateField("limit"), unhomedLimit);
        const long counter = std::stol(BoardClient::stateField("position"));
        float mm = -1;
        printer()->getZPosition(&mm);
        EXPECT_EQ(Machine::toHundredths(mm), Machine::toHundredths(counter / 1600.0f));
        EXPECT_GT(counter, 0);
        EXPECT_EQ(client.command("~M119\r\n"),
                  "CMD M119 Received.\r\nEndstop: X-max: 0 Y-max: 0 Z-min: 1\r\nMachineStatus: READY\r\n"
                  "MoveMode: READY\r\nCurrentFile: \r\nok\r\n");

        // Opened again, the screen shows where the counter stands, within
        // the axis length.
        openByTap("home.manual", WIDGET_Z_MOVE);
        z = top<ZMoveWidget>();
        ASSERT_NE(z, nullptr);
        const int shown = std::min(Machine::toHundredths(counter / 1600.0f), 20000);
        EXPECT_EQ(z->target(), shown);
        EXPECT_NE(shownTarget(z), "0.00");
        tap(z, "btnBack");
        ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_MAIN && !w->screens().findWidget(WIDGET_Z_MOVE); }, 10000));
        settle();
    }
}

// Tank cleaning by its journal: mask on when opened, 200 ms after Next the
// white image, then light and power on; off again after the seconds with
// "Done"; Back while lit switches off at once; the second Back leaves with
// the mask off.
// A timed exposure lasts its seconds on the board's own clock: the journal
// has the light on and off 7 s apart, never less; at most a scheduling delay
// more (counting timer ticks instead drifts by a delay for each second).
TEST_F(ToolScreens, TankCleaningExposureLastsItsSecondsByTheJournal)
{
    QSettings().remove(QStringLiteral("Residue/times"));
    openByTap("home.trayClean", WIDGET_RESIDUE);
    auto* r = top<TimedExposureWidget>();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->seconds(), 7);
    const std::string mark = BoardClient::mark("seven seconds");
    tap(r, "exposure.next");
    ASSERT_TRUE(waitFor([&] { return has(fpgaOf(BoardClient::journalSince(mark)), kUvOff); }, 20000));
    // Journal lines are "<ms> <device> <what>".
    long long on = -1, off = -1;
    for (const std::string& l : BoardClient::journalSince(mark)) {
        const size_t space = l.find(' ');
        if (space == std::string::npos)
            continue;
        const std::string what = l.substr(space + 1);
        if (on < 0 && what == "fpga " + kUvOn)
            on = std::stoll(l.substr(0, space));
        else if (on >= 0 && off < 0 && what == "fpga " + kUvOff)
            off = std::stoll(l.substr(0, space));
    }
    ASSERT_GE(on, 0);
    ASSERT_GE(off, 0);
    EXPECT_GE(off - on, 6998) << "lit for " << (off - on) << " ms";
    EXPECT_LE(off - on, 7100) << "lit for " << (off - on) << " ms";
    tap(r, "btnBack");
}

TEST_F(ToolScreens, TankCleaningLightsTheWholeMaskForItsSeconds)
{
    QSettings().remove(QStringLiteral("Residue/times"));
    std::string mark = BoardClient::mark("open");
    openByTap("home.trayClean", WIDGET_RESIDUE);
    auto* r = top<TimedExposureWidget>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->secondsField()->text(), "7S");
    EXPECT_EQ(QSettings().value(QStringLiteral("Residue/times")).toString(), "7");
    EXPECT_TRUE(has(fpgaOf(BoardClient::journalSince(mark)), kScreenOn));
    EXPECT_EQ(r->messageLabel()->text(), "Set tray cleaning time, then click '->'");

    // Down to 2 s (also stored at once).
    for (int i = 0; i < 5; ++i)
        tap(r, "exposure.down");
    EXPECT_EQ(r->secondsField()->text(), "2S");
    EXPECT_EQ(QSettings().value(QStringLiteral("Residue/times")).toString(), "2");

    PortClient client;
    ASSERT_TRUE(client.open());
    mark = BoardClient::mark("next");
    tap(r, "exposure.next");
    EXPECT_TRUE(r->lightFrame()->isVisible());
    ASSERT_TRUE(waitFor([&] { return r->isLit(); }, 10000));
    EXPECT_EQ(r->messageLabel()->text(), "Tray cleaning in progress");
    std::vector<std::string> fpga = fpgaOf(BoardClient::journalSince(mark));
    const int shown = [&] {
        for (int i = 0; i < int(fpga.size()); ++i)
            if (fpga[i].rfind("show 5760x3600", 0) == 0)
                return i;
        return -1;
    }();
    ASSERT_NE(shown, -1) << "no image shown";
    EXPECT_GT(indexOf(fpga, kUvOn), shown) << "the light came on before the image";
    // The board journals the power lines as it sees them change: waited for.
    EXPECT_TRUE(waitFor([&] { return powerLines(BoardClient::journalSince(mark), 1); }, 10000));
    EXPECT_NE(client.command("~M903\r\n").find("UVLignt Status: 1"), std::string::npos);
    ASSERT_TRUE(waitFor([&] { return has(fpgaOf(BoardClient::journalSince(mark)), kUvOff); }, 10000));
    ASSERT_TRUE(waitFor([&] { return r->messageLabel()->text() == "Done"; }, 2000));
    EXPECT_TRUE(waitFor([&] { return powerLines(BoardClient::journalSince(mark), 0); }, 10000));

    // Next twice in a row (a double tap): one message, gone with the image.
    r->slot_btnNextClicked();
    r->slot_btnNextClicked();
    EXPECT_EQ(shownPopups().size(), 1);
    ASSERT_TRUE(waitFor([&] { return r->isLit(); }, 10000));
    EXPECT_TRUE(waitFor([] { return shownPopups().isEmpty(); }, 2000)) << "a message stayed over the screen";

    // Back while lit: off at once, and no light frame after it.
    mark = BoardClient::mark("back while lit");
    tap(r, "btnBack");
    EXPECT_FALSE(r->isStarted());
    EXPECT_FALSE(r->lightFrame()->isVisible());
    EXPECT_EQ(r->messageLabel()->text(), "Set tray cleaning time, then click '->'");
    EXPECT_TRUE(has(fpgaOf(BoardClient::journalSince(mark)), kUvOff));
    spinFor(2500);
    fpga = fpgaOf(BoardClient::journalSince(mark));
    EXPECT_EQ(std::count_if(fpga.begin(), fpga.end(), [](const std::string& l) { return l.rfind("light 2", 0) == 0; }),
              0)
        << "the light was switched on again";

    // The second Back leaves: mask off and its lines low.
    mark = BoardClient::mark("leave");
    tap(r, "btnBack");
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_MAIN && !w->screens().findWidget(WIDGET_RESIDUE); }, 5000));
    settle();
    const std::vector<std::string> left = BoardClient::journalSince(mark);
    EXPECT_TRUE(has(fpgaOf(left), kScreenOff));
    const auto gpio = BoardClient::only(left, "gpio");
    for (const char* line : {"140 0", "128 0", "131 0"})
        EXPECT_TRUE(has(gpio, line)) << line;
}

// The seconds stay within 1..60 once stepped; a stored value outside is
// shown as it is until then.
TEST_F(ToolScreens, SecondsStepWithinOneToSixty)
{
    struct Row {
        const char* stored;
        const char* button;
        const char* shown;
        bool upEnabled, downEnabled;
    };
    const Row rows[] = {
        {"59", "exposure.up", "60S", false, true},
        {"2", "exposure.down", "1S", true, false},
        {"75", "exposure.down", "74S", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        QSettings().setValue(QStringLiteral("Exposure/times"), QLatin1String(row.stored));
        request(WIDGET_MAIN);
        request(WIDGET_MAIN_TOOLING);
        request(WIDGET_EXPOSURE_TEST);
        auto* e = top<TimedExposureWidget>();
        EXPECT_EQ(e->secondsField()->text(), QLatin1String(row.stored) + "S");
        EXPECT_TRUE(e->upButton()->isEnabled() && e->downButton()->isEnabled());
        tap(e, row.button);
        EXPECT_EQ(e->secondsField()->text(), row.shown);
        EXPECT_EQ(e->upButton()->isEnabled(), row.upEnabled);
        EXPECT_EQ(e->downButton()->isEnabled(), row.downEnabled);
        EXPECT_EQ(QSettings().value(QStringLiteral("Exposure/times")).toString() + "S", row.shown);
    }
}

// The exposure test: the test pattern, then the light; with a stick the
// pattern is also written to it, without one nowhere ("/black.png" stays
// away). After "Done" the first Back returns to set-up, the second to the
// tools menu with the mask off.
TEST_F(ToolScreens, ExposureTestShowsThePatternAndReturnsToTheToolsMenu)
{
    ::unlink("/black.png");
    QSettings().setValue(QStringLiteral("Exposure/times"), QStringLiteral("1"));
    request(WIDGET_MAIN_TOOLING);
    tap(w->screens().topWidget(), "tools.exposure");
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_EXPOSURE_TEST; }, 5000));
    auto* e = top<TimedExposureWidget>();
    EXPECT_EQ(e->messageLabel()->text(), "Please set the time for exposure image, then click '->'");
    std::string mark = BoardClient::mark("next");
    tap(e, "exposure.next");
    ASSERT_TRUE(waitFor([&] { return e->isLit(); }, 10000));
    EXPECT_EQ(e->messageLabel()->text(), "Exposure test active, please inspect LCD screen");
    ASSERT_TRUE(waitFor([&] { return e->messageLabel()->text() == "Done"; }, 10000));
    const std::vector<std::string> fpga = fpgaOf(BoardClient::journalSince(mark));
    int shown = -1;
    for (int i = 0; i < int(fpga.size()) && shown < 0; ++i)
        if (fpga[i].rfind("show 5760x3600", 0) == 0)
            shown = i;
    ASSERT_NE(shown, -1);
    EXPECT_GT(indexOf(fpga, kUvOn), shown);
    EXPECT_GT(indexOf(fpga, kUvOff), indexOf(fpga, kUvOn));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/black.png"))) << "the pattern written into / without a stick";

    tap(e, "btnBack");
    EXPECT_EQ(e->messageLabel()->text(), "Please set the exposure time, then click '->'");
    EXPECT_EQ(topType(), WIDGET_EXPOSURE_TEST);
    mark = BoardClient::mark("leave");
    tap(e, "btnBack");
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_MAIN_TOOLING; }, 5000));
    settle();
    EXPECT_TRUE(has(fpgaOf(BoardClient::journalSince(mark)), kScreenOff));
    EXPECT_TRUE(logHas("Enter MainTooling"));
}

// The light and its power are off after every way out of a lit exposure:
// Back (above), the home key, and a screen change the program makes itself
// (a stick with a "serial_flag" file plugged).
TEST_F(ToolScreens, LightIsOffAfterEveryWayOut)
{
    QSettings().setValue(QStringLiteral("Residue/times"), QStringLiteral("60"));
    QSettings().setValue(QStringLiteral("Exposure/times"), QStringLiteral("60"));
    struct Way {
        const char* name;
        std::function<void()> open;
        std::function<void()> leave;
    };
    const Way ways[] = {
        {"home key from tank cleaning", [this] { openByTap("home.trayClean", WIDGET_RESIDUE); },
         [this] { homeKey(); }},
        {"home key from the exposure test",
         [this] {
             request(WIDGET_MAIN_TOOLING);
             request(WIDGET_EXPOSURE_TEST);
         },
         [this] { homeKey(); }},
        // A stick with a "serial_flag" file: the home screen underneath
        // opens the serial number screen, and the exposure goes.
        {"a serial_flag stick plugged", [this] { openByTap("home.trayClean", WIDGET_RESIDUE); },
         [this] {
             const std::string media = BoardClient::stickMedia("sdb1");
             ASSERT_FALSE(media.empty());
             writeFile(media + "/serial_flag", "");
             ASSERT_TRUE(waitFor([&] { return w->stickPresenter().monitor() != nullptr; }));
             ASSERT_TRUE(waitFor(monitorListens));
             ASSERT_EQ("ok", BoardClient::plugStick("sdb1"));
             ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_SERIAL_NO; }, 20000));
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.open();
        auto* e = top<TimedExposureWidget>();
        ASSERT_NE(e, nullptr);
        tap(e, "exposure.next");
        ASSERT_TRUE(waitFor([&] { return e->isLit(); }, 10000));
        const std::string mark = BoardClient::mark(way.name);
        way.leave();
        ASSERT_TRUE(waitFor([&] { return !w->screens().findWidget(WIDGET_RESIDUE) && !w->screens().findWidget(WIDGET_EXPOSURE_TEST); },
                            10000));
        settle();
        const std::vector<std::string> after = BoardClient::journalSince(mark);
        EXPECT_TRUE(has(fpgaOf(after), kUvOff));
        EXPECT_TRUE(has(fpgaOf(after), kScreenOff));
        EXPECT_TRUE(powerLines(after, 0));
        EXPECT_EQ(BoardClient::stateField("light"), "17,17,17,17");
        EXPECT_EQ(jobs().hardwareOwner(), "");
        request(WIDGET_MAIN);
    }
}

// X1: while a tool screen drives the machine, a slicer's ~M23 is refused
// ("It's busy") and a cloud print as well; nothing starts and the screen
// keeps its light. A print asked for while a tool screen is still waiting
// to be deleted starts only after that screen has gone: its switching off
// never undoes the print's power and mask.
TEST_F(ToolScreens, RemotePrintsWaitForTheToolScreens)
{
    const std::string name = "cube.svgx";
    const QString path = QStringLiteral("/data/model/cube.svgx");
    ASSERT_TRUE(fixtures::writeSvgx(path.toStdString(), fixtures::SvgxFile::withLayers(3)));
    PortClient client;
    ASSERT_TRUE(client.open());
    QSettings().setValue(QStringLiteral("Residue/times"), QStringLiteral("60"));
    QSettings().setValue(QStringLiteral("Exposure/times"), QStringLiteral("60"));

    struct Held {
        const char* name;
        std::vector<WidgetType> road;
        bool lit;
    };
    const Held screens[] = {
        {"ZMoveWidget", {WIDGET_Z_MOVE}, false},
        {"ResidueWidget", {WIDGET_RESIDUE}, true},
        {"ExposureTestWidget", {WIDGET_MAIN_TOOLING, WIDGET_EXPOSURE_TEST}, true},
    };
    for (const Held& h : screens) {
        SCOPED_TRACE(h.name);
        request(WIDGET_MAIN);
        for (WidgetType t : h.road)
            request(t);
        if (h.lit) {
            tap(w->screens().topWidget(), "exposure.next");
            ASSERT_TRUE(waitFor([&] { return top<TimedExposureWidget>()->isLit(); }, 10000));
        }
        EXPECT_EQ(jobs().hardwareOwner(), h.name);
        const std::string mark = BoardClient::mark(std::string("m23 ") + h.name);
        EXPECT_EQ(client.command("~M23 0:/user/" + name + "\r\n"), "CMD M23 Received.\r\nIt's busy\r\nok\r\n");
        // The window refuses too (a cloud job, or a request already on its
        // way).
        app->cloudBridge().slot_cloudEvent(CLOUD_EVENT_PRINT, path);
        emit app->servers().netServer().sig_CMD(CMD_SELECT_FILE, path);
        settle();
        EXPECT_EQ(topType(), int(h.road.back()));
        EXPECT_FALSE(jobs().snapshot().printing());
        EXPECT_EQ(jobs().snapshot().jobId, 0u);
        const std::vector<std::string> after = BoardClient::journalSince(mark);
        EXPECT_FALSE(has(fpgaOf(after), kUvOff)) << "the refusal touched the light";
        if (h.lit) {
            EXPECT_EQ(BoardClient::stateField("light"), "27,27,27,27");
        }
    }

    // The exposure screen released (home) and, before the event loop has
    // deleted it, a print asked for: the screen goes first, then the job
    // switches power and mask on, and nothing undoes them until it ends.
    ASSERT_NE(w->screens().findWidget(WIDGET_EXPOSURE_TEST), nullptr);
    const std::string start = BoardClient::mark("start");
    w->screens().slot_widgetChanged(WIDGET_MAIN, QString());
    emit app->servers().netServer().sig_CMD(CMD_SELECT_FILE, path);
    ASSERT_TRUE(jobs().snapshot().printing()) << "the print did not start";
    ASSERT_TRUE(waitFor([&] { return !jobs().snapshot().active(); }, 120000));
    const std::vector<std::string> lines = BoardClient::journalSince(start);
    const std::vector<std::string> fpga = fpgaOf(lines);
    // The screen's leaving: light off, then mask off, before the job.
    const int screenOff = indexOf(fpga, kScreenOff);
    const int printOn = indexOf(fpga, kScreenOn);
    ASSERT_NE(screenOff, -1);
    ASSERT_NE(printOn, -1) << "the job did not switch the mask on";
    EXPECT_LT(screenOff, printOn);
    const int printOff = indexOf(fpga, kScreenOff, printOn);
    ASSERT_NE(printOff, -1) << "the job did not end with the mask off";
    EXPECT_EQ(indexOf(fpga, kScreenOff, printOn), printOff);
    EXPECT_GE(std::count(fpga.begin() + printOn, fpga.begin() + printOff, kUvOn), 3) << "three layers lit";
    // Power: once on for the job, not off again before its last exposure.
    const std::vector<std::string> gpio = BoardClient::only(lines, "gpio");
    const int powerOn = indexOf(gpio, "201 1");
    ASSERT_NE(powerOn, -1);
    EXPECT_LT(indexOf(gpio, "201 0"), powerOn) << "the screen's power off came after the job's power on";
}

// The tools menu: three tiles, two in Chinese (no levelling guidance).
TEST_F(ToolScreens, ToolsMenuLeavesOutTheGuidanceInChinese)
{
    request(WIDGET_MAIN_TOOLING);
    auto* menu = top<MainTooling>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->tiles()[2]->isVisible());
    EXPECT_EQ(menu->captions()[0]->text(), "Exposure Test");
    request(WIDGET_MAIN);
    // A translation file of no messages (the magic number alone) makes the
    // language loadable.
    const QString qm = Singleton<PathManager>::instance()->get(PATH_TRANSLATION) + "/lumeria_zh_CN.qm";
    const bool planted = !QFileInfo::exists(qm);
    if (planted) {
        const unsigned char magic[16] = {0x3C, 0xB8, 0x64, 0x18, 0xCA, 0xEF, 0x9C, 0x95,
                                         0xCD, 0x21, 0x1C, 0xBF, 0x60, 0xA1, 0xBD, 0xDD};
        QFile f(qm);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(magic), sizeof magic);
    }
    SystemManager* sys = &programSystem();
    const QString before = sys->languages().language();
    const int loaded = sys->languages().loadLanguage(QStringLiteral("zh_CN"));
    if (planted)
        QFile::remove(qm);
    ASSERT_EQ(loaded, 0);
    ASSERT_EQ(sys->languages().language(), "zh_CN");
    request(WIDGET_MAIN_TOOLING);
    menu = top<MainTooling>();
    EXPECT_TRUE(menu->tiles()[0]->isVisible() && menu->tiles()[1]->isVisible());
    EXPECT_FALSE(menu->tiles()[2]->isVisible());
    sys->languages().loadLanguage(before);
}

// "Recount ?": Yes sets the printed layers to 0 and keeps the other two
// counters; No leaves UsedTime.json as it was. No device is touched.
TEST_F(ToolScreens, UsedTimeRecountsThePrintedLayers)
{
    MachineConfig* c = Singleton<MachineConfig>::instance();
    c->PrintLayer = 1234;
    c->PrintTime = 5678;
    c->LightTime = 910;
    c->saveUsedTime();
    const QString file = QStringLiteral("/data/etc/UsedTime.json");
    const QDateTime saved = QFileInfo(file).lastModified();
    const std::string mark = BoardClient::mark("used time");
    request(WIDGET_MAIN_TOOLING);
    request(WIDGET_USED_TIME);
    auto* u = top<UsedTimeWidget>();
    EXPECT_EQ(u->captions()[1]->text(), "Printed layers: 1234");

    spinFor(1100);  // a rewrite would show in the file's time
    tap(u, "usedTime.reset");
    ASSERT_TRUE(waitFor([] { return !shownPopups().isEmpty(); }, 5000));
    EXPECT_EQ(popupText(shownPopups().last()), "Recount ?");
    tap(shownPopups().last(), "popupButtonII");
    settle();
    EXPECT_EQ(QFileInfo(file).lastModified(), saved) << "No rewrote UsedTime.json";
    EXPECT_EQ(c->PrintLayer, 1234u);

    tap(u, "usedTime.reset");
    ASSERT_TRUE(waitFor([] { return !shownPopups().isEmpty(); }, 5000));
    tap(shownPopups().last(), "popupButtonI");
    settle();
    MachineConfig stored;
    stored.initialize("/data/etc");
    EXPECT_EQ(stored.PrintLayer, 0u);
    EXPECT_EQ(stored.PrintTime, 5678u);
    EXPECT_EQ(stored.LightTime, 910u);
    EXPECT_EQ(u->captions()[1]->text(), "Printed layers: 0");
    EXPECT_TRUE(framesOf(BoardClient::journalSince(mark)).empty());

    tap(u, "btnBack");
    EXPECT_TRUE(waitFor([&] { return topType() == WIDGET_MAIN_TOOLING; }, 5000));
}

// The function switches: two shown and clear each time the screen is built;
// "Auto feed" also checks "Resin detect", clearing it leaves that as it is.
TEST_F(ToolScreens, FunctionSwitches)
{
    request(WIDGET_FUNCTION);
    auto* f = top<FunctionWidget>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->kind(), 20);
    int shown = 0;
    for (CheckBox* b : f->boxes()) {
        shown += b->isVisible() ? 1 : 0;
        EXPECT_FALSE(b->isChecked());
    }
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(f->boxes()[0]->isVisible() && f->boxes()[4]->isVisible());
    f->boxes()[1]->setChecked(true);
    EXPECT_TRUE(f->boxes()[3]->isChecked());
    f->boxes()[1]->setChecked(false);
    EXPECT_TRUE(f->boxes()[3]->isChecked());
    tap(f, "function.door");
    EXPECT_TRUE(f->boxes()[0]->isChecked());
    tap(f, "btnBack");
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_MAIN_TOOLING; }, 5000));
    request(WIDGET_FUNCTION);
    for (CheckBox* b : top<FunctionWidget>()->boxes())
        EXPECT_FALSE(b->isChecked());
}
