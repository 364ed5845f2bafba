/*
 * Turns network state changes into starts and stops of the command server and the discovery
 * responder. After start() the changes arrive in slot_netStatusChanged(), which tells a network
 * coming up, one going down and a move to another interface apart. While a network is up,
 * discoveryTick() polls link and client session and passes the result to the responder. start()
 * only connects signals and does not read the current state, so the servers wait for the next
 * reported change.
 */
#include "shell/PrinterServers.h"

#include "system/NetworkState.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "engine/job/PrintJobService.h"
#include "remote/RemoteJobBridge.h"
#include "core/Singleton.h"
#include "system/UpdateClient.h"
#include "system/VersionInfo.h"

#include <cstring>

#include <QDebug>

#ifndef PRINTER_USB_VENDOR_ID
// A build that defines the macro beforehand keeps its own value.
#define PRINTER_USB_VENDOR_ID 0x0000
#endif

namespace {
// The interface a network runs on: eth0 for Ethernet, wlan0 for Wi-Fi and
// the hotspot.
const char* interfaceOf(NetStatus status)
{
    // NET_STATUS_NONE would give eth0 as well, so callers ask only about a network that is up.
    return status == NET_STATUS_WIFI || status == NET_STATUS_HOTSPOT ? "wlan0" : "eth0";
}
}  // namespace

// The command host gets a function that reads the firmware version when it is called, and a
// pointer to the stick. Both refer to the caller's objects, so versions and stick must outlive
// this object.
PrinterServers::PrinterServers(PrintJobService& jobs, RemoteJobBridge& remoteJobs, NetworkState& network,
                               UpdateClient& updates, VersionInfo& versions, const StickPath& stick,
                               QObject* parent)
    : QObject(parent),
      m_jobs(jobs),
      m_remoteJobs(remoteJobs),
      m_network(network),
      m_updates(updates),
      m_commHost(jobs, [&versions] { return versions.firmwareVersion(); }, &stick),
      m_discovery("Tessel 6K", PRINTER_USB_VENDOR_ID, 0x010F, 8899, 19000, 48899)
{
    // Registered by name so that the type can also travel through queued signal connections.
    qRegisterMetaType<NetStatus>("NetStatus");
    m_deviceServer.setPorts(CommPorts::of(m_commHost));
    m_discoveryTimer.setInterval(1000);
    connect(&m_discoveryTimer, &QTimer::timeout, this, &PrinterServers::discoveryTick);
    // Connected here and not in start(), so a finished download is handled even before the network
    // is followed.
    connect(&m_updates, &UpdateClient::sig_downloadedMsg, this, &PrinterServers::slot_downloadedMsg);
}

PrinterServers::~PrinterServers()
{
    stop();
}

void PrinterServers::start()
{
    if (m_started)
        return;
    // Stays set after stop(), so a second start() does nothing. The connections made below also
    // survive stop().
    m_started = true;
    // The command server and the discovery responder start with a network
    // (slot_netStatusChanged).
    m_netServer.setPorts(CommPorts::of(m_commHost));
    connect(&m_network, &NetworkState::sig_netStatusChanged, this, &PrinterServers::slot_netStatusChanged,
            Qt::UniqueConnection);
    connect(&m_netServer, &NetServer::sig_CMD, &m_remoteJobs, &RemoteJobBridge::slot_portCommand,
            Qt::UniqueConnection);
}

void PrinterServers::stop()
{
    m_discoveryTimer.stop();
    m_discovery.stop();
    m_netServer.stopComm();
}

void PrinterServers::setMachineName(const QString& name)
{
    // startDiscovery() sets the name again from the machine configuration, so a new name must be
    // stored there too to outlast a restart of the responder.
    m_discovery.setName(name.toUtf8().toStdString());
}

void PrinterServers::slot_downloadedMsg(QString kinds)
{
    // Asked only of an idle machine: not over a job, an upload or a tool.
    if (m_jobs.snapshot().machine != MachineState::Ready)
        return;
    // Reached only when the machine is ready; a message that comes at another time is dropped, not
    // kept for later.
    emit sig_updatesDownloaded(kinds);
}

void PrinterServers::startDiscovery(NetStatus status)
{
    // Stopped first because this also runs while the responder is active, when the network moves
    // to another interface.
    m_discovery.stop();
    m_discovery.setName(Singleton<MachineConfig>::instance()->MachineName.get());
    // The hotspot beside a wired network: slicers on the LAN keep finding
    // the printer.
    const bool lanToo = m_network.ethernetBesideHotspot();
    // The second interface is eth0 beside a hotspot and an empty name otherwise. A failed start is
    // only logged; the timer and the command server carry on.
    if (m_discovery.start(interfaceOf(status), lanToo ? "eth0" : "") != 0)
        LOGE("Discovery responder start failed on %s", interfaceOf(status));
    // Sets the status at once instead of leaving it to the next tick, up to a second later.
    discoveryTick();
}

void PrinterServers::slot_netStatusChanged(NetStatus status, NetStatus previous)
{
    qDebug() << "Network Status changed: " << status << ", " << previous;
    // From none to Wi-Fi takes this branch. From Wi-Fi to the hotspot takes none, since both run
    // on wlan0, and from Ethernet to Wi-Fi takes the last one, where only the responder restarts
    // and the command server keeps running.
    if (status != NET_STATUS_NONE && previous == NET_STATUS_NONE) {
        if (!m_discoveryTimer.isActive())
            m_discoveryTimer.start();
        startDiscovery(status);
        if (m_netServer.startComm() != 0)
            LOGE("NetServer start failed");
        // Not cancelled when the network goes down within the 5 s; findNewVersionInWeb() reads the
        // state afresh and returns if no fitting network is left.
        QTimer::singleShot(5000, this, &PrinterServers::findNewVersionInWeb);
        emit sig_networkUp(status);
    } else if (status == NET_STATUS_NONE && previous != NET_STATUS_NONE) {
        m_discoveryTimer.stop();
        m_discovery.stop();
        m_netServer.stopComm();
        // Sent last, so receivers find both servers already stopped.
        emit sig_networkDown();
    } else if (status != NET_STATUS_NONE && std::strcmp(interfaceOf(status), interfaceOf(previous)) != 0) {
        // Another link took over: slicers find the printer on the new one.
        startDiscovery(status);
    }
}

void PrinterServers::findNewVersionInWeb()
{
    const NetStatus status = m_network.netStatus();
    // The hotspot and Ethernet with a static address are left out too, not just the missing
    // network.
    if (status != NET_STATUS_WIFI && status != NET_STATUS_ETH_DHCP)
        return;
    const MachineState machine = m_jobs.snapshot().machine;
    if (machine == MachineState::Printing || machine == MachineState::Paused) {
        LOGI("Update check skipped while printing");
        return;
    }
    m_updates.checkUpdate(true);
}

int PrinterServers::discoveryStatus(int netStatus, bool clientConnected)
{
    // Tested before the link: Wi-Fi without a client gives 0, with a client 2. A client without a
    // network falls through to 0 at the end.
    if (!clientConnected)
        return 0;
    if (netStatus == NET_STATUS_ETH_DHCP || netStatus == NET_STATUS_ETH_STATIC)
        return 3;
    return netStatus == NET_STATUS_WIFI || netStatus == NET_STATUS_HOTSPOT ? 2 : 0;
}

void PrinterServers::discoveryTick()
{
    // Both values are polled, so a client that connects or leaves shows in the status with the
    // next tick.
    m_discovery.setStatus(discoveryStatus(m_network.netStatus(), m_netServer.hasSession()));
}
