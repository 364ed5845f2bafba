#pragma once

#include <QString>

// Mounting the board's removable and boot partitions ("sda1", "mmcblk0p1"):
// "/dev/<dev>" on "/media/<dev>" as vfat with the language's code page.

// The mount point of "/dev/<dev>" from /proc/mounts (empty when not
// mounted); false when dev is empty or the table cannot be read.
bool findMountPoint(const QString& dev, QString& mountPoint);

// Mounts dev unless it is mounted already (then its mount point is reused):
// true with mountPoint set, false when it cannot be mounted. An empty dev
// is true with mountPoint untouched. codePage is the vfat code page (the
// language's, which the caller asks of the language service).
bool mountDevice(const QString& dev, QString& mountPoint, const QString& codePage);

// Unmounts dev and removes its mount directory; true when nothing is left
// mounted (also when it was not mounted).
bool unmountDevice(const QString& dev);
