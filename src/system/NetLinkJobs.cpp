// The WorkThread jobs that bring a network link up (Wi-Fi client, hotspot,
// Ethernet), the Wi-Fi scan and the log archive onto a stick.
//
// Everything typed or received from the air stays a single value of the
// daemons' configuration files: an SSID that is not plain text is written
// in hex, a WPA passphrase is stored as the network key derived from it
// (WifiKeys), and the fixed Ethernet address is parsed and printed back
// before it reaches the shell line of the system-call helper. The files
// that hold a key or a passphrase are the owner's only (PrivateFile).
//
// A Wi-Fi join and a hotspot start touch wlan0 alone: Ethernet, its address
// and whatever the network state says about it stay as they are. A join that fails puts
// wlan0 back as it was before (the network joined before, or the hotspot)
// and keeps the stored configuration of the network that worked.
#include "system/WorkThread.h"

#include "core/CommandRunner.h"
#include "system/LogArchive.h"
#include "system/NetworkState.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "core/PathManager.h"
#include "core/PrivateFile.h"
#include "core/Singleton.h"
#include "core/Utils.h"
#include "system/WifiKeys.h"
#include "system/WifiScanner.h"

#include <QDebug>
#include <QFile>

#include <arpa/inet.h>
#include <glob.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace {

std::mutex g_settingsMutex;
// Held by a Wi-Fi join for its whole run; the count says one runs or waits.
std::mutex g_wifiJoin;
std::atomic<int> g_wifiJoins{0};

struct JoinTurn {
    JoinTurn() { ++g_wifiJoins; g_wifiJoin.lock(); }
    ~JoinTurn() { g_wifiJoin.unlock(); --g_wifiJoins; }
};
QString g_staticAddress = QStringLiteral("10.33.23.230");
QString g_staticNetmask = QStringLiteral("255.255.255.0");
QString g_scanTool = QStringLiteral("/sbin/iwlist");

// A dotted IPv4 address as parsed and printed again; "" when it is not one.
QString canonicalIpv4(const QString& text)
{
    struct in_addr a;
    if (::inet_pton(AF_INET, text.toLatin1().constData(), &a) != 1)
        return QString();
    char buf[INET_ADDRSTRLEN];
    if (!::inet_ntop(AF_INET, &a, buf, sizeof buf))
        return QString();
    return QString::fromLatin1(buf);
}

// Printable ASCII that a double-quoted value of wpa_supplicant holds as it
// is: no quote, no backslash, no control character.
bool quotableText(const QByteArray& bytes)
{
    for (char c : bytes) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7e || c == '"' || c == '\\')
            return false;
    }
    return true;
}

// A WPA passphrase as hostapd takes it: printable ASCII only.
bool printableAscii(const QByteArray& bytes)
{
    for (char c : bytes) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7e)
            return false;
    }
    return true;
}

bool hasControl(const QByteArray& bytes)
{
    for (char c : bytes) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            return true;
    }
    return false;
}

QString wifiConfigPath() { return Singleton<PathManager>::instance()->get(PATH_WIFI_CFG); }

// The status of a DHCP client run: 0 for a lease, else no lease came within
// the client's tries (or the helper gave up on it).
NetResult dhcpFailure() { return NET_RESULT_TIMEOUT; }

}  // namespace

bool WorkThread::wifiJoinRunning()
{
    return g_wifiJoins.load() > 0;
}

bool WorkThread::missingServices() const
{
    if (m_calls)
        return false;
    LOGE("WorkThread job %i needs the system services and was given none", m_type);
    return true;
}

void WorkThread::setStaticAddress(const QString& address, const QString& netmask)
{
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    g_staticAddress = address;
    g_staticNetmask = netmask;
}

QString WorkThread::staticAddress()
{
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    return g_staticAddress;
}

QString WorkThread::staticNetmask()
{
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    return g_staticNetmask;
}

void WorkThread::setScanTool(const QString& tool)
{
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    g_scanTool = tool;
}

QString WorkThread::dhcpCommand(const QString& iface)
{
    // -n: give up when no lease came after -t tries of -T seconds each, so
    // the job never waits for ever.
    return QStringLiteral("udhcpc -i %1 -n -t 5 -T 3").arg(iface);
}

