#pragma once

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

#include <QString>

// Carries the codes one command session emits on its own thread to the
// thread that hands them to the window: every code, in the order emitted,
// without a wake-up of that thread for every upload block.
//
// Contract:
// - add(): a code other than the upload progress is posted at once, together
//   with the progress codes held before it (in one post, in order).
// - Upload progress codes are held: one that comes when nothing was posted
//   for a period goes at once; later ones wait until the first of them has
//   been held for a period (flushIfDue()), or until flush().
// - flush() posts whatever is held; the session calls it when an upload
//   ends (its last code, 100, never waits) and when the session ends.
// - msUntilDue() tells the session how long its receive may wait before
//   flushIfDue() has something to post (-1: nothing held).
// - Not thread-safe: used by the one thread of its session. The post
//   callback is called on that thread with the batch it must deliver.
class ProgressRelay {
public:
    using Code = std::pair<int, QString>;
    using Post = std::function<void(std::vector<Code>&&)>;
    using Clock = std::chrono::steady_clock;

    // progressCode: the code that may be held; period: how long.
    ProgressRelay(int progressCode, Post post, std::chrono::milliseconds period = std::chrono::milliseconds(50));

    void add(int code, const QString& text);
    void flushIfDue();
    void flush();
    int msUntilDue() const;
    bool holding() const { return !m_held.empty(); }

private:
    void post();

    const int m_progressCode;
    Post m_post;
    const Clock::duration m_period;
    std::vector<Code> m_held;
    Clock::time_point m_heldSince;
    Clock::time_point m_lastPost;
};
