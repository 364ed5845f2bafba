#pragma once

#include <atomic>
#include <functional>
#include <mutex>

#include <QObject>
#include <QString>

#include "system/NetToolStopper.h"
#include "system/NetTypes.h"

// The one owner of the network state: the active connection, the names of
// the Wi-Fi network and the Ethernet link, the last MAC address seen, the
// Wi-Fi network joined last, and the stopper of the network tools.
//
// Threads: the object belongs to the thread that created it (the GUI
// thread). The state changes only there: setNetStatus() called from
// another thread hands its values over (queued). The readers return copies
// taken under a lock and are safe from any thread.
class NetworkState : public QObject {
    Q_OBJECT
public:
    NetworkState();
    ~NetworkState() override;

    // Records a new connection and emits sig_netStatusChanged(new, previous),
    // also when nothing changed. NET_TYPE_NONE then stops the hotspot, the
    // Wi-Fi client and Ethernet. Any thread may call it; the state changes on
    // the owner's thread (at once when called there, before the tools are
    // stopped). The tools are stopped on a thread of their own, one stop
    // after another: called on the owner's thread it returns at once (a
    // pulled cable closes the command port and the window goes on while the
    // tools go down); called on another thread (a connection job) it returns
    // when the tools are down, after every stop asked before.
    void setNetStatus(const QString& name, NetType type);
    // Waits until every stop of the network tools asked so far has run.
    void waitNetToolsStopped();
    NetStatus netStatus() const { return static_cast<NetStatus>(m_netStatus.load()); }
    QString wifiName() const;
    QString ethName() const;
    // wlan0's address for Wi-Fi and hotspot, eth0's for Ethernet, else "".
    QString ipAddress() const;
    // The MAC of the connected interface; with no connection the last one.
    QString netMacAddress();
    // The Wi-Fi network joined last (kept for the Wi-Fi list screen).
    wifi_ap_t currentWifi() const;
    void setCurrentWifi(const wifi_ap_t& ap);

signals:
    void sig_netStatusChanged(NetStatus type, NetStatus preType);

private:
    void applyNetStatus(const QString& name, int type);
    // Network tear-down, each command logged with its result: the hotspot,
    // the Wi-Fi client, Ethernet, in that order (on the stopper's thread).
    static void stopNetTools();

    NetToolStopper m_netTools{&NetworkState::stopNetTools};
    std::atomic<int> m_netStatus{NET_STATUS_NONE};
    QString m_wifiName;
    QString m_ethName;
    QString m_lastMac;
    wifi_ap_t m_currentWifi;
    mutable std::mutex m_lock;
};
