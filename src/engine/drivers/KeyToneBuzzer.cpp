#include "engine/drivers/KeyToneBuzzer.h"

#include "core/Gpio.h"
#include "core/MachineConfig.h"

std::atomic<unsigned> KeyToneBuzzer::s_line{0};

KeyToneBuzzer::KeyToneBuzzer()
{
    const unsigned n = s_line.load();
    gpioExport(n);
    gpioSetDirection(n, "out");
    gpioSetValue(n, 0);
    setThreadCallback(&KeyToneBuzzer::onExpiry);
    setSingleShot(true);
    create(ThreadMode);
}

KeyToneBuzzer::~KeyToneBuzzer()
{
    stop();
    const unsigned n = s_line.load();
    gpioSetValue(n, 0);
    gpioUnexport(n);
}

void KeyToneBuzzer::setLine(unsigned line)
{
    s_line.store(line);
}

unsigned KeyToneBuzzer::line()
{
    return s_line.load();
}

void KeyToneBuzzer::onExpiry(sigval)
{
    gpioSetValue(s_line.load(), 0);
}

void KeyToneBuzzer::beep(int ms)
{
    if (ms <= 0)
        return;
    // The line goes high before the timer is armed, so a short beep's expiry
    // can never come first and leave the buzzer sounding. A beep during
    // another re-arms the timer from now.
    gpioSetValue(s_line.load(), 1);
    start(ms);
}

void KeyToneBuzzer::keyTone(int ms)
{
    if (Singleton<MachineConfig>::instance()->KeyToneFlag)
        beep(ms);
}

void KeyToneBuzzer::beepShort()
{
    beep(99);
}

void KeyToneBuzzer::beepMedium()
{
    beep(150);
}

void KeyToneBuzzer::beepLong()
{
    beep(500);
}
