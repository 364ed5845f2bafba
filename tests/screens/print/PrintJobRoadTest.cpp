// The print screen on the real machine object and the simulated FPGA: from
// the file details the job runs, the screen follows it, pause, resume and
// abort work through their questions, and the end books the layers on the
// tank and the used-layer counter and moves a completed file to the history.
#include "PrintScreenTestSupport.h"

#include "BoardClient.h"
#include "core/Utils.h"
#include "uikit/CheckBox.h"
#include "screens/print/FileListWidget.h"
#include "screens/print/FileViewWidget.h"
#include "uikit/HLLabel.h"
#include "core/MachineConfig.h"
#include "screens/print/PrintDetail.h"
#include "screens/print/PrintWidget.h"
#include "engine/Printer.h"
#include "uikit/ProgressBar.h"
#include "core/Singleton.h"
#include "system/SystemInfo.h"
#include "system/UsbStickPath.h"

namespace {

class PrintJob : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
        resetData();
        writeTanks({{"Tank-0", 100}}, 0);
        printer = Singleton<Printer>::instance();
        ASSERT_EQ(printer->initialize("", ""), "");
        stack.buildPrintScreens = true;
        stack.readThroughJobs();
    }
    void TearDown() override
    {
        if (printer->isPrinting()) {
            printer->abortPrint();
            spinUntil([this] { return !printer->isPrinting(); }, 60000);
        }
    }

    // From the details of file to the running print screen.
    PrintWidget* startFromDetails(const QString& file)
    {
        stack.open(WIDGET_FILE_VIEW, file);
        click(findVisible("view.print"));
        return stack.topAs<PrintWidget>();
    }
    bool waitForList(int ms) { return spinUntil([this] { return stack.topAs<FileListWidget>() != nullptr; }, ms); }
    unsigned usedLayers() const { return Singleton<MachineConfig>::instance()->PrintLayer; }

    Printer* printer = nullptr;
    ScreenStack stack;
};

QString tankCount()
{
    return settingsValue(QStringLiteral("TankTable/1/printLayerCount"));
}

}  // namespace

TEST_F(PrintJob, CompletedJobIsBookedOnceAndMovedToTheHistory)
{
    writeModel("/data/model/cube.svgx", 4, "2023-01-13 15:27:11");
    // A stale file of the same name in the history is replaced.
    writeModel("/data/model-history/cube.svgx", 9, "2020-01-01 00:00:00");
    const unsigned layersBefore = usedLayers();

    PrintWidget* print = startFromDetails("/data/model/cube.svgx");
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->rows()[0]->text(), "cube.svgx");
    EXPECT_EQ(print->rows()[2]->text(), "Tank-0");
    EXPECT_TRUE(print->rows()[6]->text().endsWith(" / 4")) << print->rows()[6]->text().toStdString();
    EXPECT_TRUE(spinUntil([this] { return printer->isPrinting(); }));

    ASSERT_TRUE(waitForList(180000));
    const PrintJobRecord job = printer->getLastJob();
    EXPECT_EQ(job.ending, PrintJobRecord::Completed);
    EXPECT_EQ(job.lastLayer, 3);
    EXPECT_FALSE(Utils::isFileExist("/data/model/cube.svgx"));
    EXPECT_TRUE(Utils::isFileExist("/data/model-history/cube.svgx"));
    EXPECT_EQ(tankCount(), "103");
    EXPECT_EQ(usedLayers(), layersBefore + 3);

    // Nothing more is booked once the screen has gone.
    spinFor(2500);
    EXPECT_EQ(tankCount(), "103");
    EXPECT_EQ(usedLayers(), layersBefore + 3);
}

