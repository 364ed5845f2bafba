#pragma once

#include <list>
#include <string>

#include <QMetaType>

// The active network connection, held by the system manager.
enum NetStatus {
    NET_STATUS_NONE = 0,
    NET_STATUS_WIFI = 1,        // Wi-Fi client on wlan0
    NET_STATUS_HOTSPOT = 2,     // access point on wlan0
    NET_STATUS_ETH_DHCP = 3,    // eth0 by DHCP
    NET_STATUS_ETH_STATIC = 4,  // eth0 with the fixed address
};

// The kind of a connection, as the network jobs and screens report it.
enum NetType {
    NET_TYPE_NONE = 0,  // clears the network state
    NET_TYPE_ETH_DHCP = 1,
    NET_TYPE_ETH_STATIC = 2,
    NET_TYPE_WIFI = 3,
    NET_TYPE_HOTSPOT = 4,
};

// The outcome of a connection job.
enum NetResult {
    NET_RESULT_OK = 0,
    NET_RESULT_ERROR = 1,
    NET_RESULT_TIMEOUT = 2,
};

// One scanned Wi-Fi network.
struct wifi_ap_t {
    std::string ssid;
    float signal = 0.0f;
    std::string authSuites;
    bool encryptionKey = false;
    std::string security;  // "open", "wep" or "wpa"
};

Q_DECLARE_METATYPE(NetStatus)
Q_DECLARE_METATYPE(NetType)
Q_DECLARE_METATYPE(NetResult)
Q_DECLARE_METATYPE(wifi_ap_t)
Q_DECLARE_METATYPE(std::list<wifi_ap_t>)
