// Who starts a print job, on the whole program on the simulated board: the
// file details' print, the command port's selection and the cloud's job each
// make one start call to the print-job service, with their own origin; the
// screens only show the job the service started. Driven by taps and by a
// client on the command port; the board's journal and the program's log tell
// what the machine was asked to do.
#include <gtest/gtest.h>

#include "BoardClient.h"
#include "DisplayTaps.h"
#include "FreshFilm.h"
#include "MachineFixtures.h"
#include "PortClient.h"
#include "PrintFileFixtures.h"
#include "PrintScreenTestSupport.h"
#include "ProgramAtHome.h"
#include "ShellTestSupport.h"
#include "ShownControls.h"
#include "core/MachineConfig.h"
#include "core/Singleton.h"
#include "engine/Printer.h"
#include "engine/job/PrintJobService.h"
#include "remote/CloudBridge.h"
#include "remote/ICloud.h"
#include "screens/print/PrintWidget.h"
#include "shell/Application.h"
#include "shell/MainWindow.h"
#include "shell/PrinterServers.h"
#include "shell/WindowScreenStack.h"
#include "system/NetworkState.h"

#include <QSignalSpy>
#include <QThread>

#include <memory>
#include <string>

namespace {
char arg0[] = "printer";
char* argvPlain[] = {arg0, nullptr};

using namespace portclient;

const char* const kSizeQuestion = "Model size out of range, whether to print ?";

int logCount(const std::string& text)
{
    int n = 0;
    for (const std::string& l : logLines())
        n += l.find(text) != std::string::npos ? 1 : 0;
    return n;
}

std::string selected(const QString& path)
{
    return "CMD M23 Received.\r\nFile opened: " + path.toStdString() +
           " Size: " + std::to_string(readFile(path.toStdString()).size()) + "\r\nFile selected\r\nok\r\n";
}

class JobStartRoad : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(boardAtStart());
        ASSERT_TRUE(startAtHome(app, w, argc, argvPlain, 60000));
        fixtures::fastMotion(Singleton<MachineConfig>::instance()->printingPara);
        ASSERT_TRUE(waitFor([] { return Singleton<Printer>::instance()->isInitialized(); }, 30000));
        freshFilm();
        programSystem().network().setNetStatus(QStringLiteral("10.33.23.230"), NET_TYPE_ETH_STATIC);
        ASSERT_TRUE(waitFor([&] { return app->servers().netServer().port() != 0; }));
        ASSERT_TRUE(client.open()) << "command port 8899 not listening";
    }
    void TearDown() override
    {
        client.close();
        if (app && printer()->isPrinting()) {
            printer()->abortPrint();
            waitFor([&] { return !printer()->isPrinting() && !w->printJobs().isWatching(); }, 60000);
        }
        app.reset();
    }

    static Printer* printer() { return Singleton<Printer>::instance(); }
    PrintJobService& jobs() const { return w->printJobs(); }
    int topType() const { return w->screens().topWidget() ? int(w->screens().topWidget()->widgetType()) : -1; }
    void show(WidgetType type, const QString& text = QString())
    {
        w->screens().slot_widgetChanged(type, text);
        taps::settle();
    }
    // A tap on the named control of what is shown, once it is there and
    // enabled.
    void tap(const char* name) { tapShown(name); }
    // The shown popup with this text, or null.
    QWidget* popupSaying(const char* text) const
    {
        for (QWidget* p : taps::shownPopups())
            if (popupText(p) == QLatin1String(text))
                return p;
        return nullptr;
    }
    // Aborts the running job and waits until its end is booked and shown.
    void endJob()
    {
        if (jobs().snapshot().active())
            jobs().abort();
        ASSERT_TRUE(waitFor([&] { return !printer()->isPrinting() && !jobs().isWatching(); }, 120000));
        ASSERT_TRUE(waitFor([&] { return jobs().snapshot().bookedId == jobs().snapshot().jobId; }, 10000));
        for (QWidget* p : taps::shownPopups())
            if (auto* d = qobject_cast<PopupDialog*>(p))
                d->slot_Close();
        show(WIDGET_MAIN);
    }

    int argc = 1;
    std::unique_ptr<Application> app;
    MainWindow* w = nullptr;
    PortClient client;
};

}  // namespace

// A selection from the command port that the job service refuses with no
// question to ask (here a ".qsl" whose layers are in a format the renderer
// lacks; a start the engine itself refuses takes the same way) is over: it
// is refused once, with the port's origin, and does not fall through to the
// file details' print, where it was started again as a start of the
// screen's own.
TEST_F(JobStartRoad, RefusedNetworkStartIsNotRetriedAsAScreenStart)
{
    const QString path = QStringLiteral("/data/model/packed.qsl");
    const MachineConfig* config = Singleton<MachineConfig>::instance();
    fixtures::QslFile q = fixtures::quickQsl(3, config->XRes, config->YRes);
    q.comprFormat = 7;
    ASSERT_TRUE(fixtures::writeQsl(path.toStdString(), q));
    show(WIDGET_DISK);
    ASSERT_EQ(topType(), WIDGET_DISK);
    QSignalSpy started(&jobs(), &PrintJobService::jobStarted);
    const std::string mark = BoardClient::mark("refused selection");
    const std::string refused = "PrintJob: start of " + path.toStdString() + " not made (8)";

    EXPECT_EQ(client.command("~M23 0:/user/packed.qsl\r\n"), selected(path));
    ASSERT_TRUE(waitFor([&] { return logCount(refused) >= 1; }, 10000));
    waitFor([] { return false; }, 1500);
    EXPECT_EQ(logCount(refused), 1) << "the refused start was made again";
    EXPECT_EQ(started.count(), 0);
    EXPECT_EQ(jobs().snapshot().jobId, 0u);
    EXPECT_EQ(topType(), WIDGET_DISK) << "the refused request went on to the screens";
    EXPECT_TRUE(BoardClient::only(BoardClient::journalSince(mark), "motor").empty()) << "the axis moved";
}

