// Software updates on the whole program, on the simulated board, with the
// program running from the board's installed tree (/opt/software/1.2.3,
// "sof" on it): a stick with a package plugged through the board, the update
// screen, Download and Update tapped through the display, the new version
// folder and link; and the same from an update server (the Python fake for
// the check, nginx with the test CA for the package).
#include <gtest/gtest.h>

#include "CutControls.h"
#include "shell/Application.h"
#include "BoardClient.h"
#include "BoardLan.h"
#include "DisplayTaps.h"
#include "uikit/ImageButton.h"
#include "InstalledTree.h"
#include "shell/MainWindow.h"
#include "shell/StickPresenter.h"
#include "shell/PrinterServers.h"
#include "shell/WindowScreenStack.h"
#include "FakeUpdateServer.h"
#include "NetPeers.h"
#include "core/PathManager.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "PrintFileFixtures.h"
#include "engine/job/PrintJobService.h"
#include "uikit/ProgressBar.h"
#include "uikit/RotatableWidget.h"
#include "ShellTestSupport.h"
#include "core/Singleton.h"
#include "ProgramAtHome.h"
#include "UpdatePackageFixtures.h"
#include "screens/settings/UpdateWidget.h"
#include "uikit/WrapLabel.h"
#include "system/NetworkState.h"
#include "system/UpdateClient.h"
#include "system/UsbStickPath.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <memory>

namespace {
char arg0[] = "printer";
char* argvPlain[] = {arg0, nullptr};

QStringList popupTexts(MainWindow* w)
{
    QStringList out;
    for (QLabel* l : w->findChildren<QLabel*>(QStringLiteral("popupText")))
        if (l->isVisible())
            out << l->text();
    return out;
}

void softwarePackage(updatepkg::Package& p, const std::string& version)
{
    p.file("bin/readme", "software " + version + "\n").file("bin/printer", std::string(300000, 'v'));
}

class UpdateScreen : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
        ASSERT_TRUE(installed::populate("1.2.3", {"1.2.3"}, "1.2.3"));
        ASSERT_TRUE(updatepkg::completeVersion("/opt/software/1.2.3"));
    }
    void start()
    {
        int argc = 1;
        app = std::make_unique<Application>(argc, argvPlain);
        w = app->mainWindow();
        w->setVisible(true);
        ASSERT_EQ(QStringLiteral("/opt/software/"), Singleton<PathManager>::instance()->get(PATH_SOFTWARE));
        ASSERT_TRUE(waitFor([&] { return w->screens().topWidget() && w->screens().topWidget()->widgetType() == WIDGET_MAIN; }, 60000));
    }
    void TearDown() override { app.reset(); }

    // A stick package whose program does not match its checksum list,
    // downloaded and installed through the update screen's buttons up to
    // its "Install Error:". listing, when given, is the installed tree
    // before the install.
    void installBrokenPackage(std::string* listing)
    {
        const std::string media = BoardClient::stickMedia("sdb1");
        ASSERT_FALSE(media.empty());
        updatepkg::Package p;
        softwarePackage(p, "1.2.4");
        p.flipByteOf("bin/printer");
        ASSERT_TRUE(p.build(media + "/Tessel6K-software-1.2.4-37.tar.xz"));
        start();
        plugStick();
        ASSERT_TRUE(waitFor([] { return programSystem().usbStick().usbPath() == "/media/sdb1"; }));
        if (listing)
            *listing = CommandRunner::run({"/bin/sh", "-c", "ls -laR /opt/software /opt/library /opt/control | grep -v '^total'"}).output;
        w->screens().slot_widgetChanged(WIDGET_UPDATE);
        ASSERT_TRUE(waitFor([&] { return screen() && message().startsWith(QLatin1String("U Disk")); }));
        tap(screen()->downloadButton());
        ASSERT_TRUE(waitFor([&] { return screen()->updateButton()->isVisible(); }));
        tap(screen()->updateButton());
        ASSERT_TRUE(waitFor([&] { return message().startsWith(QLatin1String("Install Error:")); }, 60000))
        << message().toStdString();
    }

    // Plugs sdb1 once the program's device monitor listens for it.
    void plugStick()
    {
        ASSERT_TRUE(waitFor([&] { return w->stickPresenter().monitor() != nullptr; }));
        ASSERT_TRUE(waitFor(monitorListens));
        ASSERT_EQ("ok", BoardClient::plugStick("sdb1"));
    }

    UpdateWidget* screen() const { return qobject_cast<UpdateWidget*>(w->screens().topWidget()); }
    QString message() const { return screen() ? screen()->message()->text() : QString(); }

    // A finger's tap on the middle of a control, through the display.
    void tap(QAbstractButton* b)
    {
        ASSERT_TRUE(waitFor([&] { return b->isVisible() && b->isEnabled(); })) << b->objectName().toStdString();
        QGraphicsView* view = w->scene()->view();
        const QPoint at = taps::onDisplay(view, b, b->rect().center());
        QSignalSpy clicked(b, &QAbstractButton::clicked);
        waitFor([] { return false; }, 100);
        QTest::mouseClick(view->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_TRUE(waitFor([&] { return clicked.count() == 1; }, 5000)) << b->objectName().toStdString();
    }

    void expectInstalled(const std::string& version)
    {
        EXPECT_EQ(version, installed::linkOf("/opt/software/sof"));
        EXPECT_TRUE(updatepkg::completeVersion("/opt/software/" + version));
        EXPECT_EQ("software " + version + "\n", readFile("/opt/software/sof/bin/readme"));
        EXPECT_TRUE(updatepkg::completeVersion("/opt/software/1.2.3"));  // the one that runs stays
    }

    std::unique_ptr<Application> app;
    MainWindow* w = nullptr;
};

