#pragma once

#include "uikit/BaseWidget.h"
#include "system/NetTypes.h"

#include <QVector>

class ImageButton;
class MachineNameNotice;
class NetworkState;
class VersionInfo;
class WrapLabel;

// What identifies the printer: machine type, name, serial number, the
// versions of all installed software parts, the address with the command
// port, and "About", which opens the open-source licences. The name follows
// the machine name's announcements, the address the network state, the
// versions come from the version information.
class MachineInfoWidget : public BaseWidget {
    Q_OBJECT
public:
    MachineInfoWidget(NetworkState& network, VersionInfo& versions, MachineNameNotice& name,
                      QWidget* parent = nullptr);
    ~MachineInfoWidget() override;

    // "S<fw> C<ctl> K<kern>L<lib>H<hw>" (the FPGA is asked again).
    QString versionLine();
    // "<address> :8899", or "" without an address.
    QString addressLine();
    static QString versionLine(const QString& firmware, const QString& control, const QString& kernel,
                               const QString& library, const QString& hardware);
    static QString addressLine(const QString& address);

public slots:
    void slot_lblReleasedClicked();
    void slot_netStatusChanged(NetStatus type, NetStatus preType);
    void slot_machineNameChange(QString name);
    void slot_btnVoiceClicked();
    void slot_btnBackClicked() override;
    void retranslate() override;

private:
    NetworkState& m_network;
    VersionInfo& m_versions;
    QVector<ImageButton*> m_buttons;
    QVector<WrapLabel*> m_labels;
    int m_textSize = 0;
};
