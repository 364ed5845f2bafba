#include "MountDevice.h"

#include <cerrno>
#include <cstring>

#include <sys/mount.h>

#include <QDir>
#include <QFile>
#include <QRegExp>
#include <QStringList>
#include <QTextStream>

#include "LogWrite.h"
#include "Singleton.h"
#include "SystemManager.h"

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

bool mountDevice(const QString& dev, QString& mountPoint)
{
    return mountDevice(dev, mountPoint, Singleton<SystemManager>::instance()->codePage());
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
    if (::mount(source.toUtf8().constData(), target.toUtf8().constData(), "vfat", 0,
                options.toUtf8().constData())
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
        return false;
    }
    LOGI("unmount %s success", point.toUtf8().constData());
    if (QDir().rmdir(point)) {
        LOGI("rm %s success", point.toUtf8().constData());
        return true;
    }
    LOGE("rm %s fail", point.toUtf8().constData());
    return false;
}
