/*
 * Keeps one mutex-guarded callback for the whole process and asks it anew at each call.
 */
#include "UsbPath.h"

#include <mutex>

namespace {
std::mutex g_lock;
std::function<QString()> g_source;
}  // namespace

void UsbPath::setSource(std::function<QString()> source)
{
    std::lock_guard<std::mutex> g(g_lock);
    g_source = std::move(source);
}

QString UsbPath::current()
{
    // The copy runs unlocked, so it cannot hold up setSource().
    std::function<QString()> source;
    {
        std::lock_guard<std::mutex> g(g_lock);
        source = g_source;
    }
    return source ? source() : QString();
}
