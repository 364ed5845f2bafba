// Taps where a finger would: at the middle of every visible, enabled button of
// every built screen, through the display (the window system's pointer path
// into the view that shows the window and its popups), never by sending
// events to the button itself. A widget lying over a button takes such a tap,
// and the test names it. Each tap must reach its button and do what the
// button is for. The whole program runs on the simulated board.
#include <gtest/gtest.h>

#include "shell/Application.h"
#include "BoardClient.h"
#include "uikit/CheckBox.h"
#include "DisplayTaps.h"
#include "screens/print/FileViewWidget.h"
#include "uikit/HLLabel.h"
#include "uikit/IconButton.h"
#include "uikit/ImageButton.h"
#include "core/MachineConfig.h"
#include "MachineFixtures.h"
#include "shell/MainWindow.h"
#include "engine/job/PrintJobService.h"
#include "shell/WindowScreenStack.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "PrintFileFixtures.h"
#include "PrintScreenTestSupport.h"
#include "screens/print/PrintWidget.h"
#include "engine/Printer.h"
#include "uikit/RotatableWidget.h"
#include "ProgramAtHome.h"
#include "ShellTestSupport.h"
#include "core/Singleton.h"
#include "core/Utils.h"
#include "engine/files/PrintFiles.h"

#include <QAbstractButton>
#include <QDir>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <map>
#include <memory>

