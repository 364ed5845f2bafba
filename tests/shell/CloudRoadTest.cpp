// The whole program on the simulated board with the cloud switched on: the
// program's own cloud bridge talks https (test CA, verification on) to nginx,
// which serves the job files and passes "/printer/" to the Python stand-in of
// the cloud service (scripted replies, every request body recorded). A job
// from the service is downloaded, printed through the print-job service and
// reported; the service pauses, resumes and cancels; stale commands,
// switch-off, a missing job file and a service that does not answer.
#include <gtest/gtest.h>

#include "shell/Application.h"
#include "BoardClient.h"
#include "remote/CloudBridge.h"
#include "uikit/CheckBox.h"
#include "remote/CommServer.h"
#include "shell/PrinterServers.h"
#include "DisplayTaps.h"
#include "remote/ICloud.h"
#include "uikit/ImageButton.h"
#include "core/MachineConfig.h"
#include "MachineFixtures.h"
#include "screens/settings/MainSetting.h"
#include "shell/MainWindow.h"
#include "shell/TransferPresenter.h"
#include "shell/WindowScreenStack.h"
#include "FakeCloud.h"
#include "NetPeers.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "PrintFileFixtures.h"
#include "engine/job/PrintJobService.h"
#include "PrintScreenTestSupport.h"
#include "screens/print/PrintWidget.h"
#include "uikit/RotatableWidget.h"
#include "engine/Printer.h"
#include "ShellTestSupport.h"
#include "ShortJobs.h"
#include "core/SignalRepeater.h"
#include "core/Singleton.h"
#include "uikit/StatusBar.h"

#include <QElapsedTimer>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
char arg0[] = "printer";
char* argvPlain[] = {arg0, nullptr};

using namespace netpeers;

// The jobs here are short: the service estimates three minutes.
std::string statusReply(const std::string& command, const std::string& jobId = "", const std::string& path = "",
                        const std::string& name = "")
{
    return cloudStatusReply(command, jobId, path, name, 3.0);
}

std::string printFile(int layers)
{
    return fixtures::buildSvgx(shortJob(layers, "0.3", "0.2", "2024-05-06 07:08:09"));
}

int lightOnCount(const std::vector<std::string>& journal)
{
    int n = 0;
    for (const std::string& l : BoardClient::only(journal, "fpga"))
        n += l == "light 27 27 27 27";
    return n;
}

class CloudRoad : public testing::Test, protected FakeCloud {
protected:
    TempDir tmp, www;
    std::string job = printFile(6);
    int argc = 1;
    std::unique_ptr<Application> app;
    MainWindow* w = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
        ASSERT_EQ("ok", BoardClient::command("height 8000"));
        installVme(0);
        ASSERT_TRUE(startCloud(tmp.path(), www.path(), "50k", "Cloud Printer"));
        ::mkdir((www.path() + "/jobs").c_str(), 0755);
        writeFile(www.path() + "/jobs/road.svgx", job);
        writeFile(www.path() + "/jobs/other.svgx", printFile(40));

        writeTanks({{QStringLiteral("Tank-0"), 0}}, 0);
        app = std::make_unique<Application>(argc, argvPlain);
        w = app->mainWindow();
        w->setVisible(true);
        ASSERT_TRUE(waitFor([&] { return w->screens().topWidget() && w->screens().topWidget()->widgetType() == WIDGET_MAIN; }, 60000));
        MachineConfig* config = Singleton<MachineConfig>::instance();
        fixtures::fastMotion(config->printingPara);
        config->CloudServerAddr = front->url("");
        config->machineSelrial = std::string("SN-BOARD-1");
        // The maker's CA, where the program looks for it at switch-on.
        writeFile("/data/etc/cloud-ca.pem", readFile(ca->caFile));
        ASSERT_NE(app->cloudBridge().client(), nullptr) << "the program makes its cloud bridge";
        QObject::connect(app->cloudBridge().client(), &ICloud::sig_cloud_event,
                         [this](int e, QString t) { events.emplace_back(e, t); });
    }
    void TearDown() override
    {
        if (w && printer()->isPrinting()) {
            printer()->abortPrint();
            waitFor([&] { return !printer()->isPrinting(); }, 60000);
        }
        app.reset();
    }

    Printer* printer() const { return Singleton<Printer>::instance(); }
    void cloudSwitch(bool on) { emit Singleton<SignalRepeater>::instance()->transStateChanged(on ? 2 : 0); }
    bool posted(const std::string& jobStatus) const
    {
        for (const auto& p : posts())
            if (p["Detail"]["JobStatus"].asString() == jobStatus)
                return true;
        return false;
    }
    void switchedOn()
    {
        cloudSwitch(true);
        ASSERT_TRUE(waitFor([&] { return app->cloudBridge().isOnline() && app->cloudBridge().isStatusRunning() && !posts().empty(); },
                            30000));
    }
    bool waitPostsBeyond(size_t n, int more)
    {
        return waitFor([&] { return posts().size() >= n + size_t(more); }, 30000);
    }
    MachineState machine() const { return w->printJobs().snapshot().machine; }
};