TEST_F(UpdateScreen, StickPackageIsCopiedAndInstalledByTaps)
{
    const std::string media = BoardClient::stickMedia("sdb1");
    ASSERT_FALSE(media.empty());
    updatepkg::Package p;
    softwarePackage(p, "1.2.4");
    ASSERT_TRUE(p.build(media + "/Tessel6K-software-1.2.4-37.tar.xz"));
    updatepkg::Package control;
    control.file("vme", "#!/bin/sh\nexit 0\n").file("lattice.vme", "control 1.3.1\n");
    ASSERT_TRUE(control.build(media + "/Tessel6K-control-1.3.1-5.tar.xz"));
    // A name that would be shell text: refused, never copied, nothing runs.
    updatepkg::Package hostile;
    softwarePackage(hostile, "9.9.9");
    ASSERT_TRUE(hostile.build(media + "/Tessel6K-library-1.2.4$(touch${IFS}pwned)-1.tar.xz"));
    start();
    plugStick();
    ASSERT_TRUE(waitFor([] { return programSystem().usbStick().usbPath() == "/media/sdb1"; }));
    waitFor([&] { return !popupTexts(w).isEmpty(); }, 1500);
    w->popups()->closeAll();

    // The settings menu's Update tile asks the window for the screen.
    w->screens().slot_widgetChanged(WIDGET_UPDATE);
    ASSERT_TRUE(waitFor([&] { return screen() != nullptr; }));
    EXPECT_EQ(QStringLiteral("Checking USB drive for updates..."), message());
    EXPECT_FALSE(screen()->backButton()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return message().startsWith(QLatin1String("U Disk")); }));
    EXPECT_EQ(QStringLiteral("U Disk version:\ncontrol firmware: 1.3.1\nfirmware: 1.2.4\n"), message());
    EXPECT_TRUE(screen()->backButton()->isEnabled());
    // The buttons are drawn whole, nothing of them under the back bar.
    EXPECT_TRUE(screen()->downloadButton()->isVisible());
    EXPECT_EQ("", cutcontrols::cutButtons(screen()).join(QLatin1Char('\n')).toStdString());

    tap(screen()->downloadButton());
    ASSERT_TRUE(waitFor([&] { return message() == QLatin1String("Download successful."); }));
    EXPECT_TRUE(screen()->updateButton()->isVisible());
    EXPECT_EQ("", cutcontrols::cutButtons(screen()).join(QLatin1Char('\n')).toStdString());
    EXPECT_FALSE(screen()->downloadButton()->isVisible());
    EXPECT_EQ(readFile(media + "/Tessel6K-software-1.2.4-37.tar.xz"),
              readFile("/data/Tessel6K-package/Tessel6K-software-1.2.4-37.tar.xz"));

    tap(screen()->updateButton());
    EXPECT_EQ(QStringLiteral("Firmware update in progress, please wait."), message());
    ASSERT_TRUE(waitFor([&] { return popupTexts(w).contains(QStringLiteral("Update complete! Please restart the printer")); },
                        60000))
        << message().toStdString();
    EXPECT_FALSE(screen()->backButton()->isVisible());
    EXPECT_FALSE(screen()->updateButton()->isVisible());
    expectInstalled("1.2.4");
    EXPECT_EQ("1.3.1", installed::linkOf("/opt/control/ctl"));
    EXPECT_TRUE(updatepkg::completeVersion("/opt/control/1.3.1"));
    // After a control package the machine is released, on the GUI thread
    // (this one), not on the installer's.
    char gui[32];
    std::snprintf(gui, sizeof gui, "[%04d]Destory Printer", static_cast<int>(static_cast<unsigned long>(pthread_self()) % 10000));
    EXPECT_TRUE(logHas(gui)) << gui;
    EXPECT_NE(0, updatepkg::sh("find / -xdev -name pwned | grep -q .", {}));
}

