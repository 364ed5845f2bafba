#include "RunExpander.h"

#include <algorithm>
#include <cstring>

namespace {

// 16 bytes in one register: SSE2 on x86-64, NEON on the board; a memcpy of
// one is a single unaligned store.
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef uint16_t Words16 __attribute__((vector_size(32)));

inline Bytes16 splat(uint8_t v)
{
    Bytes16 b = {};
    return b + v;
}

inline void store16(uint8_t* out, Bytes16 b)
{
    std::memcpy(out, &b, 16);
}

// (m * v + 254) / 255 for 16 mask bytes: v = m * p + 254 <= 65279 and
// v / 255 == (v + 1 + (v >> 8)) >> 8 for every such v.
inline Bytes16 product16(const uint8_t* mask, uint8_t value)
{
    Bytes16 m;
    std::memcpy(&m, mask, 16);
    Words16 w = __builtin_convertvector(m, Words16);
    w = w * value + 254;
    w = (w + 1 + (w >> 8)) >> 8;
    return __builtin_convertvector(w, Bytes16);
}

inline uint8_t product(uint8_t m, uint8_t p)
{
    const uint16_t v = static_cast<uint16_t>(m * p + 254);
    return static_cast<uint8_t>((v + 1 + (v >> 8)) >> 8);
}

}  // namespace

bool RunExpander::coversExactly(const uint8_t* runs, size_t length, size_t total)
{
    if (!runs && length > 0)
        return false;
    const size_t pairs = length / 2;
    // Counts in blocks small enough that their sum cannot overflow.
    uint64_t sum = pairs;
    size_t i = 0;
    while (i < pairs) {
        const size_t stop = std::min(pairs, i + 4096);
        uint32_t block = 0;
        for (; i < stop; ++i)
            block += runs[2 * i + 1];
        sum += block;
        if (sum > total)
            return false;
    }
    return sum == total;
}

RunExpander::RunExpander(const uint8_t* runs, size_t length, const uint8_t* mask, size_t total)
    : m_next(runs), m_end(runs + (length & ~size_t(1))), m_mask(mask), m_total(total)
{
}

void RunExpander::fill(uint8_t* out, uint8_t value, size_t count)
{
    if (!m_mask || value == 0) {
        // (m * 0 + 254) / 255 == 0: black needs no mask.
        if (count <= 64) {
            const Bytes16 b = splat(value);
            for (size_t i = 0; i < count; i += 16)
                store16(out + i, b);
        } else {
            std::memset(out, value, count);
        }
        return;
    }
    const uint8_t* mask = m_mask + m_pos;
    const bool room = m_total - m_pos >= ((count + 15) & ~size_t(15));
    if (value == 255) {
        // (m * 255 + 254) / 255 == m
        if (count <= 16 && room) {
            Bytes16 b;
            std::memcpy(&b, mask, 16);
            store16(out, b);
        } else {
            std::memcpy(out, mask, count);
        }
        return;
    }
    if (room) {
        for (size_t i = 0; i < count; i += 16)
            store16(out + i, product16(mask + i, value));
        return;
    }
    for (size_t i = 0; i < count; ++i)
        out[i] = product(mask[i], value);
}

void RunExpander::write(uint8_t* out, size_t count)
{
    // The rest of a run that began in the last piece.
    if (m_left > 0) {
        const size_t n = std::min(m_left, count);
        fill(out, m_value, n);
        out += n;
        count -= n;
        m_pos += n;
        m_left -= n;
    }
    // Locals, not members: a store through out may alias any byte, so the
    // compiler would reload members after every store.
    const uint8_t* next = m_next;
    const uint8_t* const end = m_end;
    if (!m_mask) {
        // Whole runs: four unconditional stores cover every run up to 64
        // pixels (most are one or two), the next run overwriting the spill;
        // only longer runs take a branch to memset.
        uint8_t* const start = out;
        while (count > 0 && next < end) {
            const uint8_t value = next[0];
            const size_t run = size_t(next[1]) + 1;
            if (run > count)
                break;
            next += 2;
            const Bytes16 b = splat(value);
            store16(out, b);
            store16(out + 16, b);
            store16(out + 32, b);
            store16(out + 48, b);
            if (run > 64)
                std::memset(out + 64, value, run - 64);
            out += run;
            count -= run;
        }
        m_pos += static_cast<size_t>(out - start);
    } else {
        const uint8_t* const mask = m_mask;
        size_t pos = m_pos;
        const size_t total = m_total;
        while (count > 0 && next < end) {
            const uint8_t value = next[0];
            const size_t run = size_t(next[1]) + 1;
            if (run > count)
                break;
            next += 2;
            if (value == 0) {
                // (m * 0 + 254) / 255 == 0: black needs no mask.
                const Bytes16 z = {};
                store16(out, z);
                store16(out + 16, z);
                store16(out + 32, z);
                store16(out + 48, z);
                if (run > 64)
                    std::memset(out + 64, 0, run - 64);
            } else if (run <= 16 && total - pos >= 16) {
                if (value == 255) {
                    // (m * 255 + 254) / 255 == m
                    Bytes16 b;
                    std::memcpy(&b, mask + pos, 16);
                    store16(out, b);
                } else {
                    store16(out, product16(mask + pos, value));
                }
            } else {
                m_pos = pos;
                fill(out, value, run);
            }
            out += run;
            pos += run;
            count -= run;
        }
        m_pos = pos;
    }
    m_next = next;
    // A run that goes on into the next piece.
    if (count > 0 && m_next < m_end) {
        m_value = m_next[0];
        m_left = size_t(m_next[1]) + 1;
        m_next += 2;
        fill(out, m_value, count);
        m_pos += count;
        m_left -= count;
    }
}

void RunExpander::skip(size_t count)
{
    while (count > 0) {
        if (m_left == 0) {
            if (m_next >= m_end)
                return;
            m_value = m_next[0];
            m_left = size_t(m_next[1]) + 1;
            m_next += 2;
        }
        const size_t n = std::min(m_left, count);
        m_left -= n;
        m_pos += n;
        count -= n;
    }
}
