/*
 * Exercises the thread base class, the sleep and wait primitives, and the time and byte order
 * helpers. Small PThread subclasses give threads with different ends: one stops on a flag, one has
 * to be cancelled, one returns at once and one waits to be released. The tests put create, join
 * and cancel in various orders around them and look at isAlive() in between. Timing tests compare
 * elapsed time with the requested wait, partly while a second thread keeps interrupting the
 * waiting one with signals.
 */
#include <atomic>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <future>

#include <gtest/gtest.h>

#include "core/PthreadUtil.h"

namespace {

// Reads the monotonic clock, so setting the wall clock does not disturb a measurement. Cutting
// both readings to whole milliseconds does no harm to the lower bounds: once 300 ms have passed,
// the difference is at least 300.
int64_t nowMs()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

class Worker : public PThread {
public:
    // Atomic because the test thread sets it while the worker is reading it.
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};

protected:
    void* threadMain() override
    {
        while (!stop.load()) {
            rounds++;
            msleep(1);
        }
        // An arbitrary non-null value, which lets the tests tell a real result from the nullptr
        // that join() gives when there is nothing to join.
        return reinterpret_cast<void*>(0x55);
    }
};

// Never leaves its loop by itself, and the semaphore is never posted. The explicit cancellation
// point comes round after each wait of at most 50 ms, so a cancel request is acted on soon.
class Blocked : public PThread {
public:
    Semaphore sem{0};

protected:
    void* threadMain() override
    {
        for (;;) {
            pthread_testcancel();
            sem.wait(50);
        }
        return nullptr;
    }
};

class Quick : public PThread {
protected:
    void* threadMain() override { return nullptr; }
};

// Runs until the test lets it go.
class Held : public PThread {
public:
    // Starts at 0, so the thread blocks until the test posts once.
    Semaphore go{0};

protected:
    void* threadMain() override
    {
        go.wait();
        return nullptr;
    }
};

TEST(PThread, CreateResults)
{
    Worker w;
    testing::internal::CaptureStdout();
    errno = 0;
    // 1024 bytes is below the smallest stack a thread may have. The pthread calls return their
    // error instead of setting errno, so create() has to store EINVAL there itself.
    EXPECT_EQ(-3, w.create(false, 1024));
    EXPECT_EQ(EINVAL, errno);  // the reason is left for the caller's message
    EXPECT_FALSE(w.isAlive());
    EXPECT_EQ(0, w.create(false, 524288));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("[***stack_size = 512k\n"));
    EXPECT_NE(std::string::npos, out.find("[***guard_size = "));
    EXPECT_TRUE(w.isAlive());
    // The refused call must leave the running thread's handle intact, since the join below still
    // has to fetch its result.
    EXPECT_EQ(-10, w.create(false, 524288));  // still running
    EXPECT_EQ(EBUSY, errno);
    w.stop = true;
    EXPECT_EQ(reinterpret_cast<void*>(0x55), w.join());
    EXPECT_FALSE(w.isAlive());
}

TEST(PThread, HandlesNeverStartedJoinedOrDetachedAreSafe)
{
    Worker never;
    EXPECT_FALSE(never.isAlive());
    EXPECT_EQ(nullptr, never.join());
    never.cancel();

    Worker joined;
    ASSERT_EQ(0, joined.create(false, 1 << 20));
    joined.stop = true;
    joined.join();
    EXPECT_EQ(nullptr, joined.join());  // second join: no pthread_join on a dead handle
    joined.cancel();
    EXPECT_FALSE(joined.isAlive());

    // A detached thread that ends within the 10 ms pause detaches cleanly.
    Quick quick;
    EXPECT_EQ(0, quick.create(true, 1 << 20));
    EXPECT_EQ(nullptr, quick.join());
    // A detached thread cannot be waited for with a join, so its end is polled, for 5 seconds at
    // most.
    for (int64_t giveUp = nowMs() + 5000; quick.isAlive() && nowMs() < giveUp;)
        msleep(1);
    EXPECT_FALSE(quick.isAlive());
    quick.cancel();

    // Join on a detached thread that still runs returns without waiting for
    // it (a join that waited would still be waiting when the thread is let go).
    Held held;
    ASSERT_EQ(0, held.create(true, 1 << 20));
    // Joined from another thread so that a join that blocks shows up as a missed 10 second limit
    // and does not hang the test.
    auto joinedHeld = std::async(std::launch::async, [&] { return held.join(); });
    bool returned = joinedHeld.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_TRUE(returned);
    EXPECT_TRUE(held.isAlive());
    // Released whether or not the join came back: the future made by std::async waits for its task
    // when destroyed, so a blocked join has to be let go first.
    held.go.post();
    if (returned) {
        EXPECT_EQ(nullptr, joinedHeld.get());
    }
    for (int64_t giveUp = nowMs() + 5000; held.isAlive() && nowMs() < giveUp;)
        msleep(1);
    EXPECT_FALSE(held.isAlive());
}

