#include "CommHost.h"

#include "LogWrite.h"
#include "MachineConfig.h"
#include "PathManager.h"
#include "Utils.h"

qint64 CommHost::freeSpace(const QString& dir) const
{
    qint64 total = 0;
    qint64 free = 0;
    if (Utils::getDiskSpace(dir.toUtf8().constData(), total, free) != 0)
        return -1;
    return free;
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
