/*
 * Keeps one button per active condition in m_icons and a blink flag per type in m_blink, with a
 * single timer driving all blinking. setStatus adds or removes a button and then has
 * updateStatusButton lay out the row again. Switching a status either way clears its blink flag,
 * so startBlink must come after setStatus. Clicks on the buttons leave as one signal carrying the
 * type.
 */
#include "uikit/StatusBar.h"

#include "uikit/HLLabel.h"
#include "uikit/ViewButton.h"

#include <QPainter>
#include <QPixmap>

namespace {
// Indexed by ButtonType, so the order must follow the enum and the length must match kTypeCount.
const char* const kIcons[] = {
    ":/icon1/status_udisk", ":/icon1/status_eth",  ":/icon1/status_wifi",
    ":/icon1/status_hotspot", ":/icon1/status_device", ":/icon1/status_warning",
    ":/icon1/status_tran",  ":/icon1/status_copy", ":/icon1/status_KVCloud",
};

std::function<QString()>& nameSource()
{
    // Shared by all bars and built on first use, so it can be set before a bar exists.
    static std::function<QString()> source;
    return source;
}

// These kinds keep the blinking alive. A flag on another kind doesn't count by itself; its icon
// toggles only while one of these blinks too.
bool isBlinkKind(int type)
{
    return type == BUTTON_UDISK || type == BUTTON_ETH || type == BUTTON_WIFI || type == BUTTON_HOTSPOT ||
           type == BUTTON_WARNING;
}
}  // namespace

StatusBar::StatusBar(QWidget* parent) : QWidget(parent)
{
    qRegisterMetaType<ButtonType>("ButtonType");
    setObjectName(QStringLiteral("StatusBar"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
    setFocusPolicy(Qt::NoFocus);
    const QSize size = barSize();
    setFixedSize(size);
    connect(&m_timer, &QTimer::timeout, this, &StatusBar::slot_timeout);
    m_exclusive << BUTTON_ETH << BUTTON_WIFI << BUTTON_HOTSPOT;

    m_nameLabel = new HLLabel(0, this);
    m_nameLabel->setObjectName(QStringLiteral("machineName"));
    m_nameLabel->setGeometry(QRect(QPoint(1, 1), QPoint(size.width() / 2, size.height())));
    m_nameLabel->setContentsMargins(10, 5, 0, 0);
    m_nameLabel->setFontSize(int(0.7 * size.height()), true);
    setMachineName(QString());
}

StatusBar::~StatusBar() = default;

QSize StatusBar::barSize()
{
    // The image serves here for its size alone; paintEvent fills the bar with plain black.
    return QPixmap(QStringLiteral(":/bg1/statusBar_bg")).size();
}

void StatusBar::setMachineNameSource(std::function<QString()> source)
{
    nameSource() = std::move(source);
}

void StatusBar::setMachineName(const QString& name)
{
    if (!name.isEmpty())
        m_nameLabel->setText(name);
    else
        m_nameLabel->setText(nameSource() ? nameSource()() : QString());
}

QString StatusBar::machineName() const
{
    return m_nameLabel->text();
}

void StatusBar::removeIcon(ButtonType type)
{
    // take() yields null for a type without an icon, which makes a repeated removal harmless.
    ViewButton* b = m_icons.take(type);
    if (!b)
        return;
    disconnect(b, &QAbstractButton::clicked, this, &StatusBar::slot_btnClicked);
    b->hide();
    // Deletion is deferred because the removal may be running inside this button's own click
    // signal.
    b->deleteLater();
}

void StatusBar::setStatus(ButtonType type, bool on)
{
    if (on) {
        if (m_exclusive.contains(type)) {
            // The list includes the type itself, so switching on Wi-Fi again replaces its button
            // too, and a pointer obtained earlier from icon() must not be kept.
            for (ButtonType t : qAsConst(m_exclusive)) {
                if (m_icons.contains(t)) {
                    stopBlink(t);
                    removeIcon(t);
                    updateStatusButton();
                }
            }
        }
        stopBlink(type);
        if (!m_icons.contains(type) && int(type) >= 0 && int(type) < kTypeCount) {
            auto* b = new ViewButton(QString::fromLatin1(kIcons[type]), this);
            b->setObjectName(QStringLiteral("statusIcon_%1").arg(int(type)));
            m_icons.insert(type, b);
            connect(b, &QAbstractButton::clicked, this, &StatusBar::slot_btnClicked);
        }
        updateStatusButton();
    } else {
        stopBlink(type);
        removeIcon(type);
        updateStatusButton();
    }
}

void StatusBar::startBlink(ButtonType type)
{
    if (int(type) < 0 || int(type) >= kTypeCount)
        return;
    m_blink[type] = true;
    if (!m_timer.isActive())
        m_timer.start(300);
}

bool StatusBar::anyBlinking() const
{
    for (int t = 0; t < kTypeCount; ++t) {
        if (m_blink[t] && isBlinkKind(t))
            return true;
    }
    return false;
}

void StatusBar::stopBlink(ButtonType type)
{
    if (int(type) < 0 || int(type) >= kTypeCount)
        return;
    m_blink[type] = false;
    // Another type may still need the shared timer.
    if (!anyBlinking())
        m_timer.stop();
}

void StatusBar::updateStatusButton()
{
    const QSize slot = QPixmap(QString::fromLatin1(kIcons[BUTTON_UDISK])).size();
    const int iw = slot.width();
    const int ih = slot.height();
    int n = 0;
    for (int t = 0; t < kTypeCount; ++t) {
        ViewButton* b = m_icons.value(ButtonType(t), nullptr);
        if (!b)
            continue;
        // Only icons present advance n, so the row has no gaps. With a bar 1024 wide and a slot 40
        // wide, the first sits at 964 and the second at 904; each is 50 wide, leaving 10 between
        // them.
        const int x = int(width() - 1.5 * iw - 1.5 * n * iw);
        b->setGeometry(x, (height() - ih) / 2 + 1, iw + 10, ih);
        // Also brings back an icon that blinking had left hidden.
        b->show();
        ++n;
    }
    update();
}

void StatusBar::showDefaultIcons()
{
    setStatus(BUTTON_UDISK, true);
    setStatus(BUTTON_ETH, true);
}

void StatusBar::slot_btnClicked()
{
    for (auto it = m_icons.constBegin(); it != m_icons.constEnd(); ++it) {
        if (it.value() == sender()) {
            emit imageButtonClicked(int(it.key()));
            // The receiver may have changed m_icons, so the iterator must not be used after the
            // signal.
            return;
        }
    }
}

void StatusBar::slot_timeout()
{
    if (!anyBlinking())
        return;
    // One phase for all icons keeps them in step.
    m_phase = !m_phase;
    for (auto it = m_icons.constBegin(); it != m_icons.constEnd(); ++it) {
        if (m_blink[it.key()])
            it.value()->setVisible(m_phase);
    }
}

void StatusBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}
