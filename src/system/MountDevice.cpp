#include "system/MountDevice.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/mount.h>

#include <QDir>
#include <QFile>
#include <QRegExp>
#include <QStringList>
#include <QTextStream>

#include "system/BoardKernel.h"
#include "core/LogWrite.h"

namespace {

bool boardWord(const std::string& w)
{
    if (w.empty())
        return false;
    for (unsigned char c : w)
        if (c <= ' ' || c >= 0x7F || c == '\\')
            return false;
    return true;
}

// mount(2) on the printer; the same call through the board's kernel stand-in
// on the simulated board. 0, or -1 with errno.
int mountCall(const std::string& source, const std::string& target, const char* type, unsigned long flags,
              const std::string& data)
{
    if (!BoardKernel::present())
        return ::mount(source.c_str(), target.c_str(), type, flags, data.c_str());
    // The board's kernel has no vfat: its stand-in journals the call and
    // binds the stick's medium with the flags asked for.
    if (!boardWord(source) || !boardWord(target) || !boardWord(data)) {
        errno = EINVAL;
        return -1;
    }
    std::string answer;
    if (!BoardKernel::ask("mount " + source + " " + target + " " + type + " " + std::to_string(flags) + " " + data,
                          answer))
        return -1;
    if (answer == "ok")
        return 0;
    const int e = answer.rfind("error ", 0) == 0 ? std::atoi(answer.c_str() + 6) : 0;
    errno = e > 0 ? e : EIO;
    return -1;
}

}  // namespace

bool findMountPoint(const QString& dev, QString& mountPoint)
{
    mountPoint.clear();
    if (dev.isEmpty())
        return false;
    QFile mounts(QStringLiteral("/proc/mounts"));
    if (!mounts.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QString source = QStringLiteral("/dev/") + dev;
    QTextStream in(&mounts);
    for (QString line = in.readLine(); !line.isNull(); line = in.readLine()) {
        const QStringList fields = line.split(QRegExp(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (fields.size() >= 3 && fields[0] == source) {
            mountPoint = fields[1];
            break;
        }
    }
    LOGD("USB mount point: %s", mountPoint.toUtf8().constData());
    return true;
}

bool mountDevice(const QString& dev, QString& mountPoint, const QString& codePage)
{
    if (dev.isEmpty())
        return true;
    QString existing;
    if (findMountPoint(dev, existing) && !existing.isEmpty()) {
        mountPoint = existing;
        return true;
    }
    const QString options =
        QStringLiteral("codepage=%1,iocharset=utf8,shortname=mixed,errors=remount-ro").arg(codePage);
    const QString source = QStringLiteral("/dev/%1").arg(dev);
    const QString target = QStringLiteral("/media/%1").arg(dev);
    if (!QDir(target).exists() && !QDir().mkpath(target)) {
        LOGI("mount %s fail, mkpath fail", source.toUtf8().constData());
        return false;
    }
    LOGD("Source: %s, Dest: %s, data: %s", source.toUtf8().constData(), target.toUtf8().constData(),
         options.toUtf8().constData());
    // A stick is outside input: no set-user-id programs, device nodes or
    // programs run from it.
    if (mountCall(source.toStdString(), target.toStdString(), "vfat", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                  options.toStdString())
        != 0) {
        LOGE("mount /dev/%s fail, errmsg (%s)", dev.toUtf8().constData(), std::strerror(errno));
        return false;
    }
    mountPoint = target;
    LOGI("mount %s success", source.toUtf8().constData());
    return true;
}

bool unmountDevice(const QString& dev)
{
    QString point;
    if (dev.isEmpty() || !findMountPoint(dev, point) || point.isEmpty())
        return true;
    if (::umount(point.toUtf8().constData()) != 0) {
        LOGE("unmount %s fail", point.toUtf8().constData());
        // A stick pulled while a file on it is open: detach the mount so no
        // stale mount of a gone device stays; it ends when the file closes.
        if (errno != EBUSY || ::umount2(point.toUtf8().constData(), MNT_DETACH) != 0)
            return false;
        LOGI("unmount %s detached", point.toUtf8().constData());
    }
    LOGI("unmount %s success", point.toUtf8().constData());
    if (QDir().rmdir(point)) {
        LOGI("rm %s success", point.toUtf8().constData());
        return true;
    }
    LOGE("rm %s fail", point.toUtf8().constData());
    return false;
}
