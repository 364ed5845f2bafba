/*
 * Paints a button from one of three state images with text drawn over it. Each paint picks the
 * image and colour from the enabled and down states, falling back when an image is null, so a
 * button without images still shows its text. The setters store values and schedule a repaint; the
 * size is taken from the normal image in setPosition() alone. A click also requests a key tone.
 */
#include "uikit/ImageButton.h"

#include "uikit/KeyTone.h"
#include "core/Utils.h"

#include <QEvent>
#include <QPainter>

ImageButton::ImageButton(QWidget* parent) : QAbstractButton(parent)
{
    init();
}

ImageButton::ImageButton(const QString& normal, const QString& pressed, const QString& disabled,
                         QWidget* parent)
    : QAbstractButton(parent), m_normal(normal), m_pressed(pressed), m_disabled(disabled)
{
    init();
}

ImageButton::ImageButton(const QPixmap& normal, const QPixmap& pressed, const QPixmap& disabled,
                         QWidget* parent)
    : QAbstractButton(parent), m_normal(normal), m_pressed(pressed), m_disabled(disabled)
{
    init();
    // Buttons built from pixmaps start with colour code 4 for the normal text, while those built
    // from file names keep the member's default of 0.
    m_normalColor = 4;
}

ImageButton::~ImageButton() = default;

void ImageButton::init()
{
    m_font = QFont(Utils::getFontFamily());
    connect(this, &QAbstractButton::clicked, this, &ImageButton::beep);
}

void ImageButton::setPosition(int x, int y)
{
    // A null normal image has zero width and height, so a button without images needs its size
    // from setGeometry() instead.
    setGeometry(x, y, m_normal.width(), m_normal.height());
    update();
}

void ImageButton::setPosition(const QPoint& pos)
{
    setPosition(pos.x(), pos.y());
}

void ImageButton::setPixmaps(const QString& normal, const QString& pressed, const QString& disabled)
{
    m_normal = QPixmap(normal);
    m_pressed = QPixmap(pressed);
    m_disabled = QPixmap(disabled);
    // The geometry stays as it was; after a change to images of another size, setPosition() has to
    // be called again to fit it.
    update();
}

void ImageButton::setPixmaps(const QPixmap& normal, const QPixmap& pressed, const QPixmap& disabled)
{
    m_normal = normal;
    m_pressed = pressed;
    m_disabled = disabled;
    update();
}

void ImageButton::setTextAlignment(int alignment, int lines)
{
    m_alignment = alignment;
    m_lines = lines;
    update();
}

void ImageButton::setTextColors(int normal, int pressed)
{
    m_normalColor = normal;
    m_pressedColor = pressed;
    update();
}

void ImageButton::setElideMode(int mode, int flags)
{
    m_elideMode = mode;
    m_textFlags = flags;
    update();
}

QFont ImageButton::textFont() const
{
    return m_font;
}

void ImageButton::setTextFont(const QFont& font)
{
    m_font = font;
    setFont(m_font);
    update();
}

void ImageButton::setPixelSize(int size)
{
    m_font.setPixelSize(size);
    setFont(m_font);
    update();
}

int ImageButton::pixelSize() const
{
    return m_font.pixelSize();
}

void ImageButton::mousePressed()
{
    // Gives the pressed look without emitting clicked(), so no tone follows.
    setDown(true);
}

void ImageButton::mouseReleased()
{
    setDown(false);
}

void ImageButton::beep()
{
    KeyTone::request(220);
}

void ImageButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!isEnabled() && !m_disabled.isNull()) {
        p.setPen(Utils::getColor(m_normalColor));
        p.drawPixmap(0, 0, m_disabled);
    } else if (isDown() && !m_pressed.isNull()) {
        p.setPen(Utils::getColor(m_pressedColor));
        p.drawPixmap(0, 0, m_pressed);
    } else if (m_normal.isNull()) {
        p.setPen(Utils::getColor(m_normalColor));
    } else {
        p.setPen(Utils::getColor(m_normalColor));
        // Centres the normal image in a taller button: a height of 100 and an image of 60 give y =
        // 20. In a button of the same or smaller height it starts at 0, never above the top edge.
        const int y = height() > m_normal.height() ? (height() - m_normal.height()) / 2 : 0;
        p.drawPixmap(0, y, m_normal);
    }

    const QString t = text();
    if (t.isEmpty())
        return;
    const QRect r = contentsRect();
    const QFontMetrics fm = p.fontMetrics();
    if (m_textFlags == Qt::TextSingleLine) {
        p.drawText(r, m_alignment, fm.elidedText(t, Qt::TextElideMode(m_elideMode), r.width()));
    } else {
        // elidedText() knows a single width, so the room of all lines is given as one long line: 2
        // lines of 200 pixels allow 399. The text is shortened first and then laid out by the
        // flags.
        const QString elided = fm.elidedText(t, Qt::TextElideMode(m_elideMode), m_lines * r.width() - 1);
        p.drawText(r, m_textFlags | m_alignment, elided);
    }
}

void ImageButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Size and weight stay as they were; the family alone is looked up again.
        m_font.setFamily(Utils::getFontFamily());
        setFont(m_font);
    }
    QAbstractButton::changeEvent(event);
}
