#pragma once

#include <mutex>

#include <QObject>
#include <QString>

#include "core/StickPath.h"

// The one owner of the USB stick's mount path ("" without a stick), handed
// as a StickPath to whoever needs to know where the stick is.
//
// Threads: setUsbPath() and the signal belong to the thread that created it
// (the GUI thread); usbPath() and factoryFlagFile() are safe from any
// thread.
class UsbStickPath : public QObject, public StickPath {
    Q_OBJECT
public:
    // Stores the mount path and, when it changed, emits sig_usbPathChanged.
    void setUsbPath(const QString& path);
    QString usbPath() const override;
    // usbPath()/factory_flag, or "" without a stick (existence not tested).
    QString factoryFlagFile() const;

signals:
    void sig_usbPathChanged(QString usbPath);

private:
    QString m_usbPath;
    mutable std::mutex m_lock;
};
