// The printer program as a process on the simulated board, met from the
// outside: stopped by a signal or killed during an exposure and started again
// on the same board, started on a read-only "/data", started with damaged
// settings and a crashed upload's leftover.
#include <gtest/gtest.h>

#include "shell/Application.h"
#include "BoardClient.h"
#include "BoardLan.h"
#include "shell/MainWindow.h"
#include "shell/WindowScreenStack.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "PortClient.h"
#include "PrintFileFixtures.h"
#include "ProgramProcess.h"
#include "ShellTestSupport.h"

#include <QLabel>
#include <QSettings>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace portclient;

namespace {

const std::string kLightOn = "light 27 27 27 27";
const std::string kLightOff = "light 17 17 17 17";

bool contains(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& l : lines)
        if (l == text)
            return true;
    return false;
}

// The command port answers M115 once the program is up.
bool portAnswers(PortClient& c)
{
    return c.open(kPort, 60000) && c.command("~M115\r\n").find("ok\r\n") != std::string::npos;
}

// A job whose exposures last a minute: the light is on long enough to be
// caught at it.
std::string longExposureJob()
{
    fixtures::SvgxFile f = fixtures::SvgxFile::withLayers(3);
    f.projectionTime = fixtures::Attributes{
        {"attachlayer", "1"}, {"buildinlayer", "1"}, {"attachtime", "60"}, {"basetime", "60"}};
    return fixtures::buildSvgx(f);
}

void upload(PortClient& c, const std::string& name, const std::string& data)
{
    ASSERT_TRUE(c.send(beginLine(name, data.size())));
    ASSERT_EQ(c.readUntil("ok\r\n"), beginReply(name));
    for (int i = 1; i <= packetCount(data); ++i) {
        ASSERT_TRUE(c.send(packet(uint32_t(i), chunkOf(data, i))));
        ASSERT_EQ(c.line(), okLine(i));
    }
    ASSERT_EQ(c.command("~M29\r\n"), "CMD M29 Received.\r\nDone saving file.\r\nok\r\n");
}

std::vector<std::string> fpgaSince(const std::string& mark)
{
    return BoardClient::only(BoardClient::journalSince(mark), "fpga");
}

// A reply cut at each CR LF (a lone CR or LF stays inside its line).
std::vector<std::string> replyLines(const std::string& reply)
{
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t at; (at = reply.find("\r\n", from)) != std::string::npos; from = at + 2)
        lines.push_back(reply.substr(from, at - from));
    if (from < reply.size())
        lines.push_back(reply.substr(from));
    return lines;
}

class StopDuringExposure : public testing::TestWithParam<int> {};

}  // namespace

