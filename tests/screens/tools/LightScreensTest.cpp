// The light screens of the factory menu and the mask test pattern on the
// whole program on the simulated board: taps through the display, what each
// screen made the light and the mask do by the simulator's journal (the PWM
// changes while a value is held, the white image, the spot pattern the
// simulator received), the settings written and read back, the machine held
// while one of them drives the light, and the light off after each.
#include "shell/PrinterServers.h"
#include "remote/NetServer.h"
#include "remote/CommServer.h"
#include "uikit/HLLabel.h"
#include "uikit/HoldStepper.h"
#include "uikit/ImageButton.h"
#include "screens/tools/LightCurrentWidget.h"
#include "screens/tools/LightIntensityWidget.h"
#include "screens/tools/LightStdWidget.h"
#include "uikit/LineEdit.h"
#include "screens/tools/MaskIIWidget.h"
#include "PrintFileFixtures.h"
#include "PrintScreenTestSupport.h"
#include "engine/files/SvgParser.h"
#include "ToolScreenFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSpinBox>

#include <cstdio>

using namespace portclient;

namespace {

// The light's own lines (period, duty, on and off), without the images.
std::vector<std::string> lightOf(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& l : fpgaOf(lines))
        if (l.compare(0, 6, "light ") == 0)
            out.push_back(l);
    return out;
}
std::vector<std::string> showsOf(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& l : fpgaOf(lines))
        if (l.compare(0, 5, "show ") == 0)
            out.push_back(l);
    return out;
}
// The power lines reach the journal a little after the program set them.
bool powered(const std::string& since, int value)
{
    return waitFor([&] { return powerLines(BoardClient::journalSince(since), value); }, 5000);
}
std::string hex2(int v)
{
    char t[4];
    std::snprintf(t, sizeof t, "%02X", v);
    return t;
}
// The duty line the board sees at 1000 Hz (a period of 100: on-time = duty).
std::string dutyLine(int a, int b, int c, int d)
{
    return "light duty " + hex2(a) + " " + hex2(b) + " " + hex2(c) + " " + hex2(d);
}

class LightScreens : public ToolScreens {
protected:
    void TearDown() override
    {
        printer()->setLightClock(nullptr);
        ToolScreens::TearDown();
    }

    static MachineConfig* config() { return Singleton<MachineConfig>::instance(); }

    // A finger held on a control and lifted (the steppers repeat while held).
    void press(QWidget* surface, const char* name)
    {
        auto* b = surface->findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, onDisplay(b, b->rect().center()));
    }
    void release(QWidget* surface, const char* name)
    {
        auto* b = surface->findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, onDisplay(b, b->rect().center()));
        settle();
    }
    // The light current screen the way a technician opens it: the light
    // menu, then "Duty Cycle"; the white image is shown.
    LightCurrentWidget* openLightCurrent()
    {
        request(WIDGET_LIGHT_INTENSITY);
        auto* menu = top<LightIntensityWidget>();
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return nullptr;
        EXPECT_EQ(menu->buttons()[2]->text(), "Duty Cycle");
        tap(menu, "light.menu2");
        EXPECT_TRUE(waitFor([&] { return topType() == WIDGET_LIGHT_CURRENT; }, 10000));
        // "Lighting up the screen" goes once the mask is white.
        EXPECT_TRUE(waitFor([] { return shownPopups().isEmpty(); }, 10000));
        settle();
        return top<LightCurrentWidget>();
    }
    std::string fieldText(LightCurrentWidget* l, int i) const { return l->field(i)->storedText().toStdString(); }
    void setTable(std::vector<std::string> duty, std::vector<std::string> lux)
    {
        config()->Duty = std::move(duty);
        config()->Lux = std::move(lux);
        config()->saveLightIntensitySTA();
    }
    // The settings as a fresh start reads them from /data/etc.
    static std::unique_ptr<MachineConfig> stored()
    {
        auto c = std::make_unique<MachineConfig>();
        c->initialize("/data/etc");
        return c;
    }
};

}  // namespace

