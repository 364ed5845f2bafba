#pragma once
// The whole program built in the test's own process: the board as such a
// test starts it, then its Application, the window shown, the home screen
// on top.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>

#include "shell/Application.h"
#include "BoardClient.h"
#include "ProgramSystem.h"
#include "shell/MainWindow.h"
#include "ShellTestSupport.h"
#include "uikit/WidgetType.h"
#include "shell/WindowScreenStack.h"

// The board as a test of the whole program starts it: the platform a little
// above its zero switch (homing is short), the FPGA configuration player
// ending with the given status, and the program's own settings file (its
// organisation and name) for what the test writes before the start.
inline void boardAtStart(int vmeStatus = 0)
{
    ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
    ASSERT_EQ("ok", BoardClient::command("height 8000"));
    installVme(vmeStatus);
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessel6K"));
}

// Starts the program and waits for its home screen; false when home did not
// come within the time (app and w are set either way).
inline bool startAtHome(std::unique_ptr<Application>& app, MainWindow*& w, int& argc, char** argv, int ms = 20000)
{
    app = std::make_unique<Application>(argc, argv);
    w = app->mainWindow();
    w->setVisible(true);
    MainWindow* const window = w;
    return waitFor(
        [window] {
            return window->screens().topWidget() && window->screens().topWidget()->widgetType() == WIDGET_MAIN;
        },
        ms);
}
