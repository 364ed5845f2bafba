#pragma once

// The simulator's time: the monotonic clock, in milliseconds (the journal,
// motion) and microseconds (the SPI link's wire time, replies due later).

#include <cstdint>

#include <time.h>

namespace SimTime {

inline int64_t nowMs()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

inline int64_t nowUs()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

}  // namespace SimTime
