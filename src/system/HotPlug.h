#pragma once

#include <atomic>
#include <functional>
#include <set>

#include <QObject>
#include <QString>

#include "core/PthreadUtil.h"

// Hardware events: USB sticks plugged in or pulled out (kernel uevents) and
// network links going up or down (route link messages), watched on a thread
// of its own. A stick's partition is mounted when it comes (with the code
// page asked from the source it is given, "437" without one) and unmounted
// when it goes.

enum dev_action_t {
    DEV_ADD = 0,     // partition added / link up (carrier)
    DEV_REMOVE = 1,  // partition removed / link down
};
Q_DECLARE_METATYPE(dev_action_t)

class HotPlug : public QObject, private PThread {
    Q_OBJECT
public:
    // codePage is asked on the watcher thread at each mount.
    explicit HotPlug(std::function<QString()> codePage, QObject* parent = nullptr);
    ~HotPlug() override;

    // Starts the watcher thread (true at once when it runs already).
    bool start();
    // Ends the watcher thread and waits for it.
    bool stop();

    // Mounts or unmounts the partition dev, then reports it; on the watcher
    // thread (and by the rescan after lost events).
    void emitUsbNotifyEvent(const QString& dev, dev_action_t action);

    // The kernel's netlink port id: 0 on the printer; on the simulated
    // board the port of the board's kernel stand-in.
    static unsigned kernelPortId();

    // Told after every stick event, on the watcher thread, whether a stick
    // is mounted (also after a stick that failed to mount). The program
    // installs the machine's handler; without one nothing is told.
    static void setStickPresenceHook(void (*hook)(unsigned present));

signals:
    // The interface's whole name and whether its link is up.
    void ethNotifyEvent(QString dev, dev_action_t status);
    // The partition (e.g. sda1), the action, the mount point (empty when gone).
    void usbNotifyEvent(QString dev, dev_action_t status, QString mountDir);

private:
    void* threadMain() override;
    void run();
    void onLinkMessages(const char* buf, size_t len);
    void onUevent(int fd);
    void rescanBlockDevices();

    std::function<QString()> m_codePage;
    bool m_started = false;  // a watcher was started and is not joined yet
    int m_stopFd = -1;
    QString m_mountPath;           // watcher thread only
    std::set<QString> m_partitions;  // partitions handled as present (watcher thread)
    unsigned m_kernelPort = 0;
};

// Owns the HotPlug and hands its events to the GUI thread in the form its
// users take. The program has one, made by the application and handed to
// the stick presenter (sticks) and the link keeper (eth0's link); its
// watcher runs from start() to stop() (stop() may be called twice).
class Monitor : public QObject {
    Q_OBJECT
public:
    // Sticks are mounted with the code page asked from codePage (any
    // thread: the watcher's).
    explicit Monitor(std::function<QString()> codePage, QObject* parent = nullptr);
    ~Monitor() override;

    bool start();
    void stop();

signals:
    void emit_GetUsb(QString name);  // the mount point, empty when the stick is gone
    void emit_GetEth(QString name, bool status);

public slots:
    void ethNotifyEvent(QString dev, dev_action_t status);
    void usbNotifyEvent(QString dev, dev_action_t status, QString mountDir);

private:
    HotPlug* m_hotPlug = nullptr;
};
