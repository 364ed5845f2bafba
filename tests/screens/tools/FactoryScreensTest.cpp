// The factory screens on the whole program on the simulated board: the menu
// reached through a stick carrying "factory_flag" (plugged through the
// board's stick simulation) and taps from there; what each screen made the
// machine do by the simulator's journal (mask, light and its power lines,
// the images the simulator reassembled, the ADC reads, the FPGA tool's
// command lines); the settings each writes; the machine held while any of
// them is open (a slicer's ~M23 is refused, and a print asked for while
// they are being deleted starts only after they have gone).
#include "uikit/CheckBox.h"
#include "remote/CloudBridge.h"
#include "remote/CommServer.h"
#include "screens/tools/FactoryWidget.h"
#include "uikit/PopupManager.h"
#include "screens/tools/GrayImageWidget.h"
#include "uikit/HLLabel.h"
#include "uikit/HoldStepper.h"
#include "remote/ICloud.h"
#include "uikit/ImageButton.h"
#include "uikit/LineEdit.h"
#include "PrintFileFixtures.h"
#include "PrintScreenTestSupport.h"
#include "screens/tools/ProjectorWidget.h"
#include "shell/StickPresenter.h"
#include "shell/PrinterServers.h"
#include "remote/NetServer.h"
#include "screens/tools/SwitchWidget.h"
#include "ToolScreenFixture.h"
#include "screens/tools/XYAdjustWidget.h"
#include "system/UsbStickPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <map>

using namespace portclient;

namespace {

// The "show ..." lines: each image the simulator put on the mask.
std::vector<std::string> showsOf(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& l : fpgaOf(lines))
        if (l.rfind("show ", 0) == 0)
            out.push_back(l);
    return out;
}
bool anyPowerLine(const std::vector<std::string>& lines)
{
    for (const std::string& g : BoardClient::only(lines, "gpio"))
        for (const char* line : {"201 ", "202 ", "196 "})
            if (g.rfind(line, 0) == 0)
                return true;
    return false;
}

QString shownPopupText()
{
    const QList<QWidget*> popups = shownPopups();
    return popups.isEmpty() ? QString() : popupText(popups.last());
}

QJsonObject json(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QJsonObject();
    // The files end with a comment after the object.
    QByteArray text = f.readAll();
    text.truncate(text.lastIndexOf('}') + 1);
    return QJsonDocument::fromJson(text).object();
}
QJsonObject printerConfig()
{
    return json(QStringLiteral("/data/etc/PrinterConfig.json"));
}
QJsonObject general()
{
    return json(QStringLiteral("/data/etc/General.json"));
}

// The installed FPGA programming tool, played by a script: its arguments
// noted one run a line, the identity and status it prints chosen here.
const char* const kToolRuns = "/tmp/jtag-runs";
void installFpgaTool(const std::string& id, const std::string& status)
{
    const std::string tool = Printer::kFpgaTool;
    ::mkdir(tool.substr(0, tool.rfind('/')).c_str(), 0755);
    writeFile(tool, "#!/bin/sh\necho \"$@\" >> " + std::string(kToolRuns) + "\ncase \"$1\" in\n-I) echo \"a b c " +
                        id + "\";;\n-S) echo \"a b c " + status + "\";;\nesac\n");
    ::chmod(tool.c_str(), 0755);
}

class FactoryScreens : public ToolScreens {
protected:
    void tapTo(const char* name, WidgetType type)
    {
        tap(w->screens().topWidget(), name);
        ASSERT_TRUE(waitFor([&] { return topType() == int(type) && w->screens().topWidget()->isEnabled(); }, 20000)) << name;
        settle();
    }
    // A stick carrying "factory_flag" (and the given files) plugged through
    // the board; the home screen then shows its Factory button.
    std::string plugFactoryStick(const std::map<std::string, std::string>& files = {})
    {
        const std::string media = BoardClient::stickMedia("sdb1");
        EXPECT_FALSE(media.empty());
        writeFile(media + "/factory_flag", "");
        for (const auto& f : files)
            writeFile(media + "/" + f.first, f.second);
        EXPECT_TRUE(waitFor([&] { return w->stickPresenter().monitor() != nullptr; }));
        EXPECT_TRUE(waitFor(monitorListens));
        EXPECT_EQ("ok", BoardClient::plugStick("sdb1"));
        EXPECT_TRUE(waitFor([&] { return !programSystem().usbStick().usbPath().isEmpty(); }, 20000));
        return media;
    }
    // The files the mask and correction switches need, gone.
    static void removeSwitchFiles()
    {
        QDir etc(QStringLiteral("/data/etc"));
        for (const QString& f : etc.entryList({QStringLiteral("mask-*.png"), QStringLiteral("*.brellis"),
                                               QStringLiteral("*.BRELLIS")},
                                              QDir::Files))
            etc.remove(f);
    }
    // Home, then the Factory button, as a technician does.
    void openFactory()
    {
        request(WIDGET_MAIN);
        tapTo("home.factory", WIDGET_FACTORY);
    }
    void openProjector()
    {
        openFactory();
        tapTo("factory.projection", WIDGET_PROJECTOR);
    }
};

// The same, on a machine whose FPGA configuration failed at start-up.
class FactoryScreensAfterAFailedStart : public FactoryScreens {
protected:
    FactoryScreensAfterAFailedStart() { vmeStatus = 1; }
};

}  // namespace

