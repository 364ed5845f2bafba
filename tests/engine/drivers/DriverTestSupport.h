#pragma once

// Helpers of the driver tests that run on the simulated board: the program
// log in a temporary directory, and the UART frames of the journal.

#include <algorithm>
#include <string>
#include <vector>

#include "BoardClient.h"
#include "LogCapture.h"
#include "core/LogWrite.h"
#include "TempDir.h"

namespace drivertest {

using testlog::LogCapture;
using testlog::contains;
using testlog::joined;

// The frames the FPGA received after the mark (hex, without the reply).
// With collapseStatus, a run of motor status polls (0x09) counts as one, as
// their number depends on timing.
inline std::vector<std::string> framesSince(const std::string& mark, bool collapseStatus = true)
{
    std::vector<std::string> out;
    for (const std::string& l : BoardClient::only(BoardClient::journalSince(mark), "uart")) {
        std::string f = l.substr(0, l.find(' '));
        if (collapseStatus && f.rfind("5A09", 0) == 0 && !out.empty() && out.back() == f)
            continue;
        out.push_back(f);
    }
    return out;
}

// Milliseconds of the first journal line after the mark that ends with text
// (-1 when none).
inline long long timeOf(const std::string& mark, const std::string& text, size_t nth = 0)
{
    for (const std::string& l : BoardClient::journalSince(mark)) {
        if (l.size() >= text.size() && l.compare(l.size() - text.size(), text.size(), text) == 0) {
            if (nth == 0)
                return std::stoll(l.substr(0, l.find(' ')));
            --nth;
        }
    }
    return -1;
}

}  // namespace drivertest
