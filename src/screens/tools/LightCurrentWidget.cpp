/*
 * Edits four duties and one frequency as text in fields, and takes what it sends from those texts.
 * A press sets up the stepper for the selected field; each value it reports is written into that
 * field, and apply() then reads all the fields back and sends them to the machine. Channels are
 * shown in percent or lux, but the machine and the settings get percent through duties(), which
 * falls back on m_lastDuty. The constructor starts from the machine's own values, and the
 * destructor stores the final ones.
 */
#include "screens/tools/LightCurrentWidget.h"

#include "screens/tools/FactoryStyle.h"
#include "uikit/HLLabel.h"
#include "uikit/HoldStepper.h"
#include "uikit/ImageButton.h"
#include "uikit/LineEdit.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "uikit/PopupDialog.h"
#include "engine/job/PrintJobService.h"
#include "engine/files/SvgParser.h"
#include "engine/job/MachineHold.h"

#include <QGridLayout>
#include <QPushButton>
#include <QRegExp>
#include <QTimer>

#include <cstdlib>

namespace {
constexpr int kMinFrequency = 1000;
constexpr int kMaxFrequency = 25000;
// Indexed like m_fields: 0 to 3 are the channels and 4 is kFrequencyField.
const char* const kFieldNames[5] = {"light.pwm0", "light.pwm1", "light.pwm2", "light.pwm3", "light.frequency"};

// The table converts only with two lists of equal length and two points.
bool tableConverts(const MachineConfig& c)
{
    return c.Lux.size() >= 2 && c.Duty.size() == c.Lux.size();
}

// A duty from the table is used only when it is one the LEDs can take
// (-4 when the table gives a duty outside 0..100).
int luxToDuty(int lux, int* duty)
{
    // The result goes into a local first, so *duty is written only on success and the caller's
    // value survives an error.
    int d = 0;
    const int r = changeLux2Duty(lux, &d);
    if (r != 0)
        return r;
    if (d < 0 || d > int(MachineConfig::kMaxLightCurrent))
        return -4;
    *duty = d;
    return 0;
}
}  // namespace

