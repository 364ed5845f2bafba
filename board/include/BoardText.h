#pragma once

// How the board's journal writes outside text (command lines, argument
// vectors, paths) so that one event stays one line and can be read back.
//
//   escapeText("a b\n")  -> "a b\x0A"    spaces kept (the rest of a line)
//   escapeWord("a b\n")  -> "a\x20b\x0A" no spaces (one word of several)
//
// A backslash becomes "\\", bytes below 0x20, 0x7F and above are "\xHH";
// unescape() undoes both forms.

#include <cstdio>
#include <string>
#include <vector>

namespace BoardText {

inline std::string escape(const std::string& s, bool keepSpaces)
{
    std::string out;
    for (unsigned char c : s) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c < 0x20 || c >= 0x7F || (c == ' ' && !keepSpaces)) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

inline std::string escapeText(const std::string& s) { return escape(s, true); }
inline std::string escapeWord(const std::string& s) { return s.empty() ? "\\x" : escape(s, false); }

inline std::string unescape(const std::string& s)
{
    if (s == "\\x")
        return "";
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x') {
            out += static_cast<char>(std::stoi(s.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Splits at single spaces and unescapes each word.
inline std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= line.size()) {
        size_t sp = line.find(' ', start);
        if (sp == std::string::npos)
            sp = line.size();
        if (sp > start)
            out.push_back(unescape(line.substr(start, sp - start)));
        start = sp + 1;
    }
    return out;
}

}  // namespace BoardText
