/*
 * Edits three integers, m_x, m_y and m_offset, through five fields and one shared pair of step
 * buttons. A tap on a field only selects it; pressing a step button loads the selected value into
 * m_stepper, each step comes back through stepped(), which clamps and redraws, and letting go
 * saves. The settings are written only in save(), so until then the members hold the current
 * values. The constructor switches the UV light off, and the destructor saves once more and
 * decides whether it goes on again.
 */
#include "screens/tools/XYAdjustWidget.h"

#include "engine/job/MachineHold.h"
#include "screens/tools/FactoryStyle.h"
#include "uikit/HLLabel.h"
#include "uikit/HoldStepper.h"
#include "uikit/ImageButton.h"
#include "uikit/LineEdit.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "engine/job/PrintJobService.h"
#include "screens/tools/ProjectorWidget.h"


#include <algorithm>
#include <climits>

namespace {
// Scales count in hundredths of a percent: 5000 is 50.00 % and 15000 is 150.00 %.
constexpr int kScaleMin = 5000;
constexpr int kScaleMax = 15000;
constexpr int kOffsetMin = -10000;
constexpr int kOffsetMax = 10000;
// Indexed like m_fields, so the order here must match both the field constants and the order in
// which the constructor creates the fields.
const char* const kNames[XYAdjustWidget::FieldCount] = {"xy.xWhole", "xy.xHundredths", "xy.yWhole", "xy.yHundredths",
                                                        "xy.outline"};
}  // namespace

