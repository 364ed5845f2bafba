/*
 * Switches the UV light by hand and erases the light-intensity table after a question. The light
 * button asks the machine for the present state, toggles it and renews its caption from the
 * machine, so the screen keeps no copy of that state. Deleting takes two steps: a popup asks, and
 * its closing signal brings the answer to eraseTable(). Leaving turns the light off first and then
 * gives up the hold.
 */
#include "screens/tools/LightStdWidget.h"

#include "uikit/DigitKeyboard.h"
#include "screens/tools/FactoryStyle.h"
#include "uikit/HLLabel.h"
#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "uikit/PopupDialog.h"
#include "engine/job/PrintJobService.h"
#include "engine/job/MachineHold.h"

#include <QGridLayout>
#include <QPushButton>
#include <QTimer>

namespace {
// The white image is offered once in the program's run: on the first press
// of the light button, on whichever visit.
bool& whiteImageOffered()
{
    // Returned by reference so the slot can both test and set it. A member would start afresh with
    // each new widget.
    static bool offered = false;
    return offered;
}
}  // namespace

LightStdWidget::LightStdWidget(MachineConfig& settings, std::unique_ptr<MachineHold> hold, QWidget* parent)
    : BaseWidget(WIDGET_LIGHT_STD, QString(), parent),
      m_settings(settings),
      m_hold(std::move(hold)),
      m_machine(&m_hold->machine())
{
    setObjectName(QStringLiteral("LightStdWidget"));
    FactoryStyle::applyBackground(this);
    useSecondaryBackButton();

    auto* grid = new QGridLayout(this);
    // The grid keeps clear of the back button along the bottom.
    grid->setContentsMargins(30, 30, 30, backButton()->height() + 10);
    m_interval = new HLLabel(0, this);
    m_interval->setFontSize(20, true);
    m_interval->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_interval, 0, 0);
    m_delete = new QPushButton(this);
    m_delete->setObjectName(QStringLiteral("lightStd.delete"));
    grid->addWidget(m_delete, 0, 2);
    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("lightStd.save"));
    grid->addWidget(m_save, 0, 3);
    m_keypad = new DigitKeyboard(this);
    grid->addWidget(m_keypad, 2, 0, 2, 2);
    m_light = new QPushButton(this);
    m_light->setObjectName(QStringLiteral("lightStd.light"));
    grid->addWidget(m_light, 2, 2, 1, 2);
    const int stretch[4] = {3, 1, 2, 2};
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, stretch[c]);

    connect(m_keypad, &DigitKeyboard::clicked, this, &LightStdWidget::slot_keyClicked);
    connect(m_save, &QPushButton::clicked, this, &LightStdWidget::saveData);
    connect(m_delete, &QPushButton::clicked, this, &LightStdWidget::deleteData);
    connect(m_light, &QPushButton::clicked, this, &LightStdWidget::slot_projectCtlBtnClicked);
    // Needs the buttons built and m_machine set, because it also writes the light button's caption
    // from the machine's state.
    retranslate();
}

LightStdWidget::~LightStdWidget()
{
    // Done whether or not the light is on, and before the hold is released, since m_machine was
    // taken from the hold.
    m_machine->closeUVLight();
    m_machine->powerOffUVLight();
    m_hold.reset();
}

void LightStdWidget::retranslate()
{
    m_interval->setText(tr("sampling interval:"));
    m_delete->setText(tr("Del Data"));
    m_save->setText(tr("Save Data"));
    showLightState();
}

void LightStdWidget::showLightState()
{
    // The caption names what the next tap will do, so an open light reads "Close UVLight".
    m_light->setText(m_machine->isUVLightOpened() ? tr("Close UVLight") : tr("Open UVLight"));
}

void LightStdWidget::createViewData()
{
}

void LightStdWidget::slot_activated(QModelIndex)
{
}

void LightStdWidget::slot_activated(int)
{
}

void LightStdWidget::slot_keyClicked(QString)
{
}

void LightStdWidget::saveData()
{
}

void LightStdWidget::deleteData()
{
    // The table is the machine's calibration: it goes only once confirmed.
    auto* popup = new PopupDialog(POPUP_YES_NO, tr("Delete the light calibration table?"), this);
    showNewPopup(popup);
    // The popup's answer arrives as the slot's argument; a refusal ends there with the table
    // unchanged.
    connect(popup, &BasePopupWidget::sig_popupClosed, this, &LightStdWidget::eraseTable);
}

void LightStdWidget::eraseTable(bool confirmed)
{
    if (!confirmed)
        return;
    // Both lists are emptied together, as the light current screen converts only with lists of
    // equal length. With fewer than two entries it also disables its unit button.
    m_settings.Duty.clear();
    m_settings.Lux.clear();
    m_settings.saveLightIntensitySTA();
    LOGI("Light intensity table erased");
}

void LightStdWidget::slot_projectCtlBtnClicked()
{
    if (!whiteImageOffered()) {
        // Set at once, not when the timer fires, so the offer counts as made even if the screen is
        // left within the 500 ms.
        whiteImageOffered() = true;
        auto* popup = new PopupDialog(POPUP_MESSAGE, tr("show 255 gray Image"), this);
        showNewPopup(popup);
        QTimer::singleShot(500, this, &LightStdWidget::slot_show255GrayImage);
    }
    // On that first press too the light is switched immediately; the white image follows when the
    // timer fires.
    if (m_machine->isUVLightOpened()) {
        m_machine->closeUVLight();
        m_machine->powerOffUVLight();
    } else {
        m_machine->openUVLight();
        m_machine->powerOnUVLight();
    }
    // Must come after the switching, or the caption would describe the state before the tap.
    showLightState();
}

void LightStdWidget::slot_show255GrayImage()
{
    m_machine->showGrayImage(255);
    // Takes down the message that the first press opened half a second earlier.
    deletePopupWidget();
}

void LightStdWidget::slot_btnBackClicked()
{
    changeWidget(WIDGET_LIGHT_INTENSITY);
}
