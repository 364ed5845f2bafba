/*
 * Formats one journal line in two steps, the caller's text and then the time and device prefix,
 * and hands it to the kernel in a single append. Times count from the construction of the object,
 * so a reopened file continues with small numbers again.
 */
#include "Journal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

#include "SimTime.h"

Journal::Journal(const std::string& path) : m_start(SimTime::nowMs())
{
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        std::perror("journal");
        std::exit(1);
    }
}

Journal::~Journal()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void Journal::write(const char* device, const char* fmt, ...)
{
    char text[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    char line[1200];
    int n = std::snprintf(line, sizeof line, "%lld %s %s\n", static_cast<long long>(SimTime::nowMs() - m_start),
                          device, text);
    // snprintf returns the length it wanted, which can exceed the buffer; the clamp keeps write()
    // from reading past the end of line.
    if (n > static_cast<int>(sizeof line) - 1)
        n = sizeof line - 1;
    if (::write(m_fd, line, static_cast<size_t>(n)) < 0) {
        // Nothing to do: the journal is best effort.
    }
}
