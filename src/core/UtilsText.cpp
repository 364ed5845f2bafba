#include "core/UtilsText.h"

#include "core/CommandRunner.h"
#include "core/LogWrite.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QFontMetrics>
#include <QImage>
#include <QLocale>
#include <QNetworkInterface>
#include <QPainter>
#include <QPixmap>
#include <QStringList>

#include <qrencode.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

QColor UtilsText::getColor(int code)
{
    switch (code) {
    case 1: return QColor(22, 166, 235);
    case 3: return QColor(Qt::lightGray);
    case 4: return QColor(Qt::black);
    case 5: return QColor("#c2172d");
    case 6: return QColor("#3E86FE");
    case 7: return QColor("#0556DD");
    case 8: return QColor(Qt::darkGray);
    case 9: return QColor(Qt::transparent);
    default: return QColor(Qt::white);
    }
}

QString UtilsText::getFontFamily()
{
    return QStringLiteral("KaiTi");
}

QString UtilsText::wrapText(const QFontMetrics& fm, const QString& text, int width)
{
    // Iterative form of "first line + \n + wrap(rest)". A line always keeps at
    // least one character, so a character wider than the whole width, or
    // widths that never add up past it, still end the wrap.
    QString result;
    QString rest = text;
    while (fm.horizontalAdvance(rest) > width) {
        int sum = 0;
        int cut = rest.size();
        for (int i = 0; i < rest.size(); ++i) {
            sum += fm.horizontalAdvance(rest.at(i));
            if (sum > width) {
                cut = i;
                break;
            }
        }
        if (cut == 0)
            cut = 1;
        if (cut >= rest.size())
            break;
        result += rest.left(cut) + QLatin1Char('\n');
        rest = rest.mid(cut);
    }
    return result + rest;
}

QString UtilsText::formatDateTime(const QString& text)
{
    const QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        return text;
    // Day and month names in English whatever the system locale says.
    return QLocale::c().toString(dt, QStringLiteral("dddd, MMMM d, yyyy, hh:mm"));
}

void UtilsText::secondsToHMS(int secs, int& h, int& m, int& s)
{
    h = secs / 3600;
    m = secs / 60 - h * 60;
    s = secs % 60;
}

void UtilsText::secondsToHourMinute(int secs, int& hours, int& minutes)
{
    const int total = secs / 60 + 1;
    hours = total / 60;
    minutes = total % 60;
}

qint64 UtilsText::todayNoon()
{
    return QDateTime(QDate::currentDate(), QTime(12, 0, 0)).toSecsSinceEpoch();
}

namespace {

QColor optionColour(const QString& value, const QColor& fallback)
{
    const QColor c(QLatin1Char('#') + value.left(6));
    return (value.size() >= 6 && c.isValid()) ? c : fallback;
}

}  // namespace

int UtilsText::getQRCode(const QString& command, const QString& text, QPixmap* out)
{
    QColor fg(Qt::black);
    QColor bg(Qt::white);
    int module = 3;  // the encoder's own default module size
    const QStringList args = command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a.startsWith(QLatin1String("--foreground=")))
            fg = optionColour(a.mid(13), fg);
        else if (a.startsWith(QLatin1String("--background=")))
            bg = optionColour(a.mid(13), bg);
        else if (a == QLatin1String("-s") && i + 1 < args.size())
            module = qBound(1, args.at(++i).toInt(), 64);
        else if (a.startsWith(QLatin1String("--size=")))
            module = qBound(1, a.mid(7).toInt(), 64);
    }

    const QByteArray data = text.toUtf8();
    QRcode* code = QRcode_encodeData(data.size(), reinterpret_cast<const unsigned char*>(data.constData()),
                                     0, QR_ECLEVEL_L);
    const int status = code ? 0 : -1;
    LOGI("%s return %d", "getQRCode", status);
    if (!out) {
        if (code)
            QRcode_free(code);
        return 0;
    }
    if (!code) {
        *out = QPixmap();
        return 0;
    }

    const int margin = 4;  // quiet zone in modules, as the encoder draws it
    const int side = (code->width + 2 * margin) * module;
    QImage img(side, side, QImage::Format_RGB32);
    img.fill(bg);
    QPainter p(&img);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            if (code->data[y * code->width + x] & 1)
                p.fillRect((x + margin) * module, (y + margin) * module, module, module, fg);
        }
    }
    p.end();
    QRcode_free(code);
    *out = QPixmap::fromImage(img);
    return 0;
}

