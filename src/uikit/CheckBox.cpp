/*
 * Draws a check box whose text is cut to the room it has, with its look taken from a style sheet.
 * The font is kept in m_font: each change is made there first and then applied with setFont().
 * Painting takes the options from the style and replaces only their text with shownText(), so
 * text() stays whole.
 */
#include "uikit/CheckBox.h"

#include "core/Utils.h"

#include <QEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

CheckBox::CheckBox(int colorCode, const QString& checkedImage, const QString& uncheckedImage, QWidget* parent)
    : QCheckBox(parent), m_font(Utils::getFontFamily())
{
    m_font.setWeight(QFont::Normal);
    setFocusPolicy(Qt::NoFocus);
    setCheckStyle(colorCode, checkedImage, uncheckedImage);
}

CheckBox::CheckBox(const QString& text, int colorCode, const QString& checkedImage,
                   const QString& uncheckedImage, QWidget* parent)
    : CheckBox(colorCode, checkedImage, uncheckedImage, parent)
{
    setText(text);
}

CheckBox::~CheckBox() = default;

void CheckBox::setCheckStyle(int colorCode, const QString& checkedImage, const QString& uncheckedImage)
{
    const QColor c = Utils::getColor(colorCode);
    // A new sheet replaces the old one, so all three rules are set together. The last arg() fills
    // both image paths in one pass: a "%" with a digit in the first path is not taken for a place
    // marker.
    setStyleSheet(QStringLiteral("QCheckBox{color:rgb(%1, %2, %3);}"
                                 "QCheckBox::indicator:checked {image: url(%4);}"
                                 "QCheckBox::indicator:unchecked {image: url(%5);}")
                      .arg(c.red())
                      .arg(c.green())
                      .arg(c.blue())
                      .arg(checkedImage, uncheckedImage));
}

void CheckBox::setFontSize(int pixelSize, bool bold)
{
    m_font.setPixelSize(pixelSize);
    m_font.setWeight(bold ? QFont::Bold : QFont::Normal);
    setFont(m_font);
    update();
}

QFont CheckBox::textFont() const
{
    return m_font;
}

void CheckBox::setTextFont(const QFont& font)
{
    m_font = font;
    setFont(m_font);
    update();
}

int CheckBox::pixelSize() const
{
    // -1 when the font's size was given in points and not in pixels.
    return m_font.pixelSize();
}

void CheckBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Only the family is asked for again; size and weight stay as they were set.
        m_font.setFamily(Utils::getFontFamily());
        setFont(m_font);
    }
    QCheckBox::changeEvent(event);
}

void CheckBox::setElideMode(Qt::TextElideMode mode)
{
    m_elide = mode;
    update();
}

QString CheckBox::shownText() const
{
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QRect textRect = style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, this);
    // The contents rectangle reaches the box's right edge; the text may not.
    const int room = qMin(textRect.right(), contentsRect().right()) - textRect.left() + 1;
    // With the text starting at x = 40 and a right edge of 199, room is 160, as right() is the
    // last pixel inside. A box too narrow for its text gives 0, not a negative width.
    return fontMetrics().elidedText(text(), m_elide, qMax(0, room));
}

void CheckBox::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // The text as it stands: an "&" is shown, not taken as a mnemonic.
    opt.text = shownText().replace(QLatin1Char('&'), QStringLiteral("&&"));
    // The text was cut before its ampersands were doubled, so the extra ones took no room in the
    // measurement.
    p.drawControl(QStyle::CE_CheckBox, opt);
}

bool CheckBox::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}