// A machine whose FPGA configuration failed stays as start-up left it: the
// factory menu (which a technician still reaches with the flag stick) shows
// the fault, and neither it nor the projection screen, which light the mask
// and the UV on a working machine, sends anything to the FPGA or switches
// the light's power on.
TEST_F(FactoryScreensAfterAFailedStart, TheScreensShowTheFaultAndLeaveTheFpgaAlone)
{
    ASSERT_EQ(popupText(w->popups()->lastDialog()), QStringLiteral("Error Code [00020015]"));
    w->popups()->closeAll();
    plugFactoryStick();
    const std::string mark = BoardClient::mark("faulted factory");
    openFactory();
    auto* f = top<FactoryWidget>();
    ASSERT_NE(f, nullptr);
    auto* fault = f->findChild<QLabel*>(QStringLiteral("factory.fault"));
    EXPECT_TRUE(fault && fault->isVisible()) << "the menu does not show the fault";
    if (fault) {
        EXPECT_EQ(fault->text(), QStringLiteral("Error Code [00020015]"));
    }
    tapTo("factory.projection", WIDGET_PROJECTOR);
    spinFor(500);
    tapTo("btnBack", WIDGET_FACTORY);
    tapTo("btnBack", WIDGET_MAIN);

    const auto after = BoardClient::journalSince(mark);
    EXPECT_TRUE(BoardClient::only(after, "uart").empty()) << BoardClient::only(after, "uart").front();
    EXPECT_TRUE(fpgaOf(after).empty()) << fpgaOf(after).front();
    EXPECT_TRUE(BoardClient::only(after, "spi").empty());
    for (const std::string& line : BoardClient::only(after, "gpio"))
        for (const char* power : {"201 1", "202 1", "196 1"})
            EXPECT_NE(line, power) << "a light power line switched on";
    EXPECT_EQ(jobs().hardwareOwner(), "");
}

// Every visible control of every factory screen is what a finger reaches
// in its middle: no label, frame or other control lies over it.
TEST_F(FactoryScreens, EveryControlLiesFreeUnderTheFinger)
{
    const std::vector<std::vector<WidgetType>> roads = {
        {WIDGET_FACTORY},
        {WIDGET_FACTORY, WIDGET_PROJECTOR},
        {WIDGET_FACTORY, WIDGET_PROJECTOR, WIDGET_GRAY_IMAGE},
        {WIDGET_FACTORY, WIDGET_PROJECTOR, WIDGET_XY_ADJUST},
        {WIDGET_FACTORY, WIDGET_SWITCH},
    };
    for (const auto& road : roads) {
        request(WIDGET_MAIN);
        for (WidgetType t : road)
            request(t);
        QWidget* surface = w->screens().topWidget();
        SCOPED_TRACE(surface->objectName().toStdString());
        int controls = 0;
        for (QAbstractButton* b : surface->findChildren<QAbstractButton*>()) {
            if (!b->isVisible())
                continue;
            ++controls;
            const QString hit = taps::underFinger(display(), onDisplay(b, b->rect().center()));
            EXPECT_EQ(hit, QStringLiteral("%1 (%2)").arg(b->objectName(), b->metaObject()->className()))
                << b->objectName().toStdString() << " is covered";
        }
        EXPECT_GE(controls, 5);
    }
}

// The factory menu: reached only with the factory_flag stick; mask on while
// it stands, the clock, the tiles that open the other factory screens, the
// ADC reading, the machine held; Back switches the mask off, clears Reverse
// and gives the machine back.
TEST_F(FactoryScreens, FactoryMenuFromTheFlagStick)
{
    request(WIDGET_MAIN);
    EXPECT_FALSE(w->screens().topWidget()->findChild<QAbstractButton*>(QStringLiteral("home.factory"))->isVisible())
        << "the Factory button without the stick";
    plugFactoryStick();
    PortClient client;
    ASSERT_TRUE(client.open());
    std::string mark = BoardClient::mark("open");
    openFactory();
    auto* f = top<FactoryWidget>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(has(fpgaOf(BoardClient::journalSince(mark)), kScreenOn));
    EXPECT_EQ(BoardClient::stateField("screen"), "27");
    EXPECT_EQ(f->clockLabel()->text(), "Time");
    EXPECT_TRUE(f->autoFillBackground());
    EXPECT_EQ(f->palette().color(QPalette::Window), QColor(Qt::darkBlue));
    EXPECT_NE(client.command("~M119\r\n").find("MachineStatus: BUSYING"), std::string::npos);
    EXPECT_EQ(jobs().hardwareOwner(), "FactoryWidget");
    ASSERT_TRUE(waitFor([&] { return f->clockLabel()->text() != "Time"; }, 3000));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d \\d{4}-\\d\\d-\\d\\d$"))
                    .match(f->clockLabel()->text())
                    .hasMatch())
        << f->clockLabel()->text().toStdString();
    EXPECT_FALSE(f->tile(8)->isVisible());

    // The ADC: LED on AIN0-AIN3 (mux 1), PRT on AIN2-AIN3 (mux 3).
    ASSERT_EQ("ok", BoardClient::command("adc 1 0"));
    ASSERT_EQ("ok", BoardClient::command("adc 3 32767"));
    mark = BoardClient::mark("adc");
    tap(f, "factory.adc");
    EXPECT_EQ(f->measurementLabel()->text(), "LED AD: 2.5V; PRT AD: 4.548V");
    const std::vector<std::string> i2c = BoardClient::only(BoardClient::journalSince(mark), "i2c");
    EXPECT_EQ(i2c, (std::vector<std::string>{"48 write 01 94 83 result 0", "48 read 00 -> 00 00 result 0",
                                             "48 write 01 B4 83 result 0", "48 read 00 -> 7F FF result 0"}));

    // Tiles 2 and 4 do nothing; the others open their screens (placeholders
    // until built) and Back returns here.
    mark = BoardClient::mark("blank tiles");
    tap(f, "factory.tile2");
    tap(f, "factory.tile4");
    settle();
    EXPECT_EQ(topType(), int(WIDGET_FACTORY));
    EXPECT_TRUE(shownPopups().isEmpty());
    for (const auto& t : std::vector<std::pair<const char*, WidgetType>>{
             {"factory.light", WIDGET_LIGHT_INTENSITY},
             {"factory.switch", WIDGET_SWITCH},
             {"factory.terminal", WIDGET_TERMINAL},
             {"factory.projection", WIDGET_PROJECTOR}}) {
        SCOPED_TRACE(t.first);
        tapTo(t.first, t.second);
        ASSERT_NE(w->screens().findWidget(WIDGET_FACTORY), nullptr) << "the menu stays below";
        request(WIDGET_FACTORY);
    }
    EXPECT_FALSE(has(fpgaOf(BoardClient::journalSince(mark)), kScreenOff)) << "the mask went off under the menu";

    // Back: home, mask off, Reverse cleared, machine ready.
    Singleton<MachineConfig>::instance()->Reverse = true;
    mark = BoardClient::mark("back");
    tap(f, "btnBack");
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_MAIN && !w->screens().findWidget(WIDGET_FACTORY); }, 10000));
    settle();
    EXPECT_TRUE(has(fpgaOf(BoardClient::journalSince(mark)), kScreenOff));
    EXPECT_FALSE(Singleton<MachineConfig>::instance()->Reverse);
    EXPECT_EQ(jobs().hardwareOwner(), "");
    EXPECT_NE(client.command("~M119\r\n").find("MachineStatus: READY"), std::string::npos);
}

