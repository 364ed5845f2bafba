#pragma once

#include <mutex>

#include <QObject>
#include <QString>

// The one owner of the USB stick's mount path ("" without a stick). While
// it lives, Utils::isUsbPath() asks it for the path.
//
// Threads: setUsbPath() and the signal belong to the thread that created it
// (the GUI thread); usbPath() and factoryFlagFile() are safe from any
// thread.
class UsbStickPath : public QObject {
    Q_OBJECT
public:
    UsbStickPath();
    ~UsbStickPath() override;

    // Stores the mount path and, when it changed, emits sig_usbPathChanged.
    void setUsbPath(const QString& path);
    QString usbPath() const;
    // usbPath()/factory_flag, or "" without a stick (existence not tested).
    QString factoryFlagFile() const;

signals:
    void sig_usbPathChanged(QString usbPath);

private:
    QString m_usbPath;
    mutable std::mutex m_lock;
};
