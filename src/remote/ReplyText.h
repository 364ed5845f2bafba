#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstring>

// One protocol reply, built in a fixed 1024-byte buffer: the echo line, body
// lines each ending in CR LF, and optionally the final "ok" line. A body line
// that would not fit is cut short (still ending in CR LF), keeping room for
// the "ok" line, so the frame a peer waits for always arrives whole.
class ReplyText {
public:
    static constexpr int kCapacity = 1024;

    ReplyText() { m_text[0] = '\0'; }
    // Starts with the echo line "CMD M<number> Received.\r\n".
    explicit ReplyText(int number) : ReplyText() { line("CMD M%d Received.", number); }

    // Adds one formatted line followed by CR LF.
    void line(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        // Room left for the text itself: keep CR LF, the "ok" line and the NUL.
        int room = kCapacity - 1 - m_length - 2 - kOkLength;
        if (room < 0) {
            m_truncated = true;
            return;
        }
        va_list ap;
        va_start(ap, format);
        int n = std::vsnprintf(m_text + m_length, static_cast<size_t>(room) + 1, format, ap);
        va_end(ap);
        if (n < 0)
            n = 0;
        if (n > room) {
            n = room;
            m_truncated = true;
        }
        m_length += n;
        std::memcpy(m_text + m_length, "\r\n", 3);
        m_length += 2;
    }
    void ok()
    {
        if (m_length + kOkLength > kCapacity - 1)
            return;
        std::memcpy(m_text + m_length, "ok\r\n", kOkLength + 1);
        m_length += kOkLength;
    }

    const char* c_str() const { return m_text; }
    int length() const { return m_length; }
    bool truncated() const { return m_truncated; }

private:
    static constexpr int kOkLength = 4;
    char m_text[kCapacity];
    int m_length = 0;
    bool m_truncated = false;
};
