#pragma once

#include <string>

// Stored texts that other programs and the screen take as one line or one
// field: the machine's name and model and its serial number, which the
// command port's identity reply prints line by line, the discovery answer
// puts in a NUL-padded field and the status bar shows on one line.
//
// strip() removes every control character: the C0 controls (bytes 0x00 to
// 0x1F: NUL, tab, CR, LF ...), DEL (0x7F) and the C1 controls in their UTF-8
// form (U+0080 to U+009F, NEL among them). Every other byte stays as it is,
// so an ordinary text (UTF-8 letters, spaces, '%') comes back unchanged, and
// a byte that is not part of valid UTF-8 is kept too.
class PlainText {
public:
    static std::string strip(const std::string& text);
    // True when strip() would change nothing.
    static bool isPlain(const std::string& text);
};
