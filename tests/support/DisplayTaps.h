#pragma once
// A finger on the program's display: screens live in a graphics scene (the
// display may be turned), so a tap is a click on the view's window at the
// point where a control appears, and what it reaches is whatever the scene
// has there. A label lying over half a button shows up here, not in a click
// sent to the button itself.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <string>

#include "EventWait.h"

namespace taps {

// Lets the window finish what a change of screens leaves for the event loop
// (screens dropped from the stack go then), as it has long done by the time
// a person taps again.
inline void settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The popups on show, oldest first.
inline QList<QWidget*> shownPopups()
{
    QList<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("BasePopupWidget") && w->isVisible())
            out << w;
    return out;
}

// Where a point of a widget appears on the display.
inline QPoint onDisplay(QGraphicsView* display, QWidget* widget, const QPoint& local)
{
    QWidget* top = widget->window();
    QGraphicsProxyWidget* proxy = top->graphicsProxyWidget();
    if (!proxy)
        return widget->mapTo(top, local);
    const QPointF scenePos = proxy->mapToScene(QPointF(widget->mapTo(top, local)));
    return display->viewport()->mapTo(display, display->mapFromScene(scenePos));
}

// The widget a tap at this point of the display reaches, for messages.
inline QString underFinger(QGraphicsView* display, const QPoint& at)
{
    QGraphicsItem* item = display->itemAt(display->viewport()->mapFrom(display, at));
    auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(item);
    if (!proxy || !proxy->widget())
        return QStringLiteral("no widget");
    QWidget* top = proxy->widget();
    const QPoint inTop = proxy->mapFromScene(display->mapToScene(display->viewport()->mapFrom(display, at))).toPoint();
    QWidget* hit = top->childAt(inTop);
    if (!hit)
        hit = top;
    return QStringLiteral("%1 (%2)").arg(hit->objectName(), hit->metaObject()->className());
}

// A finger's tap at a point of the display.
inline void tapAt(QGraphicsView* display, const QPoint& at)
{
    QTest::mouseClick(display->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    waitUntil([] { return false; }, 30);
}

// Taps a point of a control; true when the control itself took it, else
// `why` says what the finger reached.
inline bool tapOn(QGraphicsView* display, QAbstractButton* b, const QPoint& local, std::string* why = nullptr)
{
    settle();
    const QPoint at = onDisplay(display, b, local);
    const QString under = underFinger(display, at);
    QSignalSpy clicked(b, &QAbstractButton::clicked);
    tapAt(display, at);
    if (clicked.count() == 1)
        return true;
    if (why)
        *why = QStringLiteral("tap at %1,%2 reached %3").arg(at.x()).arg(at.y()).arg(under).toStdString();
    return false;
}

// Taps the middle of a control; true when the control itself took it.
inline bool tapMiddle(QGraphicsView* display, QAbstractButton* b, std::string* why = nullptr)
{
    return tapOn(display, b, b->rect().center(), why);
}

// The named control of the surface once it is shown and enabled, or null.
inline QAbstractButton* control(QWidget* surface, const char* name, int ms = 20000)
{
    QAbstractButton* b = nullptr;
    waitUntil([&] {
        b = surface ? surface->findChild<QAbstractButton*>(QLatin1String(name)) : nullptr;
        return b && b->isVisible() && b->isEnabled();
    }, ms);
    return (b && b->isVisible() && b->isEnabled()) ? b : nullptr;
}

// A finger's tap in the middle of the named control of the surface, which
// must be there and take it.
inline void tapNamed(QGraphicsView* display, QWidget* surface, const char* name)
{
    QAbstractButton* b = control(surface, name);
    ASSERT_NE(b, nullptr) << name;
    std::string why;
    ASSERT_TRUE(tapMiddle(display, b, &why)) << name << ": " << why;
}

}  // namespace taps
