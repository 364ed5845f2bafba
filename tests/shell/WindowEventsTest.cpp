// What the main window does with the command server's codes, the cloud
// client's events and the end of a print: its popups, counters and reports.
// The real program runs on the simulated board; the codes are handed to the
// window's slots as the servers would hand them.
#include <gtest/gtest.h>

#include "shell/Application.h"
#include "BoardClient.h"
#include "remote/CloudBridge.h"
#include "BoardLan.h"
#include "uikit/HLLabel.h"
#include "remote/ICloud.h"
#include "FilmLifeRows.h"
#include "uikit/ImageButton.h"
#include "core/MachineConfig.h"
#include "shell/JobEndPresenter.h"
#include "shell/MainWindow.h"
#include "shell/CoverWatch.h"
#include "shell/DebugModePopup.h"
#include "shell/LogMailPresenter.h"
#include "shell/StartChores.h"
#include "shell/TransferPresenter.h"
#include "shell/LinkKeeper.h"
#include "shell/PrinterServers.h"
#include "engine/job/PrintJobService.h"
#include "shell/WindowScreenStack.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "PrintScreenTestSupport.h"
#include "screens/print/PrintWidget.h"
#include "engine/Printer.h"
#include "engine/drivers/PrinterMonitor.h"
#include "ShellTestSupport.h"
#include "core/SignalRepeater.h"
#include "core/Singleton.h"
#include "uikit/StatusBar.h"
#include "ProgramAtHome.h"
#include "uikit/TankTable.h"
#include "system/WorkThread.h"
#include "system/MachineNameNotice.h"
#include "system/NetworkState.h"
#include "system/UpdateClient.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>

#include <memory>
#include <mutex>

namespace {
char arg0[] = "printer";
char* argvPlain[] = {arg0, nullptr};

// A cloud client that records what the window tells it.
class RecordingCloud : public ICloud {
public:
    std::vector<std::string> calls;
    std::vector<int> statuses;
    std::vector<int> progressLayers;
    bool connected = false;
    std::string downloadDir, regCodeDir;

    void setRegCodeDir(const std::string& d) override { regCodeDir = d; }
    void setDownloadDir(const std::string& d) override { downloadDir = d; }
    int connect() override
    {
        calls.push_back("connect");
        connected = true;
        return 0;
    }
    int disconnect() override
    {
        calls.push_back("disconnect");
        connected = false;
        return 0;
    }
    bool isConnected() override { return connected; }
    int syncLocalPrinterStatus(int event) override
    {
        statuses.push_back(event);
        return 0;
    }
    int syncPrintProgress(int layer, int, float, float) override
    {
        progressLayers.push_back(layer);
        return 0;
    }
};

QString textOf(PopupDialog* d)
{
    if (!d)
        return QString();
    auto* l = d->findChild<QLabel*>(QStringLiteral("popupText"));
    return l ? l->text() : QString();
}

QString buttonText(QAbstractButton* b)
{
    return b ? b->text() : QString();
}

class Window : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
        installVme(0);
        CloudBridge::setFactory([this] {
            cloud = new RecordingCloud();
            return cloud;
        });
        app = std::make_unique<Application>(argc, argvPlain);
        w = app->mainWindow();
        w->setVisible(true);
        ASSERT_TRUE(waitFor([&] { return w->screens().topWidget() && w->screens().topWidget()->widgetType() == WIDGET_MAIN; }));
        ASSERT_NE(cloud, nullptr);
        ASSERT_EQ(app->cloudBridge().client(), cloud);
    }
    void TearDown() override
    {
        if (Singleton<Printer>::exists() && Singleton<Printer>::instance()->isPrinting()) {
            Singleton<Printer>::instance()->abortPrint();
            waitFor([] { return !Singleton<Printer>::instance()->isPrinting(); }, 60000);
        }
        app.reset();
        CloudBridge::setFactory(nullptr);
    }
    // The codes and events come as the command server and the cloud client
    // send them: to every receiver the program connected.
    void cmd(int code, const QString& text = QString())
    {
        emit app->servers().netServer().sig_CMD(code, text);
        QApplication::processEvents();
    }
    void cloudEvent(int event, const QString& text = QString())
    {
        emit cloud->sig_cloud_event(event, text);
        QApplication::processEvents();
    }
    bool iconOn(ButtonType t) const { return w->statusBar()->icon(t) != nullptr; }
    PopupDialog* newestWindowPopup() const
    {
        return w->popups()->count() > 0 ? w->popups()->lastDialog() : nullptr;
    }
    void setTankCount(int count) { writeTanks({{QStringLiteral("Tank-0"), count}}, 0); }
    QString tankCount() const { return settingsValue(QStringLiteral("TankTable/1/printLayerCount")); }

    int argc = 1;
    std::unique_ptr<Application> app;
    MainWindow* w = nullptr;
    RecordingCloud* cloud = nullptr;
};

}  // namespace