TEST(PThread, StartStopJoinRepeatedly)
{
    Worker w;
    // One object is used again and again, which works only if every join() clears the handle for
    // the next create(). The flag is reset before the start, while no thread is reading it.
    for (int i = 0; i < 50; ++i) {
        w.stop = false;
        ASSERT_EQ(0, w.create(false, 1 << 20)) << "round " << i;
        w.stop = true;
        ASSERT_EQ(reinterpret_cast<void*>(0x55), w.join());
    }
    // Cancelled threads are reaped too.
    for (int i = 0; i < 20; ++i) {
        Blocked b;
        ASSERT_EQ(0, b.create(false, 1 << 20));
        b.cancel();
        b.join();
        EXPECT_FALSE(b.isAlive());
    }
}

std::atomic<int> g_signals{0};
void countSignal(int)
{
    g_signals++;
}

// Delivers SIGUSR2 to a target thread every 2 ms while it runs.
struct SignalStorm {
    pthread_t target;
    std::atomic<bool> stop{false};
    pthread_t thread{};
    struct sigaction old {};

    explicit SignalStorm(pthread_t t) : target(t)
    {
        struct sigaction sa {};
        sa.sa_handler = countSignal;  // no SA_RESTART: sleeps are interrupted
        sigemptyset(&sa.sa_mask);
        sigaction(SIGUSR2, &sa, &old);
        pthread_create(&thread, nullptr, &SignalStorm::run, this);
    }
    // Ends the sender before the old action is restored. The other way round, a late SIGUSR2 could
    // meet the default action, which terminates the process. For the same reason the constructor
    // installs the handler before it starts the thread.
    ~SignalStorm()
    {
        stop = true;
        pthread_join(thread, nullptr);
        sigaction(SIGUSR2, &old, nullptr);
    }
    static void* run(void* arg)
    {
        auto* s = static_cast<SignalStorm*>(arg);
        while (!s->stop) {
            pthread_kill(s->target, SIGUSR2);
            struct timespec ts {0, 2000000};
            nanosleep(&ts, nullptr);
        }
        return nullptr;
    }
};

TEST(Sleep, SignalsNeverShortenASleepOrAWait)
{
    g_signals = 0;
    // Lives to the end of the test, so the sleep and the semaphore wait both run under signals.
    // The count checked last proves that interruptions really took place.
    SignalStorm storm(pthread_self());
    int64_t t0 = nowMs();
    msleep(300);
    EXPECT_GE(nowMs() - t0, 300);

    Semaphore sem(0);
    t0 = nowMs();
    // Semaphore reports a timeout as -1 with the reason in errno, whereas Cond and Mutex return
    // the error code itself.
    EXPECT_EQ(-1, sem.wait(200));
    EXPECT_EQ(ETIMEDOUT, errno);
    EXPECT_GE(nowMs() - t0, 200);
    EXPECT_GT(g_signals.load(), 10);
}

