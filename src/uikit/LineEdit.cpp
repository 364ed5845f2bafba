/*
 * Draws a one-line text box and keeps the real text apart from the displayed one. setText() and
 * setMasked() both go through refreshText(), which hands the base class either m_text or
 * asterisks. Painting uses that displayed text, cut with an ellipsis when it is too wide.
 */
#include "uikit/LineEdit.h"

#include "core/Utils.h"

#include <QEvent>
#include <QPainter>

LineEdit::LineEdit(QWidget* parent) : QAbstractButton(parent), m_font(Utils::getFontFamily())
{
}

LineEdit::LineEdit(const QString& text, QWidget* parent) : LineEdit(parent)
{
    setText(text);
}

LineEdit::~LineEdit() = default;

// Hides a base class method that is not virtual: a call through a QAbstractButton pointer would
// leave m_text unchanged.
void LineEdit::setText(const QString& text)
{
    m_text = text;
    refreshText();
}

void LineEdit::setMasked(bool masked)
{
    m_masked = masked;
    refreshText();
}

void LineEdit::refreshText()
{
    // A masked "abc" becomes "***", so text() returns the asterisks and storedText() the value.
    QAbstractButton::setText(m_masked ? QString(m_text.size(), QLatin1Char('*')) : m_text);
    update();
}

void LineEdit::setTextColor(int code)
{
    if (m_textColor == code)
        return;
    m_textColor = code;
    update();
}

void LineEdit::setFrameColor(int code)
{
    if (m_frameColor == code)
        return;
    m_frameColor = code;
    update();
}

void LineEdit::setBackgroundColor(int code)
{
    if (m_backgroundColor == code)
        return;
    m_backgroundColor = code;
    update();
}

void LineEdit::setTextAlignment(int alignment)
{
    if (m_alignment == alignment)
        return;
    m_alignment = alignment;
    update();
}

QFont LineEdit::textFont() const
{
    return m_font;
}

void LineEdit::setTextFont(const QFont& font)
{
    m_font = font;
    // The painter starts with the widget's font, so a change to m_font shows only once it is set
    // here.
    setFont(m_font);
    update();
}

void LineEdit::setPixelSize(int size)
{
    m_font.setPixelSize(size);
    setFont(m_font);
    update();
}

int LineEdit::pixelSize() const
{
    return m_font.pixelSize();
}

void LineEdit::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(0, 0, width(), height()), Utils::getColor(m_backgroundColor));
    // The 5 pixel pen is centred on the widget's edge, so about half of the frame is clipped.
    p.setPen(QPen(Utils::getColor(m_frameColor), 5));
    p.drawRoundedRect(QRect(0, 0, width(), height()), 5, 5);
    p.setPen(Utils::getColor(m_textColor));
    const QRect r = contentsRect();
    p.drawText(r, m_alignment, p.fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
}

void LineEdit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Only the family changes; the size held in m_font is kept.
        m_font.setFamily(Utils::getFontFamily());
        setFont(m_font);
    }
    QAbstractButton::changeEvent(event);
}
