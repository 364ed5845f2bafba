/*
 * Brings the printer's network up and runs what depends on it: the discovery responder, the
 * command server, the clock job and the update check. Link events and the start timer launch
 * connection jobs; their results are stored in the SystemManager, whose sig_netStatusChanged comes
 * back to slot_netStatusChanged, where the services start, stop or move to another interface.
 * Starting a job therefore starts no service by itself; the recorded status does. Signals tell the
 * outside what happened, and start() has to run once before status changes are followed.
 */
#include "shell/NetworkServices.h"

#include "system/HotPlug.h"
#include "system/NetworkState.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "core/PathManager.h"
#include "engine/job/PrintJobService.h"
#include "remote/RemoteJobBridge.h"
#include "core/Singleton.h"
#include "system/SystemManager.h"
#include "system/VersionInfo.h"
#include "core/Utils.h"
#include "system/WlanAddress.h"
#include "screens/settings/WlanWidget.h"
#include "system/WorkThread.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QDebug>

#ifndef PRINTER_USB_VENDOR_ID
#define PRINTER_USB_VENDOR_ID 0x0000
#endif

namespace {
// The interface a network runs on: eth0 for Ethernet, wlan0 for Wi-Fi and
// the hotspot.
const char* interfaceOf(NetStatus status)
{
    // Any status but Wi-Fi and hotspot gives "eth0", NET_STATUS_NONE included, so callers rule out
    // "no network" first.
    return status == NET_STATUS_WIFI || status == NET_STATUS_HOTSPOT ? "wlan0" : "eth0";
}
}  // namespace

NetworkServices::NetworkServices(PrintJobService& jobs, RemoteJobBridge& remoteJobs, QObject* parent)
    : QObject(parent),
      m_jobs(jobs),
      m_remoteJobs(remoteJobs),
      m_commHost(jobs, [] { return Singleton<SystemManager>::instance()->versions().firmwareVersion(); }),
      m_discovery("Tessel 6K", PRINTER_USB_VENDOR_ID, 0x010F, 8899, 19000, 48899)
{
    qRegisterMetaType<NetResult>("NetResult");
    qRegisterMetaType<NetType>("NetType");
    qRegisterMetaType<NetStatus>("NetStatus");
    m_deviceServer.setPorts(CommPorts::of(m_commHost));
    // Only the interval is set here; the timer runs while a network is up.
    m_discoveryTimer.setInterval(1000);
    connect(&m_discoveryTimer, &QTimer::timeout, this, &NetworkServices::discoveryTick);
    // Connected here and not in start(), so downloaded packages are reported even before the
    // services are started.
    connect(Singleton<SystemManager>::instance(), &SystemManager::sig_downloadedMsg, this,
            &NetworkServices::slot_downloadedMsg);
}

NetworkServices::~NetworkServices()
{
    stop();
}

void NetworkServices::start(Monitor* monitor)
{
    // stop() does not reset m_started, so the services start once in the object's life and a
    // start() after stop() does nothing.
    if (m_started)
        return;
    m_started = true;
    // The command server and the discovery responder start with a network
    // (slot_netStatusChanged).
    m_netServer.setPorts(CommPorts::of(m_commHost));
    // The timer fires from the event loop, so the connections made below are in place before the
    // first link attempt.
    QTimer::singleShot(3000, this, &NetworkServices::autoLinkNet);
    connect(Singleton<SystemManager>::instance(), &SystemManager::sig_netStatusChanged, this,
            &NetworkServices::slot_netStatusChanged, Qt::UniqueConnection);
    connect(&m_netServer, &NetServer::sig_CMD, &m_remoteJobs, &RemoteJobBridge::slot_portCommand,
            Qt::UniqueConnection);
    // Without a monitor no eth0 events arrive, and restarting eth0 in autoLinkNet() then starts no
    // DHCP job from here.
    if (monitor)
        connect(monitor, &Monitor::emit_GetEth, this, &NetworkServices::slot_ethNetworkDetected,
                Qt::UniqueConnection);
}

void NetworkServices::stop()
{
    // The timer stops first, so no tick sets a status on a responder that has been stopped.
    m_discoveryTimer.stop();
    m_discovery.stop();
    m_netServer.stopComm();
}

void NetworkServices::setMachineName(const QString& name)
{
    m_discovery.setName(name.toUtf8().toStdString());
}

void NetworkServices::slot_downloadedMsg(QString kinds)
{
    // Asked only of an idle machine: not over a job, an upload or a tool.
    if (m_jobs.snapshot().machine != MachineState::Ready)
        return;
    emit sig_updatesDownloaded(kinds);
}

