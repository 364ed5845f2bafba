/*
 * Gives back the stored passphrase, or draws, stores and returns a new one when the file cannot be
 * read or does not hold eight digits. A new one is returned only after the commit, so the caller
 * never gets digits that were not saved.
 */
#include "system/HotspotDefaults.h"

#include "core/LogWrite.h"
#include "core/PathManager.h"
#include "core/Singleton.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

namespace {
bool eightDigits(const QByteArray& text)
{
    if (text.size() != 8)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}
}  // namespace

QString HotspotDefaults::filePath()
{
    return Singleton<PathManager>::instance()->get(PATH_DATA_ETC) + QStringLiteral("/hotspot-default.cfg");
}

QString HotspotDefaults::passphrase()
{
    const QString path = filePath();
    QFile in(path);
    if (in.open(QIODevice::ReadOnly)) {
        const QByteArray text = in.readAll().trimmed();
        if (eightDigits(text))
            return QString::fromLatin1(text);
    }
    QByteArray digits;
    QRandomGenerator* random = QRandomGenerator::system();
    // Each draw is 0 to 9; kept as text, so leading zeros count.
    for (int i = 0; i < 8; ++i)
        digits.append(char('0' + random->bounded(10)));
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        LOGE("hotspot default passphrase: cannot write %s", path.toUtf8().constData());
        return QString();
    }
    // Set before the digits are written, so the temporary file is already closed to other users
    // when it receives them.
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    out.write(digits + '\n');
    if (!out.commit()) {
        LOGE("hotspot default passphrase: cannot write %s", path.toUtf8().constData());
        return QString();
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    LOGI("hotspot default passphrase made");
    return QString::fromLatin1(digits);
}
