#pragma once
// The system services a test program hands to what it tests when no
// Application runs (an Application makes and hands out its own).

#include "system/SystemManager.h"

// One set per test program, made on first use on the test's main thread and
// deleted at exit.
inline SystemManager& testSystem()
{
    static SystemManager system;
    return system;
}
