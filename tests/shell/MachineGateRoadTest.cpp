// The machine driven from two sides at once on the simulated board: a screen
// that lights the mask (the single-layer test, the exposure test) and a
// client on the command port. Whoever holds the machine keeps it: the other
// side's light, mask and current commands, and a print start, are refused
// with the port's texts, and the board's journal shows the holder's light
// lit from its start to its end.
#include <gtest/gtest.h>

#include "BoardClient.h"
#include "MachineFixtures.h"
#include "PortClient.h"
#include "PrintFileFixtures.h"
#include "ShellTestSupport.h"
#include "ShortJobs.h"
#include "core/MachineConfig.h"
#include "core/Singleton.h"
#include "engine/Printer.h"
#include "engine/job/PrintJobService.h"
#include "shell/Application.h"
#include "shell/MainWindow.h"
#include "shell/PrinterServers.h"
#include "shell/WindowScreenStack.h"
#include "screens/tools/TimedExposureWidget.h"
#include "ProgramAtHome.h"
#include "uikit/PopupManager.h"
#include "system/NetworkState.h"

#include <QCoreApplication>
#include <QSettings>

#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {
char arg0[] = "printer";
char* argvPlain[] = {arg0, nullptr};

using namespace portclient;

const char* const kPowerLines[] = {"196", "201", "202"};

// A ".svgx" of a few layers with the given seconds of light each.
std::string timedFile(int layers, const char* seconds)
{
    return fixtures::buildSvgx(shortJob(layers, seconds, seconds));
}

bool lightOnBoard(bool on)
{
    return BoardClient::stateField("light") == (on ? "27,27,27,27" : "17,17,17,17");
}

long journalTime(const std::string& line)
{
    return std::strtol(line.c_str(), nullptr, 10);
}

// The light's exposures in journal lines, with the power lines as the
// board saw them: each exposure must have its three power lines on when it
// ends, none of them switched off while it is lit.
struct Exposures {
    int lit = 0;                // light switched on
    int ended = 0;              // switched off again
    int unpowered = 0;          // ended with a power line off
    int powerCut = 0;           // a power line went off while lit
    std::vector<long> lengths;  // ms from on to off
};

Exposures exposures(const std::vector<std::string>& journal)
{
    Exposures e;
    std::map<std::string, bool> power;
    bool lit = false;
    long since = 0;
    for (const std::string& l : journal) {
        std::istringstream in(l);
        std::string t, device, what;
        in >> t >> device;
        std::getline(in, what);
        if (!what.empty())
            what.erase(0, 1);
        if (device == "gpio") {
            for (const char* line : kPowerLines) {
                if (what == std::string(line) + " 1") {
                    power[line] = true;
                } else if (what == std::string(line) + " 0") {
                    power[line] = false;
                    e.powerCut += lit;
                }
            }
        } else if (device == "fpga" && what.compare(0, 6, "light ") == 0) {
            const bool on = what == "light 27 27 27 27";
            if (on && !lit) {
                ++e.lit;
                since = journalTime(l);
            } else if (!on && lit) {
                ++e.ended;
                e.lengths.push_back(journalTime(l) - since);
                for (const char* line : kPowerLines)
                    if (!power[line]) {
                        ++e.unpowered;
                        break;
                    }
            }
            lit = on;
        }
    }
    return e;
}

std::vector<std::string> screenLines(const std::vector<std::string>& journal)
{
    std::vector<std::string> out;
    for (const std::string& l : BoardClient::only(journal, "fpga"))
        if (l.compare(0, 7, "screen ") == 0)
            out.push_back(l);
    return out;
}

std::string printerConfig()
{
    const std::string path = Singleton<MachineConfig>::instance()->pathPrinterConfig;
    return fileExists(path) ? readFile(path) : std::string();
}

std::string refusal(int number, const char* text)
{
    return "CMD M" + std::to_string(number) + " Received.\r\n" + text + "\r\nok\r\n";
}

// The machine's commands of the port that must wait for whoever holds it.
struct Command {
    int number;
    const char* line;
};
const Command kMachineCommands[] = {
    {902, "~M902\r\n"},
    {904, "~M904 128\r\n"},
    {910, "~M910\r\n"},
    {912, "~M912 50,50,50,50\r\n"},
};