// FPGA Bin: without "lattice.vme" the message shows for about a second and
// the tool never runs; with it the installed tool (never one from the
// stick) is run for the identity, the programming and the status, and the
// outcome is shown: success, or failure with its code.
TEST_F(FactoryScreens, FpgaUpgradeShowsItsOutcome)
{
    const std::string media = plugFactoryStick({{"jtag-test", "#!/bin/sh\ntouch /tmp/stray-ran\n"}});
    ::chmod((media + "/jtag-test").c_str(), 0755);
    installFpgaTool("1100481b", "0f");
    openFactory();
    auto* f = top<FactoryWidget>();
    ASSERT_NE(f, nullptr);

    tap(f, "factory.fpgaBin");
    EXPECT_EQ(shownPopupText(), "need lattice.vme");
    ASSERT_TRUE(waitFor([] { return shownPopups().isEmpty(); }, 3000)) << "the message stayed";
    spinFor(700);
    EXPECT_FALSE(fileExists(kToolRuns)) << "the tool ran without a firmware file";

    // The stick's medium is the mounted stick: the file appears on it.
    const QString usb = programSystem().usbStick().usbPath();
    writeFile(usb.toStdString() + "/lattice.vme", "bitstream");
    const std::string firmware = usb.toStdString() + "/lattice.vme";
    tap(f, "factory.fpgaBin");
    EXPECT_EQ(shownPopupText(), "upgrade FPGA");
    ASSERT_TRUE(waitFor([] { return shownPopupText() == "FPGA upgrade succeeded"; }, 30000))
        << shownPopupText().toStdString();
    EXPECT_EQ(splitLines(readFile(kToolRuns)),
              (std::vector<std::string>{"-I", "-D /dev/jtag -V -F " + firmware, "-S"}));
    EXPECT_FALSE(fileExists("/tmp/stray-ran")) << "the stick's jtag-test ran";
    clickPopupButton(shownPopups().last(), true);
    ASSERT_TRUE(waitFor([] { return shownPopups().isEmpty(); }, 3000));

    // The FPGA never reports itself configured: three tries, then the
    // failure on the screen.
    ::unlink(kToolRuns);
    installFpgaTool("1100481b", "00");
    tap(f, "factory.fpgaBin");
    ASSERT_TRUE(waitFor([] { return shownPopupText().startsWith("FPGA upgrade failed"); }, 60000))
        << shownPopupText().toStdString();
    EXPECT_EQ(shownPopupText(), "FPGA upgrade failed (-2)");
    EXPECT_EQ(splitLines(readFile(kToolRuns)).size(), 7u);

    // Another FPGA: refused before anything is written, and said so.
    ::unlink(kToolRuns);
    clickPopupButton(shownPopups().last(), true);
    installFpgaTool("1100482b", "0f");
    tap(f, "factory.fpgaBin");
    ASSERT_TRUE(waitFor([] { return shownPopupText() == "FPGA upgrade failed (-1)"; }, 30000))
        << shownPopupText().toStdString();
    EXPECT_EQ(splitLines(readFile(kToolRuns)), (std::vector<std::string>{"-I"}));
}