TEST_F(PrintJob, PauseResumeAndAbortThroughTheirQuestions)
{
    writeModel("/data/model/tall.svgx", 400, "2023-01-13 15:27:11");
    const unsigned layersBefore = usedLayers();
    PrintWidget* print = startFromDetails("/data/model/tall.svgx");
    ASSERT_NE(print, nullptr);

    // The progress poll follows the layers.
    ASSERT_TRUE(spinUntil([&] { return !print->rows()[6]->text().startsWith("0 /"); }, 60000));
    EXPECT_TRUE(print->rows()[6]->text().endsWith(" / 400"));

    // "No" leaves the job running.
    click(print->pauseButton());
    QWidget* q = newestPopup();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(popupText(q), "Are you sure you want to pause the print job?");
    clickPopupButton(q, false);
    spinFor(1500);
    EXPECT_EQ(printer->getPrintStatus(), PrintStatusPrinting);

    // "Yes" pauses; the state poll enables the buttons again once paused.
    click(print->pauseButton());
    clickPopupButton(newestPopup(), true);
    ASSERT_TRUE(spinUntil([&] { return printer->getPrintStatus() == PrintStatusPaused; }, 60000));
    ASSERT_TRUE(spinUntil([&] { return print->pauseButton()->isEnabled() && print->abortButton()->isEnabled(); }, 5000));

    // Resume has no question.
    click(print->pauseButton());
    EXPECT_EQ(newestPopup(), nullptr);
    EXPECT_FALSE(print->pauseButton()->isEnabled());
    ASSERT_TRUE(spinUntil([&] { return printer->getPrintStatus() == PrintStatusPrinting; }, 30000));
    ASSERT_TRUE(spinUntil([&] { return print->pauseButton()->isEnabled(); }, 5000));

    // Abort: the file stays in the queue, the printed layers are booked.
    click(print->abortButton());
    q = newestPopup();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(popupText(q), "Are you sure you want to cancel the print job?");
    clickPopupButton(q, true);
    ASSERT_TRUE(waitForList(120000));
    const PrintJobRecord job = printer->getLastJob();
    EXPECT_EQ(job.ending, PrintJobRecord::Aborted);
    EXPECT_GT(job.lastLayer, 0);
    EXPECT_LT(job.lastLayer, 399);
    EXPECT_TRUE(Utils::isFileExist("/data/model/tall.svgx"));
    EXPECT_FALSE(Utils::isFileExist("/data/model-history/tall.svgx"));
    EXPECT_EQ(tankCount(), QString::number(100 + job.lastLayer));
    EXPECT_EQ(usedLayers(), layersBefore + unsigned(job.lastLayer));
}

TEST_F(PrintJob, DetailsPageShowsTheFileAndGoesBackToTheRunningJob)
{
    writeModel("/data/model/d.svgx", 400, "2023-01-13 15:27:11");
    PrintWidget* print = startFromDetails("/data/model/d.svgx");
    ASSERT_NE(print, nullptr);
    click(findVisible("print.detail"));
    auto* detail = stack.topAs<PrintDetail>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->titles()[0]->text(), "Total:");
    EXPECT_EQ(detail->values()[0]->text(), "400");
    EXPECT_TRUE(detail->values()[2]->text().endsWith("mm"));
    click(findVisible("btnBack"));
    EXPECT_EQ(stack.topAs<PrintWidget>(), print);
    EXPECT_TRUE(print->isVisible());
}

// The print screen shows the service's job and starts none: without one,
// for a file there or not, it has nothing to show.
TEST_F(PrintJob, PrintScreenWithoutAJobStartsNothing)
{
    writeModel("/data/model/cube.svgx", 4, "2023-01-13 15:27:11");
    for (const char* file : {"/data/model/none.svgx", "/data/model/cube.svgx"}) {
        auto* print =
            new PrintWidget(stack.jobs(), stack.engine(), testSystem().systemInfo(), testSystem().usbStick());
        EXPECT_FALSE(print->showJob(file)) << file;
        spinFor(300);
        EXPECT_FALSE(printer->isPrinting()) << file;
        EXPECT_EQ(stack.jobs().snapshot().jobId, 0u) << file;
        delete print;
    }
}
