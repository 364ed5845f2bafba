#include <gtest/gtest.h>

#include <QEvent>
#include <QtMath>

#include "uikit/CheckBox.h"
#include "uikit/HLLabel.h"
#include "uikit/LineEdit.h"
#include "uikit/ProgressBar.h"
#include "UiTestSupport.h"
#include "core/Utils.h"
#include "uikit/WrapLabel.h"

namespace {

QPixmap solid(int w, int h, const QColor& c)
{
    QPixmap pm(w, h);
    pm.fill(c);
    return pm;
}

// Rows of img that hold a pixel different from the background colour.
int inkRows(const QImage& img, QRgb background)
{
    int rows = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (img.pixel(x, y) != background) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

TEST(ProgressBar, ValueIsClampedToPercent)
{
    ProgressBar bar(solid(10, 10, Qt::black), solid(10, 10, Qt::white), false);
    const std::pair<int, int> cases[] = {{-5, 0}, {0, 0}, {42, 42}, {100, 100}, {150, 100}};
    for (auto [in, out] : cases) {
        bar.setValue(in);
        EXPECT_EQ(out, bar.value()) << in;
    }
}

TEST(ProgressBar, RingDrawsTheValueClockwiseFromTwelve)
{
    ProgressBar ring(solid(368, 368, Qt::black), QPixmap(), true);
    ring.setPosition(45, 67);
    EXPECT_EQ(QRect(45, 67, 368, 368), ring.geometry());
    ring.setValue(25);
    const QImage img = render(&ring);
    auto at = [&](double degrees) {
        const double r = qDegreesToRadians(degrees);
        return QColor(img.pixel(int(184 + 179 * qCos(r)), int(184 - 179 * qSin(r))));
    };
    const QColor ringColour("#07b8fc");
    EXPECT_EQ(ringColour, at(45));   // between twelve and three o'clock
    EXPECT_EQ(ringColour, at(80));
    EXPECT_EQ(ringColour, at(10));
    EXPECT_EQ(QColor(Qt::black), at(135));
    EXPECT_EQ(QColor(Qt::black), at(-45));
    EXPECT_EQ(QColor(Qt::black), at(225));
}

TEST(ProgressBar, BarDrawsTheLeftPartOfTheForeground)
{
    ProgressBar bar(solid(800, 8, Qt::black), solid(800, 8, Qt::red), false);
    bar.setPosition(0, 0);
    bar.setValue(33);
    const QImage img = render(&bar);
    EXPECT_EQ(QColor(Qt::red).rgb(), img.pixel(0, 4));
    EXPECT_EQ(QColor(Qt::red).rgb(), img.pixel(263, 4));
    EXPECT_EQ(QColor(Qt::black).rgb(), img.pixel(264, 4));
    bar.setValue(0);
    EXPECT_EQ(QColor(Qt::black).rgb(), render(&bar).pixel(0, 4));
}

TEST(LineEdit, MaskingShowsStarsAndKeepsTheText)
{
    LineEdit edit;
    edit.setText(QString::fromUtf8("ab中d"));
    edit.setMasked(true);
    EXPECT_EQ("****", edit.text());
    EXPECT_EQ(QString::fromUtf8("ab中d"), edit.storedText());
    edit.setMasked(false);
    EXPECT_EQ(QString::fromUtf8("ab中d"), edit.text());
}

TEST(LineEdit, PaintsBackgroundFrameAndText)
{
    LineEdit edit;
    edit.resize(300, 60);
    edit.setBackgroundColor(2);
    edit.setFrameColor(6);
    const QImage img = render(&edit, Qt::black);
    EXPECT_EQ(QColor(Qt::white).rgb(), img.pixel(150, 30));
    EXPECT_EQ(Utils::getColor(6).rgb(), img.pixel(150, 1));
}

TEST(Labels, TransparentCodeHidesHLLabelButNotWrapLabel)
{
    WrapLabel wrap(9);
    EXPECT_TRUE(wrap.styleSheet().contains("rgb(0, 0, 0)")) << wrap.styleSheet().toStdString();
    EXPECT_TRUE(wrap.wordWrap());

    HLLabel label("Hidden text", 9);
    label.setFontSize(30, true);
    label.resize(300, 50);
    EXPECT_EQ(0, inkRows(render(&label, Qt::white), QColor(Qt::white).rgb()));
    label.setTextColor(4);
    EXPECT_GT(inkRows(render(&label, Qt::white), QColor(Qt::white).rgb()), 10);
}

TEST(HLLabel, ElidesOnOneLineUnlessGivenOtherFlags)
{
    HLLabel label("aaaa bbbb cccc dddd eeee ffff", 4);
    label.setFontSize(20, false);
    label.resize(90, 200);
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const int oneLine = inkRows(render(&label, Qt::white), QColor(Qt::white).rgb());
    EXPECT_GT(oneLine, 5);
    EXPECT_LE(oneLine, 30);
    label.setElideMode(Qt::ElideRight, Qt::TextWordWrap);
    const int wrapped = inkRows(render(&label, Qt::white), QColor(Qt::white).rgb());
    EXPECT_GT(wrapped, 2 * oneLine);
}

TEST(Labels, LanguageChangeReappliesTheKitFont)
{
    HLLabel hl(0);
    hl.setFontSize(25, true);
    WrapLabel wrap(0);
    wrap.setPixelSize(21);
    LineEdit edit;
    edit.setPixelSize(23);
    CheckBox check(0, ":/icon1/item2_check", ":/icon1/item2");
    check.setFontSize(26, false);
    const std::pair<QWidget*, int> widgets[] = {{&hl, 25}, {&wrap, 21}, {&edit, 23}, {&check, 26}};
    for (auto [w, size] : widgets) {
        w->setFont(QFont("DejaVu Serif", 9));
        QEvent e(QEvent::LanguageChange);
        QApplication::sendEvent(w, &e);
        EXPECT_EQ(Utils::getFontFamily(), w->font().family()) << w->metaObject()->className();
        EXPECT_EQ(size, w->font().pixelSize()) << w->metaObject()->className();
    }
}

TEST(CheckBox, StyleCarriesColourAndIndicatorImages)
{
    CheckBox box("Auto", 6, ":/icon1/item2_check", ":/icon1/item2");
    EXPECT_EQ(Qt::NoFocus, box.focusPolicy());
    EXPECT_EQ("QCheckBox{color:rgb(62, 134, 254);}"
              "QCheckBox::indicator:checked {image: url(:/icon1/item2_check);}"
              "QCheckBox::indicator:unchecked {image: url(:/icon1/item2);}",
              box.styleSheet());
    EXPECT_EQ("Auto", box.text());
}

}  // namespace
