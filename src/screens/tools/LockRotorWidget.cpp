/*
 * Runs the platform back and forth as a chain of moves: the button starts the first leg, and a
 * position-reached call during the run starts the next. m_running decides whether that call
 * carries on or reports the time, so it is changed before the motor gets its order. m_machine
 * comes from m_hold and is not used once the hold is released.
 */
#include "screens/tools/LockRotorWidget.h"

#include "screens/tools/FactoryStyle.h"
#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "uikit/PopupDialog.h"
#include "engine/job/PrintJobService.h"
#include "engine/job/MachineHold.h"

#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {
const float kParkMm = 50.0f;
}

// m_machine is read from m_hold, not from the parameter, which the move has emptied. This relies
// on m_hold being declared before m_machine in the class.
LockRotorWidget::LockRotorWidget(std::unique_ptr<MachineHold> hold, QWidget* parent)
    : BaseWidget(WIDGET_LOCK_ROTOR, QString(), parent),
      m_hold(std::move(hold)),
      m_machine(&m_hold->machine())
{
    setObjectName(QStringLiteral("LockRotorWidget"));
    FactoryStyle::applyBackground(this);
    const QSize size(220, 100);
    const auto scaled = [&](const char* path) {
        return QPixmap(QLatin1String(path)).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    m_control = new ImageButton(scaled(":/icon/text_button"), scaled(":/icon/text_button_press"), QPixmap(), this);
    m_control->setObjectName(QStringLiteral("lockRotor.control"));
    m_control->setGeometry(320, 350, size.width(), size.height());
    m_control->setPixelSize(28);
    m_control->setTextAlignment(Qt::AlignCenter);
    connect(m_control, &QAbstractButton::clicked, this, &LockRotorWidget::slot_btnControlClicked);
    retranslate();
    LOGI("Enter LockRotorWidget");
}

LockRotorWidget::~LockRotorWidget()
{
    // Parked at 50 mm (never above the axis length) whatever the run did;
    // the machine is given back after this body.
    m_machine->moveTo(std::min(kParkMm, m_machine->jogLimit()));
    m_hold.reset();
    LOGI("Leave LockRotorWidget");
}

void LockRotorWidget::retranslate()
{
    m_control->setText(m_running ? tr("Stop") : tr("Start"));
}

void LockRotorWidget::nextEnd()
{
    // The top is the axis length (ZLength) also before the first homing,
    // when the travel counter would allow twice that.
    m_target = m_target == 0 ? static_cast<int>(std::floor(m_machine->jogLimit())) : 0;
    m_machine->moveTo(static_cast<float>(m_target));
}

void LockRotorWidget::slot_btnControlClicked()
{
    m_running = !m_running;
    if (m_running) {
        // Restarted with each Start, so the time shown covers the last run alone.
        m_time.start();
        nextEnd();
    } else {
        m_machine->moveBy(0.0f);  // a move begins with a stop: this only stops
    }
    retranslate();
}

void LockRotorWidget::slot_printerPositionReached()
{
    if (m_running) {
        nextEnd();
        return;
    }
    // Milliseconds to hours: 5400000 ms shows as 1.50 H. The timer is invalid until the first
    // Start, so a position reached before that shows 0.00 H. The time runs up to this call, not to
    // the press of Stop.
    const double hours = m_time.isValid() ? m_time.elapsed() / 1000.0 / 60.0 / 60.0 : 0.0;
    showNewPopup(new PopupDialog(POPUP_OK, tr("Lock rotor time") + QLatin1Char(':') +
                                               tr("%1 H").arg(hours, 0, 'f', 2),
                                 this));
}

void LockRotorWidget::slot_btnBackClicked()
{
    changeWidget(WIDGET_MOTOR);
}
