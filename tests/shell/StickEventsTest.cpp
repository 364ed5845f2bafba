// USB sticks on the whole program: the simulated board plugs and pulls
// sticks while the program runs; the window follows with its stick path,
// its USB icon, the storage list, the log copy and the imports from a
// stick, and the screens showing the stick's files follow its removal.
#include <gtest/gtest.h>

#include "shell/Application.h"
#include "BoardClient.h"
#include "core/CommandRunner.h"
#include "uikit/CopyWidget.h"
#include "DisplayTaps.h"
#include "screens/print/FileViewWidget.h"
#include "uikit/ImageButton.h"
#include "engine/drivers/KeyToneBuzzer.h"
#include "core/MachineConfig.h"
#include "MachineFixtures.h"
#include "shell/MainWindow.h"
#include "shell/StickPresenter.h"
#include "shell/WindowScreenStack.h"
#include "core/PathManager.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "PrintFileFixtures.h"
#include "engine/job/PrintJobService.h"
#include "PrintScreenTestSupport.h"
#include "engine/Printer.h"
#include "engine/ProjectView.h"
#include "uikit/RotatableWidget.h"
#include "ProgramAtHome.h"
#include "ShellTestSupport.h"
#include "ShortJobs.h"
#include "ShownControls.h"
#include "core/Singleton.h"
#include "uikit/StatusBar.h"
#include "core/Utils.h"
#include "system/LanguageService.h"
#include "system/UsbStickPath.h"

#include <QDir>
#include <QDirIterator>
#include <QGraphicsView>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProgressBar>

#include <linux/capability.h>
#include <linux/netlink.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace {
char arg0[] = "printer";

char* argvPlain[] = {arg0, nullptr};

// A print job of about layers x exposure seconds plus short moves.
void writeJobFile(const std::string& path, int layers, const char* exposure)
{
    ASSERT_TRUE(fixtures::writeSvgx(path, shortJob(layers, "0.4", exposure, "2023-01-13 15:27:11"))) << path;
}

// The members of a zip archive, one per line, as unzip lists them.
std::string zipMembers(const std::string& zip)
{
    return CommandRunner::run({"unzip", "-Z1", zip}, 20000).output;
}

// The zip archives in a folder.
QStringList zipsIn(const std::string& dir)
{
    return QDir(QString::fromStdString(dir)).entryList({QStringLiteral("*.zip")}, QDir::Files);
}

QStringList pngsUnder(const QString& dir)
{
    QStringList out;
    QDirIterator it(dir, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

// The shown popup with this text, of a screen or of the window.
PopupDialog* shownPopup(const QString& text)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<PopupDialog*>(w))
            if (d->isVisible() && popupText(d) == text)
                return d;
    return nullptr;
}

// Records the text of every popup as it is shown, however briefly.
struct ShownPopups : QObject {
    QStringList texts;
    ShownPopups() { qApp->installEventFilter(this); }
    ~ShownPopups() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            if (auto* d = qobject_cast<PopupDialog*>(o))
                texts << popupText(d);
        return false;
    }
};