class MachineGateRoad : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
        ASSERT_EQ("ok", BoardClient::command("height 8000"));
        installVme(0);
        app = std::make_unique<Application>(argc, argvPlain);
        w = app->mainWindow();
        w->setVisible(true);
        ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_MAIN; }));
        fixtures::fastMotion(Singleton<MachineConfig>::instance()->printingPara);
        freshFilm();
        programSystem().network().setNetStatus(QStringLiteral("10.33.23.230"), NET_TYPE_ETH_STATIC);
        ASSERT_TRUE(waitFor([&] { return app->servers().netServer().port() != 0; }));
        ASSERT_TRUE(client.open()) << "command port 8899 not listening";
        ASSERT_TRUE(waitFor([&] { return printer()->isInitialized(); }, 30000));
    }
    void TearDown() override
    {
        client.close();
        if (w && printer()->isPrinting()) {
            printer()->abortPrint();
            waitFor([&] { return !printer()->isPrinting(); }, 60000);
        }
        app.reset();
    }

    static Printer* printer() { return Singleton<Printer>::instance(); }
    int topType() const
    {
        return w->screens().topWidget() ? int(w->screens().topWidget()->widgetType()) : -1;
    }
    void spin(int ms)
    {
        waitFor([] { return false; }, ms);
    }
    // Waits for the job that started after serial to end; its record.
    PrintJobRecord jobEnd(unsigned serial)
    {
        EXPECT_TRUE(waitFor([&] { return printer()->getLastJob().serial != serial && !printer()->isPrinting(); },
                            90000));
        waitFor([&] { return w->printJobs().snapshot().phase == JobPhase::Idle; }, 5000);
        return printer()->getLastJob();
    }

    int argc = 1;
    std::unique_ptr<Application> app;
    MainWindow* w = nullptr;
    PortClient client;
};

}  // namespace

// The single-layer test holds the machine for its life: a network print is
// refused ("It's busy") and the screen keeps its light and mask; and a job
// started before the screen is asked for keeps its light: the screen does
// not open and every layer is lit with its power on.
TEST_F(MachineGateRoad, LayerTestAndNetworkJobNeverShareTheMachine)
{
    writeFile("/data/model/probe.svgx", timedFile(5, "0.3"));
    writeFile("/data/model/job.svgx", timedFile(4, "0.4"));
    const QString probe = QStringLiteral("/data/model/probe.svgx");

    // The screen first.
    w->screens().slot_widgetChanged(WIDGET_FILE_VIEW, probe);
    w->screens().slot_widgetChanged(WIDGET_INSIDE_FILE_TEST, probe);
    ASSERT_EQ(topType(), int(WIDGET_INSIDE_FILE_TEST));
    ASSERT_TRUE(waitFor([] { return lightOnBoard(true); }, 5000));
    const unsigned before = printer()->getLastJob().serial;
    const std::string screenFirst = BoardClient::mark("layer test, then a network job");
    EXPECT_EQ(client.command("~M23 0:/user/job.svgx\r\n"), refusal(23, "It's busy"));
    spin(2000);
    EXPECT_FALSE(printer()->isPrinting());
    EXPECT_EQ(printer()->getLastJob().serial, before);
    EXPECT_EQ(topType(), int(WIDGET_INSIDE_FILE_TEST));
    EXPECT_TRUE(lightOnBoard(true));
    const auto held = BoardClient::journalSince(screenFirst);
    EXPECT_TRUE(BoardClient::only(held, "motor").empty()) << "the axis moved under the layer test";
    EXPECT_TRUE(screenLines(held).empty()) << screenLines(held).front();
    for (const std::string& l : BoardClient::only(held, "gpio"))
        for (const char* line : kPowerLines)
            EXPECT_NE(l, std::string(line) + " 0") << "a light power line went off under the layer test";

    // The screen goes: the light with it, and the machine is free.
    w->screens().slot_widgetChanged(WIDGET_MAIN, QString());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(waitFor([] { return lightOnBoard(false); }, 5000));
    ASSERT_TRUE(w->printJobs().hardwareOwner().isEmpty());

    // The job first: the layer test asked for during it does not open.
    const std::string jobFirst = BoardClient::mark("network job, then the layer test");
    EXPECT_NE(client.command("~M23 0:/user/job.svgx\r\n").find("File selected"), std::string::npos);
    ASSERT_TRUE(waitFor([] { return lightOnBoard(true); }, 30000));
    w->screens().slot_widgetChanged(WIDGET_INSIDE_FILE_TEST, probe);
    EXPECT_NE(topType(), int(WIDGET_INSIDE_FILE_TEST));
    spin(1000);
    // Whatever the window shows next, nothing of a test screen is left.
    w->screens().slot_widgetChanged(WIDGET_PRINT, QStringLiteral("/data/model/job.svgx"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const PrintJobRecord job = jobEnd(before);
    EXPECT_EQ(job.ending, PrintJobRecord::Completed);
    const Exposures e = exposures(BoardClient::journalSince(jobFirst));
    EXPECT_EQ(e.lit, 4);
    EXPECT_EQ(e.ended, 4);
    EXPECT_EQ(e.powerCut, 0);
    EXPECT_EQ(e.unpowered, 0);
}

// A client's light, mask, debug-mode and current commands sent while a job
// exposes its layers are refused ("It's printing"): every exposure of the
// job stays lit with its power lines on from its start to its end, and the
// stored light currents stay as they were.
TEST_F(MachineGateRoad, PortCommandsDuringAJobsExposureAreRefused)
{
    writeFile("/data/model/long.svgx", timedFile(3, "2.0"));
    const std::string config = printerConfig();
    const unsigned before = printer()->getLastJob().serial;
    const std::string start = BoardClient::mark("job under port commands");
    EXPECT_NE(client.command("~M23 0:/user/long.svgx\r\n").find("File selected"), std::string::npos);
    ASSERT_TRUE(waitFor([] { return lightOnBoard(true); }, 30000));
    for (const Command& c : kMachineCommands) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(client.command(c.line), refusal(c.number, "It's printing"));
    }
    // The session's end leaves the job's machine alone too.
    client.close();
    const PrintJobRecord job = jobEnd(before);
    EXPECT_EQ(job.ending, PrintJobRecord::Completed);
    const Exposures e = exposures(BoardClient::journalSince(start));
    EXPECT_EQ(e.lit, 3);
    EXPECT_EQ(e.ended, 3);
    EXPECT_EQ(e.powerCut, 0);
    EXPECT_EQ(e.unpowered, 0);
    for (long ms : e.lengths)
        EXPECT_GE(ms, 1900) << "an exposure cut short";
    EXPECT_EQ(printerConfig(), config);
}

// The same commands during the exposure test's timed exposure are refused
// ("It's busy"): the light stays on with its power for the screen's seconds,
// the mask stays on, and nothing is saved.
TEST_F(MachineGateRoad, PortCommandsDuringAToolScreensExposureAreRefused)
{
    QSettings().setValue(QStringLiteral("Exposure/times"), QStringLiteral("4"));
    w->screens().slot_widgetChanged(WIDGET_MAIN_TOOLING, QString());
    w->screens().slot_widgetChanged(WIDGET_EXPOSURE_TEST, QString());
    auto* screen = qobject_cast<TimedExposureWidget*>(w->screens().topWidget());
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->seconds(), 4);
    const std::string config = printerConfig();
    const std::string start = BoardClient::mark("exposure test under port commands");
    screen->slot_btnNextClicked();
    ASSERT_TRUE(waitFor([] { return lightOnBoard(true); }, 5000));
    for (const Command& c : kMachineCommands) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(client.command(c.line), refusal(c.number, "It's busy"));
    }
    client.close();
    ASSERT_TRUE(waitFor([] { return lightOnBoard(false); }, 10000));
    const auto journal = BoardClient::journalSince(start);
    const Exposures e = exposures(journal);
    EXPECT_EQ(e.lit, 1);
    EXPECT_EQ(e.ended, 1);
    EXPECT_EQ(e.powerCut, 0);
    EXPECT_EQ(e.unpowered, 0);
    ASSERT_EQ(e.lengths.size(), 1u);
    EXPECT_GE(e.lengths[0], 3900) << "the exposure was cut short";
    EXPECT_TRUE(screenLines(journal).empty()) << screenLines(journal).front();
    EXPECT_EQ(printerConfig(), config);
}