TEST_F(Window, UploadDialogFollowsBeginProgressMinimizeAndEnd)
{
    cmd(CMD_BEGIN_WRITE, QStringLiteral("cube.svgx,1048576"));
    QPointer<PopupDialog> d = app->transfers().dialog();
    ASSERT_FALSE(d.isNull());
    EXPECT_EQ(d->kind(), POPUP_PROGRESS);
    EXPECT_EQ(textOf(d), "Transfering file, please waiting.");
    EXPECT_EQ(d->amountLabel()->text(), "0.00/1.00M");
    EXPECT_TRUE(app->transfers().isWatchdogActive());
    // The dialog is the window's own, not one of its popup manager's.
    EXPECT_EQ(w->popups()->count(), 0);

    // A second begin while it is open changes nothing.
    cmd(CMD_BEGIN_WRITE, QStringLiteral("other.svgx,2097152"));
    EXPECT_EQ(app->transfers().dialog(), d.data());
    EXPECT_EQ(d->amountLabel()->text(), "0.00/1.00M");

    cmd(CMD_UPLOAD_PROGRESS, QStringLiteral("50"));
    EXPECT_EQ(d->amountLabel()->text(), "0.50/1.00M");
    EXPECT_EQ(d->percentLabel()->text(), "50%");
    EXPECT_EQ(d->progressBar()->value(), 50);

    // Minimize hides it and lights the transfer icon; the upload goes on.
    clickPopupButton(d, true);
    QApplication::processEvents();
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(iconOn(BUTTON_TRAN));
    cmd(CMD_UPLOAD_PROGRESS, QStringLiteral("100"));
    EXPECT_FALSE(iconOn(BUTTON_TRAN));
    EXPECT_EQ(app->transfers().dialog(), d.data()) << "kept, hidden, until the end";
    EXPECT_EQ(d->percentLabel()->text(), "100%");

    // A tap on the transfer icon shows it again (other icons do nothing).
    app->transfers().slot_barClicked(BUTTON_WIFI);
    EXPECT_FALSE(d->isVisible());
    app->transfers().slot_barClicked(BUTTON_TRAN);
    EXPECT_TRUE(d->isVisible());

    cmd(CMD_END_WRITE);
    EXPECT_EQ(app->transfers().dialog(), nullptr);
    EXPECT_FALSE(app->transfers().isWatchdogActive());
    EXPECT_TRUE(waitFor([&] { return d.isNull(); }, 5000));
    EXPECT_EQ(w->popups()->count(), 0) << "the end of an upload says nothing";
}

TEST_F(Window, StalledUploadEndsInTheFailureNotice)
{
    cmd(CMD_BEGIN_WRITE, QStringLiteral("slow.svgx,4096"));
    QPointer<PopupDialog> d = app->transfers().dialog();
    ASSERT_FALSE(d.isNull());
    app->transfers().slot_dialogClosed(true);  // minimised: the icon is on
    ASSERT_TRUE(iconOn(BUTTON_TRAN));
    // Nothing more arrives: the watchdog fires once after 10 s.
    ASSERT_TRUE(waitFor([&] { return app->transfers().dialog() == nullptr; }, 30000));
    EXPECT_FALSE(app->transfers().isWatchdogActive());
    EXPECT_FALSE(iconOn(BUTTON_TRAN));
    ASSERT_EQ(w->popups()->count(), 1);
    EXPECT_EQ(textOf(newestWindowPopup()), "File transfer failed. Please checkthe reason and try again.");
    spinFor(500);
    EXPECT_EQ(w->popups()->count(), 1);
}

TEST_F(Window, AbortInTheUploadDialogReleasesIt)
{
    cmd(CMD_BEGIN_WRITE, QStringLiteral("x.svgx,10"));
    QPointer<PopupDialog> d = app->transfers().dialog();
    ASSERT_FALSE(d.isNull());
    clickPopupButton(d, false);
    QApplication::processEvents();
    EXPECT_EQ(app->transfers().dialog(), nullptr);
    EXPECT_FALSE(app->transfers().isWatchdogActive());
    EXPECT_FALSE(iconOn(BUTTON_TRAN));
    EXPECT_TRUE(waitFor([&] { return d.isNull(); }, 5000));
    EXPECT_TRUE(logHas("slot_transferDialogClosed 0"));
}

