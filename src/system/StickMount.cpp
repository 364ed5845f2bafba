// The mount of a removable partition with the language's code page: the one
// piece of MountDevice.h that asks the system services, kept apart so the
// mount steps below them (the kernel install uses them) do not reach up.
#include "system/MountDevice.h"

#include "core/Singleton.h"
#include "system/SystemManager.h"

bool mountDevice(const QString& dev, QString& mountPoint)
{
    return mountDevice(dev, mountPoint, Singleton<SystemManager>::instance()->codePage());
}
