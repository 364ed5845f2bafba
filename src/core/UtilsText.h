#pragma once

#include <string>

#include <QColor>
#include <QString>

class QFontMetrics;
class QPixmap;

// Colours, the font family, text wrapping, date and duration texts, the QR
// code image and the addresses of the network interfaces. Callers use them
// as Utils::name().
class UtilsText {
public:
    // Controls keep colours as codes and look them up each time they paint:
    // 1 light blue, 3 light grey, 4 black, 5 red, 6 blue, 7 dark blue,
    // 8 dark grey, 9 transparent; every other code is white.
    static QColor getColor(int code);

    // The one font family of every control, for every language.
    static QString getFontFamily();

    // Inserts line feeds so that no line is wider than width pixels.
    static QString wrapText(const QFontMetrics& fm, const QString& text, int width);

    // "yyyy-MM-dd HH:mm:ss" -> "dddd, MMMM d, yyyy, hh:mm"; any other text is
    // returned as it is.
    static QString formatDateTime(const QString& text);

    static void secondsToHMS(int secs, int& h, int& m, int& s);
    // Whole minutes plus one: 0 s and 59 s give 0:01, 60 s gives 0:02.
    static void secondsToHourMinute(int secs, int& hours, int& minutes);
    // Today at 12:00:00 local time, in seconds since the epoch.
    static qint64 todayNoon();

    // Draws text as a QR code into *out. The options of command are those of
    // the usual encoder command line: "--foreground=RRGGBB",
    // "--background=RRGGBB" and "-s N" (module size in pixels); the program
    // name in it is ignored, nothing is run. Returns 0; *out is null when the
    // text cannot be encoded.
    static int getQRCode(const QString& command, const QString& text, QPixmap* out);

    static QString getMacAddress(const QString& ifname);
    static QString getWlanMac();
    static QString getEthMac();
    static QString getIpAddress(const QString& ifname);
    static QString getWlanIp();
    static QString getEthIp();

    // Fixed command sequences that take a network interface out of use, run
    // one after the other whatever each one's status; each status goes to the
    // debug output. All return 0.
    // Stops the DHCP client of "eth0" (kills every process whose process-list
    // line mentions eth0) and removes the addresses of "eth0".
    static int disableEth();
    // Takes "eth0" down and up again.
    static int restartEth();
    // Stops the Wi-Fi client and the DHCP client of "wlan0" and removes the
    // addresses of "wlan0".
    static int disableWiFi();
    // Stops the hotspot's DHCP server and access-point daemon and removes the
    // addresses of "wlan0".
    static int disableWiFiAP();

    // Runs a command line through "/bin/sh" and waits: the wait status, 1 for
    // an empty command, -1 when it could not be started or waited for. Only
    // for the program's own fixed command lines, never for outside text.
    static int shellRun(const std::string& cmd);

protected:
    UtilsText() = default;
};
