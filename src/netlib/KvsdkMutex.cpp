/*
 * Wraps a pthread mutex, plus a scope guard that holds it from construction to destruction.
 */
#include "netlib/KvsdkMutex.h"

#include <cassert>

namespace kvsdk {

Mutex::Mutex() { pthread_mutex_init(&m_mutex, nullptr); }
Mutex::~Mutex() { pthread_mutex_destroy(&m_mutex); }
void Mutex::lock() { pthread_mutex_lock(&m_mutex); }
bool Mutex::tryLock() { return pthread_mutex_trylock(&m_mutex) == 0; }
void Mutex::unlock() { pthread_mutex_unlock(&m_mutex); }

// The mutex must outlive the locker, which keeps only a pointer.
MutexLocker::MutexLocker(Mutex* mutex) : m_mutex(mutex)
{
    assert(m_mutex);
    m_mutex->lock();
}

MutexLocker::~MutexLocker() { m_mutex->unlock(); }

}  // namespace kvsdk
