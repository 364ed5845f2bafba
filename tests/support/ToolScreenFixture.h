#pragma once
// The whole program on the simulated board for the tool, factory, light and
// motor screens' tests: the program at home with a fixed-address network
// (the command port listens), a screen opened by its type, taps through the
// display (a label over a button would take them), and the simulator's
// journal read as frames.

#include <gtest/gtest.h>

#include "shell/Application.h"
#include "BoardClient.h"
#include "DisplayTaps.h"
#include "core/MachineConfig.h"
#include "MachineFixtures.h"
#include "shell/MainWindow.h"
#include "shell/PrinterServers.h"
#include "shell/WindowScreenStack.h"
#include "PortClient.h"
#include "engine/job/PrintJobService.h"
#include "uikit/RotatableWidget.h"
#include "engine/Printer.h"
#include "ProgramAtHome.h"
#include "ShellTestSupport.h"
#include "core/Singleton.h"
#include "system/NetworkState.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QSettings>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {
char arg0[] = "printer";
char* argvPlain[] = {arg0, nullptr};

const std::string kUvOn = "light 27 27 27 27";
const std::string kUvOff = "light 17 17 17 17";
const std::string kScreenOn = "screen on";
const std::string kScreenOff = "screen off";
const std::string kPosQ = "5A17000000000000";
const std::string kStop = "5A12000000000000";
const std::vector<std::string> kSpeedI = {"5A21000000001F40", "5A22000000000C80", "5A23000000000C80"};

// The frames the machine received (without their replies).
inline std::vector<std::string> framesOf(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& l : BoardClient::only(lines, "uart"))
        out.push_back(l.substr(0, l.find(' ')));
    return out;
}
inline std::vector<std::string> fpgaOf(const std::vector<std::string>& lines)
{
    return BoardClient::only(lines, "fpga");
}
inline bool has(const std::vector<std::string>& lines, const std::string& text)
{
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}
inline int indexOf(const std::vector<std::string>& lines, const std::string& text, int from = 0)
{
    for (int i = from; i < int(lines.size()); ++i)
        if (lines[i] == text)
            return i;
    return -1;
}
// Moves up (d 0) or down (d 1) among the frames.
inline std::vector<std::string> movesOf(const std::vector<std::string>& frames)
{
    std::vector<std::string> out;
    for (const std::string& f : frames)
        if (f.compare(0, 4, "5A25") == 0)
            out.push_back(f);
    return out;
}
// The UV power lines (201, 202, 196) all at the value, by the journal.
inline bool powerLines(const std::vector<std::string>& lines, int value)
{
    const auto gpio = BoardClient::only(lines, "gpio");
    for (const char* line : {"201", "202", "196"})
        if (!has(gpio, std::string(line) + " " + std::to_string(value)))
            return false;
    return true;
}

using taps::shownPopups;


class ToolScreens : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(boardAtStart(vmeStatus));
        QSettings().clear();
        freshFilm();
        app = std::make_unique<Application>(argc, argvPlain);
        w = app->mainWindow();
        w->setVisible(true);
        ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_MAIN && w->screens().topWidget()->isVisible(); }, 60000));
        fixtures::fastMotion(Singleton<MachineConfig>::instance()->printingPara);
        // On a network the command server listens: a fixed address here
        // (no lease to wait for, no address popup).
        programSystem().network().setNetStatus(QStringLiteral("10.33.23.230"), NET_TYPE_ETH_STATIC);
        ASSERT_TRUE(waitFor([&] { return app->servers().netServer().port() != 0; }));
    }
    void TearDown() override
    {
        if (app && printer()->isPrinting()) {
            printer()->abortPrint();
            waitFor([&] { return !printer()->isPrinting() && !w->printJobs().isWatching(); }, 60000);
        }
        app.reset();
    }

    int topType() const { return w->screens().topWidget() ? int(w->screens().topWidget()->widgetType()) : -1; }
    template <class T>
    T* top() const
    {
        return qobject_cast<T*>(w->screens().topWidget());
    }
    static Printer* printer() { return Singleton<Printer>::instance(); }
    QGraphicsView* display() const { return w->scene()->view(); }
    PrintJobService& jobs() const { return app->printJobs(); }

    void settle() { taps::settle(); }
    void request(WidgetType type)
    {
        w->screens().slot_widgetChanged(type, QString());
        ASSERT_TRUE(waitFor([&] { return topType() == int(type) && w->screens().topWidget()->isEnabled(); }, 20000));
        settle();
    }

    QPoint onDisplay(QWidget* widget, const QPoint& local) const { return taps::onDisplay(display(), widget, local); }
    QWindow* window() const { return display()->window()->windowHandle(); }
    // A finger's tap in the middle of a control; true when the control took it.
    bool tapMiddle(QAbstractButton* b, std::string* why = nullptr) { return taps::tapMiddle(display(), b, why); }
    QAbstractButton* control(QWidget* surface, const char* name) { return taps::control(surface, name); }
    void tap(QWidget* surface, const char* name) { taps::tapNamed(display(), surface, name); }
    // Opens a screen the way a user does: home, then its tile.
    void openByTap(const char* homeTile, WidgetType type)
    {
        request(WIDGET_MAIN);
        tap(w->screens().topWidget(), homeTile);
        ASSERT_TRUE(waitFor([&] { return topType() == int(type); }, 20000)) << homeTile;
        settle();
    }
    // Taps the named controls in turn, the first on surface, each further one
    // on the screen open() opens afresh, and waits for what does says a tap
    // on it does (controls not in does only have to take the tap).
    void tapEach(const QStringList& names, QWidget* surface, const std::function<QWidget*()>& open,
                 const std::map<QString, std::function<bool()>>& does)
    {
        for (const QString& name : names) {
            surface = name == names.first() ? surface : open();
            auto* b = surface->findChild<QAbstractButton*>(name);
            ASSERT_NE(b, nullptr) << name.toStdString();
            std::string why;
            if (!tapMiddle(b, &why)) {
                ADD_FAILURE() << name.toStdString() << " did not take a tap in its middle: " << why;
                continue;
            }
            const auto it = does.find(name);
            if (it != does.end()) {
                EXPECT_TRUE(waitFor(it->second, 10000)) << name.toStdString() << ": the tap did not do its work";
            }
        }
    }
    // The home key on the front panel.
    void homeKey()
    {
        w->slot_HomeKeyShortClicked(0);
        settle();
    }

    // The status the FPGA configuration ends with at start-up (0: configured).
    int vmeStatus = 0;
    int argc = 1;
    std::unique_ptr<Application> app;
    MainWindow* w = nullptr;
};

}  // namespace
