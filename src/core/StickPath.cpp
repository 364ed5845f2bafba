/*
 * Decides whether a path lies on the mounted stick by comparing at '/' boundaries.
 */
#include "core/StickPath.h"

bool StickPath::holds(const QString& path) const
{
    const QString usb = usbPath();
    if (usb.isEmpty())
        return false;
    if (usb.endsWith(QLatin1Char('/')))
        return path.startsWith(usb);
    return path == usb || path.startsWith(usb + QLatin1Char('/'));
}