// A model out of the build volume asked for from afar: the file details ask
// the user, and the Yes starts the job with the origin of the request (the
// command port's, the cloud's), not as a start of the screen's own.
TEST_F(JobStartRoad, OutOfRangeQuestionKeepsTheOriginOfTheRequest)
{
    const QString path = QStringLiteral("/data/model/wide.svgx");
    writeModel(path, 200, "2024-01-01 00:00:00", "Resin-A", true);
    struct Row {
        const char* peer;
        JobOrigin origin;
    } rows[] = {{"command port", JobOrigin::Network}, {"cloud", JobOrigin::Cloud}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.peer);
        QSignalSpy started(&jobs(), &PrintJobService::jobStarted);
        if (row.origin == JobOrigin::Network)
            EXPECT_EQ(client.command("~M23 0:/user/wide.svgx\r\n"), selected(path));
        else
            app->cloudBridge().slot_cloudEvent(CLOUD_EVENT_PRINT, path);
        ASSERT_TRUE(waitFor([&] { return popupSaying(kSizeQuestion) != nullptr; }, 10000));
        EXPECT_EQ(topType(), WIDGET_FILE_VIEW);
        EXPECT_EQ(started.count(), 0) << "started before the answer";
        auto* question = qobject_cast<PopupDialog*>(popupSaying(kSizeQuestion));
        ASSERT_NE(question, nullptr);
        click(question->buttonI());

        ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_PRINT; }, 20000));
        ASSERT_TRUE(waitFor([&] { return printer()->isPrinting(); }, 30000));
        EXPECT_EQ(jobs().snapshot().origin, row.origin);
        ASSERT_EQ(started.count(), 1);
        EXPECT_EQ(started.at(0).at(1).toInt(), int(row.origin));
        // Aborted: the file stays for the next row.
        ASSERT_NO_FATAL_FAILURE(endJob());
    }
}

// The print screen shows a job; asked for with a file while no job runs, it
// starts nothing: no job, no move, no screen.
TEST_F(JobStartRoad, ThePrintScreenAskedForWithoutAJobStartsNothing)
{
    const QString path = QStringLiteral("/data/model/cube.svgx");
    writeModel(path, 200, "2024-01-01 00:00:00");
    show(WIDGET_DISK);
    const std::string mark = BoardClient::mark("print screen alone");

    QSignalSpy started(&jobs(), &PrintJobService::jobStarted);
    show(WIDGET_PRINT, path);
    waitFor([] { return false; }, 1500);
    EXPECT_EQ(started.count(), 0);
    EXPECT_EQ(jobs().snapshot().jobId, 0u);
    EXPECT_FALSE(printer()->isPrinting());
    EXPECT_NE(topType(), WIDGET_PRINT);
    EXPECT_TRUE(BoardClient::only(BoardClient::journalSince(mark), "motor").empty()) << "the axis moved";
}

// Back on the print details goes back to the print screen of the running
// job; a job that ends just then is not started again.
TEST_F(JobStartRoad, BackOnPrintDetailsAsTheJobEndsStartsNoOtherJob)
{
    const QString path = QStringLiteral("/data/model/cube.svgx");
    writeModel(path, 200, "2024-01-01 00:00:00");
    show(WIDGET_FILE_VIEW, path);
    tap("view.print");
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_PRINT; }, 20000));
    ASSERT_TRUE(waitFor([&] { return printer()->getPrintStatus() == PrintStatusPrinting; }, 30000));
    EXPECT_EQ(jobs().snapshot().origin, JobOrigin::Screen);
    tap("print.detail");
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_PRINT_DETAIL; }, 20000));
    const unsigned job = jobs().snapshot().jobId;

    // The job ends just as back is tapped: its layer loop stopped, its end
    // not booked yet (the GUI thread, which books it, waits here).
    printer()->abortPrint();
    for (int i = 0; i < 2000 && printer()->isPrinting(); ++i)
        QThread::msleep(10);
    tap("btnBack");
    // The job ends, whether it ended just then or now.
    ASSERT_NO_FATAL_FAILURE(endJob());
    waitFor([] { return false; }, 1500);
    EXPECT_EQ(jobs().snapshot().jobId, job) << "the ended job was started again";
    EXPECT_FALSE(printer()->isPrinting());
}