namespace {
char arg0[] = "printer";
char* argvPlain[] = {arg0, nullptr};

// Parts of a popup that only frame it; they are no controls.
bool isFrame(const QAbstractButton* b)
{
    return b->objectName() == QLatin1String("popupBody") || b->objectName() == QLatin1String("popupCorner");
}

// The controls of a surface (a screen or a popup) a finger can use.
QList<QAbstractButton*> controlsOf(QWidget* surface)
{
    QList<QAbstractButton*> out;
    if (!surface)
        return out;
    for (QAbstractButton* b : surface->findChildren<QAbstractButton*>()) {
        if (b->isVisible() && b->isEnabled() && !isFrame(b) &&
            !b->testAttribute(Qt::WA_TransparentForMouseEvents) && b->width() > 0 && b->height() > 0)
            out << b;
    }
    return out;
}

QString nameOf(const QAbstractButton* b, int index)
{
    const QString n = b->objectName().isEmpty() ? QStringLiteral("(unnamed %1)").arg(b->metaObject()->className())
                                                : b->objectName();
    return QStringLiteral("%1 #%2 \"%3\" at %4,%5 %6x%7")
        .arg(n)
        .arg(index)
        .arg(b->text())
        .arg(b->mapTo(b->window(), QPoint()).x())
        .arg(b->mapTo(b->window(), QPoint()).y())
        .arg(b->width())
        .arg(b->height());
}

// The popups shown over the window, newest last.
using taps::shownPopups;

class Taps : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(boardAtStart());
        writeTanks({{"Tank-0", 100}, {"Tank-1", 0}}, 0);
        app = std::make_unique<Application>(argc, argvPlain);
        w = app->mainWindow();
        w->setVisible(true);
        fixtures::fastMotion(Singleton<MachineConfig>::instance()->printingPara);
        ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_MAIN && w->screens().topWidget()->isVisible(); }, 60000));
    }
    void TearDown() override
    {
        stopPrint();
        app.reset();
    }

    int topType() const { return w->screens().topWidget() ? int(w->screens().topWidget()->widgetType()) : -1; }
    Printer* printer() const { return Singleton<Printer>::instance(); }
    QGraphicsView* display() const { return w->scene()->view(); }

    QPoint onDisplay(QWidget* widget, const QPoint& local) const { return taps::onDisplay(display(), widget, local); }
    QString underFinger(const QPoint& at) const { return taps::underFinger(display(), at); }
    void tapDisplay(const QPoint& at) { taps::tapAt(display(), at); }
    bool tapMiddle(QAbstractButton* b, std::string& why) { return taps::tapMiddle(display(), b, &why); }
    void tapNamed(QWidget* surface, const char* name)
    {
        QAbstractButton* b = nullptr;
        ASSERT_TRUE(waitFor([&] {
            b = surface ? surface->findChild<QAbstractButton*>(QLatin1String(name)) : nullptr;
            return b && b->isVisible() && b->isEnabled();
        }, 60000)) << name;
        std::string why;
        ASSERT_TRUE(tapMiddle(b, why)) << name << ": " << why;
    }

    void closePopups()
    {
        for (BaseWidget* s : w->screens().widgets())
            s->popupManager()->closeAll();
        w->popups()->closeAll();
        waitFor([] { return shownPopups().isEmpty(); }, 5000);
    }
    void request(WidgetType type, const QString& text = QString())
    {
        w->screens().slot_widgetChanged(type, text);
        waitFor([&] { return topType() == int(type) && w->screens().topWidget()->isEnabled(); }, 20000);
        settle();
    }
    void settle() { taps::settle(); }
    void stopPrint()
    {
        if (Singleton<Printer>::exists() && printer()->isPrinting()) {
            printer()->abortPrint();
            waitFor([&] { return !printer()->isPrinting() && !w->printJobs().isWatching(); }, 60000);
        }
    }
    // A print of this file under way, its screen on top with the buttons
    // usable.
    void printing(const QString& file)
    {
        if (!printer()->isPrinting()) {
            closePopups();
            request(WIDGET_MAIN);
            request(WIDGET_FILE_VIEW, file);
            auto* view = qobject_cast<FileViewWidget*>(w->screens().topWidget());
            ASSERT_NE(view, nullptr);
            view->slot_svgViewPrint();
            ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_PRINT; }, 20000));
        }
        closePopups();
        if (topType() != WIDGET_PRINT)
            request(WIDGET_PRINT, file);
        auto* print = qobject_cast<PrintWidget*>(w->screens().topWidget());
        ASSERT_NE(print, nullptr);
        ASSERT_TRUE(waitFor([&] {
            return printer()->getPrintStatus() == PrintStatusPrinting && print->pauseButton()->isEnabled() &&
                   print->abortButton()->isEnabled();
        }, 60000));
    }
    void saveShot(const std::string& name)
    {
        QDir().mkpath(QStringLiteral(SHELL_TEST_SHOTS_DIR "/taps"));
        display()->grab().save(QString::fromStdString(SHELL_TEST_SHOTS_DIR "/taps/" + name + ".png"));
    }

    int argc = 1;
    std::unique_ptr<Application> app;
    MainWindow* w = nullptr;
};

// A print file of many short layers: a job that runs long enough for the
// taps on its screen.
void writeLongJob(const QString& path)
{
    fixtures::SvgxFile f = fixtures::SvgxFile::withLayers(400);
    fixtures::setAttribute(f.printParams, "slicetime", "2023-01-13 15:27:11");
    fixtures::setAttribute(f.printParams, "materialname", "Resin-A");
    fixtures::setAttribute(*f.projectionTime, "attachlayer", "1");
    fixtures::setAttribute(*f.projectionTime, "buildinlayer", "1");
    fixtures::setAttribute(*f.projectionTime, "attachtime", "0.4");
    fixtures::setAttribute(*f.projectionTime, "basetime", "0.5");
    ASSERT_TRUE(fixtures::writeSvgx(path.toStdString(), f)) << path.toStdString();
}

}  // namespace

