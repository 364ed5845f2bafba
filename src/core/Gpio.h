#pragma once

#include <string>

// GPIO lines and PWM channels through the sysfs files under "/sys/class/gpio"
// and "/sys/class/pwm". Every call opens, writes or reads, and closes one file.
//
// Results: 0 (or a descriptor) for success, minus the errno for a failure,
// -22 for a word or value outside the allowed ones, -17 when the line or
// channel is not exported (its attribute file does not exist).
//
// GPIO number 0 is no line: every GPIO function returns 0 at once for it and
// touches nothing. PWM channel 0 is a real channel.

int gpioExport(unsigned gpio);
int gpioUnexport(unsigned gpio);
int gpioSetDirection(unsigned gpio, const std::string& direction);  // "in" or "out"
int gpioSetValue(unsigned gpio, unsigned value);                    // 0 or 1
int gpioGetValue(unsigned gpio, int* value);
int gpioSetEdge(unsigned gpio, const std::string& edge);  // "falling", "rising" or "both"
// The value file opened read-only and non-blocking, for waiting on edges.
int gpioOpenValueFd(unsigned gpio);

// Waits for the next edge on a value file opened with gpioOpenValueFd():
// 1 when the value changed, 0 after timeoutMs, minus the errno on failure.
// On sysfs this is the kernel's edge event (POLLPRI). A value file that is not
// on sysfs (the simulated board's GPIO tree is a plain directory) raises no
// such event, so there the value is read every millisecond until it differs
// from the value seen at the start: the same result for the caller.
int gpioWaitEdge(int fd, int timeoutMs);

int pwmExport(unsigned channel);
int pwmUnexport(unsigned channel);
int pwmEnable(unsigned channel, bool on);
int pwmSetPeriod(unsigned channel, unsigned periodNs);
int pwmSetDutyCycle(unsigned channel, unsigned dutyNs);
