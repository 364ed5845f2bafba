// The whole program on the simulated board, driven by taps as a person would:
// from the home screen to a finished print, its popups over the window, and
// what the end of a job stores (tank count, used-layer and print-time
// counters, print history, temporary copies). Jobs are short: quick Z moves,
// the platform close to its zero switch, exposures of a fraction of a second.
#include <gtest/gtest.h>

#include "shell/Application.h"
#include "BoardClient.h"
#include "remote/CloudBridge.h"
#include "uikit/CheckBox.h"
#include "screens/print/FileListWidget.h"
#include "screens/print/FileViewWidget.h"
#include "FilmLifeRows.h"
#include "uikit/HLLabel.h"
#include "remote/ICloud.h"
#include "uikit/ImageButton.h"
#include "core/MachineConfig.h"
#include "MachineFixtures.h"
#include "shell/JobEndPresenter.h"
#include "shell/MainWindow.h"
#include "shell/PrinterServers.h"
#include "engine/job/PrintJobService.h"
#include "shell/WindowScreenStack.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "PortClient.h"
#include "PrintFileFixtures.h"
#include "PrintScreenTestSupport.h"
#include "screens/print/PrintWidget.h"
#include "engine/Printer.h"
#include "uikit/RotatableWidget.h"
#include "ProgramAtHome.h"
#include "ShellTestSupport.h"
#include "ShortJobs.h"
#include "ShownControls.h"
#include "core/Singleton.h"
#include "uikit/TankTable.h"
#include "core/Utils.h"
#include "system/NetworkState.h"
#include "system/UsbStickPath.h"

#include <QDir>
#include <QGraphicsProxyWidget>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {
char arg0[] = "printer";
char* argvPlain[] = {arg0, nullptr};

// A print file whose job takes about (layers x exposure) plus short moves:
// one attach layer of 0.4 s, then layers of the given exposure.
void writeJobFile(const QString& path, int layers, const char* exposure)
{
    fixtures::SvgxFile f = shortJob(layers, "0.4", exposure, "2023-01-13 15:27:11");
    fixtures::setAttribute(f.printParams, "materialname", "Resin-A");
    ASSERT_TRUE(fixtures::writeSvgx(path.toStdString(), f)) << path.toStdString();
}

// The popups a person sees over the window (in no particular order).
QList<PopupDialog*> shownPopups()
{
    QList<PopupDialog*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<PopupDialog*>(w))
            if (d->isVisible())
                shown << d;
    return shown;
}

PopupDialog* shownPopupStartingWith(const QString& start)
{
    for (PopupDialog* d : shownPopups())
        if (popupText(d).startsWith(start))
            return d;
    return nullptr;
}

int countShownStartingWith(const QString& start)
{
    int n = 0;
    for (PopupDialog* d : shownPopups())
        n += popupText(d).startsWith(start) ? 1 : 0;
    return n;
}

// The popup drawn over all others at the middle of the display: the one a tap
// there reaches. The window's popups are sub-windows of its display scene.
QWidget* topmostPopup(MainWindow* w)
{
    QGraphicsScene* scene = w->scene();
    if (!scene)
        return nullptr;
    for (QGraphicsItem* item : scene->items(scene->sceneRect().center(), Qt::IntersectsItemShape,
                                            Qt::DescendingOrder)) {
        for (QGraphicsItem* i = item; i; i = i->parentItem()) {
            auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(i);
            if (proxy && proxy->widget() && proxy->widget()->objectName() == QLatin1String("BasePopupWidget"))
                return proxy->widget();
        }
    }
    return nullptr;
}

QString durationText(int seconds)
{
    int h = 0, m = 0;
    Utils::secondsToHourMinute(seconds, h, m);
    return QStringLiteral("%1 H %2 M").arg(h).arg(m);
}

// A counter as stored in the used-time file (JSON with a comment above).
long usedTimeFile(const char* key)
{
    const QString text = QString::fromUtf8(fileBytes("/data/etc/UsedTime.json"));
    const QRegularExpression rx(QStringLiteral("\"%1\"\\s*:\\s*([0-9]+)").arg(QLatin1String(key)));
    const QRegularExpressionMatch m = rx.match(text);
    return m.hasMatch() ? m.captured(1).toLong() : -1;
}

std::vector<int> stackTypesOf(MainWindow* w)
{
    std::vector<int> t;
    for (BaseWidget* b : w->screens().widgets())
        t.push_back(b->widgetType());
    return t;
}