TEST_F(Window, PopupActionsOnTheFilmLifeQuestion)
{
    struct Row {
        const char* what;
        const char* text;
        bool dialogOpen;       // a film-life popup is shown first
        bool dialogClosed;     // ...and is gone afterwards
        const char* count;     // the tank's count afterwards
    };
    const Row rows[] = {
        {"subject and reset, blanks trimmed", "TankRemainLife, reset", true, true, "0"},
        {"upper case subject and action", " TANKREMAINLIFE ,RESET", true, true, "0"},
        {"subject, another action", "TankRemainLife,ignore", true, true, "15000"},
        // The reset answers the popup, whatever the subject.
        {"another subject resets the count all the same", "Other,reset", true, true, "0"},
        // Nothing to answer: the film count stays.
        {"reset with no popup shown", "TankRemainLife,reset", false, false, "15000"},
        {"subject alone", "TankRemainLife", true, false, "15000"},
        {"three parts", "TankRemainLife,reset,x", true, false, "15000"},
    };
    for (const Row& row : rows) {
        setTankCount(15000);
        if (row.dialogOpen) {
            app->jobEnd().checkTankLife();
            ASSERT_NE(app->jobEnd().tankDialog(), nullptr) << row.what;
            EXPECT_EQ(app->servers().netServer().popupSubject(), "TankRemainLife 0%") << row.what;
        }
        cmd(CMD_POPUP_ACTION, QString::fromLatin1(row.text));
        EXPECT_EQ(app->jobEnd().tankDialog() == nullptr, !row.dialogOpen || row.dialogClosed) << row.what;
        if (row.dialogOpen && row.dialogClosed) {
            EXPECT_EQ(app->servers().netServer().popupSubject(), "None") << row.what;
        }
        EXPECT_EQ(tankCount(), row.count) << row.what;
        // Leave no popup for the next row.
        if (app->jobEnd().tankDialog())
            app->jobEnd().slot_TankDialogClosed(true);
        ASSERT_EQ(app->jobEnd().tankDialog(), nullptr);
    }
    EXPECT_TRUE(logHas("void MainWindow::slot_CMD(int, QString): H"));
}

TEST_F(Window, FilmLifePopupsByTheShareUsed)
{
    for (const FilmLifeRow& row : filmLifeRows()) {
        setTankCount(row.count);
        app->jobEnd().checkTankLife();
        PopupDialog* d = app->jobEnd().tankDialog();
        if (!*row.text) {
            EXPECT_EQ(d, nullptr) << row.count;
            continue;
        }
        ASSERT_NE(d, nullptr) << row.count;
        EXPECT_EQ(textOf(d), row.text);
        EXPECT_EQ(d->kind(), row.kind);
        EXPECT_EQ(buttonText(d->buttonI()), row.first);
        if (*row.second) {
            EXPECT_EQ(buttonText(d->buttonII()), row.second);
        }
        EXPECT_EQ(app->servers().netServer().popupSubject(), row.subject);
        // While one is open no second one is made.
        setTankCount(15000);
        app->jobEnd().checkTankLife();
        EXPECT_EQ(app->jobEnd().tankDialog(), d) << row.count;
        // The first button changes nothing but closes it.
        clickPopupButton(d, true);
        QApplication::processEvents();
        EXPECT_EQ(app->jobEnd().tankDialog(), nullptr);
        EXPECT_EQ(app->servers().netServer().popupSubject(), "None");
        EXPECT_EQ(tankCount(), "15000");
    }
    // "Reset to 0" zeroes the count.
    setTankCount(15000);
    app->jobEnd().checkTankLife();
    ASSERT_NE(app->jobEnd().tankDialog(), nullptr);
    clickPopupButton(app->jobEnd().tankDialog(), false);
    QApplication::processEvents();
    EXPECT_EQ(app->jobEnd().tankDialog(), nullptr);
    EXPECT_EQ(tankCount(), "0");
}