TEST(Waits, TimedWaitsUseTheMonotonicClock)
{
    Mutex m;
    Cond c(m);
    EXPECT_EQ(CLOCK_MONOTONIC, c.clock());
    m.lock();
    int64_t t0 = nowMs();
    // Nobody signals, so the wait runs out. It must hold the mutex again on return even then,
    // which the next checks show.
    EXPECT_EQ(ETIMEDOUT, c.wait(50));
    EXPECT_GE(nowMs() - t0, 50);
    EXPECT_TRUE(m.isLock());
    EXPECT_EQ(EBUSY, m.tryLock());
    m.unlock();
    EXPECT_FALSE(m.isLock());

    // A lock held by another thread times out.
    std::atomic<bool> held{false}, release{false};
    pthread_t other;
    // pthread_create() takes a plain function pointer, so the lambda cannot capture and gets its
    // shared state through this struct.
    struct Arg {
        Mutex* m;
        std::atomic<bool>* held;
        std::atomic<bool>* release;
    } arg{&m, &held, &release};
    pthread_create(
        &other, nullptr,
        [](void* p) -> void* {
            auto* a = static_cast<Arg*>(p);
            a->m->lock();
            *a->held = true;
            while (!*a->release)
                msleep(1);
            a->m->unlock();
            return nullptr;
        },
        &arg);
    // Without this wait the timed lock could get in before the other thread and succeed.
    while (!held)
        msleep(1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ETIMEDOUT, m.lock(30));
    testing::internal::GetCapturedStdout();
    release = true;
    pthread_join(other, nullptr);
    EXPECT_EQ(0, m.lock(30));
    m.unlock();
}

TEST(Waits, CondSignalWakesAWaiter)
{
    Mutex m;
    Cond c(m);
    // A plain bool is enough because both threads touch it only while holding m.
    bool ready = false;
    struct Arg {
        Mutex* m;
        Cond* c;
        bool* ready;
    } arg{&m, &c, &ready};
    pthread_t t;
    pthread_create(
        &t, nullptr,
        [](void* p) -> void* {
            auto* a = static_cast<Arg*>(p);
            msleep(20);
            a->m->lock();
            *a->ready = true;
            a->c->signal();
            a->m->unlock();
            return nullptr;
        },
        &arg);
    m.lock();
    // Testing the flag in a loop covers a spurious wake-up and also a signal sent before this
    // thread began to wait.
    while (!ready)
        ASSERT_EQ(0, c.wait(5000));
    m.unlock();
    pthread_join(t, nullptr);
}

TEST(Semaphore, CountsAndReinitialises)
{
    // The count goes 2, 1, 0, is refused at 0, rises to 1 with the post, drops to 0 again, and
    // init() then sets it to 5.
    Semaphore s(2);
    int v = -1;
    s.getValue(&v);
    EXPECT_EQ(2, v);
    EXPECT_EQ(0, s.tryWait());
    EXPECT_EQ(0, s.wait());
    EXPECT_EQ(-1, s.tryWait());
    EXPECT_EQ(0, s.post());
    EXPECT_EQ(0, s.wait(10));
    EXPECT_EQ(0, s.init(5));
    s.getValue(&v);
    EXPECT_EQ(5, v);
}

TEST(TimeHelpers, ElapsedAndByteOrder)
{
    // Elapsed time is cut to whole milliseconds: 10.9 s to 12.1 s gives 1200. In the fourth row 1
    // microsecond passes; dividing the microsecond part separately would give 1000 - 999 = 1 and
    // not the expected 0.
    struct {
        long fs, fu, ts, tu;
        int64_t ms;
    } diffs[] = {
        {10, 900000, 12, 100000, 1200},
        {10, 0, 10, 999, 0},
        {5, 500000, 5, 500000, 0},
        {0, 999999, 1, 0, 0},
        {100, 0, 3700, 250000, 3600250},
    };
    for (const auto& d : diffs) {
        struct timeval a {d.fs, d.fu}, b {d.ts, d.tu};
        EXPECT_EQ(d.ms, TimeCounter::diffMs(a, b));
    }

    uint8_t b[4];
    // With true the lowest byte goes first, with false the highest. bytesToInt() reads the highest
    // first, so it undoes only the second form.
    EXPECT_EQ(0x01020304, intToBytes(0x01020304, b, true));
    EXPECT_EQ((std::vector<uint8_t>{4, 3, 2, 1}), std::vector<uint8_t>(b, b + 4));
    intToBytes(0x01020304, b, false);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4}), std::vector<uint8_t>(b, b + 4));
    int v = 0;
    EXPECT_EQ(0x01020304, bytesToInt(v, b));
    // A negative number checks that the sign survives the way through four bytes.
    intToBytes(-2, b, false);
    EXPECT_EQ(-2, bytesToInt(v, b));
}

}  // namespace
