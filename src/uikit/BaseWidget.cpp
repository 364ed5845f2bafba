/*
 * Builds the frame a page shares: a fixed size, a title, a back button and a popup manager of its
 * own. showNewPopup() hands a dialog to that manager; later calls change or close the newest one,
 * and hiding the page closes them all. A page is left through changeWidget(), which disables it
 * before it emits the signal. The empty virtual methods are hooks for subclasses.
 */
#include "uikit/BaseWidget.h"

#include "uikit/HLLabel.h"
#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "uikit/StatusBar.h"

#include <QEvent>
#include <QFrame>

namespace {
void addLine(QWidget* parent, const QRect& r)
{
    auto* line = new QFrame(parent);
    line->setGeometry(r);
    line->setStyleSheet(QStringLiteral("background-color: #1F1F1F;"));
    line->setFocusPolicy(Qt::NoFocus);
    line->setEnabled(true);
}
}  // namespace

BaseWidget::BaseWidget(WidgetType type, const QString&, QWidget* parent)
    : QWidget(parent), m_type(type), m_popupManager(new PopupManager)
{
    // A queued connection can carry the argument of sig_widgetChanged only if its type is
    // registered under this name.
    qRegisterMetaType<WidgetType>("WidgetType");
    // The size comes before the children, which are placed from width() and height(). WIDGET_INPUT
    // takes all 600 rows; the other types leave the status bar's height free.
    if (type == WIDGET_INPUT)
        setFixedSize(1024, 600);
    else
        setFixedSize(1024, 600 - StatusBar::barSize().height());

    m_title = new HLLabel(1, this);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_title->setFontSize(20, true);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_title->setGeometry(30, 15, width(), 25);

    m_back = new ImageButton(QStringLiteral(":/icon1/back"), QStringLiteral(":/icon1/back_press"),
                             QStringLiteral(":/icon1/back_disable"), this);
    m_back->setObjectName(QStringLiteral("btnBack"));
    const QSize bs = m_back->normalPixmap().size();
    m_back->setGeometry(width() - bs.width(), height() - bs.height(), bs.width(), bs.height());
    // A QRect made of two points includes both corners, so the line is 2 pixels high. On a button
    // 200 wide it runs from x = 30 to 169.
    addLine(m_back, QRect(QPoint(30, 0), QPoint(bs.width() - 31, 1)));
    connect(m_back, &QAbstractButton::clicked, this, &BaseWidget::slot_btnBackClicked);
}

BaseWidget::~BaseWidget()
{
    // The manager was made without a parent, so the page has to free it.
    delete m_popupManager;
}

// Call it once, before the page is shown: each call adds a line, and a child added to a visible
// page stays hidden until its own show().
void BaseWidget::useSecondaryBackButton()
{
    m_back->setPixmaps(QStringLiteral(":/icon1/back2"), QStringLiteral(":/icon1/back2_press"),
                       QStringLiteral(":/icon1/back2_disable"));
    const QSize bs = m_back->normalPixmap().size();
    m_back->setGeometry(width() - bs.width() - 30, height() - bs.height(), bs.width(), bs.height());
    addLine(this, QRect(QPoint(30, m_back->y()), QPoint(width() - 31, m_back->y() + 1)));
}

void BaseWidget::setTitle(const QString& title)
{
    m_title->setText(title);
}

void BaseWidget::updateWidget()
{
}

void BaseWidget::slot_btnBackClicked()
{
}

void BaseWidget::retranslate()
{
}

void BaseWidget::changeWidget(WidgetType type, const QString& data)
{
    // Disabled first, so that another tap cannot ask for a second screen meanwhile. This class
    // does not enable the page again.
    setEnabled(false);
    emit sig_widgetChanged(type, data);
}

void BaseWidget::showNewPopup(PopupDialog* dialog, const QString& icon, const QString& first,
                              const QString& second)
{
    if (!dialog) {
        LOGE("%s error", "showNewPopup");
        return;
    }
    m_popupManager->addPopup(dialog);
    dialog->setIcon(icon);
    dialog->setButtonTexts(first, second, 0, 0);
}

PopupDialog* BaseWidget::lastPopup()
{
    return m_popupManager->lastDialog();
}

void BaseWidget::deletePopupWidget()
{
    // With no popup the manager logs and hands out its inert dialog, whose
    // signal reaches no one.
    m_popupManager->lastPopup()->slot_Close();
}

void BaseWidget::setPopupText(const QString& text, int pixelSize)
{
    // lastPopup() never returns null, so without this check the text would land on the manager's
    // inert dialog.
    if (m_popupManager->count() == 0)
        return;
    BasePopupWidget* p = m_popupManager->lastPopup();
    if (pixelSize > 0)
        p->setTextPixelSize(pixelSize);
    p->setText(text);
}

void BaseWidget::hideEvent(QHideEvent* event)
{
    // Popups are windows of their own and would not vanish merely because the page does.
    m_popupManager->closeAll();
    QWidget::hideEvent(event);
}

void BaseWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}
