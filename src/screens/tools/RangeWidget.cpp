/*
 * Edits one length as a whole number of hundredths of a millimetre, held in the stepper; the two
 * fields only display it in two parts. The up and down buttons drive the stepper, whose change
 * signal runs stepped(), which pulls the value into the allowed range and redraws both fields.
 * Tapping a field picks the step size. Reset reloads the value from the settings; OK saves a
 * changed one, then passes it to the machine if that can be held.
 */
#include "screens/tools/RangeWidget.h"

#include "screens/tools/FactoryStyle.h"
#include "uikit/HLLabel.h"
#include "uikit/HoldStepper.h"
#include "uikit/ImageButton.h"
#include "uikit/LineEdit.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "engine/job/PrintJobService.h"

#include <QPixmap>

#include <algorithm>

namespace {
ImageButton* textButton(QWidget* parent, const char* name, int x, int y)
{
    const QSize size(180, 80);
    const auto scaled = [&](const char* path) {
        return QPixmap(QLatin1String(path)).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    auto* b = new ImageButton(scaled(":/icon/text_button"), scaled(":/icon/text_button_press"),
                              scaled(":/icon/text_button_disable"), parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(x, y, size.width(), size.height());
    b->setPixelSize(30);
    b->setTextAlignment(Qt::AlignCenter);
    return b;
}
}  // namespace

RangeWidget::RangeWidget(PrintJobService& jobs, MachineConfig& settings, QWidget* parent)
    : BaseWidget(WIDGET_RANGE, QString(), parent), m_jobs(jobs), m_settings(settings)
{
    setObjectName(QStringLiteral("RangeWidget"));
    FactoryStyle::applyBackground(this);
    m_stepper = new HoldStepper(this);

    m_whole = new LineEdit(this);
    m_whole->setObjectName(QStringLiteral("range.whole"));
    m_whole->setGeometry(212, 172, 200, 74);
    m_point = new ImageButton(QStringLiteral(":/icon/move_dot"), QString(), QString(), this);
    m_point->setObjectName(QStringLiteral("range.point"));
    m_point->setPosition(410, 218);
    // The dot starts at x 410 while the left field reaches to 411, so taps on the overlap must
    // pass through it.
    m_point->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hundredths = new LineEdit(this);
    m_hundredths->setObjectName(QStringLiteral("range.hundredths"));
    m_hundredths->setGeometry(444, 172, 200, 74);
    for (LineEdit* f : {m_whole, m_hundredths}) {
        f->setPixelSize(22);
        f->setTextAlignment(Qt::AlignCenter);
    }
    m_mm = new HLLabel(1, this);
    m_mm->setFontSize(22, true);
    m_mm->setGeometry(661, 193, 50, 56);
    m_mm->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_up = new ImageButton(QStringLiteral(":/icon/move_up"), QStringLiteral(":/icon/move_up_press"),
                           QStringLiteral(":/icon/move_up_disable"), this);
    m_up->setObjectName(QStringLiteral("range.up"));
    m_up->setPosition(405, 87);
    m_down = new ImageButton(QStringLiteral(":/icon/move_down"), QStringLiteral(":/icon/move_down_press"),
                             QStringLiteral(":/icon/move_down_disable"), this);
    m_down->setObjectName(QStringLiteral("range.down"));
    m_down->setPosition(405, 291);
    m_reset = textButton(this, "range.reset", 232, 356);
    m_ok = textButton(this, "range.ok", 474, 356);

    // The stored length is shown as it is, also outside the editor's range;
    // the first step brings it inside.
    const int stored = Machine::toHundredths(m_settings.ZLength);
    // Widened so that the stepper can hold a stored length from outside the limits. With 215.00 mm
    // stored the range is 0 to 21500; a whole-millimetre step down gives 21400, which stepped()
    // turns into 21000.
    m_stepper->setRange(std::min(0, stored), std::max(kMaximum, stored));
    m_stepper->setValue(stored);
    m_stepper->attach(m_up, m_down);
    connect(m_stepper, &HoldStepper::valueChanged, this, &RangeWidget::stepped);
    connect(m_whole, &QAbstractButton::clicked, this, &RangeWidget::slot_btnIntegalClicked);
    connect(m_hundredths, &QAbstractButton::clicked, this, &RangeWidget::slot_btnPointClicked);
    connect(m_reset, &QAbstractButton::clicked, this, &RangeWidget::slot_btnResetClicked);
    connect(m_ok, &QAbstractButton::clicked, this, &RangeWidget::slot_btnOkClicked);

    showValue();
    // setMode() returns early when the mode is unchanged, so the flag starts at the opposite
    // value; otherwise the step of 100 and the frame colours would not be set here.
    m_wholeMm = false;
    setMode(true);
    retranslate();
    LOGI("Enter RangeWidget");
}

RangeWidget::~RangeWidget()
{
    m_stepper->cancel();
    LOGI("Leave RangeWidget");
}

void RangeWidget::retranslate()
{
    m_mm->setText(tr("MM"));
    m_reset->setText(tr("Reset"));
    m_ok->setText(tr("OK"));
}

int RangeWidget::value() const
{
    return m_stepper->value();
}

void RangeWidget::stepped(int value)
{
    // The stepper's own range starts at 0 or lower, so the lower limit is enforced here: a whole
    // millimetre down from 5000 gives 4900 and is put back to 5000.
    const int clamped = std::clamp(value, kMinimum, kMaximum);
    if (clamped != value)
        m_stepper->setValue(clamped);
    showValue();
}

void RangeWidget::showValue()
{
    const int v = m_stepper->value();
    m_whole->setText(QString::number(v / 100));
    // Padded to two digits: 20001 shows as 200 and 01, where a bare 1 would read as a tenth.
    m_hundredths->setText(QStringLiteral("%1").arg(v % 100, 2, 10, QLatin1Char('0')));
}

void RangeWidget::setMode(bool wholeMm)
{
    if (wholeMm == m_wholeMm)
        return;
    m_wholeMm = wholeMm;
    // A whole step leaves the hundredths alone, 12345 to 12445, unless a limit cuts it short.
    m_stepper->setStep(wholeMm ? 100 : 1);
    m_whole->setFrameColor(wholeMm ? 0 : 8);
    m_hundredths->setFrameColor(wholeMm ? 8 : 0);
}

void RangeWidget::slot_btnIntegalClicked()
{
    setMode(true);
}

void RangeWidget::slot_btnPointClicked()
{
    setMode(false);
}

void RangeWidget::slot_btnResetClicked()
{
    // A repeat still running would step on from the reloaded value.
    m_stepper->cancel();
    m_stepper->setValue(Machine::toHundredths(m_settings.ZLength));
    showValue();
}

void RangeWidget::slot_btnOkClicked()
{
    const int v = m_stepper->value();
    // Compared as rounded hundredths, because a float cannot hold 200.01 exactly and an untouched
    // length could look changed.
    if (v == Machine::toHundredths(m_settings.ZLength))
        return;
    // Dividing by 100.0 keeps the fraction; 20001 / 100 in integers would store 200.
    m_settings.ZLength = static_cast<float>(v / 100.0);
    m_settings.savePrinterConfig();
    // The machine takes the new length over (held for that moment; a
    // machine held by a job takes it at its next start-up).
    if (auto hold = m_jobs.holdMachine(QStringLiteral("RangeWidget")))
        hold->machine().applyZLength();
    LOGI("Motor Zero Position Change (%i)", v);
}

void RangeWidget::slot_btnBackClicked()
{
    changeWidget(WIDGET_MOTOR);
}