class Sticks : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(boardAtStart());
        writeTanks({{"Tank-0", 0}}, 0);
        media = BoardClient::stickMedia("sdb1");
        ASSERT_FALSE(media.empty());
    }
    void TearDown() override
    {
        if (app) {
            Printer* p = Singleton<Printer>::instance();
            if (p->isPrinting()) {
                p->abortPrint();
                waitFor([p] { return !p->isPrinting(); }, 60000);
            }
        }
        app.reset();
    }

    // The program at home, its stick monitor listening.
    void start()
    {
        app = std::make_unique<Application>(argc, argvPlain);
        w = app->mainWindow();
        w->setVisible(true);
        fixtures::fastMotion(config()->printingPara);
        ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_MAIN && w->screens().topWidget()->isVisible(); }, 60000));
        ASSERT_TRUE(waitFor([&] { return w->stickPresenter().monitor() != nullptr; }));
        // The monitor listens once its uevent socket is bound.
        ASSERT_TRUE(waitFor(monitorListens));
    }

    MachineConfig* config() const { return Singleton<MachineConfig>::instance(); }
    int topType() const { return w->screens().topWidget() ? int(w->screens().topWidget()->widgetType()) : -1; }
    bool udiskIcon() const { return w->statusBar()->icon(BUTTON_UDISK) != nullptr; }

    // The board plugs the stick; the window has taken it (icon and path).
    void plug()
    {
        ASSERT_EQ("ok", BoardClient::plugStick("sdb1"));
        ASSERT_TRUE(waitFor([&] { return udiskIcon(); }, 20000));
        EXPECT_EQ(QStringLiteral("/media/sdb1"), programSystem().usbStick().usbPath());
    }
    void pull()
    {
        ASSERT_EQ("ok", BoardClient::pullStick("sdb1"));
        ASSERT_TRUE(waitFor([&] { return !udiskIcon(); }, 20000));
        EXPECT_EQ(QString(), programSystem().usbStick().usbPath());
    }

    // The texts of the window's popups.
    QStringList windowPopups() const
    {
        QStringList out;
        for (QLabel* l : w->findChildren<QLabel*>(QStringLiteral("popupText")))
            out << l->text();
        return out;
    }
    PopupDialog* windowPopup(const QString& text) const
    {
        for (PopupDialog* d : w->findChildren<PopupDialog*>())
            if (d->textLabel() && d->textLabel()->text() == text)
                return d;
        return nullptr;
    }
    // Waits for the window's popup starting with the text; its whole text.
    QString waitWindowPopup(const QString& start, int ms = 20000) const
    {
        QString found;
        waitFor([&] {
            for (const QString& t : windowPopups())
                if (t.startsWith(start))
                    found = t;
            return !found.isEmpty();
        }, ms);
        return found;
    }

    // A tap on the named control once it is shown and enabled.
    void tap(const char* name) { tapShown(name); }
    void expectTop(int type, int ms = 20000) { expectTopScreen(w, type, ms); }
    // Home -> Print -> a storage -> its list shows the file first.
    void openList(const char* storage, const QString& first)
    {
        tap("home.print");
        expectTop(WIDGET_DISK);
        tap(storage);
        expectTop(WIDGET_FILE_LIST);
        ASSERT_TRUE(waitFor([&] {
            auto* row = qobject_cast<ImageButton*>(findVisible("list.row0"));
            return newestPopup() == nullptr && row && row->text() == first;
        }, 20000)) << first.toStdString();
    }

    // The queue's cube printed by taps, until its first layer is under way.
    void printFromTheQueue()
    {
        openList("disk.queue", QStringLiteral("cube.svgx"));
        tap("list.row0");
        expectTop(WIDGET_FILE_VIEW);
        tap("view.print");
        expectTop(WIDGET_PRINT);
        ASSERT_TRUE(waitFor([&] { return w->printJobs().snapshot().progress.currentLayer >= 1; }, 60000));
    }

    int argc = 1;
    std::unique_ptr<Application> app;
    MainWindow* w = nullptr;
    std::string media;  // the stick's files, kept by the board across pulls
};

}  // namespace

