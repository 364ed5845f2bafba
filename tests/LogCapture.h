#pragma once

// The program log of a test process, written to a temporary directory, and
// read back as "LEVEL text" lines.

#include <algorithm>
#include <string>
#include <vector>

#include "core/LogWrite.h"
#include "TempDir.h"

namespace testlog {

// Sets the program log up once per process in a temporary directory;
// take() returns the lines written since construction or the last call.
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
            // "[time][LEVEL] [tid]text" -> "LEVEL text"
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

inline bool containsPrefix(const std::vector<std::string>& lines, const std::string& prefix)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.compare(0, prefix.size(), prefix) == 0; });
}

inline std::string joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const auto& l : lines)
        s += l + "\n";
    return s;
}

}  // namespace testlog
