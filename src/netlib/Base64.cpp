/*
 * Turns bytes into Base64 text and back, and keeps a picture file in that form.
 * CloudSnapshot::refresh() asks the callback for a path, reads the file and stores its encoded
 * text, which get() returns until the next refresh. The lock is held over the callback and the
 * file reading, so a get() during a refresh waits for its result.
 */
#include "netlib/Base64.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvsdk {

namespace {

const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives the 6-bit value of a character, or -1 outside the alphabet. "=" gives -1 too, which is how
// base64Decode() finds the padding.
int valueOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

}  // namespace

bool isBase64Char(char c) { return valueOf(c) >= 0; }

int base64Encode(const char* data, int length, std::string& out)
{
    out.clear();
    if (length <= 0)
        return 0;
    // The exact length with padding: 4 bytes give (4 + 2) / 3 * 4 = 8 characters. The cast comes
    // before the addition so that a length near the int limit does not overflow.
    out.reserve((static_cast<size_t>(length) + 2) / 3 * 4);
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    int i = 0;
    // Three bytes form 24 bits, cut into four 6-bit indexes: "Man" is 0x4D616E, indexes 19, 22, 5
    // and 46, so "TWFu".
    for (; i + 3 <= length; i += 3) {
        unsigned v = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    int rest = length - i;
    // One or two bytes are left, padded with zero bits: "M" gives "TQ==" and "Ma" gives "TWE=".
    if (rest > 0) {
        unsigned v = p[i] << 16;
        if (rest == 2)
            v |= p[i + 1] << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return 0;
}

int base64Decode(const std::string& text, std::string& out)
{
    out.clear();
    unsigned group = 0;
    int count = 0;
    for (char c : text) {
        int v = valueOf(c);
        if (v < 0)
            break;  // "=" or a stranger ends the text
        group = (group << 6) | static_cast<unsigned>(v);
        if (++count == 4) {
            out += static_cast<char>((group >> 16) & 0xff);
            out += static_cast<char>((group >> 8) & 0xff);
            out += static_cast<char>(group & 0xff);
            group = 0;
            count = 0;
        }
    }
    // Two characters hold 12 bits; the shift moves them to the top of the 24-bit group so the
    // first byte sits where a full group has it. "TQ" becomes 0x4D0000 and gives "M"; the low 4
    // bits are dropped.
    if (count == 2) {
        group <<= 12;
        out += static_cast<char>((group >> 16) & 0xff);
    } else if (count == 3) {
        group <<= 6;
        out += static_cast<char>((group >> 16) & 0xff);
        out += static_cast<char>((group >> 8) & 0xff);
    }
    // a single character left over carries less than a byte: ignored
    return 0;
}

void CloudSnapshot::setCallback(PathCallback cb, void* user)
{
    MutexLocker lock(&m_mutex);
    m_callback = cb;
    m_user = user;
}

std::string CloudSnapshot::get()
{
    MutexLocker lock(&m_mutex);
    return m_text;
}

int CloudSnapshot::refresh()
{
    MutexLocker lock(&m_mutex);
    std::string path;
    if (m_callback) {
        m_callback(m_user, path);
        struct stat st;
        // A path to a file that does not exist counts as no picture: the result is 0 with an empty
        // text. A file that exists but cannot be opened gives -1.
        if (!path.empty() && stat(path.c_str(), &st) != 0)
            path.clear();
    } else {
        printf("not snapshot cb\n");
    }
    m_text.clear();
    if (path.empty())
        return 0;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        printf("open image file (%s) failed: %s\n", path.c_str(), strerror(errno));
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        printf("stat image file failed: %s\n", strerror(errno));
        close(fd);
        return -1;
    }
    // The extra byte keeps the buffer from being empty for an empty file.
    std::vector<char> buf(static_cast<size_t>(st.st_size) + 1);
    size_t got = 0;
    // read() may return less than asked, so it repeats until the size seen by fstat() is reached:
    // 10000 bytes take at least 4096, 4096 and 1808. If the file shrinks meanwhile, the loop ends
    // early and only the bytes got are encoded.
    while (got < static_cast<size_t>(st.st_size)) {
        size_t want = static_cast<size_t>(st.st_size) - got;
        ssize_t n = read(fd, buf.data() + got, want < 4096 ? want : 4096);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            printf("stat image file failed: %s\n", strerror(errno));
            close(fd);
            return -1;
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    return base64Encode(buf.data(), static_cast<int>(got), m_text);
}

}  // namespace kvsdk