QStringList WorkThread::wifiConfigLines(const QString& ssid, const QString& password, const QString& security)
{
    const QByteArray name = ssid.toUtf8();
    const QByteArray pass = password.toUtf8();
    const QString kind = security.toLower();
    if (name.isEmpty() || name.size() > 32)
        return QStringList();
    QStringList lines;
    lines << QStringLiteral("ctrl_interface=/var/run/wpa_supplicant") << QStringLiteral("update_config=1")
          << QStringLiteral("ctrl_interface_group=root") << QStringLiteral("ap_scan=1")
          << QStringLiteral("fast_reauth=1") << QStringLiteral("network={");
    // A plain name between quotes; any other name (quotes, line ends, bytes
    // from the air) in the hex form wpa_supplicant reads as the raw bytes.
    if (quotableText(name))
        lines << QStringLiteral("ssid=\"%1\"").arg(ssid);
    else
        lines << QStringLiteral("ssid=") + QString::fromLatin1(name.toHex());
    if (kind == QLatin1String("open")) {
        lines << QStringLiteral("key_mgmt=NONE");
    } else if (kind == QLatin1String("wep")) {
        // A key a quoted value cannot hold goes as the hex of its bytes,
        // which wpa_supplicant takes as the same key.
        QString key;
        if (quotableText(pass))
            key = QStringLiteral("\"%1\"").arg(password);
        else if (printableAscii(pass))
            key = QString::fromLatin1(pass.toHex());
        else
            return QStringList();
        lines << QStringLiteral("key_mgmt=NONE") << QStringLiteral("wep_key0=") + key
              << QStringLiteral("wep_tx_keyidx=0");
    } else {
        // The network key derived from the passphrase (8 to 63 printable
        // characters) and the name: read back exactly, whatever the
        // passphrase holds.
        const QString psk = WifiKeys::wpaPsk(name, password);
        if (psk.isEmpty())
            return QStringList();
        lines << QStringLiteral("psk=") + psk << QStringLiteral("key_mgmt=WPA-PSK WPA-EAP NONE")
              << QStringLiteral("group=CCMP TKIP WEP104 WEP40") << QStringLiteral("pairwise=CCMP TKIP");
    }
    lines << QStringLiteral("}");
    return lines;
}

QString WorkThread::hotspotConfigText(const QString& ssid, const QString& password)
{
    const QByteArray name = ssid.toUtf8();
    const QByteArray pass = password.toUtf8();
    if (name.isEmpty() || name.size() > 32 || hasControl(name))
        return QString();
    if (!pass.isEmpty() && (pass.size() < 8 || pass.size() > 63 || !printableAscii(pass)))
        return QString();
    QString text = QStringLiteral("ssid=%1\n").arg(ssid);
    text += QStringLiteral("hw_mode=g\nchannel=1\ninterface=wlan0\n#bridge=br0\n#driver=nl80211\n"
                           "ignore_broadcast_ssid=0\nmacaddr_acl=0\n");
    if (!password.isEmpty()) {
        text += QStringLiteral("wpa_passphrase=%1\n").arg(password);
        text += QStringLiteral("wpa=2\nwpa_key_mgmt=WPA-PSK\n#wpa_pairwise=TKIP CCMP\nrsn_pairwise=TKIP CCMP\n");
    }
    return text;
}

QString WorkThread::storedWifiSsid(const QString& configPath)
{
    QFile f(configPath);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (!line.startsWith(QLatin1String("ssid")))
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) {
            qDebug() << "Invalid SSID";
            continue;
        }
        const QString value = line.mid(eq + 1);
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            return value.mid(1, value.size() - 2);
        return QString::fromUtf8(QByteArray::fromHex(value.toLatin1()));
    }
    return QString();
}

// ---- jobs ----