// A package whose file does not match its checksum list: the screen says
// so, the installed version and links stay as they were, back leads out.
TEST_F(UpdateScreen, APackageThatFailsItsCheckChangesNothing)
{
    std::string listing;
    ASSERT_NO_FATAL_FAILURE(installBrokenPackage(&listing));
    EXPECT_EQ(QStringLiteral("Install Error:check software failed"), message());
    EXPECT_EQ("1.2.3", installed::linkOf("/opt/software/sof"));
    EXPECT_EQ(listing, CommandRunner::run({"/bin/sh", "-c", "ls -laR /opt/software /opt/library /opt/control | grep -v '^total'"}).output);
    EXPECT_FALSE(fileExists("/data/Tessel6K-package/Tessel6K-software-1.2.4-37.tar"));
    tap(screen()->backButton());
    ASSERT_TRUE(waitFor([&] { return w->screens().topWidget()->widgetType() == WIDGET_MAIN_SETTING; }));
}

// The program ends (its window goes) while the screen shows an install
// error: the window is taken down without a fault.
TEST_F(UpdateScreen, TheWindowGoesWhileAnInstallErrorShows)
{
    ASSERT_NO_FATAL_FAILURE(installBrokenPackage(nullptr));
    app.reset();
    w = nullptr;
}

// A package with members stored after its archive's end (one zero block,
// then a file and a link to /etc): the printer's tar (BusyBox) reads on past
// a lone zero block. The package is refused and nothing of it is unpacked.
TEST_F(UpdateScreen, MembersAfterTheArchiveEndRefuseThePackage)
{
    const std::string media = BoardClient::stickMedia("sdb1");
    ASSERT_FALSE(media.empty());
    updatepkg::Package p;
    softwarePackage(p, "1.2.4");
    p.afterTheEnd("hidden", "never checked\n").linkAfterTheEnd("etc", "/etc");
    ASSERT_TRUE(p.build(media + "/Tessel6K-software-1.2.4-37.tar.xz"));
    start();
    plugStick();
    ASSERT_TRUE(waitFor([] { return programSystem().usbStick().usbPath() == "/media/sdb1"; }));
    const std::string listing = CommandRunner::run({"/bin/sh", "-c", "ls -laR /opt/software /opt/library /opt/control | grep -v '^total'"}).output;
    w->screens().slot_widgetChanged(WIDGET_UPDATE);
    ASSERT_TRUE(waitFor([&] { return screen() && message().startsWith(QLatin1String("U Disk")); }));
    tap(screen()->downloadButton());
    ASSERT_TRUE(waitFor([&] { return screen()->updateButton()->isVisible(); }));
    tap(screen()->updateButton());
    ASSERT_TRUE(waitFor([&] {
        return message().startsWith(QLatin1String("Install Error:"))
               || popupTexts(w).contains(QStringLiteral("Update complete! Please restart the printer"));
    }, 60000)) << message().toStdString();
    EXPECT_EQ(QStringLiteral("Install Error:check software failed"), message());
    EXPECT_EQ("1.2.3", installed::linkOf("/opt/software/sof"));
    EXPECT_EQ(listing, CommandRunner::run({"/bin/sh", "-c", "ls -laR /opt/software /opt/library /opt/control | grep -v '^total'"}).output);
    EXPECT_TRUE(listDir("/data/Tessel6K-package/tmp-software").empty()) << "unpacked before the check";
    EXPECT_EQ("", CommandRunner::run({"/bin/sh", "-c", "find /opt /data -name hidden -o -type l -name etc"}).output);
    tap(screen()->backButton());
    ASSERT_TRUE(waitFor([&] { return w->screens().topWidget()->widgetType() == WIDGET_MAIN_SETTING; }));
}

