/*
 * Runs the factory reset as a chain of timed steps. A tap on the button asks for confirmation, and
 * a "yes" locks the controls and starts the first timer. From then on slot_timeout() does one step
 * per call, moves the slider and starts the timer for the next, with m_step as the position in the
 * chain. m_failed gathers the failures on the way and decides the closing title.
 */
#include "screens/settings/FactoryResetWidget.h"

#include "uikit/CheckBox.h"
#include "system/FactoryReset.h"
#include "uikit/HLLabel.h"
#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "uikit/PopupDialog.h"
#include "core/Singleton.h"
#include "system/MachineNameNotice.h"

#include <QDebug>
#include <QSlider>
#include <QTimer>

FactoryResetWidget::FactoryResetWidget(LanguageService& languages, MachineNameNotice& machineName, QWidget* parent)
    : BaseWidget(WIDGET_FACTORY_RESET, QString(), parent), m_languages(languages), m_machineName(machineName)
{
    setObjectName(QStringLiteral("FactoryResetWidget"));
    const int W = width(), H = height();

    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("reset.progress"));
    m_slider->setRange(0, 100);
    m_slider->setSingleStep(1);
    // The slider serves only as a progress bar: disabled and without focus, it is moved by
    // setValue() alone.
    m_slider->setEnabled(false);
    m_slider->setFocusPolicy(Qt::NoFocus);
    m_slider->setGeometry(0, (H - 80) / 2, W, 80);
    m_slider->setStyleSheet(QStringLiteral(
        "QSlider::add-page:horizontal {background: #08364d; height: 25px; border-radius: 10px; }"
        "QSlider::sub-page:horizontal {background: #22b9f9; height: 25px; border-radius: 10px;}"
        "QSlider::handle:horizontal {background: #22b9f9; border-radius: 7px; width: 15px; margin: -20px 0; }"));

    m_title = new HLLabel(0, this);
    m_title->setObjectName(QStringLiteral("reset.title"));
    m_title->setFontSize(28, true);
    m_title->setAlignment(Qt::AlignCenter);
    // The title's bottom edge lies 20 pixels above the slider.
    m_title->setGeometry(0, m_slider->y() - 20 - 80, W, 80);

    m_models = new CheckBox(0, QStringLiteral(":/icon/wlan_on"), QStringLiteral(":/icon/wlan_off"), this);
    m_models->setObjectName(QStringLiteral("reset.models"));
    m_models->setFontSize(20, false);
    m_models->setGeometry(300, m_slider->y() + m_slider->height(), W - 100, 80);

    m_reset = new ImageButton(QStringLiteral(":/icon1/text_button2"), QStringLiteral(":/icon1/text_button2_press"),
                              QStringLiteral(":/icon1/text_button2_disable"), this);
    m_reset->setObjectName(QStringLiteral("reset.start"));
    m_reset->setPixelSize(30);
    const QSize rs = m_reset->normalPixmap().size();
    // In the back bar, at its right end: the bar's middle carries the back
    // arrow, which must stay visible and take taps.
    m_reset->setGeometry(W - rs.width() - 40, backButton()->y() + (backButton()->height() - rs.height()) / 2,
                         rs.width(), rs.height());

    connect(m_reset, &QAbstractButton::clicked, this, &FactoryResetWidget::slot_btnClicked);
    connect(m_slider, &QSlider::valueChanged, this, &FactoryResetWidget::slot_sliderChanged);
    // The texts are set here for the first time; m_titleText is still null, so the title falls
    // back to "Factory reset".
    retranslate();
    LOGI("Enter FactoryResetWidget");
}

FactoryResetWidget::~FactoryResetWidget()
{
    LOGI("Leave FactoryResetWidget");
}

// Keeps the pointer, not a copy, so that retranslate() can translate the same source text again.
// The text must therefore outlive the widget, as string literals do.
void FactoryResetWidget::showTitle(const char* text)
{
    m_titleText = text;
    m_title->setText(tr(text));
}

