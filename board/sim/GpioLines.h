#pragma once

// The board's GPIO lines: the sysfs GPIO and PWM trees the program sees as
// /sys/class/gpio and /sys/class/pwm, played from DIR/gpio and DIR/pwm.
//
// Contract:
//  - At start every line of the board (66, 128, 131, 140, 148, 196, 201, 202,
//    203) has its directory, already exported, with value "0", edge "none",
//    active_low "0" and direction "out" ("in" for 203); files a board root
//    kept from before stay. export/unexport exist and do nothing. gpio203 is
//    set to 0.
//  - gpio203 is the motion-done input: setDone() writes it (quietly),
//    signalDone() writes it and journals "gpio 203 V".
//  - Output lines the program writes are looked at every turn of the poll
//    loop (at least every 5 ms): a value that changed is journalled
//    "gpio N V". Line 66 stands for a buzzer: a test points the machine's
//    buzzer there to hear it in the journal.
//  - Control: "gpio N 0|1" drives a line as an input (203: the done line)
//    without a journal line of its own. State part: "done=V".

#include <cstdint>
#include <map>
#include <string>

class Dispatcher;
class Journal;

class GpioLines {
public:
    static constexpr unsigned kDoneLine = 203;

    GpioLines(const std::string& dir, Journal& journal);
    void attach(Dispatcher& control);

    void setDone(int v);
    void signalDone(int v);
    int done() const { return m_done; }

    // Journals the output lines that changed since the last look.
    void poll();
    // When the next look is due (poll loop), in microseconds.
    static int64_t dueUs(int64_t nowMs) { return (nowMs + 5) * 1000; }

private:
    std::string path(unsigned n, const char* attr) const;

    std::string m_dir;
    Journal& m_journal;
    int m_done = 0;
    std::map<unsigned, std::string> m_seen;  // line -> the value last seen
};