QString tankCount()
{
    return settingsValue(QStringLiteral("TankTable/1/printLayerCount"));
}

// The tank table with one tank, written where the program reads it.
void setTank(int count)
{
    writeTanks({{"Tank-0", count}}, 0);
}

class PrintRoad : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(boardAtStart());
        setTank(tankAtStart());

        app = std::make_unique<Application>(argc, argvPlain);
        w = app->mainWindow();
        w->setVisible(true);
        fixtures::fastMotion(Singleton<MachineConfig>::instance()->printingPara);
        ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_MAIN && w->screens().topWidget()->isVisible(); }, 60000));
        ASSERT_TRUE(Singleton<Printer>::instance()->isInitialized());
        resetData();
    }
    void TearDown() override
    {
        Printer* p = Singleton<Printer>::instance();
        if (p->isPrinting()) {
            p->abortPrint();
            waitFor([p] { return !p->isPrinting(); }, 60000);
        }
        app.reset();
    }
    virtual int tankAtStart() const { return 100; }

    int topType() const { return w->screens().topWidget() ? int(w->screens().topWidget()->widgetType()) : -1; }
    Printer* printer() const { return Singleton<Printer>::instance(); }
    MachineConfig* config() const { return Singleton<MachineConfig>::instance(); }

    // A tap on the named control of what is shown, once it is there and
    // enabled.
    void tap(const char* name) { tapShown(name); }
    void expectTop(int type, int ms = 20000) { expectTopScreen(w, type, ms); }
    // Opens a storage from the home screen and taps the first file of its
    // list: the file's details on top.
    void openFirstFile(const char* storage, const QString& name)
    {
        tap("home.print");
        expectTop(WIDGET_DISK);
        tap(storage);
        expectTop(WIDGET_FILE_LIST);
        // The folder is listed on a thread of its own behind "Finding Model".
        ASSERT_TRUE(waitFor([&] {
            auto* row = qobject_cast<ImageButton*>(findVisible("list.row0"));
            return shownPopups().isEmpty() && row && row->text() == name;
        }, 20000)) << name.toStdString();
        tap("list.row0");
        expectTop(WIDGET_FILE_VIEW);
    }
    PrintWidget* printScreen() const { return qobject_cast<PrintWidget*>(w->screens().topWidget()); }
    // Taps print on the details and waits for the print screen.
    PrintWidget* tapPrint()
    {
        tap("view.print");
        // A file from the stick is copied first, behind "Loading".
        if (!waitFor([&] { return printScreen() != nullptr; }, 20000))
            return nullptr;
        return printScreen();
    }
    // The layers row shows a layer past the first.
    bool waitForProgress(PrintWidget* print, int ms = 60000)
    {
        return waitFor([&] { return !print->rows()[6]->text().startsWith(QLatin1String("0 /")); }, ms);
    }
    // The job has ended and the window has reported it.
    bool waitForEnd(int ms = 120000)
    {
        return waitFor([&] {
            const PrintJobRecord job = printer()->getLastJob();
            return !w->printJobs().isWatching() && !printer()->isPrinting() && job.ending != PrintJobRecord::Running &&
                   job.ending != PrintJobRecord::None;
        }, ms);
    }
    // Taps the first button ("Ok") of the shown popup starting with the text.
    void closePopup(const QString& start)
    {
        PopupDialog* d = shownPopupStartingWith(start);
        ASSERT_NE(d, nullptr) << start.toStdString();
        click(d->buttonI());
        ASSERT_TRUE(waitFor([&] { return shownPopupStartingWith(start) == nullptr; }, 5000)) << start.toStdString();
    }
    // Answers the question with this text: "Yes" or "No".
    void answerQuestion(const QString& text, bool yes)
    {
        PopupDialog* q = nullptr;
        ASSERT_TRUE(waitFor([&] { return (q = shownPopupStartingWith(text)) != nullptr; }, 10000)) << text.toStdString();
        EXPECT_EQ(popupText(q), text);
        click(yes ? q->buttonI() : q->buttonII());
    }

    // The counters an end books, before the job.
    struct Counters {
        unsigned layers;
        unsigned seconds;
        int tank;
    };
    Counters counters() const { return {config()->PrintLayer, config()->PrintTime, tankCount().toInt()}; }

    // Waits for the end of the job that prints `file` and checks what every
    // ending leaves, by the table of endings: the screen it ends on, its one
    // popup with the exact text, where the file is, and the tank's count, the
    // used layers and the print time booked once (checked again a few seconds
    // later). otherPopups: the popups shown beside the ending's own.
    PrintJobRecord expectEnding(PrintJobRecord::Ending ending, const QString& file, const Counters& before,
                                int endScreen = WIDGET_FILE_LIST, int otherPopups = 0)
    {
        struct Row {
            PrintJobRecord::Ending ending;
            const char* popup;
            bool intoHistory;  // a queued file moves into the history
        };
        static const Row rows[] = {
            {PrintJobRecord::Completed, "Print complete: ", true},
            {PrintJobRecord::Aborted, "Print canceled: ", false},
            {PrintJobRecord::Failed, "Print Error Code ", false},
        };
        const Row* row = nullptr;
        for (const Row& r : rows)
            if (r.ending == ending)
                row = &r;
        if (!row || !waitForEnd()) {
            ADD_FAILURE() << "the job did not end";
            return PrintJobRecord();
        }
        const PrintJobRecord job = printer()->getLastJob();
        EXPECT_EQ(job.ending, ending) << "error code " << job.errorCode << " at layer " << job.lastLayer;
        EXPECT_EQ(job.fileName, QFileInfo(file).fileName().toStdString());
        EXPECT_TRUE(waitFor([&] { return topType() == endScreen; }, 20000)) << "top is " << topType();

        const QString popup = QString::fromLatin1(row->popup);
        const QString text = ending == PrintJobRecord::Failed
                                 ? popup + QString::fromStdString(job.errorCode) +
                                       QStringLiteral("\rYou can send error logs to report the problem.")
                                 : popup + durationText(job.elapsedSeconds);
        EXPECT_TRUE(waitFor([&] { return shownPopupStartingWith(popup) != nullptr; }, 5000)) << text.toStdString();
        EXPECT_EQ(popupText(shownPopupStartingWith(popup)), text);
        EXPECT_EQ(shownPopups().size(), 1 + otherPopups);

        const QString history = QStringLiteral("/data/model-history/") + QFileInfo(file).fileName();
        if (file.startsWith(QLatin1String("/data/model/"))) {
            EXPECT_EQ(Utils::isFileExist(file), !row->intoHistory) << file.toStdString();
            EXPECT_EQ(Utils::isFileExist(history), row->intoHistory) << history.toStdString();
        }
        // Booked once: the print screen and the window's watch both see the end.
        for (const char* when : {"at the end", "a few seconds later"}) {
            if (std::string(when) != "at the end")
                spinFor(3000);
            EXPECT_EQ(tankCount(), QString::number(before.tank + job.lastLayer)) << when;
            EXPECT_EQ(config()->PrintLayer, before.layers + unsigned(job.lastLayer)) << when;
            EXPECT_EQ(usedTimeFile("PrintLayer"), long(before.layers) + job.lastLayer) << when;
            EXPECT_EQ(config()->PrintTime, before.seconds + unsigned(job.elapsedSeconds)) << when;
            EXPECT_EQ(usedTimeFile("PrintTime"), long(before.seconds) + job.elapsedSeconds) << when;
            EXPECT_EQ(countShownStartingWith(popup), 1) << when;
        }
        return job;
    }

    int argc = 1;
    std::unique_ptr<Application> app;
    MainWindow* w = nullptr;
};

}  // namespace