void NetworkServices::autoConnectWifi()
{
    if (!Singleton<MachineConfig>::instance()->WifiFlag) {
        std::printf("Wifi not enabled\n");
        std::fflush(stdout);
        return;
    }
    if (WorkThread::wifiJoinRunning()) {
        // A network is being joined from the screen: that join decides.
        LOGI("A Wi-Fi join runs: no automatic join");
        return;
    }
    // Kept in a member because the job's result carries no network name; slot_wifiStartResult
    // needs it for the record.
    m_autoConnectSsid =
        WorkThread::storedWifiSsid(Singleton<PathManager>::instance()->get(PATH_WIFI_CFG));
    if (m_autoConnectSsid.isEmpty())
        return;
    auto* work = new WorkThread();
    work->setNetworkInfo(m_autoConnectSsid, QString(), QString());
    // Connected before startWork(), so a quick result cannot be missed. The job deletes itself
    // once its thread has ended.
    connect(work, &WorkThread::sig_NetConnectResult, this, &NetworkServices::slot_wifiStartResult);
    connect(work, &QThread::finished, work, &QObject::deleteLater);
    work->setNetType(NET_TYPE_WIFI);
    work->startWork(WORK_WIFI_CONNECT);
    emit sig_wifiJoining();
}

void NetworkServices::slot_wifiStartResult(NetResult result, NetType type)
{
    LOGI("Wifi start result, result(%i)", static_cast<int>(result));
    SystemManager* sm = Singleton<SystemManager>::instance();
    // The address decides, not the result alone: a join that leaves wlan0 without an address
    // counts as failed.
    const QString address = wlanAddressAfter(result);
    if (address.isEmpty()) {
        // wlan0's tools go; an Ethernet link that came up meanwhile stays up.
        sm->network().endWlanNetwork();
    } else {
        wifi_ap_t ap;
        // In the scanner's form, as the Wi-Fi list compares it.
        ap.ssid = WlanWidget::encodeSsid(m_autoConnectSsid);
        ap.signal = 0;
        ap.encryptionKey = true;
        // The network's details are recorded before the status, so whoever reacts to the status
        // change finds them already there.
        sm->setCurrentWifi(ap);
        // The Wi-Fi name is the network joined.
        sm->setNetStatus(m_autoConnectSsid, type);
    }
    emit sig_wifiJoined(!address.isEmpty());
}

void NetworkServices::slot_ethNetworkDetected(QString name, bool up)
{
    qDebug() << "MainWindow::Network " << name << " status: " << (up ? "true" : "false");
    LOGI("[%s] Device Status (%i)", name.toUtf8().constData(), up ? 1 : 0);
    if (name != QLatin1String("eth0"))
        return;
    SystemManager* sm = Singleton<SystemManager>::instance();
    if (up) {
        // The kernel may report one link-up twice; a second DHCP job would
        // first tear down the network the running one is bringing up.
        if (m_ethJob && m_ethJob->isRunning()) {
            LOGI("eth0 link up again while its connection job runs: no second job");
            return;
        }
        auto* work = new WorkThread();
        // The QPointer turns null when the finished job is deleted, so the test above asks both
        // whether a job exists and whether it still runs.
        m_ethJob = work;
        connect(work, &WorkThread::sig_NetConnectResult, this, &NetworkServices::slot_ethconnectResult);
        connect(work, &QThread::finished, work, &QObject::deleteLater);
        work->setNetType(NET_TYPE_ETH_DHCP);
        work->startWork(WORK_ETH_CONNECT);
    } else if (sm->netStatus() == NET_STATUS_ETH_DHCP || sm->netStatus() == NET_STATUS_ETH_STATIC) {
        // Only a recorded Ethernet network ends here; unplugging the cable while Wi-Fi or the
        // hotspot is the current network leaves that one alone.
        sm->setNetStatus(QString(), NET_TYPE_NONE);
    }
}

void NetworkServices::slot_ethconnectResult(NetResult result, NetType type)
{
    LOGI("eth0 Connect Result (%i)", static_cast<int>(result));
    if (result != NET_RESULT_OK) {
        emit sig_ethernetFailed(result == NET_RESULT_TIMEOUT);
        return;
    }
    // The job's success alone is not enough: without an address on eth0 no status is recorded and
    // neither Ethernet signal is sent.
    const QString address = Utils::getEthIp();
    if (address.isEmpty()) {
        LOGE("%s, %d: %s", "slot_ethconnectResult", __LINE__, std::strerror(errno));
        return;
    }
    Singleton<SystemManager>::instance()->setNetStatus(address, type);
    emit sig_ethernetConnected(address);
}

void NetworkServices::autoLinkNet()
{
    char carrier[100] = {0};
    // The file holds "1" and a line end when a cable has carrier, so the first character decides.
    // If nothing can be read the buffer stays empty, is logged as "-" and counts as no carrier.
    // One byte is held back for the terminator.
    if (FILE* pipe = ::popen("cat  /sys/class/net/eth0/carrier", "r")) {
        const size_t n = std::fread(carrier, 1, sizeof carrier - 1, pipe);
        carrier[n] = '\0';
        ::pclose(pipe);
    }
    std::printf("%s, network carrier:%s\n", "autoLinkNet", carrier);
    std::fflush(stdout);
    LOGI("%s, network carrier:%c", "autoLinkNet", carrier[0] ? carrier[0] : '-');
    if (carrier[0] == '1') {
        // eth0 down and up: the kernel reports the link, the DHCP job follows.
        Utils::restartEth();
    } else if (Singleton<SystemManager>::instance()->netStatus() == NET_STATUS_NONE) {
        // Ethernet goes first: Wi-Fi is tried only without a carrier, and only if no network came
        // up during the wait.
        autoConnectWifi();
    }
}