QString UtilsText::getMacAddress(const QString& ifname)
{
    const QNetworkInterface iface = QNetworkInterface::interfaceFromName(ifname);
    return iface.isValid() ? iface.hardwareAddress() : QString();
}

QString UtilsText::getWlanMac()
{
    return getMacAddress(QStringLiteral("wlan0"));
}

QString UtilsText::getEthMac()
{
    return getMacAddress(QStringLiteral("eth0"));
}

QString UtilsText::getIpAddress(const QString& ifname)
{
    // The kernel's own answer: the interface is up and its IPv4 address.
    // (Qt lists an interface's addresses only once it has a carrier, which
    // an access point or a freshly plugged link gets after its address.)
    QString ip;
    const QByteArray name = ifname.toLocal8Bit();
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && !name.isEmpty() && name.size() < IFNAMSIZ) {
        struct ifreq req;
        std::memset(&req, 0, sizeof req);
        std::memcpy(req.ifr_name, name.constData(), static_cast<size_t>(name.size()));
        if (::ioctl(fd, SIOCGIFFLAGS, &req) == 0 && (req.ifr_flags & IFF_UP) && ::ioctl(fd, SIOCGIFADDR, &req) == 0 &&
            req.ifr_addr.sa_family == AF_INET) {
            char text[INET_ADDRSTRLEN] = {0};
            const auto* in = reinterpret_cast<const struct sockaddr_in*>(&req.ifr_addr);
            if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
                ip = QString::fromLatin1(text);
        }
    }
    if (fd >= 0)
        ::close(fd);
    qDebug() << "[IP:" << ip << "]";
    return ip.count(QLatin1Char('.')) == 3 ? ip : QString();
}

QString UtilsText::getWlanIp()
{
    return getIpAddress(QStringLiteral("wlan0"));
}

QString UtilsText::getEthIp()
{
    return getIpAddress(QStringLiteral("eth0"));
}

namespace {

// Every process whose process-list line mentions the interface, which takes
// in the DHCP client started for it.
const char* const kKillEth = "ps |grep 'eth0'|grep -v 'grep'|awk '{print $1}'|xargs kill -9";
const char* const kKillWlan = "ps |grep 'wlan0'|grep -v 'grep'|awk '{print $1}'|xargs kill -9";

// Runs one fixed command line and gives its raw wait status. What the tools
// print is kept out of the program's own output (a kill with no process
// left to kill prints its usage text); the status tells the outcome.
int runFixed(const char* command)
{
    return CommandRunner::shell(command, 0, true).waitStatus;
}

void report(const char* label, const char* command, int status)
{
    qDebug() << label << command << "), RESULT(" << status << ")";
}

}  // namespace

int UtilsText::disableEth()
{
    report("Kill udhcpc: CMD(", kKillEth, runFixed(kKillEth));
    runFixed("ip addr flush dev eth0");
    return 0;
}

int UtilsText::restartEth()
{
    for (const char* command : {"ifconfig eth0 down", "ifconfig eth0 up"})
        report("network: CMD(", command, runFixed(command));
    return 0;
}

int UtilsText::disableWiFi()
{
    qDebug() << "disableWiFi";
    const char* killWpa = "killall wpa_supplicant";
    report("Kill WPA: CMD(", killWpa, runFixed(killWpa));
    report("Kill udhcpc: CMD(", kKillWlan, runFixed(kKillWlan));
    runFixed("ip addr flush dev wlan0");
    return 0;
}

int UtilsText::disableWiFiAP()
{
    qDebug() << "disableWiFiAP";
    const char* killDhcpd = "killall udhcpd ";
    report("Kill udhcpd : CMD(", killDhcpd, runFixed(killDhcpd));
    const char* killHostapd = "killall hostapd";
    report("Kill hostapd: CMD(", killHostapd, runFixed(killHostapd));
    runFixed("ip addr flush dev wlan0");
    return 0;
}

int UtilsText::shellRun(const std::string& cmd)
{
    if (cmd.empty())
        return 1;
    return CommandRunner::shell(cmd, 0, false).waitStatus;
}
