#pragma once
// A finger on the whole program's display: taps go to the window system at
// a point of the display (through the graphics view that shows the window
// and its popups), never to a control itself, so a label or popup lying over
// a button takes the tap as it would on the printer.

#include "MainWindow.h"
#include "RotatableWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <string>

class DisplayTaps {
public:
    explicit DisplayTaps(MainWindow* window) : m_window(window) {}

    QGraphicsView* display() const { return m_window->scene()->view(); }

    // Where a point of a widget appears on the display.
    QPoint onDisplay(QWidget* widget, const QPoint& local) const
    {
        QWidget* top = widget->window();
        QGraphicsProxyWidget* proxy = top->graphicsProxyWidget();
        if (!proxy)
            return widget->mapTo(top, local);
        const QPointF scenePos = proxy->mapToScene(QPointF(widget->mapTo(top, local)));
        return display()->viewport()->mapTo(display(), display()->mapFromScene(scenePos));
    }

    // The widget a tap at this point reaches, for messages.
    QString underFinger(const QPoint& at) const
    {
        QGraphicsItem* item = display()->itemAt(display()->viewport()->mapFrom(display(), at));
        auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(item);
        if (!proxy || !proxy->widget())
            return QStringLiteral("no widget");
        QWidget* top = proxy->widget();
        const QPoint inTop =
            proxy->mapFromScene(display()->mapToScene(display()->viewport()->mapFrom(display(), at))).toPoint();
        QWidget* hit = top->childAt(inTop);
        if (!hit)
            hit = top;
        return QStringLiteral("%1 (%2)").arg(hit->objectName(), hit->metaObject()->className());
    }

    // Taps the middle of a control: true when the control itself took it,
    // else `why` names what did.
    bool tapMiddle(QAbstractButton* b, std::string* why = nullptr)
    {
        settle();
        const QPoint at = onDisplay(b, b->rect().center());
        const QString under = underFinger(at);
        QSignalSpy clicked(b, &QAbstractButton::clicked);
        QTest::mouseClick(display()->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        spin(30);
        if (clicked.count() == 1)
            return true;
        if (why)
            *why = QStringLiteral("tap at %1,%2 reached %3").arg(at.x()).arg(at.y()).arg(under).toStdString();
        return false;
    }

    // Lets queued events and deletions run.
    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    static void spin(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }

private:
    MainWindow* m_window;
};
