/*
 * Builds a label and a spin box for each pattern parameter and, on "show", reads the boxes into a
 * SpotPattern for the machine. The boxes are where the values live; there is no second copy to
 * keep in step. The tables for names, limits, places and texts are all indexed by the Box enum, so
 * a new parameter needs an entry in each. The light goes on at the end of the constructor and off
 * in the destructor, while the machine is still held.
 */
#include "screens/tools/MaskIIWidget.h"

#include "screens/tools/FactoryStyle.h"
#include "uikit/HLLabel.h"
#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "engine/job/PrintJobService.h"
#include "core/Singleton.h"
#include "engine/SpotPattern.h"
#include "engine/job/MachineHold.h"

#include <QPixmap>
#include <QSpinBox>

#include <algorithm>

namespace {
// The fixed properties of one box. Its limits are kept apart, in the constructor, because some
// depend on the mask resolution read at run time.
struct BoxSpec {
    const char* objectName;
    int labelWidth;
    int colour;
    int step;
    int initial;
};
const BoxSpec kBoxes[MaskIIWidget::BoxCount] = {
    {"mask.countX", 100, 1, 1, 8},     {"mask.countY", 100, 1, 1, 6},
    {"mask.startX", 100, 1, 100, 100}, {"mask.startY", 100, 1, 100, 100},
    {"mask.spaceX", 120, 10, 50, 450}, {"mask.spaceY", 120, 10, 50, 220},
    {"mask.diameter", 100, 1, 1, 5},   {"mask.gray", 100, 1, 5, 255},
};
constexpr int kLabelHeight = 30;
constexpr int kBoxWidth = 100;
constexpr int kBoxHeight = 60;
}  // namespace

MaskIIWidget::MaskIIWidget(std::unique_ptr<MachineHold> hold, QWidget* parent)
    : BaseWidget(WIDGET_MASK_II, QString(), parent),
      m_hold(std::move(hold)),
      m_machine(&m_hold->machine())
{
    setObjectName(QStringLiteral("MaskIIWidget"));
    FactoryStyle::applyBackground(this);
    useSecondaryBackButton();

    const MachineConfig* c = Singleton<MachineConfig>::instance();
    // The highest pixel index is the resolution less one: 3840 gives 3839. max() keeps each limit
    // from falling below the box's minimum (1 across, 0 down) when the configured resolution is 0.
    const int xMax = std::max(1, int(c->XRes) - 1);
    const int yMax = std::max(0, int(c->YRes) - 1);
    const int minimum[BoxCount] = {1, 1, 1, 0, 1, 0, 1, 0};
    const int maximum[BoxCount] = {100, 100, xMax, yMax, xMax, yMax, 50, 255};
    // Label places; each box sits 10 px below its label. Counts, then the
    // start point to their right; spacing under the start, diameter and
    // grey under the counts.
    const int rowTwo = 5 + kLabelHeight + 10 + kBoxHeight + 10;
    // rowTwo comes to 5 + 30 + 10 + 60 + 10 = 115, so the boxes of the second row start at y =
    // 155. Columns are 110 px apart, which leaves 10 px between boxes.
    const QPoint place[BoxCount] = {
        {5, 5},       {115, 5},      {225, 5}, {335, 5}, {225, rowTwo}, {335, rowTwo},
        {5, rowTwo}, {115, rowTwo},
    };
    for (int i = 0; i < BoxCount; ++i) {
        auto* label = new HLLabel(kBoxes[i].colour, this);
        label->setFontSize(20, true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setGeometry(place[i].x(), place[i].y(), kBoxes[i].labelWidth, kLabelHeight);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_labels[i] = label;
        auto* box = new QSpinBox(this);
        box->setObjectName(QLatin1String(kBoxes[i].objectName));
        box->setStyleSheet(QStringLiteral("QSpinBox{color: rgb(255, 120, 59); font: 40px;}"));
        // The range has to be set before the value: a new QSpinBox allows 0 to 99 and would cut a
        // start value of 450 to 99. On a small mask the start value is cut to the limit in the
        // same way.
        box->setRange(minimum[i], maximum[i]);
        box->setSingleStep(kBoxes[i].step);
        box->setValue(kBoxes[i].initial);
        box->setGeometry(place[i].x(), place[i].y() + kLabelHeight + 10, kBoxWidth, kBoxHeight);
        m_boxes[i] = box;
    }

    const QPixmap image(QStringLiteral(":/icon1/text_button2"));
    const QPixmap pressed(QStringLiteral(":/icon1/text_button2_press"));
    const QPixmap disabled(QStringLiteral(":/icon1/text_button2_disable"));
    const auto scaled = [](const QPixmap& p) {
        // A picture that failed to load is passed on as it is, since a null pixmap can't be
        // scaled.
        return p.isNull() ? p : p.scaled(140, 70, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    m_show = new ImageButton(scaled(image), scaled(pressed), scaled(disabled), this);
    m_show->setObjectName(QStringLiteral("mask.show"));
    m_show->resize(140, 70);
    m_show->setPixelSize(20);
    m_show->setTextAlignment(Qt::AlignCenter);
    m_show->setPosition(backButton()->x() - backButton()->width() - 10, backButton()->y());
    connect(m_show, &QAbstractButton::clicked, this, &MaskIIWidget::slot_btnShowClicked);
    retranslate();

    m_machine->openUVLight();
    m_machine->powerOnUVLight();
    LOGI("Enter MaskIIWidget");
}

MaskIIWidget::~MaskIIWidget()
{
    // The light and its power go off before the hold is released, because m_machine must not be
    // used after that.
    m_machine->closeUVLight();
    m_machine->powerOffUVLight();
    m_hold.reset();
    LOGI("Leave MaskIIWidget");
}

void MaskIIWidget::retranslate()
{
    // QT_TR_NOOP only marks the texts for the translation tools; the lookup is the tr() in the
    // loop, so each call gives the current language.
    const char* const texts[BoxCount] = {
        QT_TR_NOOP("CountX:"), QT_TR_NOOP("CountY:"), QT_TR_NOOP("StartX:"),  QT_TR_NOOP("StartY:"),
        QT_TR_NOOP("SpaceX:"), QT_TR_NOOP("SpaceY:"), QT_TR_NOOP("DIA:(mm)"), QT_TR_NOOP("Gray:"),
    };
    for (int i = 0; i < BoxCount; ++i)
        m_labels[i]->setText(tr(texts[i]));
    m_show->setText(tr("show"));
}

// A snapshot of the boxes. No value is checked here because a spin box can't hold one outside its
// range.
SpotPattern MaskIIWidget::pattern() const
{
    SpotPattern p;
    p.countX = m_boxes[CountX]->value();
    p.countY = m_boxes[CountY]->value();
    p.startX = m_boxes[StartX]->value();
    p.startY = m_boxes[StartY]->value();
    p.spaceX = m_boxes[SpaceX]->value();
    p.spaceY = m_boxes[SpaceY]->value();
    p.diameterMm = m_boxes[Diameter]->value();
    p.gray = m_boxes[Gray]->value();
    return p;
}

void MaskIIWidget::slot_btnShowClicked()
{
    // Edits made in the boxes reach the mask with the next press, not while typing.
    m_machine->showSpotPattern(pattern());
}

void MaskIIWidget::slot_timeout()
{
}

void MaskIIWidget::slot_btnBackClicked()
{
    changeWidget(WIDGET_LIGHT_INTENSITY);
}
