/*
 * Keeps the stick's mount path behind a mutex and derives the flag file's path from it.
 */
#include "system/UsbStickPath.h"

#include "core/Utils.h"

void UsbStickPath::setUsbPath(const QString& path)
{
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (path == m_usbPath)
            return;
        m_usbPath = path;
    }
    // Emitted after unlocking: a directly connected slot may call usbPath(), which locks again.
    emit sig_usbPathChanged(path);
}

QString UsbStickPath::usbPath() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_usbPath;
}

QString UsbStickPath::factoryFlagFile() const
{
    const QString usb = usbPath();
    if (usb.isEmpty())
        return QString();
    return Utils::joinPath(usb, QStringLiteral("factory_flag"));
}