// The light current screen in percent by its journal: opened from the light
// menu it writes the duties back, lights the LEDs and their power, and shows
// the mask white; a tap on the frequency applies the new period and the
// duties, then switches the light on again; a tap on a channel changes that
// channel's duty; the values are stored in PrinterConfig.json when it goes,
// with the light and its power off.
TEST_F(LightScreens, LightCurrentAppliesEveryStepAndStoresOnLeaving)
{
    const std::string open = BoardClient::mark("open");
    LightCurrentWidget* l = openLightCurrent();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(app->printJobs().hardwareOwner(), "LightCurrentWidget");
    EXPECT_EQ(fieldText(l, 0), "50 %");
    EXPECT_EQ(fieldText(l, 3), "50 %");
    EXPECT_EQ(fieldText(l, LightCurrentWidget::kFrequencyField), "1000");
    EXPECT_EQ(l->channelLabel(0)->text(), "PWM0[0 - 100]");
    ASSERT_TRUE(waitFor([&] { return !showsOf(BoardClient::journalSince(open)).empty(); }, 10000))
        << "no white image";
    ASSERT_TRUE(waitFor([] { return shownPopups().isEmpty(); }, 5000)) << "the message stayed";
    std::vector<std::string> lines = BoardClient::journalSince(open);
    EXPECT_EQ(lightOf(lines), (std::vector<std::string>{dutyLine(50, 50, 50, 50), kUvOn}));
    EXPECT_TRUE(powered(open, 1));

    // One tap up on the frequency: 1100 Hz (period 90), the duties (the
    // frequency's own, then the fields'), the light on again.
    tap(l, "light.frequency");
    EXPECT_EQ(l->selected(), LightCurrentWidget::kFrequencyField);
    std::string mark = BoardClient::mark("frequency up");
    tap(l, "light.up");
    EXPECT_EQ(fieldText(l, LightCurrentWidget::kFrequencyField), "1100");
    EXPECT_EQ(lightOf(BoardClient::journalSince(mark)),
              (std::vector<std::string>{"light period 5A 5A 5A 5A", "light duty 2D 2D 2D 2D",
                                        "light duty 2D 2D 2D 2D", kUvOn}));

    // Held up for a long time: the frequency stops at 25000 Hz (period 10,
    // on-time 5); the PWM changes while the button is held.
    HoldStepper* stepper = l->stepper();
    qint64 now = 0;
    stepper->setClock([&now] { return now; });
    mark = BoardClient::mark("frequency held");
    press(l, "light.up");
    // The button's own repeat ticks while it is held: once the stepper's
    // clock says a tick is due, the timer's next event steps.
    now = 250;
    ASSERT_TRUE(waitFor([&] { return has(lightOf(BoardClient::journalSince(mark)), "light period 53 53 53 53"); },
                        5000))
        << "no change while held";
    EXPECT_EQ(fieldText(l, LightCurrentWidget::kFrequencyField), "1200");
    now = 60000;
    stepper->tick();
    stepper->tick();
    EXPECT_EQ(fieldText(l, LightCurrentWidget::kFrequencyField), "25000");
    lines = lightOf(BoardClient::journalSince(mark));
    EXPECT_FALSE(has(lines, kUvOn)) << "the light was switched on again while held";
    EXPECT_TRUE(has(lines, "light period 0A 0A 0A 0A"));
    EXPECT_EQ(BoardClient::stateField("light"), "27,27,27,27");
    EXPECT_TRUE(has(lines, "light duty 05 05 05 05"));
    release(l, "light.up");
    EXPECT_EQ(lightOf(BoardClient::journalSince(mark)).back(), kUvOn);

    // Back to 1000 Hz with the down button held long, then PWM1 down by
    // one.
    now = 0;
    press(l, "light.down");
    now = 600000;
    stepper->tick();
    release(l, "light.down");
    now = 0;
    EXPECT_EQ(fieldText(l, LightCurrentWidget::kFrequencyField), "1000");
    tap(l, "light.pwm1");
    mark = BoardClient::mark("pwm1 down");
    tap(l, "light.down");
    EXPECT_EQ(fieldText(l, 1), "49 %");
    EXPECT_EQ(lightOf(BoardClient::journalSince(mark)),
              (std::vector<std::string>{"light period 64 64 64 64", dutyLine(50, 50, 50, 50),
                                        dutyLine(50, 49, 50, 50), kUvOn}));

    // Leaving stores what the fields show and switches off.
    mark = BoardClient::mark("back");
    tap(l, "btnBack");
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_LIGHT_INTENSITY && !w->screens().findWidget(WIDGET_LIGHT_CURRENT); },
                        10000));
    settle();
    lines = BoardClient::journalSince(mark);
    EXPECT_TRUE(has(fpgaOf(lines), kUvOff));
    EXPECT_TRUE(powered(mark, 0));
    EXPECT_TRUE(logHas("Leave LightCurrentWidget"));
    EXPECT_EQ(app->printJobs().hardwareOwner(), "");
    const std::unique_ptr<MachineConfig> read = stored();
    const MachineConfig& c = *read;
    EXPECT_EQ(c.LightFrequency, 1000u);
    EXPECT_EQ(c.LightCurrent, 50u);
    EXPECT_EQ(c.LightCurrentI, 49u);
    EXPECT_EQ(c.LightCurrentII, 50u);
    EXPECT_EQ(c.LightCurrentIII, 50u);

    // The light menu's Back leads to the factory menu.
    tap(w->screens().topWidget(), "btnBack");
    EXPECT_TRUE(waitFor([&] { return topType() == WIDGET_FACTORY; }, 10000));
}

