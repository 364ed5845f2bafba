#pragma once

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

protected:
    UtilsText() = default;
};
