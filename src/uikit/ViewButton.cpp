/*
 * Draws a picture at its own size in the middle of the widget and, over it, an optional line of
 * text near the bottom. The constructors share init, which picks the font and ties clicks to a key
 * tone. The setters store values and ask for a repaint; paintEvent combines them with the button's
 * down state and the band from textRect.
 */
#include "uikit/ViewButton.h"

#include "uikit/KeyTone.h"
#include "core/Utils.h"

#include <QEvent>
#include <QPainter>

ViewButton::ViewButton(QWidget* parent) : QAbstractButton(parent)
{
    init();
}

ViewButton::ViewButton(const QString& picture, QWidget* parent) : QAbstractButton(parent), m_picture(picture)
{
    init();
}

ViewButton::ViewButton(const QPixmap& picture, QWidget* parent) : QAbstractButton(parent), m_picture(picture)
{
    init();
}

ViewButton::~ViewButton() = default;

void ViewButton::init()
{
    m_font = QFont(Utils::getFontFamily());
    // Qt emits clicked on a release inside the button or from click(), so the tone marks a
    // finished click, not the press.
    connect(this, &QAbstractButton::clicked, this, &ViewButton::beep);
}

void ViewButton::setPixmap(const QString& picture)
{
    m_picture = QPixmap(picture);
    update();
}

void ViewButton::setPixmap(const QPixmap& picture)
{
    m_picture = picture;
    update();
}

void ViewButton::setTextAlignment(int alignment)
{
    m_alignment = alignment;
    update();
}

void ViewButton::setTextColors(int normal, int pressed)
{
    m_normalColor = normal;
    m_pressedColor = pressed;
    update();
}

void ViewButton::setElideMode(int mode)
{
    if (m_elideMode == mode)
        return;
    m_elideMode = mode;
    update();
}

void ViewButton::setPixelSize(int size)
{
    m_font.setPixelSize(size);
    setFont(m_font);
    update();
}

QFont ViewButton::textFont() const
{
    return m_font;
}

void ViewButton::setTextFont(const QFont& font)
{
    m_font = font;
    setFont(m_font);
    update();
}

int ViewButton::pixelSize() const
{
    return m_font.pixelSize();
}

QRect ViewButton::textRect() const
{
    QRect r = contentsRect();
    // The band is one and a half times the pixel size: with a bottom of 99 and a 20 pixel font its
    // top is 99 - 30 = 69.
    r.setTop(int(r.bottom() - 1.5 * font().pixelSize()));
    return r;
}

void ViewButton::beep()
{
    KeyTone::request(220);
}

void ViewButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The picture is not scaled: one 120 wide in a widget 100 wide starts at -10 and loses 10
    // pixels on each side.
    if (!m_picture.isNull())
        p.drawPixmap((width() - m_picture.width()) / 2, (height() - m_picture.height()) / 2, m_picture);
    const QString t = text();
    if (t.isEmpty())
        return;
    p.setPen(Utils::getColor(isDown() ? m_pressedColor : m_normalColor));
    p.drawText(textRect(), m_alignment,
               p.fontMetrics().elidedText(t, Qt::TextElideMode(m_elideMode), contentsRect().width()));
}

void ViewButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_font.setFamily(Utils::getFontFamily());
        setFont(m_font);
    }
    QAbstractButton::changeEvent(event);
}