// The initialiser list dereferences the hold, so it must not be null. m_hold must also stay
// declared before m_machine, which is read from it.
LightCurrentWidget::LightCurrentWidget(MachineConfig& settings, std::unique_ptr<MachineHold> hold, QWidget* parent)
    : BaseWidget(WIDGET_LIGHT_CURRENT, QString(), parent),
      m_settings(settings),
      m_hold(std::move(hold)),
      m_machine(&m_hold->machine()),
      m_range(QStringLiteral("[0 - 100]"))
{
    setObjectName(QStringLiteral("LightCurrentWidget"));
    FactoryStyle::applyBackground(this);
    m_stepper = new HoldStepper(this);

    auto* grid = new QGridLayout(this);
    m_frequencyRange = new HLLabel(0, this);
    m_frequencyRange->setFontSize(12, true);
    m_frequencyRange->setAlignment(Qt::AlignCenter);
    m_frequencyRange->setMaximumHeight(30);
    grid->addWidget(m_frequencyRange, 0, 0, 1, 2);
    m_unitTitle = new HLLabel(6, this);
    m_unitTitle->setFontSize(20, true);
    m_unitTitle->setAlignment(Qt::AlignCenter);
    grid->addWidget(m_unitTitle, 0, 2, 1, 2);

    for (int i = 0; i < 5; ++i) {
        auto* f = new LineEdit(this);
        f->setObjectName(QLatin1String(kFieldNames[i]));
        f->setMinimumSize(100, 30);
        f->setPixelSize(22);
        f->setTextAlignment(Qt::AlignCenter);
        f->setFrameColor(8);
        connect(f, &QAbstractButton::clicked, this, &LightCurrentWidget::slot_btnEditClicked);
        m_fields[size_t(i)] = f;
    }
    grid->addWidget(m_fields[kFrequencyField], 1, 0, 1, 2);
    m_unitButton = new QPushButton(this);
    m_unitButton->setObjectName(QStringLiteral("light.unit"));
    grid->addWidget(m_unitButton, 1, 2, 1, 2);
    for (int i = 0; i < 4; ++i) {
        auto* l = new HLLabel(0, this);
        l->setFontSize(15, true);
        l->setAlignment(Qt::AlignCenter);
        l->setMaximumHeight(30);
        m_labels[size_t(i)] = l;
        // The channels form two columns, each label above its field: channel 3 has its label in
        // row 4 and its field in row 5, both starting at grid column 2.
        grid->addWidget(l, 2 + 2 * (i / 2), 2 * (i % 2), 1, 2);
        grid->addWidget(m_fields[size_t(i)], 3 + 2 * (i / 2), 2 * (i % 2), 1, 2);
    }
    // PWM2 and PWM3 are driven only from the second PWM source.
    if (m_settings.PWMSource != 2) {
        for (int i = 2; i < 4; ++i) {
            // Only the label is greyed. The field can still be selected, and its duty is sent and
            // stored with the others.
            m_labels[size_t(i)]->setEnabled(false);
            m_labels[size_t(i)]->setTextColor(8);
        }
    }

    m_up = new ImageButton(QStringLiteral(":/icon1/move_up"), QStringLiteral(":/icon1/move_up_press"),
                           QStringLiteral(":/icon1/move_up_disable"), this);
    m_up->setObjectName(QStringLiteral("light.up"));
    m_down = new ImageButton(QStringLiteral(":/icon1/move_down"), QStringLiteral(":/icon1/move_down_press"),
                             QStringLiteral(":/icon1/move_down_disable"), this);
    m_down->setObjectName(QStringLiteral("light.down"));
    m_reset = new ImageButton(QStringLiteral(":/icon1/homing"), QStringLiteral(":/icon1/homing_press"),
                              QStringLiteral(":/icon1/homing_disable"), this);
    m_reset->setObjectName(QStringLiteral("light.reset"));
    m_reset->setEnabled(false);
    backButton()->setPixmaps(QStringLiteral(":/icon1/back2"), QStringLiteral(":/icon1/back2_press"), QString());
    for (ImageButton* b : {m_up, m_down, m_reset, backButton()})
        b->setFixedSize(b->normalPixmap().size());
    grid->addWidget(m_up, 6, 0, Qt::AlignCenter);
    grid->addWidget(m_down, 6, 1, Qt::AlignCenter);
    grid->addWidget(m_reset, 6, 2, Qt::AlignCenter);
    grid->addWidget(backButton(), 6, 3, Qt::AlignCenter);

    connect(m_up, &QAbstractButton::pressed, this, &LightCurrentWidget::slot_btnUpPressed);
    connect(m_up, &QAbstractButton::released, this, &LightCurrentWidget::slot_btnUpReleased);
    connect(m_down, &QAbstractButton::pressed, this, &LightCurrentWidget::slot_btnDownPressed);
    connect(m_down, &QAbstractButton::released, this, &LightCurrentWidget::slot_btnDownReleased);
    connect(m_reset, &QAbstractButton::clicked, this, &LightCurrentWidget::slot_btnHomingClicked);
    connect(m_stepper, &HoldStepper::valueChanged, this, &LightCurrentWidget::slot_timeout);
    connect(m_unitButton, &QPushButton::clicked, this, &LightCurrentWidget::slot_updateUnit);

    // The duties in force, written straight back, and the frequency.
    int c[4] = {0, 0, 0, 0};
    m_machine->lightCurrents(&c[0], &c[1], &c[2], &c[3]);
    m_machine->setLightCurrent(c[0], c[1], c[2], c[3]);
    // Seeds the fallback, so duties() has a real duty for each channel before any lux value has
    // been converted.
    for (int i = 0; i < 4; ++i)
        m_lastDuty[size_t(i)] = c[i];
    const int frequency = m_machine->lightFrequency();
    for (int i = 0; i < 4; ++i)
        showField(i, c[i]);
    showField(kFrequencyField, frequency);
    m_unitButton->setEnabled(tableConverts(m_settings));
    // Runs after the fields are filled, because it rebuilds the channel texts from m_values.
    retranslate();

    m_machine->openUVLight();
    m_machine->powerOnUVLight();
    auto* popup = new PopupDialog(POPUP_MESSAGE, tr("Lighting up the screen"), this);
    showNewPopup(popup);
    popup->setTextPixelSize(30);
    m_lightingPopup = popup;
    // The white image and the closing of the popup follow 300 ms later. With this as the context
    // object, the call is dropped if the screen is destroyed first.
    QTimer::singleShot(300, this, &LightCurrentWidget::slot_showImage);
    select(0);
    LOGI("Enter LightCurrentWidget");
}

