/*
 * Checks the button classes by what they paint, the size they take and the tone they ask for. Most
 * paint tests build a control from one-colour pixmaps, render it to an image over a known
 * background and read single pixels, so the colour found tells which picture was drawn and where.
 * Tones are caught by ToneRecorder, which puts its own handler into KeyTone for as long as it
 * lives. The remaining tests read fonts and texts after a resize or a language event, and there
 * the size has to be set before the text that is fitted to it.
 */
#include <gtest/gtest.h>

#include <QEvent>
#include <QFontInfo>
#include <QTest>

#include "uikit/IconButton.h"
#include "uikit/ImageButton.h"
#include "uikit/KeyTone.h"
#include "uikit/NativeButton.h"
#include "uikit/TextButton.h"
#include "UiTestSupport.h"
#include "core/Utils.h"
#include "uikit/ViewButton.h"

namespace {

// A plain colour makes one sampled pixel enough to tell the pictures apart. A null QPixmap()
// stands for a state that has no picture.
QPixmap solid(int w, int h, const QColor& c)
{
    QPixmap pm(w, h);
    pm.fill(c);
    return pm;
}

// Counts the tone requests the controls make.
struct ToneRecorder {
    // The handler is shared by the whole process and holds this pointer, so the destructor has to
    // take it out again; otherwise a click in a later test would write into a dead vector.
    ToneRecorder()
    {
        KeyTone::setHandler([this](int ms) { requests.push_back(ms); });
    }
    ~ToneRecorder() { KeyTone::setHandler(nullptr); }
    std::vector<int> requests;
};

TEST(ImageButton, NormalImageIsCentredVerticallyInATallerButton)
{
    for (int extra : {0, 10}) {
        ImageButton b(solid(100, 40, Qt::red), QPixmap(), QPixmap());
        b.resize(100, 40 + extra);
        const QImage img = render(&b, Qt::black);
        // With 10 extra rows the image starts at row 5 and covers rows 5 to 44, so rows 4 and 45
        // must show the black background. With none it starts at row 0 and has no row above it to
        // check.
        const int top = extra / 2;
        EXPECT_EQ(QColor(Qt::red).rgb(), img.pixel(50, top)) << "extra " << extra;
        EXPECT_EQ(QColor(Qt::red).rgb(), img.pixel(50, top + 39)) << "extra " << extra;
        if (top > 0) {
            EXPECT_EQ(QColor(Qt::black).rgb(), img.pixel(50, top - 1));
            EXPECT_EQ(QColor(Qt::black).rgb(), img.pixel(50, top + 40));
        }
    }
}

TEST(ImageButton, StateImageFallsBackToWhatExists)
{
    // The order of choice is: disabled picture if the button is disabled, then pressed picture if
    // it is down, then the normal one. A missing picture passes the choice on to the next step,
    // which is why a disabled button that is down can show the pressed picture.
    struct Case {
        bool enabled, down, hasPressed, hasDisabled;
        QColor expected;
    } cases[] = {
        {true, false, true, true, Qt::red},     // normal
        {true, true, true, true, Qt::green},    // pressed
        {true, true, false, true, Qt::red},     // pressed without image: normal
        {false, false, true, true, Qt::blue},   // disabled
        {false, false, true, false, Qt::red},   // disabled without image: normal
        {false, true, true, false, Qt::green},  // disabled, down, no disabled image: pressed
    };
    for (const Case& c : cases) {
        ImageButton b(solid(60, 30, Qt::red), c.hasPressed ? solid(60, 30, Qt::green) : QPixmap(),
                      c.hasDisabled ? solid(60, 30, Qt::blue) : QPixmap());
        b.resize(60, 30);
        b.setEnabled(c.enabled);
        b.setDown(c.down);
        EXPECT_EQ(c.expected.rgb(), render(&b).pixel(30, 15))
            << "enabled " << c.enabled << " down " << c.down;
    }
}

TEST(ImageButton, TextColourDependsOnHowTheButtonWasBuilt)
{
    ImageButton fromFiles(":/icon1/button", ":/icon1/button_press", ":/icon1/button_disable");
    EXPECT_EQ(0, fromFiles.normalTextColor());
    // The constructor decides the default text colour: code 0 for a button made from file names,
    // code 4 for one made from pixmaps.
    ImageButton fromPixmaps(solid(10, 10, Qt::red), QPixmap(), QPixmap());
    EXPECT_EQ(4, fromPixmaps.normalTextColor());

    // White text on the blue button face.
    fromFiles.setPosition(0, 0);
    fromFiles.setPixelSize(40);
    fromFiles.setText("IIIIIIII");
    const QImage img = render(&fromFiles);
    // Counts bright pixels along row 40 only. Eight capital I's put eight upright strokes across
    // it, so more than 8 bright pixels means more than one for each stroke on average.
    int white = 0;
    for (int x = 0; x < img.width(); ++x)
        white += QColor(img.pixel(x, 40)).lightness() > 240;
    EXPECT_GT(white, 8);
}

TEST(ImageButton, SetPositionTakesTheImageSize)
{
    ImageButton b(":/icon1/back2", ":/icon1/back2_press", ":/icon1/back2_disable");
    b.setPosition(QPoint(7, 9));
    EXPECT_EQ(QRect(7, 9, 280, 80), b.geometry());
}

TEST(IconButton, HeightAddsTwoLinesOfTextUnlessCompact)
{
    IconButton b(solid(200, 160, Qt::darkGray), QPixmap(), QPixmap(), solid(50, 50, Qt::white));
    b.setFontSize(20, true);
    b.setPosition(10, 20);
    // The height is 160 for the background plus two lines of 20 for the text, 200 in all.
    EXPECT_EQ(QRect(10, 20, 200, 200), b.geometry());
    EXPECT_EQ(QFont::Bold, b.font().weight());
    b.setCompact(true);
    // setPosition() is what gives the button its size, so it is called again to work out the
    // height with the compact flag set.
    b.setPosition(10, 20);
    EXPECT_EQ(QSize(200, 160), b.size());
}

TEST(IconButton, IconIsCentredOnTheBackground)
{
    IconButton b(solid(200, 160, Qt::darkGray), QPixmap(), QPixmap(), solid(50, 50, Qt::white));
    b.setFontSize(20, false);
    b.setPosition(0, 0);
    const QImage img = render(&b);
    // The icon starts at (200 - 50) / 2 = 75 across and (160 - 50) / 2 = 55 down, and ends at 124
    // and 104. It is centred on the background picture, not on the button, which is 40 rows
    // taller.
    EXPECT_EQ(QColor(Qt::white).rgb(), img.pixel(75, 55));
    EXPECT_EQ(QColor(Qt::white).rgb(), img.pixel(124, 104));
    EXPECT_EQ(QColor(Qt::darkGray).rgb(), img.pixel(74, 55));
    EXPECT_EQ(QColor(Qt::black).rgb(), img.pixel(100, 180));  // below the background
}

TEST(ViewButton, TextBandIsOneAndAHalfLinesHigh)
{
    ViewButton b(solid(40, 40, Qt::white));
    b.resize(120, 120);
    b.setPixelSize(24);
    // One and a half lines of 24 pixels make the band 36 high.
    EXPECT_EQ(b.contentsRect().bottom() - 36, b.textRect().top());
    const QImage img = render(&b);
    // The picture starts at (120 - 40) / 2 = 40 both ways: it is centred in the whole button,
    // without regard to the text band.
    EXPECT_EQ(QColor(Qt::white).rgb(), img.pixel(40, 40));  // picture centred
    EXPECT_EQ(QColor(Qt::black).rgb(), img.pixel(39, 39));
}

TEST(Buttons, ClickToneOnlyFromImageIconAndViewButtons)
{
    ToneRecorder tones;
    ImageButton image(solid(80, 40, Qt::gray), QPixmap(), QPixmap());
    image.resize(80, 40);
    QTest::mouseClick(&image, Qt::LeftButton);
    QTest::mouseClick(&image, Qt::LeftButton);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<int>{220, 220}), tones.requests);

    IconButton icon(solid(80, 40, Qt::gray), QPixmap(), QPixmap(), QPixmap());
    icon.resize(80, 40);
    ViewButton view(solid(80, 40, Qt::gray));
    view.resize(80, 40);
    NativeButton native;
    native.resize(80, 40);
    TextButton text("t");
    text.resize(80, 40);
    QTest::mouseClick(&icon, Qt::LeftButton);
    QTest::mouseClick(&view, Qt::LeftButton);
    QTest::mouseClick(&native, Qt::LeftButton);
    QTest::mouseClick(&text, Qt::LeftButton);
    // The list is not cleared in between: two entries are from the image button, one from the icon
    // button and one from the view button. The native and the text button add none.
    EXPECT_EQ((std::vector<int>{220, 220, 220, 220}), tones.requests);
}

