/*
 * Draws a label's text from its own state: a colour code looked up at paint time, the font in
 * m_font, and an elide mode with text flags. The setters store their value and schedule a repaint.
 * Font changes also go through setFont(), because the painter and its metrics take their font from
 * the widget and not from m_font.
 */
#include "uikit/HLLabel.h"

#include "core/Utils.h"

#include <QEvent>
#include <QPainter>

HLLabel::HLLabel(int colorCode, QWidget* parent) : QLabel(parent), m_color(colorCode)
{
    m_font = QFont(Utils::getFontFamily());
    m_font.setWeight(QFont::Normal);
    m_font.setStyle(QFont::StyleNormal);
    setTextFormat(Qt::PlainText);
}

HLLabel::HLLabel(const QString& text, int colorCode, QWidget* parent) : HLLabel(colorCode, parent)
{
    setText(text);
}

HLLabel::~HLLabel() = default;

void HLLabel::setTextColor(int code)
{
    if (m_color == code)
        return;
    m_color = code;
    update();
}

void HLLabel::setElideMode(int mode, int flags)
{
    m_elideMode = mode;
    m_textFlags = flags;
    update();
}

void HLLabel::setFontSize(int pixelSize, bool bold)
{
    m_font.setPixelSize(pixelSize);
    m_font.setWeight(bold ? QFont::Bold : QFont::Normal);
    setFont(m_font);
    update();
}

QFont HLLabel::textFont() const
{
    return m_font;
}

void HLLabel::setTextFont(const QFont& font)
{
    m_font = font;
    setFont(m_font);
    update();
}

int HLLabel::pixelSize() const
{
    return m_font.pixelSize();
}

void HLLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(Utils::getColor(m_color));
    const QString t = text();
    if (t.isEmpty())
        return;
    const QRect r = contentsRect();
    // Eliding needs the flags to be exactly Qt::TextSingleLine. With other flags, such as
    // Qt::TextWordWrap, the whole text is laid out in the rectangle without an ellipsis.
    if (m_textFlags == Qt::TextSingleLine)
        p.drawText(r, int(alignment()), p.fontMetrics().elidedText(t, Qt::TextElideMode(m_elideMode), r.width()));
    else
        p.drawText(r, m_textFlags | int(alignment()), t);
}

void HLLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Replaces the family alone, so the size and weight set earlier survive a language change.
        m_font.setFamily(Utils::getFontFamily());
        setFont(m_font);
    }
    QLabel::changeEvent(event);
}

void HLLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    emit doubleClicked();
    QLabel::mouseDoubleClickEvent(event);
}