LightCurrentWidget::~LightCurrentWidget()
{
    // A running hold is ended before the final values are read and stored.
    m_stepper->cancel();
    MachineConfig* c = &m_settings;
    // The fields are child widgets, deleted only later by the base class destructor, so they can
    // still be read here. duties() answers in percent whichever unit is shown.
    const std::array<int, 4> d = duties();
    c->LightFrequency = static_cast<unsigned>(number(kFrequencyField));
    c->LightCurrent = static_cast<unsigned>(d[0]);
    c->LightCurrentI = static_cast<unsigned>(d[1]);
    c->LightCurrentII = static_cast<unsigned>(d[2]);
    c->LightCurrentIII = static_cast<unsigned>(d[3]);
    c->savePrinterConfig();
    m_machine->closeUVLight();
    m_machine->powerOffUVLight();
    m_hold.reset();
    LOGI("Leave LightCurrentWidget");
}

// Strips the unit from the text, so "50 %" gives 50; a text without digits gives 0. A translated
// unit must contain no digits, or they would become part of the number.
int LightCurrentWidget::number(int field) const
{
    QString digits = m_fields[size_t(field)]->storedText();
    digits.replace(QRegExp(QStringLiteral("(\\D+)")), QString());
    return digits.toInt(nullptr, 10);
}

QString LightCurrentWidget::unitText() const
{
    return m_unit == Percent ? tr(" %") : tr(" LUX");
}

void LightCurrentWidget::showField(int index, int value)
{
    // The bare number is kept beside the text, so that retranslate() can write the same value
    // again with a new suffix.
    m_values[size_t(index)] = value;
    if (index == kFrequencyField)
        m_fields[size_t(index)]->setText(QString::number(value));
    else
        m_fields[size_t(index)]->setText(QString::number(value) + unitText());
}

void LightCurrentWidget::retranslate()
{
    m_frequencyRange->setText(tr("[1KHZ - 25KHz]"));
    m_unitTitle->setText(tr("Unit"));
    m_unitButton->setText(unitText());
    // The frequency is left out, since its text has no translated part.
    for (int i = 0; i < 4; ++i)
        showField(i, m_values[size_t(i)]);
    updateLabels();
    if (m_lightingPopup)
        m_lightingPopup->setText(tr("Lighting up the screen"));
}

void LightCurrentWidget::updateLabels()
{
    for (int i = 0; i < 4; ++i)
        m_labels[size_t(i)]->setText(tr("PWM%1").arg(i) + m_range);
}

void LightCurrentWidget::select(int index)
{
    m_selected = index;
    for (int i = 0; i < 5; ++i)
        m_fields[size_t(i)]->setFrameColor(i == index ? 4 : 8);
}

void LightCurrentWidget::slot_btnEditClicked()
{
    for (int i = 0; i < 5; ++i)
        if (sender() == m_fields[size_t(i)])
            select(i);
}

// Not a plain getter, as each call also updates m_lastDuty. In percent the shown numbers are taken
// as they are. In lux a channel changes only if its value converts: with a last duty of 40 and a
// table result of 120, luxToDuty() returns -4 and the channel stays at 40.
std::array<int, 4> LightCurrentWidget::duties()
{
    for (int i = 0; i < 4; ++i) {
        if (m_unit == Percent) {
            m_lastDuty[size_t(i)] = number(i);
            continue;
        }
        int d = 0;
        if (luxToDuty(number(i), &d) == 0)
            m_lastDuty[size_t(i)] = d;
        else
            LOGW("PWM%d: %d lux has no duty in the light table, the duty stays %d", i, number(i),
                 m_lastDuty[size_t(i)]);
    }
    return m_lastDuty;
}

// Sends the full set each time, so a step in one field also sends the frequency and the other
// channels again.
void LightCurrentWidget::apply()
{
    m_machine->setLightFrequency(number(kFrequencyField));
    const std::array<int, 4> d = duties();
    m_machine->setLightCurrent(d[0], d[1], d[2], d[3]);
}

