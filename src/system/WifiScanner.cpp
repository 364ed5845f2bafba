#include "system/WifiScanner.h"

#include "core/CommandRunner.h"

#include <QMetaType>
#include <QRegularExpression>
#include <QString>

#include <cstdio>
#include <unistd.h>

namespace {
// A scan takes a few seconds; a tool that never ends is given up.
const int kScanLimitMs = 30000;
}  // namespace

WifiScanner::WifiScanner(const std::string& tool, const std::string& iface) : m_tool(tool), m_iface(iface)
{
    qRegisterMetaType<wifi_ap_t>("wifi_ap_t");
    qRegisterMetaType<std::list<wifi_ap_t>>("std::list<wifi_ap_t>");
}

int WifiScanner::scan(std::list<wifi_ap_t>& list)
{
    list.clear();
    if (::access(m_tool.c_str(), X_OK) != 0) {
        std::printf("%s cann't access\n", m_tool.c_str());
        std::fflush(stdout);
        return -1;
    }
    // The tool and the interface are the program's own; they go to the tool
    // as arguments, no shell involved.
    CommandRunner::Result r = CommandRunner::run({m_tool, m_iface, "scan"}, kScanLimitMs);
    if (r.waitStatus == -1 || r.timedOut) {
        std::printf("popen error: %s\n", r.timedOut ? "timed out" : "cannot start");
        std::fflush(stdout);
        return -2;
    }
    list = parse(r.output);
    m_count = static_cast<int>(list.size());
    return 0;
}

std::list<wifi_ap_t> WifiScanner::parse(const std::string& output)
{
    static const QRegularExpression cellRe(QStringLiteral("Cell \\d+"));
    static const QRegularExpression essidRe(QStringLiteral("ESSID:\\s*\"([^\"]+)\""));
    static const QRegularExpression signalRe(QStringLiteral("Signal level=\\s*([\\.\\-\\d]+)"));
    static const QRegularExpression authRe(QStringLiteral("Authentication Suites[^:]*:\\s*([^\\n]+)"));
    static const QRegularExpression keyRe(QStringLiteral("Encryption key:\\s*([^\\n]+)"));

    const QString text = QString::fromLatin1(output.data(), static_cast<int>(output.size()));
    std::list<wifi_ap_t> list;
    for (const QString& part : text.split(cellRe, Qt::SkipEmptyParts)) {
        QRegularExpressionMatch m = essidRe.match(part);
        if (!m.hasMatch())
            continue;
        wifi_ap_t ap;
        ap.ssid = m.captured(1).toUtf8().toStdString();
        m = signalRe.match(part);
        bool ok = false;
        float signal = m.hasMatch() ? m.captured(1).toFloat(&ok) : 0.0f;
        ap.signal = ok ? signal : -130.0f;
        m = authRe.match(part);
        ap.authSuites = m.hasMatch() ? m.captured(1).toUtf8().toStdString() : std::string("None");
        m = keyRe.match(part);
        ap.encryptionKey = m.hasMatch() && m.captured(1) == QLatin1String("on");
        if (ap.authSuites == "None")
            ap.security = ap.encryptionKey ? "wep" : "open";
        else
            ap.security = "wpa";
        list.push_back(ap);
    }
    // list::sort is stable: equal signals keep the output's order.
    list.sort([](const wifi_ap_t& a, const wifi_ap_t& b) { return a.signal > b.signal; });
    return list;
}
