#include "uikit/BasePopupWidget.h"

#include <QEvent>

#include "uikit/ImageButton.h"
#include "core/Utils.h"

#include <QLabel>
#include <QPainter>

BasePopupWidget::BasePopupWidget(QWidget* parent) : QWidget(parent)
{
    m_textFont = QFont(Utils::getFontFamily());
    m_textFont.setStyle(QFont::StyleNormal);
    initFrame();
}

BasePopupWidget::~BasePopupWidget() = default;

void BasePopupWidget::initFrame()
{
    // Only these flags: under Qt 5 the default title and menu hints a widget
    // reports would make the toolkit drop the frameless hint again.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setGeometry(0, 0, 1024, 600);
    setFocusPolicy(Qt::NoFocus);

    // Nothing is connected to the corner button; it only swallows taps in
    // the top-left corner.
    m_cornerButton = new ImageButton(this);
    m_cornerButton->setObjectName(QStringLiteral("popupCorner"));
    m_cornerButton->show();
    m_body = new ImageButton(this);
    m_body->setObjectName(QStringLiteral("popupBody"));

    m_textLabel = new QLabel(m_body);
    m_textLabel->setObjectName(QStringLiteral("popupText"));
    m_textLabel->setWordWrap(true);
    // Messages name files, networks and printers: shown as they stand.
    m_textLabel->setTextFormat(Qt::PlainText);
    m_textLabel->setFont(m_textFont);
    m_textLabel->setAlignment(Qt::AlignCenter);
    const QColor c = Utils::getColor(4);
    m_textLabel->setStyleSheet(
        QStringLiteral("QLabel{color:rgb(%1, %2, %3);}").arg(c.red()).arg(c.green()).arg(c.blue()));
    m_textLabel->show();

    setObjectName(QStringLiteral("BasePopupWidget"));
}

void BasePopupWidget::setTextFont(const QFont& font)
{
    m_textFont = font;
    m_textLabel->setFont(m_textFont);
}

void BasePopupWidget::setTextPixelSize(int size)
{
    m_textFont.setPixelSize(size);
    m_textLabel->setFont(m_textFont);
}

int BasePopupWidget::textPixelSize() const
{
    return m_textFont.pixelSize();
}

void BasePopupWidget::slot_Close()
{
    emit sig_popupClosed(true);
}

void BasePopupWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 127));
    p.drawRect(rect());
}

void BasePopupWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}