TEST_F(Window, DebugModePopupAndTheMask)
{
    const std::string mark = BoardClient::mark("debug");
    const int before = w->popups()->count();
    cmd(CMD_READ_DATA_START);  // no debug popup: nothing
    EXPECT_EQ(app->debugMode().popup(), nullptr);
    cmd(CMD_ENTER_DEBUG);
    cmd(CMD_ENTER_DEBUG);
    ASSERT_NE(app->debugMode().popup(), nullptr);
    EXPECT_EQ(w->popups()->count(), before + 1) << "one debug popup";
    EXPECT_EQ(textOf(app->debugMode().popup()), "[DEBUG MODE]");
    cmd(CMD_READ_DATA_START);
    EXPECT_EQ(textOf(app->debugMode().popup()), "[DEBUG MODE] Read Data Start");
    cmd(CMD_READ_DATA_END);
    EXPECT_EQ(textOf(app->debugMode().popup()), "[DEBUG MODE] Read Data End");
    QPointer<PopupDialog> first = app->debugMode().popup();
    cmd(CMD_LEAVE_DEBUG);
    EXPECT_EQ(app->debugMode().popup(), nullptr);
    EXPECT_EQ(w->popups()->count(), before);
    EXPECT_TRUE(waitFor([&] { return first.isNull(); }, 5000));

    // The window's popups can all be closed under the debug popup (a print
    // start does so): later codes find it gone instead of using freed memory,
    // and entering again shows a new one.
    cmd(CMD_ENTER_DEBUG);
    QPointer<PopupDialog> second = app->debugMode().popup();
    ASSERT_FALSE(second.isNull());
    w->popups()->closeAll();
    ASSERT_TRUE(waitFor([&] { return second.isNull(); }, 5000));
    cmd(CMD_READ_DATA_START);
    EXPECT_EQ(app->debugMode().popup(), nullptr);
    cmd(CMD_ENTER_DEBUG);
    ASSERT_NE(app->debugMode().popup(), nullptr);
    EXPECT_TRUE(app->debugMode().popup()->isVisible());
    cmd(CMD_LEAVE_DEBUG);

    // The window only shows the mode: the mask belongs to the session that
    // holds the machine for it (the port's own test follows it), so the
    // window's codes alone never switch it.
    for (const std::string& line : BoardClient::journalSince(mark))
        EXPECT_EQ(line.find("fpga screen "), std::string::npos) << line;
}

TEST_F(Window, RenameStoresTheNameAndShowsIt)
{
    cmd(CMD_SET_MACHINE_NAME, QStringLiteral("Lab-7"));
    EXPECT_EQ(Singleton<MachineConfig>::instance()->MachineName.get(), "Lab-7");
    EXPECT_NE(readFile("/data/etc/General.json").find("\"MachineName\" : \"Lab-7\""), std::string::npos);
    EXPECT_EQ(w->statusBar()->machineName(), "Lab-7");
}

TEST_F(Window, CodesWithoutAPrintScreenOrFileChangeNothing)
{
    BaseWidget* home = w->screens().topWidget();
    const int codes[] = {CMD_RESUME_PRINT,    CMD_PAUSE_PRINT,   CMD_STOP_PRINT, CMD_TAKE_CONTROL,
                         CMD_RELEASE_CONTROL, CMD_POPUP_SUBJECT, 12345};
    for (int code : codes) {
        cmd(code, QStringLiteral("x"));
        EXPECT_EQ(w->screens().topWidget(), home) << code;
        EXPECT_EQ(w->popups()->count(), 0) << code;
    }
    EXPECT_EQ(w->statusBar()->icon(BUTTON_DEVICE), nullptr);
    // A file that cannot be read: logged, no screen change.
    writeFile("/data/model/junk.svgx", "not a print file");
    cmd(CMD_SELECT_FILE, QStringLiteral("/data/model/junk.svgx"));
    cloudEvent(CLOUD_EVENT_PRINT, QStringLiteral("/data/model/none.svgx"));
    EXPECT_EQ(w->screens().topWidget(), home);
    EXPECT_TRUE(logHas("MainWindow: Fail to Get Model Info"));
    // The cloud's job that cannot print is over for the cloud: it hears
    // "canceled" (and is ready for the next one).
    EXPECT_EQ(cloud->statuses, std::vector<int>{4});
}