void WorkThread::scanWifi()
{
    if (missingServices()) {
        emit sig_wifiListDetected(-1, std::list<wifi_ap_t>());
        return;
    }
    runCommand(QStringLiteral("ifconfig wlan0 up"));
    QString tool;
    {
        std::lock_guard<std::mutex> lock(g_settingsMutex);
        tool = g_scanTool;
    }
    WifiScanner scanner(tool.toStdString(), "wlan0");
    std::list<wifi_ap_t> list;
    int result = scanner.scan(list);
    if (list.empty())
        result = scanner.scan(list);
    emit sig_wifiListDetected(result, list);
}

namespace {

// The commands that join the network of the stored Wi-Fi client
// configuration on wlan0 and take a lease: 0, or the failure's result.
NetResult joinWith(WorkThread& job, const QString& configPath)
{
    const QString wpa = QStringLiteral("wpa_supplicant -d -Dnl80211 -i wlan0 -c %1 -B").arg(configPath);
    qDebug() << "wifiConnect =" << wpa;
    if (job.runCommand(QStringLiteral("ifconfig wlan0 up")) != 0 || job.runCommand(wpa) != 0)
        return NET_RESULT_ERROR;
    const QString dhcp = WorkThread::dhcpCommand(QStringLiteral("wlan0"));
    if (job.runCommand(dhcp) == 0 || job.runCommand(dhcp) == 0)
        return NET_RESULT_OK;
    return dhcpFailure();
}

// The hotspot's commands over its stored configuration: true when all ran.
bool hotspotWith(WorkThread& job, const QString& configPath)
{
    const QString hostapd = QStringLiteral("hostapd %1 -B").arg(configPath);
    qDebug() << hostapd;
    for (const QString& cmd : {QStringLiteral("ifconfig wlan0 up"), QStringLiteral("ifconfig wlan0 192.168.0.1"),
                               QStringLiteral("udhcpd /etc/udhcpd.conf"), hostapd}) {
        if (job.runCommand(cmd) != 0)
            return false;
    }
    return true;
}

QString hotspotConfigPath()
{
    return Utils::joinPath(Singleton<PathManager>::instance()->get(PATH_DATA_VAR), QStringLiteral("hostapd.conf"));
}

// wlan0 freed for a join: the hotspot and the Wi-Fi client stopped, after
// every stop of the network tools asked before (so none of those lands on
// the new link). Ethernet is left alone.
void freeWlan(NetworkState& network)
{
    network.waitNetToolsStopped();
    Utils::disableWiFiAP();
    Utils::disableWiFi();
}

}  // namespace

int WorkThread::writeWifiConfig()
{
    const QStringList lines = wifiConfigLines(m_ssid, m_password, m_security);
    LOGD("wifiName=%s", m_ssid.toUtf8().constData());
    if (lines.isEmpty()) {
        // Nothing is written and nothing runs: the stored configuration
        // and every link stay as they were.
        LOGE("wifi config refused: the name or the password cannot be stored");
        emit sig_NetConnectResult(NET_RESULT_ERROR, m_netType);
        return -1;
    }
    if (missingServices()) {
        emit sig_NetConnectResult(NET_RESULT_ERROR, m_netType);
        return -1;
    }
    JoinTurn turn;
    const NetStatus before = m_network->netStatus();
    const QString path = wifiConfigPath();
    QFile old(path);
    const bool hadOld = old.open(QIODevice::ReadOnly);
    const QByteArray oldBytes = hadOld ? old.readAll() : QByteArray();
    old.close();

    QByteArray text;
    for (const QString& l : lines)
        text += l.toUtf8() + '\n';
    if (!PrivateFile::write(path, text)) {
        LOGE("wifi config not written: nothing changed");
        emit sig_NetConnectResult(NET_RESULT_ERROR, m_netType);
        return -1;
    }
    freeWlan(*m_network);
    const NetResult result = joinWith(*this, path);
    if (result == NET_RESULT_OK) {
        emit sig_NetConnectResult(NET_RESULT_OK, m_netType);
        return 0;
    }

    // The new network did not come up: wlan0 back as it was, and the
    // configuration of the network that worked stays the one joined at the
    // next start.
    Utils::disableWiFi();
    if (hadOld)
        PrivateFile::write(path, oldBytes);
    else
        Utils::removeFile(path);
    bool restored = true;
    if (before == NET_STATUS_WIFI) {
        restored = hadOld && joinWith(*this, path) == NET_RESULT_OK;
        if (!restored)
            Utils::disableWiFi();
    } else if (before == NET_STATUS_HOTSPOT) {
        restored = hotspotWith(*this, hotspotConfigPath());
        if (!restored)
            Utils::disableWiFiAP();
    }
    LOGI("wifi join failed (%i); wlan0 %s", static_cast<int>(result), restored ? "as before" : "lost");
    if (!restored)
        m_network->endWlanNetwork();
    emit sig_NetConnectResult(result, m_netType);
    return -1;
}