TEST_F(PrintRoad, HomeToCompletedPrintWithPauseAndResume)
{
    writeJobFile("/data/model/cube.svgx", 12, "1.0");
    const Counters before = counters();

    openFirstFile("disk.queue", "cube.svgx");
    auto* view = qobject_cast<FileViewWidget*>(w->screens().topWidget());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->infoItems().at(0)->text(), "cube.svgx");
    EXPECT_EQ(view->infoItems().at(2)->text(), "Tank-0");
    EXPECT_EQ(view->infoItems().at(6)->text(), "12");
    PrintWidget* print = tapPrint();
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->rows()[0]->text(), "cube.svgx");
    EXPECT_EQ(print->rows()[2]->text(), "Tank-0");
    EXPECT_EQ(print->rows()[3]->text(), "Resin-A");
    EXPECT_TRUE(print->rows()[6]->text().endsWith(" / 12")) << print->rows()[6]->text().toStdString();
    EXPECT_EQ(stackTypesOf(w), (std::vector<int>{WIDGET_MAIN, WIDGET_PRINT}));
    EXPECT_TRUE(w->printJobs().isWatching());

    // The rows follow the layers and the time.
    ASSERT_TRUE(waitForProgress(print));
    const QRegularExpression layers(QStringLiteral("^([0-9]+) / 12$"));
    const QRegularExpression time(QStringLiteral("^[0-9]{2}h [0-9]{2} min / [0-9]{2} h [0-9]{2} min$"));
    EXPECT_TRUE(layers.match(print->rows()[6]->text()).hasMatch()) << print->rows()[6]->text().toStdString();
    EXPECT_TRUE(time.match(print->rows()[7]->text()).hasMatch()) << print->rows()[7]->text().toStdString();
    EXPECT_TRUE(print->percentLabel()->text().endsWith('%'));

    // Pause asks first; "Yes" pauses, and the pause button becomes resume.
    tap("print.pause");
    answerQuestion("Are you sure you want to pause the print job?", true);
    ASSERT_TRUE(waitFor([&] { return printer()->getPrintStatus() == PrintStatusPaused; }, 60000));
    ASSERT_TRUE(waitFor([&] { return print->pauseButton()->isEnabled() && print->abortButton()->isEnabled(); }, 5000));
    // It stays paused with the light off; the layers row holds.
    spinFor(4000);
    EXPECT_EQ(printer()->getPrintStatus(), PrintStatusPaused);
    EXPECT_EQ(BoardClient::stateField("light"), "17,17,17,17") << "the light is off while paused";
    const QString layersWhilePaused = print->rows()[6]->text();

    // Resume has no question.
    tap("print.pause");
    EXPECT_TRUE(shownPopups().isEmpty());
    ASSERT_TRUE(waitFor([&] { return printer()->getPrintStatus() == PrintStatusPrinting; }, 30000));
    ASSERT_TRUE(waitFor([&] { return print->rows()[6]->text() != layersWhilePaused; }, 60000))
        << "the layers go on after the resume";

    // The end: back at the print queue with "Print complete", no error and
    // no film-life popup; the file in the history; booked once.
    const PrintJobRecord job = expectEnding(PrintJobRecord::Completed, "/data/model/cube.svgx", before);
    EXPECT_EQ(job.lastLayer, 11);
    EXPECT_GT(job.elapsedSeconds, 0);
    EXPECT_TRUE(waitFor([] {
        auto* count = static_cast<QLabel*>(findVisible("list.count"));
        return count && count->text() == "Print Queue(0)";
    }, 10000)) << "the queue is listed again without the file";

    // "Ok" closes the popup; the list is usable.
    closePopup("Print complete");
    EXPECT_TRUE(shownPopups().isEmpty());
    EXPECT_EQ(w->popups()->count(), 0);
}

