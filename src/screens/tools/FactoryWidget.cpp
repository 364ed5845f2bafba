/*
 * Runs the factory menu: a grid of tiles that open other screens, read the light board's voltages
 * or program the FPGA from a stick. The screen owns the machine hold for its whole life and works
 * through m_machine, which points into it. Taps meet in slot_btnClicked(), which changes the
 * screen or calls readAdc() or startUpgrade(). An upgrade runs in two steps, a message first and
 * the blocking work from a timer, so the message can be seen.
 */
#include "screens/tools/FactoryWidget.h"

#include "engine/job/MachineHold.h"
#include "screens/tools/FactoryStyle.h"
#include "screens/tools/FactoryTiles.h"
#include "uikit/HLLabel.h"
#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "uikit/PopupDialog.h"
#include "engine/job/PrintJobService.h"
#include "system/UsbStickPath.h"
#include "core/Utils.h"

#include <QDateTime>
#include <QTimerEvent>

namespace {
// Object names by tile index; the order must match the tile constants used in slot_btnClicked()
// and retranslate().
const char* const kNames[FactoryWidget::TileCount] = {
    "factory.projection", "factory.adc", "factory.tile2", "factory.light", "factory.tile4",
    "factory.switch",     "factory.terminal", "factory.fpgaBin", "factory.tile8",
};
const char* const kFirmware = "lattice.vme";
}  // namespace

// Takes over the hold, which must not be null. The machine is reached through m_hold because the
// parameter is empty once moved from.
FactoryWidget::FactoryWidget(PrintJobService& jobs, UsbStickPath& stick, MachineConfig& settings,
                             std::unique_ptr<MachineHold> hold, QWidget* parent)
    : BaseWidget(WIDGET_FACTORY, QString(), parent),
      m_stick(stick),
      m_settings(settings),
      m_hold(std::move(hold)),
      m_machine(&m_hold->machine())
{
    setObjectName(QStringLiteral("FactoryWidget"));
    FactoryStyle::applyBackground(this);
    useSecondaryBackButton();

    m_tiles = FactoryTiles::build(this, kNames, TileCount);
    for (ImageButton* tile : m_tiles)
        connect(tile, &QAbstractButton::clicked, this, &FactoryWidget::slot_btnClicked);
    const QSize ts = m_tiles.first()->size();
    const int left = m_tiles.first()->x();
    // Hidden, not left out, so the grid and the indexes keep their full count.
    m_tiles[8]->hide();

    m_clock = new HLLabel(0, this);
    m_clock->setObjectName(QStringLiteral("factory.clock"));
    // The clock fills the strip that ends where the tiles begin, at y = 59: with tiles 50 px high
    // it starts at 9.
    m_clock->setGeometry(0, 59 - ts.height(), width(), ts.height());
    m_clock->setFontSize(int(0.7 * ts.height()), false);
    m_clock->setAlignment(Qt::AlignCenter);
    m_clock->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Tile 6 opens the third row, so this is the lower edge of the grid.
    const int below = m_tiles[6]->y() + ts.height();
    m_measurement = new HLLabel(0, this);
    m_measurement->setObjectName(QStringLiteral("factory.measurement"));
    m_measurement->setGeometry(left, below, 3 * ts.width(), ts.height());
    m_measurement->setFontSize(int(0.4 * ts.height()), false);
    m_measurement->setAlignment(Qt::AlignCenter);
    m_measurement->setAttribute(Qt::WA_TransparentForMouseEvents);

    // A machine that failed to start: its error code, as at start-up; the
    // screens reached from here drive nothing of it.
    const QString fault = QString::fromStdString(jobs.faultCode());
    // The label exists only when there is a code, and retranslate() tests for it. Its text is set
    // there, so this has to come before that call.
    if (!fault.isEmpty()) {
        m_fault = new HLLabel(3, this);
        m_fault->setObjectName(QStringLiteral("factory.fault"));
        m_fault->setFontSize(25, true);
        m_fault->setAlignment(Qt::AlignCenter);
        m_fault->setGeometry(0, height() - 50, width(), 40);
        m_fault->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_faultCode = fault;
    }

    // The half second lets the event loop paint the message before slot_upgradeFPGA() occupies it.
    m_upgradeTimer.setSingleShot(true);
    m_upgradeTimer.setInterval(500);
    connect(&m_upgradeTimer, &QTimer::timeout, this, &FactoryWidget::slot_upgradeFPGA);
    m_noFileTimer.setSingleShot(true);
    m_noFileTimer.setInterval(1000);
    connect(&m_noFileTimer, &QTimer::timeout, this, &BaseWidget::deletePopupWidget);

    retranslate();
    m_clockTimer = startTimer(1000);
    m_machine->enableScreen(1);
    LOGI("Enter FactoryWidget");
}

