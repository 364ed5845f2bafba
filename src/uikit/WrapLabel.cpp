/*
 * Sets up a wrapping label whose colour and font take separate ways: the colour is written into
 * the style sheet, the font goes through m_font and setFont. The sheet names no font, so the two
 * do not disturb each other.
 */
#include "uikit/WrapLabel.h"

#include "core/Utils.h"

#include <QEvent>

WrapLabel::WrapLabel(int colorCode, QWidget* parent) : QLabel(parent), m_font(Utils::getFontFamily())
{
    setWordWrap(true);
    // Texts are shown as they stand (a name may hold "<" or "&").
    setTextFormat(Qt::PlainText);
    setTextColor(colorCode);
}

WrapLabel::WrapLabel(const QString& text, int colorCode, QWidget* parent) : WrapLabel(colorCode, parent)
{
    setText(text);
}

WrapLabel::~WrapLabel() = default;

void WrapLabel::setTextColor(int code)
{
    const QColor c = Utils::getColor(code);
    // Replaces the label's whole style sheet, so a rule set on it elsewhere is lost at the next
    // colour change.
    setStyleSheet(QStringLiteral("QLabel{color:rgb(%1, %2, %3)}").arg(c.red()).arg(c.green()).arg(c.blue()));
    update();
}

QFont WrapLabel::textFont() const
{
    return m_font;
}

void WrapLabel::setTextFont(const QFont& font)
{
    m_font = font;
    setFont(m_font);
    update();
}

void WrapLabel::setPixelSize(int size)
{
    m_font.setPixelSize(size);
    setFont(m_font);
    update();
}

int WrapLabel::pixelSize() const
{
    return m_font.pixelSize();
}

void WrapLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_font.setFamily(Utils::getFontFamily());
        setFont(m_font);
    }
    QLabel::changeEvent(event);
}
