// The WorkThread jobs that bring a network link up (Wi-Fi client, hotspot,
// Ethernet), the Wi-Fi scan and the log archive onto a stick.
//
// Everything typed or received from the air stays a single value of the
// daemons' configuration files: an SSID that is not plain text is written
// in hex, passwords that a quoted value cannot hold are refused, and the
// fixed Ethernet address is parsed and printed back before it reaches the
// shell line of the system-call helper.
#include "WorkThread.h"

#include "CommandRunner.h"
#include "LogArchive.h"
#include "LogWrite.h"
#include "MachineConfig.h"
#include "PathManager.h"
#include "Singleton.h"
#include "SystemManager.h"
#include "Utils.h"
#include "WifiScanner.h"

#include <QDebug>
#include <QFile>
#include <QTextStream>

#include <arpa/inet.h>
#include <glob.h>
#include <unistd.h>

#include <mutex>

namespace {

std::mutex g_settingsMutex;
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
        if (!quotableText(pass))
            return QStringList();
        lines << QStringLiteral("key_mgmt=NONE") << QStringLiteral("wep_key0=\"%1\"").arg(password)
              << QStringLiteral("wep_tx_keyidx=0");
    } else {
        // A WPA passphrase is 8 to 63 printable characters.
        if (pass.size() < 8 || pass.size() > 63 || !quotableText(pass))
            return QStringList();
        lines << QStringLiteral("psk=\"%1\"").arg(password) << QStringLiteral("key_mgmt=WPA-PSK WPA-EAP NONE")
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

int WorkThread::writeWifiConfig()
{
    const QStringList lines = wifiConfigLines(m_ssid, m_password, m_security);
    LOGD("wifiName=%s", m_ssid.toUtf8().constData());
    if (lines.isEmpty()) {
        // Nothing is written and nothing runs: the stored configuration
        // stays as it was.
        LOGE("wifi config refused: the name or the password cannot be stored");
        emit sig_NetConnectResult(NET_RESULT_ERROR, m_netType);
        return -1;
    }
    QFile f(wifiConfigPath());
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QTextStream out(&f);
        out.setCodec("UTF-8");
        for (const QString& l : lines)
            out << l << '\n';
        out.flush();
        f.flush();
        ::fsync(f.handle());
        f.close();
    }
    return connectWifi();
}

int WorkThread::connectWifi()
{
    Singleton<SystemManager>::instance()->setNetStatus(QString(), NET_TYPE_NONE);
    const QString wpa = QStringLiteral("wpa_supplicant -d -Dnl80211 -i wlan0 -c %1 -B").arg(wifiConfigPath());
    qDebug() << "wifiConnect =" << wpa;
    NetResult result = NET_RESULT_ERROR;
    if (runCommand(QStringLiteral("ifconfig wlan0 up")) == 0 && runCommand(wpa) == 0) {
        const QString dhcp = dhcpCommand(QStringLiteral("wlan0"));
        if (runCommand(dhcp) == 0 || runCommand(dhcp) == 0)
            result = NET_RESULT_OK;
        else
            result = dhcpFailure();
    }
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
    Singleton<SystemManager>::instance()->setNetStatus(QString(), NET_TYPE_NONE);
    runCommand(QStringLiteral("ifconfig wlan0 up"));
    qDebug() << "hotspot info: ssid(" << m_ssid << ")";
    const QString path = Utils::joinPath(Singleton<PathManager>::instance()->get(PATH_DATA_VAR),
                                         QStringLiteral("hostapd.conf"));
    if (Utils::isFileExist(path))
        Utils::removeFile(path);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(text.toUtf8());
        f.flush();
        f.close();
    }
    const QString hostapd = QStringLiteral("hostapd %1 -B").arg(path);
    qDebug() << hostapd;
    bool ok = true;
    for (const QString& cmd : {QStringLiteral("ifconfig wlan0 up"), QStringLiteral("ifconfig wlan0 192.168.0.1"),
                               QStringLiteral("udhcpd /etc/udhcpd.conf"), hostapd}) {
        if (runCommand(cmd) != 0) {
            ok = false;
            break;
        }
    }
    if (ok) {
        emit sig_NetConnectResult(NET_RESULT_OK, m_netType);
        return 0;
    }
    Utils::disableWiFiAP();
    emit sig_NetConnectResult(NET_RESULT_ERROR, m_netType);
    return -1;
}

void WorkThread::connectEthernet()
{
    Singleton<SystemManager>::instance()->setNetStatus(QString(), NET_TYPE_NONE);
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
