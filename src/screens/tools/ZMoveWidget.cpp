/*
 * Turns button presses into a target height and sends it to the machine, with the target kept in
 * the stepper rather than in the widget. Up and down change the stepper's value, each change
 * redraws the readout, and the release hands the final value to the machine in millimetres. Homing
 * runs the other way: a timer copies the machine's position back into the stepper until the homing
 * has finished. Stopping also ends with such a read-back, so the next step starts from where the
 * platform is.
 */
#include "screens/tools/ZMoveWidget.h"

#include "uikit/HLLabel.h"
#include "uikit/HoldStepper.h"
#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "engine/job/PrintJobService.h"
#include "engine/job/MachineHold.h"

#include <QLabel>
#include <QPixmap>

namespace {
const char* const kField = ":/icon1/text_button2";
const char* const kFieldSelected = ":/icon1/text_button2_press";
}  // namespace

// The hold must not be null: it is dereferenced while the members are initialised. m_hold is
// declared before m_machine, so it is already set when the machine is taken from it.
ZMoveWidget::ZMoveWidget(std::unique_ptr<MachineHold> hold, QWidget* parent)
    : BaseWidget(WIDGET_Z_MOVE, QString(), parent),
      m_hold(std::move(hold)),
      m_machine(&m_hold->machine())
{
    setObjectName(QStringLiteral("ZMoveWidget"));
    m_stepper = new HoldStepper(this);

    m_homing = new ImageButton(QStringLiteral(":/icon1/homing"), QStringLiteral(":/icon1/homing_press"),
                               QStringLiteral(":/icon1/homing_disable"), this);
    m_homing->setObjectName(QStringLiteral("zmove.homing"));
    const QSize hs = m_homing->normalPixmap().size();
    const int hx = (width() - hs.width()) / 2;
    const int hy = (height() - hs.height()) / 2;
    m_homing->setGeometry(hx, hy, hs.width(), hs.height());

    m_up = new ImageButton(QStringLiteral(":/icon1/move_up"), QStringLiteral(":/icon1/move_up_press"),
                           QStringLiteral(":/icon1/move_up_disable"), this);
    m_up->setObjectName(QStringLiteral("zmove.up"));
    // Up and down sit 1.6 icon widths either side of homing: with a 100 px icon, 160 px right and
    // 160 px left of its left edge.
    m_up->setPosition(hx + int(1.6 * hs.width()), hy);
    m_down = new ImageButton(QStringLiteral(":/icon1/move_down"), QStringLiteral(":/icon1/move_down_press"),
                             QStringLiteral(":/icon1/move_down_disable"), this);
    m_down->setObjectName(QStringLiteral("zmove.down"));
    m_down->setPosition(hx - int(1.6 * hs.width()), hy);
    // No disabled picture is given, as setMoveButtonsEnabled leaves this button out: it has to
    // stay usable during a homing.
    m_stop = new ImageButton(QStringLiteral(":/icon1/stop2_motor"), QStringLiteral(":/icon1/stop2_motor_press"),
                             QString(), this);
    m_stop->setObjectName(QStringLiteral("zmove.stop"));
    m_stop->setPosition(hx, hy + hs.height() + 10);

    // The readout: "Z:" whole millimetres "." hundredths "mm", above the
    // homing button.
    m_point = new QLabel(this);
    QPixmap dot(4, 4);
    dot.fill(Qt::white);
    m_point->setPixmap(dot);
    m_point->setAlignment(Qt::AlignCenter);
    const int pointX = hx + hs.width() / 2;
    const int pointY = hy - hs.height() / 2;
    m_point->setGeometry(pointX, pointY, 8, 8);

    m_whole = new ImageButton(QLatin1String(kField), QString(), QString(), this);
    m_whole->setObjectName(QStringLiteral("zmove.whole"));
    const QSize fs = m_whole->normalPixmap().size();
    // Puts the dot low in the fields, like a decimal point: with fields 60 px high, their top is
    // 42 + 1 = 43 px above the dot's label.
    const int fieldY = pointY - int(0.7 * fs.height()) - 1;
    m_whole->setGeometry(pointX - 10 - fs.width(), fieldY, fs.width(), fs.height());
    m_hundredths = new ImageButton(QLatin1String(kField), QString(), QString(), this);
    m_hundredths->setObjectName(QStringLiteral("zmove.hundredths"));
    // The 20 px gap is centred on pointX, 10 px each side, and the 8 px dot label fits into its
    // right half.
    m_hundredths->setGeometry(m_whole->x() + fs.width() + 20, fieldY, fs.width(), fs.height());
    for (ImageButton* f : {m_whole, m_hundredths}) {
        f->setPixelSize(29);
        f->setTextAlignment(Qt::AlignCenter);
        f->setTextColors(0, 0);
    }
    m_zLabel = new HLLabel(QStringLiteral("Z:"), 0, this);
    m_zLabel->setFontSize(29, false);
    m_zLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_zLabel->setGeometry(m_whole->x() - 26 - 100, fieldY, 100, fs.height());
    m_mmLabel = new HLLabel(QStringLiteral("mm"), 0, this);
    m_mmLabel->setFontSize(29, false);
    m_mmLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_mmLabel->setGeometry(m_hundredths->x() + fs.width() + 15, fieldY, 100, fs.height());
    for (QWidget* label : {static_cast<QWidget*>(m_point), static_cast<QWidget*>(m_zLabel),
                           static_cast<QWidget*>(m_mmLabel)})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_stepper->attach(m_up, m_down);
    connect(m_stepper, &HoldStepper::valueChanged, this, &ZMoveWidget::showTarget);
    // Hundredths become millimetres: a target of 1234 is sent as 12.34.
    connect(m_stepper, &HoldStepper::released, this,
            [this](int target) { m_machine->moveTo(static_cast<float>(target * 0.01)); });
    connect(m_whole, &QAbstractButton::clicked, this, &ZMoveWidget::slot_btnInternalClicked);
    connect(m_hundredths, &QAbstractButton::clicked, this, &ZMoveWidget::slot_btnPointClicked);
    connect(m_homing, &QAbstractButton::clicked, this, &ZMoveWidget::slot_btnHomingClicked);
    connect(m_stop, &QAbstractButton::clicked, this, &ZMoveWidget::slot_btnStopClicked);
    m_homingPoll.setInterval(500);
    connect(&m_homingPoll, &QTimer::timeout, this, &ZMoveWidget::slot_homingTimeout);

    readPosition();
    // setMode returns early when the mode is unchanged, so it must differ here for the step and
    // both field pictures to be set.
    m_wholeMm = false;
    setMode(true);
    m_machine->applyDefaultSpeed();
    LOGI("Enter ZMoveWidget");
}

