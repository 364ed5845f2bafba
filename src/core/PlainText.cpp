/*
 * Scans text byte by byte for control characters, which strip() leaves out and isPlain() reports.
 * Both use the same two tests, so they agree on every text.
 */
#include "core/PlainText.h"

namespace {

bool isC0OrDel(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

// U+0080..U+009F in UTF-8: 0xC2 followed by 0x80..0x9F.
bool isC1At(const std::string& s, size_t i)
{
    // The length test keeps a final 0xC2 from being paired with a byte past the end.
    return static_cast<unsigned char>(s[i]) == 0xC2 && i + 1 < s.size() &&
           static_cast<unsigned char>(s[i + 1]) >= 0x80 && static_cast<unsigned char>(s[i + 1]) <= 0x9F;
}

}  // namespace

std::string PlainText::strip(const std::string& text)
{
    std::string kept;
    kept.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (isC0OrDel(static_cast<unsigned char>(text[i])))
            continue;
        if (isC1At(text, i)) {
            // Skips the second byte of the pair, so "A", 0xC2, 0x85, "B" gives "AB".
            ++i;
            continue;
        }
        kept.push_back(text[i]);
    }
    return kept;
}

bool PlainText::isPlain(const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i)
        if (isC0OrDel(static_cast<unsigned char>(text[i])) || isC1At(text, i))
            return false;
    return true;
}
