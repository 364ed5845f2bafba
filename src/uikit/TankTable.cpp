#include "uikit/TankTable.h"

#include "core/LogWrite.h"

#include <QFileInfo>
#include <QSettings>

#include <fcntl.h>
#include <unistd.h>

namespace {

const char* const kArray = "TankTable";

// Reads the current index and the number of tanks; false (with the failure
// line) when there is no table, no current index, or an index outside the
// table: nothing may then be read or written for "the current tank".
bool currentIndex(QSettings& s, const char* function, int& idx)
{
    idx = s.value(QStringLiteral("TankTableInfo/currentIndex"), -1).toInt();
    const int size = s.beginReadArray(kArray);
    s.endArray();
    if (idx == -1 || size == 0 || idx < 0 || idx >= size) {
        LOGE("%s failed , idx=%i;size=%i", function, idx, size);
        return false;
    }
    return true;
}

// Makes the rename that QSettings did durable.
void syncDirectory(const QString& file)
{
    const QByteArray dir = QFileInfo(file).absolutePath().toUtf8();
    int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

QString currentTankName()
{
    QSettings s;
    int idx;
    if (!currentIndex(s, "currentTankName", idx))
        return QString();
    s.beginReadArray(kArray);
    s.setArrayIndex(idx);
    const QString name = s.value(QStringLiteral("tankName")).toString();
    s.endArray();
    return name;
}

int updateTankCount(int layers, bool accumulate)
{
    QSettings s;
    // The file is replaced as a whole (written beside it, flushed, renamed),
    // so a crash while writing leaves the previous table in place.
    s.setAtomicSyncRequired(true);
    int idx;
    if (!currentIndex(s, "updateTankCount", idx))
        return -1;
    const QString group = QStringLiteral("%1/%2").arg(QLatin1String(kArray)).arg(idx + 1);
    s.beginGroup(group);
    const QString name = s.value(QStringLiteral("tankName")).toString();
    int count = layers;
    if (accumulate) {
        const int old = s.value(QStringLiteral("printLayerCount"), -1).toInt();
        if (old == -1) {
            LOGE("%s, get printLayerCount failed", "updateTankCount");
            return -1;
        }
        count = layers + old;
    }
    s.setValue(QStringLiteral("printLayerCount"), QString::number(count));
    s.endGroup();
    s.sync();
    s.sync();
    if (s.status() != QSettings::NoError) {
        LOGE("%s, write %s failed", "updateTankCount", qPrintable(s.fileName()));
        return -1;
    }
    syncDirectory(s.fileName());
    LOGI("%s %s:%i", "updateTankCount", name.toUtf8().constData(), count);
    return 0;
}

bool currentTankRemainLess(float fraction)
{
    QSettings s;
    int idx;
    if (!currentIndex(s, "currentTankRemainLess", idx))
        return false;
    s.beginReadArray(kArray);
    s.setArrayIndex(idx);
    const int count = s.value(QStringLiteral("printLayerCount"), -1).toInt();
    s.endArray();
    if (count == -1) {
        LOGE("%s, get printLayerCount failed", "currentTankRemainLess");
        return false;
    }
    return float(count) >= (1.0f - fraction) * float(kTankFilmLife);
}

bool isTankNameUsed(const QString& name)
{
    QSettings s;
    const int size = s.beginReadArray(kArray);
    bool used = false;
    for (int i = 0; i < size && !used; ++i) {
        s.setArrayIndex(i);
        used = s.value(QStringLiteral("tankName")).toString() == name;
    }
    s.endArray();
    return used;
}