TEST_F(Window, CloudSwitchConnectionAndDownloadPopup)
{
    EXPECT_EQ(cloud->downloadDir, "/data/model");
    EXPECT_EQ(cloud->regCodeDir, "/data/etc");
    EXPECT_TRUE(cloud->calls.empty()) << "nothing connects at start-up";
    EXPECT_FALSE(app->cloudBridge().isOnline());

    // The settings screen's switch reaches the client through the repeater.
    emit Singleton<SignalRepeater>::instance()->transStateChanged(1);
    EXPECT_TRUE(app->cloudBridge().isOnline());
    emit Singleton<SignalRepeater>::instance()->transStateChanged(0);
    EXPECT_FALSE(app->cloudBridge().isOnline());
    EXPECT_EQ(cloud->calls, (std::vector<std::string>{"connect", "disconnect"}));

    cloudEvent(CLOUD_EVENT_CONNECT, QStringLiteral("0"));
    EXPECT_TRUE(app->cloudBridge().isStatusRunning());
    cloudEvent(CLOUD_EVENT_DISCONNECT);
    EXPECT_FALSE(app->cloudBridge().isStatusRunning());
    cloudEvent(CLOUD_EVENT_CONNECT, QStringLiteral("0"));
    cloudEvent(CLOUD_EVENT_CONNECT, QStringLiteral("-1"));
    EXPECT_FALSE(app->cloudBridge().isStatusRunning());
    ASSERT_EQ(w->popups()->count(), 1);
    EXPECT_EQ(textOf(newestWindowPopup()), "Connecting to the cloud failed.");
    w->popups()->closeAll();

    // A job download: 0 opens the popup, a percent moves it, 100 ends it.
    cloudEvent(CLOUD_EVENT_DOWNLOAD, QStringLiteral("0"));
    QPointer<PopupDialog> d = app->transfers().dialog();
    ASSERT_FALSE(d.isNull());
    EXPECT_EQ(textOf(d), "Transfering file, please waiting.");
    EXPECT_FALSE(app->transfers().isWatchdogActive()) << "no watchdog for cloud downloads";
    cloudEvent(CLOUD_EVENT_DOWNLOAD, QStringLiteral("40"));
    EXPECT_EQ(d->percentLabel()->text(), "40%");
    cloudEvent(CLOUD_EVENT_DOWNLOAD, QStringLiteral("0"));
    EXPECT_EQ(app->transfers().dialog(), d.data());
    EXPECT_EQ(d->percentLabel()->text(), "0%");
    cloudEvent(CLOUD_EVENT_DOWNLOAD, QStringLiteral("100"));
    EXPECT_EQ(app->transfers().dialog(), nullptr);
    EXPECT_EQ(w->popups()->count(), 0);

    // A failed download ends its popup and says so.
    cloudEvent(CLOUD_EVENT_DOWNLOAD, QStringLiteral("0"));
    d = app->transfers().dialog();
    ASSERT_FALSE(d.isNull());
    cloudEvent(CLOUD_EVENT_DOWNLOAD, QStringLiteral("-1"));
    EXPECT_EQ(app->transfers().dialog(), nullptr);
    EXPECT_TRUE(waitFor([&] { return d.isNull(); }, 5000));
    ASSERT_EQ(w->popups()->count(), 1);
    EXPECT_EQ(textOf(newestWindowPopup()), "File transfer failed. Please checkthe reason and try again.");
}

TEST_F(Window, CloudJobIsPrintedPausedResumedAndCancelledWithReports)
{
    writeModel(QStringLiteral("/data/model/cloud.svgx"), 300, "2023-01-13 15:27:11");
    cloudEvent(CLOUD_EVENT_CONNECT, QStringLiteral("0"));
    cloudEvent(CLOUD_EVENT_PRINT, QStringLiteral("/data/model/cloud.svgx"));
    Printer* printer = Singleton<Printer>::instance();
    ASSERT_TRUE(waitFor([&] { return qobject_cast<PrintWidget*>(w->screens().topWidget()) != nullptr; }, 20000));
    ASSERT_TRUE(waitFor([&] { return printer->isPrinting(); }, 20000));
    EXPECT_EQ(cloud->statuses, (std::vector<int>{1}));

    // Layers are reported as they change, each layer at most once.
    ASSERT_TRUE(waitFor([&] { return cloud->progressLayers.size() >= 2 && cloud->progressLayers.back() > 0; },
                        120000));
    for (size_t i = 1; i < cloud->progressLayers.size(); ++i)
        EXPECT_NE(cloud->progressLayers[i], cloud->progressLayers[i - 1]);

    cloudEvent(CLOUD_EVENT_PAUSE);
    ASSERT_TRUE(waitFor([&] { return printer->getPrintStatus() == PrintStatusPaused; }, 60000));
    ASSERT_TRUE(waitFor([&] { return cloud->statuses.size() >= 2; }, 10000));
    EXPECT_EQ(cloud->statuses.at(1), 2);
    cloudEvent(CLOUD_EVENT_RESUME);
    ASSERT_TRUE(waitFor([&] { return printer->getPrintStatus() == PrintStatusPrinting; }, 60000));
    ASSERT_TRUE(waitFor([&] { return cloud->statuses.size() >= 3; }, 10000));
    EXPECT_EQ(cloud->statuses.at(2), 3);

    // A cancelled job is not reported as completed.
    cloudEvent(CLOUD_EVENT_CANCEL);
    ASSERT_TRUE(waitFor([&] { return cloud->statuses.size() >= 4; }, 120000));
    EXPECT_EQ(cloud->statuses.at(3), 4);
    EXPECT_EQ(printer->getLastJob().ending, PrintJobRecord::Aborted);
    EXPECT_FALSE(w->printJobs().isWatching());
    ASSERT_GE(w->popups()->count(), 1);
    EXPECT_TRUE(textOf(newestWindowPopup()).startsWith("Print canceled: ")) << textOf(newestWindowPopup()).toStdString();
}

