#pragma once

#include "remote/DeviceServer.h"
#include "netlib/MulticastResponder.h"
#include "remote/NetServer.h"
#include "system/NetTypes.h"
#include "remote/PrinterCommHost.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QTimer>

class Monitor;
class PrintJobService;
class RemoteJobBridge;

// What runs on the printer's network, one object for the program, made by
// the application and handed to the window.
//
// - It owns the command server (NetServer) with the host it answers from,
//   the USB device link beside it (built, never started) and the discovery
//   responder slicers find the printer with.
// - It follows the network state of the system manager: a network that
//   comes up starts the command server and the responder (with its status
//   refreshed every second) and, 5 s later, the update check; the network
//   going down stops both; another link taking over moves the responder to
//   its interface. Wi-Fi and Ethernet (DHCP) sync the clock.
// - It brings a link up by itself: 3 s after start(), a cable with carrier
//   restarts eth0 (its link event starts the DHCP job), else the stored
//   Wi-Fi network is joined when Wi-Fi is enabled and no network is up.
//   A second link-up report while eth0's DHCP job runs starts no second job.
// - It shows nothing. What the screen shows follows its signals: the
//   network icons, the Wi-Fi join under way and its result, the Ethernet
//   result, and the question after update packages were downloaded (only
//   while the machine is ready, from the print-job service's snapshot).
// - The command server's steering codes go to the remote-job bridge; the
//   debug mode's mask switch (entering on, leaving off) goes to the command
//   host, before the window shows the debug-mode popup.
// - Everything runs on the GUI thread; stop() (also on destruction) stops
//   the server and the responder and may be called twice.
class NetworkServices : public QObject {
    Q_OBJECT
public:
    NetworkServices(PrintJobService& jobs, RemoteJobBridge& remoteJobs, QObject* parent = nullptr);
    ~NetworkServices() override;

    // The start-up hooks: the server gets its host, the network is followed
    // from now on, eth0's link events come from the hot-plug monitor (when
    // there is one), and the automatic link is brought up 3 s later. Once.
    void start(Monitor* monitor);
    void stop();

    NetServer& netServer() { return m_netServer; }
    kvsdk::MulticastResponder& discoveryResponder() { return m_discovery; }
    bool isDiscoveryTickRunning() const { return m_discoveryTimer.isActive(); }
    // The status the responder advertises: 0 without a command client or
    // network, else 2 on Wi-Fi or the hotspot and 3 on Ethernet.
    static int discoveryStatus(int netStatus, bool clientConnected);
    // The machine's new name, as slicers see it.
    void setMachineName(const QString& name);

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
    // Asks the update service, on Wi-Fi or Ethernet and while no job runs.
    void findNewVersionInWeb();
    void updateBackupTimeToNTPTime();

signals:
    // After the command server and the discovery responder started (a
    // network came up) or stopped (the network went down): the place for
    // other network clients to follow the network.
    void sig_networkUp(NetStatus status);
    void sig_networkDown();
    // The network state was followed (the icons show it).
    void sig_netStatusFollowed(NetStatus status);
    // The stored Wi-Fi network is being joined; then whether it was.
    void sig_wifiJoining();
    void sig_wifiJoined(bool joined);
    // eth0's DHCP job failed (timed out or not), or gave this address.
    void sig_ethernetFailed(bool timedOut);
    void sig_ethernetConnected(QString address);
    // Update packages were downloaded while the machine is ready: kinds
    // lists their kinds as digits.
    void sig_updatesDownloaded(QString kinds);

private:
    void discoveryTick();
    // The responder restarted on the network's interface.
    void startDiscovery(NetStatus status);
    void slot_downloadedMsg(QString kinds);

    PrintJobService& m_jobs;
    RemoteJobBridge& m_remoteJobs;
    // The command server answers from the machine; declared first so it
    // outlives the servers.
    PrinterCommHost m_commHost;
    NetServer m_netServer;
    // The USB device link: built, never started, its codes go nowhere.
    DeviceServer m_deviceServer;
    kvsdk::MulticastResponder m_discovery;
    QTimer m_discoveryTimer;
    QString m_autoConnectSsid;
    QPointer<QThread> m_ethJob;  // the DHCP job of the last eth0 link-up
    bool m_started = false;
};
