// The machine object on the simulated board: the FPGA programming tool is
// the installed one, never a program that came with the firmware file.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "BoardClient.h"
#include "EngineTestSupport.h"
#include "core/MachineConfig.h"
#include "engine/Printer.h"
#include "core/Singleton.h"
#include "core/PthreadUtil.h"
#include "TempDir.h"

using namespace enginetest;

namespace {

void writeTool(const std::string& path, const std::string& id, const std::string& logPath)
{
    writeFile(path, "#!/bin/sh\necho \"$@\" >> " + logPath +
                        "\ncase \"$1\" in\n-I) echo \"ID code is " + id + "\";;\n"
                        "-S) echo \"the status is xf\";;\nesac\n");
    ::chmod(path.c_str(), 0755);
}

TEST(PrinterOnBoard, FpgaUpgradeRunsTheInstalledToolAfterTheIdentityCheck)
{
    ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
    TempDir stick;
    const std::string firmware = stick.file("fpga.jed");
    writeFile(firmware, "bitstream");
    // A program beside the firmware file must never run.
    const std::string strayMark = stick.file("stray-ran");
    writeFile(stick.file("jtag-test"), "#!/bin/sh\ntouch " + strayMark + "\n");
    ::chmod(stick.file("jtag-test").c_str(), 0755);

    const std::string tool = Printer::kFpgaTool;
    ::mkdir(tool.substr(0, tool.rfind('/')).c_str(), 0755);
    const std::string calls = stick.file("calls");

    Printer printer;
    writeTool(tool, "1100482b0000", calls);
    EXPECT_EQ(-1, printer.upgradeFPGA(firmware));
    EXPECT_EQ((std::vector<std::string>{"-I"}), splitLines(readFile(calls)));

    ::unlink(calls.c_str());
    writeTool(tool, "1100481b0000", calls);
    EXPECT_EQ(0, printer.upgradeFPGA(firmware));
    EXPECT_EQ((std::vector<std::string>{"-I", "-D /dev/jtag -V -F " + firmware, "-S"}), splitLines(readFile(calls)));
    EXPECT_FALSE(fileExists(strayMark));
}

TEST(PrinterOnBoard, StartUpSendsTheSetUpAndLeavesTheMaskOff)
{
    ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
    Printer printer;
    std::string mark = BoardClient::mark("init");
    ASSERT_EQ("", printer.initialize("", ""));
    EXPECT_TRUE(printer.isInitialized());
    EXPECT_EQ(PrintStatusReady, printer.getPrintStatus());
    std::string version;
    EXPECT_EQ(0, printer.getFPGAVersion(version));
    EXPECT_EQ("V1.3", version);
    EXPECT_EQ("17", BoardClient::stateField("screen"));
    // The light switches with the account and reads back.
    EXPECT_EQ(0, printer.openUVLight());
    EXPECT_TRUE(printer.isUVLightOpened());
    EXPECT_EQ(0, printer.closeUVLight());
    EXPECT_FALSE(printer.isUVLightOpened());
    printer.destroy();
}

// Calls nothing in the program makes: the zero-switch query, setting the
// current height as Z 0, and the print mode.
TEST(PrinterOnBoard, ZeroSwitchZeroingAndPrintMode)
{
    ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
    LogCapture log;
    Printer printer;
    ASSERT_EQ("", printer.initialize("", ""));
    while (BoardClient::stateField("moving") != "0")
        msleep(20);
    EXPECT_FALSE(printer.isZAtZero());

    std::string mark = BoardClient::mark("zero");
    EXPECT_EQ(0, printer.zeroZ());
    EXPECT_EQ("0", BoardClient::stateField("position"));
    auto fpgaLines = BoardClient::only(BoardClient::journalSince(mark), "fpga");
    ASSERT_FALSE(fpgaLines.empty());
    EXPECT_EQ("motor position set 0", fpgaLines[0]);

    ASSERT_EQ("ok", BoardClient::command("height 0"));
    EXPECT_TRUE(printer.isZAtZero());

    log.take();
    for (int mode : {0, 2, 3, 7})
        printer.setPrintMode(mode);
    EXPECT_EQ((std::vector<std::string>{"INFO Printer Set Print Mode(0)", "INFO Printer Set Print Mode(2)",
                                        "INFO Printer Set Print Mode(3)", "INFO Printer Set Print Mode(3)"}),
              log.take());
    printer.destroy();
}

}  // namespace

// The lit time of a light switched on again while lit is kept: 40 s, then
// on again, then 30 s more, and LightTime grows by 70 s in UsedTime.json.
TEST(PrinterOnBoard, LightSwitchedOnAgainKeepsItsLitSeconds)
{
    ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
    TempDir etc;
    MachineConfig* c = Singleton<MachineConfig>::instance();
    c->initialize(etc.path());
    const unsigned before = c->LightTime;
    Printer printer;
    ASSERT_EQ("", printer.initialize("", ""));
    long now = 1000;
    printer.setLightClock([&now] { return now; });
    ASSERT_EQ(0, printer.openUVLight());
    now += 40;
    ASSERT_EQ(0, printer.openUVLight());
    now += 30;
    ASSERT_EQ(0, printer.closeUVLight());
    EXPECT_EQ(c->LightTime, before + 70);
    EXPECT_EQ(printer.pendingLightSeconds(), 0u);
    MachineConfig stored;
    stored.initialize(etc.path());
    EXPECT_EQ(stored.LightTime, before + 70) << "UsedTime.json";
    printer.destroy();
}