// In lux: the unit switch converts the shown values through the table; a
// step converts back to a duty for the LEDs; a channel whose duty lies
// outside the table shows -1 and keeps its last good duty on the LEDs and in
// PrinterConfig.json; back in percent it shows that duty again.
TEST_F(LightScreens, LuxThroughTheTableKeepsTheLastGoodDuty)
{
    setTable({"10", "50", "100"}, {"1000", "5000", "9000"});
    printer()->setLightCurrent(50, 5, 100, 10);
    LightCurrentWidget* l = openLightCurrent();
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(l->unitButton()->isEnabled());
    EXPECT_EQ(l->unitButton()->text(), " %");

    std::string mark = BoardClient::mark("to lux");
    tap(l, "light.unit");
    EXPECT_EQ(l->unit(), LightCurrentWidget::Lux);
    EXPECT_EQ(l->unitButton()->text(), " LUX");
    EXPECT_EQ(fieldText(l, 0), "5000 LUX");
    EXPECT_EQ(fieldText(l, 1), "-1 LUX");
    EXPECT_EQ(fieldText(l, 2), "9000 LUX");
    EXPECT_EQ(fieldText(l, 3), "1000 LUX");
    EXPECT_EQ(l->channelLabel(2)->text(), "PWM2[1000 - 9000]");
    EXPECT_TRUE(logHas("changeDuty2Lux failed -2"));
    EXPECT_TRUE(lightOf(BoardClient::journalSince(mark)).empty()) << "the unit switch touched the light";

    // PWM0 up by 10 lux a step, held on the stepper's clock: 4.5 s held
    // are the 18 ticks due by then, 99 steps (990 lux); released at 8 s,
    // 305 steps in all (3050 lux). PWM1 keeps 5 (never -1 or 1).
    HoldStepper* stepper = l->stepper();
    qint64 now = 0;
    stepper->setClock([&now] { return now; });
    mark = BoardClient::mark("pwm0 up");
    press(l, "light.up");
    EXPECT_EQ(l->selected(), 0);
    now = 18 * 250;
    stepper->tick();
    EXPECT_EQ(fieldText(l, 0), "5990 LUX");
    now = 32 * 250;
    release(l, "light.up");
    EXPECT_EQ(fieldText(l, 0), "8050 LUX");
    std::vector<std::string> light = lightOf(BoardClient::journalSince(mark));
    ASSERT_FALSE(light.empty());
    int duty = 0;
    ASSERT_EQ(0, changeLux2Duty(5990, &duty));
    EXPECT_TRUE(has(light, dutyLine(duty, 5, 100, 10))) << "the first tick";
    ASSERT_EQ(0, changeLux2Duty(8050, &duty));
    EXPECT_EQ(light[light.size() - 2], dutyLine(duty, 5, 100, 10));
    EXPECT_EQ(light.back(), kUvOn);
    const int pwm0 = duty;

    // The lux range holds: PWM3 cannot go below the first entry.
    tap(l, "light.pwm3");
    tap(l, "light.down");
    EXPECT_EQ(fieldText(l, 3), "1000 LUX");

    // Back to percent: converted duties, PWM1's last good duty.
    tap(l, "light.unit");
    EXPECT_EQ(fieldText(l, 0), std::to_string(pwm0) + " %");
    EXPECT_EQ(fieldText(l, 1), "5 %");
    EXPECT_TRUE(logHas("changeLux2Duty failed -2"));
    EXPECT_EQ(l->channelLabel(0)->text(), "PWM0[0 - 100]");

    // Again in lux, then left: the duties are stored (converted twice, as
    // a technician sees them), PWM1's as 5.
    tap(l, "light.unit");
    EXPECT_EQ(fieldText(l, 1), "-1 LUX");
    int lux = 0;
    ASSERT_EQ(0, changeDuty2Lux(pwm0, &lux));
    EXPECT_EQ(fieldText(l, 0), std::to_string(lux) + " LUX");
    int pwm0Stored = 0;
    ASSERT_EQ(0, changeLux2Duty(lux, &pwm0Stored));
    request(WIDGET_LIGHT_INTENSITY);
    ASSERT_TRUE(waitFor([&] { return !w->screens().findWidget(WIDGET_LIGHT_CURRENT); }, 10000));
    const std::unique_ptr<MachineConfig> read = stored();
    const MachineConfig& c = *read;
    EXPECT_EQ(c.LightCurrent, unsigned(pwm0Stored));
    EXPECT_EQ(c.LightCurrentI, 5u);
    EXPECT_EQ(c.LightCurrentII, 100u);
    EXPECT_EQ(c.LightCurrentIII, 10u);
}

