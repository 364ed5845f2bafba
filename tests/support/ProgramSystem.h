#pragma once
// The running program's system services: the set its Application hands out.

#include <QCoreApplication>

#include <cstdlib>

#include "shell/Application.h"
#include "system/SystemManager.h"

// The test's Application must exist: without one the test program stops here.
inline SystemManager& programSystem()
{
    auto* app = qobject_cast<Application*>(QCoreApplication::instance());
    if (!app)
        std::abort();
    return app->systemServices();
}
