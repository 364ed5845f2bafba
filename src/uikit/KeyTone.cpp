/*
 * Keeps one process-wide tone handler and passes requests on to it once one is set.
 */
#include "uikit/KeyTone.h"

#include <utility>

namespace {
KeyTone::Handler& handler()
{
    static KeyTone::Handler h;
    return h;
}
}  // namespace

void KeyTone::setHandler(Handler h)
{
    handler() = std::move(h);
}

void KeyTone::request(int milliseconds)
{
    if (handler())
        handler()(milliseconds);
}