// One stepper serves all five fields, so its range, step and start value are set anew at each
// press for the field and unit in force.
void LightCurrentWidget::press(bool up)
{
    int step = 1;
    if (m_selected == kFrequencyField) {
        step *= 100;
        m_stepper->setRange(kMinFrequency, kMaxFrequency);
    } else if (m_unit == Percent) {
        m_stepper->setRange(0, int(MachineConfig::kMaxLightCurrent));
    } else {
        m_stepper->setRange(m_luxFirst, m_luxLast);
    }
    // This also covers the frequency field. A channel steps by 1 in percent and by 10 in lux; the
    // frequency steps by 100 while the unit is percent and by 1000 while it is lux.
    if (m_unit == Lux)
        step *= 10;
    m_stepper->setStep(step);
    m_stepper->setValue(number(m_selected));
    m_stepper->press(up);
}

void LightCurrentWidget::release()
{
    // Without a running hold there is nothing to end, and the light is left untouched.
    if (!m_stepper->isHeld())
        return;
    m_stepper->release();
    m_machine->openUVLight();
}

void LightCurrentWidget::slot_btnUpPressed()
{
    press(true);
}

void LightCurrentWidget::slot_btnUpReleased()
{
    release();
}

void LightCurrentWidget::slot_btnDownPressed()
{
    press(false);
}

void LightCurrentWidget::slot_btnDownReleased()
{
    release();
}

void LightCurrentWidget::slot_timeout(int value)
{
    // The text has to change first, since apply() takes its numbers from the fields.
    showField(m_selected, value);
    apply();
}

void LightCurrentWidget::slot_showImage()
{
    m_machine->showGrayImage(255);
    deletePopupWidget();
}

void LightCurrentWidget::slot_updateUnit()
{
    const MachineConfig* c = &m_settings;
    if (m_unit == Percent) {
        // The button's enabled state dates from construction, so the table is checked again here;
        // front() and back() below need lists that are not empty.
        if (!tableConverts(m_settings))
            return;
        // Set before the loop because showField() picks its suffix by the unit. The old percent
        // texts can still be read, as number() ignores the unit.
        m_unit = Lux;
        m_luxFirst = std::atoi(c->Lux.front().c_str());
        m_luxLast = std::atoi(c->Lux.back().c_str());
        m_range = QStringLiteral("[%1 - %2]").arg(QString::fromStdString(c->Lux.front()),
                                                 QString::fromStdString(c->Lux.back()));
        for (int i = 0; i < 4; ++i) {
            const int duty = number(i);
            // The exact duty is remembered before lux replaces it on the screen, so that a lux
            // value without a duty can fall back on it.
            m_lastDuty[size_t(i)] = duty;
            int lux = -1;
            const int r = changeDuty2Lux(duty, &lux);
            if (r != 0) {
                LOGE("changeDuty2Lux failed %d", r);
                lux = -1;
            }
            showField(i, lux);
        }
    } else {
        m_unit = Percent;
        m_range = QStringLiteral("[0 - 100]");
        for (int i = 0; i < 4; ++i) {
            int duty = 0;
            const int r = luxToDuty(number(i), &duty);
            if (r != 0) {
                // The channel keeps the duty it has.
                LOGE("changeLux2Duty failed %d", r);
                duty = m_lastDuty[size_t(i)];
            }
            m_lastDuty[size_t(i)] = duty;
            showField(i, duty);
        }
    }
    m_unitButton->setText(unitText());
    updateLabels();
}

// In lux each channel goes to the table's last entry, not to the lux value of 50 percent. The
// frequency goes to its lower limit, 1000. The fields are written before apply() reads them.
void LightCurrentWidget::slot_btnHomingClicked()
{
    for (int i = 0; i < 4; ++i) {
        if (m_unit == Percent)
            showField(i, 50);
        else
            showField(i, m_luxLast);
    }
    showField(kFrequencyField, kMinFrequency);
    apply();
    m_machine->openUVLight();
}

void LightCurrentWidget::slot_btnBackClicked()
{
    changeWidget(WIDGET_LIGHT_INTENSITY);
}
