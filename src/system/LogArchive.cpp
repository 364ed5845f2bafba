#include "system/LogArchive.h"

#include "core/CommandRunner.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "core/Singleton.h"
#include "core/Utils.h"

#include <glob.h>

#include <string>
#include <vector>

QString LogArchive::archiveName()
{
    QString serial = QString::fromStdString(Singleton<MachineConfig>::instance()->machineSelrial.get());
    serial.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("Tessel6K-%1.zip").arg(serial);
}

QStringList LogArchive::excludedNames()
{
    return {
        QStringLiteral("wifipass.cfg"),        // saved Wi-Fi passwords
        QStringLiteral("wifi.cfg"),            // Wi-Fi client configuration (psk)
        QStringLiteral("WiFiConfig.json"),     // hotspot name and passphrase
        QStringLiteral("hostapd.conf"),        // hotspot configuration (passphrase)
        QStringLiteral("hotspot-default.cfg"), // the hotspot's default passphrase
        QStringLiteral("KVCloudRegCode.txt"),  // cloud registration code
        QStringLiteral("logmail.cfg"),         // log mailbox and its credential
    };
}

int LogArchive::make(const QString& archivePath, const QStringList& patterns)
{
    Utils::removeFile(archivePath);
    std::vector<std::string> argv = {"zip", "-q", "-r", archivePath.toStdString()};
    // The patterns are expanded as a shell would (a pattern without matches
    // stays as it is and zip reports it).
    for (const QString& pattern : patterns) {
        glob_t g;
        if (::glob(pattern.toStdString().c_str(), GLOB_NOCHECK, nullptr, &g) == 0) {
            for (size_t i = 0; i < g.gl_pathc; ++i)
                argv.emplace_back(g.gl_pathv[i]);
        }
        ::globfree(&g);
    }
    // zip matches these against the names in the archive ("data/etc/..."),
    // "*" across folders; the trailing "*" takes the writers' temporary
    // copies ("wifi.cfg.tmp", "wifipass.cfg.lock", ...).
    argv.emplace_back("-x");
    for (const QString& name : excludedNames()) {
        argv.push_back("*/" + name.toStdString());
        argv.push_back("*/" + name.toStdString() + "*");
        argv.push_back(name.toStdString());
        argv.push_back(name.toStdString() + "*");
    }
    CommandRunner::Result r = CommandRunner::run(argv, 0, true);
    if (r.waitStatus != 0)
        LOGE("zip %s: %d %s", archivePath.toUtf8().constData(), r.waitStatus, r.output.c_str());
    return r.waitStatus;
}
