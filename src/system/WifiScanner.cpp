#include "system/WifiScanner.h"

#include "core/CommandRunner.h"

#include <QMetaType>
#include <QRegExp>
#include <QString>
#include <QStringList>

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
    // Built once per scan (a QRegExp keeps its last match). The blanks are
    // the ASCII ones and digits are 0-9: the output is read as Latin-1, where
    // a no-break space is part of a name, not a blank.
    const QString ws = QStringLiteral(" \\t\\n\\v\\f\\r");
    const QRegExp cellRe(QStringLiteral("Cell [0-9]+"));
    QRegExp essidRe(QStringLiteral("ESSID:[%1]*\"([^\"]+)\"").arg(ws));
    QRegExp signalRe(QStringLiteral("Signal level=[%1]*([\\.\\-0-9]+)").arg(ws));
    // A value is the rest of its line from the first non-blank on (blank
    // lines skipped); the suites of a cell that ends in blanks are the last
    // of them that is not a line end.
    QRegExp authRe(
        QStringLiteral("Authentication Suites[^:]*:[%1]*(?:([^%1][^\\n]*)|([^\\n])\\n*$)").arg(ws));
    QRegExp keyRe(QStringLiteral("Encryption key:[%1]*([^%1][^\\n]*)").arg(ws));

    const QString text = QString::fromLatin1(output.data(), static_cast<int>(output.size()));
    std::list<wifi_ap_t> list;
    for (const QString& part : text.split(cellRe, Qt::SkipEmptyParts)) {
        if (essidRe.indexIn(part) < 0)
            continue;
        wifi_ap_t ap;
        ap.ssid = essidRe.cap(1).toUtf8().toStdString();
        bool ok = false;
        float signal = signalRe.indexIn(part) >= 0 ? signalRe.cap(1).toFloat(&ok) : 0.0f;
        ap.signal = ok ? signal : -130.0f;
        const QString suites = authRe.indexIn(part) >= 0 ? authRe.cap(1) + authRe.cap(2) : QStringLiteral("None");
        ap.authSuites = suites.toUtf8().toStdString();
        ap.encryptionKey = keyRe.indexIn(part) >= 0 && keyRe.cap(1) == QLatin1String("on");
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