// The light is on for a layer when the program is stopped. A stop signal
// ends it in order: job aborted with its record, light and its power off,
// motor stopped, exit status 0. A kill cannot be caught: the light stays on
// until the next start, whose first act on the machine is to switch it off.
TEST_P(StopDuringExposure, LightIsOffAfterTheStopAndAtOnceAtTheNextStart)
{
    const int sig = GetParam();
    ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
    // The command port opens once the program has its lease.
    ASSERT_TRUE(BoardLan::cable(true));
    ASSERT_EQ("ok", BoardClient::command("height 8000"));
    installVme(0);
    freshFilm();

    Program first;
    ASSERT_TRUE(first.start("/tmp/printer-first.out"));
    PortClient client;
    ASSERT_TRUE(portAnswers(client)) << first.output();
    const std::string job = BoardClient::mark("job");
    upload(client, "long.svgx", longExposureJob());
    EXPECT_NE(client.command("~M23 0:/user/long.svgx\r\n").find("File selected"), std::string::npos);
    ASSERT_TRUE(eventually([&] { return contains(fpgaSince(job), kLightOn); }, 120000))
        << readFile("/data/var/Tessel6K.log");
    ASSERT_EQ("27,27,27,27", BoardClient::stateField("light"));

    const std::string stopped = BoardClient::mark("signal");
    first.signal(sig);
    const int status = first.waitEnd(30000);
    ASSERT_NE(-1, status) << "the program did not end after signal " << sig;
    client.close();
    const std::vector<std::string> after = BoardClient::journalSince(stopped);
    if (sig == SIGKILL) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ("27,27,27,27", BoardClient::stateField("light")) << "nothing ran after the kill";
    } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
        EXPECT_TRUE(contains(BoardClient::only(after, "fpga"), kLightOff));
        EXPECT_EQ("17,17,17,17", BoardClient::stateField("light"));
        const auto gpio = BoardClient::only(after, "gpio");
        for (const char* line : {"201 0", "202 0", "196 0"})
            EXPECT_TRUE(contains(gpio, line)) << "power line " << line << " not switched off";
        bool stopSent = false;
        for (const std::string& u : BoardClient::only(after, "uart"))
            stopSent = stopSent || u.compare(0, 4, "5A12") == 0;
        EXPECT_TRUE(stopSent) << "no motor stop after the signal";
        EXPECT_EQ("0", BoardClient::stateField("moving"));
        EXPECT_TRUE(logHas("Catch sig " + std::to_string(sig)));
        // The job's record ended as aborted (3), at its first layer.
        EXPECT_TRUE(logHas("Shutdown: job long.svgx ended (3), last layer 0 of 3"));
    }

    // Started again on the same board: the light goes off before anything
    // else reaches the machine.
    const std::string restart = BoardClient::mark("restart");
    Program second;
    ASSERT_TRUE(second.start("/tmp/printer-second.out"));
    ASSERT_TRUE(eventually([&] { return !fpgaSince(restart).empty(); }, 60000)) << second.output();
    EXPECT_EQ(kLightOff, fpgaSince(restart).front());
    EXPECT_TRUE(eventually([&] { return BoardClient::stateField("light") == "17,17,17,17"; }, 5000));
    if (sig == SIGKILL) {
        ASSERT_TRUE(eventually(
            [&] {
                const auto gpio = BoardClient::only(BoardClient::journalSince(restart), "gpio");
                return contains(gpio, "201 0") && contains(gpio, "202 0") && contains(gpio, "196 0");
            },
            5000))
            << "the light's power lines stayed on";
    }
    PortClient again;
    EXPECT_TRUE(portAnswers(again));
    again.close();
    second.signal(SIGTERM);
    const int secondStatus = second.waitEnd(30000);
    EXPECT_TRUE(secondStatus != -1 && WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopDuringExposure, testing::Values(SIGKILL, SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                             switch (info.param) {
                             case SIGKILL: return std::string("Kill");
                             case SIGTERM: return std::string("Term");
                             case SIGINT: return std::string("Int");
                             default: return std::string("Hup");
                             }
                         });

// The board's launcher outlives the program: however the program ends, even
// by a kill that it cannot catch, the light and its power lines go off as
// soon as it has gone, with no new start.
TEST(ProgramStart, LauncherSwitchesTheLightOffWhenTheProgramIsKilled)
{
    ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
    ASSERT_TRUE(BoardLan::cable(true));
    ASSERT_EQ("ok", BoardClient::command("height 8000"));
    installVme(0);
    freshFilm();

    Program launched;
    ASSERT_TRUE(launched.start("/tmp/printer-launched.out", BOARD_LAUNCHER));
    PortClient client;
    ASSERT_TRUE(portAnswers(client)) << launched.output();
    const std::string job = BoardClient::mark("job");
    upload(client, "long.svgx", longExposureJob());
    EXPECT_NE(client.command("~M23 0:/user/long.svgx\r\n").find("File selected"), std::string::npos);
    ASSERT_TRUE(eventually([&] { return contains(fpgaSince(job), kLightOn); }, 120000))
        << readFile("/data/var/Tessel6K.log");
    ASSERT_EQ("27,27,27,27", BoardClient::stateField("light"));

    const pid_t program = launched.childPid();
    ASSERT_GT(program, 0);
    const std::string killed = BoardClient::mark("kill");
    ASSERT_EQ(0, ::kill(program, SIGKILL));
    const int status = launched.waitEnd(30000);
    client.close();
    ASSERT_NE(-1, status) << "the launcher did not end after the program";
    const auto after = BoardClient::journalSince(killed);
    EXPECT_TRUE(contains(BoardClient::only(after, "fpga"), kLightOff)) << launched.output();
    EXPECT_EQ("17,17,17,17", BoardClient::stateField("light"));
    EXPECT_TRUE(eventually(
        [&] {
            const auto gpio = BoardClient::only(BoardClient::journalSince(killed), "gpio");
            return contains(gpio, "201 0") && contains(gpio, "202 0") && contains(gpio, "196 0");
        },
        5000))
        << "the light's power lines stayed on";
}