// Lux is offered only for a table that converts: two lists of equal length
// with two entries at least.
TEST_F(LightScreens, LuxNeedsATableThatConverts)
{
    struct Row {
        const char* name;
        std::vector<std::string> duty, lux;
        bool offered;
    } rows[] = {
        {"empty", {}, {}, false},
        {"one point", {"50"}, {"5000"}, false},
        {"unequal lengths", {"10", "50"}, {"1000", "5000", "9000"}, false},
        {"a shorter lux list", {"10", "50", "100"}, {"1000", "5000"}, false},
        {"two points", {"10", "100"}, {"1000", "9000"}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        setTable(r.duty, r.lux);
        LightCurrentWidget* l = openLightCurrent();
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->unitButton()->isEnabled(), r.offered);
        l->slot_updateUnit();
        EXPECT_EQ(l->unit(), r.offered ? LightCurrentWidget::Lux : LightCurrentWidget::Percent);
        request(WIDGET_LIGHT_INTENSITY);
        ASSERT_TRUE(waitFor([&] { return !w->screens().findWidget(WIDGET_LIGHT_CURRENT); }, 10000));
    }
}

// PWM2 and PWM3 are greyed unless the second PWM source drives them.
TEST_F(LightScreens, SecondSourceChannelsGreyedWithoutIt)
{
    for (unsigned source : {1u, 2u}) {
        SCOPED_TRACE(source);
        config()->PWMSource = source;
        LightCurrentWidget* l = openLightCurrent();
        ASSERT_NE(l, nullptr);
        EXPECT_TRUE(l->channelLabel(1)->isEnabled());
        EXPECT_EQ(l->channelLabel(2)->isEnabled(), source == 2);
        EXPECT_EQ(l->channelLabel(3)->isEnabled(), source == 2);
        request(WIDGET_LIGHT_INTENSITY);
    }
}

