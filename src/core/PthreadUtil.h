#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include <pthread.h>
#include <semaphore.h>
#include <sys/time.h>
#include <time.h>

// Thin wrappers over POSIX threads and their locks. Every timed wait and sleep
// here runs on the monotonic clock, so a clock step (SNTP, RTC) never cuts a
// wait short or stretches it, and a signal never shortens a sleep.

class noncopyable {
protected:
    noncopyable() = default;
    ~noncopyable() = default;

public:
    noncopyable(const noncopyable&) = delete;
    noncopyable& operator=(const noncopyable&) = delete;
};

// Base of every background thread: a subclass implements threadMain() and is
// started with create(detached, stackSize). The owner stops it (its own flag
// plus a wake-up, or cancel()) and joins it before deleting the object.
class PThread : private noncopyable {
public:
    PThread();
    virtual ~PThread();

    // 0, or -1 attributes failed, -3 stack size refused, -10 creation failed
    // (also when this object's thread is still running), -11 detaching failed.
    // On a failure errno holds the system's reason (EBUSY: still running).
    int create(bool detached, size_t stackSize);
    // Waits for a joinable thread and returns its exit value. Returns null at
    // once for a detached thread, one never started or one already joined.
    void* join();
    // Requests cancellation of a running thread; nothing for one that was
    // never started, was joined, or (detached) has already ended.
    void cancel();
    // True from create() until threadMain() has ended (or was cancelled).
    bool isAlive() const;

    pthread_t handle() const { return m_thread; }
    bool isDetached() const { return m_detached; }

protected:
    virtual void* threadMain() = 0;

private:
    struct Shared {
        std::atomic<bool> running{false};
    };
    static void* threadEntry(void* arg);

    pthread_t m_thread{};
    bool m_detached = false;
    bool m_started = false;  // a handle exists that was not joined yet
    std::mutex m_joinLock;
    std::shared_ptr<Shared> m_shared;
};

class Mutex : private noncopyable {
public:
    Mutex();
    ~Mutex();
    void init();
    void lock();
    // 0 when locked, else the error number (EBUSY when held elsewhere).
    int tryLock();
    // Waits at most ms (> 0) milliseconds: 0, or the error number (ETIMEDOUT).
    int lock(int ms);
    void unlock();
    bool isLock() const { return m_locked; }
    void destory();
    pthread_mutex_t* native() { return &m_mutex; }

private:
    friend class Cond;
    pthread_mutex_t m_mutex;
    volatile bool m_locked = false;
};

class Cond : private noncopyable {
public:
    explicit Cond(Mutex& mutex);
    ~Cond();
    void init();
    void signal();
    void broadcast();
    // The bound mutex must be held by the caller; it is held again on return.
    int wait();
    // 0 when signalled, ETIMEDOUT after ms (> 0) milliseconds, or an error number.
    int wait(int ms);
    void destory();
    // The clock that timed waits measure against (CLOCK_MONOTONIC).
    clockid_t clock() const;

private:
    Mutex& _mutex;
    pthread_cond_t m_cond;
    pthread_condattr_t m_attr;
};

class Semaphore : private noncopyable {
public:
    explicit Semaphore(int value = 0);
    ~Semaphore();
    // Waits go on through interrupting signals; -1 when no semaphore is held.
    int wait();
    // -1 with errno ETIMEDOUT after ms milliseconds.
    int wait(int ms);
    int tryWait();
    int post();
    int getValue(int* value);
    int init(int value);

private:
    sem_t* m_sem = nullptr;
};

// Elapsed time on the monotonic clock.
class TimeCounter {
public:
    TimeCounter() { start(); }
    void start();
    void reset() { start(); }
    int64_t elapsedSeconds();
    int64_t elapsedMs();

    // Elapsed milliseconds between two (seconds, microseconds) readings, with
    // the borrow of one second when the end's microseconds are smaller.
    static int64_t diffMs(const struct timeval& from, const struct timeval& to);

private:
    struct timeval m_start{};
    struct timeval m_end{};
};

// Sleeps the full time on the monotonic clock, resuming after signals.
void msleep(int ms);
void ssleep(int seconds);

// Absolute monotonic deadline ms milliseconds from now.
struct timespec monotonicDeadline(int ms);

// 32-bit value into 4 bytes: least significant first when littleEndian.
int intToBytes(int value, uint8_t* bytes, bool littleEndian);
// 4 bytes, most significant first.
int bytesToInt(int& value, const uint8_t* bytes);
