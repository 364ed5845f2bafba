// The screens on the real machine object and the simulated FPGA: the road
// from the home screen ends with the print running on the chosen file, and
// the single-layer test lights the mask only while it is open.
#include "PrintScreenTestSupport.h"

#include "BoardClient.h"
#include "uikit/CheckBox.h"
#include "screens/print/FileViewWidget.h"
#include "screens/print/PrintWidget.h"
#include "engine/Printer.h"
#include "core/Singleton.h"

#include <QAbstractButton>
#include <QFile>

namespace {

class MachineRoad : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
        resetData();
        writeTanks({{"Tank-0", 0}}, 0);
        printer = Singleton<Printer>::instance();
        ASSERT_EQ(printer->initialize("", ""), "");
    }
    void TearDown() override
    {
        if (printer->isPrinting()) {
            printer->abortPrint();
            spinUntil([this] { return !printer->isPrinting(); }, 60000);
        }
    }
    Printer* printer = nullptr;
};

QString gpio(int n)
{
    return QString::fromLatin1(fileBytes(QStringLiteral("/sys/class/gpio/gpio%1/value").arg(n))).trimmed();
}

int countLines(const std::vector<std::string>& lines, const std::string& text)
{
    int n = 0;
    for (const std::string& l : lines)
        n += l.find(text) != std::string::npos;
    return n;
}

}  // namespace

TEST_F(MachineRoad, RoadEndsWithThePrintRunningOnTheChosenFile)
{
    writeModel("/data/model/cube.svgx", 3, "2023-01-13 15:27:11");
    ScreenStack stack;
    // The details' print asks the print-job service on the machine, and
    // the print screen shows the job it started.
    stack.buildPrintScreens = true;
    stack.readThroughJobs();
    stack.open(WIDGET_MAIN);
    click(findVisible("home.print"));
    click(findVisible("disk.queue"));
    ASSERT_TRUE(spinUntil([] {
        auto* row = qobject_cast<QAbstractButton*>(findVisible("list.row0"));
        return row && row->text() == "cube.svgx";
    }));
    click(findVisible("list.row0"));
    auto* view = stack.topAs<FileViewWidget>();
    ASSERT_NE(view, nullptr);
    // The details come from the machine's own reading of the file.
    EXPECT_EQ(view->infoItems()[6]->text(), "3");
    click(findVisible("view.print"));
    ASSERT_EQ(stack.requests.size(), 1);
    EXPECT_EQ(stack.requests[0], qMakePair(int(WIDGET_PRINT), QStringLiteral("/data/model/cube.svgx")));
    EXPECT_NE(stack.topAs<PrintWidget>(), nullptr);
    EXPECT_EQ(printer->getPrintFileName(), "cube.svgx");
    EXPECT_TRUE(spinUntil([this] { return printer->isPrinting(); }));
}

TEST_F(MachineRoad, SingleLayerTestLightsTheMaskOnlyWhileOpen)
{
    writeModel("/data/model/l.svgx", 12, "2023-01-01 00:00:00");
    ScreenStack stack;
    stack.readThroughJobs();
    stack.open(WIDGET_FILE_VIEW, "/data/model/l.svgx");
    const std::string m = BoardClient::mark("enter");
    stack.open(WIDGET_INSIDE_FILE_TEST, "/data/model/l.svgx");
    for (int n : {201, 202, 196})
        EXPECT_EQ(gpio(n), "1") << n;
    EXPECT_EQ(countLines(BoardClient::journalSince(m), "fpga screen on"), 1);

    const std::string shown = BoardClient::mark("ok");
    click(findVisible("layerTest.digit5"));
    click(findVisible("layerTest.ok"));
    EXPECT_TRUE(spinUntil([&] { return countLines(BoardClient::journalSince(shown), "fpga show") >= 1; }, 20000));

    const std::string back = BoardClient::mark("back");
    click(findVisible("btnBack"));
    spinFor(50);
    for (int n : {201, 202, 196})
        EXPECT_EQ(gpio(n), "0") << n;
    const auto after = BoardClient::journalSince(back);
    EXPECT_GE(countLines(after, "fpga show"), 1);  // the black frame
    EXPECT_EQ(countLines(after, "fpga screen off"), 1);
    EXPECT_NE(stack.topAs<FileViewWidget>(), nullptr);
}