// The default build names no update server: the program makes no check,
// neither at start nor when a link comes up, and the screen says where
// updates come from, and which version runs.
TEST_F(UpdateScreen, WithoutAnUpdateServerNoCheckIsMadeAndTheScreenSaysSo)
{
    UpdateClient::setDefaultServers(kvupserver::ServerSettings());
    start();
    ASSERT_TRUE(BoardLan::cable(true));
    ASSERT_TRUE(waitFor([] { return programSystem().network().netStatus() == NET_STATUS_ETH_DHCP; },
                        60000));
    // Past the time of the check after the link (5 s).
    waitFor([] { return false; }, 7000);
    EXPECT_FALSE(logHas("updated package")) << "a check was made";

    w->screens().slot_widgetChanged(WIDGET_UPDATE);
    ASSERT_TRUE(waitFor([&] { return screen() != nullptr; }));
    EXPECT_EQ(QStringLiteral("No update server is set: updates come from a USB drive."), message());
    auto* installed = screen()->findChild<WrapLabel*>(QStringLiteral("update.installed"));
    ASSERT_NE(nullptr, installed);
    EXPECT_TRUE(installed->isVisible());
    EXPECT_EQ(QStringLiteral("Installed version: 1.2.3"), installed->text());
    EXPECT_TRUE(screen()->backButton()->isEnabled());
    EXPECT_FALSE(logHas("updated package")) << "the screen made a check";
}

// The check the program makes by itself 5 s after the Ethernet cable brings
// a network up: the update service's replies and the package from nginx (a
// real server; the replies are fixed files it answers POSTs with).
class UpdateOnLinkUp : public UpdateScreen {
protected:
    void SetUp() override
    {
        UpdateScreen::SetUp();
        ca.reset(new netpeers::TestCA(tmp.path()));
        ASSERT_TRUE(ca->ok);
        nginx.reset(new netpeers::Nginx(*ca, www.path()));
        ASSERT_TRUE(nginx->ok());
        kvupserver::ServerSettings s;
        s.productionUrl = nginx->url("/posted");
        s.testUrl = s.productionUrl;
        s.caFile = ca->caFile;
        UpdateClient::setDefaultServers(s);

        updatepkg::Package p;
        softwarePackage(p, "1.2.5");
        const std::string name = "Tessel6K-software-1.2.5-40.tar.xz";
        ASSERT_TRUE(p.build(www.file(name)));
        Json::Value body;
        body["SoftwarePackage"] = netpeers::packageOffer("1.2.5", netpeers::md5Hex(readFile(www.file(name))),
                                                         nginx->url("/" + name));
        body["ErrorCode"] = 200;
        body["SessionID"] = "s-1";
        ::mkdir(www.file("posted").c_str(), 0755);
        ::mkdir(www.file("posted/download").c_str(), 0755);
        writeFile(www.file("posted/update"), netpeers::toJson(body));
        writeFile(www.file("posted/download/feedback"), "{\"ErrorCode\":200,\"Message\":\"\"}");
    }
    // nginx's log lines for a path, as "URI STATUS" (the method logged is
    // the GET the POST was turned into).
    std::vector<std::string> requestsTo(const std::string& path) const
    {
        std::vector<std::string> out;
        for (const std::string& l : nginx->accessLog()) {
            const size_t at = l.find(" " + path + " ");
            if (at != std::string::npos)
                out.push_back(l.substr(at + 1, l.find(" range=") - at - 1));
        }
        return out;
    }
    std::vector<std::string> checks() const { return requestsTo("/posted/update"); }
    void plugCable()
    {
        ASSERT_TRUE(BoardLan::cable(true));
        ASSERT_TRUE(waitFor([] { return programSystem().network().netStatus() == NET_STATUS_ETH_DHCP; },
                            60000));
    }

    TempDir tmp, www;
    std::unique_ptr<netpeers::TestCA> ca;
    std::unique_ptr<netpeers::Nginx> nginx;
};

