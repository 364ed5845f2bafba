#pragma once

#include "uikit/BaseWidget.h"
#include "system/NetTypes.h"

#include <QVector>

class ImageButton;
class NetworkState;
class WrapLabel;

// The network page (WIDGET_NETWORK_SELECT): three tabs, Wi-Fi, hotspot and
// Ethernet, each telling the state of that connection and how a slicer
// reaches the printer over it (name, password, address and the command
// port). The Wi-Fi and hotspot tabs lead on to the Wi-Fi list and the
// hotspot screen. The page follows the system's network state
// (the network state's sig_netStatusChanged) while it lives.
class NetWorkSelectWidget : public BaseWidget {
    Q_OBJECT
public:
    explicit NetWorkSelectWidget(NetworkState& state, QWidget* parent = nullptr);
    ~NetWorkSelectWidget() override;

    // 0 Wi-Fi, 1 hotspot, 2 Ethernet.
    int currentTab() const { return m_tab; }
    QString infoText() const;

    // The tab a network change selects (ns, previous), -1 for none.
    static int tabFor(NetStatus ns, NetStatus previous);

public slots:
    void slot_btnClicked();
    void slot_btnBackClicked() override;
    void slot_btnNetworkClicked();
    void slot_netStatusChanged(NetStatus ns, NetStatus ns_old);
    void retranslate() override;

private:
    NetworkState& m_state;
    void updateInfo();
    void pressTab(int tab);

    int m_tab = 0;
    QVector<ImageButton*> m_tiles;
    QVector<ImageButton*> m_icons;
    WrapLabel* m_info = nullptr;
    ImageButton* m_network = nullptr;
};