// The projector screen by its journal: light and power on when it opens;
// the switch tile toggles the light alone (no power line); the drawn images
// after "transfering..."; ABC alternates across visits; the file tiles
// without their files; Back closes the light; the menu below keeps the mask.
TEST_F(FactoryScreens, ProjectorScreenByItsJournal)
{
    plugFactoryStick();
    Singleton<MachineConfig>::instance()->CorrectFlag = true;
    openFactory();
    std::string mark = BoardClient::mark("projector");
    tapTo("factory.projection", WIDGET_PROJECTOR);
    auto* p = top<ProjectorWidget>();
    ASSERT_NE(p, nullptr);
    std::vector<std::string> lines = BoardClient::journalSince(mark);
    EXPECT_TRUE(has(fpgaOf(lines), kUvOn));
    EXPECT_TRUE(powerLines(lines, 1));
    EXPECT_EQ(p->stateLabel()->text(), "correct : True");
    EXPECT_EQ(p->tile(ProjectorWidget::Switch)->text(), "Open");
    EXPECT_EQ(jobs().hardwareOwner(), "ProjectorWidget");

    // The switch: light off, then on, never the power lines.
    mark = BoardClient::mark("switch");
    tap(p, "projector.switch");
    EXPECT_EQ(p->tile(ProjectorWidget::Switch)->text(), "Close");
    tap(p, "projector.switch");
    EXPECT_EQ(p->tile(ProjectorWidget::Switch)->text(), "Open");
    lines = BoardClient::journalSince(mark);
    const std::vector<std::string> fpga = fpgaOf(lines);
    ASSERT_NE(indexOf(fpga, kUvOff), -1);
    EXPECT_GT(indexOf(fpga, kUvOn), indexOf(fpga, kUvOff));
    EXPECT_FALSE(anyPowerLine(lines)) << "the switch touched the power";

    // GridLine: the message, then the image, then the message gone; no
    // "/black.png" written (the stick has it).
    mark = BoardClient::mark("grid");
    tap(p, "projector.gridLine");
    EXPECT_EQ(shownPopupText(), "transfering...");
    ASSERT_TRUE(waitFor([&] { return !showsOf(BoardClient::journalSince(mark)).empty(); }, 30000));
    ASSERT_TRUE(waitFor([] { return shownPopups().isEmpty(); }, 5000));
    EXPECT_EQ(showsOf(BoardClient::journalSince(mark)).front().substr(0, 15), "show 5760x3600 ");
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/black.png")));
    EXPECT_TRUE(QFileInfo::exists(programSystem().usbStick().usbPath() + "/black.png"));

    // ABC twice: two different images (text and background swapped); the
    // third, after a visit to the menu, is the first again.
    std::vector<std::string> abc;
    for (int i = 0; i < 3; ++i) {
        if (i == 2) {
            request(WIDGET_FACTORY);
            tapTo("factory.projection", WIDGET_PROJECTOR);
            p = top<ProjectorWidget>();
        }
        mark = BoardClient::mark("abc");
        tap(p, "projector.abc");
        ASSERT_TRUE(waitFor([&] { return !showsOf(BoardClient::journalSince(mark)).empty(); }, 30000));
        abc.push_back(showsOf(BoardClient::journalSince(mark)).front());
        ASSERT_TRUE(waitFor([] { return shownPopups().isEmpty(); }, 5000));
    }
    EXPECT_NE(abc[0], abc[1]);
    EXPECT_EQ(abc[0], abc[2]);

    // Version, Test, Midpoint and 280Point change nothing on the mask.
    mark = BoardClient::mark("inert tiles");
    for (const char* name : {"projector.version", "projector.test", "projector.midpoint", "projector.280Point"})
        tap(p, name);
    spinFor(500);
    EXPECT_TRUE(fpgaOf(BoardClient::journalSince(mark)).empty());

    // UDisk Img: without the file a popup; a file of the wrong size is not
    // shown; Calibration without its file names the path.
    mark = BoardClient::mark("files");
    tap(p, "projector.uDiskImg");
    EXPECT_EQ(shownPopupText(), "Not uDiskTest image");
    clickPopupButton(shownPopups().last(), true);
    QImage small(100, 100, QImage::Format_Grayscale8);
    small.fill(200);
    ASSERT_TRUE(small.save(programSystem().usbStick().usbPath() + "/uDiskTest.png"));
    tap(p, "projector.uDiskImg");
    spinFor(300);
    EXPECT_TRUE(shownPopups().isEmpty());
    EXPECT_TRUE(logHas("Can't Send ImageData (100, 100)"));
    tap(p, "projector.calibration");
    EXPECT_TRUE(shownPopupText().startsWith("File is missing /")) << shownPopupText().toStdString();
    EXPECT_TRUE(shownPopupText().endsWith("/Calibration.png"));
    clickPopupButton(shownPopups().last(), true);
    // The mask keeps the last drawn image: no new frame reached it.
    for (const std::string& show : showsOf(BoardClient::journalSince(mark)))
        EXPECT_EQ(show, abc[2]);

    // Back: light off, then the menu, whose mask stays on.
    mark = BoardClient::mark("back");
    tap(p, "btnBack");
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_FACTORY && !w->screens().findWidget(WIDGET_PROJECTOR); }, 10000));
    settle();
    lines = BoardClient::journalSince(mark);
    EXPECT_TRUE(has(fpgaOf(lines), kUvOff));
    EXPECT_TRUE(powerLines(lines, 0));
    EXPECT_FALSE(has(fpgaOf(lines), kScreenOff));
    EXPECT_EQ(jobs().hardwareOwner(), "FactoryWidget");
}

