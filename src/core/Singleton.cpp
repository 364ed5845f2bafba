#include "core/Singleton.h"

#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

struct ExitList {
    std::mutex lock;
    std::vector<void (*)()> ordinary;   // in order of creation
    std::vector<void (*)()> last;       // in order of creation
    bool done = false;
};

// Never freed: it must outlive every static destructor that might still
// reach a singleton.
ExitList& exitList()
{
    static ExitList* list = [] {
        auto* l = new ExitList;
        std::atexit(&Singletons::shutdown);
        return l;
    }();
    return *list;
}

}  // namespace

namespace singleton_detail {

void registerDeleter(void (*deleter)(), bool destroyLast)
{
    ExitList& l = exitList();
    std::lock_guard<std::mutex> g(l.lock);
    if (l.done)
        return;
    (destroyLast ? l.last : l.ordinary).push_back(deleter);
}

bool shutDown()
{
    ExitList& l = exitList();
    std::lock_guard<std::mutex> g(l.lock);
    return l.done;
}

}  // namespace singleton_detail

void Singletons::shutdown()
{
    ExitList& l = exitList();
    std::vector<void (*)()> order;
    {
        std::lock_guard<std::mutex> g(l.lock);
        if (l.done)
            return;
        l.done = true;
        order.assign(l.ordinary.rbegin(), l.ordinary.rend());
        order.insert(order.end(), l.last.rbegin(), l.last.rend());
    }
    // Deleters run without the list lock: a destructor may create or reach
    // another singleton.
    for (auto deleter : order)
        deleter();
}
