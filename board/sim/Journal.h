#pragma once

// The board's journal: the one writer every device model uses.
//
// Contract: each write() appends one line "<ms since start> <device> <what>"
// to the journal file with one write(2), so lines of the simulator and of
// the platform programs (who journal through the control socket) never
// interleave within a line. <what> is printf-formatted and cut at 1 KiB.
// The journal is best effort: a failed write is dropped, never retried.
// Tests read these lines (board/include/BoardClient.h); their formats are
// part of the board's interface.

#include <cstdint>
#include <string>

class Journal {
public:
    // Opens (appends to) the file; ends the simulator when it cannot.
    explicit Journal(const std::string& path);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    void write(const char* device, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

private:
    int m_fd = -1;
    int64_t m_start;
};
