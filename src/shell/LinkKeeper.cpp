#include "shell/LinkKeeper.h"

#include "system/HotPlug.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "system/NetworkState.h"
#include "core/PathManager.h"
#include "core/Singleton.h"
#include "core/Utils.h"
#include "system/WlanAddress.h"
#include "screens/settings/WlanWidget.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QDebug>
#include <QTimer>

LinkKeeper::LinkKeeper(NetworkState& network, Monitor& monitor, const SystemJobServices& jobs, QObject* parent)
    : QObject(parent), m_network(network), m_jobs(jobs)
{
    qRegisterMetaType<NetResult>("NetResult");
    qRegisterMetaType<NetType>("NetType");
    qRegisterMetaType<NetStatus>("NetStatus");
    // The monitor's watcher runs once the stick presenter has looked at the
    // stick present at start; eth0's events come from then on.
    connect(&monitor, &Monitor::emit_GetEth, this, &LinkKeeper::slot_ethNetworkDetected);
}

LinkKeeper::~LinkKeeper() = default;

void LinkKeeper::start()
{
    if (m_started)
        return;
    m_started = true;
    QTimer::singleShot(3000, this, &LinkKeeper::autoLinkNet);
    connect(&m_network, &NetworkState::sig_netStatusChanged, this, &LinkKeeper::slot_netStatusChanged,
            Qt::UniqueConnection);
}

void LinkKeeper::autoConnectWifi()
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
    m_autoConnectSsid =
        WorkThread::storedWifiSsid(Singleton<PathManager>::instance()->get(PATH_WIFI_CFG));
    if (m_autoConnectSsid.isEmpty())
        return;
    auto* work = new WorkThread(m_jobs);
    work->setNetworkInfo(m_autoConnectSsid, QString(), QString());
    connect(work, &WorkThread::sig_NetConnectResult, this, &LinkKeeper::slot_wifiStartResult);
    connect(work, &QThread::finished, work, &QObject::deleteLater);
    work->setNetType(NET_TYPE_WIFI);
    work->startWork(WORK_WIFI_CONNECT);
    emit sig_wifiJoining();
}

void LinkKeeper::slot_wifiStartResult(NetResult result, NetType type)
{
    LOGI("Wifi start result, result(%i)", static_cast<int>(result));
    const QString address = wlanAddressAfter(result);
    if (address.isEmpty()) {
        // wlan0's tools go; an Ethernet link that came up meanwhile stays up.
        m_network.endWlanNetwork();
    } else {
        wifi_ap_t ap;
        // In the scanner's form, as the Wi-Fi list compares it.
        ap.ssid = WlanWidget::encodeSsid(m_autoConnectSsid);
        ap.signal = 0;
        ap.encryptionKey = true;
        m_network.setCurrentWifi(ap);
        // The Wi-Fi name is the network joined.
        m_network.setNetStatus(m_autoConnectSsid, type);
    }
    emit sig_wifiJoined(!address.isEmpty());
}

void LinkKeeper::slot_ethNetworkDetected(QString name, bool up)
{
    qDebug() << "MainWindow::Network " << name << " status: " << (up ? "true" : "false");
    LOGI("[%s] Device Status (%i)", name.toUtf8().constData(), up ? 1 : 0);
    if (name != QLatin1String("eth0"))
        return;
    if (up) {
        // The kernel may report one link-up twice; a second DHCP job would
        // first tear down the network the running one is bringing up.
        if (m_ethJob && m_ethJob->isRunning()) {
            LOGI("eth0 link up again while its connection job runs: no second job");
            return;
        }
        auto* work = new WorkThread(m_jobs);
        m_ethJob = work;
        connect(work, &WorkThread::sig_NetConnectResult, this, &LinkKeeper::slot_ethconnectResult);
        connect(work, &QThread::finished, work, &QObject::deleteLater);
        work->setNetType(NET_TYPE_ETH_DHCP);
        work->startWork(WORK_ETH_CONNECT);
    } else if (m_network.netStatus() == NET_STATUS_ETH_DHCP || m_network.netStatus() == NET_STATUS_ETH_STATIC) {
        m_network.setNetStatus(QString(), NET_TYPE_NONE);
    }
}

void LinkKeeper::slot_ethconnectResult(NetResult result, NetType type)
{
    LOGI("eth0 Connect Result (%i)", static_cast<int>(result));
    if (result != NET_RESULT_OK) {
        emit sig_ethernetFailed(result == NET_RESULT_TIMEOUT);
        return;
    }
    const QString address = Utils::getEthIp();
    if (address.isEmpty()) {
        LOGE("%s, %d: %s", "slot_ethconnectResult", __LINE__, std::strerror(errno));
        return;
    }
    m_network.setNetStatus(address, type);
    emit sig_ethernetConnected(address);
}

void LinkKeeper::autoLinkNet()
{
    char carrier[100] = {0};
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
    } else if (m_network.netStatus() == NET_STATUS_NONE) {
        autoConnectWifi();
    }
}

void LinkKeeper::slot_netStatusChanged(NetStatus status, NetStatus)
{
    emit sig_netStatusFollowed(status);

    // The clock, on the networks that can reach the internet.
    if (status == NET_STATUS_WIFI || status == NET_STATUS_ETH_DHCP) {
        auto* work = new WorkThread(m_jobs);
        connect(work, &WorkThread::sig_syncNTPTimeFinished, this, &LinkKeeper::updateBackupTimeToNTPTime);
        connect(work, &QThread::finished, work, &QObject::deleteLater);
        work->startWork(WORK_SYNC_NTP_TIME);
    }
}

void LinkKeeper::updateBackupTimeToNTPTime()
{
}