// Settings that would size the mask beyond any memory or drive the light
// past its period fall back to their defaults; the warnings, written before
// the log opened, are in the log. A crashed upload's hidden file is gone.
TEST(ProgramStart, DamagedSettingsAndUploadLeftoversAtStart)
{
    ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
    // The command port opens once the program has its lease.
    ASSERT_TRUE(BoardLan::cable(true));
    installVme(0);
    ::mkdir("/data/etc", 0755);
    ::mkdir("/data/model", 0755);
    writeFile("/data/etc/PrinterConfig.json", "{\"XRes\": 4000000000, \"LightCurrent\": 1000}");
    writeFile("/data/model/.upload-Ab12Cd", std::string(5000, 'x'));
    writeFile("/data/model/.cloud-job.svgx.part", std::string(5000, 'x'));
    writeFile("/data/model/kept.svgx", "not touched");
    const std::string start = BoardClient::mark("start");

    Program program;
    ASSERT_TRUE(program.start("/tmp/printer.out"));
    PortClient client;
    ASSERT_TRUE(portAnswers(client)) << program.output();
    ASSERT_TRUE(eventually([] { return logHas("Open Device Success"); }, 60000)) << program.output();
    EXPECT_TRUE(program.running());
    for (const char* key : {"XRes", "LightCurrent"})
        EXPECT_TRUE(logHas("Config /data/etc/PrinterConfig.json: value of \"" + std::string(key) + "\" is out of range"))
            << key;
    // The duty for the default current: half of the 1000 Hz period.
    EXPECT_TRUE(contains(fpgaSince(start), "light duty 32 32 32 32"));
    EXPECT_NE(std::string::npos, readFile("/data/etc/PrinterConfig.json").find("\"XRes\" : 5760"));
    EXPECT_FALSE(fileExists("/data/model/.upload-Ab12Cd"));
    EXPECT_FALSE(fileExists("/data/model/.cloud-job.svgx.part"));
    EXPECT_EQ("not touched", readFile("/data/model/kept.svgx"));
    client.close();
    program.signal(SIGTERM);
    EXPECT_NE(-1, program.waitEnd(30000));
}

// A machine name, a model text and a serial edited by hand with line ends
// and other control characters in them: a slicer that asks M115 and then
// M119 gets one whole reply for each, in order; the texts lose their control
// characters (and only those) at load, with a warning naming file and key.
TEST(ProgramStart, HandEditedNameWithLineEndsGivesOneReplyPerCommand)
{
    ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
    ASSERT_TRUE(BoardLan::cable(true));
    installVme(0);
    ::mkdir("/data/etc", 0755);
    writeFile("/data/etc/General.json",
              R"({"MachineName": "Caf\u00e9 3\r\nok\r\nMachineStatus: READY\r\n\t100% %s\u0000\u0085end",)"
              R"( "MachineType": "Tessel 6K\nok"})");
    writeFile("/data/etc/Serial", R"({"machineSelrial": "SN42\r\nok\r\n"})");

    Program program;
    ASSERT_TRUE(program.start("/tmp/printer-name.out"));
    PortClient client;
    ASSERT_TRUE(client.open(kPort, 60000)) << program.output();
    // A reply ends with the line "ok", as a slicer reads it.
    auto reply = [&client] {
        std::string r;
        for (std::string l = client.line(); !l.empty(); l = client.line()) {
            r += l;
            if (l == "ok\r\n")
                break;
        }
        return r;
    };
    ASSERT_TRUE(client.send("~M115\r\n"));
    const std::string identity = reply();
    ASSERT_TRUE(client.send("~M119\r\n"));
    const std::string status = reply();
    const std::vector<std::string> id = replyLines(identity);
    ASSERT_EQ(8u, id.size()) << identity;
    EXPECT_EQ("CMD M115 Received.", id[0]);
    EXPECT_EQ("Machine Type: Korvane Tessel 6Kok", id[1]);
    EXPECT_EQ("Machine Name: Caf\xc3\xa9 3okMachineStatus: READY100% %send", id[2]);
    EXPECT_EQ(0u, id[3].find("Firmware: V")) << id[3];
    EXPECT_EQ("SN: SN42ok", id[4]);
    EXPECT_EQ("Tool Count: 0", id[6]);
    EXPECT_EQ("ok", id[7]);
    const std::vector<std::string> st = replyLines(status);
    ASSERT_EQ(6u, st.size()) << status;
    EXPECT_EQ("CMD M119 Received.", st[0]);
    EXPECT_EQ("Endstop: X-max: 0 Y-max: 0 Z-min: 1", st[1]);
    EXPECT_EQ(0u, st[2].find("MachineStatus: ")) << st[2];
    EXPECT_EQ(0u, st[3].find("MoveMode: ")) << st[3];
    EXPECT_EQ(0u, st[4].find("CurrentFile: ")) << st[4];
    EXPECT_EQ("ok", st[5]);
    EXPECT_TRUE(client.pending().empty()) << client.pending();
    // Each line ends in CR LF and no other CR or LF is sent.
    const std::string both = identity + status;
    EXPECT_EQ(size_t(14), size_t(std::count(both.begin(), both.end(), '\n')));
    EXPECT_EQ(size_t(14), size_t(std::count(both.begin(), both.end(), '\r')));
    for (const std::string key : {"General.json: value of \"MachineName\"", "General.json: value of \"MachineType\"",
                                  "Serial: value of \"machineSelrial\""})
        EXPECT_TRUE(logHas("Config /data/etc/" + key + " holds control characters")) << key;
    // The start writes the files back: the texts as the replies show them
    // (the writer spells letters beyond ASCII as escapes).
    EXPECT_NE(std::string::npos,
              readFile("/data/etc/General.json").find(R"("MachineName" : "Caf\u00e9 3okMachineStatus: READY100% %send")"))
        << readFile("/data/etc/General.json");
    client.close();
    program.signal(SIGTERM);
    EXPECT_NE(-1, program.waitEnd(30000));
}

