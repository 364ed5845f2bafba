#pragma once

#include "remote/DeviceServer.h"
#include "netlib/MulticastResponder.h"
#include "remote/NetServer.h"
#include "system/NetTypes.h"
#include "remote/PrinterCommHost.h"

#include <QObject>
#include <QString>
#include <QTimer>

class NetworkState;
class PrintJobService;
class RemoteJobBridge;
class StickPath;
class UpdateClient;
class VersionInfo;

// The printer's servers on the network, one object for the program, made by
// the application and handed to the window.
//
// - It owns the command server (NetServer) with the host it answers from,
//   the USB device link beside it (built, never started) and the discovery
//   responder slicers find the printer with.
// - From start() on it follows the network state it is given: a network
//   that comes up starts the command server and the responder (with its
//   status refreshed every second) and, 5 s later, the update check; the
//   network going down stops both; another link taking over moves the
//   responder to its interface. The links themselves are the link keeper's.
// - It shows nothing. The question after update packages were downloaded
//   is signalled only while the machine is ready (from the print-job
//   service's snapshot).
// - The command server's steering codes go to the remote-job bridge; the
//   debug mode's mask switch (entering on, leaving off) goes to the command
//   host, before the window shows the debug-mode popup.
// - Everything runs on the GUI thread; stop() (also on destruction) stops
//   the server and the responder and may be called twice.
class PrinterServers : public QObject {
    Q_OBJECT
public:
    // versions gives the firmware version the command host reports; the
    // debug mode's mask grid saves to the stick.
    PrinterServers(PrintJobService& jobs, RemoteJobBridge& remoteJobs, NetworkState& network, UpdateClient& updates,
                   VersionInfo& versions, const StickPath& stick, QObject* parent = nullptr);
    ~PrinterServers() override;

    // The start-up hook: the server gets its host and the network is
    // followed from now on. Once.
    void start();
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
    void slot_netStatusChanged(NetStatus status, NetStatus previous);
    // Asks the update service, on Wi-Fi or Ethernet and while no job runs.
    void findNewVersionInWeb();

signals:
    // After the command server and the discovery responder started (a
    // network came up) or stopped (the network went down): the place for
    // other network clients to follow the network.
    void sig_networkUp(NetStatus status);
    void sig_networkDown();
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
    NetworkState& m_network;
    UpdateClient& m_updates;
    // The command server answers from the machine; declared first so it
    // outlives the servers.
    PrinterCommHost m_commHost;
    NetServer m_netServer;
    // The USB device link: built, never started, its codes go nowhere.
    DeviceServer m_deviceServer;
    kvsdk::MulticastResponder m_discovery;
    QTimer m_discoveryTimer;
    bool m_started = false;
};