// Without a stick the drawn test images are written nowhere: not into "/"
// (neither "/black.png" nor "/printTest/<n>.png").
TEST_F(FactoryScreens, NoTestImagesInTheRootWithoutAStick)
{
    ASSERT_TRUE(::mkdir("/printTest", 0755) == 0 || errno == EEXIST);
    request(WIDGET_MAIN);
    request(WIDGET_FACTORY);
    request(WIDGET_PROJECTOR);
    auto* p = top<ProjectorWidget>();
    ASSERT_NE(p, nullptr);
    const std::string mark = BoardClient::mark("grid");
    tap(p, "projector.gridLine");
    ASSERT_TRUE(waitFor([&] { return !showsOf(BoardClient::journalSince(mark)).empty(); }, 30000));
    ASSERT_TRUE(waitFor([] { return shownPopups().isEmpty(); }, 5000));
    tap(p, "projector.uDiskImg");
    EXPECT_EQ(shownPopupText(), "Not uDiskTest image");
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/black.png")));
    EXPECT_TRUE(QDir(QStringLiteral("/printTest")).entryList(QDir::Files).isEmpty());
    ::rmdir("/printTest");
}

// The grey levels: each tapped tile's level reaches the simulator in every
// pixel of a 5760 x 3600 frame, the tapped tile alone highlighted; the
// light stays as the projector screen left it.
TEST_F(FactoryScreens, GreyImageReceivedPixelForPixel)
{
    plugFactoryStick();
    ASSERT_EQ("ok", BoardClient::command("pgm on"));
    openProjector();
    tapTo("projector.grayImage", WIDGET_GRAY_IMAGE);
    auto* g = top<GrayImageWidget>();
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->tile(3, 5)->isVisible());
    EXPECT_FALSE(g->tile(3, 6)->isVisible());
    EXPECT_EQ(g->tile(3, 4)->text(), "255");
    EXPECT_EQ(g->tile(1, 3)->text(), "100");
    int shownBefore = QDir(QString::fromStdString(BoardClient::dir() + "/frames"))
                          .entryList({QStringLiteral("show-*.pgm")}, QDir::Files)
                          .size();
    for (const char* level : {"100", "255", "0"}) {
        SCOPED_TRACE(level);
        const std::string mark = BoardClient::mark(std::string("gray ") + level);
        const std::string name = std::string("gray.") + level;
        tap(g, name.c_str());
        ASSERT_TRUE(waitFor([&] { return !showsOf(BoardClient::journalSince(mark)).empty(); }, 30000));
        const std::vector<std::string> lines = BoardClient::journalSince(mark);
        EXPECT_FALSE(has(fpgaOf(lines), kUvOff)) << "a grey image touched the light";
        const std::string show = showsOf(lines).front();
        EXPECT_NE(show.find(" errors 0"), std::string::npos) << show;
        // The newest frame the simulator kept (written just after its
        // journal line).
        QDir frames(QString::fromStdString(BoardClient::dir() + "/frames"));
        const std::string header = "P5\n5760 3600\n255\n";
        std::string data;
        ASSERT_TRUE(waitFor([&] {
            const QStringList pgms = frames.entryList({QStringLiteral("show-*.pgm")}, QDir::Files, QDir::Name);
            if (pgms.size() < shownBefore + 1)
                return false;
            data = readFile(frames.filePath(pgms.last()).toStdString());
            return data.size() == header.size() + 5760u * 3600u;
        }, 20000)) << "no whole frame kept";
        shownBefore = frames.entryList({QStringLiteral("show-*.pgm")}, QDir::Files).size();
        ASSERT_EQ(data.compare(0, header.size(), header), 0);
        const char value = static_cast<char>(std::atoi(level));
        const size_t wrong = std::count_if(data.begin() + header.size(), data.end(), [&](char c) { return c != value; });
        EXPECT_EQ(wrong, 0u) << "pixels not at the level";
        ASSERT_GE(g->selected(), 0);
        EXPECT_EQ(g->findChildren<ImageButton*>(QString::fromStdString(name)).value(0)->pixelSize(), 30);
        int highlighted = 0;
        for (ImageButton* b : g->findChildren<ImageButton*>())
            if (b->objectName().startsWith(QLatin1String("gray.")) && b->pixelSize() == 30)
                ++highlighted;
        EXPECT_EQ(highlighted, 1);
    }
    EXPECT_EQ(BoardClient::stateField("light"), "27,27,27,27");
    tapTo("btnBack", WIDGET_PROJECTOR);
}

