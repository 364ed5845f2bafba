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
// Wi-Fi network joined last, and the stoppers of the network tools.
//
// Two links, one state: wlan0 (Wi-Fi client or hotspot) and eth0 can both be
// up; the state names the one that came last. Ending wlan0's network
// (endWlanNetwork: the hotspot switched off, a network forgotten, a hotspot
// or Wi-Fi start that failed) stops wlan0's tools only; Ethernet keeps its
// address and becomes the network again when it still has one. Only
// NET_TYPE_NONE (the cable pulled: stop everything) stops
// Ethernet's tools.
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
    // Ends the network on wlan0 and nothing else: the hotspot and the Wi-Fi
    // client stop (on the wlan stopper's thread, as setNetStatus stops the
    // tools), eth0 is not touched. The state becomes Ethernet again (its
    // last kind, eth0's address as the name) when eth0 still holds an
    // address and Ethernet was recorded since the last NET_TYPE_NONE; else,
    // when wlan0's network was the state, none (signalled, with the tools of
    // eth0 left alone); an Ethernet state stays as it is (no signal). Any
    // thread; from another thread than the owner's it returns once wlan0's
    // tools are down.
    void endWlanNetwork();
    // True while the hotspot runs beside an Ethernet link that still has its
    // address: slicers on both links find the printer.
    bool ethernetBesideHotspot() const;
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
    void applyWlanEnd();
    // Network tear-down, each command logged with its result: the hotspot,
    // the Wi-Fi client, Ethernet, in that order (on the stopper's thread).
    static void stopNetTools();
    // wlan0's tear-down alone: the hotspot, then the Wi-Fi client.
    static void stopWlanTools();

    NetToolStopper m_netTools{&NetworkState::stopNetTools};
    NetToolStopper m_wlanTools{&NetworkState::stopWlanTools};
    std::atomic<int> m_netStatus{NET_STATUS_NONE};
    QString m_wifiName;
    QString m_ethName;
    // The kind of the Ethernet network recorded last (NET_TYPE_NONE after a
    // NET_TYPE_NONE): what the state goes back to when wlan0's network ends.
    int m_ethType = NET_TYPE_NONE;
    QString m_lastMac;
    wifi_ap_t m_currentWifi;
    mutable std::mutex m_lock;
};
