#include "CommHost.h"

#include <cerrno>
#include <cstring>

#include <sys/statvfs.h>

#include "LogWrite.h"
#include "MachineConfig.h"
#include "PathManager.h"

qint64 CommHost::freeSpace(const QString& dir) const
{
    struct statvfs st;
    if (::statvfs(dir.toUtf8().constData(), &st) != 0) {
        LOGE("statfs failed: %s", std::strerror(errno));
        return -1;
    }
    return static_cast<qint64>(st.f_bavail) * static_cast<qint64>(st.f_frsize);
}

void CommHost::uploadCompleted(const QString&) {}

QString MachineCommHost::modelDir() const
{
    return Singleton<PathManager>::instance()->get(PATH_MODEL);
}

int MachineCommHost::xRes() const
{
    return static_cast<int>(Singleton<MachineConfig>::instance()->XRes);
}

StandaloneCommHost::StandaloneCommHost(const QString& modelDir, int xRes) : m_modelDir(modelDir), m_xRes(xRes) {}
