// Start-up and exit of the program on the simulated board.
#include <gtest/gtest.h>

#include "shell/Application.h"
#include "shell/MainWindow.h"
#include "shell/WindowScreenStack.h"
#include "shell/PlaceholderWidget.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "engine/Printer.h"
#include "BoardClient.h"
#include "core/Singleton.h"
#include "shell/StartupMovie.h"
#include "uikit/StatusBar.h"
#include "ShellTestSupport.h"

#include <QDir>
#include <QLabel>
#include <QPointer>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QPixmap>
#include <QPainter>
#include <algorithm>

namespace {
char arg0[] = "printer";
char* argvPlain[] = {arg0, nullptr};

bool homeShown(MainWindow* w)
{
    return w->screens().topWidget() && w->screens().topWidget()->widgetType() == WIDGET_MAIN && w->screens().topWidget()->isVisible();
}

// The whole screen as a person sees it: the window and any popup over it.
QPixmap screenShot()
{
    QApplication::processEvents();
    QPixmap shot(1024, 600);
    shot.fill(Qt::black);
    QPainter painter(&shot);
    // The display scene's view first, then the popups over it.
    QList<QWidget*> windows = QApplication::topLevelWidgets();
    std::stable_sort(windows.begin(), windows.end(), [](QWidget* a, QWidget* b) {
        return !(a->windowFlags() & Qt::Popup) && (b->windowFlags() & Qt::Popup);
    });
    for (QWidget* top : windows)
        if (top->isVisible())
            painter.drawPixmap(top->geometry().topLeft(), top->grab());
    return shot;
}

std::string shotPath(const char* name)
{
    const char* dir = std::getenv("SHELL_TEST_SHOTS");
    std::string d = dir && *dir ? dir : std::string(SHELL_TEST_SHOTS_DIR);
    QDir().mkpath(QString::fromStdString(d));
    return d + "/" + name;
}
}  // namespace

TEST(Startup, ConfiguresTheFpgaThenShowsHome)
{
    installVme(0);
    ::mkdir("/data/var", 0755);
    writeFile("/data/var/left.svgx", "x");
    writeFile("/data/var/left.qsl", "x");
    ASSERT_TRUE(fileExists("/data/var/left.svgx") && fileExists("/data/var/left.qsl"));
    int argc = 1;
    Application app(argc, argvPlain);
    MainWindow* w = app.mainWindow();
    ASSERT_NE(w, nullptr);
    // Configuration loaded and written back; both logs opened.
    EXPECT_TRUE(fileExists("/data/etc/General.json")) << listDir("/data/etc").size();
    EXPECT_TRUE(fileExists("/data/var/Tessel6K.log"));
    EXPECT_TRUE(fileExists("/data/var/kvsdk.log"));
    // Leftover print copies of an earlier run are gone.
    EXPECT_FALSE(fileExists("/data/var/left.svgx"));
    EXPECT_FALSE(fileExists("/data/var/left.qsl"));
    // The first screen is the animation, without the status bar.
    ASSERT_EQ(w->screens().widgets().size(), 1);
    QPointer<StartupMovie> movie = qobject_cast<StartupMovie*>(w->screens().widgets().first());
    EXPECT_FALSE(movie.isNull());
    EXPECT_FALSE(w->statusBar()->isVisible());
    w->setVisible(true);

    ASSERT_TRUE(waitFor([&] { return homeShown(w); }));
    // The player ran once, in its folder, on the configuration file.
    EXPECT_EQ(readFile(kVmeRuns), "/opt/control/ctl lattice.vme\n");
    EXPECT_EQ(w->popups()->count(), 0);
    // The machine was built after the FPGA job and talked to the FPGA.
    ASSERT_TRUE(Singleton<Printer>::exists());
    EXPECT_TRUE(Singleton<Printer>::instance()->isInitialized());
    EXPECT_EQ(Singleton<Printer>::instance()->getPrintStatus(), PrintStatusReady);
    const std::string all = readFile("/data/var/Tessel6K.log");
    EXPECT_LT(all.find("hardwareConfig Result"), all.find("Printer Initialize Start"));
    bool uart = false;
    for (const std::string& line : BoardClient::journal())
        uart = uart || line.find(" uart ") != std::string::npos;
    EXPECT_TRUE(uart) << "no FPGA exchange in the journal";
    EXPECT_TRUE(w->statusBar()->isVisible());
    // The animation is done: its screen (and with it the spinner) is
    // released once home shows, so nothing wakes the idle program for it.
    EXPECT_TRUE(waitFor([&] { return movie.isNull(); }));
    ASSERT_EQ(w->screens().widgets().size(), 1);
    EXPECT_EQ(w->screens().topWidget()->objectName(), "MainWidget");
    // The order of the start: log set-up, Application, window, animation.
    std::vector<std::string> lines = logLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Log File Initialize Success"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("Enter Application"), std::string::npos) << lines[1];
    EXPECT_LT(readFile("/data/var/Tessel6K.log").find("Enter StartupMovie"),
              readFile("/data/var/Tessel6K.log").find("vme download lattice bin"));

    const QPixmap shot = screenShot();
    EXPECT_EQ(shot.size(), QSize(1024, 600));
    EXPECT_TRUE(shot.save(QString::fromStdString(shotPath("home.png"))));
}