TEST_F(PrintRoad, AbortAsksThenKeepsTheFileAndShowsTheCanceledPopup)
{
    writeJobFile("/data/model/long.svgx", 30, "0.5");
    const Counters before = counters();

    openFirstFile("disk.queue", "long.svgx");
    PrintWidget* print = tapPrint();
    ASSERT_NE(print, nullptr);
    ASSERT_TRUE(waitForProgress(print));
    // "No" keeps the job.
    tap("print.abort");
    answerQuestion("Are you sure you want to cancel the print job?", false);
    spinFor(1500);
    EXPECT_TRUE(printer()->isPrinting());
    tap("print.abort");
    answerQuestion("Are you sure you want to cancel the print job?", true);

    // "Print canceled" alone; the file stays queued; the layers printed are
    // booked, as is the time.
    const PrintJobRecord job = expectEnding(PrintJobRecord::Aborted, "/data/model/long.svgx", before);
    EXPECT_GT(job.lastLayer, 0);
    EXPECT_LT(job.lastLayer, 29);
}

// An abort while a layer is lit switches the light and its power lines off
// at once, before the platform moves, whichever client asks: the screen,
// the command port (~M26) or the cloud.
TEST_F(PrintRoad, AbortWhileALayerIsLitSwitchesTheLightAndItsPowerOffAtOnce)
{
    programSystem().network().setNetStatus(QStringLiteral("10.33.23.230"), NET_TYPE_ETH_STATIC);
    ASSERT_TRUE(waitFor([&] { return app->servers().netServer().port() != 0; }));
    // Every layer lit for two minutes: an abort always meets a lit layer,
    // and a light that goes off within the wait below went off for it.
    fixtures::SvgxFile f = fixtures::SvgxFile::withLayers(4);
    fixtures::setAttribute(f.printParams, "slicetime", "2023-01-13 15:27:11");
    fixtures::setAttribute(*f.projectionTime, "attachlayer", "1");
    fixtures::setAttribute(*f.projectionTime, "buildinlayer", "1");
    fixtures::setAttribute(*f.projectionTime, "attachtime", "120");
    fixtures::setAttribute(*f.projectionTime, "basetime", "120");
    ASSERT_TRUE(fixtures::writeSvgx("/data/model/lit.svgx", f));

    const auto has = [](const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    for (const char* route : {"screen", "port", "cloud"}) {
        SCOPED_TRACE(route);
        w->popups()->closeAll();
        w->screens().slot_widgetChanged(WIDGET_MAIN, QString());
        expectTop(WIDGET_MAIN);
        const std::string start = BoardClient::mark(std::string("start ") + route);
        openFirstFile("disk.queue", "lit.svgx");
        ASSERT_NE(tapPrint(), nullptr);
        ASSERT_TRUE(waitFor([&] { return has(BoardClient::only(BoardClient::journalSince(start), "fpga"),
                                             "light 27 27 27 27"); }, 60000));
        const std::string abort = BoardClient::mark(std::string("abort ") + route);
        if (std::string(route) == "screen") {
            tap("print.abort");
            answerQuestion("Are you sure you want to cancel the print job?", true);
        } else if (std::string(route) == "port") {
            portclient::PortClient port;
            ASSERT_TRUE(port.open());
            EXPECT_EQ(port.command("~M26\r\n"), "CMD M26 Received.\r\nok\r\n");
        } else {
            // As the program's cloud client hands it on.
            ASSERT_NE(app->cloudBridge().client(), nullptr);
            emit app->cloudBridge().client()->sig_cloud_event(CLOUD_EVENT_CANCEL, QString());
        }
        // The light and its three power lines go off, and before anything
        // else the job does on its way out moves the platform.
        ASSERT_TRUE(waitFor([&] {
            const auto after = BoardClient::journalSince(abort);
            const auto gpio = BoardClient::only(after, "gpio");
            return has(BoardClient::only(after, "fpga"), "light 17 17 17 17") && has(gpio, "201 0") &&
                   has(gpio, "202 0") && has(gpio, "196 0");
        }, 30000)) << "the light or its power stayed on";
        const auto after = BoardClient::journalSince(abort);
        bool lightOff = false, powerOff = false;
        int powerLines = 0;
        for (const std::string& l : after) {
            if (l.find(" fpga light 17 17 17 17") != std::string::npos)
                lightOff = true;
            for (const char* line : {" gpio 201 0", " gpio 202 0", " gpio 196 0"})
                if (l.size() >= std::strlen(line) && l.compare(l.size() - std::strlen(line), std::string::npos, line) == 0)
                    powerOff = ++powerLines >= 3;
            if (l.find(" motor ") != std::string::npos) {
                EXPECT_TRUE(lightOff && powerOff) << "the platform moved first: " << l;
                break;
            }
        }
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(printer()->getLastJob().ending, PrintJobRecord::Aborted);
    }
}

TEST_F(PrintRoad, LightFaultEndsWithTheErrorPopupAndNoCompletion)
{
    writeJobFile("/data/model/fault.svgx", 20, "0.5");
    const Counters before = counters();
    openFirstFile("disk.queue", "fault.svgx");
    PrintWidget* print = tapPrint();
    ASSERT_NE(print, nullptr);
    ASSERT_TRUE(waitForProgress(print));
    // The next switch-on of the light gets a short reply.
    ASSERT_EQ("ok", BoardClient::command("fault short 3 cmd=29 count=1"));

    // The error popup alone (no completion), the file not moved into the
    // history, the layers exposed booked.
    const PrintJobRecord job = expectEnding(PrintJobRecord::Failed, "/data/model/fault.svgx", before);
    EXPECT_EQ(job.errorCode, "00020001");
    PopupDialog* error = shownPopupStartingWith("Print Error Code");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->kind(), POPUP_YES_NO);
    EXPECT_EQ(error->buttonI()->text(), "Send error logs");
    EXPECT_EQ(error->buttonII()->text(), "Close");

    // "Close" closes it and nothing else comes.
    click(error->buttonII());
    EXPECT_TRUE(waitFor([] { return shownPopups().isEmpty(); }, 5000));
    spinFor(1500);
    EXPECT_TRUE(shownPopups().isEmpty());
    EXPECT_EQ(w->popups()->count(), 0);
}