TEST_F(CloudRoad, AJobFromTheCloudIsDownloadedPrintedAndReported)
{
    ASSERT_TRUE(posts().empty()) << "nothing connects at start-up";
    switchedOn();
    EXPECT_EQ(readFile("/data/etc/KVCloudRegCode.txt"), "ABC123");
    const Json::Value reg = parseJson(service->requestsTo("/printer/register").at(0)["body"].asString());
    EXPECT_EQ(reg["SN"].asString(), "SN-BOARD-1");
    EXPECT_FALSE(reg["Version"].asString().empty());
    EXPECT_FALSE(logHas("ABC123")) << "the code is a secret";
    // The status loop: a post, then the 5 s interval after each answer
    // (never sooner; a busy machine only makes the gaps longer).
    ASSERT_TRUE(waitPostsBeyond(0, 4));
    const auto times = service->requestsTo("/printer/status");
    for (size_t i = 2; i < 4; ++i)
        EXPECT_GE(times[i]["time"].asDouble() - times[i - 1]["time"].asDouble(), 4.5) << i;
    const Json::Value first = posts().front();
    EXPECT_EQ(first["Status"].asString(), "ready");
    EXPECT_EQ(first["Detail"]["RegistrationCode"].asString(), "ABC123");

    const std::string mark = BoardClient::mark("cloud job");
    route("/printer/status", routeReply(statusReply("newjob", "j1", "/jobs/road.svgx", "road.svgx")));
    ASSERT_TRUE(waitFor([&] { return printer()->isPrinting(); }, 60000));
    EXPECT_EQ(w->printJobs().snapshot().origin, JobOrigin::Cloud);
    EXPECT_EQ(w->printJobs().snapshot().path, QStringLiteral("/data/model/road.svgx"));
    EXPECT_TRUE(readFile("/data/model/road.svgx") == job) << "the job differs from the one served";
    EXPECT_EQ(count(CLOUD_EVENT_DOWNLOAD, "0"), 1);
    EXPECT_EQ(count(CLOUD_EVENT_DOWNLOAD, "100"), 1);
    EXPECT_EQ(app->transfers().dialog(), nullptr) << "the download popup went with the download";
    EXPECT_TRUE(qobject_cast<PrintWidget*>(w->screens().topWidget()) != nullptr);

    // The service pauses and resumes the print.
    route("/printer/status", routeReply(statusReply("pause")));
    ASSERT_TRUE(waitFor([&] { return machine() == MachineState::Paused; }, 60000));
    ASSERT_TRUE(waitFor([&] { return posted("paused"); }, 30000));
    route("/printer/status", routeReply(statusReply("resume")));
    ASSERT_TRUE(waitFor([&] { return machine() == MachineState::Printing; }, 60000));
    route("/printer/status", routeReply(statusReply("")));

    ASSERT_TRUE(waitFor(
        [&] { return popupText(w->popups()->lastDialog()).startsWith(QLatin1String("Print complete: ")); }, 180000));
    ASSERT_TRUE(waitFor([&] { return jobStatuses().back().empty() && posted("completed"); }, 30000));
    // The status after the resume is seen only when a post falls between
    // the resume and the job's end (posts come every 5 s).
    const std::vector<std::string> seen = jobStatuses();
    const std::vector<std::string> withResume{"", "received", "downloading", "printing", "paused",
                                              "printing", "completed", ""};
    const std::vector<std::string> withoutResume{"", "received", "downloading", "printing", "paused",
                                                 "completed", ""};
    EXPECT_TRUE(seen == withResume || seen == withoutResume) << ::testing::PrintToString(seen);
    // The journal: every layer of the job lit once.
    EXPECT_EQ(lightOnCount(BoardClient::journalSince(mark)), 6);
    bool progress = false;
    for (const auto& p : posts())
        progress = progress || (p["Detail"]["PrintProgress"].asDouble() > 0 && p["Detail"]["JobID"] == "j1");
    EXPECT_TRUE(progress) << "progress was reported";
    EXPECT_EQ(posts().back()["Status"].asString(), "ready");
    EXPECT_TRUE(fileExists("/data/model-history/road.svgx"));

    // The service goes on repeating the job: it is not printed again.
    route("/printer/status", routeReply(statusReply("newjob", "j1", "/jobs/road.svgx", "road.svgx")));
    const size_t n = posts().size();
    ASSERT_TRUE(waitPostsBeyond(n, 3));
    EXPECT_FALSE(printer()->isPrinting());
    EXPECT_EQ(jobGets("/jobs/road.svgx"), 1);
}

