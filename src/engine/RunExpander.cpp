#include "engine/RunExpander.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define RUN_EXPANDER_WIDE 1
#endif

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

#ifdef RUN_EXPANDER_WIDE
// The 64-byte loops, built for AVX2 whatever the rest of the program targets
// and taken where the processor has it. Only AVX2: a form the machine that
// runs the tests cannot run would be a form no test runs.
#pragma GCC push_options
#pragma GCC target("avx2")
namespace wide {

// 64 bytes of one value, stored as two registers.
inline void store64(uint8_t* out, __m256i b)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), b);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), b);
}

// (m * p + 254) / 255 for 16 products in 16-bit lanes: w = m * p + 254 is at
// most 65279, and for every such w, w / 255 == (w * 0x8081) >> 23, the high
// half of the product shifted by 7.
inline __m256i product16(__m256i p, __m256i m)
{
    const __m256i w = _mm256_add_epi16(_mm256_mullo_epi16(p, m), _mm256_set1_epi16(254));
    return _mm256_srli_epi16(_mm256_mulhi_epu16(w, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}

// The 32 pixels at dst multiplied by the 32 mask bytes at mask; the bytes
// are widened and packed back within each 16-byte lane, so they stay in
// order.
inline void multiply32(uint8_t* dst, const uint8_t* mask)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
    const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask));
    const __m256i lo = product16(_mm256_unpacklo_epi8(p, zero), _mm256_unpacklo_epi8(m, zero));
    const __m256i hi = product16(_mm256_unpackhi_epi8(p, zero), _mm256_unpackhi_epi8(m, zero));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_packus_epi16(lo, hi));
}

// The whole runs that fit in count pixels, from next: each run is four
// unconditional 64-byte stores (a run is at most 256 pixels), the next run
// overwriting the spill, so no branch depends on a run's length; on this
// stream most runs are one edge pixel between long ones, and a loop per run
// mispredicts its exit at nearly every long run. Returns where the runs
// ended; count and next are left at what is still to do.
uint8_t* runs(uint8_t* out, size_t& count, const uint8_t*& next, const uint8_t* end)
{
    size_t left = count;
    const uint8_t* p = next;
    while (left > 0 && p < end) {
        const size_t run = size_t(p[1]) + 1;
        if (run > left)
            break;
        const __m256i b = _mm256_set1_epi8(static_cast<char>(p[0]));
        store64(out, b);
        store64(out + 64, b);
        store64(out + 128, b);
        store64(out + 192, b);
        p += 2;
        out += run;
        left -= run;
    }
    count = left;
    next = p;
    return out;
}

// dst[i] = (mask[i] * dst[i] + 254) / 255 for n pixels, 32 at a time: no
// byte past n is read or written.
void multiply(uint8_t* dst, const uint8_t* mask, size_t n)
{
    size_t i = 0;
    for (; i + 32 <= n; i += 32)
        multiply32(dst + i, mask + i);
    for (; i < n; ++i)
        dst[i] = product(mask[i], dst[i]);
}

}  // namespace wide
#pragma GCC pop_options

bool processorRuns(RunExpander::Loops loops)
{
    // Asked while static objects are made, maybe before the C runtime has
    // asked the processor itself.
    __builtin_cpu_init();
    switch (loops) {
    case RunExpander::Loops::Narrow:
        return true;
    case RunExpander::Loops::Wide:
        return __builtin_cpu_supports("avx2");
    }
    return false;
}
#else
bool processorRuns(RunExpander::Loops loops)
{
    return loops == RunExpander::Loops::Narrow;
}
#endif

RunExpander::Loops widest()
{
    return processorRuns(RunExpander::Loops::Wide) ? RunExpander::Loops::Wide : RunExpander::Loops::Narrow;
}

RunExpander::Loops s_loops = widest();

}  // namespace

bool RunExpander::wideVectors()
{
    return s_loops != Loops::Narrow;
}

bool RunExpander::setWideVectors(bool on)
{
    s_loops = on ? widest() : Loops::Narrow;
    return wideVectors();
}

RunExpander::Loops RunExpander::loops()
{
    return s_loops;
}

bool RunExpander::setLoops(Loops loops)
{
    if (!processorRuns(loops))
        return false;
    s_loops = loops;
    return true;
}

std::vector<RunExpander::Loops> RunExpander::processorLoops()
{
    std::vector<Loops> all;
    for (Loops l : {Loops::Narrow, Loops::Wide})
        if (processorRuns(l))
            all.push_back(l);
    return all;
}

