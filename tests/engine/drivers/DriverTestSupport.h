#pragma once

// Helpers of the driver tests that run on the simulated board: the program
// log in a temporary directory, and the UART frames of the journal.

#include <algorithm>
#include <string>
#include <vector>

#include "BoardClient.h"
#include "LogWrite.h"
#include "TempDir.h"

namespace drivertest {

// The program log goes to a temporary directory; take() returns the lines
// written since the last call as "LEVEL text".
class LogCapture {
public:
    LogCapture()
    {
        static TempDir* dir = nullptr;
        if (!dir) {
            dir = new TempDir;
            Singleton<LogWrite>::instance()->initialize(dir->path(), "test", 0, 64 << 20, 2, false);
        }
        m_path = Singleton<LogWrite>::instance()->path();
        m_offset = readFile(m_path).size();
    }
    std::vector<std::string> take()
    {
        std::string all = readFile(m_path);
        std::vector<std::string> lines = splitLines(all.substr(std::min(m_offset, all.size())));
        m_offset = all.size();
        for (std::string& l : lines) {
            size_t a = l.find("][");
            size_t b = l.find("] [", a);
            size_t c = l.find(']', b + 3);
            if (a != std::string::npos && b != std::string::npos && c != std::string::npos)
                l = l.substr(a + 2, b - a - 2) + " " + l.substr(c + 1);
        }
        return lines;
    }

private:
    std::string m_path;
    size_t m_offset = 0;
};

inline bool contains(const std::vector<std::string>& lines, const std::string& text)
{
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

inline std::string joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const auto& l : lines)
        s += l + "\n";
    return s;
}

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