// The chores of the start keep their order: the language before the
// window's texts, the first screen (whose animation starts the services,
// the leftover uploads removed before the command server), then the
// leftover print copies.
TEST(Startup, ChoresRunInTheirOrder)
{
    installVme(0);
    ::mkdir("/data/model", 0755);
    writeFile("/data/model/.cloud-left", "x");
    ::mkdir("/data/var", 0755);
    writeFile("/data/var/left.svgx", "x");
    ASSERT_TRUE(fileExists("/data/model/.cloud-left"));
    ASSERT_TRUE(fileExists("/data/var/left.svgx"));
    int argc = 1;
    Application app(argc, argvPlain);
    EXPECT_FALSE(fileExists("/data/model/.cloud-left"));
    EXPECT_FALSE(fileExists("/data/var/left.svgx"));
    // The log is written behind the program.
    ASSERT_TRUE(waitFor([] { return logHas("Del File: /data/var/left.svgx"); }, 10000));
    const std::string all = readFile("/data/var/Tessel6K.log");
    const size_t language = all.find("Install Language Success: en_US");
    const size_t firstScreen = all.find("Serial Device Not Exist");
    const size_t movie = all.find("Enter StartupMovie");
    const size_t upload = all.find("Del File: /data/model/.cloud-left");
    const size_t print = all.find("Del File: /data/var/left.svgx");
    ASSERT_NE(language, std::string::npos);
    ASSERT_NE(print, std::string::npos);
    EXPECT_LT(language, firstScreen);
    EXPECT_LT(firstScreen, movie);
    EXPECT_LT(movie, upload);
    EXPECT_LT(upload, print);
}

TEST(Startup, SpinnerTurnsWhileThePlayerRuns)
{
    installVme(0);
    // A player that waits for the test keeps the animation up.
    writeFile("/opt/control/ctl/vme", "#!/bin/sh\nwhile [ ! -e /tmp/vme-go ]; do sleep 0.05; done\nexit 0\n");
    int argc = 1;
    Application app(argc, argvPlain);
    MainWindow* w = app.mainWindow();
    w->setVisible(true);
    QPointer<StartupMovie> movie = qobject_cast<StartupMovie*>(w->screens().topWidget());
    ASSERT_FALSE(movie.isNull());
    PixmapItem* spinner = movie->spinner();
    ASSERT_NE(spinner, nullptr);
    EXPECT_FALSE(spinner->pixmap().isNull());
    EXPECT_TRUE(spinner->isVisible());
    // It keeps turning forwards, within a turn, until the player is done.
    int last = spinner->rotationAngle();
    int forward = 0;
    ASSERT_TRUE(waitFor([&] {
        const int now = spinner->rotationAngle();
        EXPECT_GE(now, 0);
        EXPECT_LE(now, 360);
        if (now > last)
            ++forward;
        last = now;
        return forward >= 5;
    }, 20000)) << "the spinner stands at " << last;
    EXPECT_FALSE(movie.isNull());
    EXPECT_TRUE(screenShot().save(QString::fromStdString(shotPath("startup.png"))));
    writeFile("/tmp/vme-go", "");
    ASSERT_TRUE(waitFor([&] { return homeShown(w); }));
}