// Idle: the cable in, a lease, and the program asks the service, fetches the
// offered package and puts the question; nothing was asked before.
TEST_F(UpdateOnLinkUp, IdlePrinterChecksAndAsks)
{
    start();
    EXPECT_TRUE(checks().empty());
    plugCable();
    const QString question = QStringLiteral("[firmware] update available, would you like to install now? ");
    ASSERT_TRUE(waitFor([&] { return popupTexts(w).contains(question); }, 60000)) << popupTexts(w).join('|').toStdString();
    EXPECT_EQ(std::vector<std::string>{"/posted/update 200"}, checks());
    EXPECT_FALSE(requestsTo("/Tessel6K-software-1.2.5-40.tar.xz").empty());
    EXPECT_TRUE(programSystem().updates().isDownloaded());
}

// Printing: the link comes up, the check's time comes and goes, nothing is
// asked and nothing is fetched.
TEST_F(UpdateOnLinkUp, PrintingPrinterDoesNotCheck)
{
    freshFilm();
    ::mkdir("/data/model", 0755);
    fixtures::SvgxFile f = fixtures::SvgxFile::withLayers(200);
    fixtures::setAttribute(f.printParams, "slicetime", "2023-01-13 15:27:11");
    fixtures::setAttribute(*f.projectionTime, "basetime", "2.0");
    ASSERT_TRUE(fixtures::writeSvgx("/data/model/long.svgx", f));
    start();
    PrintJobService& jobs = w->printJobs();
    // Home may show while the axis still homes (a busy machine takes no job).
    ASSERT_TRUE(waitFor([&] { return jobs.snapshot().machine == MachineState::Ready; }, 60000));
    ASSERT_TRUE(jobs.start(QStringLiteral("/data/model/long.svgx"), JobOrigin::Screen, true).started());
    ASSERT_TRUE(waitFor([&] { return jobs.snapshot().printing(); }, 60000));
    plugCable();
    ASSERT_TRUE(waitFor([] { return logHas("Update check skipped while printing"); }, 60000));
    EXPECT_TRUE(jobs.snapshot().printing());
    EXPECT_TRUE(checks().empty());
    jobs.abort();
    ASSERT_TRUE(waitFor([&] { return !jobs.snapshot().active(); }, 60000));
}

// The update server: the check reply from the HTTPS fake, the package from
// nginx, both with the test CA.
class UpdateFromServer : public UpdateScreen, protected netpeers::FakeUpdateServer {
protected:
    void SetUp() override
    {
        UpdateScreen::SetUp();
        ASSERT_TRUE(startUpdateServer(tmp.path(), www.path()));
        UpdateClient::setDefaultServers(updateServers());
    }
    void offer(const std::string& name, const std::string& version, const std::string& url = "")
    {
        Json::Value packages;
        packages["SoftwarePackage"] = netpeers::packageOffer(version, netpeers::md5Hex(readFile(www.file(name))),
                                                             url.empty() ? nginx->url("/" + name) : url);
        answerCheck(packages);
    }
    // A link came up: what the window does 5 s later.
    void linkUp()
    {
        programSystem().network().setNetStatus(QStringLiteral("10.213.0.2"), NET_TYPE_ETH_DHCP);
        app->servers().findNewVersionInWeb();
    }

    TempDir tmp, www;
};

TEST_F(UpdateFromServer, OfferedPackageIsDownloadedAskedForAndInstalled)
{
    updatepkg::Package p;
    softwarePackage(p, "1.2.5");
    ASSERT_TRUE(p.build(www.file("Tessel6K-software-1.2.5-40.tar.xz")));
    offer("Tessel6K-software-1.2.5-40.tar.xz", "1.2.5");
    start();
    linkUp();
    const QString question = QStringLiteral("[firmware] update available, would you like to install now? ");
    ASSERT_TRUE(waitFor([&] { return popupTexts(w).contains(question); }, 60000)) << popupTexts(w).join('|').toStdString();
    EXPECT_EQ(1u, fake->requestsTo("/update").size());
    PopupDialog* dialog = nullptr;
    for (PopupDialog* d : w->findChildren<PopupDialog*>())
        if (d->isVisible() && d->kind() == POPUP_YES_NO)
            dialog = d;
    ASSERT_NE(nullptr, dialog);
    tap(dialog->buttonI());

    ASSERT_TRUE(waitFor([&] { return screen() != nullptr; }));
    EXPECT_EQ(QStringLiteral("Net"), screen()->mode());
    EXPECT_EQ(QStringLiteral("The latest version on the server:\nfirmware: 1.2.5\n"), message());
    tap(screen()->updateButton());
    ASSERT_TRUE(waitFor([&] { return popupTexts(w).contains(QStringLiteral("Update complete! Please restart the printer")); },
                        60000))
        << message().toStdString();
    expectInstalled("1.2.5");
    EXPECT_EQ(readFile(www.file("Tessel6K-software-1.2.5-40.tar.xz")),
              readFile("/opt/software2/Tessel6K-software-1.2.5-40.tar.xz"));
}

