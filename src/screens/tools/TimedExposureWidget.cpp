/*
 * Runs one exposure as a chain of single-shot timers: Next starts m_showTimer, its timeout puts up
 * the image and switches the light on, and m_offTimer ends it at m_offDeadline. m_started is set
 * by Next and cleared only by Back, so it stays true after the light has gone off by itself. The
 * seconds have no variable of their own; they are read back from the text of m_field. Both ways of
 * ending the light, closeUVLight() and the destructor, go through switchOff().
 */
#include "screens/tools/TimedExposureWidget.h"

#include <algorithm>

#include "uikit/HLLabel.h"
#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "uikit/PopupDialog.h"
#include "engine/job/PrintJobService.h"
#include "engine/job/MachineHold.h"

#include <QCoreApplication>
#include <QFrame>
#include <QRegExp>
#include <QSettings>

// m_machine points at the machine of m_hold, so m_hold has to be initialised first; the header
// declares them in that order. The name and the texts are kept as raw pointers, so those strings
// must live as long as the widget.
TimedExposureWidget::TimedExposureWidget(WidgetType type, const char* name, const char* settingsKey,
                                         const Texts& texts, WidgetType backTarget,
                                         std::unique_ptr<MachineHold> hold, QWidget* parent)
    : BaseWidget(type, QString(), parent),
      m_hold(std::move(hold)),
      m_machine(&m_hold->machine()),
      m_name(name),
      m_key(QLatin1String(settingsKey)),
      m_texts(texts),
      m_back(backTarget)
{
    setObjectName(QLatin1String(name));

    // The lit frame lies under every control: it never takes a tap.
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("exposure.frame"));
    m_frame->setStyleSheet(QStringLiteral("background-color: #FFFFFF;"));
    m_frame->setFocusPolicy(Qt::NoFocus);
    m_frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_frame->setGeometry((width() - 608) / 2, (height() - 338) / 2, 608, 338);
    m_frame->hide();

    QSettings settings;
    // An empty stored value counts as missing: "7" is used and written back under the key.
    QString stored = settings.value(m_key, QString()).toString();
    if (stored.isEmpty()) {
        stored = QStringLiteral("7");
        settings.setValue(m_key, stored);
    }

    m_field = new ImageButton(QStringLiteral(":/icon1/text_button2_press"), QString(), QString(), this);
    m_field->setObjectName(QStringLiteral("exposure.seconds"));
    const QSize fs = m_field->normalPixmap().size();
    const int fieldY = height() / 2 - 2 * fs.height();
    m_field->setGeometry((width() - fs.width()) / 2, fieldY, fs.width(), fs.height());
    m_field->setPixelSize(int(0.6 * fs.height()));
    m_field->setTextAlignment(Qt::AlignCenter);
    m_field->setTextColors(0, 0);
    m_field->setText(stored + QStringLiteral("S"));
    // The field only shows the seconds; up and down change them.
    m_field->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_up = new ImageButton(QStringLiteral(":/icon1/move_up"), QStringLiteral(":/icon1/move_up_press"),
                           QStringLiteral(":/icon1/move_up_disable"), this);
    m_up->setObjectName(QStringLiteral("exposure.up"));
    m_up->setPosition(m_field->x() + fs.width() + 40, fieldY);
    m_down = new ImageButton(QStringLiteral(":/icon1/move_down"), QStringLiteral(":/icon1/move_down_press"),
                             QStringLiteral(":/icon1/move_down_disable"), this);
    m_down->setObjectName(QStringLiteral("exposure.down"));
    m_down->setPosition(m_field->x() - 40 - m_down->normalPixmap().width(), fieldY);
    m_next = new ImageButton(QStringLiteral(":/icon1/next2"), QStringLiteral(":/icon1/next2_press"), QString(), this);
    m_next->setObjectName(QStringLiteral("exposure.next"));
    m_next->setPosition((width() - m_next->normalPixmap().width()) / 2, fieldY + 2 * fs.height());

    // The message stands above the lit frame, where white text stays
    // readable.
    m_message = new HLLabel(0, this);
    m_message->setObjectName(QStringLiteral("exposure.message"));
    m_message->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    m_message->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_message->setGeometry(0, m_frame->y() - fs.height() - 4, width(), fs.height());
    setMessage(m_name, m_texts.setup, 25, false, 0);

    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(200);
    connect(&m_showTimer, &QTimer::timeout, this, &TimedExposureWidget::slot_showImage);
    m_offTimer.setSingleShot(true);
    // A coarse timer may fire 5 % early or late: seconds of light count.
    m_offTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_offTimer, &QTimer::timeout, this, &TimedExposureWidget::offTimeout);
    connect(m_next, &QAbstractButton::clicked, this, &TimedExposureWidget::slot_btnNextClicked);
    connect(m_up, &QAbstractButton::clicked, this, &TimedExposureWidget::slot_btnUpDownClicked);
    connect(m_down, &QAbstractButton::clicked, this, &TimedExposureWidget::slot_btnUpDownClicked);

    m_machine->enableScreen(1);
    LOGI("Enter %s", m_name);
}

