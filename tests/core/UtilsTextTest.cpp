/*
 * Checks the text, colour, time, QR code and network address helpers of Utils against fixed
 * expected values. The cases are independent of each other and keep no shared state. Fonts and
 * pixmaps are used, so a QGuiApplication must exist before they run, and the wrapping case also
 * needs a fixed-pitch font.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>

#include "core/Utils.h"

namespace {

TEST(UtilsText, ColourTable)
{
    // Codes outside the table, such as 0, 2, 10 and -1, fall back to opaque white. Code 9 is
    // checked apart because it alone gives a fully transparent colour.
    const std::pair<int, QColor> cases[] = {
        {1, QColor(22, 166, 235)}, {3, QColor(192, 192, 192)}, {4, QColor(0, 0, 0)},
        {5, QColor(194, 23, 45)},  {6, QColor(62, 134, 254)},  {7, QColor(5, 86, 221)},
        {8, QColor(128, 128, 128)}, {0, Qt::white}, {2, Qt::white}, {10, Qt::white}, {-1, Qt::white},
    };
    for (auto [code, colour] : cases) {
        EXPECT_EQ(colour, Utils::getColor(code)) << code;
        EXPECT_EQ(255, Utils::getColor(code).alpha()) << code;
    }
    EXPECT_EQ(0, Utils::getColor(9).alpha());
    EXPECT_EQ("KaiTi", Utils::getFontFamily());
}

TEST(UtilsText, WrapTextCutsWhereTheWidthRunsOut)
{
    QFont mono("DejaVu Sans Mono");
    mono.setPixelSize(20);
    const QFontMetrics fm(mono);
    const int cw = fm.horizontalAdvance('a');
    ASSERT_GT(cw, 0);
    ASSERT_EQ(cw * 8, fm.horizontalAdvance("abcdefgh"));  // fixed pitch
    // With a character 12 pixels wide this is 40: three characters take 36 and fit, a fourth would
    // need 48.
    const int width = 3 * cw + cw / 3;                      // three characters fit
    EXPECT_EQ("abc\ndef\ngh", Utils::wrapText(fm, "abcdefgh", width));
    EXPECT_EQ("abc", Utils::wrapText(fm, "abc", width));
    EXPECT_EQ("", Utils::wrapText(fm, "", width));
    // Narrower than one character: one per line, and the wrap still ends.
    EXPECT_EQ("a\nb\nc", Utils::wrapText(fm, "abc", cw / 2));
    EXPECT_EQ("a\nb", Utils::wrapText(fm, "ab", 0));
}

TEST(UtilsText, DateAndDurationTexts)
{
    EXPECT_EQ("Friday, January 13, 2023, 15:27", Utils::formatDateTime("2023-01-13 15:27:11"));
    // Text that does not parse as a date comes back unchanged.
    EXPECT_EQ("2023/01/13", Utils::formatDateTime("2023/01/13"));
    EXPECT_EQ("", Utils::formatDateTime(""));

    // The minutes are counted one up and then carried: 3540 s is 59 minutes, becomes 60 and reads
    // 1:00, and 7199 s becomes 120 and reads 2:00.
    const int cases[][3] = {{0, 0, 1}, {59, 0, 1}, {60, 0, 2}, {3540, 1, 0}, {7199, 2, 0}};
    for (const auto& c : cases) {
        int h = -1, m = -1;
        Utils::secondsToHourMinute(c[0], h, m);
        EXPECT_EQ(c[1], h) << c[0];
        EXPECT_EQ(c[2], m) << c[0];
    }
    int h, m, s;
    Utils::secondsToHMS(3725, h, m, s);
    EXPECT_EQ(1, h);
    EXPECT_EQ(2, m);
    EXPECT_EQ(5, s);

    const QDateTime noon = QDateTime::fromSecsSinceEpoch(Utils::todayNoon());
    EXPECT_EQ(QDate::currentDate(), noon.date());
    EXPECT_EQ(QTime(12, 0, 0), noon.time());
}

TEST(UtilsText, QrCodeHonoursColoursAndModuleSize)
{
    QPixmap pm;
    const QString text = "https://example.test/guide?a=1&b='x'; $(rm -rf /)";
    // Colours and module size are taken from the options in the command text, here 6 pixels per
    // module.
    EXPECT_EQ(0, Utils::getQRCode("/opt/app/qrencode --foreground=FF0000 --background=FFFFFF -s 6", text, &pm));
    ASSERT_FALSE(pm.isNull());
    const QImage img = pm.toImage();
    EXPECT_EQ(img.width(), img.height());
    EXPECT_EQ(0, img.width() % 6);
    // Quiet zone of four modules in the background colour, then the red
    // top-left finder pattern.
    EXPECT_EQ(QColor(Qt::white), QColor(img.pixel(23, 23)));
    EXPECT_EQ(QColor(Qt::red), QColor(img.pixel(24, 24)));
    EXPECT_EQ(QColor(Qt::red), QColor(img.pixel(24 + 6 * 7 - 1, 24)));
    EXPECT_EQ(QColor(Qt::white), QColor(img.pixel(24 + 6 * 7, 24)));  // separator after the finder
    // No other colours.
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3) {
            // A step of 3 is half a module, so every module is sampled.
            const QColor c(img.pixel(x, y));
            ASSERT_TRUE(c == QColor(Qt::white) || c == QColor(Qt::red));
        }

    // Too much data for any QR code: a null image, still 0.
    QPixmap big(10, 10);
    // The largest QR code holds 2953 bytes. The pixmap starts out as 10 x 10, so a null one
    // afterwards proves it was overwritten.
    EXPECT_EQ(0, Utils::getQRCode("qrencode", QString(8000, 'x'), &big));
    EXPECT_TRUE(big.isNull());
    EXPECT_EQ(0, Utils::getQRCode("qrencode", "no output", nullptr));
}

TEST(UtilsText, AddressesOfInterfaces)
{
    EXPECT_EQ("", Utils::getIpAddress("no-such-if0"));
    EXPECT_EQ("", Utils::getMacAddress("no-such-if0"));
    // Loopback is up with 127.0.0.1 first on every Linux machine.
    EXPECT_EQ("127.0.0.1", Utils::getIpAddress("lo"));
}

}  // namespace
