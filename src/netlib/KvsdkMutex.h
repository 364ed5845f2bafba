#pragma once

#include <pthread.h>

namespace kvsdk {

// One POSIX mutex with default attributes (not recursive).
class Mutex {
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock();
    bool tryLock();
    void unlock();

private:
    pthread_mutex_t m_mutex;
};

// Scoped lock: locks when built, unlocks when destroyed.
class MutexLocker {
public:
    explicit MutexLocker(Mutex* mutex);
    ~MutexLocker();
    MutexLocker(const MutexLocker&) = delete;
    MutexLocker& operator=(const MutexLocker&) = delete;

private:
    Mutex* m_mutex;
};

}  // namespace kvsdk
