// SystemManager's store of Wi-Fi passwords: "wifipass.cfg" in the settings
// folder, QSettings INI, one key per SSID (the scanner's form of it).
//
// A password P is not stored as typed: two groups of five characters of its
// MD5 digest (lower-case hex) are put into it, the first five at position 4
// (or at the end of a shorter P), then the last five at position 11 of that
// text (or at its end). The positions of a stored text follow from its
// length, so every password, the empty one too, comes back as it was.
// The file is readable by root only.
#include "SystemManager.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QSettings>

#include "PathManager.h"
#include "Singleton.h"

namespace {

const int kFirstAt = 4;
const int kSecondAt = 11;
const int kGroup = 5;

QString storePath()
{
    return Singleton<PathManager>::instance()->get(PATH_WIFI_PASS_CFG);
}

// A store that does not exist yet is created empty with mode 0600 first, so
// the settings writer (which keeps a file's mode) never leaves it readable.
void makePrivate(const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
}

}  // namespace

QString SystemManager::wifiStoredText(const QString& password)
{
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex());
    QString s = password;
    s.insert(std::min(kFirstAt, int(s.size())), digest.left(kGroup));
    s.insert(std::min(kSecondAt, int(s.size())), digest.right(kGroup));
    return s;
}

QString SystemManager::wifiPasswordOf(const QString& stored)
{
    if (stored.size() < 2 * kGroup)
        return QString();
    const int length = stored.size() - 2 * kGroup;
    QString s = stored;
    s.remove(std::min(kSecondAt, length + kGroup), kGroup);
    s.remove(std::min(kFirstAt, length), kGroup);
    return s;
}

void SystemManager::saveWifiPassword(const std::string& ssid, const QString& password)
{
    const QString path = storePath();
    makePrivate(path);
    QSettings store(path, QSettings::IniFormat);
    store.setValue(QString::fromUtf8(ssid.c_str()), wifiStoredText(password));
    store.sync();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

QString SystemManager::loadWifiPassword(const std::string& ssid)
{
    QSettings store(storePath(), QSettings::IniFormat);
    const QString value = store.value(QString::fromUtf8(ssid.c_str()), QString()).toString();
    if (value.isEmpty())
        return value;
    return wifiPasswordOf(value);
}

void SystemManager::removeWifiPassword(const std::string& ssid)
{
    const QString path = storePath();
    if (!QFile::exists(path))
        return;
    QSettings store(path, QSettings::IniFormat);
    store.remove(QString::fromUtf8(ssid.c_str()));
    store.sync();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

void SystemManager::firstWifiSsid(std::string& ssid)
{
    QSettings store(storePath(), QSettings::IniFormat);
    const QStringList keys = store.allKeys();
    if (keys.isEmpty()) {
        ssid.clear();
        return;
    }
    const QByteArray first = keys.first().toUtf8();
    ssid.assign(first.constData());  // up to a first zero byte
}
