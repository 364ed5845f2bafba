/*
 * Fills six tiles with the printer's identity and keeps two of them up to date. Type, name, serial
 * number and versions are read once, in the constructor; afterwards the network signal refreshes
 * the address and the name notice replaces the name. The tiles are addressed by their position in
 * kTiles, which m_buttons and m_labels share. Only the last tile reacts to a tap, by opening the
 * licences.
 */
#include "screens/settings/MachineInfoWidget.h"

#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "screens/settings/SettingsTiles.h"
#include "core/Singleton.h"
#include "system/MachineNameNotice.h"
#include "system/NetworkState.h"
#include "system/VersionInfo.h"
#include "uikit/WrapLabel.h"

namespace {
// The order is fixed by the indexes used below: label 1 is the name, 3 the versions, 4 the
// address, and button 5 opens the licences.
const SettingsTiles::Tile kTiles[6] = {
    {":/icon1/info_MachineType", ":/icon1/info_MachineType_press", "info.machineType"},
    {":/icon1/info_MachineName", ":/icon1/info_MachineName_press", "info.machineName"},
    {":/icon1/info_serial", ":/icon1/info_serial_press", "info.serial"},
    {":/icon1/info_version", ":/icon1/info_version_press", "info.version"},
    {":/icon1/info_IP", ":/icon1/info_IP_press", "info.address"},
    {":/icon1/info_about", ":/icon1/info_about_press", "info.about"},
};
// The TCP command server's port.
const int kCommandPort = 8899;
}  // namespace

MachineInfoWidget::MachineInfoWidget(NetworkState& network, VersionInfo& versions, MachineNameNotice& name,
                                     QWidget* parent)
    : BaseWidget(WIDGET_MACHINE_INFO, QString(), parent), m_network(network), m_versions(versions)
{
    setObjectName(QStringLiteral("MachineInfoWidget"));
    SettingsTiles::build(this, kTiles, 6, m_buttons, m_labels);
    m_textSize = int(m_buttons[0]->height() * 0.25);

    MachineConfig* config = Singleton<MachineConfig>::instance();
    m_labels[0]->setText(QString::fromLatin1(config->MachineType.get().c_str()));
    // Decoded as UTF-8, unlike the type and the serial number, because the name is free text that
    // may hold characters beyond Latin-1.
    m_labels[1]->setText(QString::fromStdString(config->MachineName.get()));
    m_labels[2]->setText(QString::fromLatin1(config->machineSelrial.get().c_str()));
    m_labels[3]->setText(versionLine());
    // Called directly to show the present address, since the signal is connected later and reports
    // only changes. The status arguments are ignored, so their values do not matter here.
    slot_netStatusChanged(NET_STATUS_NONE, NET_STATUS_NONE);
    retranslate();

    for (ImageButton* b : m_buttons)
        connect(b, &ImageButton::released, this, &MachineInfoWidget::slot_lblReleasedClicked);
    connect(&m_network, &NetworkState::sig_netStatusChanged, this, &MachineInfoWidget::slot_netStatusChanged);
    connect(&name, &MachineNameNotice::sig_machineNameChange, this, &MachineInfoWidget::slot_machineNameChange);
    // Hiding the label does not stop slot_netStatusChanged from updating its text.
    m_labels[4]->setVisible(config->EthInterfaceUIFlag);
    LOGI("Enter System Info");
}

MachineInfoWidget::~MachineInfoWidget()
{
    LOGI("Leave System Info");
}

QString MachineInfoWidget::versionLine(const QString& firmware, const QString& control, const QString& kernel,
                                       const QString& library, const QString& hardware)
{
    // Firmware 1.2, control 3, kernel 4, library 5 and hardware 6 give "S1.2 C3 K4L5H6"; there is
    // no space before L or H.
    return QStringLiteral("S") + firmware + QStringLiteral(" C") + control + QStringLiteral(" K") + kernel +
           QStringLiteral("L") + library + QStringLiteral("H") + hardware;
}

QString MachineInfoWidget::versionLine()
{
    return versionLine(m_versions.firmwareVersion(), m_versions.controlVersion(true), m_versions.kernelVersion(),
                       m_versions.libraryVersion(), m_versions.hardwareVersion());
}

QString MachineInfoWidget::addressLine(const QString& address)
{
    // Without this check a printer that has no address would show the port alone.
    if (address.isEmpty())
        return QString();
    return address + QStringLiteral(" :%1").arg(kCommandPort, 4, 10);
}

QString MachineInfoWidget::addressLine()
{
    return addressLine(m_network.ipAddress());
}

void MachineInfoWidget::slot_lblReleasedClicked()
{
    // All six buttons are connected to this slot, so taps on the five purely informative tiles end
    // here.
    if (sender() != m_buttons[5])
        return;
    popupManager()->addPopup(new PopupDialog(POPUP_LICENSES, QString(), this));
}

void MachineInfoWidget::slot_netStatusChanged(NetStatus, NetStatus)
{
    m_labels[4]->setText(addressLine());
}

void MachineInfoWidget::slot_machineNameChange(QString name)
{
    m_labels[1]->setText(name);
    update();
}

void MachineInfoWidget::slot_btnVoiceClicked()
{
}

void MachineInfoWidget::retranslate()
{
    // The only label with translatable text; the others hold data that a language change leaves as
    // it is.
    m_labels[5]->setText(tr("About"));
}

void MachineInfoWidget::slot_btnBackClicked()
{
    changeWidget(WIDGET_MAIN_SETTING, QString());
}