TEST(Buttons, LanguageChangeReappliesTheKitFont)
{
    ImageButton image;
    image.setPixelSize(31);
    IconButton icon;
    icon.setFontSize(27, true);
    ViewButton view;
    view.setPixelSize(22);
    TextButton text;
    text.setPixelSize(19);
    const std::pair<QWidget*, int> widgets[] = {{&image, 31}, {&icon, 27}, {&view, 22}, {&text, 19}};
    for (auto [w, size] : widgets) {
        // Puts in a foreign family and a size in points, for which pixelSize() is -1. Both values
        // checked below must therefore come from the handling of the event, which has to remember
        // the size set earlier.
        w->setFont(QFont("DejaVu Serif", 9));
        QEvent e(QEvent::LanguageChange);
        QApplication::sendEvent(w, &e);
        EXPECT_EQ(Utils::getFontFamily(), w->font().family()) << w->metaObject()->className();
        EXPECT_EQ(size, w->font().pixelSize()) << w->metaObject()->className();
    }
}

TEST(NativeButton, ElidesToItsWidthAndTakesNoFocus)
{
    NativeButton b;
    EXPECT_EQ(Qt::NoFocus, b.focusPolicy());
    EXPECT_EQ(Utils::getFontFamily(), b.font().family());
    b.resize(120, 40);
    b.setElidedText("a machine name far too long for this button", Qt::ElideRight);
    // 0x2026 is the single ellipsis character, not three dots.
    EXPECT_TRUE(b.text().endsWith(QChar(0x2026))) << b.text().toStdString();
    EXPECT_LE(QFontMetrics(b.font()).horizontalAdvance(b.text()), 120);
    // A text that fits is set as it is, with nothing left over from the elided one.
    b.setElidedText("short", Qt::ElideRight);
    EXPECT_EQ("short", b.text());
}

TEST(TextButton, DrawsTextWithoutBackground)
{
    TextButton b("Wi-Fi");
    b.setPixelSize(30);
    b.resize(200, 50);
    b.setTextColor(5);
    const QImage img = render(&b, Qt::white);
    // Smoothed glyph edges mix the text colour with white, so a pixel counts as red by range and
    // not by an exact value.
    int red = 0;
    int other = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c(img.pixel(x, y));
            if (c == QColor(Qt::white))
                continue;
            (c.red() > 150 && c.green() < 120) ? ++red : ++other;
        }
    EXPECT_GT(red, 20);
    // A corner pixel outside the text keeps the white it was rendered on, which shows that the
    // button fills no background.
    EXPECT_EQ(QColor(Qt::white).rgb(), img.pixel(2, 2));
}

}  // namespace