TEST_F(PrintRoad, FilesFromTheStickAndTheHistory)
{
    struct Source {
        const char* what;
        QString file;       // where the file is
        const char* storage; // the storage tile on the chooser
        QString printed;    // the file the job prints
        int endScreen;      // the screen after the end
    };
    const std::vector<Source> sources = {
        // A stick's file is copied and printed from /data/var; the job ends
        // at home.
        {"stick", "/media/usb1/cube_usb.svgx", "disk.usb", "/data/var/cube_usb.svgx", WIDGET_MAIN},
        // A history file is printed where it is and stays there; the job
        // ends on its details.
        {"history", "/data/model-history/old.svgx", "disk.history", "/data/model-history/old.svgx",
         WIDGET_FILE_VIEW},
    };
    QDir().mkpath("/media/usb1");
    for (const Source& s : sources)
        writeJobFile(s.file, 3, "0.2");
    const QByteArray stickBytes = fileBytes("/media/usb1/cube_usb.svgx");
    programSystem().usbStick().setUsbPath("/media/usb1");

    for (const Source& s : sources) {
        SCOPED_TRACE(s.what);
        ASSERT_EQ(topType(), WIDGET_MAIN);
        const QString name = QFileInfo(s.file).fileName();
        const Counters before = counters();
        openFirstFile(s.storage, name);
        PrintWidget* print = tapPrint();
        ASSERT_NE(print, nullptr);
        EXPECT_EQ(print->printFile(), s.printed);
        EXPECT_EQ(print->rows()[0]->text(), name);

        expectEnding(PrintJobRecord::Completed, s.file, before, s.endScreen);

        // No temporary copy is left; the file itself is where it was.
        EXPECT_FALSE(Utils::isFileExist(QStringLiteral("/data/var/") + name));
        EXPECT_TRUE(Utils::isFileExist(s.file));
        EXPECT_FALSE(Utils::isFileExist("/data/model-history/cube_usb.svgx")) << "a stick's job is not kept";
        if (s.endScreen == WIDGET_FILE_VIEW) {
            auto* view = qobject_cast<FileViewWidget*>(w->screens().topWidget());
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->infoItems().at(0)->text(), name);
        }
        closePopup("Print complete");
        ASSERT_TRUE(waitFor([] { return shownPopups().isEmpty(); }, 5000));
    }
    EXPECT_EQ(fileBytes("/media/usb1/cube_usb.svgx"), stickBytes) << "the stick's file is left alone";
}