// A release switches a lit light on again; the seconds it was lit before
// are kept in the light's account.
TEST_F(LightScreens, ReleaseKeepsTheLitSeconds)
{
    long now = 1000;
    printer()->setLightClock([&now] { return now; });
    const unsigned before = printer()->pendingLightSeconds();
    LightCurrentWidget* l = openLightCurrent();
    ASSERT_NE(l, nullptr);
    now += 30;
    tap(l, "light.up");
    now += 20;
    request(WIDGET_LIGHT_INTENSITY);
    ASSERT_TRUE(waitFor([&] { return !w->screens().findWidget(WIDGET_LIGHT_CURRENT); }, 10000));
    EXPECT_EQ(printer()->pendingLightSeconds(), before + 50);
}

// The light standardisation screen: the first press of the light button
// in the run shows the message and, 500 ms later, the white image, and
// switches light and power on; a second press switches them off without
// an image, also on a later visit. "Del Data" erases the table only once
// confirmed; the light current screen then offers percent only.
TEST_F(LightScreens, LightStandardisation)
{
    setTable({"10", "100"}, {"1000", "9000"});
    request(WIDGET_LIGHT_INTENSITY);
    request(WIDGET_LIGHT_STD);
    auto* s = top<LightStdWidget>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(app->printJobs().hardwareOwner(), "LightStdWidget");
    EXPECT_EQ(s->lightButton()->text(), "Open UVLight");

    std::string mark = BoardClient::mark("first press");
    tap(s, "lightStd.light");
    ASSERT_FALSE(shownPopups().isEmpty());
    EXPECT_EQ(popupText(shownPopups().last()), "show 255 gray Image");
    EXPECT_EQ(s->lightButton()->text(), "Close UVLight");
    ASSERT_TRUE(waitFor([&] { return !showsOf(BoardClient::journalSince(mark)).empty(); }, 10000));
    EXPECT_TRUE(waitFor([] { return shownPopups().isEmpty(); }, 5000));
    std::vector<std::string> lines = BoardClient::journalSince(mark);
    EXPECT_EQ(lightOf(lines), std::vector<std::string>{kUvOn});
    EXPECT_TRUE(powered(mark, 1));
    EXPECT_EQ(BoardClient::stateField("light"), "27,27,27,27");

    mark = BoardClient::mark("second press");
    tap(s, "lightStd.light");
    EXPECT_TRUE(shownPopups().isEmpty());
    EXPECT_EQ(s->lightButton()->text(), "Open UVLight");
    spinFor(700);
    lines = BoardClient::journalSince(mark);
    EXPECT_EQ(lightOf(lines), std::vector<std::string>{kUvOff});
    EXPECT_TRUE(powered(mark, 0));
    EXPECT_TRUE(showsOf(lines).empty());

    // "Del Data": No keeps the table, Yes erases it in the file.
    tap(s, "lightStd.delete");
    ASSERT_FALSE(shownPopups().isEmpty());
    EXPECT_EQ(popupText(shownPopups().last()), "Delete the light calibration table?");
    tap(shownPopups().last(), "popupButtonII");
    settle();
    EXPECT_EQ(stored()->Lux, (std::vector<std::string>{"1000", "9000"}));
    tap(s, "lightStd.delete");
    tap(shownPopups().last(), "popupButtonI");
    settle();
    const std::string file = readFile("/data/etc/LightIntensitySTA.json");
    const QJsonObject table = QJsonDocument::fromJson(QByteArray::fromStdString(file)).object();
    EXPECT_TRUE(table.value(QStringLiteral("Duty")).isArray() && table.value(QStringLiteral("Duty")).toArray().isEmpty())
        << file;
    EXPECT_TRUE(table.value(QStringLiteral("Lux")).isArray() && table.value(QStringLiteral("Lux")).toArray().isEmpty())
        << file;
    EXPECT_TRUE(stored()->Duty.empty());
    EXPECT_TRUE(stored()->Lux.empty());

    // On, then left: off. A later visit offers no image any more.
    tap(s, "lightStd.light");
    mark = BoardClient::mark("back");
    tap(s, "btnBack");
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_LIGHT_INTENSITY && !w->screens().findWidget(WIDGET_LIGHT_STD); },
                        10000));
    settle();
    lines = BoardClient::journalSince(mark);
    EXPECT_TRUE(has(lightOf(lines), kUvOff));
    EXPECT_TRUE(powered(mark, 0));
    EXPECT_EQ(app->printJobs().hardwareOwner(), "");
    request(WIDGET_LIGHT_STD);
    mark = BoardClient::mark("later visit");
    tap(w->screens().topWidget(), "lightStd.light");
    EXPECT_TRUE(shownPopups().isEmpty());
    spinFor(700);
    lines = BoardClient::journalSince(mark);
    EXPECT_EQ(lightOf(lines), std::vector<std::string>{kUvOn});
    EXPECT_TRUE(showsOf(lines).empty());

    // The erased table leaves the light current screen in percent.
    request(WIDGET_LIGHT_INTENSITY);
    LightCurrentWidget* l = openLightCurrent();
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(l->unitButton()->isEnabled());
}