// Every control of every built screen, tapped in its middle: the control takes
// the tap and does its work.
TEST_F(Taps, EveryControlOfEveryScreenTakesATapInItsMiddle)
{
    // Only this run's misses are left behind as pictures.
    QDir shots(QStringLiteral(SHELL_TEST_SHOTS_DIR "/taps"));
    for (const QString& old : shots.entryList({QStringLiteral("*-missed-*.png")}))
        shots.remove(old);
    const QString job = QStringLiteral("/data/model/a model file with a name far too long for its row.svgx");
    writeLongJob(job);
    fixtures::SvgxFile small = fixtures::SvgxFile::withLayers(3);
    ASSERT_TRUE(fixtures::writeSvgx("/data/model-history/old.svgx", small));
    const QString spare = QStringLiteral("/data/model/spare.svgx");

    // The tank table as at the start (the records screen writes it back
    // when it goes).
    const auto tanks = [] { writeTanks({{"Tank-0", 100}, {"Tank-1", 0}}, 0); };
    const auto topIs = [this](int type) { return [this, type] { return topType() == type; }; };
    const auto popupSays = [](const char* text) {
        return [text] {
            for (QWidget* p : shownPopups())
                if (popupText(p).startsWith(QLatin1String(text)))
                    return true;
            return false;
        };
    };
    const auto tankDialogShown = [] {
        for (QWidget* p : shownPopups())
            if (p->inherits("TankDialog"))
                return true;
        return false;
    };
    // A screen opened fresh by the window, its popups closed.
    const auto screen = [this](WidgetType type, QString text = QString(),
                               std::function<void()> before = std::function<void()>()) {
        return [this, type, text, before] {
            stopPrint();
            closePopups();
            request(WIDGET_MAIN);
            if (before)
                before();
            if (type != WIDGET_MAIN)
                request(type, text);
            return static_cast<QWidget*>(w->screens().topWidget());
        };
    };
    const auto newestPopupOver = [this](std::function<QWidget*()> open, const char* opener) {
        return [this, open, opener]() -> QWidget* {
            QWidget* s = open();
            tapNamed(s, opener);
            return shownPopups().isEmpty() ? nullptr : shownPopups().last();
        };
    };

    struct Case {
        const char* name;
        std::function<QWidget*()> open;  // shows the surface and gives it
        std::map<QString, std::function<bool()>> does;  // by control: its work
    };
    const std::vector<Case> cases = {
        {"home", screen(WIDGET_MAIN),
         {{"home.print", topIs(WIDGET_DISK)},
          {"home.manual", topIs(WIDGET_Z_MOVE)},
          {"home.trayClean", topIs(WIDGET_RESIDUE)},
          {"home.tools", topIs(WIDGET_MAIN_TOOLING)},
          {"home.network", topIs(WIDGET_NETWORK_SELECT)},
          {"home.system", topIs(WIDGET_MAIN_SETTING)}}},
        {"storage", screen(WIDGET_DISK),
         {{"disk.queue", topIs(WIDGET_FILE_LIST)},
          {"disk.history", topIs(WIDGET_FILE_LIST)},
          {"btnBack", topIs(WIDGET_MAIN)}}},
        {"file-list", [this, screen] {
             QWidget* s = screen(WIDGET_FILE_LIST, QStringLiteral("/data/model"))();
             waitFor([&] {
                 auto* row = qobject_cast<QAbstractButton*>(findVisible("list.row0"));
                 auto* list = qobject_cast<BaseWidget*>(s);
                 return row && !row->text().isEmpty() && list->backButton()->isEnabled() &&
                        shownPopups().isEmpty();
             }, 20000);
             return s;
         },
         {{"list.row0", topIs(WIDGET_FILE_VIEW)}, {"btnBack", topIs(WIDGET_DISK)}}},
        {"file-details", screen(WIDGET_FILE_VIEW, job),
         {{"view.print", topIs(WIDGET_PRINT)},
          {"view.delete", popupSays("Delete file ?")},
          {"view.copy", popupSays("USB drive not found")},
          {"view.info2", tankDialogShown},
          {"btnBack", topIs(WIDGET_FILE_LIST)}}},
        {"file-details-history", screen(WIDGET_FILE_VIEW, QStringLiteral("/data/model-history/old.svgx")),
         {{"view.print", topIs(WIDGET_PRINT)}, {"btnBack", topIs(WIDGET_FILE_LIST)}}},
        {"tank-choice", newestPopupOver(screen(WIDGET_FILE_VIEW, job), "view.info2"),
         {{"tankDialog.confirm", [tankDialogShown] { return !tankDialogShown(); }}}},
        {"delete-question",
         newestPopupOver(
             [screen, spare, small] {
                 EXPECT_TRUE(fixtures::writeSvgx(spare.toStdString(), small));
                 return screen(WIDGET_FILE_VIEW, spare)();
             },
             "view.delete"),
         {{"popupButtonI", [spare] { return !Utils::isFileExist(spare); }},
          {"popupButtonII", [spare] { return shownPopups().isEmpty() && Utils::isFileExist(spare); }}}},
        {"print", [this, job] {
             printing(job);
             return static_cast<QWidget*>(w->screens().topWidget());
         },
         {{"print.pause", popupSays("Are you sure you want to pause the print job?")},
          {"print.abort", popupSays("Are you sure you want to cancel the print job?")},
          {"print.detail", topIs(WIDGET_PRINT_DETAIL)}}},
        {"print-details", [this, job] {
             printing(job);
             request(WIDGET_PRINT_DETAIL, job);
             return static_cast<QWidget*>(w->screens().topWidget());
         },
         {{"btnBack", topIs(WIDGET_PRINT)}}},
        {"tank-records", screen(WIDGET_TANK_RECORD, QString(), tanks), {{"btnBack", topIs(WIDGET_MAIN_TOOLING)}}},
        {"guidance", screen(WIDGET_GUIDANCE), {{"btnBack", topIs(WIDGET_MAIN_TOOLING)}}},
        {"information-pages", screen(WIDGET_MATERIALS_INFO), {{"btnBack", topIs(WIDGET_MAIN_SETTING)}}},
        {"network-page", screen(WIDGET_NETWORK_SELECT),
         {{"network.open", topIs(WIDGET_WLAN)}, {"btnBack", topIs(WIDGET_MAIN)}}},
        {"wifi-list", screen(WIDGET_WLAN), {{"btnBack", topIs(WIDGET_NETWORK_SELECT)}}},
        {"hotspot", screen(WIDGET_HOTSPOT),
         {{"hotspot.name", topIs(WIDGET_INPUT)},
          {"hotspot.password", topIs(WIDGET_INPUT)},
          {"btnBack", topIs(WIDGET_NETWORK_SELECT)}}},
        {"layer-test", screen(WIDGET_INSIDE_FILE_TEST, job), {}},
        {"keyboard", [this, screen, tanks] {
             screen(WIDGET_TANK_RECORD, QString(), tanks)();
             request(WIDGET_INPUT, QStringLiteral("ALL"));
             return static_cast<QWidget*>(w->screens().topWidget());
         },
         {}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* surface = c.open();
        ASSERT_NE(surface, nullptr) << c.name;
        saveShot(c.name);
        QStringList names;
        const QList<QAbstractButton*> controls = controlsOf(surface);
        for (int i = 0; i < controls.size(); ++i)
            names << controls[i]->objectName();
        EXPECT_FALSE(names.isEmpty()) << c.name << ": no controls";
        for (auto& d : c.does)
            EXPECT_TRUE(names.contains(d.first)) << c.name << ": no control " << d.first.toStdString();

        for (int i = 0; i < names.size(); ++i) {
            surface = i == 0 ? surface : c.open();
            ASSERT_NE(surface, nullptr) << c.name;
            const QList<QAbstractButton*> now = controlsOf(surface);
            ASSERT_EQ(now.size(), names.size()) << c.name << ": the controls changed on opening again";
            QAbstractButton* b = now[i];
            const std::string what = std::string(c.name) + ": " + nameOf(b, i).toStdString();
            std::string why;
            if (!tapMiddle(b, why)) {
                ADD_FAILURE() << what << " did not take a tap in its middle: " << why;
                saveShot(std::string(c.name) + "-missed-" + std::to_string(i));
                continue;
            }
            const auto it = c.does.find(names[i]);
            if (it != c.does.end()) {
                EXPECT_TRUE(waitFor(it->second, 20000)) << what << ": the tap did not do its work";
            }
        }
    }
}

// The road of the issue that started this test: a print paused and resumed
// by taps on the middle of the pause icon, through the question's "Yes".
TEST_F(Taps, PauseAndResumeByTappingTheIconsMiddle)
{
    const QString job = QStringLiteral("/data/model/cube.svgx");
    writeLongJob(job);
    // The preview is taken out of the file as the file list does (a file of
    // the machine's own folder).
    PrintFiles::getThumbPath(job, nullptr);
    printing(job);
    auto* print = qobject_cast<PrintWidget*>(w->screens().topWidget());
    ASSERT_NE(print, nullptr);
    saveShot("print-running");

    // The file's thumbnail is shown whole inside the progress ring.
    auto* preview = print->findChild<QLabel*>(QStringLiteral("print.preview"));
    auto* ring = print->findChild<QWidget*>(QStringLiteral("print.ring"));
    ASSERT_TRUE(preview && ring);
    ASSERT_FALSE(preview->pixmap(Qt::ReturnByValue).isNull()) << "no thumbnail";
    const QRect shown(preview->mapTo(print, QPoint()), preview->size());
    const QPointF centre = QRectF(ring->geometry()).center();
    const double inner = ring->width() / 2.0 - 10;  // the band is 10 px wide
    for (const QPoint& corner : {shown.topLeft(), shown.topRight(), shown.bottomLeft(), shown.bottomRight()}) {
        const QPointF d = QPointF(corner) - centre;
        EXPECT_LT(std::hypot(d.x(), d.y()), inner) << "a corner of the thumbnail lies under the ring";
    }

    tapNamed(print, "print.pause");
    ASSERT_TRUE(waitFor([] { return !shownPopups().isEmpty(); }, 5000));
    QWidget* question = shownPopups().last();
    EXPECT_EQ(popupText(question), "Are you sure you want to pause the print job?");
    tapNamed(question, "popupButtonI");
    ASSERT_TRUE(waitFor([&] { return printer()->getPrintStatus() == PrintStatusPaused; }, 60000));
    ASSERT_TRUE(waitFor([&] { return print->pauseButton()->isEnabled(); }, 5000));
    saveShot("print-paused");

    // Resume asks nothing.
    tapNamed(print, "print.pause");
    EXPECT_TRUE(shownPopups().isEmpty());
    EXPECT_TRUE(waitFor([&] { return printer()->getPrintStatus() == PrintStatusPrinting; }, 30000));
}

// After a failed start-up the four tiles that need the machine are disabled,
// and their texts show it as well as their images.
TEST(TapsAfterAFailedStart, DisabledTilesLookDisabled)
{
    ASSERT_TRUE(BoardClient::onBoard());
    installVme(1);
    int argc = 1;
    auto app = std::make_unique<Application>(argc, argvPlain);
    MainWindow* w = app->mainWindow();
    w->setVisible(true);
    ASSERT_TRUE(waitFor([&] { return w->screens().topWidget() && w->screens().topWidget()->widgetType() == WIDGET_MAIN; }, 60000));
    auto* home = w->screens().topWidget();
    const char* disabled[] = {"home.print", "home.manual", "home.trayClean", "home.tools"};
    const char* enabled[] = {"home.network", "home.system"};
    // The text band under the tile image.
    const auto textColours = [&](const char* name) {
        auto* b = home->findChild<IconButton*>(QLatin1String(name));
        EXPECT_NE(b, nullptr) << name;
        const QImage img = b ? b->grab().toImage() : QImage();
        QSet<QRgb> colours;
        for (int y = 172; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                colours.insert(img.pixel(x, y) & 0xFFFFFF);
        return colours;
    };
    for (const char* name : disabled) {
        auto* b = home->findChild<IconButton*>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_FALSE(b->isEnabled()) << name;
        EXPECT_FALSE(textColours(name).contains(0xFFFFFF)) << name << ": a disabled tile's text is drawn white";
    }
    for (const char* name : enabled)
        EXPECT_TRUE(textColours(name).contains(0xFFFFFF)) << name << ": a usable tile's text is white";
    app.reset();
}

// A name longer than its row ends in "…" inside the row, on every screen that
// shows one: the file list, the file details and the print screen.
TEST_F(Taps, LongNamesEndInAnEllipsisInsideTheirRows)
{
    const QString job = QStringLiteral(
        "/data/model/an even longer model file name, far longer than any row of any screen can ever hold.svgx");
    writeLongJob(job);
    const QString name = QFileInfo(job).fileName();

    // The list row: no text in the strip at its right end.
    request(WIDGET_FILE_LIST, QStringLiteral("/data/model"));
    QAbstractButton* row = nullptr;
    ASSERT_TRUE(waitFor([&] {
        row = qobject_cast<QAbstractButton*>(findVisible("list.row0"));
        return row && row->text() == name;
    }, 20000));
    settle();
    const QImage img = row->grab().toImage();
    int bright = 0;
    for (int y = 20; y < 59; ++y)
        for (int x = img.width() - 30; x < img.width(); ++x)
            bright += qGray(img.pixel(x, y)) > 160 ? 1 : 0;
    EXPECT_EQ(bright, 0) << "the name runs to the right end of the list row";
    saveShot("long-name-list");

    // The rows of the details and of the print screen.
    const auto checkRow = [&](const char* what, CheckBox* r) {
        ASSERT_NE(r, nullptr) << what;
        EXPECT_EQ(r->text(), name) << what;
        EXPECT_TRUE(r->shownText().endsWith(QChar(0x2026))) << what << ": " << r->shownText().toStdString();
        EXPECT_LT(r->fontMetrics().horizontalAdvance(r->shownText()), r->width() - 40) << what;
    };
    request(WIDGET_FILE_VIEW, job);
    checkRow("file details", qobject_cast<CheckBox*>(findVisible("view.info0")));
    saveShot("long-name-details");
    printing(job);
    checkRow("print screen", qobject_cast<CheckBox*>(findVisible("print.row0")));
    saveShot("long-name-print");
}

// No tank in the table: the tank row stays empty, as the tank functions give
// no name, and the whole row still opens the tank choice, which says what it
// is for and closes on "Confirm" without storing a tank.
TEST_F(Taps, NoTankRowOpensTheChoiceFromAnywhereOnIt)
{
    QSettings().clear();
    QSettings().sync();
    const QString job = QStringLiteral("/data/model/cube.svgx");
    writeLongJob(job);
    request(WIDGET_FILE_VIEW, job);
    auto* tankRow = qobject_cast<CheckBox*>(findVisible("view.info2"));
    ASSERT_NE(tankRow, nullptr);
    EXPECT_EQ(tankRow->text(), "");
    // Far from the icon, at the row's right end.
    const QPoint at = onDisplay(tankRow, QPoint(tankRow->width() - 10, tankRow->height() / 2));
    tapDisplay(at);
    ASSERT_TRUE(waitFor([] { return !shownPopups().isEmpty(); }, 5000)) << "the tap did not open the tank choice";
    QWidget* dialog = shownPopups().last();
    EXPECT_TRUE(dialog->inherits("TankDialog"));
    EXPECT_EQ(popupText(dialog), "Choose a tank");
    EXPECT_EQ(controlsOf(dialog).size(), 1) << "no tanks to pick, only Confirm";
    saveShot("no-tank-choice");
    tapNamed(dialog, "tankDialog.confirm");
    EXPECT_TRUE(waitFor([] { return shownPopups().isEmpty(); }, 5000));
    EXPECT_EQ(tankRow->text(), "");
    EXPECT_FALSE(QSettings().contains(QStringLiteral("TankTableInfo/currentIndex")));
}
