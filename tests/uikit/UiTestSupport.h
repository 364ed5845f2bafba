#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QWidget>

// Finds a child by object name and type, or fails the test.
template <typename T>
T* child(QObject* parent, const QString& name)
{
    T* c = parent->findChild<T*>(name);
    if (!c)
        ADD_FAILURE() << "no child named " << name.toStdString();
    return c;
}

// Runs the event loop for ms milliseconds (deferred deletes included).
inline void spin(int ms = 0)
{
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (t.elapsed() < ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A widget rendered onto an opaque background.
inline QImage render(QWidget* w, const QColor& background = Qt::black)
{
    QImage img(w->size(), QImage::Format_ARGB32);
    img.fill(background);
    QPainter p(&img);
    w->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    p.end();
    return img;
}

// Saves every visible top-level window as <dir>/<name>[-n].png; returns the
// first file name, or "" when nothing was visible.
inline QString saveScreens(const QString& name)
{
    const QString dir = QStringLiteral(UIKIT_TEST_OUTPUT "/failures");
    QDir().mkpath(dir);
    QString first;
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        const QString file = QStringLiteral("%1/%2%3.png").arg(dir, name, n ? QStringLiteral("-%1").arg(n) : QString());
        render(w).save(file);
        if (first.isEmpty())
            first = file;
        ++n;
    }
    return first;
}
