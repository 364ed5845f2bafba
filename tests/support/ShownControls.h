#pragma once
// What the whole program's window shows, for the tests that drive it by the
// object names of its controls: a tap on a control of a screen or a popup
// once it is shown and enabled, and the screen on top of the window's stack.

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

#include "PrintScreenTestSupport.h"
#include "ShellTestSupport.h"
#include "shell/MainWindow.h"
#include "shell/WindowScreenStack.h"

// The type of the screen on top of the window (-1 when none).
inline int topScreenType(MainWindow* w)
{
    return w->screens().topWidget() ? int(w->screens().topWidget()->widgetType()) : -1;
}

// A tap on the named control of what is shown, once it is there and
// enabled.
inline void tapShown(const char* name)
{
    QWidget* c = nullptr;
    ASSERT_TRUE(waitFor([&] { return (c = findVisible(QString::fromLatin1(name))) && c->isEnabled(); }, 20000))
        << name;
    click(c);
}

// The window's top screen becomes the given type within ms.
inline void expectTopScreen(MainWindow* w, int type, int ms = 20000)
{
    ASSERT_TRUE(waitFor([&] { return topScreenType(w) == type; }, ms))
        << "top is " << topScreenType(w) << ", not " << type;
}