void FactoryResetWidget::retranslate()
{
    // The language may change under the reset (its settings step loads the
    // default one): the title follows.
    showTitle(m_titleText ? m_titleText : QT_TR_NOOP("Factory reset"));
    m_reset->setText(tr("Reset"));
    m_models->setText(tr("Erase internal model file"));
}

// Only asks. The reset itself starts in slot_popupClosed(), and only after a "yes".
void FactoryResetWidget::slot_btnClicked()
{
    showNewPopup(new PopupDialog(
        POPUP_YES_NO, tr("Erase the Wi-Fi passwords, the hotspot password, the cloud registration and the settings?"),
        this));
    connect(lastPopup(), &PopupDialog::sig_popupClosed, this, &FactoryResetWidget::slot_popupClosed);
}

void FactoryResetWidget::slot_popupClosed(bool res)
{
    if (!res)
        return;
    // The controls about to be disabled give up the focus first: the
    // popup that asked is closing, so Qt must not move the focus there.
    setFocus();
    // Locked until step 4, so that no second reset can be started and the screen cannot be left by
    // the back button while files are being erased.
    m_reset->setEnabled(false);
    backButton()->setEnabled(false);
    m_models->setEnabled(false);
    // The title announces work that is still to come: the passwords go in step 1, after pauses of
    // 2 and 5 seconds. The later titles likewise name the step that follows.
    showTitle(QT_TR_NOOP("Erasing the Wi-Fi passwords ..."));
    // Both are cleared for each run, so a reset after a failed one does not inherit its result.
    m_step = 0;
    m_failed = false;
    // The timer is bound to this widget, so it does not fire once the widget has been destroyed.
    QTimer::singleShot(2000, this, &FactoryResetWidget::slot_timeout);
}

// One step per call. The work runs directly in this slot, so the screen is redrawn only after the
// step returns; the pauses between the steps give the titles and the slider time to be seen.
void FactoryResetWidget::slot_timeout()
{
    int next = 0;
    switch (m_step) {
    case 0:
        m_slider->setValue(10);
        next = 5000;
        break;
    case 1:
        // The call stands left of the ||, so it runs even when m_failed is already set. With the
        // operands swapped, an earlier failure would skip the work of this step. Steps 2 and 3
        // follow the same pattern.
        m_failed = !FactoryReset::erasePasswords() || m_failed;
        qDebug() << "erase password";
        showTitle(QT_TR_NOOP("Restoring the default settings ..."));
        m_slider->setValue(30);
        next = 5000;
        break;
    case 2:
        // resetSettings() gets the language service and a callback, through which the new machine
        // name is passed on to m_machineName.
        m_failed = !FactoryReset::resetSettings(m_languages,
                                                [this](const QString& name) { m_machineName.announce(name); }) ||
                   m_failed;
        qDebug() << "erase confie file";
        if (m_models->isChecked())
            showTitle(QT_TR_NOOP("Erasing the model files ..."));
        m_slider->setValue(60);
        next = 5000;
        break;
    case 3:
        // The box was disabled when the reset began, so a tap cannot make this answer differ from
        // the one that chose the title in step 2.
        if (m_models->isChecked()) {
            m_failed = !FactoryReset::eraseModels() || m_failed;
            qDebug() << "erase model file";
        }
        m_slider->setValue(90);
        next = 1000;
        break;
    // The reset is over whether or not a step failed, so the button and the back arrow are
    // released in both cases.
    case 4:
        m_reset->setEnabled(true);
        backButton()->setEnabled(true);
        showTitle(m_failed ? QT_TR_NOOP("Factory reset failed: files could not be written")
                           : QT_TR_NOOP("Factory reset complete"));
        m_slider->setValue(100);
        next = 3000;
        break;
    // Reached by the timer that step 4 still starts, with m_step at 5. Returning without a new
    // timer ends the chain.
    default:
        return;
    }
    // The pause counts from the end of the step, so slow work delays the next step instead of
    // overlapping with it.
    ++m_step;
    QTimer::singleShot(next, this, &FactoryResetWidget::slot_timeout);
}

void FactoryResetWidget::slot_sliderChanged(int)
{
}

void FactoryResetWidget::slot_btnBackClicked()
{
    changeWidget(WIDGET_MAIN_SETTING, QString());
}
