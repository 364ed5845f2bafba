/*
 * Gathers a session's codes in m_held and passes them on in batches through post(), the one way
 * out for add(), flushIfDue() and flush(). m_lastPost decides whether new progress goes at once,
 * m_heldSince when held progress is due.
 */
#include "remote/ProgressRelay.h"

// The last post is set one period back, so the first progress code need not wait.
ProgressRelay::ProgressRelay(int progressCode, Post post, std::chrono::milliseconds period)
    : m_progressCode(progressCode), m_post(std::move(post)), m_period(period), m_lastPost(Clock::now() - period)
{
}

void ProgressRelay::add(int code, const QString& text)
{
    const Clock::time_point now = Clock::now();
    if (m_held.empty())
        m_heldSince = now;
    m_held.emplace_back(code, text);
    // Other codes keep their place behind the progress held before them.
    if (code != m_progressCode || now - m_lastPost >= m_period)
        post();
}

void ProgressRelay::flushIfDue()
{
    if (!m_held.empty() && Clock::now() - m_heldSince >= m_period)
        post();
}

void ProgressRelay::flush()
{
    if (!m_held.empty())
        post();
}

int ProgressRelay::msUntilDue() const
{
    if (m_held.empty())
        return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_period - (Clock::now() - m_heldSince));
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

void ProgressRelay::post()
{
    std::vector<Code> batch;
    // The swap empties m_held before the callback runs.
    batch.swap(m_held);
    m_held.reserve(batch.size());
    m_lastPost = Clock::now();
    m_post(std::move(batch));
}