// A check that fails (the service answers an error) is not "up to date";
// once the service answers that nothing is newer, it is.
TEST_F(UpdateFromServer, AFailedCheckIsNotReportedAsUpToDate)
{
    Json::Value routes, check;
    check["status"] = 500;
    check["body"] = "{\"ErrorCode\":500,\"Message\":\"maintenance\"}";
    routes["/update"] = check;
    fake->setRoutes(routes);
    start();
    linkUp();
    ASSERT_TRUE(waitFor([] { return logHas("updated package: result("); }, 60000));
    EXPECT_EQ(1u, fake->requestsTo("/update").size());
    w->screens().slot_widgetChanged(WIDGET_UPDATE);
    ASSERT_TRUE(waitFor([&] { return screen() != nullptr; }));
    EXPECT_EQ(QStringLiteral("The update check failed. Please try again later."), message());
    EXPECT_FALSE(screen()->downloadButton()->isVisible());
    EXPECT_TRUE(screen()->backButton()->isEnabled());
    auto* installed = screen()->findChild<WrapLabel*>(QStringLiteral("update.installed"));
    ASSERT_NE(nullptr, installed);
    EXPECT_EQ(QStringLiteral("Installed version: 1.2.3"), installed->text());
    tap(screen()->backButton());
    ASSERT_TRUE(waitFor([&] { return w->screens().topWidget()->widgetType() == WIDGET_MAIN_SETTING; }));

    // Nothing newer: up to date.
    check["status"] = 200;
    check["body"] = "{\"ErrorCode\":200,\"Message\":\"\",\"SessionID\":\"s-2\"}";
    routes["/update"] = check;
    fake->setRoutes(routes);
    QSignalSpy ended(&programSystem().updates(), &UpdateClient::sig_checkUpdate);
    app->servers().findNewVersionInWeb();
    ASSERT_TRUE(waitFor([&] { return ended.count() == 1; }, 60000));
    w->screens().slot_widgetChanged(WIDGET_UPDATE);
    ASSERT_TRUE(waitFor([&] { return screen() != nullptr; }));
    EXPECT_EQ(QStringLiteral("You're up to date"), message());
}

TEST_F(UpdateFromServer, AFailedDownloadLeavesDownloadAndAWorkingBackButton)
{
    updatepkg::Package p;
    softwarePackage(p, "1.2.5");
    ASSERT_TRUE(p.build(www.file("Tessel6K-software-1.2.5-40.tar.xz")));
    offer("Tessel6K-software-1.2.5-40.tar.xz", "1.2.5", nginx->url("/missing/Tessel6K-software-1.2.5-40.tar.xz"));
    start();
    QSignalSpy ended(&programSystem().updates(), &UpdateClient::sig_downloadedRet);
    linkUp();
    ASSERT_TRUE(waitFor([&] { return ended.count() == 1; }, 60000));
    EXPECT_FALSE(programSystem().updates().isDownloaded());

    // Offered, not downloaded, no download running.
    w->screens().slot_widgetChanged(WIDGET_UPDATE);
    ASSERT_TRUE(waitFor([&] { return screen() != nullptr; }));
    EXPECT_EQ(QStringLiteral("Check for updates"), message());
    EXPECT_TRUE(screen()->downloadButton()->isVisible());
    EXPECT_FALSE(screen()->progress()->isVisible());

    // Download again: it fails again and says so; back still leads out.
    tap(screen()->downloadButton());
    ASSERT_TRUE(waitFor([&] { return message() == QLatin1String("Download error."); }, 60000)) << message().toStdString();
    EXPECT_TRUE(screen()->downloadButton()->isVisible());
    EXPECT_EQ("1.2.3", installed::linkOf("/opt/software/sof"));
    tap(screen()->backButton());
    ASSERT_TRUE(waitFor([&] { return w->screens().topWidget()->widgetType() == WIDGET_MAIN_SETTING; }));
}

}  // namespace

int main(int argc, char** argv)
{
    installed::runFromTree(argv, "1.2.3");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