// A cloud job that fails on the machine (a fault of the light) is reported
// to the cloud as ended (5), never as cancelled (4): the cloud's user did
// not cancel it.
TEST_F(Window, CloudJobThatFailsIsReportedAsEndedNotCancelled)
{
    writeModel(QStringLiteral("/data/model/cloudfail.svgx"), 300, "2023-01-13 15:27:11");
    cloudEvent(CLOUD_EVENT_CONNECT, QStringLiteral("0"));
    cloudEvent(CLOUD_EVENT_PRINT, QStringLiteral("/data/model/cloudfail.svgx"));
    Printer* printer = Singleton<Printer>::instance();
    ASSERT_TRUE(waitFor([&] { return printer->isPrinting(); }, 20000));
    // The next switch-on of the light gets a short reply.
    ASSERT_EQ("ok", BoardClient::command("fault short 3 cmd=29 count=1"));
    ASSERT_TRUE(waitFor([&] { return cloud->statuses.size() >= 2; }, 120000));
    EXPECT_EQ(printer->getLastJob().ending, PrintJobRecord::Failed);
    EXPECT_EQ(cloud->statuses, (std::vector<int>{1, 5}));
}

// Nothing in the program connects the home key or the cover check yet: their
// guards are checked on the window's handlers.
TEST_F(Window, HomeKeyAndCoverGuardsWhilePrinting)
{
    writeModel(QStringLiteral("/data/model/guard.svgx"), 300, "2023-01-13 15:27:11");
    cmd(CMD_SELECT_FILE, QStringLiteral("/data/model/guard.svgx"));
    Printer* printer = Singleton<Printer>::instance();
    ASSERT_TRUE(waitFor([&] { return qobject_cast<PrintWidget*>(w->screens().topWidget()) != nullptr; }, 20000));
    ASSERT_TRUE(waitFor([&] { return printer->isPrinting(); }, 20000));

    // The home key does not leave a running job.
    w->slot_HomeKeyShortClicked(300);
    QApplication::processEvents();
    EXPECT_NE(qobject_cast<PrintWidget*>(w->screens().topWidget()), nullptr) << "still on the print screen";

    // The door line reads 0 (open) once watched: one cover popup at a time.
    Singleton<MachineConfig>::instance()->DoorFlag = true;
    std::shared_ptr<PrinterMonitor> monitor = printer->printerMonitor();
    monitor->addMonitor(PrinterMonitor::Door, 1);
    ASSERT_EQ(0, monitor->start());
    ASSERT_TRUE(waitFor([&] { return printer->isDoorOpen(); }, 10000));
    const int before = w->popups()->count();
    app->coverWatch().checkCover();
    app->coverWatch().checkCover();
    QApplication::processEvents();
    ASSERT_EQ(w->popups()->count(), before + 1) << "one cover popup";
    PopupDialog* cover = newestWindowPopup();
    EXPECT_EQ(textOf(cover), "The cover is Opend!");
    // Once closed, the next check shows it again.
    clickPopupButton(cover, true);
    QApplication::processEvents();
    EXPECT_EQ(w->popups()->count(), before);
    app->coverWatch().checkCover();
    QApplication::processEvents();
    EXPECT_EQ(w->popups()->count(), before + 1);
    EXPECT_EQ(textOf(newestWindowPopup()), "The cover is Opend!");
    monitor->stop();
    monitor->removeMonitor(PrinterMonitor::Door);

    // Once the job has ended the home key goes home.
    ASSERT_EQ(0, printer->abortPrint());
    ASSERT_TRUE(waitFor([&] { return !printer->isPrinting() && !w->printJobs().isWatching(); }, 120000));
    ASSERT_NE(w->screens().topWidget()->widgetType(), WIDGET_MAIN);
    w->slot_HomeKeyShortClicked(300);
    QApplication::processEvents();
    EXPECT_EQ(w->screens().topWidget()->widgetType(), WIDGET_MAIN);
}

