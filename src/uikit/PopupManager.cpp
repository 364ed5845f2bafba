#include "uikit/PopupManager.h"

#include "core/LogWrite.h"
#include "uikit/PopupDialog.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

// The display's graphics scene keeps its popups in a stack and, when one of
// them is hidden, hides every popup opened after it. A popup must stay until
// it is answered or closes itself, so this filter on the application lets
// the hiding of a popup through and then shows again the popups the scene
// hid along with it. It covers every popup, whoever hides it (a manager, a
// timer, the window).
class PopupStackGuard : public QObject {
public:
    static void install()
    {
        static QPointer<PopupStackGuard> guard;
        if (guard || !qApp)
            return;
        guard = new PopupStackGuard(qApp);
        qApp->installEventFilter(guard);
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Hide || !qobject_cast<BasePopupWidget*>(object)
            || !static_cast<QWidget*>(object)->isWindow())
            return false;
        if (m_hiding) {
            // Hidden by the scene while another popup goes.
            if (object != m_hiding)
                m_swept.append(static_cast<QWidget*>(object));
            return false;
        }
        // Deliver the hide here, so that what it sweeps along is seen.
        m_hiding = object;
        m_swept.clear();
        QCoreApplication::sendEvent(object, event);
        m_hiding = nullptr;
        const QList<QPointer<QWidget>> swept = m_swept;
        m_swept.clear();
        for (const QPointer<QWidget>& p : swept)
            if (p && p != object && !p->isVisible())
                p->show();
        return true;
    }

private:
    using QObject::QObject;

    QObject* m_hiding = nullptr;
    QList<QPointer<QWidget>> m_swept;
};

}  // namespace

PopupManager::PopupManager(QObject* parent) : QObject(parent)
{
    PopupStackGuard::install();
}

PopupManager::~PopupManager()
{
    closeAll();
    delete m_inert;
}

void PopupManager::prune()
{
    // A popup can go before the manager hears of it (a message popup that
    // deletes itself on close, a parent screen deleted first).
    m_popups.removeAll(QPointer<QWidget>());
}

void PopupManager::addPopup(QWidget* popup)
{
    if (!popup)
        return;
    prune();
    m_popups.append(popup);
    connect(popup, SIGNAL(sig_popupClosed()), this, SLOT(deletePopup()));
    popup->show();
}

void PopupManager::removePopup(QWidget* popup)
{
    prune();
    for (int i = 0; i < m_popups.size(); ++i) {
        if (m_popups.at(i) == popup) {
            popup->close();
            popup->deleteLater();
            m_popups.removeAt(i);
            return;
        }
    }
}

void PopupManager::deletePopup()
{
    QObject* s = sender();
    if (!s || s->objectName() != QLatin1String("BasePopupWidget") || !s->isWidgetType())
        return;
    removePopup(static_cast<QWidget*>(s));
}

void PopupManager::closeAll()
{
    prune();
    while (!m_popups.isEmpty()) {
        QPointer<QWidget> p = m_popups.takeLast();
        if (!p)
            continue;
        p->close();
        if (p)
            p->deleteLater();
    }
}

PopupDialog* PopupManager::inert()
{
    if (!m_inert)
        m_inert = new PopupDialog(PopupDialog::Inert{});
    return m_inert;
}

BasePopupWidget* PopupManager::lastPopup()
{
    prune();
    if (m_popups.isEmpty()) {
        LOGE("%s Error", "lastPopup");
        return inert();
    }
    if (auto* p = qobject_cast<BasePopupWidget*>(m_popups.last().data()))
        return p;
    LOGE("%s Error", "lastPopup");
    return inert();
}

PopupDialog* PopupManager::lastDialog()
{
    BasePopupWidget* p = lastPopup();
    if (auto* d = qobject_cast<PopupDialog*>(p))
        return d;
    LOGE("%s Error", "lastPopup");
    return inert();
}

int PopupManager::count() const
{
    int n = 0;
    for (const auto& p : m_popups)
        n += p ? 1 : 0;
    return n;
}

bool PopupManager::isInert(const QWidget* popup) const
{
    return popup && popup == m_inert;
}
