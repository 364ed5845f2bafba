/*
 * Keeps which network the machine is on, with its names, and publishes changes by signal. A call
 * from another thread has its state change queued to the object's own thread, where
 * applyNetStatus() writes the fields under m_lock and emits; stopping the tools is handed to the
 * stoppers, and a worker thread waits there for the end. The Ethernet type outlives a switch to
 * Wi-Fi or hotspot, which lets the state fall back to Ethernet when wlan0 ends. IP addresses are
 * read live, by the current status.
 */
#include "system/NetworkState.h"

#include <QDebug>
#include <QThread>

#include "core/Utils.h"

namespace {
// Runs f on obj's thread: at once when already there, else queued.
void onOwnerThread(QObject* obj, std::function<void()> f)
{
    if (QThread::currentThread() == obj->thread())
        f();
    else
        QMetaObject::invokeMethod(obj, std::move(f), Qt::QueuedConnection);
}
}  // namespace

NetworkState::NetworkState()
{
    qRegisterMetaType<NetStatus>("NetStatus");
}

NetworkState::~NetworkState() = default;

void NetworkState::setNetStatus(const QString& name, NetType type)
{
    const QString copy = name;
    const int t = static_cast<int>(type);
    // The state (and what follows it: the command server, discovery) goes
    // first: stopping the tools takes its time, and a pulled cable should
    // close the port at once.
    onOwnerThread(this, [this, copy, t]() { applyNetStatus(copy, t); });
    if (type == NET_TYPE_NONE) {
        // The tool runs take seconds on a busy machine; the window must not
        // wait for them. A job goes on only when they are done: it brings a
        // link up next.
        const uint64_t ticket = m_netTools.request();
        if (QThread::currentThread() != thread())
            m_netTools.waitFor(ticket);
    }
}

void NetworkState::stopNetTools()
{
    stopWlanTools();
    Utils::disableEth();
}

void NetworkState::stopWlanTools()
{
    Utils::disableWiFiAP();
    Utils::disableWiFi();
}

void NetworkState::endWlanNetwork()
{
    onOwnerThread(this, [this]() { applyWlanEnd(); });
    const uint64_t ticket = m_wlanTools.request();
    if (QThread::currentThread() != thread())
        m_wlanTools.waitFor(ticket);
}

// Example: Ethernet came up by DHCP, then Wi-Fi was joined, so the status is NET_STATUS_WIFI while
// m_ethType is still NET_TYPE_ETH_DHCP. If eth0 has an address, the status becomes
// NET_STATUS_ETH_DHCP with that address as the name; otherwise it becomes NET_STATUS_NONE.
void NetworkState::applyWlanEnd()
{
    const NetStatus now = netStatus();
    int ethType = NET_TYPE_NONE;
    {
        std::lock_guard<std::mutex> g(m_lock);
        ethType = m_ethType;
    }
    const QString ethAddress = ethType == NET_TYPE_NONE ? QString() : Utils::getEthIp();
    if (now == NET_STATUS_ETH_DHCP || now == NET_STATUS_ETH_STATIC)
        return;  // Ethernet is the network already: it stays as it is
    // Nothing to end and nothing to fall back to, so no signal is repeated.
    if (now == NET_STATUS_NONE && ethAddress.isEmpty())
        return;
    {
        // The lock is released before applyNetStatus(), which takes the same non-recursive mutex.
        std::lock_guard<std::mutex> g(m_lock);
        m_wifiName.clear();
    }
    if (!ethAddress.isEmpty())
        applyNetStatus(ethAddress, ethType);
    else
        applyNetStatus(QString(), NET_TYPE_NONE);
}

bool NetworkState::ethernetBesideHotspot() const
{
    if (netStatus() != NET_STATUS_HOTSPOT)
        return false;
    {
        // m_ethType tells that Ethernet was set up earlier; the live address below confirms that
        // it still has one.
        std::lock_guard<std::mutex> g(m_lock);
        if (m_ethType == NET_TYPE_NONE)
            return false;
    }
    return !Utils::getEthIp().isEmpty();
}

// Covers the stops requested before each wait begins; one asked later is not waited for.
void NetworkState::waitNetToolsStopped()
{
    m_netTools.waitIdle();
    m_wlanTools.waitIdle();
}

void NetworkState::applyNetStatus(const QString& name, int type)
{
    const NetStatus previous = netStatus();
    NetStatus next = previous;
    {
        std::lock_guard<std::mutex> g(m_lock);
        switch (type) {
        case NET_TYPE_NONE:
            m_wifiName.clear();
            m_ethName.clear();
            m_ethType = NET_TYPE_NONE;
            next = NET_STATUS_NONE;
            break;
        case NET_TYPE_ETH_DHCP:
            m_ethName = name;
            m_ethType = type;
            next = NET_STATUS_ETH_DHCP;
            break;
        case NET_TYPE_ETH_STATIC:
            m_ethName = name;
            m_ethType = type;
            next = NET_STATUS_ETH_STATIC;
            break;
        // The Ethernet name and type stay untouched here, for applyWlanEnd() and
        // ethernetBesideHotspot() to find.
        case NET_TYPE_WIFI:
            m_wifiName = name;
            next = NET_STATUS_WIFI;
            break;
        case NET_TYPE_HOTSPOT:
            m_wifiName = name;
            next = NET_STATUS_HOTSPOT;
            break;
        // An unknown type changes nothing, yet the signal below still goes out, with next equal to
        // previous.
        default:
            break;
        }
        m_netStatus.store(next);
    }
    // Emitted after the lock is released, so a directly connected slot can call wifiName() or
    // ethName() without deadlocking.
    emit sig_netStatusChanged(next, previous);
}

QString NetworkState::wifiName() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_wifiName;
}

QString NetworkState::ethName() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_ethName;
}

QString NetworkState::ipAddress() const
{
    switch (netStatus()) {
    case NET_STATUS_WIFI:
    case NET_STATUS_HOTSPOT:
        return Utils::getWlanIp();
    case NET_STATUS_ETH_DHCP:
    case NET_STATUS_ETH_STATIC:
        return Utils::getEthIp();
    default:
        return QString();
    }
}

QString NetworkState::netMacAddress()
{
    QString mac;
    switch (netStatus()) {
    case NET_STATUS_WIFI:
    case NET_STATUS_HOTSPOT:
        mac = Utils::getWlanMac();
        break;
    case NET_STATUS_ETH_DHCP:
    case NET_STATUS_ETH_STATIC:
        mac = Utils::getEthMac();
        break;
    // With no network there is no interface to ask, so the MAC kept from an earlier connected call
    // is returned.
    default: {
        std::lock_guard<std::mutex> g(m_lock);
        mac = m_lastMac;
        qDebug() << "netMacAddress" << ":" << mac;
        return mac;
    }
    }
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_lastMac = mac;
    }
    qDebug() << "netMacAddress" << ":" << mac;
    return mac;
}

wifi_ap_t NetworkState::currentWifi() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_currentWifi;
}

void NetworkState::setCurrentWifi(const wifi_ap_t& ap)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_currentWifi = ap;
}