XYAdjustWidget::XYAdjustWidget(PrintJobService& jobs, MachineConfig& settings, std::unique_ptr<MachineHold> hold,
                               QWidget* parent)
    : BaseWidget(WIDGET_XY_ADJUST, QString(), parent),
      m_settings(settings),
      m_hold(std::move(hold)),
      m_machine(&m_hold->machine()),
      m_jobs(jobs)
{
    setObjectName(QStringLiteral("XYAdjustWidget"));
    FactoryStyle::applyBackground(this);
    useSecondaryBackButton();
    m_x = static_cast<int>(m_settings.XScale);
    m_y = static_cast<int>(m_settings.YScale);
    m_offset = m_settings.OutlineGrayOffset;

    // Fifths of the height: the heading, then the X, Y and outline rows.
    const int row = height() / 5;
    const int text = row / 2;
    m_heading = new HLLabel(6, this);
    m_heading->setObjectName(QStringLiteral("xy.heading"));
    m_heading->setFontSize(text + 5, true);
    m_heading->setGeometry(30, 0, width() - 60, row);
    m_heading->setAttribute(Qt::WA_TransparentForMouseEvents);

    const int labelWidth = width() / 5;
    const int fieldWidth = 140;
    const int fieldHeight = row - 20;
    // The initialisers also set the three members, so the loop can treat the rows alike while
    // retranslate() reaches each label by its member.
    HLLabel* rowLabels[3] = {m_xLabel = new HLLabel(6, this), m_yLabel = new HLLabel(6, this),
                             m_outlineLabel = new HLLabel(6, this)};
    for (int i = 0; i < 3; ++i) {
        const int top = row * (i + 1);
        rowLabels[i]->setFontSize(text, false);
        rowLabels[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rowLabels[i]->setGeometry(0, top, labelWidth, row);
        rowLabels[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        const int x0 = labelWidth + 20;
        const int fieldsInRow = i < 2 ? 2 : 1;
        for (int f = 0; f < fieldsInRow; ++f) {
            auto* field = new LineEdit(this);
            // The present size is the index this field is about to get: the first two rows add two
            // fields each and the third adds one, giving 0 to 4.
            field->setObjectName(QLatin1String(kNames[m_fields.size()]));
            field->setTextAlignment(Qt::AlignCenter);
            field->setPixelSize(text);
            field->setGeometry(x0 + f * (fieldWidth + 15), top + 10, fieldWidth, fieldHeight);
            m_fields.append(field);
        }
        // The percent signs are fixed. The third row's unit starts empty and is kept in
        // m_unitLabel because retranslate() gives it its text.
        auto* unit = new HLLabel(i < 2 ? QStringLiteral("%") : QString(), 6, this);
        if (i == 2)
            m_unitLabel = unit;
        unit->setFontSize(text, false);
        unit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        unit->setGeometry(x0 + fieldsInRow * (fieldWidth + 15), top, 100, row);
        unit->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (i < 2) {
            // The decimal point between the whole percent and the hundredths,
            // in the gap between their fields, on the line of their digits.
            auto* point = new HLLabel(QStringLiteral("."), 0, this);
            point->setObjectName(i == 0 ? QStringLiteral("xy.xPoint") : QStringLiteral("xy.yPoint"));
            point->setFontSize(text, true);
            point->setAlignment(Qt::AlignCenter);
            point->setGeometry(x0 + fieldWidth, top + 10, 15, fieldHeight);
            point->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
    }
    for (int f : {XWhole, YWhole, Outline})
        connect(m_fields[f], &QAbstractButton::clicked, this, &XYAdjustWidget::slot_btnInternalClicked);
    for (int f : {XHundredths, YHundredths})
        connect(m_fields[f], &QAbstractButton::clicked, this, &XYAdjustWidget::slot_btnPointClicked);

    m_up = new ImageButton(QStringLiteral(":/icon1/move_up"), QStringLiteral(":/icon1/move_up_press"),
                           QStringLiteral(":/icon1/move_up_disable"), this);
    m_up->setObjectName(QStringLiteral("xy.up"));
    m_down = new ImageButton(QStringLiteral(":/icon1/move_down"), QStringLiteral(":/icon1/move_down_press"),
                             QStringLiteral(":/icon1/move_down_disable"), this);
    m_down->setObjectName(QStringLiteral("xy.down"));
    const QSize bs = m_up->normalPixmap().size();
    // Centres the pair, two button heights and a gap of 10, in the space above the back button.
    const int pairTop = (backButton()->y() - (2 * bs.height() + 10)) / 2;
    m_up->setGeometry(width() - bs.width() - 30, pairTop, bs.width(), bs.height());
    m_down->setGeometry(width() - bs.width() - 30, pairTop + bs.height() + 10, bs.width(), bs.height());

    // Unbounded here: the screen clamps, so a value read outside its range
    // stays until it is changed.
    m_stepper = new HoldStepper(this);
    m_stepper->setRange(INT_MIN / 4, INT_MAX / 4);
    // Connected before attach(): Qt runs slots in the order of connection, so the selected value
    // and step are loaded ahead of anything attach() connects to the same signal. The other way
    // round, a press could step from the value loaded earlier.
    connect(m_up, &QAbstractButton::pressed, this, &XYAdjustWidget::loadStepper);
    connect(m_down, &QAbstractButton::pressed, this, &XYAdjustWidget::loadStepper);
    m_stepper->attach(m_up, m_down);
    connect(m_stepper, &HoldStepper::valueChanged, this, &XYAdjustWidget::stepped);
    // Saving on release and not in stepped() keeps a long hold from writing the configuration at
    // every step.
    connect(m_stepper, &HoldStepper::released, this, [this] { save(); });

    retranslate();
    refresh();
    m_machine->closeUVLight();
    m_machine->powerOffUVLight();
    // -1 matches no field, so select() does not return early and the frame colours get set. From
    // here on m_selected is a valid index, as loadStepper() and stepped() need.
    m_selected = -1;
    select(XHundredths);
    LOGI("Enter XYAdjustWidget");
}

XYAdjustWidget::~XYAdjustWidget()
{
    // Stepping is ended before the values are saved for the last time.
    m_stepper->cancel();
    save();
    // The projector screen below lights the mask again; a print that took
    // the machine owns the light and its power. Without the projector below
    // (left some other way) the light stays off.
    if (!m_jobs.snapshot().printing() && projectorBelow()) {
        m_machine->openUVLight();
        m_machine->powerOnUVLight();
    }
    // Released last, because m_machine comes from the hold and may be used just above.
    m_hold.reset();
    LOGI("Leave XYAdjustWidget");
}

bool XYAdjustWidget::projectorBelow() const
{
    // Looks only among the direct children of this widget's own parent; without a parent the
    // answer is false.
    return parentWidget() && parentWidget()->findChild<ProjectorWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

void XYAdjustWidget::retranslate()
{
    m_heading->setText(tr("SVGX Size Adjust:"));
    m_xLabel->setText(tr("X :"));
    m_yLabel->setText(tr("Y :"));
    m_outlineLabel->setText(tr("Outline:"));
    m_unitLabel->setText(tr("um"));
}

void XYAdjustWidget::select(int field)
{
    if (field == m_selected)
        return;
    m_selected = field;
    // All frames go back to the plain colour first, so that just the selected one stands out.
    for (LineEdit* f : m_fields)
        f->setFrameColor(4);
    m_fields[field]->setFrameColor(field == Outline ? 6 : 5);
}

void XYAdjustWidget::slot_btnInternalClicked()
{
    // A sender that is not a LineEdit becomes null, which is not in the list; indexOf() then gives
    // -1 and the selection stays as it is.
    const int index = m_fields.indexOf(dynamic_cast<LineEdit*>(sender()));
    if (index >= 0)
        select(index);
}

void XYAdjustWidget::slot_btnPointClicked()
{
    // sender() still names the tapped field inside this direct call, because it stays valid until
    // the slot that the signal started returns.
    slot_btnInternalClicked();
}

void XYAdjustWidget::loadStepper()
{
    // Both fields of an axis load the same number, since they are two views of one value.
    switch (m_selected) {
    case XWhole:
    case XHundredths:
        m_stepper->setValue(m_x);
        break;
    case YWhole:
    case YHundredths:
        m_stepper->setValue(m_y);
        break;
    default:
        m_stepper->setValue(m_offset);
        break;
    }
    // Whole percents step by 100 and the rest by 1. Steps carry between the two fields: from 99.99
    // %, held as 9999, one step up in the hundredths gives 10000, shown as 100 and 00.
    m_stepper->setStep(m_selected == XWhole || m_selected == YWhole ? 100 : 1);
}

void XYAdjustWidget::stepped(int value)
{
    if (m_selected == Outline) {
        m_offset = std::clamp(value, kOffsetMin, kOffsetMax);
        // The clamped value goes back to the stepper; otherwise it would count on past the limit
        // for as long as the button is held.
        m_stepper->setValue(m_offset);
    } else {
        (m_selected <= XHundredths ? m_x : m_y) = value;
        // The choice of axis by comparing with XHundredths relies on both X constants coming
        // before the Y ones. A step on either axis clamps both: m_x at 14950 with a step of 100
        // becomes 15050 and is brought back to 15000.
        m_x = std::clamp(m_x, kScaleMin, kScaleMax);
        m_y = std::clamp(m_y, kScaleMin, kScaleMax);
        m_stepper->setValue(m_selected <= XHundredths ? m_x : m_y);
    }
    refresh();
}

void XYAdjustWidget::refresh()
{
    m_fields[XWhole]->setText(QStringLiteral("%1").arg(m_x / 100));
    // The hundredths are padded to two digits: 10005 shows as 100 and 05, where an unpadded 5
    // would read as 100.5.
    m_fields[XHundredths]->setText(QStringLiteral("%1").arg(m_x % 100, 2, 10, QLatin1Char('0')));
    m_fields[YWhole]->setText(QStringLiteral("%1").arg(m_y / 100));
    m_fields[YHundredths]->setText(QStringLiteral("%1").arg(m_y % 100, 2, 10, QLatin1Char('0')));
    m_fields[Outline]->setText(QStringLiteral("%1").arg(m_offset));
}

void XYAdjustWidget::save()
{
    MachineConfig* c = &m_settings;
    // All three values are written whichever of them changed, and also when the screen is left
    // without a step.
    c->XScale = static_cast<unsigned>(m_x);
    c->YScale = static_cast<unsigned>(m_y);
    c->OutlineGrayOffset = m_offset;
    c->savePrinterConfig();
}

void XYAdjustWidget::slot_btnBackClicked()
{
    changeWidget(WIDGET_PROJECTOR);
}
