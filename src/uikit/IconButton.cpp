/*
 * Paints a tile from up to two layers, a state image and an icon, with elided text under them. The
 * enabled and down states pick the image and the text colour at paint time, so the setters store a
 * value and ask for a repaint. textRect() and paintEvent() choose the state image by the same
 * order of tests and must be changed together, or the text leaves its place below the image. A
 * click also requests a key tone.
 */
#include "uikit/IconButton.h"

#include "uikit/KeyTone.h"
#include "core/Utils.h"

#include <QEvent>
#include <QPainter>

IconButton::IconButton(QWidget* parent) : QAbstractButton(parent)
{
    init();
}

IconButton::IconButton(const QString& normal, const QString& pressed, const QString& disabled,
                       const QString& icon, QWidget* parent)
    : QAbstractButton(parent), m_normal(normal), m_pressed(pressed), m_disabled(disabled), m_icon(icon)
{
    init();
}

IconButton::IconButton(const QPixmap& normal, const QPixmap& pressed, const QPixmap& disabled,
                       const QPixmap& icon, QWidget* parent)
    : QAbstractButton(parent), m_normal(normal), m_pressed(pressed), m_disabled(disabled), m_icon(icon)
{
    init();
}

IconButton::~IconButton() = default;

void IconButton::init()
{
    m_font = QFont(Utils::getFontFamily());
    connect(this, &QAbstractButton::clicked, this, &IconButton::beep);
}

void IconButton::setPosition(int x, int y)
{
    // Leaves room for about two text heights below the image: a 100-pixel image with a 20-pixel
    // font gives a height of 140. QFont::pixelSize() is -1 for a font sized in points, and qMax
    // turns that into no extra room.
    const int extra = m_compact ? 0 : 2 * qMax(0, m_font.pixelSize());
    setGeometry(x, y, m_normal.width(), m_normal.height() + extra);
    update();
}

void IconButton::setPosition(const QPoint& pos)
{
    setPosition(pos.x(), pos.y());
}

void IconButton::setFontSize(int pixelSize, bool bold)
{
    m_font.setPixelSize(pixelSize);
    m_font.setWeight(bold ? QFont::Bold : QFont::Normal);
    // The height depends on the font size, so the geometry is worked out again at the present
    // position.
    setPosition(x(), y());
    setFont(m_font);
    update();
}

void IconButton::setCompact(bool compact)
{
    // The geometry is not recalculated here, so a compact tile gets its smaller height from a
    // setPosition() or setFontSize() that follows.
    m_compact = compact;
    update();
}

void IconButton::setIcon(const QString& icon)
{
    m_icon = QPixmap(icon);
    update();
}

void IconButton::setIcon(const QPixmap& icon)
{
    m_icon = icon;
    update();
}

void IconButton::setTextAlignment(int alignment)
{
    m_alignment = alignment;
    update();
}

void IconButton::setTextColors(int normal, int pressed)
{
    m_normalColor = normal;
    m_pressedColor = pressed;
    update();
}

void IconButton::setElideMode(int mode)
{
    if (m_elideMode == mode)
        return;
    m_elideMode = mode;
    update();
}

void IconButton::setDisabledTextColor(int code)
{
    m_disabledColor = code;
    update();
}

QFont IconButton::textFont() const
{
    return m_font;
}

void IconButton::setTextFont(const QFont& font)
{
    m_font = font;
    setFont(m_font);
    update();
}

int IconButton::pixelSize() const
{
    return m_font.pixelSize();
}

void IconButton::mousePressed()
{
    // Changes the look without a click: setDown() emits no clicked(), so no tone is requested.
    setDown(true);
}

void IconButton::mouseReleased()
{
    setDown(false);
}

void IconButton::beep()
{
    KeyTone::request(220);
}

QRect IconButton::textRect() const
{
    const QPixmap* bg = nullptr;
    if (!isEnabled() && !m_disabled.isNull())
        bg = &m_disabled;
    else if (isDown() && !m_pressed.isNull())
        bg = &m_pressed;
    else if (!m_normal.isNull())
        bg = &m_normal;
    int h = bg ? bg->height() : 0;
    if (!m_icon.isNull() && m_compact)
        h = m_icon.height() - 10;
    QRect r = contentsRect();
    // Moving the top keeps the bottom edge where it was. For a tile 140 high with a 100-pixel
    // image and no margins, the rows 0 to 139 become 100 to 134 after the bottom is raised by 5.
    r.setTop(h);
    r.setBottom(r.bottom() - 5);
    return r;
}

QString IconButton::shownText() const
{
    // Measured with the widget's font, which is why the font setters pass m_font on to setFont().
    return fontMetrics().elidedText(text(), Qt::TextElideMode(m_elideMode), contentsRect().width());
}

void IconButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPixmap* bg = nullptr;
    if (!isEnabled() && !m_disabled.isNull()) {
        // A negative m_disabledColor means that none was set, and the normal colour is used.
        p.setPen(Utils::getColor(m_disabledColor >= 0 ? m_disabledColor : m_normalColor));
        bg = &m_disabled;
    } else if (isDown() && !m_pressed.isNull()) {
        p.setPen(Utils::getColor(m_pressedColor));
        bg = &m_pressed;
    } else {
        p.setPen(Utils::getColor(m_normalColor));
        if (!m_normal.isNull())
            bg = &m_normal;
    }
    int h = 0;
    if (bg) {
        p.drawPixmap((width() - bg->width()) / 2, 0, *bg);
        h = bg->height();
    }

    if (!m_icon.isNull()) {
        if (m_compact) {
            p.drawPixmap((width() - m_icon.width()) / 2, 0, m_icon);
            // In compact mode the icon sits at the top and decides where the text starts, 10
            // pixels above the icon's lower edge, whatever the background's height.
            h = m_icon.height() - 10;
        } else {
            p.drawPixmap((width() - m_icon.width()) / 2, (h - m_icon.height()) / 2, m_icon);
        }
    }

    const QString t = text();
    if (t.isEmpty())
        return;
    Q_UNUSED(h);
    p.drawText(textRect(), m_alignment, shownText());
}

void IconButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_font.setFamily(Utils::getFontFamily());
        setFont(m_font);
    }
    QAbstractButton::changeEvent(event);
}