bool RunExpander::coversExactly(const uint8_t* runs, size_t length, size_t total)
{
    if (!runs && length > 0)
        return false;
    const size_t pairs = length / 2;
    // The counts are the odd bytes: eight bytes at a time, the four counts
    // of a word added into four 16-bit lanes, which hold 257 words' worth
    // (257 * 255 < 65536) before they are folded into the sum.
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the counts are read as the high bytes of 16-bit lanes");
    constexpr uint64_t kCounts = 0x00FF00FF00FF00FFull;
    uint64_t sum = pairs;
    const size_t words = pairs / 4;
    size_t w = 0;
    while (w < words) {
        const size_t stop = std::min(words, w + 256);
        uint64_t lanes = 0;
        for (; w < stop; ++w) {
            uint64_t word;
            std::memcpy(&word, runs + 8 * w, 8);
            lanes += (word >> 8) & kCounts;
        }
        sum += (lanes & 0xFFFF) + ((lanes >> 16) & 0xFFFF) + ((lanes >> 32) & 0xFFFF) + (lanes >> 48);
        if (sum > total)
            return false;
    }
    for (size_t i = 4 * words; i < pairs; ++i)
        sum += runs[2 * i + 1];
    return sum == total;
}

RunExpander::RunExpander(const uint8_t* runs, size_t length, const uint8_t* mask, size_t total)
    : m_next(runs), m_end(runs + (length & ~size_t(1))), m_mask(mask), m_total(total)
{
}

void RunExpander::fill(uint8_t* out, uint8_t value, size_t count)
{
    if (count == 0)
        return;
    if (!m_mask || value == 0) {
        // (m * 0 + 254) / 255 == 0: black needs no mask.
        fillPlain(out, value, count);
        return;
    }
    fillMasked(out, m_mask + m_pos, value, count, m_total - m_pos);
}

// A run of count pixels (at least one) in blocks of 64 bytes: the stores
// are unconditional, so up to 63 bytes past the run are written too. No
// memset: for the lengths a run has (at most 256), the library call or the
// string store a compiler puts in its place costs more than the run.
inline void RunExpander::fillPlain(uint8_t* out, uint8_t value, size_t count)
{
    const Bytes16 b = splat(value);
    uint8_t* const stop = out + count;
    do {
        store16(out, b);
        store16(out + 16, b);
        store16(out + 32, b);
        store16(out + 48, b);
        out += 64;
    } while (out < stop);
}

// A masked run of count pixels (at least one) over the mask bytes at mask,
// of which room are left: 16 at a time while the mask has a whole block
// left (up to 15 bytes past the run are written then), else one by one.
inline void RunExpander::fillMasked(uint8_t* out, const uint8_t* mask, uint8_t value, size_t count, size_t room)
{
    if (value == 0) {
        fillPlain(out, 0, count);
        return;
    }
    if (room >= ((count + 15) & ~size_t(15))) {
        if (value == 255) {
            // (m * 255 + 254) / 255 == m
            for (size_t i = 0; i < count; i += 16) {
                Bytes16 b;
                std::memcpy(&b, mask + i, 16);
                store16(out + i, b);
            }
        } else {
            for (size_t i = 0; i < count; i += 16)
                store16(out + i, product16(mask + i, value));
        }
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
#ifdef RUN_EXPANDER_WIDE
    if (s_loops != Loops::Narrow) {
        // Whole runs plain, then (with the mask) multiplied while they are
        // still in the cache: no branch on a run's length or value, at the
        // cost of reading the mask of the black pixels too.
        uint8_t* const start = out;
        out = wide::runs(out, count, next, end);
        const size_t n = static_cast<size_t>(out - start);
        if (m_mask)
            wide::multiply(start, m_mask + m_pos, n);
        m_pos += n;
    } else
#endif
    if (!m_mask) {
        // Whole runs: four unconditional stores cover every run up to 64
        // pixels (most are one or two), the next run overwriting the spill;
        // a longer run takes a block of four more for each 64 pixels.
        uint8_t* const start = out;
        while (count > 0 && next < end) {
            const uint8_t value = next[0];
            const size_t run = size_t(next[1]) + 1;
            if (run > count)
                break;
            next += 2;
            fillPlain(out, value, run);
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
            if (run <= 16 && total - pos >= 16) {
                // One product of 16 pixels whatever the value: exact for 0
                // (black) and 255 (the mask itself) too, and no branch on a
                // value that changes from run to run.
                store16(out, product16(mask + pos, value));
            } else {
                fillMasked(out, mask + pos, value, run, total - pos);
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