// Plugged at home: the icon, the stick's settings imported (a mistyped one
// refused), the storage list with the stick's file and its thumbnail.
// Pulled while its list is shown: the list warns and goes home, the icon
// goes off and the stick's thumbnails go.
TEST_F(Sticks, PlugAtHomeImportsListsAndPullLeavesTheListCleanly)
{
    writeFile(media + "/General_RT7.json", "{\"MachineName\":\"Imp\"}");
    // A mistyped value is refused; the program goes on.
    writeFile(media + "/PrinterConfig_RT7.json", "{\"XRes\":\"abc\"}");
    writeJobFile(media + "/cube_usb.svgx", 3, "0.5");
    start();
    const unsigned xres = config()->XRes;

    plug();
    EXPECT_TRUE(logHas("USB Device Exist (/media/sdb1)"));
    ASSERT_FALSE(waitWindowPopup(QStringLiteral("Printer config")).isEmpty());
    const QStringList texts = windowPopups();
    EXPECT_TRUE(texts.contains(QStringLiteral("General config successfully loaded."))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Printer config failed to load."))) << texts.join('|').toStdString();
    EXPECT_EQ(2, texts.size()) << texts.join('|').toStdString();
    EXPECT_EQ("Imp", config()->MachineName.get());
    EXPECT_NE(std::string::npos, readFile("/data/etc/General.json").find("\"Imp\"")) << "saved";
    EXPECT_EQ(xres, config()->XRes);
    EXPECT_TRUE(logHas("Imported General_RT7.json from the stick: {\"MachineName\":\"Imp\"}"));
    // The stick's files stay on the stick.
    EXPECT_TRUE(QFile::exists(QString::fromStdString(media + "/General_RT7.json")));
    w->popups()->closeAll();

    // The storage chooser leads to the stick's files.
    openList("disk.usb", QStringLiteral("cube_usb.svgx"));
    const QString thumbs = QStringLiteral("/tmp/.thumb/udisk");
    ASSERT_TRUE(waitFor([&] { return !pngsUnder(thumbs).isEmpty(); })) << "the stick file's thumbnail";

    pull();
    EXPECT_TRUE(logHas("USB Device Not Exist"));
    EXPECT_TRUE(pngsUnder(thumbs).isEmpty()) << pngsUnder(thumbs).join(' ').toStdString();
    // The list of the stick's files says so and goes home on "Ok".
    PopupDialog* warning = nullptr;
    ASSERT_TRUE(waitFor([&] { return (warning = shownPopup(QStringLiteral("USB drive not found"))) != nullptr; }));
    click(warning->buttonI());
    expectTop(WIDGET_MAIN);
    EXPECT_EQ(nullptr, newestPopup());
    // A new stick is taken as before.
    plug();
}

// The log copy asked for by "sync_flag": the "copy log" popup while the
// archive is made, the archive on the stick with the logs in it; and the
// General import's popup in the face the Italian texts take, opened while
// the log copy's popup is up: it stays on the display after that one
// closes, until the user answers it.
TEST_F(Sticks, SyncFlagCopiesTheLogsOntoTheStick)
{
    writeFile(media + "/sync_flag", "");
    writeFile(media + "/General_RT7.json", "{\"MachineName\":\"Imp\"}");
    start();
    // An (empty) Italian translation, so the language can be chosen.
    const QString translations = Singleton<PathManager>::instance()->get(PATH_TRANSLATION);
    QDir().mkpath(translations);
    writeFile((translations + "/lumeria_it_IT.qm").toStdString(),
              std::string("\x3c\xb8\x64\x18\xca\xef\x9c\x95\xcd\x21\x1c\xbf\x60\xa1\xbd\xdd", 16));
    // Secrets beside them, which never leave the machine in an archive.
    writeFile("/data/etc/wifipass.cfg", "Home Net=hunter22\n");
    writeFile("/data/etc/wifi.cfg", "network={\n}\n");
    writeFile("/data/etc/KVCloudRegCode.txt", "ABC123");
    // An older log beside the program's own.
    {
        std::string noise(1 << 20, '\0');
        unsigned x = 12345;
        for (char& c : noise)
            c = char((x = x * 1103515245u + 12345u) >> 24);
        writeFile("/data/var/old.log", noise);
    }
    ASSERT_EQ(0, programSystem().languages().loadLanguage(QStringLiteral("it_IT")));

    ShownPopups shown;
    ASSERT_EQ("ok", BoardClient::plugStick("sdb1"));
    ASSERT_TRUE(waitFor([&] { return shown.texts.contains(QStringLiteral("copy log")); }, 20000));
    ASSERT_TRUE(waitFor([] { return logHas("logs to U disk"); }, 120000));
    ASSERT_TRUE(waitFor([&] { return windowPopup(QStringLiteral("copy log")) == nullptr; }))
        << "the popup closes when the archive is made";
    EXPECT_TRUE(logHas("Sync 0 logs to U disk"));

    const QStringList zips = zipsIn(media);
    ASSERT_EQ(1, zips.size()) << zips.join(' ').toStdString();
    const std::string members = zipMembers(media + "/" + zips[0].toStdString());
    for (const char* log : {"data/var/Tessel6K.log", "data/var/old.log"})
        EXPECT_NE(std::string::npos, members.find(log)) << log << " in\n" << members;
    for (const char* secret : {"wifipass.cfg", "wifi.cfg", "KVCloudRegCode.txt"})
        EXPECT_EQ(std::string::npos, members.find(secret)) << secret << " in\n" << members;
    EXPECT_TRUE(QFile::exists(QString::fromStdString(media + "/sync_flag"))) << "the marker stays";

    PopupDialog* general = windowPopup(QStringLiteral("General config successfully loaded."));
    ASSERT_NE(nullptr, general);
    EXPECT_EQ(25, general->textPixelSize());
    // Still on the display once the log copy's popup has gone: shown, and a
    // finger on its button reaches it.
    EXPECT_EQ(shownPopup(general->textLabel()->text()), general) << "the import's message left the screen";
    QGraphicsView* display = w->scene()->view();
    std::string why;
    ASSERT_TRUE(taps::tapMiddle(display, general->buttonI(), &why)) << why;
    EXPECT_TRUE(waitFor([&] { return taps::shownPopups().isEmpty(); }, 5000)) << "answered, it goes";
}

// A stick without the marker gets no archive; in English the General
// popup keeps the popup's own face.
TEST_F(Sticks, NoArchiveWithoutTheMarker)
{
    writeFile(media + "/General_RT7.json", "{\"MachineName\":\"Imp\"}");
    start();
    ShownPopups shown;
    plug();
    ASSERT_FALSE(waitWindowPopup(QStringLiteral("General config")).isEmpty());
    EXPECT_FALSE(shown.texts.contains(QStringLiteral("copy log")));
    PopupDialog* general = windowPopup(QStringLiteral("General config successfully loaded."));
    ASSERT_NE(nullptr, general);
    EXPECT_NE(25, general->textPixelSize());
    EXPECT_TRUE(zipsIn(media).isEmpty());
}

// The light mask from a stick, for machines of several turns: a mask is
// taken when it has the machine's size once turned as the machine turns
// its images; it is saved as 8-bit grey where the machine's own loader
// takes it, and leaves the stick. Anything else leaves both as they were.
TEST_F(Sticks, MaskImportByMachineTurnAndMaskSize)
{
    struct Row {
        const char* what;
        float rotate;
        int width, height;
        QImage::Format format;
        const char* result;  // after the file name
        QPoint marker;       // where the stick's top-left pixel lands
    };
    const Row rows[] = {
        {"right size", 0, 240, 150, QImage::Format_RGB32, " Load successful", QPoint(0, 0)},
        {"wrong size", 0, 150, 240, QImage::Format_RGB32, " Resolution error", QPoint()},
        {"quarter turn", 90, 150, 240, QImage::Format_RGB32, " Load successful", QPoint(239, 0)},
        {"three quarter turn, 8 bit", 270, 150, 240, QImage::Format_Grayscale8, " Load successful",
         QPoint(0, 149)},
        {"quarter turn, mask not turned", 90, 240, 150, QImage::Format_RGB32, " Resolution error", QPoint()},
        {"one bit per pixel", 0, 240, 150, QImage::Format_Mono, " depth error", QPoint()},
    };
    start();
    const QString stickMask = Utils::getMaskPath(QString::fromStdString(media));
    const QString name = QFileInfo(stickMask).fileName();
    const QString saved = Utils::getMaskPath(QStringLiteral("/data/etc"));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        config()->XRes = 240;
        config()->YRes = 150;
        config()->Rotate = r.rotate;
        QFile::remove(saved);
        QImage mask(r.width, r.height, r.format);
        if (r.format == QImage::Format_Mono) {
            mask.fill(1);
        } else {
            mask.fill(QColor(100, 100, 100));
            mask.setPixelColor(0, 0, QColor(200, 200, 200));
        }
        ASSERT_TRUE(mask.save(stickMask));
        const QByteArray stickBytes = fileBytes(stickMask);

        plug();
        const QString text = waitWindowPopup(QStringLiteral("mask-"));
        EXPECT_EQ(name + QString::fromLatin1(r.result), text);
        EXPECT_TRUE(logHas("Mask import: " + (name + QString::fromLatin1(r.result)).toStdString()));
        if (std::string(r.result) == " Load successful") {
            EXPECT_FALSE(QFile::exists(stickMask)) << "taken off the stick";
            QImage back;
            ASSERT_TRUE(back.load(saved));
            EXPECT_EQ(8, back.depth());
            EXPECT_EQ(QSize(240, 150), back.size());
            EXPECT_EQ(200, qGray(back.pixel(r.marker)));
            EXPECT_EQ(100, qGray(back.pixel(120, 75)));
            // The machine's own mask loader takes it.
            ProjectView view;
            EXPECT_EQ(0, view.loadMaskImage(saved.toStdString()));
        } else {
            EXPECT_FALSE(QFile::exists(saved)) << "nothing saved";
            EXPECT_EQ(stickBytes, fileBytes(stickMask)) << "the stick keeps its mask";
        }
        w->popups()->closeAll();
        pull();
        QFile::remove(stickMask);
    }
}