namespace {
const char* const kHalf = filmLifeRows()[2].text;
}  // namespace

TEST_F(PrintRoad, FilmLifeWarningsAfterAJob)
{
    // A job of two layers books one: the count before it is one less. The
    // film popup is answered with its first button, but "Reset to 0" where
    // the film's life is just used up.
    for (const FilmLifeRow& row : filmLifeRows()) {
        const bool resets = row.count == 15000;
        SCOPED_TRACE(row.count);
        ASSERT_EQ(topType(), WIDGET_MAIN);
        setTank(std::max(0, row.count - 1));
        writeJobFile("/data/model/film.svgx", 2, "0.2");
        const Counters before = counters();
        openFirstFile("disk.queue", "film.svgx");
        ASSERT_NE(tapPrint(), nullptr);
        // The job is booked before the film life is measured.
        const PrintJobRecord job = expectEnding(PrintJobRecord::Completed, "/data/model/film.svgx", before,
                                                WIDGET_FILE_LIST, *row.text ? 1 : 0);
        const QString booked = QString::number(before.tank + job.lastLayer);
        EXPECT_EQ(booked, QString::number(std::max(row.count, 1)));

        if (!*row.text) {
            EXPECT_EQ(app->jobEnd().tankDialog(), nullptr);
            EXPECT_EQ(shownPopups().size(), 1);
        } else {
            PopupDialog* film = app->jobEnd().tankDialog();
            ASSERT_NE(film, nullptr);
            EXPECT_TRUE(film->isVisible());
            EXPECT_EQ(popupText(film), row.text);
            EXPECT_EQ(film->kind(), row.kind);
            EXPECT_EQ(app->servers().netServer().popupSubject(), row.subject);
            EXPECT_EQ(film->buttonI()->text(), row.first);
            if (*row.second) {
                ASSERT_NE(film->buttonII(), nullptr);
                EXPECT_EQ(film->buttonII()->text(), row.second);
            }
            EXPECT_EQ(shownPopups().size(), 2) << "the completion and the film-life popup";
            // The completion popup came last and lies on top: it is closed
            // first, then the film-life popup is answered.
            EXPECT_EQ(topmostPopup(w), shownPopupStartingWith("Print complete"));
            closePopup("Print complete");
            ASSERT_TRUE(film->isVisible());
            click(resets ? film->buttonII() : film->buttonI());
            EXPECT_TRUE(waitFor([&] { return app->jobEnd().tankDialog() == nullptr && shownPopups().isEmpty(); }, 5000));
            EXPECT_EQ(app->servers().netServer().popupSubject(), "None");
            EXPECT_EQ(tankCount(), resets ? QString("0") : booked);
        }
        if (shownPopupStartingWith("Print complete"))
            closePopup("Print complete");
        ASSERT_TRUE(waitFor([] { return shownPopups().isEmpty(); }, 5000));
        // Back from the queue to the chooser and home.
        tap("btnBack");
        expectTop(WIDGET_DISK);
        tap("btnBack");
        expectTop(WIDGET_MAIN);
    }
}