// The FPGA failed to configure: the port's mask and current commands are
// refused with the error code and nothing is saved; M119 says ERROR, not
// READY; the single-layer test does not open.
TEST(MachineGateRoadFault, FaultedMachineRefusesThePortsMachineCommands)
{
    ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
    installVme(1);
    int argc = 1;
    Application app(argc, argvPlain);
    MainWindow* w = app.mainWindow();
    w->setVisible(true);
    ASSERT_TRUE(waitFor([&] { return w->screens().topWidget() && w->screens().topWidget()->widgetType() == WIDGET_MAIN; }));
    w->popups()->closeAll();
    programSystem().network().setNetStatus(QStringLiteral("10.33.23.230"), NET_TYPE_ETH_STATIC);
    ASSERT_TRUE(waitFor([&] { return app.servers().netServer().port() != 0; }));
    PortClient client;
    ASSERT_TRUE(client.open());
    const std::string config = printerConfig();
    const std::string since = BoardClient::mark("faulted machine");

    for (const Command& c : kMachineCommands) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(client.command(c.line), refusal(c.number, "Error Code [00020015]"));
    }
    EXPECT_EQ(printerConfig(), config);
    EXPECT_EQ(client.command("~M119\r\n"),
              "CMD M119 Received.\r\nEndstop: X-max: 0 Y-max: 0 Z-min: 1\r\nMachineStatus: ERROR\r\n"
              "MoveMode: READY\r\nCurrentFile: \r\nok\r\n");

    writeFile("/data/model/probe.svgx", timedFile(2, "0.3"));
    w->screens().slot_widgetChanged(WIDGET_FILE_VIEW, QStringLiteral("/data/model/probe.svgx"));
    w->screens().slot_widgetChanged(WIDGET_INSIDE_FILE_TEST, QStringLiteral("/data/model/probe.svgx"));
    EXPECT_NE(w->screens().topWidget()->widgetType(), WIDGET_INSIDE_FILE_TEST);
    client.close();
    waitFor([] { return false; }, 300);

    const auto after = BoardClient::journalSince(since);
    EXPECT_TRUE(BoardClient::only(after, "uart").empty()) << BoardClient::only(after, "uart").front();
    EXPECT_TRUE(BoardClient::only(after, "spi").empty());
    EXPECT_TRUE(BoardClient::only(after, "fpga").empty()) << BoardClient::only(after, "fpga").front();
    for (const std::string& line : BoardClient::only(after, "gpio"))
        for (const char* power : {"201 1", "202 1", "196 1"})
            EXPECT_NE(line, power) << "a light power line switched on";
}
