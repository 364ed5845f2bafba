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

#include "ScreenShots.h"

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
