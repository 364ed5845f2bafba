/*
 * Keeps a clamped percentage and two images, and repaints when one of them changes. The background
 * gives the widget its size in setPosition, so a background of another size takes effect on the
 * geometry at the next setPosition call. Ring mode draws an arc and leaves the foreground image
 * unused.
 */
#include "uikit/ProgressBar.h"

#include <QPainter>

ProgressBar::ProgressBar(const QString& background, const QString& foreground, bool ring, QWidget* parent)
    : QAbstractButton(parent), m_ring(ring), m_background(background), m_foreground(foreground)
{
}

ProgressBar::ProgressBar(const QPixmap& background, const QPixmap& foreground, bool ring, QWidget* parent)
    : QAbstractButton(parent), m_ring(ring), m_background(background), m_foreground(foreground)
{
}

ProgressBar::~ProgressBar() = default;

void ProgressBar::setValue(int value)
{
    m_value = qBound(0, value, 100);
    update();
}

void ProgressBar::setBackgroundPixmap(const QString& file)
{
    m_background = QPixmap(file);
    update();
}

void ProgressBar::setForegroundPixmap(const QString& file)
{
    m_foreground = QPixmap(file);
    update();
}

void ProgressBar::setPosition(int x, int y)
{
    setGeometry(x, y, m_background.width(), m_background.height());
    update();
}

void ProgressBar::setPosition(const QPoint& pos)
{
    setPosition(pos.x(), pos.y());
}

void ProgressBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(0, 0, m_background);
    if (m_ring) {
        p.setPen(QPen(QColor("#07b8fc"), 10));
        // Angles are in sixteenths of a degree: the arc starts at twelve o'clock and a negative
        // span runs clockwise, so 25 gives -1440, a quarter turn. The inset of 5 is half the pen
        // width and keeps the stroke inside the widget.
        p.drawArc(QRect(5, 5, width() - 10, height() - 10), 90 * 16, int(-m_value / 100.0 * 360 * 16));
    } else if (m_value > 0) {
        // Source and target rectangles are equal, so the image is cropped, not squeezed.
        const int w = m_value * width() / 100;
        p.drawPixmap(QRect(0, 0, w, m_foreground.height()), m_foreground, QRect(0, 0, w, m_foreground.height()));
    }
}

void ProgressBar::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
}
