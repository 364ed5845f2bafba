// How a scan's text becomes networks, on the edges where a pattern engine's
// own idea of a blank or a digit would change the answer: the output is read
// as Latin-1, so a no-break space (0xA0) is text, and a value may sit on the
// line after its label.
#include <gtest/gtest.h>

#include <string>

#include "system/WifiScanner.h"

namespace {

TEST(WifiScanParse, BlanksAndDigitsAreTheAsciiOnes)
{
    const struct {
        const char* name;
        std::string output;
        size_t count;
        std::string ssid;  // of the strongest network
        float signal;
        std::string security;
    } cases[] = {
        {"no-break space is no blank before the name",
         "Cell 01 - Address: 00:11\n ESSID:\xA0\"Hidden\"\n"
         "Cell 02 - Address: 00:12\n Signal level=-60 dBm\n Encryption key:off\n ESSID:\"Seen\"\n",
         1, "Seen", -60.0f, "open"},
        {"no-break space inside a name is kept",
         "Cell 01\n Signal level=-50 dBm\n Encryption key:on\n ESSID:\"Caf\xA0" "e\"\n"
         "  Authentication Suites (1) : PSK\n",
         1, "Caf\xC2\xA0" "e", -50.0f, "wpa"},
        {"a value on the line after its label",
         "Cell 01\n Signal level=\n  -47.5 dBm\n Encryption key:\n   on\n ESSID:\n \"Next\"\n",
         1, "Next", -47.5f, "wep"},
        {"a cell number of other digits does not split",
         "Cell \xB2 ESSID:\"One\" Signal level=-30 Cell 07 ESSID:\"Two\" Signal level=-40",
         2, "One", -30.0f, "open"},
        {"a signal without digits reads as the floor",
         "Cell 01\n Signal level=\xA0-20 dBm\n ESSID:\"Far\"\n", 1, "Far", -130.0f, "open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::list<wifi_ap_t> list = WifiScanner::parse(c.output);
        ASSERT_EQ(c.count, list.size());
        EXPECT_EQ(c.ssid, list.front().ssid);
        EXPECT_FLOAT_EQ(c.signal, list.front().signal);
        EXPECT_EQ(c.security, list.front().security);
    }
}

}  // namespace