// The mask test pattern screen: light and power on while shown; the value
// boxes keep their limits; "show" sends the spots to the mask as the boxes
// say (read back from the frame the simulator received); leaving switches
// off.
TEST_F(LightScreens, MaskTestPattern)
{
    ASSERT_EQ("ok", BoardClient::command("pgm on"));
    const MachineConfig* c = config();
    const int xRes = int(c->XRes), yRes = int(c->YRes);
    std::string mark = BoardClient::mark("open");
    request(WIDGET_MASK_II);
    auto* m = top<MaskIIWidget>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(app->printJobs().hardwareOwner(), "MaskIIWidget");
    std::vector<std::string> lines = BoardClient::journalSince(mark);
    EXPECT_EQ(lightOf(lines), std::vector<std::string>{kUvOn});
    EXPECT_TRUE(powered(mark, 1));

    struct Limit {
        MaskIIWidget::Box box;
        int low, high, initial, step;
    } limits[] = {
        {MaskIIWidget::CountX, 1, 100, 8, 1},          {MaskIIWidget::CountY, 1, 100, 6, 1},
        {MaskIIWidget::StartX, 1, xRes - 1, 100, 100}, {MaskIIWidget::StartY, 0, yRes - 1, 100, 100},
        {MaskIIWidget::SpaceX, 1, xRes - 1, 450, 50},  {MaskIIWidget::SpaceY, 0, yRes - 1, 220, 50},
        {MaskIIWidget::Diameter, 1, 50, 5, 1},         {MaskIIWidget::Gray, 0, 255, 255, 5},
    };
    for (const Limit& lim : limits) {
        SCOPED_TRACE(lim.box);
        QSpinBox* b = m->box(lim.box);
        EXPECT_EQ(b->value(), lim.initial);
        EXPECT_EQ(b->singleStep(), lim.step);
        b->setValue(1000000);
        EXPECT_EQ(b->value(), lim.high);
        b->setValue(-5);
        EXPECT_EQ(b->value(), lim.low);
        b->setValue(lim.initial);
    }

    // Three spots across, two down, 4 mm at level 200.
    m->box(MaskIIWidget::CountX)->setValue(3);
    m->box(MaskIIWidget::CountY)->setValue(2);
    m->box(MaskIIWidget::StartX)->setValue(300);
    m->box(MaskIIWidget::StartY)->setValue(200);
    m->box(MaskIIWidget::SpaceX)->setValue(500);
    m->box(MaskIIWidget::SpaceY)->setValue(400);
    m->box(MaskIIWidget::Diameter)->setValue(4);
    m->box(MaskIIWidget::Gray)->setValue(200);
    mark = BoardClient::mark("show");
    tap(m, "mask.show");
    ASSERT_TRUE(waitFor([&] { return !showsOf(BoardClient::journalSince(mark)).empty(); }, 30000));
    EXPECT_TRUE(lightOf(BoardClient::journalSince(mark)).empty()) << "show switched the light";
    // The newest frame the simulator wrote (just after its journal line).
    QDir frames(QString::fromStdString(BoardClient::dir() + "/frames"));
    QStringList names;
    ASSERT_TRUE(waitFor([&] {
        names = frames.entryList({QStringLiteral("show-*.pgm")}, QDir::Files, QDir::Name);
        return !names.isEmpty();
    }, 10000));
    const std::string pgm = readFile(frames.filePath(names.last()).toStdString());
    const std::string header = "P5\n" + std::to_string(xRes) + " " + std::to_string(yRes) + "\n255\n";
    ASSERT_EQ(pgm.compare(0, header.size(), header), 0) << pgm.substr(0, 20);
    const auto pixel = [&](int x, int y) { return static_cast<unsigned char>(pgm[header.size() + size_t(y) * xRes + x]); };
    const double pxPerMm = c->Width > 0 ? xRes / double(c->Width) : 1.0;
    const int inside = std::max(1, int(4 * pxPerMm / 2) - 2);
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "spot " << i << "," << j);
            const int x = 300 + 500 * i, y = 200 + 400 * j;
            EXPECT_EQ(pixel(x, y), 200);
            EXPECT_EQ(pixel(x + inside, y), 200);
            EXPECT_EQ(pixel(x, y + int(4 * pxPerMm)), 0) << "past the diameter";
        }
    }
    EXPECT_EQ(pixel(550, 200), 0) << "between spots";
    EXPECT_EQ(pixel(1800, 200), 0) << "a fourth spot across";
    EXPECT_EQ(pixel(300, 1000), 0) << "a third row";

    mark = BoardClient::mark("back");
    tap(m, "btnBack");
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_LIGHT_INTENSITY && !w->screens().findWidget(WIDGET_MASK_II); },
                        10000));
    settle();
    lines = BoardClient::journalSince(mark);
    EXPECT_TRUE(has(lightOf(lines), kUvOff));
    EXPECT_TRUE(powered(mark, 0));
    EXPECT_TRUE(logHas("Leave MaskIIWidget"));
    EXPECT_EQ(app->printJobs().hardwareOwner(), "");
}