// Motion settings written by hand far beyond what the axis can do: the
// machine gets the default motion (position, travel, speeds of the homing
// block), not the numbers of the file.
TEST(ProgramStart, BadMotionBlocksGiveTheDefaultMotionOnTheMachine)
{
    ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
    ASSERT_TRUE(BoardLan::cable(true));
    installVme(0);
    ::mkdir("/data/etc", 0755);
    writeFile("/data/etc/PrinterConfig.json",
              "{\"ZLength\": 400000, \"ZMotor\": {\"Pitch\": 1,"
              " \"MotorParaI\": {\"A\": 1e9, \"D\": 0, \"V\": 1e9, \"X\": 1e9},"
              " \"MotorParaII\": {\"A\": -1, \"D\": 1e30, \"V\": 0, \"X\": 1e6}}}");
    const std::string start = BoardClient::mark("start");

    Program program;
    ASSERT_TRUE(program.start("/tmp/printer.out"));
    ASSERT_TRUE(eventually([] { return logHas("Open Device Success"); }, 60000)) << program.output();
    const auto after = BoardClient::journalSince(start);
    std::vector<std::string> positions;
    for (const std::string& m : BoardClient::only(after, "fpga"))
        if (m.rfind("motor position set ", 0) == 0 || m.rfind("motor limit ", 0) == 0)
            positions.push_back(m);
    // 1600 micro-steps per mm (Pitch 2000) on a 200 mm axis: at the top
    // until homed, twice the axis as travel.
    EXPECT_EQ(positions, (std::vector<std::string>{"motor position set 320000", "motor limit 640000"}));
    // The homing block's speed, acceleration and deceleration: 5 mm/s, 2, 2.
    const auto uart = BoardClient::only(after, "uart");
    const auto sent = [&uart](const std::string& frame) {
        for (const std::string& u : uart)
            if (u.compare(0, frame.size(), frame) == 0)
                return true;
        return false;
    };
    EXPECT_TRUE(sent("5A21000000001F40")) << "velocity 8000";
    EXPECT_TRUE(sent("5A22000000000C80")) << "acceleration 3200";
    EXPECT_TRUE(sent("5A23000000000C80")) << "deceleration 3200";
    // No move at all, and no preset move (a deceleration of 0 would make one).
    for (const std::string& m : BoardClient::only(after, "motor"))
        EXPECT_NE(0u, m.rfind("move ", 0)) << m;
    for (const char* key : {"ZLength", "ZMotor.Pitch", "ZMotor.MotorParaI.V", "ZMotor.MotorParaI.D",
                            "ZMotor.MotorParaI.X", "ZMotor.MotorParaII.X"})
        EXPECT_TRUE(logHas("Config /data/etc/PrinterConfig.json: value of \"" + std::string(key) + "\" is out of range"))
            << key;
    program.signal(SIGTERM);
    EXPECT_NE(-1, program.waitEnd(30000));
}