TEST(Startup, FailingPlayerShowsTheErrorCodeOverHome)
{
    installVme(3);
    int argc = 1;
    Application app(argc, argvPlain);
    MainWindow* w = app.mainWindow();
    w->setVisible(true);
    ASSERT_TRUE(waitFor([&] { return homeShown(w); }));
    EXPECT_EQ(Singleton<Printer>::instance()->getPrintStatus(), PrintStatusError);
    EXPECT_FALSE(Singleton<Printer>::instance()->isInitialized());
    ASSERT_EQ(w->popups()->count(), 1);
    auto* dialog = qobject_cast<PopupDialog*>(w->popups()->lastPopup());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    auto* text = dialog->findChild<QLabel*>(QStringLiteral("popupText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Error Code [00020015]");
    EXPECT_TRUE(screenShot().save(QString::fromStdString(shotPath("error.png"))));
}

TEST(Startup, MissingPlayerCountsAsFailure)
{
    // No player at all on the board.
    int argc = 1;
    Application app(argc, argvPlain);
    MainWindow* w = app.mainWindow();
    ASSERT_TRUE(waitFor([&] { return homeShown(w); }));
    EXPECT_EQ(Singleton<Printer>::instance()->getPrintStatus(), PrintStatusError);
    ASSERT_EQ(w->popups()->count(), 1);
    auto* text = w->popups()->lastPopup()->findChild<QLabel*>(QStringLiteral("popupText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Error Code [00020015]");
}

TEST(Exit, OrderlyExitEndsTheLog)
{
    installVme(0);
    {
        int argc = 1;
        Application app(argc, argvPlain);
        ASSERT_TRUE(waitFor([&] { return homeShown(app.mainWindow()); }));
    }
    exitCleanup();
    // On the simulated board there is no frame buffer device nor gadget file
    // system: nothing may be created in their place.
    EXPECT_FALSE(fileExists("/dev/fb0"));
    EXPECT_FALSE(fileExists("/dev/gadget"));
    Singletons::shutdown();
    std::vector<std::string> lines = logLines();
    ASSERT_GE(lines.size(), 4u);
    const size_t n = lines.size();
    EXPECT_NE(lines[n - 1].find("Leave LogWrite"), std::string::npos) << lines[n - 1];
    const std::string all = readFile("/data/var/Tessel6K.log");
    // The singletons go after the clean-up, the log last of all.
    EXPECT_LT(all.find("clearup"), all.find("Leave MachineConfig"));
    EXPECT_LT(all.find("Leave MainWindow"), all.find("Leave Application"));
    EXPECT_LT(all.find("Leave Application"), all.find("clearup"));
}

TEST(FaultSignal, ReportsThenFallsBackToTheDefaultAction)
{
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        struct rlimit none = {0, 0};
        setrlimit(RLIMIT_CORE, &none);
        dup2(out[1], STDOUT_FILENO);
        signal(SIGFPE, fatalSignalHandler);
        raise(SIGFPE);  // reported, default restored
        raise(SIGFPE);  // ends the process
        _exit(0);
    }
    close(out[1]);
    std::string text;
    char buf[256];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0)
        text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGFPE) << status;
    EXPECT_EQ(text, "Catch sig 8\n");
}