TEST_F(Window, ErrorLogMailOffers)
{
    const QString message = QStringLiteral("Print Error Code 00020003\rYou can send error logs to report the problem.");
    app->logMail().slot_printerErrored(message);
    PopupDialog* d = newestWindowPopup();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(textOf(d), message);
    EXPECT_EQ(d->kind(), POPUP_YES_NO);
    EXPECT_EQ(buttonText(d->buttonI()), "Send error logs");
    EXPECT_EQ(buttonText(d->buttonII()), "Close");
    // "Close" only closes it.
    clickPopupButton(d, false);
    QApplication::processEvents();
    EXPECT_EQ(w->popups()->count(), 0);

    // A failed mail offers to try again; a sent one says nothing.
    app->logMail().slot_mailLogFinished(0);
    QApplication::processEvents();
    EXPECT_EQ(w->popups()->count(), 0);
    app->logMail().slot_mailLogFinished(-1);
    d = newestWindowPopup();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(textOf(d), "Error logs sending failed.");
    EXPECT_EQ(buttonText(d->buttonI()), "Retry");
    EXPECT_EQ(buttonText(d->buttonII()), "Cancel");
    EXPECT_EQ(w->popups()->count(), 1) << "one offer to try again";
}

TEST_F(Window, MemoryReportLine)
{
    const QString status = QStringLiteral(
        "Name:\tprinter\nVmPeak:\t  123456 kB\nVmSize:\t  120000 kB\nVmLck:\t       0 kB\n"
        "VmHWM:\t   50000 kB\nVmRSS:\t   40000 kB\nVmData:\t   30000 kB\nVmStk:\t     132 kB\n"
        "VmExe:\t    2048 kB\nVmLib:\t   60000 kB\nVmPTE:\t     200 kB\nVmSwap:\t       7 kB\n");
    EXPECT_EQ(MemoryLog::memoryUsageLine(status),
              "Memory Information, VmPeak (123456 kB), VmSize (120000 kB), VmLck (0 kB), VmPin (0 kB), "
              "VmHWM (50000 kB), VmRSS (40000 kB), VmData (30000 kB), VmStk (132 kB), VmExe (2048 kB), "
              "VmLib (60000 kB), VmPTE (200 kB), VmPMD (0 kB), VmSwap (7 kB)");
    EXPECT_EQ(MemoryLog::memoryUsageLine(QString()),
              "Memory Information, VmPeak (0 kB), VmSize (0 kB), VmLck (0 kB), VmPin (0 kB), VmHWM (0 kB), "
              "VmRSS (0 kB), VmData (0 kB), VmStk (0 kB), VmExe (0 kB), VmLib (0 kB), VmPTE (0 kB), VmPMD (0 kB), "
              "VmSwap (0 kB)");
    // The program's own status file gives a real resident size.
    MemoryLog::logMemoryUsage();
    const std::string log = readFile("/data/var/Tessel6K.log");
    const size_t at = log.rfind("Memory Information, VmPeak (");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(log.find("VmRSS (0 kB)", at), std::string::npos);
}

TEST_F(Window, InstallErrorKeepsThePrinterInTheErrorState)
{
    app->startMachine("00020015");
    EXPECT_EQ(Singleton<Printer>::instance()->getPrintStatus(), PrintStatusError);
    ASSERT_EQ(w->popups()->count(), 1);
    EXPECT_EQ(textOf(newestWindowPopup()), "Error Code [00020015]");
    // A code of another length changes nothing.
    w->showInstallError("123");
    EXPECT_EQ(w->popups()->count(), 1);
}

TEST_F(Window, DownloadedPackagesAskToInstallWhileReady)
{
    struct Case {
        QString kinds;
        QString question;
    };
    const Case cases[] = {
        {"03", "[kernel,firmware] update available, would you like to install now? "},
        {"21", "[control firmware,support libraries] update available, would you like to install now? "},
        {"9", "] update available, would you like to install now? "},
    };
    for (const Case& c : cases) {
        const int before = w->popups()->count();
        emit programSystem().updates().sig_downloadedMsg(c.kinds);
        QApplication::processEvents();
        ASSERT_EQ(before + 1, w->popups()->count()) << c.kinds.toStdString();
        EXPECT_EQ(c.question, textOf(newestWindowPopup()));
        newestWindowPopup()->slot_Close();
        QApplication::processEvents();
    }
    // Not while printing or in any state but ready.
    Singleton<Printer>::instance()->setPrintStatus(PrintStatusError);
    const int before = w->popups()->count();
    emit programSystem().updates().sig_downloadedMsg("0");
    QApplication::processEvents();
    EXPECT_EQ(before, w->popups()->count());
}