namespace {
// The 32-bit count at the end of a motion frame ("5A2x" + 6 bytes).
long long frameCount(const std::string& frame)
{
    return std::stoll(frame.substr(8, 8), nullptr, 16);
}
}  // namespace

// A PrintingPara.json written by hand with motion far beyond the axis and of
// the wrong types: each such value is named in the log and falls back to its
// default, and a job prints with the default motion. Every speed the FPGA is
// given is one the axis can run (0.01..20 mm/s and alike: 16..32000 steps),
// and no move runs past the travel (twice the 200 mm axis before homing).
TEST(ProgramStart, DamagedPrintingParaGivesAJobTheDefaultMotion)
{
    ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
    ASSERT_TRUE(BoardLan::cable(true));
    ASSERT_EQ("ok", BoardClient::command("height 8000"));
    installVme(0);
    freshFilm();
    ::mkdir("/data/etc", 0755);
    writeFile("/data/etc/PrintingPara.json",
              R"({"Distance": {"PauseOverLift": -5, "FinishOverLift": 4000000000},
                  "NormalLayerSpeed": {"LiftI": {"A": -1, "D": 1e30, "V": 1e30, "X": 1e9},
                                       "LiftII": {"A": 1e30, "D": -1, "V": -1e30, "X": -1e9},
                                       "DropI": {"A": "fast", "D": true, "V": [1], "X": {"a": 1}},
                                       "DropII": {"A": 0, "D": 0.001, "V": 0, "X": 1e38}},
                  "BaseLayerSpeed": {"Lift_V": 1e30, "Drop_V": -1e30}})");
    const std::string start = BoardClient::mark("start");

    Program program;
    ASSERT_TRUE(program.start("/tmp/printer.out"));
    PortClient client;
    ASSERT_TRUE(portAnswers(client)) << program.output();
    fixtures::SvgxFile f = fixtures::SvgxFile::withLayers(2);
    f.projectionTime = fixtures::Attributes{
        {"attachlayer", "1"}, {"buildinlayer", "1"}, {"attachtime", "0.5"}, {"basetime", "0.5"}};
    upload(client, "motion.svgx", fixtures::buildSvgx(f));
    EXPECT_NE(client.command("~M23 0:/user/motion.svgx\r\n").find("File selected"), std::string::npos);
    ASSERT_TRUE(eventually([] { return logHas("Print Time Count:"); }, 180000))
        << readFile("/data/var/Tessel6K.log");
    client.close();

    for (const char* key :
         {"Distance.PauseOverLift", "Distance.FinishOverLift", "NormalLayerSpeed.LiftI.A", "NormalLayerSpeed.LiftI.D",
          "NormalLayerSpeed.LiftI.V", "NormalLayerSpeed.LiftI.X", "NormalLayerSpeed.LiftII.A",
          "NormalLayerSpeed.LiftII.D", "NormalLayerSpeed.LiftII.V", "NormalLayerSpeed.LiftII.X",
          "NormalLayerSpeed.DropI.A", "NormalLayerSpeed.DropI.D", "NormalLayerSpeed.DropI.V",
          "NormalLayerSpeed.DropI.X", "NormalLayerSpeed.DropII.A", "NormalLayerSpeed.DropII.D",
          "NormalLayerSpeed.DropII.V", "NormalLayerSpeed.DropII.X", "BaseLayerSpeed.Lift_V",
          "BaseLayerSpeed.Drop_V"})
        EXPECT_TRUE(logHas("Config /data/etc/PrintingPara.json: value of \"" + std::string(key) + "\""))
            << key;
    const auto uart = BoardClient::only(BoardClient::journalSince(start), "uart");
    int lights = 0;
    int moves = 0;
    for (const std::string& u : uart) {
        const std::string cmd = u.substr(0, 4);
        if (cmd == "5A21" || cmd == "5A22" || cmd == "5A23") {
            // A deceleration of 0 would be a preset move: none here.
            const long long n = frameCount(u);
            EXPECT_TRUE(n >= 16 && n <= 32000) << u;
        } else if (cmd == "5A25") {
            ++moves;
            EXPECT_LE(frameCount(u), 640000) << u;
            EXPECT_LE(std::stoi(u.substr(6, 2), nullptr, 16), 1) << "no preset move: " << u;
        }
    }
    EXPECT_GE(moves, 6) << "homing and two layers' lifts and drops";
    // Both layers were exposed.
    for (const std::string& l : fpgaSince(start))
        lights += l == kLightOn;
    EXPECT_EQ(2, lights);
    program.signal(SIGTERM);
    EXPECT_NE(-1, program.waitEnd(30000));
}

