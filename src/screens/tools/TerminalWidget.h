#pragma once

#include "uikit/BaseWidget.h"
#include "system/NetTypes.h"
#include "system/WorkThread.h"

#include <QVector>

class ImageButton;
class MachineConfig;
class NetworkState;

// The terminal screen (WIDGET_TERMINAL), from the factory menu: the
// Ethernet test with the fixed test address, remote login (sshd, and the
// telnet service restarted) and the update-server choice (General.json
// "TestNetFlag": InsideNet, the test server, or OutsideNet, the production
// servers; read at the next start of the program). Back leads to the
// factory menu.
//
// The Ethernet test shows the address eth0 has afterwards; the network is
// recorded as the fixed-address Ethernet only when the test succeeded, so
// the command server and discovery never start on a link that is not up.
// The network state and the settings (the server choice) are handed in.
class TerminalWidget : public BaseWidget {
    Q_OBJECT
public:
    TerminalWidget(NetworkState& network, MachineConfig& settings, const SystemJobServices& jobServices,
                   QWidget* parent = nullptr);
    ~TerminalWidget() override;

    // In creation order: 0 the Ethernet test, 1 remote login, 2 the
    // update-server switch.
    const QVector<ImageButton*>& buttons() const { return m_buttons; }

public slots:
    void slot_btnClicked();
    void slot_ethconnectResult(NetResult result, NetType type);
    void slot_btnBackClicked() override;
    void retranslate() override;

private:
    void startEthernetTest();
    void toggleServerChoice();

    NetworkState& m_network;
    MachineConfig& m_settings;
    SystemJobServices m_jobServices;  // the network jobs it starts
    QVector<ImageButton*> m_buttons;
};
