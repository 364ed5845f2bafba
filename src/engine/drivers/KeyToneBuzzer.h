#pragma once

#include <atomic>

#include "core/PTimer.h"
#include "core/Singleton.h"

// Short beeps on the buzzer line, each ended by a one-shot timer.
//
// The timer's expiry runs on a thread of its own (SIGEV_THREAD), never as a
// signal: a beep can therefore not interrupt a sleep, a read or a wait on any
// other thread (an exposure in progress keeps its full time).
//
// The buzzer line is GPIO 0 on this machine, which drives nothing: the timers
// run and no output changes. A board with a buzzer line sets its number with
// setLine() before the first beep.
class KeyToneBuzzer : public PTimer {
public:
    KeyToneBuzzer();
    ~KeyToneBuzzer() override;

    // A beep of ms milliseconds when the configuration's KeyToneFlag is set
    // (touches on the screens).
    void keyTone(int ms);
    // These sound whatever KeyToneFlag says.
    void beepShort();   // 99 ms: start-up
    void beepMedium();  // 150 ms: the Z axis reached its zero switch
    void beepLong();    // 500 ms: the USB disk was removed during a job

    // The GPIO line the buzzer is on (0 by default).
    static void setLine(unsigned line);
    static unsigned line();

private:
    void beep(int ms);
    static void onExpiry(sigval);

    static std::atomic<unsigned> s_line;
};
