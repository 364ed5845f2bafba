#pragma once

#include <atomic>
#include <string>

#include "core/PthreadUtil.h"

class MotorControl;

// Watches the door, the limit switch and a counter by polling GPIO inputs
// every millisecond. Nothing is watched until addMonitor() adds it; the door
// reads closed (1) until its first reading.
class PrinterMonitor : public PThread {
public:
    enum Type { Value = 1, Door = 2, Limit = 4, Counter = 8 };
    // Both the door and the limit monitor read this line (GPIO 0, no line on
    // this machine: every reading stays 0).
    static constexpr unsigned kInputLine = 0;

    explicit PrinterMonitor(MotorControl* motor = nullptr);
    ~PrinterMonitor() override;

    void addMonitor(unsigned type, int value);
    void removeMonitor(unsigned type);
    void clear();

    bool isDoorClosed() const { return m_doorState.load() == 1; }
    bool isDoorReportPending() const { return m_doorReport.load(); }
    bool getCounterFlag() const { return m_counterFlag.load(); }
    int monitors() const { return m_monitors.load(); }
    int value1() const { return m_value1.load(); }

    // Starts the watch thread (joinable, 1 MiB stack): 0, or the create error.
    int start();
    // Ends the watch thread and waits for it.
    void stop();

protected:
    void* threadMain() override;

private:
    static bool due(unsigned pass, int divisor) { return divisor < 1 || pass % static_cast<unsigned>(divisor) == 0; }

    std::atomic<bool> m_stop{false};
    std::atomic<int> m_doorDivisor{0};
    std::atomic<int> m_doorState{1};
    std::atomic<bool> m_doorReport{true};
    std::atomic<int> m_limitDivisor{0};
    std::atomic<int> m_limitState{0};
    std::atomic<int> m_value1{0};
    std::atomic<int> m_counterDivisor{0};
    std::atomic<bool> m_counterFlag{false};
    std::atomic<int> m_monitors{0};
    MotorControl* m_motor;
    int m_reserved[2] = {0, 0};
    Mutex m_lock;
    bool m_running = false;
};

// Reads the key events of a Linux input device that reports the two door
// contacts as keys (codes 105 and 106). An empty device path disables it.
class KeyMonitor : public PThread {
public:
    static constexpr int kDoor1Code = 105;
    static constexpr int kDoor2Code = 106;

    explicit KeyMonitor(const char* devicePath);
    ~KeyMonitor() override;

    // 0. Starts the reader thread (joinable, 8 MiB stack) unless disabled.
    int start();
    // Ends the reader within a bounded time (it wakes every 100 ms to look at
    // its stop flag) and waits for it.
    int stop();
    bool isDoor1Closed() const { return m_door1.load() == 1; }
    bool isDoor2Closed() const { return m_door2.load() == 1; }

protected:
    void* threadMain() override;

private:
    std::atomic<bool> m_stop{true};
    std::string m_devicePath;
    std::atomic<int> m_door1{0};
    std::atomic<int> m_door2{0};
};