// The XY size adjustment: the light off and unpowered while it is shown;
// a tap on the outline field saves the offset alone; holds step by the
// shared rule within 5000..15000; leaving lights the projector's mask again.
TEST_F(FactoryScreens, XYAdjustSavesTheScalesAndSwitchesTheLight)
{
    plugFactoryStick();
    MachineConfig* c = Singleton<MachineConfig>::instance();
    c->XScale = 10000;
    c->YScale = 14995;
    c->OutlineGrayOffset = 0;
    c->savePrinterConfig();
    const QJsonObject before = printerConfig();
    openProjector();
    std::string mark = BoardClient::mark("adjust");
    tapTo("projector.adjust", WIDGET_XY_ADJUST);
    auto* xy = top<XYAdjustWidget>();
    ASSERT_NE(xy, nullptr);
    std::vector<std::string> lines = BoardClient::journalSince(mark);
    EXPECT_TRUE(has(fpgaOf(lines), kUvOff));
    EXPECT_TRUE(powerLines(lines, 0));
    EXPECT_EQ(xy->selectedField(), int(XYAdjustWidget::XHundredths));
    EXPECT_EQ(xy->field(XYAdjustWidget::XWhole)->storedText(), "100");
    EXPECT_EQ(xy->field(XYAdjustWidget::XHundredths)->storedText(), "00");
    EXPECT_EQ(xy->field(XYAdjustWidget::YWhole)->storedText(), "149");
    EXPECT_EQ(xy->field(XYAdjustWidget::YHundredths)->storedText(), "95");

    // A quick tap down on the outline: -1 um saved, nothing else changed.
    mark = BoardClient::mark("edit");
    tap(xy, "xy.outline");
    EXPECT_EQ(xy->selectedField(), int(XYAdjustWidget::Outline));
    tap(xy, "xy.down");
    EXPECT_EQ(xy->field(XYAdjustWidget::Outline)->storedText(), "-1");
    QJsonObject saved = printerConfig();
    EXPECT_EQ(saved.value(QStringLiteral("OutlineGrayOffset")).toInt(), -1);
    for (const QString& key : before.keys()) {
        if (key != QLatin1String("OutlineGrayOffset")) {
            EXPECT_EQ(saved.value(key), before.value(key)) << key.toStdString();
        }
    }

    // A hold of 1.1 s up on X hundredths: 1 + 2 + 2 + 3 + 3 units.
    qint64 now = 0;
    xy->stepper()->setClock([&now] { return now; });
    tap(xy, "xy.xHundredths");
    auto* up = xy->findChild<QAbstractButton*>(QStringLiteral("xy.up"));
    const QPoint at = onDisplay(up, up->rect().center());
    QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, at);
    for (now = 250; now <= 1000; now += 250)
        xy->stepper()->tick();
    now = 1100;
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, at);
    settle();
    EXPECT_EQ(xy->xScale(), 10011);
    EXPECT_EQ(printerConfig().value(QStringLiteral("XScale")).toInt(), 10011);

    // Whole percent on Y from 149.95: one tap up stops at 150.00.
    now = 0;
    tap(xy, "xy.yWhole");
    tap(xy, "xy.up");
    EXPECT_EQ(xy->yScale(), 15000);
    EXPECT_EQ(xy->field(XYAdjustWidget::YWhole)->storedText(), "150");
    EXPECT_EQ(printerConfig().value(QStringLiteral("YScale")).toInt(), 15000);
    EXPECT_TRUE(fpgaOf(BoardClient::journalSince(mark)).empty()) << "editing touched the machine";

    // Leaving: the light and its power on again under the projector screen.
    mark = BoardClient::mark("leave");
    tap(xy, "btnBack");
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_PROJECTOR && !w->screens().findWidget(WIDGET_XY_ADJUST); }, 10000));
    settle();
    lines = BoardClient::journalSince(mark);
    EXPECT_TRUE(has(fpgaOf(lines), kUvOn));
    EXPECT_TRUE(powerLines(lines, 1));
    EXPECT_EQ(jobs().hardwareOwner(), "ProjectorWidget");
}

// The XY screen lights the mask again only for the projector screen below
// it: left home from the factory stack, or opened without the projector,
// the light ends off.
TEST_F(FactoryScreens, LeavingTheXYScreenHomeLeavesTheLightOff)
{
    plugFactoryStick();
    Printer* printer = Singleton<Printer>::instance();
    openProjector();
    tapTo("projector.adjust", WIDGET_XY_ADJUST);
    ASSERT_NE(top<XYAdjustWidget>(), nullptr);
    w->screens().slot_widgetChanged(WIDGET_MAIN, QString());
    ASSERT_TRUE(waitFor([&] { return !w->screens().findWidget(WIDGET_XY_ADJUST) && !w->screens().findWidget(WIDGET_PROJECTOR); }, 10000));
    settle();
    EXPECT_FALSE(printer->isUVLightOpened()) << "home from the factory stack";

    w->screens().slot_widgetChanged(WIDGET_XY_ADJUST, QString());
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_XY_ADJUST; }, 10000));
    w->screens().slot_widgetChanged(WIDGET_MAIN, QString());
    ASSERT_TRUE(waitFor([&] { return !w->screens().findWidget(WIDGET_XY_ADJUST); }, 10000));
    settle();
    EXPECT_FALSE(printer->isUVLightOpened()) << "the XY screen alone";
}

