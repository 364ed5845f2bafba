#pragma once

// Expands a layer's run stream (pairs of value and count - 1, the inflated
// ".qsl" layer) into pixels, optionally multiplied by the light-uniformity
// mask, piece by piece wherever the caller wants them: whole images, or the
// halves of rows inside the SPI transfers that carry them.
//
// Contract:
// - coversExactly() tells whether a stream's pairs stand for exactly `total`
//   pixels (an odd last byte, a value without its count, is ignored). Only
//   such a stream may be expanded; write() and skip() then never read past
//   it as long as their counts add up to at most `total`.
// - write(out, n) writes the next n pixels at out and may also store up to
//   kSlack - 1 bytes after them (a run is a few unconditional vector stores,
//   the next run overwriting the spill). Every byte out[n .. n + kSlack)
//   must be writable, and the caller either writes it again afterwards (the
//   next piece) or puts it back.
// - With a mask (total bytes, one per pixel in stream order) each pixel is
//   (mask * value + 254) / 255, as ProjectView::multiplyMask gives it. Only
//   the mask bytes of the pixels written are read.
// - An expander reads the stream and the mask it was given; it owns nothing
//   and is used by one thread.
// - The loops use 16-byte vectors (SSE2 on x86-64, NEON on the board), or
//   on an x86-64 with AVX2 the 64-byte ones (asked once). The bytes written
//   are the same whichever loops run.

#include <cstddef>
#include <cstdint>
#include <vector>

class RunExpander {
public:
    // A run is at most 256 pixels: one run is four 64-byte stores with no
    // branch on its length.
    static constexpr size_t kSlack = 256;

    static bool coversExactly(const uint8_t* runs, size_t length, size_t total);

    // Whether the 64-byte loops are taken (they exist and are not switched
    // off). setWideVectors(false) keeps every expander on the 16-byte loops
    // the board runs, for tests and benchmarks; true takes the wide ones
    // again where the processor has them. Returns wideVectors().
    static bool wideVectors();
    static bool setWideVectors(bool on);
    // The loops by name, for tests that run each form this processor has:
    // Narrow the 16-byte ones, Wide the 64-byte ones built for AVX2.
    // setLoops is false (nothing changed) for a form this processor cannot
    // run.
    enum class Loops { Narrow, Wide };
    static Loops loops();
    static bool setLoops(Loops loops);
    static std::vector<Loops> processorLoops();

    // mask may be null (no mask); otherwise it holds total bytes.
    RunExpander(const uint8_t* runs, size_t length, const uint8_t* mask, size_t total);

    void write(uint8_t* out, size_t count);
    void skip(size_t count);

private:
    void fill(uint8_t* out, uint8_t value, size_t count);
    static void fillPlain(uint8_t* out, uint8_t value, size_t count);
    static void fillMasked(uint8_t* out, const uint8_t* mask, uint8_t value, size_t count, size_t room);

    const uint8_t* m_next;  // the next pair
    const uint8_t* m_end;   // past the last whole pair
    const uint8_t* m_mask;
    size_t m_total;
    size_t m_pos = 0;       // pixels written or skipped
    uint8_t m_value = 0;    // the current run's value
    size_t m_left = 0;      // pixels of the current run not yet written
};