// The light-calibration file from a stick (the window offers it when asked):
// "No" leaves everything; "Yes" copies it into the settings folder, where
// it replaces an older one, and takes it off the stick; a copy that fails
// keeps the older one.
TEST_F(Sticks, CalibrationFileFromTheStick)
{
    writeFile(media + "/a.brellis", "calibration from the stick");
    start();
    writeFile("/data/etc/old.brellis", "older calibration");
    plug();
    const QString question = QStringLiteral("Load Brellis File ?");

    w->stickPresenter().askLoadBrellisFile(QStringLiteral("/media/sdb1"));
    ASSERT_NE(nullptr, shownPopup(question));
    click(shownPopup(question)->buttonII());
    EXPECT_TRUE(QFile::exists(QStringLiteral("/media/sdb1/a.brellis")));
    EXPECT_EQ("older calibration", readFile("/data/etc/old.brellis"));

    // The target cannot be written: the older file stays.
    QDir().mkpath(QStringLiteral("/data/etc/a.brellis"));
    w->stickPresenter().askLoadBrellisFile(QStringLiteral("/media/sdb1"));
    click(shownPopup(question)->buttonI());
    ASSERT_TRUE(waitFor([&] { return shownPopup(QStringLiteral("Copy file fail")) != nullptr; }));
    EXPECT_EQ("older calibration", readFile("/data/etc/old.brellis"));
    EXPECT_TRUE(QFile::exists(QStringLiteral("/media/sdb1/a.brellis")));
    w->popups()->closeAll();
    QDir(QStringLiteral("/data/etc/a.brellis")).removeRecursively();

    w->stickPresenter().askLoadBrellisFile(QStringLiteral("/media/sdb1"));
    click(shownPopup(question)->buttonI());
    ASSERT_TRUE(waitFor([&] { return shownPopup(QStringLiteral("The file has been copied")) != nullptr; }));
    EXPECT_EQ("calibration from the stick", readFile("/data/etc/a.brellis"));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/data/etc/old.brellis")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/media/sdb1/a.brellis")));
    EXPECT_TRUE(logHas("Light calibration a.brellis imported from the stick"));
}