TEST_F(CloudRoad, CancelFromTheServiceStaleCommandsAndSwitchOff)
{
    switchedOn();
    route("/printer/status", routeReply(statusReply("newjob", "j2", "/jobs/other.svgx", "other.svgx")));
    ASSERT_TRUE(waitFor([&] { return machine() == MachineState::Printing; }, 60000));
    route("/printer/status", routeReply(statusReply("cancel")));
    ASSERT_TRUE(waitFor(
        [&] { return popupText(w->popups()->lastDialog()).startsWith(QLatin1String("Print canceled: ")); }, 120000));
    ASSERT_TRUE(waitFor([&] { return posted("canceled") && jobStatuses().back().empty(); }, 30000));

    // The service keeps saying "cancel" (and the old job): a print started
    // here now runs on.
    writeFile("/data/model/local.svgx", printFile(400));
    emit app->servers().netServer().sig_CMD(CMD_SELECT_FILE, QStringLiteral("/data/model/local.svgx"));
    ASSERT_TRUE(waitFor([&] { return machine() == MachineState::Printing; }, 60000));
    route("/printer/status", routeReply(statusReply("newjob", "j2", "/jobs/other.svgx", "other.svgx")));
    size_t n = posts().size();
    ASSERT_TRUE(waitPostsBeyond(n, 3));
    route("/printer/status", routeReply(statusReply("cancel")));
    n = posts().size();
    ASSERT_TRUE(waitPostsBeyond(n, 3));
    EXPECT_EQ(machine(), MachineState::Printing) << "a stale cancel aborted the next print";
    EXPECT_EQ(jobGets("/jobs/other.svgx"), 1);

    // Switched off: no more posts, and a pause that comes now is not obeyed.
    cloudSwitch(false);
    EXPECT_TRUE(waitFor([&] { return !app->cloudBridge().isStatusRunning() && !app->cloudBridge().isOnline(); }, 5000));
    route("/printer/status", routeReply(statusReply("pause")));
    n = posts().size();
    spinFor(8000);
    EXPECT_EQ(posts().size(), n);
    EXPECT_EQ(machine(), MachineState::Printing);
}

