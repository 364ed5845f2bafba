/*
 * Reads and writes the machine's name straight through the shared MachineConfig, keeping no copy,
 * so a rename is stored and saved before its signal goes out.
 */
#include "system/MachineName.h"

#include "core/MachineConfig.h"
#include "core/Singleton.h"

MachineName::MachineName(QObject* parent) : QObject(parent) {}

QString MachineName::name()
{
    return QString::fromStdString(Singleton<MachineConfig>::instance()->MachineName.get());
}

void MachineName::rename(const QString& name)
{
    MachineConfig* config = Singleton<MachineConfig>::instance();
    config->MachineName = name.toUtf8().toStdString();
    config->saveGeneral();
    announce(name);
}

void MachineName::announce(const QString& name)
{
    emit renamed(name);
}