// A stick plugged during a print changes nothing of the job: no import (of
// any of the four: general, printing parameters, printer configuration,
// mask image), no popup of one, the settings and the motor's speed as they
// were, the job's file and number, the print screen and an ordinary end. The log copy still runs. The same stick
// plugged again once the machine is idle is imported.
TEST_F(Sticks, PlugDuringAPrintChangesNothingOfTheJob)
{
    writeFile(media + "/sync_flag", "");
    writeFile(media + "/General_RT7.json", "{\"MachineName\":\"Imp\"}");
    writeFile(media + "/PrintingPara_RT7.json", "{\"WaitTime\":{\"SettleTime\":9000}}");
    // The homing block at 3 mm/s: 4800 micro-steps a second on the FPGA.
    writeFile(media + "/PrinterConfig_RT7.json", "{\"ZMotor\":{\"MotorParaI\":{\"V\":3}}}");
    const std::string slowSpeed = "5A21000000" "0012C0";
    const QString stickMask = Utils::getMaskPath(QString::fromStdString(media));
    start();
    {
        QImage mask(int(config()->XRes), int(config()->YRes), QImage::Format_Grayscale8);
        mask.fill(128);
        ASSERT_TRUE(mask.save(stickMask));
    }
    writeJobFile("/data/model/cube.svgx", 14, "0.5");
    const std::string name = config()->MachineName.get();
    const unsigned settle = config()->printingPara.SettleTime;
    const float homingSpeed = config()->ZMotor.MotorParaI.V;

    ASSERT_NO_FATAL_FAILURE(printFromTheQueue());
    PrintJobService& jobs = w->printJobs();
    const JobSnapshot before = jobs.snapshot();
    ASSERT_TRUE(before.printing());

    const std::string plugged = BoardClient::mark("plugged");
    plug();
    ASSERT_TRUE(waitFor([] { return logHas("logs to U disk"); }, 120000)) << "the log copy runs while printing";
    EXPECT_FLOAT_EQ(homingSpeed, config()->ZMotor.MotorParaI.V);
    for (const std::string& u : BoardClient::only(BoardClient::journalSince(plugged), "uart"))
        EXPECT_NE(0u, u.rfind(slowSpeed, 0)) << "the running machine's motor speed changed";
    EXPECT_EQ(1, zipsIn(media).size());
    EXPECT_EQ(name, config()->MachineName.get());
    EXPECT_EQ(settle, config()->printingPara.SettleTime);
    for (const QString& t : windowPopups())
        EXPECT_TRUE(t == QLatin1String("copy log")) << t.toStdString();
    EXPECT_TRUE(QFile::exists(stickMask));
    EXPECT_FALSE(QFile::exists(Utils::getMaskPath(QStringLiteral("/data/etc"))));
    const JobSnapshot during = jobs.snapshot();
    EXPECT_EQ(before.jobId, during.jobId);
    EXPECT_EQ(before.path, during.path);
    EXPECT_TRUE(during.printing());
    EXPECT_EQ(WIDGET_PRINT, topType());

    ASSERT_TRUE(waitFor([&] { return !jobs.snapshot().active() && jobs.snapshot().bookedId == before.jobId; },
                        120000));
    const PrintJobRecord job = Singleton<Printer>::instance()->getLastJob();
    EXPECT_EQ(PrintJobRecord::Completed, job.ending) << "error " << job.errorCode;
    EXPECT_EQ(13, job.lastLayer);
    EXPECT_EQ(name, config()->MachineName.get());
    ASSERT_TRUE(waitFor([&] { return topType() != WIDGET_PRINT; }));
    w->popups()->closeAll();

    // Idle again: the same stick is imported.
    pull();
    plug();
    EXPECT_FALSE(waitWindowPopup(QStringLiteral("General config successfully loaded.")).isEmpty());
    EXPECT_FALSE(waitWindowPopup(QStringLiteral("Printing parameter successfully loaded.")).isEmpty());
    EXPECT_FALSE(waitWindowPopup(QStringLiteral("Printer config successfully loaded.")).isEmpty());
    EXPECT_FLOAT_EQ(3.0f, config()->ZMotor.MotorParaI.V);
    EXPECT_EQ("Imp", config()->MachineName.get());
    EXPECT_EQ(9000u, config()->printingPara.SettleTime);
    EXPECT_FALSE(waitWindowPopup(QFileInfo(stickMask).fileName() + " Load successful").isEmpty());
}