// The switches: the mask and correction switches need their files; the door
// is saved at once; Reverse lives while the factory menu does.
TEST_F(FactoryScreens, SwitchesSaveTheirFlags)
{
    plugFactoryStick();
    removeSwitchFiles();
    MachineConfig* c = Singleton<MachineConfig>::instance();
    c->MaskFlag = false;
    c->CorrectFlag = false;
    c->DoorFlag = false;
    c->Reverse = false;
    openFactory();
    const std::string mark = BoardClient::mark("switches");
    tapTo("factory.switch", WIDGET_SWITCH);
    auto* s = top<SwitchWidget>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->maskLabel()->text(), "NO Mask Image");
    EXPECT_EQ(s->brellisLabel()->text(), "NO brellis File");

    // No mask image: the message for about 300 ms, the box cleared, false
    // saved.
    tap(s, "switch.mask");
    EXPECT_EQ(shownPopupText(), "No found mask Image");
    EXPECT_FALSE(s->box(SwitchWidget::Mask)->isChecked());
    EXPECT_FALSE(printerConfig().value(QStringLiteral("MaskFlag")).toBool());
    ASSERT_TRUE(waitFor([] { return shownPopups().isEmpty(); }, 2000));
    tap(s, "switch.projectCorrect");
    EXPECT_EQ(shownPopupText(), "No found brellis File");
    EXPECT_FALSE(s->box(SwitchWidget::ProjectCorrect)->isChecked());
    ASSERT_TRUE(waitFor([] { return shownPopups().isEmpty(); }, 2000));

    // The door: General.json at once.
    tap(s, "switch.door");
    EXPECT_TRUE(general().value(QStringLiteral("DoorFlag")).toBool());
    tap(s, "switch.reverse");
    EXPECT_TRUE(c->Reverse);
    EXPECT_FALSE(printerConfig().contains(QStringLiteral("Reverse"))) << "Reverse is never saved";
    EXPECT_TRUE(fpgaOf(BoardClient::journalSince(mark)).empty());

    // With the files: both stay on; the label names the first .brellis.
    QImage mask(16, 16, QImage::Format_Grayscale8);
    mask.fill(255);
    ASSERT_TRUE(mask.save(QStringLiteral("/data/etc/mask-serial.png")));
    writeFile("/data/etc/b.brellis", "x");
    writeFile("/data/etc/A.BRELLIS", "x");
    request(WIDGET_FACTORY);
    tapTo("factory.switch", WIDGET_SWITCH);
    s = top<SwitchWidget>();
    EXPECT_TRUE(s->box(SwitchWidget::Reverse)->isChecked()) << "Reverse while the menu stands";
    EXPECT_TRUE(s->box(SwitchWidget::Door)->isChecked());
    EXPECT_EQ(s->maskLabel()->text(), "mask-serial.png");
    EXPECT_EQ(s->brellisLabel()->text(), "A.BRELLIS");
    tap(s, "switch.mask");
    tap(s, "switch.projectCorrect");
    EXPECT_TRUE(shownPopups().isEmpty());
    EXPECT_TRUE(printerConfig().value(QStringLiteral("MaskFlag")).toBool());
    EXPECT_TRUE(printerConfig().value(QStringLiteral("CorrectFlag")).toBool());

    // Home and back in: Reverse is cleared with the menu.
    tapTo("btnBack", WIDGET_FACTORY);
    request(WIDGET_MAIN);
    openFactory();
    tapTo("factory.switch", WIDGET_SWITCH);
    EXPECT_FALSE(top<SwitchWidget>()->box(SwitchWidget::Reverse)->isChecked());
    EXPECT_TRUE(top<SwitchWidget>()->box(SwitchWidget::Mask)->isChecked());
}

// Taps on the switches whose files are missing, quick ones (50 ms apart)
// and one more on each once its refusal has gone: the screen stores only
// what it shows; the switches show off beside "NO Mask Image", and off is
// what is saved. (A box cleared inside its own tap used to stay "on" for
// the check box's change signal: the next tap then turned it on without a
// word, and the next save stored it.)
TEST_F(FactoryScreens, QuickTapsOnTheSwitchesStoreOnlyWhatTheyShow)
{
    plugFactoryStick();
    removeSwitchFiles();
    MachineConfig* c = Singleton<MachineConfig>::instance();
    c->MaskFlag = false;
    c->CorrectFlag = false;
    c->savePrinterConfig();
    openFactory();
    tapTo("factory.switch", WIDGET_SWITCH);
    auto* s = top<SwitchWidget>();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->maskLabel()->text(), "NO Mask Image");

    // A finger at each box, whatever lies over it by then (the first
    // refusal's message does).
    const auto finger = [&](SwitchWidget::Box box) {
        CheckBox* b = s->box(box);
        taps::tapAt(display(), taps::onDisplay(display(), b, b->rect().center()));
    };
    const auto allOff = [&](const char* after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(s->maskLabel()->text(), "NO Mask Image");
        EXPECT_FALSE(s->box(SwitchWidget::Mask)->isChecked());
        EXPECT_FALSE(s->box(SwitchWidget::ProjectCorrect)->isChecked());
        EXPECT_FALSE(c->MaskFlag);
        EXPECT_FALSE(c->CorrectFlag);
        EXPECT_FALSE(printerConfig().value(QStringLiteral("MaskFlag")).toBool());
        EXPECT_FALSE(printerConfig().value(QStringLiteral("CorrectFlag")).toBool());
    };
    finger(SwitchWidget::Mask);
    waitFor([] { return false; }, 20);
    finger(SwitchWidget::ProjectCorrect);
    waitFor([] { return false; }, 20);
    finger(SwitchWidget::Mask);
    ASSERT_TRUE(waitFor([] { return shownPopups().isEmpty(); }, 3000));
    allOff("quick taps");

    // Each box again once nothing lies over it: refused again, off again.
    for (SwitchWidget::Box box : {SwitchWidget::Mask, SwitchWidget::ProjectCorrect, SwitchWidget::Mask}) {
        finger(box);
        EXPECT_EQ(shownPopupText(), box == SwitchWidget::Mask ? "No found mask Image" : "No found brellis File");
        ASSERT_TRUE(waitFor([] { return shownPopups().isEmpty(); }, 3000));
        allOff(box == SwitchWidget::Mask ? "Mask again" : "Project Correct again");
    }
    tapTo("btnBack", WIDGET_FACTORY);
    EXPECT_FALSE(printerConfig().value(QStringLiteral("MaskFlag")).toBool());
    EXPECT_FALSE(printerConfig().value(QStringLiteral("CorrectFlag")).toBool());
}