// The service's cancel reaches the job with no print screen anywhere: the
// user has gone home and into the settings.
TEST_F(CloudRoad, CancelReachesTheJobWithoutAPrintScreen)
{
    switchedOn();
    route("/printer/status", routeReply(statusReply("newjob", "j3", "/jobs/other.svgx", "other.svgx")));
    ASSERT_TRUE(waitFor([&] { return machine() == MachineState::Printing; }, 60000));
    route("/printer/status", routeReply(statusReply("")));
    w->screens().slot_widgetChanged(WIDGET_MAIN, QString());
    w->screens().slot_widgetChanged(WIDGET_MAIN_SETTING, QString());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(w->findChildren<PrintWidget*>().isEmpty()) << "a print screen is still there";

    route("/printer/status", routeReply(statusReply("cancel")));
    ASSERT_TRUE(waitFor([&] { return !printer()->isPrinting(); }, 120000)) << "the cancel was dropped";
    EXPECT_EQ(printer()->getLastJob().ending, PrintJobRecord::Aborted);
    ASSERT_TRUE(waitFor([&] { return posted("canceled"); }, 30000));
    EXPECT_EQ(w->screens().topWidget()->widgetType(), WIDGET_MAIN_SETTING);
}

TEST_F(CloudRoad, AMissingJobAndAServiceThatDoesNotAnswer)
{
    switchedOn();
    route("/printer/status", routeReply(statusReply("newjob", "j404", "/jobs/missing.svgx", "missing.svgx")));
    ASSERT_TRUE(waitFor(
        [&] { return popupText(w->popups()->lastDialog()) == "File transfer failed. Please checkthe reason and try again."; },
        60000));
    EXPECT_EQ(app->transfers().dialog(), nullptr);
    ASSERT_TRUE(waitFor([&] { return posted("error") && jobStatuses().back().empty(); }, 30000));
    EXPECT_FALSE(fileExists("/data/model/missing.svgx"));
    for (const std::string& name : listDir("/data/model"))
        EXPECT_TRUE(name == ".thumb" || name[0] != '.') << name << " left behind";
    w->popups()->closeAll();

    // The service stops answering while a print runs and the window reports
    // its layers: the posts hang until their time-out, the screen goes on
    // answering taps. A tap is handled while the service still holds a post
    // it has not answered: the service has taken it and the https front has
    // not yet logged its end (a window that waited for its posts would
    // handle every tap only after the post it waited for had ended).
    writeFile("/data/model/local.svgx", printFile(60));
    emit app->servers().netServer().sig_CMD(CMD_SELECT_FILE, QStringLiteral("/data/model/local.svgx"));
    ASSERT_TRUE(waitFor([&] { return machine() == MachineState::Printing; }, 60000));
    ASSERT_TRUE(waitFor([&] { return posted("printing"); }, 30000));
    ASSERT_TRUE(app->cloudBridge().isStatusRunning());
    const auto endedPosts = [&] {
        size_t n = 0;
        for (const std::string& l : front->accessLog())
            n += l.rfind("POST /printer/status ", 0) == 0 ? 1 : 0;
        return n;
    };
    // Every post so far has been answered and logged.
    ASSERT_TRUE(waitFor([&] { return endedPosts() == posts().size(); }, 30000));
    Json::Value hang = routeReply(statusReply(""));
    hang["delay_ms"] = 120000;
    route("/printer/status", hang);
    auto* print = qobject_cast<PrintWidget*>(w->screens().findWidget(WIDGET_PRINT));
    ASSERT_NE(print, nullptr);
    QGraphicsView* view = w->scene()->view();
    int taps = 0;
    int whileHanging = 0;
    const int layerBefore = w->printJobs().snapshot().progress.currentLayer;
    QElapsedTimer whole;
    whole.start();
    // Until the posts have failed and a while after.
    while (whole.elapsed() < 20000 || app->cloudBridge().isOnline()) {
        ASSERT_LT(whole.elapsed(), 90000);
        spinFor(700);
        ImageButton* detail = print->findChild<ImageButton*>(QStringLiteral("print.detail"));
        ASSERT_NE(detail, nullptr);
        QSignalSpy clicked(detail, &QAbstractButton::clicked);
        ASSERT_NE(detail->window()->graphicsProxyWidget(), nullptr);
        const QPoint at = taps::onDisplay(view, detail, detail->rect().center());
        // The tap waits in the event queue like a finger's.
        bool answered = false;
        QMetaObject::invokeMethod(
            view,
            [&] {
                answered = true;
                if (posts().size() > endedPosts())
                    ++whileHanging;
                QTest::mouseClick(view->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
            },
            Qt::QueuedConnection);
        ASSERT_TRUE(waitFor([&] { return answered; }, 20000));
        EXPECT_EQ(clicked.count(), 1);
        ++taps;
        w->screens().slot_widgetChanged(WIDGET_PRINT, QString());
    }
    EXPECT_GT(whileHanging, 0) << "no tap was handled while a post hung";
    EXPECT_GT(taps, 20);
    EXPECT_FALSE(app->cloudBridge().isStatusRunning()) << "the lost connection stops the reports";
    EXPECT_GT(w->printJobs().snapshot().progress.currentLayer, layerBefore + 2) << "the print went on meanwhile";
    // Switched off while a post hangs: switch-off comes back before that
    // post's own time-out (on the service's monotonic clock, which is the
    // test's), so it did not wait for the service.
    const size_t hanging = posts().size();
    ASSERT_TRUE(waitFor([&] { return posts().size() > hanging; }, 60000));
    const double hungAt = service->requestsTo("/printer/status").back()["time"].asDouble();
    cloudSwitch(false);
    const double back = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    EXPECT_LT(back, hungAt + 10.0) << "switch-off waited for the service";
    EXPECT_FALSE(app->cloudBridge().isStatusRunning());
}

// A job whose download failed: the service's repeats of that sending are
// not fetched; sent again after a reply without it, it is fetched, printed,
// and from then on handled.
TEST_F(CloudRoad, AJobWhoseDownloadFailedIsFetchedWhenSentAgain)
{
    switchedOn();
    const Json::Value late = routeReply(statusReply("newjob", "j7", "/jobs/late.svgx", "late.svgx"));
    route("/printer/status", late);
    ASSERT_TRUE(waitFor([&] { return count(CLOUD_EVENT_DOWNLOAD, "-1") == 1 && posted("error") && jobStatuses().back().empty(); },
                        60000));
    size_t n = posts().size();
    ASSERT_TRUE(waitPostsBeyond(n, 2));
    EXPECT_EQ(jobGets("/jobs/late.svgx"), 1) << "a repeat of the failed sending was fetched";
    w->popups()->closeAll();

    // The file is there now; the service clears the job, then sends it again.
    writeFile(www.path() + "/jobs/late.svgx", job);
    route("/printer/status", routeReply(statusReply("")));
    n = posts().size();
    ASSERT_TRUE(waitPostsBeyond(n, 2));
    route("/printer/status", late);
    ASSERT_TRUE(waitFor([&] { return printer()->isPrinting(); }, 60000)) << "the job sent again was not taken";
    EXPECT_EQ(w->printJobs().snapshot().origin, JobOrigin::Cloud);
    EXPECT_EQ(w->printJobs().snapshot().path, QStringLiteral("/data/model/late.svgx"));
    EXPECT_TRUE(readFile("/data/model/late.svgx") == job);
    EXPECT_EQ(jobGets("/jobs/late.svgx"), 2);

    // Printed: the service's repeats are never fetched again.
    ASSERT_TRUE(waitFor([&] { return posted("completed") && jobStatuses().back().empty(); }, 180000));
    n = posts().size();
    ASSERT_TRUE(waitPostsBeyond(n, 3));
    EXPECT_FALSE(printer()->isPrinting());
    EXPECT_EQ(jobGets("/jobs/late.svgx"), 2);
}

// The download popup's buttons: Minimize hides it behind the transfer icon,
// Abort stops the download; nothing of the job stays.
TEST_F(CloudRoad, TheDownloadPopupMinimizesAndItsAbortStopsTheDownload)
{
    ::mkdir((www.path() + "/slow").c_str(), 0755);
    writeFile(www.path() + "/slow/big.svgx", randomBytes(3000000, 5));
    writeFile("/data/model/big.svgx", job);
    switchedOn();
    route("/printer/status", routeReply(statusReply("newjob", "jbig", "/slow/big.svgx", "big.svgx")));
    ASSERT_TRUE(waitFor(
        [&] {
            for (const auto& e : events)
                if (e.first == CLOUD_EVENT_DOWNLOAD && e.second.toInt() > 0)
                    return app->transfers().dialog() != nullptr;
            return false;
        },
        60000));
    auto click = [&](bool minimize) {
        PopupDialog* d = app->transfers().dialog();
        ASSERT_NE(d, nullptr);
        QAbstractButton* b = minimize ? static_cast<QAbstractButton*>(d->buttonI())
                                      : static_cast<QAbstractButton*>(d->buttonII());
        ASSERT_TRUE(b && b->isVisible());
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(b->width() / 2, b->height() / 2));
        spinFor(20);
    };
    QPointer<PopupDialog> dialog = app->transfers().dialog();
    click(true);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_NE(w->statusBar()->icon(BUTTON_TRAN), nullptr);
    app->transfers().slot_barClicked(BUTTON_TRAN);
    EXPECT_TRUE(dialog->isVisible());
    click(false);
    EXPECT_EQ(app->transfers().dialog(), nullptr);
    EXPECT_EQ(w->statusBar()->icon(BUTTON_TRAN), nullptr);
    ASSERT_TRUE(waitFor([&] { return count(CLOUD_EVENT_DOWNLOAD, "-1") == 1; }, 30000));
    ASSERT_TRUE(waitFor([&] { return posted("error") && jobStatuses().back().empty(); }, 30000));
    EXPECT_EQ(count(CLOUD_EVENT_PRINT), 0);
    EXPECT_FALSE(printer()->isPrinting());
    EXPECT_TRUE(readFile("/data/model/big.svgx") == job) << "the older file of that name is kept";
    for (const std::string& name : listDir("/data/model"))
        EXPECT_TRUE(name == ".thumb" || name[0] != '.') << name << " left behind";
    EXPECT_EQ(w->popups()->count(), 0) << "a cancelled download is no failure to report";
}

}  // namespace