// A stick pulled during a print warns with the long beep; pulled while the
// machine is idle it sounds nothing (the key tone is off, so taps are silent).
TEST_F(Sticks, PulledDuringAPrintSoundsTheLongBeep)
{
    KeyToneBuzzer::setLine(kBuzzerLine);
    start();
    config()->KeyToneFlag = false;
    writeJobFile("/data/model/cube.svgx", 14, "0.5");
    plug();
    w->popups()->closeAll();
    // The start-up beeps are over.
    ASSERT_TRUE(waitFor([] { return readFile("/sys/class/gpio/gpio66/value").compare(0, 1, "0") == 0; }, 5000));

    const std::string idle = BoardClient::mark("pulled idle");
    pull();
    plug();
    w->popups()->closeAll();
    EXPECT_TRUE(buzzerSince(idle).empty()) << "no beep for a stick pulled while idle";

    ASSERT_NO_FATAL_FAILURE(printFromTheQueue());
    PrintJobService& jobs = w->printJobs();
    const std::string printing = BoardClient::mark("pulled printing");
    pull();
    ASSERT_TRUE(waitFor([&] { return buzzerSince(printing).size() >= 2; }, 5000));
    EXPECT_EQ(buzzerSince(printing), (std::vector<std::string>{"66 1", "66 0"}));
    EXPECT_TRUE(jobs.snapshot().printing()) << "the job goes on";
}