void NetworkServices::startDiscovery(NetStatus status)
{
    // Stopped first because the responder may still be bound to the previous interface. The name
    // is read again, so a restart uses the stored one.
    m_discovery.stop();
    m_discovery.setName(Singleton<MachineConfig>::instance()->MachineName.get());
    // The hotspot beside a wired network: slicers on the LAN keep finding
    // the printer.
    const bool lanToo = Singleton<SystemManager>::instance()->network().ethernetBesideHotspot();
    // The second interface is empty unless a wired network runs beside the hotspot; then the
    // responder serves wlan0 and eth0 together.
    if (m_discovery.start(interfaceOf(status), lanToo ? "eth0" : "") != 0)
        LOGE("Discovery responder start failed on %s", interfaceOf(status));
    // Sets the status at once instead of leaving it to the next tick, up to a second later.
    discoveryTick();
}

void NetworkServices::slot_netStatusChanged(NetStatus status, NetStatus previous)
{
    qDebug() << "Network Status changed: " << status << ", " << previous;
    // Three changes matter: from none to a network starts everything, back to none stops it, and a
    // move between eth0 and wlan0 restarts only the responder while server and timer run on. Wi-Fi
    // to hotspot stays on wlan0 and restarts nothing, so a responder on that interface is not
    // interrupted.
    if (status != NET_STATUS_NONE && previous == NET_STATUS_NONE) {
        if (!m_discoveryTimer.isActive())
            m_discoveryTimer.start();
        startDiscovery(status);
        if (m_netServer.startComm() != 0)
            LOGE("NetServer start failed");
        // The check is delayed by 5 s and the network may be gone by then, so
        // findNewVersionInWeb() reads the status again.
        QTimer::singleShot(5000, this, &NetworkServices::findNewVersionInWeb);
        emit sig_networkUp(status);
    } else if (status == NET_STATUS_NONE && previous != NET_STATUS_NONE) {
        m_discoveryTimer.stop();
        m_discovery.stop();
        m_netServer.stopComm();
        emit sig_networkDown();
    } else if (status != NET_STATUS_NONE && std::strcmp(interfaceOf(status), interfaceOf(previous)) != 0) {
        // Another link took over: slicers find the printer on the new one.
        startDiscovery(status);
    }

    // Sent for every change, also one that matched no branch above, and only after the services
    // have been adjusted.
    emit sig_netStatusFollowed(status);

    // The clock, on the networks that can reach the internet.
    if (status == NET_STATUS_WIFI || status == NET_STATUS_ETH_DHCP) {
        auto* work = new WorkThread();
        connect(work, &WorkThread::sig_syncNTPTimeFinished, this, &NetworkServices::updateBackupTimeToNTPTime);
        connect(work, &QThread::finished, work, &QObject::deleteLater);
        work->startWork(WORK_SYNC_NTP_TIME);
    }
}

void NetworkServices::updateBackupTimeToNTPTime()
{
}

void NetworkServices::findNewVersionInWeb()
{
    const NetStatus status = Singleton<SystemManager>::instance()->netStatus();
    if (status != NET_STATUS_WIFI && status != NET_STATUS_ETH_DHCP)
        return;
    const MachineState machine = m_jobs.snapshot().machine;
    // Tested when the check is due, not when the network came up, so a job begun in the meantime
    // holds it back. No later attempt is set up here; the next comes when a network comes up
    // again.
    if (machine == MachineState::Printing || machine == MachineState::Paused) {
        LOGI("Update check skipped while printing");
        return;
    }
    Singleton<SystemManager>::instance()->checkUpdate(true);
}

// Maps the network to the responder's status number, with a connected client as the condition:
// wired gives 3 and wlan0 gives 2, but without a client both give 0, as does having no network.
int NetworkServices::discoveryStatus(int netStatus, bool clientConnected)
{
    if (!clientConnected)
        return 0;
    if (netStatus == NET_STATUS_ETH_DHCP || netStatus == NET_STATUS_ETH_STATIC)
        return 3;
    return netStatus == NET_STATUS_WIFI || netStatus == NET_STATUS_HOTSPOT ? 2 : 0;
}

void NetworkServices::discoveryTick()
{
    // Both values are read afresh on each tick, so a client that connects or leaves shows in the
    // status within about a second.
    m_discovery.setStatus(
        discoveryStatus(Singleton<SystemManager>::instance()->netStatus(), m_netServer.hasSession()));
}