// X1: while any factory screen is open a slicer's ~M23 and a cloud print
// are refused and the screens keep the light; a print asked for while the
// whole stack (XY adjustment, projector, menu) is released but not yet
// deleted starts after they have gone, and nothing of theirs undoes the
// print's power, light or mask.
TEST_F(FactoryScreens, RemotePrintsWaitForTheFactoryScreens)
{
    const std::string name = "cube.svgx";
    const QString path = QStringLiteral("/data/model/cube.svgx");
    ASSERT_TRUE(fixtures::writeSvgx(path.toStdString(), fixtures::SvgxFile::withLayers(3)));
    PortClient client;
    ASSERT_TRUE(client.open());

    struct Held {
        const char* owner;
        WidgetType type;
        const char* light;
    };
    const Held screens[] = {
        {"FactoryWidget", WIDGET_FACTORY, nullptr},
        {"ProjectorWidget", WIDGET_PROJECTOR, "27,27,27,27"},
        {"GrayImageWidget", WIDGET_GRAY_IMAGE, "27,27,27,27"},
        {"XYAdjustWidget", WIDGET_XY_ADJUST, "17,17,17,17"},
        {"SwitchWidget", WIDGET_SWITCH, nullptr},
    };
    request(WIDGET_MAIN);
    for (const Held& h : screens) {
        SCOPED_TRACE(h.owner);
        if (h.type == WIDGET_SWITCH)
            request(WIDGET_FACTORY);
        request(h.type);
        // The newest holder, or the menu under a screen that holds nothing.
        EXPECT_EQ(jobs().hardwareOwner(), h.type == WIDGET_SWITCH ? "FactoryWidget" : h.owner);
        const std::string mark = BoardClient::mark(std::string("m23 ") + h.owner);
        EXPECT_EQ(client.command("~M23 0:/user/" + name + "\r\n"), "CMD M23 Received.\r\nIt's busy\r\nok\r\n");
        app->cloudBridge().slot_cloudEvent(CLOUD_EVENT_PRINT, path);
        emit app->servers().netServer().sig_CMD(CMD_SELECT_FILE, path);
        settle();
        EXPECT_EQ(topType(), int(h.type));
        EXPECT_FALSE(jobs().snapshot().printing());
        EXPECT_EQ(jobs().snapshot().jobId, 0u);
        const std::vector<std::string> after = BoardClient::journalSince(mark);
        EXPECT_FALSE(has(fpgaOf(after), kUvOff)) << "the refusal touched the light";
        EXPECT_FALSE(has(fpgaOf(after), kUvOn)) << "the refusal touched the light";
        if (h.light) {
            EXPECT_EQ(BoardClient::stateField("light"), h.light);
        }
    }

    // The XY screen over the projector over the menu, released (home) and
    // a print asked for before the event loop has deleted them.
    request(WIDGET_FACTORY);
    request(WIDGET_PROJECTOR);
    request(WIDGET_XY_ADJUST);
    const std::string start = BoardClient::mark("start");
    w->screens().slot_widgetChanged(WIDGET_MAIN, QString());
    emit app->servers().netServer().sig_CMD(CMD_SELECT_FILE, path);
    ASSERT_TRUE(jobs().snapshot().printing()) << "the print did not start";
    const std::string started = BoardClient::mark("started");
    // The screens went before the job began.
    EXPECT_EQ(w->screens().findWidget(WIDGET_XY_ADJUST), nullptr);
    EXPECT_EQ(w->screens().findWidget(WIDGET_PROJECTOR), nullptr);
    EXPECT_EQ(w->screens().findWidget(WIDGET_FACTORY), nullptr);
    EXPECT_TRUE(logHas("Leave XYAdjustWidget"));
    EXPECT_TRUE(logHas("Leave FactoryWidget"));
    ASSERT_TRUE(waitFor([&] { return !jobs().snapshot().active(); }, 120000));
    const std::vector<std::string> leaving = fpgaOf(BoardClient::journalSince(start));
    EXPECT_NE(indexOf(leaving, kScreenOff), -1) << "the menu did not switch the mask off";

    // From the job's start to its last lit layer: no power cut, no mask off.
    std::vector<std::string> events;
    for (const std::string& l : BoardClient::journalSince(started)) {
        std::istringstream in(l);
        std::string t, device, rest;
        in >> t >> device;
        std::getline(in, rest);
        events.push_back(device + rest);
    }
    int lastLit = -1;
    for (int i = 0; i < int(events.size()); ++i)
        if (events[i] == "fpga " + kUvOn)
            lastLit = i;
    ASSERT_NE(lastLit, -1) << "no layer lit";
    int lit = 0;
    for (int i = 0; i <= lastLit; ++i) {
        lit += events[i] == "fpga " + kUvOn;
        EXPECT_NE(events[i], "gpio 201 0") << "the light's power cut during the job (event " << i << ")";
        EXPECT_NE(events[i], "fpga " + kScreenOff) << "the mask off during the job (event " << i << ")";
    }
    EXPECT_GE(lit, 3) << "three layers lit";
}
