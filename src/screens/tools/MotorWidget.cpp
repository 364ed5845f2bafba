/*
 * Builds four buttons from a table and stores each entry's target screen on its button as a
 * property, which the shared click slot reads back from the sender. WIDGET_MOTOR, this screen's
 * own type, stands for no target, so such a button does nothing. The table's order fixes the
 * buttons' places and has to match the captions set by index in retranslate().
 */
#include "screens/tools/MotorWidget.h"

#include "screens/tools/FactoryStyle.h"
#include "uikit/ImageButton.h"
#include "core/LogWrite.h"

#include <QPixmap>
#include <QVariant>

namespace {
struct Entry {
    const char* objectName;
    WidgetType target;  // WIDGET_MOTOR: nothing
};
// First row left, first row right, second row left, second row right.
const Entry kEntries[4] = {
    {"motor.range", WIDGET_RANGE},
    {"motor.pitch", WIDGET_EXPOSURE_TEST},
    {"motor.transfer", WIDGET_MOTOR},
    {"motor.lockRotor", WIDGET_LOCK_ROTOR},
};
}  // namespace

MotorWidget::MotorWidget(QWidget* parent) : BaseWidget(WIDGET_MOTOR, QString(), parent)
{
    setObjectName(QStringLiteral("MotorWidget"));
    FactoryStyle::applyBackground(this);
    useSecondaryBackButton();
    for (int i = 0; i < 4; ++i) {
        // The small text button, widened so that a caption at 25 px fits.
        const QSize s(220, 60);
        const auto scaled = [&](const char* path) {
            return QPixmap(QLatin1String(path)).scaled(s, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        };
        auto* b = new ImageButton(scaled(":/icon1/text_button2"), scaled(":/icon1/text_button2_press"), QPixmap(),
                                  this);
        b->setObjectName(QLatin1String(kEntries[i].objectName));
        b->setPixelSize(25);
        b->setTextAlignment(Qt::AlignCenter);
        // Centres both columns with their 20 px gap: a width of 800 gives (800 - 440 - 20) / 2 =
        // 170, so the columns start at 170 and 410. The rows start at 50 and 160.
        const int left = (width() - 2 * s.width() - 20) / 2;
        b->setGeometry(left + (i % 2) * (s.width() + 20), 50 + (i / 2) * (s.height() + 50), s.width(), s.height());
        b->setProperty("target", int(kEntries[i].target));
        connect(b, &QAbstractButton::clicked, this, &MotorWidget::slot_btnClicked);
        m_buttons.append(b);
    }
    retranslate();
    LOGI("Enter MotorWidget");
}

MotorWidget::~MotorWidget()
{
    LOGI("Leave MotorWidget");
}

void MotorWidget::retranslate()
{
    m_buttons[0]->setText(tr("Range"));
    m_buttons[1]->setText(tr("Pitch"));
    m_buttons[2]->setText(tr("tranfer data"));
    m_buttons[3]->setText(tr("Lock Rotor"));
}

void MotorWidget::slot_btnClicked()
{
    // A direct call has no sender; it falls back to WIDGET_MOTOR and so changes nothing.
    const int target = sender() ? sender()->property("target").toInt() : int(WIDGET_MOTOR);
    if (target != WIDGET_MOTOR)
        changeWidget(WidgetType(target));
}

void MotorWidget::slot_btnBackClicked()
{
    changeWidget(WIDGET_FACTORY);
}
