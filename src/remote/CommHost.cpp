/*
 * Gives the command protocol its default answers about the machine. The base host asks the file
 * system for free space, takes the identity from the configuration store and keeps four light
 * currents in atomics. The machine host adds the model folder, the LCD size and the thumbnail of a
 * file that has arrived. The stand-alone host works from the folder and width it was built with.
 */
#include "remote/CommHost.h"

#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "core/PathManager.h"
#include "core/Utils.h"

qint64 CommHost::freeSpace(const QString& dir) const
{
    qint64 total = 0;
    qint64 free = 0;
    if (Utils::getDiskSpace(dir.toUtf8().constData(), total, free) != 0)
        return -1;
    return free;
}

void CommHost::uploadCompleted(const QString&) {}

// 0 of 1 rather than 0 of 0, so a share worked out from the two has a divisor.
void CommHost::printProgress(int* current, int* total)
{
    *current = 0;
    *total = 1;
}

MachineIdentity CommHost::identity() const
{
    const MachineConfig* c = Singleton<MachineConfig>::instance();
    MachineIdentity id;
    id.type = c->MachineType.get();
    id.name = c->MachineName.get();
    id.serial = c->machineSelrial.get();
    id.width = c->Width;
    id.height = c->Height;
    id.zLength = c->ZLength;
    return id;
}

void CommHost::setLightCurrents(int c0, int c1, int c2, int c3)
{
    m_currents[0].store(c0);
    m_currents[1].store(c1);
    m_currents[2].store(c2);
    m_currents[3].store(c3);
}

void CommHost::lightCurrents(int out[4]) const
{
    for (int i = 0; i < 4; ++i)
        out[i] = m_currents[i].load();
}

QString MachineCommHost::modelDir() const
{
    return Singleton<PathManager>::instance()->get(PATH_MODEL);
}

void MachineCommHost::uploadCompleted(const QString& path)
{
    // The suffix test ignores case, so A.SVGX counts too. A failed check or thumbnail is only
    // logged; the file stays.
    if (!path.endsWith(QLatin1String(".svgx"), Qt::CaseInsensitive))
        return;
    if (!Utils::checkSvgxFile(path)) {
        LOGW("Uploaded file is incomplete, no thumbnail: %s", path.toUtf8().constData());
        return;
    }
    if (Utils::extractThumb(path) != 0)
        LOGW("No thumbnail from the uploaded file: %s", path.toUtf8().constData());
}

int MachineCommHost::xRes() const
{
    return static_cast<int>(Singleton<MachineConfig>::instance()->XRes);
}

int MachineCommHost::yRes() const
{
    return static_cast<int>(Singleton<MachineConfig>::instance()->YRes);
}

int CommHost::yRes() const
{
    return static_cast<int>(Singleton<MachineConfig>::instance()->YRes);
}

StandaloneCommHost::StandaloneCommHost(const QString& modelDir, int xRes) : m_modelDir(modelDir), m_xRes(xRes) {}
