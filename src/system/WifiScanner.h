#pragma once

#include "system/NetTypes.h"

#include <list>
#include <string>

// Runs the wireless scan tool ("<tool> <iface> scan") and turns its text
// into networks, strongest signal first.
class WifiScanner {
public:
    WifiScanner(const std::string& tool, const std::string& iface);

    // Empties list and fills it: 0, -1 when the tool is not executable, -2
    // when it cannot be started (or does not end within the scan limit), -3
    // when its output cannot be read.
    int scan(std::list<wifi_ap_t>& list);
    // The networks of one scan output (the tool's bytes, one per character).
    static std::list<wifi_ap_t> parse(const std::string& output);

    int count() const { return m_count; }

private:
    int m_count = 0;
    std::string m_tool;
    std::string m_iface;
};
