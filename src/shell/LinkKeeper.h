#pragma once

#include "system/NetTypes.h"
#include "system/WorkThread.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

class Monitor;
class NetworkState;

// Keeps the printer's network links up, one object for the program, made by
// the application with the services it uses (the network state, the
// hot-plug monitor, the system jobs' services) and handed to the window.
//
// - It brings a link up by itself: 3 s after start(), a cable with carrier
//   restarts eth0 (its link event starts the DHCP job), else the stored
//   Wi-Fi network is joined when Wi-Fi is enabled and no network is up.
//   A second link-up report while eth0's DHCP job runs starts no second job.
// - eth0's link events come from the hot-plug monitor it is given: up runs
//   the DHCP job, down ends an Ethernet network. The results of the DHCP
//   job and of the Wi-Fi join are recorded in the network state.
// - From start() on it follows the network state: Wi-Fi and Ethernet
//   (DHCP) sync the clock; every change is passed on (sig_netStatusFollowed)
//   for the icons.
// - It shows nothing. What the screen shows follows its signals: the
//   network icons, the Wi-Fi join under way and its result, the Ethernet
//   result.
// - Everything runs on the GUI thread; the jobs run on their own threads
//   and report back through queued signals.
class LinkKeeper : public QObject {
    Q_OBJECT
public:
    LinkKeeper(NetworkState& network, Monitor& monitor, const SystemJobServices& jobs, QObject* parent = nullptr);
    ~LinkKeeper() override;

    // The network is followed from now on and the automatic link is brought
    // up 3 s later. Once.
    void start();

public slots:
    // Joins the Wi-Fi network of the stored client configuration (when
    // Wi-Fi is enabled and no join from a screen runs).
    void autoConnectWifi();
    void slot_wifiStartResult(NetResult result, NetType type);
    // eth0's link came up (DHCP job) or went down (an Ethernet network ends).
    void slot_ethNetworkDetected(QString name, bool up);
    void slot_ethconnectResult(NetResult result, NetType type);
    void autoLinkNet();
    void slot_netStatusChanged(NetStatus status, NetStatus previous);
    void updateBackupTimeToNTPTime();

signals:
    // The network state was followed (the icons show it).
    void sig_netStatusFollowed(NetStatus status);
    // The stored Wi-Fi network is being joined; then whether it was.
    void sig_wifiJoining();
    void sig_wifiJoined(bool joined);
    // eth0's DHCP job failed (timed out or not), or gave this address.
    void sig_ethernetFailed(bool timedOut);
    void sig_ethernetConnected(QString address);

private:
    NetworkState& m_network;
    SystemJobServices m_jobs;
    QString m_autoConnectSsid;
    QPointer<QThread> m_ethJob;  // the DHCP job of the last eth0 link-up
    bool m_started = false;
};