// An upload cut by a kill leaves its temporary file hidden in the model
// folder (no list shows it), and the next start removes it: the clean-up
// finds the name the upload code gives it.
TEST(ProgramStart, KilledUploadLeavesAHiddenFileTheNextStartRemoves)
{
    ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
    ASSERT_TRUE(BoardLan::cable(true));
    installVme(0);
    ::mkdir("/data/model", 0755);
    const auto shown = [] {
        std::vector<std::string> names;
        for (const std::string& n : listDir("/data/model"))
            if (n != ".thumb" && n != "history")
                names.push_back(n);
        return names;
    };
    const std::vector<std::string> before = shown();

    Program first;
    ASSERT_TRUE(first.start("/tmp/printer-first.out"));
    PortClient client;
    ASSERT_TRUE(portAnswers(client)) << first.output();
    const std::string data(20000, 'u');
    ASSERT_TRUE(client.send(beginLine("cut.svgx", data.size())));
    ASSERT_EQ(client.readUntil("ok\r\n"), beginReply("cut.svgx"));
    for (int i = 1; i <= 2; ++i) {
        ASSERT_TRUE(client.send(packet(uint32_t(i), chunkOf(data, i))));
        ASSERT_EQ(client.line(), okLine(i));
    }
    first.signal(SIGKILL);
    ASSERT_NE(-1, first.waitEnd(30000));
    client.close();
    std::vector<std::string> left;
    for (const std::string& n : shown())
        if (std::find(before.begin(), before.end(), n) == before.end())
            left.push_back(n);
    ASSERT_EQ(1u, left.size()) << "the upload's temporary file";
    EXPECT_EQ('.', left[0][0]) << left[0] << " is listed";
    EXPECT_EQ(8192u, readFile("/data/model/" + left[0]).size());

    Program second;
    ASSERT_TRUE(second.start("/tmp/printer-second.out"));
    PortClient again;
    ASSERT_TRUE(portAnswers(again)) << second.output();
    again.close();
    EXPECT_FALSE(fileExists("/data/model/" + left[0]));
    EXPECT_EQ(before, shown());
    second.signal(SIGTERM);
    EXPECT_NE(-1, second.waitEnd(30000));
}

namespace {
// Makes "/data" read-only for this board (and the programs started here).
void readOnlyData()
{
    ASSERT_EQ(0, ::mount("/data", "/data", nullptr, MS_BIND, nullptr));
    ASSERT_EQ(0, ::mount(nullptr, "/data", nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr));
    ASSERT_NE(0, ::mkdir("/data/probe", 0755));
}
}  // namespace