TimedExposureWidget::~TimedExposureWidget()
{
    // The order is timers, light, mask, hold. m_machine comes from the hold and is used until the
    // mask is off, so the hold is released last.
    m_showTimer.stop();
    m_offTimer.stop();
    switchOff();
    m_machine->enableScreen(0);
    m_hold.reset();
    LOGI("Leave %s", m_name);
}

int TimedExposureWidget::seconds() const
{
    // Strips everything but the digits, so "12S" gives 12. A text without digits would give 0.
    QString digits = m_field->text();
    digits.replace(QRegExp(QStringLiteral("(\\D+)")), QString());
    return digits.toInt(nullptr, 10);
}

void TimedExposureWidget::setMessage(const char* context, const char* source, int pixelSize, bool bold, int colour)
{
    // The source strings are kept rather than the translated text, so that retranslate() can look
    // the message up again in the new language.
    m_messageContext = context;
    m_messageSource = source;
    m_message->setFontSize(pixelSize, bold);
    // A negative colour leaves the label's present colour alone.
    if (colour >= 0)
        m_message->setTextColor(colour);
    m_message->setText(QCoreApplication::translate(context, source));
}

void TimedExposureWidget::retranslate()
{
    if (m_messageSource)
        m_message->setText(QCoreApplication::translate(m_messageContext, m_messageSource));
}

void TimedExposureWidget::slot_btnUpDownClicked()
{
    int c = seconds();
    // One slot serves both buttons; a sender other than m_up counts as down.
    c += sender() == m_up ? 1 : -1;
    m_field->setText(QStringLiteral("%1S").arg(c));
    // The new value is stored on each step. A light that is already on keeps the deadline taken in
    // openUVLight(), so a step then counts for the next exposure.
    QSettings().setValue(m_key, QString::number(c));
    // The range is kept by disabling the buttons, not by clamping: a step to 60 disables up, a
    // step to 1 disables down.
    m_up->setEnabled(c < 60);
    m_down->setEnabled(c > 1);
}

void TimedExposureWidget::slot_btnNextClicked()
{
    m_started = true;
    m_frame->show();
    // A second Next before the image is shown keeps the one message (the
    // image closes only one).
    if (!m_showTimer.isActive()) {
        auto* popup =
            new PopupDialog(POPUP_MESSAGE, tr("Lighting up the screen"), this);
        showNewPopup(popup);
        popup->setTextPixelSize(30);
    }
    // Starting a running timer restarts it, so a second Next after 150 ms puts the image off until
    // 200 ms after that second tap.
    m_showTimer.start();
}

void TimedExposureWidget::slot_showImage()
{
    // The image is put up before the light is switched on, so that the exposure begins with the
    // wanted pattern on the mask.
    showImage(*m_machine);
    deletePopupWidget();
    openUVLight();
    setMessage(m_name, m_texts.running, 25, false, -1);
}

void TimedExposureWidget::openUVLight()
{
    m_machine->openUVLight();
    // The deadline is taken before the power goes on, so the time spent in powerOnUVLight() counts
    // towards the exposure. With 7 seconds set and a call lasting 100 ms, the timer is started for
    // about 6900 ms; if the deadline has already passed, it is started with 0.
    m_offDeadline = QDeadlineTimer(qint64(seconds()) * 1000, Qt::PreciseTimer);
    m_machine->powerOnUVLight();
    m_offTimer.start(int(std::max<qint64>(0, m_offDeadline.remainingTime())));
}

void TimedExposureWidget::offTimeout()
{
    // Woken with 30 ms left, the timer is started again for those 30 ms and the check repeats;
    // with nothing left the light goes off.
    const qint64 left = m_offDeadline.remainingTime();
    if (left > 0) {
        m_offTimer.start(int(left));
        return;
    }
    closeUVLight();
}

void TimedExposureWidget::switchOff()
{
    // Touches the machine only and no label, so the destructor can use it as well as
    // closeUVLight().
    m_machine->closeUVLight();
    m_machine->powerOffUVLight();
}

void TimedExposureWidget::closeUVLight()
{
    switchOff();
    // "Done" is translated in this class's own context, not in that of the derived screen.
    // QT_TRANSLATE_NOOP marks the text for the translation tools and leaves it unchanged for
    // setMessage().
    setMessage("TimedExposureWidget", QT_TRANSLATE_NOOP("TimedExposureWidget", "Done"), 30, true, 6);
}

void TimedExposureWidget::slot_btnBackClicked()
{
    // This also holds once the light has gone off by itself, so Back from "Done" returns to set-up
    // first and a second Back leaves the screen.
    if (m_started) {
        m_showTimer.stop();
        m_offTimer.stop();
        closeUVLight();
        m_started = false;
        m_frame->hide();
        // A popup still waiting for the image goes with it.
        deletePopupWidget();
        // Has to come after closeUVLight(), which sets "Done"; the other way round that text would
        // stay. Colour 0 also replaces the colour 6 given to "Done".
        setMessage(m_name, m_texts.afterBack, 25, false, 0);
        return;
    }
    changeWidget(m_back);
}