TEST_F(Window, AutomaticWifiConnectionFromTheStoredConfiguration)
{
    SystemManager* sm = &programSystem();
    // The automatic link at start (no cable) is over before the file exists.
    ASSERT_TRUE(waitFor([] { return logHas("autoLinkNet, network carrier:"); }));
    writeFile("/data/etc/wifi.cfg", "ctrl_interface=/var/run/wpa_supplicant\nnetwork={\nssid\nssid=\"Lab AP\"\n"
                                    "psk=\"password123\"\n}\n");
    // Wi-Fi not enabled: nothing is tried.
    Singleton<MachineConfig>::instance()->WifiFlag = false;
    std::string m = BoardClient::mark("off");
    app->links().autoConnectWifi();
    QApplication::processEvents();
    EXPECT_TRUE(BoardClient::helperCommands(BoardClient::journalSince(m)).empty());

    Singleton<MachineConfig>::instance()->WifiFlag = true;
    m = BoardClient::mark("on");
    app->links().autoConnectWifi();
    EXPECT_TRUE(iconOn(BUTTON_WIFI));
    ASSERT_TRUE(waitFor([&] { return sm->network().netStatus() == NET_STATUS_WIFI; }, 30000));
    EXPECT_EQ("Lab AP", sm->network().currentWifi().ssid);
    EXPECT_EQ("192.168.50.2", sm->network().ipAddress().toStdString());
    EXPECT_TRUE(iconOn(BUTTON_WIFI));
    const auto cmds = BoardClient::helperCommands(BoardClient::journalSince(m));
    ASSERT_EQ(3u, cmds.size());
    EXPECT_EQ("wpa_supplicant -d -Dnl80211 -i wlan0 -c /data/etc/wifi.cfg -B", cmds[1]);

    // A failing network is forgotten and the state cleared; an Ethernet
    // link that came up meanwhile stays.
    sm->network().setNetStatus(QString(), NET_TYPE_NONE);
    ASSERT_TRUE(waitFor([&] { return sm->network().netStatus() == NET_STATUS_NONE; }));
    writeFile("/data/etc/wifi.cfg", "network={\nssid=\"Lab AP\"\n}\n");
    BoardClient::rule("wpa_supplicant", "*", "exit=1");
    sm->network().setNetStatus(QStringLiteral("10.1.2.3"), NET_TYPE_ETH_STATIC);
    ASSERT_TRUE(waitFor([&] { return sm->network().netStatus() == NET_STATUS_ETH_STATIC; }));
    app->links().slot_wifiStartResult(NET_RESULT_ERROR, NET_TYPE_WIFI);
    QApplication::processEvents();
    EXPECT_EQ(NET_STATUS_ETH_STATIC, sm->network().netStatus());
    EXPECT_FALSE(iconOn(BUTTON_WIFI));
    BoardClient::command("rules clear");
}

TEST_F(Window, EthernetLinkUpAndDownFollowTheDhcpJob)
{
    SystemManager* sm = &programSystem();
    // The automatic link at start has seen no cable; from here on the
    // cable's link events start the DHCP job.
    ASSERT_TRUE(waitFor([] { return logHas("autoLinkNet, network carrier:"); }));
    struct Case {
        std::string actions;
        QString popup;
    };
    const Case failures[] = {{"exit=1", "Ethernet connection timed out"}};
    for (const Case& c : failures) {
        BoardClient::command("rules clear");
        BoardClient::rule("udhcpc", "-i eth0*", c.actions);
        const int before = w->popups()->count();
        ASSERT_TRUE(BoardLan::cable(true));
        ASSERT_TRUE(waitFor([&] { return w->popups()->count() > before; }, 30000));
        EXPECT_EQ(c.popup, textOf(newestWindowPopup()));
        EXPECT_EQ(NET_STATUS_NONE, sm->network().netStatus());
        newestWindowPopup()->slot_Close();
        ASSERT_TRUE(BoardLan::cable(false));
        ASSERT_TRUE(waitFor([] { return logHas("[eth0] Device Status (0)"); }));
    }
    // A lease: the address shows and the network is Ethernet; the link
    // going down ends it, another interface's event changes nothing.
    BoardClient::command("rules clear");
    BoardClient::rule("udhcpc", "-i eth0*", "lease=10.77.0.9/24");
    ASSERT_TRUE(BoardLan::cable(true));
    ASSERT_TRUE(waitFor([&] { return sm->network().netStatus() == NET_STATUS_ETH_DHCP; }, 30000));
    EXPECT_EQ("10.77.0.9", textOf(newestWindowPopup()));
    EXPECT_EQ("10.77.0.9", sm->network().ipAddress());
    app->links().slot_ethNetworkDetected(QStringLiteral("wlan0"), false);
    QApplication::processEvents();
    EXPECT_EQ(NET_STATUS_ETH_DHCP, sm->network().netStatus());
    ASSERT_TRUE(BoardLan::cable(false));
    ASSERT_TRUE(waitFor([&] { return sm->network().netStatus() == NET_STATUS_NONE; }));
    BoardClient::command("rules clear");
}