// X1: while a light screen drives the light, a slicer's ~M23 is refused
// ("It's busy"), the machine reads busy and no job starts; the light menu
// itself holds nothing. Every control of each screen takes a tap in its
// middle.
TEST_F(LightScreens, LightScreensHoldTheMachine)
{
    const QString path = QStringLiteral("/data/model/cube.svgx");
    ASSERT_TRUE(fixtures::writeSvgx(path.toStdString(), fixtures::SvgxFile::withLayers(3)));
    PortClient client;
    ASSERT_TRUE(client.open());
    request(WIDGET_LIGHT_INTENSITY);
    EXPECT_EQ(app->printJobs().hardwareOwner(), "");
    EXPECT_NE(client.command("~M119\r\n").find("MachineStatus: READY"), std::string::npos);
    struct Held {
        const char* name;
        WidgetType type;
    } screens[] = {
        {"LightCurrentWidget", WIDGET_LIGHT_CURRENT},
        {"LightStdWidget", WIDGET_LIGHT_STD},
        {"MaskIIWidget", WIDGET_MASK_II},
    };
    for (const Held& h : screens) {
        SCOPED_TRACE(h.name);
        request(WIDGET_LIGHT_INTENSITY);
        request(h.type);
        ASSERT_TRUE(waitFor([] { return shownPopups().isEmpty(); }, 5000));
        EXPECT_EQ(app->printJobs().hardwareOwner(), h.name);
        EXPECT_NE(client.command("~M119\r\n").find("MachineStatus: BUSYING"), std::string::npos);
        const std::string mark = BoardClient::mark(std::string("m23 ") + h.name);
        EXPECT_EQ(client.command("~M23 0:/user/cube.svgx\r\n"), "CMD M23 Received.\r\nIt's busy\r\nok\r\n");
        emit app->servers().netServer().sig_CMD(CMD_SELECT_FILE, path);
        settle();
        EXPECT_EQ(topType(), int(h.type));
        EXPECT_FALSE(app->printJobs().snapshot().printing());
        EXPECT_FALSE(has(lightOf(BoardClient::journalSince(mark)), kUvOff)) << "the refusal touched the light";

        // Each control takes a tap in its middle (the spin boxes and the
        // keypad's keys are not taps of a button of ours).
        QStringList names;
        for (QAbstractButton* b : w->screens().topWidget()->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && !b->objectName().isEmpty() && b->objectName() != "btnBack" &&
                b->objectName() != "lightStd.light" && b->objectName() != "lightStd.delete")
                names << b->objectName();
        EXPECT_FALSE(names.isEmpty());
        for (const QString& name : names)
            tap(w->screens().topWidget(), name.toUtf8().constData());
    }
    request(WIDGET_LIGHT_INTENSITY);
    ASSERT_TRUE(waitFor([&] { return app->printJobs().hardwareOwner().isEmpty(); }, 10000));
    EXPECT_NE(client.command("~M119\r\n").find("MachineStatus: READY"), std::string::npos);

    // The light current screen released (home) and, before the event loop
    // has deleted it, a print asked for: the screen stores and switches off
    // first, then the job powers the light, and nothing undoes that. The
    // power lines are read while the job lights its layers (the
    // simulator's journal of them is polled and may merge a quick off and
    // on).
    fixtures::fastMotion(config()->printingPara);
    openLightCurrent();
    const std::string start = BoardClient::mark("start");
    w->screens().slot_widgetChanged(WIDGET_MAIN, QString());
    emit app->servers().netServer().sig_CMD(CMD_SELECT_FILE, path);
    ASSERT_TRUE(app->printJobs().snapshot().printing()) << "the print did not start";
    const auto powered = [] {
        for (const char* line : {"201", "202", "196"}) {
            QFile f(QStringLiteral("/sys/class/gpio/gpio%1/value").arg(QLatin1String(line)));
            if (!f.open(QIODevice::ReadOnly) || !f.readAll().startsWith('1'))
                return false;
        }
        return true;
    };
    bool litPowered = false;
    bool litUnpowered = false;
    ASSERT_TRUE(waitFor(
        [&] {
            // Lit before and after the power is read: the same exposure.
            const bool litBefore = printer()->isUVLightOpened();
            const bool power = powered();
            if (litBefore && printer()->isUVLightOpened())
                (power ? litPowered : litUnpowered) = true;
            return !app->printJobs().snapshot().active();
        },
        120000));
    EXPECT_TRUE(litPowered) << "no layer was seen lit with its power on";
    EXPECT_FALSE(litUnpowered) << "a layer was lit with the power off";
    const std::vector<std::string> light = lightOf(BoardClient::journalSince(start));
    EXPECT_GE(std::count(light.begin(), light.end(), kUvOn), 3) << "three layers lit";
    EXPECT_TRUE(logHas("Leave LightCurrentWidget"));
}