// The screen is switched off while the machine is still held; m_machine is no longer valid once
// the hold is reset.
FactoryWidget::~FactoryWidget()
{
    killTimer(m_clockTimer);
    m_upgradeTimer.stop();
    m_noFileTimer.stop();
    m_machine->enableScreen(0);
    // Reverse is set on the switch screen for this visit only.
    m_settings.Reverse = false;
    m_hold.reset();
    LOGI("Leave FactoryWidget");
}

void FactoryWidget::retranslate()
{
    m_tiles[Projection]->setText(tr("Projection"));
    m_tiles[Adc]->setText(tr("ADC"));
    m_tiles[Light]->setText(tr("Light"));
    m_tiles[4]->setText(QString());
    m_tiles[Switch]->setText(tr("Switch"));
    m_tiles[Terminal]->setText(tr("Terminal"));
    m_tiles[FpgaBin]->setText(tr("FPGA Bin"));
    // Rebuilt from the stored readings, so a change of language keeps the numbers without
    // measuring again.
    if (m_hasAdc)
        m_measurement->setText(tr("LED AD: %1V; PRT AD: %2V").arg(m_adc.first).arg(m_adc.second));
    if (m_fault)
        m_fault->setText(tr("Error Code [%1]").arg(m_faultCode));
    // Until the first tick the clock shows its title.
    if (!m_clockTicked)
        m_clock->setText(tr("Time"));
}

void FactoryWidget::timerEvent(QTimerEvent* event)
{
    // Ticks of other timers are passed on to the base class.
    if (event->timerId() == m_clockTimer) {
        m_clockTicked = true;
        m_clock->setText(QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss yyyy-MM-dd")));
        return;
    }
    BaseWidget::timerEvent(event);
}

void FactoryWidget::slot_btnBackClicked()
{
    changeWidget(WIDGET_MAIN);
}

void FactoryWidget::slot_btnClicked()
{
    // One slot serves the whole grid and finds the tile by its sender. A sender outside the grid
    // gives -1, which falls to the default case.
    const int index = m_tiles.indexOf(qobject_cast<ImageButton*>(sender()));
    switch (index) {
    case Projection:
        changeWidget(WIDGET_PROJECTOR);
        break;
    case Adc:
        readAdc();
        break;
    case Light:
        changeWidget(WIDGET_LIGHT_INTENSITY);
        break;
    case Switch:
        changeWidget(WIDGET_SWITCH);
        break;
    case Terminal:
        changeWidget(WIDGET_TERMINAL);
        break;
    case FpgaBin:
        startUpgrade();
        break;
    default:
        break;
    }
}

void FactoryWidget::readAdc()
{
    double led = 0.0;
    double prt = 0.0;
    // The call blocks the screen until both readings are in; a failed one shows as 0 V.
    m_machine->getADValues(&led, &prt);
    m_adc = {led, prt};
    m_hasAdc = true;
    m_measurement->setText(tr("LED AD: %1V; PRT AD: %2V").arg(led).arg(prt));
}

// Asks for the stick's path at each call, so a stick plugged in or pulled out since the last call
// is taken into account.
QString FactoryWidget::firmwareFile() const
{
    return Utils::joinPath(m_stick.usbPath(), QLatin1String(kFirmware));
}

void FactoryWidget::startUpgrade()
{
    // One message at a time: a second tap while one shows does nothing.
    if (m_upgradeTimer.isActive() || m_noFileTimer.isActive())
        return;
    // Tells whether the file is there before anything is programmed. Either message closes without
    // a tap: this one when the upgrade step runs, the other after a second.
    if (Utils::isFileExist(firmwareFile())) {
        showNewPopup(new PopupDialog(POPUP_MESSAGE, tr("upgrade FPGA"), this));
        m_upgradeTimer.start();
        return;
    }
    showNewPopup(new PopupDialog(POPUP_MESSAGE, tr("need %1").arg(QLatin1String(kFirmware)), this));
    m_noFileTimer.start();
}

void FactoryWidget::slot_upgradeFPGA()
{
    const QString file = firmwareFile();
    // Looked up again because the stick may have been pulled during the half second; the message
    // then just closes and nothing is programmed.
    if (!Utils::isFileExist(file)) {
        deletePopupWidget();
        return;
    }
    const int result = m_machine->upgradeFPGA(file);
    LOGI("FPGA upgrade from %s: %d", file.toUtf8().constData(), result);
    // The waiting message goes before the result is shown. That one stays until it is confirmed,
    // and a failure carries the returned code.
    deletePopupWidget();
    // The outcome is the technician's to see, not only the log's.
    const QString text = result == 0 ? tr("FPGA upgrade succeeded") : tr("FPGA upgrade failed (%1)").arg(result);
    showNewPopup(new PopupDialog(POPUP_OK, text, this));
}
