/*
 * Draws a button that is nothing but its text, cut with an ellipsis at the right when it is too
 * wide. The setters store a colour code, an alignment and a font and ask for a repaint, and
 * paintEvent reads them. Font changes go to m_font first and then to the widget through setFont.
 */
#include "uikit/TextButton.h"

#include "core/Utils.h"

#include <QEvent>
#include <QPainter>

TextButton::TextButton(QWidget* parent) : QAbstractButton(parent), m_font(Utils::getFontFamily())
{
}

TextButton::TextButton(const QString& text, QWidget* parent) : TextButton(parent)
{
    setText(text);
}

TextButton::~TextButton() = default;

void TextButton::setTextColor(int code)
{
    if (m_color == code)
        return;
    m_color = code;
    update();
}

void TextButton::setTextAlignment(int alignment)
{
    m_alignment = alignment;
    update();
}

void TextButton::setPixelSize(int size)
{
    m_font.setPixelSize(size);
    setFont(m_font);
    update();
}

QFont TextButton::textFont() const
{
    return m_font;
}

void TextButton::setTextFont(const QFont& font)
{
    m_font = font;
    setFont(m_font);
    update();
}

int TextButton::pixelSize() const
{
    return m_font.pixelSize();
}

void TextButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(Utils::getColor(m_color));
    const QRect r = contentsRect();
    p.drawText(r, m_alignment, p.fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
}

void TextButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Only the family follows the language; the pixel size stays as set.
        m_font.setFamily(Utils::getFontFamily());
        setFont(m_font);
    }
    QAbstractButton::changeEvent(event);
}