ZMoveWidget::~ZMoveWidget()
{
    // A homing started here ends with the screen: stopped and joined before
    // the machine is given back (the hold goes after this body).
    m_homingPoll.stop();
    m_stepper->cancel();
    // A finished homing skips this block, so a plain move is not stopped here; leaving by Back has
    // already stopped the motor.
    if (!m_machine->isHomingFinished()) {
        m_machine->stopHoming();
        m_machine->stopMotor();
        m_machine->applyDefaultSpeed();
    }
    // m_machine came from the hold, so its last use has to come before this.
    m_hold.reset();
    LOGI("Leave ZMoveWidget");
}

int ZMoveWidget::target() const
{
    return m_stepper->value();
}

void ZMoveWidget::readPosition()
{
    // The same rounding as every other read-back, so a target never sits a
    // hundredth below the platform.
    m_stepper->setRange(0, Machine::toHundredths(m_machine->jogLimit()));
    m_stepper->setValue(Machine::toHundredths(m_machine->zPosition()));
    // Drawn directly, so the readout is right even if the stepper reports no change.
    showTarget();
}

// Splits the value by 100 and pads the remainder to two digits: 1205 shows as 12 and 05, 7 as 0
// and 07. This relies on the range starting at 0, since a negative value would put a sign in both
// fields.
void ZMoveWidget::showTarget()
{
    const int t = m_stepper->value();
    m_whole->setText(QString::number(t / 100));
    m_hundredths->setText(QStringLiteral("%1").arg(t % 100, 2, 10, QLatin1Char('0')));
}

void ZMoveWidget::setMode(bool wholeMm)
{
    if (wholeMm == m_wholeMm)
        return;
    m_wholeMm = wholeMm;
    m_stepper->setStep(wholeMm ? 100 : 1);
    m_whole->setPixmaps(QLatin1String(wholeMm ? kFieldSelected : kField), QString(), QString());
    m_hundredths->setPixmaps(QLatin1String(wholeMm ? kField : kFieldSelected), QString(), QString());
    update();
}

void ZMoveWidget::slot_btnInternalClicked()
{
    setMode(true);
}

void ZMoveWidget::slot_btnPointClicked()
{
    setMode(false);
}

void ZMoveWidget::setMoveButtonsEnabled(bool enabled)
{
    m_up->setEnabled(enabled);
    m_down->setEnabled(enabled);
    m_homing->setEnabled(enabled);
}

void ZMoveWidget::slot_btnHomingClicked()
{
    // Ends a press still held, so that stepping and homing do not both drive the target.
    m_stepper->cancel();
    setMoveButtonsEnabled(false);
    m_machine->startHoming();
    // The running timer is also what isHoming() reports, so every end of a homing must stop it.
    m_homingPoll.start();
}

void ZMoveWidget::slot_homingTimeout()
{
    // Read before the finished check, so the last tick also takes over the final position before
    // the buttons come back.
    readPosition();
    if (m_machine->isHomingFinished()) {
        m_homingPoll.stop();
        setMoveButtonsEnabled(true);
    }
}

void ZMoveWidget::stop()
{
    if (!m_machine->isHomingFinished())
        m_machine->stopHoming();
    // Called without a condition, because a move begun by a release may be running with no homing
    // active.
    m_machine->stopMotor();
    m_machine->applyDefaultSpeed();
    m_homingPoll.stop();
    setMoveButtonsEnabled(true);
    // Comes after the motor stop and drops the abandoned target: a move to 50.00 halted at 31.20
    // then shows 31.20.
    readPosition();
}

void ZMoveWidget::slot_btnStopClicked()
{
    stop();
}

void ZMoveWidget::slot_btnBackClicked()
{
    stop();
    changeWidget(WIDGET_MAIN);
}