// The settings screen's cloud switch, tapped on while the service refuses
// the registration: the window says so, and the switch shows the cloud as it
// is, off and without a code, and stays off. Tapped on again once the
// service takes the printer, it connects and shows the code.
TEST_F(CloudRoad, TheSwitchShowsTheCloudOffAfterAFailedConnection)
{
    route("/printer/register", routeReply(R"({"ErrorCode":500,"Message":"refused"})"));
    w->screens().slot_widgetChanged(WIDGET_MAIN_SETTING, QString());
    ASSERT_TRUE(waitFor([&] { return qobject_cast<MainSetting*>(w->screens().topWidget()) && w->screens().topWidget()->isVisible(); }));
    CheckBox* sw = qobject_cast<MainSetting*>(w->screens().topWidget())->cloudSwitch();
    QGraphicsView* view = w->scene()->view();
    ASSERT_FALSE(sw->isChecked());
    std::string why;
    ASSERT_TRUE(taps::tapMiddle(view, sw, &why)) << why;
    EXPECT_TRUE(sw->isChecked()) << "on while it connects";
    ASSERT_TRUE(waitFor(
        [&] {
            for (QWidget* p : taps::shownPopups())
                if (popupText(p) == QLatin1String("Connecting to the cloud failed."))
                    return true;
            return false;
        },
        30000));
    ASSERT_EQ(service->requestsTo("/printer/register").size(), 1u);
    EXPECT_TRUE(waitFor([&] { return !sw->isChecked(); }, 3000)) << "the switch stays on after the failure";
    EXPECT_EQ(sw->text(), QString());
    spinFor(2500);
    EXPECT_FALSE(sw->isChecked());
    EXPECT_FALSE(app->cloudBridge().isOnline());
    w->popups()->closeAll();

    route("/printer/register", routeReply(R"({"ErrorCode":200,"Message":"","RegistrationCode":"ABC123",)"
                                          R"("AuthToken":"t1","PrinterName":"Cloud Printer"})"));
    ASSERT_TRUE(taps::tapMiddle(view, sw, &why)) << why;
    ASSERT_TRUE(waitFor([&] { return app->cloudBridge().isOnline(); }, 30000));
    EXPECT_TRUE(waitFor([&] { return sw->isChecked() && sw->text() == QLatin1String("ABC123"); }, 3000));
    EXPECT_EQ(service->requestsTo("/printer/register").size(), 2u);
}