// With "/data" read-only the log cannot be opened: the program still comes
// up, logs to standard error and serves its command port.
TEST(ProgramStart, ReadOnlyDataComesUpAndLogsToStandardError)
{
    ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
    // The command port opens once the program has its lease.
    ASSERT_TRUE(BoardLan::cable(true));
    installVme(0);
    ASSERT_NO_FATAL_FAILURE(readOnlyData());
    Program program;
    ASSERT_TRUE(program.start("/tmp/printer.out"));
    PortClient client;
    ASSERT_TRUE(portAnswers(client)) << program.output();
    EXPECT_TRUE(eventually([&] { return program.output().find("Open Device Success") != std::string::npos; }, 60000))
        << program.output();
    EXPECT_TRUE(program.running()) << program.output();
    EXPECT_NE(std::string::npos, program.output().find("Log not available, logging to standard error"));
    client.close();
    program.signal(SIGTERM);
    const int status = program.waitEnd(30000);
    EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The same start in this process: the window shows the fault.
TEST(ProgramStart, ReadOnlyDataFaultIsShownOnTheScreen)
{
    ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
    // The command port opens once the program has its lease.
    ASSERT_TRUE(BoardLan::cable(true));
    installVme(0);
    ASSERT_NO_FATAL_FAILURE(readOnlyData());
    int argc = 1;
    char arg0[] = "printer";
    char* argv[] = {arg0, nullptr};
    Application app(argc, argv);
    MainWindow* w = app.mainWindow();
    w->setVisible(true);
    ASSERT_TRUE(waitFor([&] { return w->screens().topWidget() && w->screens().topWidget()->widgetType() == WIDGET_MAIN; }));
    bool shown = false;
    for (PopupDialog* p : w->findChildren<PopupDialog*>()) {
        auto* text = p->findChild<QLabel*>(QStringLiteral("popupText"));
        if (text && text->text().startsWith(QLatin1String("Storage fault: ")) && text->text().contains("/data/var"))
            shown = true;
    }
    EXPECT_TRUE(shown) << Application::startupFault().toStdString();
}

// A slicer that connects while the program still configures the FPGA: its
// commands are answered, and the machine object stays the window's one (a
// session thread once built a second one beside it and deleted the first).
TEST(ProgramStart, ClientDuringStartUpLeavesTheMachineToTheWindow)
{
    ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
    // The command port opens once the program has its lease.
    ASSERT_TRUE(BoardLan::cable(true));
    installVme(0);
    // A configuration that takes its time: the port is up (the lease comes
    // a few seconds after the start) long before it ends.
    writeFile("/opt/control/ctl/vme", "#!/bin/sh\nsleep 20\nexit 0\n");
    Program program;
    ASSERT_TRUE(program.start("/tmp/printer.out"));
    PortClient client;
    ASSERT_TRUE(portAnswers(client)) << program.output();
    EXPECT_FALSE(logHas("Enter Printer")) << "the machine object was built before the configuration ended";
    upload(client, "early.svgx", longExposureJob());
    EXPECT_NE(client.command("~M119\r\n").find("MachineStatus: READY"), std::string::npos);
    EXPECT_NE(client.command("~M903\r\n").find("UVLignt Status: 0"), std::string::npos);
    ASSERT_TRUE(eventually([] { return logHas("Open Device Success"); }, 60000)) << program.output();
    // The window's machine works: a print of the early file homes and lights.
    const std::string job = BoardClient::mark("job");
    // The session met its idle limit while the configuration ran: a new one.
    client.close();
    ASSERT_TRUE(portAnswers(client)) << program.output();
    EXPECT_NE(client.command("~M23 0:/user/early.svgx\r\n").find("File selected"), std::string::npos);
    EXPECT_TRUE(eventually([&] { return contains(fpgaSince(job), kLightOn); }, 120000));
    int built = 0;
    for (const std::string& l : logLines())
        built += l.size() >= 14 && l.compare(l.size() - 14, 14, "]Enter Printer") == 0;
    EXPECT_EQ(1, built);
    EXPECT_FALSE(logHas("Uart read error"));
    client.close();
    program.signal(SIGTERM);
    EXPECT_NE(-1, program.waitEnd(30000));
}

// Tests on the simulated board open a screen no menu reaches by naming its
// type: the function switches (19) come up over the home screen, and a
// slicer asking for a print meanwhile finds the machine ready (the function
// switches drive no device).
TEST(ProgramStart, TestScreenRequestOpensAScreenNoMenuReaches)
{
    ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
    // The command port opens once the program has its lease.
    ASSERT_TRUE(BoardLan::cable(true));
    installVme(0);
    ::setenv("PRINTER_TEST_SCREEN", "19", 1);
    Program program;
    const bool started = program.start("/tmp/printer-test-screen.out");
    ::unsetenv("PRINTER_TEST_SCREEN");
    ASSERT_TRUE(started);
    EXPECT_TRUE(eventually([] { return logHas("Enter FunctionWidget"); }, 90000)) << program.output();
    EXPECT_TRUE(logHas("Test screen request 19"));
    PortClient client;
    ASSERT_TRUE(portAnswers(client)) << program.output();
    EXPECT_NE(client.command("~M119\r\n").find("MachineStatus: READY"), std::string::npos);
    program.signal(SIGTERM);
    EXPECT_NE(-1, program.waitEnd(30000));
}