int WorkThread::connectWifi()
{
    // The stored network, joined at start: wlan0 only.
    if (missingServices()) {
        emit sig_NetConnectResult(NET_RESULT_ERROR, m_netType);
        return -1;
    }
    JoinTurn turn;
    freeWlan(*m_network);
    const NetResult result = joinWith(*this, wifiConfigPath());
    if (result == NET_RESULT_OK) {
        emit sig_NetConnectResult(NET_RESULT_OK, m_netType);
        return 0;
    }
    Utils::disableWiFi();
    Utils::removeFile(wifiConfigPath());
    emit sig_NetConnectResult(result, m_netType);
    return -1;
}

int WorkThread::startHotspot()
{
    const QString text = hotspotConfigText(m_ssid, m_password);
    if (text.isEmpty()) {
        LOGE("hotspot refused: the name or the passphrase is not a single valid value");
        emit sig_NetConnectResult(NET_RESULT_ERROR, m_netType);
        return -1;
    }
    if (missingServices()) {
        emit sig_NetConnectResult(NET_RESULT_ERROR, m_netType);
        return -1;
    }
    // wlan0 only: a Wi-Fi client there gives way, Ethernet stays up.
    freeWlan(*m_network);
    runCommand(QStringLiteral("ifconfig wlan0 up"));
    qDebug() << "hotspot info: ssid(" << m_ssid << ")";
    const QString path = hotspotConfigPath();
    // The passphrase's file: the owner's only, replaced in one step.
    if (!PrivateFile::write(path, text.toUtf8()))
        Utils::removeFile(path);
    if (hotspotWith(*this, path)) {
        emit sig_NetConnectResult(NET_RESULT_OK, m_netType);
        return 0;
    }
    Utils::disableWiFiAP();
    emit sig_NetConnectResult(NET_RESULT_ERROR, m_netType);
    return -1;
}

void WorkThread::connectEthernet()
{
    if (missingServices()) {
        emit sig_NetConnectResult(NET_RESULT_ERROR, m_netType);
        return;
    }
    m_network->setNetStatus(QString(), NET_TYPE_NONE);
    QString cmd;
    if (m_netType == NET_TYPE_ETH_DHCP) {
        cmd = dhcpCommand(QStringLiteral("eth0"));
    } else if (m_netType == NET_TYPE_ETH_STATIC) {
        const QString address = canonicalIpv4(staticAddress());
        const QString netmask = canonicalIpv4(staticNetmask());
        if (address.isEmpty() || netmask.isEmpty())
            LOGE("eth0 fixed address refused: \"%s\" netmask \"%s\"", staticAddress().toUtf8().constData(),
                 staticNetmask().toUtf8().constData());
        else
            cmd = QStringLiteral("ifconfig eth0 %1 netmask %2").arg(address, netmask);
    }
    NetResult result = NET_RESULT_ERROR;
    if (runCommand(QStringLiteral("ifconfig eth0 up")) == 0 && !cmd.isEmpty()) {
        if (runCommand(cmd) == 0)
            result = NET_RESULT_OK;
        else if (m_netType == NET_TYPE_ETH_DHCP)
            result = dhcpFailure();
    }
    emit sig_NetConnectResult(result, m_netType);
}

void WorkThread::syncLogs()
{
    const QString path = Utils::joinPath(m_folder, LogArchive::archiveName());
    const int status = LogArchive::make(path, {QStringLiteral("/data/var/*"), QStringLiteral("/data/etc/*")});
    ::sync();
    emit sig_logSyncFinished(status);
}
