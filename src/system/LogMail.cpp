/*
 * Reads the log mailbox settings, checks that they can be used, and writes the text of the log
 * mail. load() does not reject bad values: it returns what it finds, and isSetUp() must be asked
 * before the settings are used.
 */
#include "system/LogMail.h"

#include "core/MachineConfig.h"
#include "core/PathManager.h"
#include "core/Singleton.h"
#include "core/Utils.h"

#include <QSettings>

namespace {
bool oneLine(const QString& s)
{
    return !s.isEmpty() && !s.contains(QLatin1Char('\r')) && !s.contains(QLatin1Char('\n'));
}
}  // namespace

// The "@" must have text on both sides: "a@b" has it at 1 of 3 characters and passes, while "@b"
// and "a@" fail. Spaces and angle brackets are refused, so a form like "Name <a@b>" does not pass.
bool LogMailSettings::isSetUp() const
{
    const int at = mailbox.indexOf(QLatin1Char('@'));
    return oneLine(server) && oneLine(mailbox) && oneLine(authCode) && at > 0 && at < mailbox.size() - 1 &&
           !mailbox.contains(QLatin1Char('<')) && !mailbox.contains(QLatin1Char('>')) &&
           !mailbox.contains(QLatin1Char(' ')) && port > 0 && port < 65536;
}

QString LogMailSettings::defaultPath()
{
    return Utils::joinPath(Singleton<PathManager>::instance()->get(PATH_ETC), QStringLiteral("logmail.cfg"));
}

LogMailSettings LogMailSettings::load(const QString& path)
{
    LogMailSettings s;
    if (!Utils::isFileExist(path))
        return s;
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("LogMail"));
    s.server = ini.value(QStringLiteral("Server")).toString().trimmed();
    bool ok = false;
    const int port = ini.value(QStringLiteral("Port"), 25).toInt(&ok);
    // A missing port gives 25, but one that is not a number gives 0, which isSetUp() refuses.
    s.port = ok ? port : 0;
    s.mailbox = ini.value(QStringLiteral("Mailbox")).toString().trimmed();
    // Not trimmed, unlike the other texts: spaces at its ends count as part of the code.
    s.authCode = ini.value(QStringLiteral("AuthCode")).toString();
    s.caFile = ini.value(QStringLiteral("CaFile")).toString().trimmed();
    return s;
}

// Every line but the last ends in "\r\n", the line end mail uses. The two times are kept in
// seconds and split into hours and minutes first; the name and serial are read as UTF-8, like the
// Chinese labels.
QString logMailBody(const MachineConfig& config, const QString& versionLine)
{
    int lh = 0, lm = 0, ph = 0, pm = 0;
    Utils::secondsToHourMinute(static_cast<int>(config.LightTime), lh, lm);
    Utils::secondsToHourMinute(static_cast<int>(config.PrintTime), ph, pm);
    QString body;
    body += QString::fromUtf8("机器型号(machine type):\t") + QStringLiteral("Tessel6K") + QStringLiteral("\r\n");
    body += QString::fromUtf8("机器名称(machine name):\t") + QString::fromUtf8(config.MachineName.get().c_str()) +
            QStringLiteral("\r\n");
    body += QString::fromUtf8("机器序列号(machine serial):\t") +
            QString::fromUtf8(config.machineSelrial.get().c_str()) + QStringLiteral("\r\n");
    body += QString::fromUtf8("固件版本(version):\t") + versionLine + QStringLiteral("\r\n");
    body += QString::fromUtf8("光源总工作时长(LightTime):\t") + QStringLiteral("%1 h %2 min").arg(lh).arg(lm) +
            QStringLiteral("\r\n");
    body += QString::fromUtf8("打印时长(PrintTime):\t") + QStringLiteral("%1 h %2 min").arg(ph).arg(pm) +
            QStringLiteral("\r\n");
    body += QString::fromUtf8("设备累计打印层数(PrintLayer):\t") + QStringLiteral("%1 ").arg(config.PrintLayer) +
            QStringLiteral("\r\n\r\n");
    body += QStringLiteral("-----------------------------------------\r\n");
    body += QString::fromUtf8("以上信息通过打印机邮件服务提供．");
    return body;
}