class PrintRoadWornFilm : public PrintRoad {
protected:
    int tankAtStart() const override { return 9000; }
};

TEST_F(PrintRoadWornFilm, OpenFilmPopupIsNotRepeatedAtTheNextEnd)
{
    writeJobFile("/data/model/first.svgx", 2, "0.2");
    writeJobFile("/data/model/second.svgx", 2, "0.2");
    openFirstFile("disk.queue", "first.svgx");
    ASSERT_NE(tapPrint(), nullptr);
    ASSERT_TRUE(waitForEnd());
    unsigned firstSerial = printer()->getLastJob().serial;
    ASSERT_TRUE(waitFor([&] { return app->jobEnd().tankDialog() != nullptr; }, 5000));
    QPointer<PopupDialog> film = app->jobEnd().tankDialog();
    EXPECT_EQ(popupText(film), kHalf);

    // The popup stays open; a client on the network starts the next job.
    emit app->servers().netServer().sig_CMD(23, QStringLiteral("/data/model/second.svgx"));
    ASSERT_TRUE(waitFor([&] { return printer()->isPrinting() || printer()->getLastJob().serial != firstSerial; },
                        20000));
    ASSERT_TRUE(waitFor([&] { return printer()->getLastJob().serial != firstSerial && !w->printJobs().isWatching(); },
                        120000));
    ASSERT_EQ(printer()->getLastJob().ending, PrintJobRecord::Completed);
    EXPECT_EQ(printer()->getLastJob().fileName, "second.svgx");
    ASSERT_TRUE(waitFor([] { return shownPopupStartingWith("Print complete") != nullptr; }, 5000));
    spinFor(1500);
    EXPECT_EQ(app->jobEnd().tankDialog(), film.data());
    EXPECT_FALSE(film.isNull());
    EXPECT_EQ(countShownStartingWith("Resin tank"), 1);
    EXPECT_EQ(app->servers().netServer().popupSubject(), "TankRemainLife 50%");

    // The client acknowledges the film-life popup: it goes, and the newer
    // completion message stays on screen.
    emit app->servers().netServer().sig_CMD(621, QStringLiteral("TankRemainLife,ok"));
    QApplication::processEvents();
    EXPECT_EQ(app->jobEnd().tankDialog(), nullptr);
    EXPECT_EQ(app->servers().netServer().popupSubject(), "None");
    ASSERT_TRUE(waitFor([&] { return film.isNull(); }, 5000));
    spinFor(500);
    EXPECT_EQ(countShownStartingWith("Resin tank"), 0);
    ASSERT_NE(shownPopupStartingWith("Print complete"), nullptr);
    EXPECT_EQ(topmostPopup(w), shownPopupStartingWith("Print complete"));
    closePopup("Print complete");
    EXPECT_TRUE(waitFor([] { return shownPopups().isEmpty(); }, 5000));
}
