#pragma once

#include <atomic>

// Process-wide services are created lazily on first use through this holder
// and deleted at exit. Deletion runs in the reverse order of creation, except
// that a type marked "destroy last" (the log writer) always goes after all the
// others, so every other service may still log from its destructor.
//
// The accessor takes no lock: every singleton must be created on the GUI
// thread during start-up, before the threads that use it exist.

template <class T>
struct SingletonTraits {
    static constexpr bool destroyLast = false;
};

namespace singleton_detail {
// Adds a deleter to the exit list. Ignored once the list has been run.
void registerDeleter(void (*deleter)(), bool destroyLast);
// True once Singletons::shutdown() has started.
bool shutDown();
}  // namespace singleton_detail

class Singletons {
public:
    // Deletes every singleton created so far, newest first, the ones marked
    // "destroy last" at the very end. Runs by itself at exit (atexit) and may
    // be called earlier from main; a second call does nothing.
    static void shutdown();
};

template <class T>
class Singleton {
public:
    // Returns the object, creating it with its default constructor on first
    // use. A constructor that throws leaves the holder empty; the next call
    // tries again. After exit-time deletion a later call gets a fresh object
    // that is no longer deleted (it only lives until the process ends), so a
    // destructor that logs late never crashes the exit.
    static T* instance()
    {
        T* p = s_object.load(std::memory_order_acquire);
        if (p)
            return p;
        T* created = new T();
        T* older = s_object.exchange(created, std::memory_order_acq_rel);
        if (older && older != created)
            delete older;
        if (!s_registered.exchange(true))
            singleton_detail::registerDeleter(&Singleton<T>::destroy, SingletonTraits<T>::destroyLast);
        return created;
    }

    // True while the holder holds an object.
    static bool exists() { return s_object.load(std::memory_order_acquire) != nullptr; }

private:
    static void destroy()
    {
        T* p = s_object.exchange(nullptr, std::memory_order_acq_rel);
        delete p;
    }

    static inline std::atomic<T*> s_object{nullptr};
    static inline std::atomic<bool> s_registered{false};
};
