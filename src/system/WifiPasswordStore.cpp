/*
 * Keeps Wi-Fi passwords in an INI file, one value per SSID. save() and load() convert with
 * storedText() and passwordOf(), which must stay exact inverses or stored passwords become
 * unreadable. Each call opens the file anew.
 */
#include "system/WifiPasswordStore.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QSettings>

#include "core/PathManager.h"
#include "core/Singleton.h"

namespace {

// These three values define the stored format; changing one makes existing files decode wrongly.
const int kFirstAt = 4;
const int kSecondAt = 11;
const int kGroup = 5;

// A store that does not exist yet is created empty with mode 0600 first, so
// the settings writer (which keeps a file's mode) never leaves it readable.
void makePrivate(const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    // Without O_TRUNC the passwords already stored survive. O_NOFOLLOW makes the open fail on a
    // symbolic link, and the mode is then left alone.
    int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
}

}  // namespace

QString WifiPasswordStore::storedText(const QString& password)
{
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex());
    QString s = password;
    // For "abc" the first group goes in at 3, making 8 characters, and the second at 8, making 13.
    s.insert(std::min(kFirstAt, int(s.size())), digest.left(kGroup));
    s.insert(std::min(kSecondAt, int(s.size())), digest.right(kGroup));
    return s;
}

QString WifiPasswordStore::passwordOf(const QString& stored)
{
    if (stored.size() < 2 * kGroup)
        return QString();
    const int length = stored.size() - 2 * kGroup;
    QString s = stored;
    // The groups come out in reverse order, since the second position was measured with the first
    // group in place. For 13 stored characters length is 3: five go at 8, then five at 3.
    s.remove(std::min(kSecondAt, length + kGroup), kGroup);
    s.remove(std::min(kFirstAt, length), kGroup);
    return s;
}

void WifiPasswordStore::save(const std::string& ssid, const QString& password)
{
    const QString file = path();
    makePrivate(file);
    QSettings store(file, QSettings::IniFormat);
    store.setValue(QString::fromUtf8(ssid.c_str()), storedText(password));
    // Writes now, so the permissions below are set on the finished file.
    store.sync();
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

QString WifiPasswordStore::load(const std::string& ssid) const
{
    QSettings store(path(), QSettings::IniFormat);
    const QString value = store.value(QString::fromUtf8(ssid.c_str()), QString()).toString();
    // An empty password is stored as ten digest characters, so an empty value means there is no
    // entry.
    if (value.isEmpty())
        return value;
    return passwordOf(value);
}

void WifiPasswordStore::remove(const std::string& ssid)
{
    const QString file = path();
    if (!QFile::exists(file))
        return;
    QSettings store(file, QSettings::IniFormat);
    store.remove(QString::fromUtf8(ssid.c_str()));
    store.sync();
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

void WifiPasswordStore::firstSsid(std::string& ssid) const
{
    QSettings store(path(), QSettings::IniFormat);
    const QStringList keys = store.allKeys();
    if (keys.isEmpty()) {
        ssid.clear();
        return;
    }
    const QByteArray first = keys.first().toUtf8();
    ssid.assign(first.constData());  // up to a first zero byte
}

QString WifiPasswordStore::path() const
{
    return Singleton<PathManager>::instance()->get(PATH_WIFI_PASS_CFG);
}