// A stick pulled while a file is copied from it: the copy stops with its
// error, the printer keeps no part of the file, and the screen goes back.
TEST_F(Sticks, PulledDuringACopyFromItLeavesNoPartialFile)
{
    writeJobFile(media + "/big.svgx", 3, "0.5");
    {
        // Made large by a long tail, so the copy is still running when the
        // stick goes; it still ends as a print file ends.
        std::string pad(256 << 20, ' ');
        std::ofstream out(media + "/big.svgx", std::ios::app);
        out << "<!--" << pad << "-->\n</svg>\n";
    }
    start();
    plug();
    openList("disk.usb", QStringLiteral("big.svgx"));
    tap("list.row0");
    expectTop(WIDGET_FILE_VIEW);
    tap("view.copy");
    CopyWidget* copy = nullptr;
    ASSERT_TRUE(waitFor([&] { return (copy = FileViewWidget::copyWidget()) != nullptr; }));
    QProgressBar* bar = copy->progressBar();
    ASSERT_TRUE(waitFor([&] { return bar->value() > 1; }, 60000));
    ASSERT_LT(bar->value(), 90) << "the copy is still running";
    ASSERT_EQ("ok", BoardClient::pullStick("sdb1"));

    PopupDialog* error = nullptr;
    ASSERT_TRUE(waitFor([&] { return (error = shownPopup(QStringLiteral("File copy error"))) != nullptr; }, 60000));
    EXPECT_TRUE(QDir(QStringLiteral("/data/model"))
                    .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty())
        << QDir(QStringLiteral("/data/model")).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
    click(error->buttonI());
    expectTop(WIDGET_DISK);
    EXPECT_FALSE(udiskIcon());
    EXPECT_EQ(nullptr, FileViewWidget::copyWidget());
}

// Only the kernel tells of sticks: a "remove" of the plugged stick sent by
// a process of the board, root or a user allowed to send to the group, is
// ignored; the stick stays.
TEST_F(Sticks, AForgedUeventFromAProcessIsIgnored)
{
    start();
    plug();
    struct Sender {
        const char* what;
        uid_t uid;
    };
    for (const Sender& s : {Sender{"root process", 0}, Sender{"user process", 65534}}) {
        SCOPED_TRACE(s.what);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (s.uid != 0) {
                // A user that keeps the right to send to netlink groups.
                ::prctl(PR_SET_KEEPCAPS, 1);
                if (::setgid(s.uid) != 0 || ::setuid(s.uid) != 0)
                    ::_exit(2);
                __user_cap_header_struct h = {_LINUX_CAPABILITY_VERSION_3, 0};
                __user_cap_data_struct d[2] = {};
                d[CAP_NET_ADMIN / 32].effective = d[CAP_NET_ADMIN / 32].permitted = 1u << (CAP_NET_ADMIN % 32);
                if (::syscall(SYS_capset, &h, d) != 0)
                    ::_exit(3);
            }
            const int fd = ::socket(AF_NETLINK, SOCK_DGRAM, NETLINK_KOBJECT_UEVENT);
            struct sockaddr_nl to = {};
            to.nl_family = AF_NETLINK;
            to.nl_groups = 1;
            static const char msg[] = "remove@/devices/platform/soc/1c1b000.usb/usb3/3-1/3-1:1.0/host0/target0:0:0/"
                                      "0:0:0:0/block/sdb/sdb1\0ACTION=remove\0SUBSYSTEM=block\0DEVNAME=sdb1";
            const bool sent =
                fd >= 0 && ::sendto(fd, msg, sizeof msg, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) > 0;
            ::_exit(sent ? 0 : 4);
        }
        int status = 0;
        ASSERT_EQ(child, ::waitpid(child, &status, 0));
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(0, WEXITSTATUS(status)) << "the forged event was sent";
        const std::string seen = "uid " + std::to_string(s.uid) + " ignored";
        ASSERT_TRUE(waitFor([&] { return logHas(seen); })) << seen;
        EXPECT_TRUE(udiskIcon());
        EXPECT_EQ(QStringLiteral("/media/sdb1"), programSystem().usbStick().usbPath());
        EXPECT_NE(std::string::npos, readFile("/proc/mounts").find(" /media/sdb1 ")) << "still mounted";
    }
    // The kernel's own removal is taken.
    pull();
}
