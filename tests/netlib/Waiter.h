#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

// Collects values handed over by another thread; a test waits for them.
template <typename T>
class Waiter {
public:
    void push(const T& v)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_values.push_back(v);
        m_cond.notify_all();
    }
    // Waits until at least n values arrived; false on time-out.
    bool waitFor(size_t n, int timeoutMs = 30000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cond.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [&] { return m_values.size() >= n; });
    }
    std::vector<T> values()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_values;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::vector<T> m_values;
};
