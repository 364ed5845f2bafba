// The run expander against the plain meaning of a run stream: every piece
// size (a run split across pieces, a piece ending inside a run), with and
// without the mask, the bytes it may spill past a piece and no further,
// nothing read past the stream or the mask, and which streams count as
// filling an image exactly. Each case runs every form of the loops this
// processor can run: the board's 16-byte loops, and the 64-byte loops built
// for AVX2 where the processor has it.

#include <algorithm>
#include <cstring>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/ProjectView.h"
#include "engine/RunExpander.h"

namespace {

std::vector<uint8_t> randomRuns(size_t total, uint32_t seed)
{
    std::vector<uint8_t> runs;
    size_t left = total;
    while (left > 0) {
        seed = seed * 1664525u + 1013904223u;
        // Mostly short runs, some of the longest, values 0, 255 and between.
        size_t run = (seed >> 28) < 11 ? 1 + (seed >> 8) % 3 : (seed >> 28) < 14 ? 1 + (seed >> 8) % 40 : 256;
        run = std::min(run, left);
        const uint8_t values[] = {0, 255, static_cast<uint8_t>(seed >> 16), 1, 128};
        runs.push_back(values[(seed >> 4) % 5]);
        runs.push_back(static_cast<uint8_t>(run - 1));
        left -= run;
    }
    return runs;
}

// The loops an expander takes while it lives: each form this processor can
// run (the 16-byte loops everywhere; on an x86-64 with AVX2 the 64-byte
// loops too).
class VectorLoops {
public:
    explicit VectorLoops(RunExpander::Loops loops) : m_was(RunExpander::loops())
    {
        EXPECT_TRUE(RunExpander::setLoops(loops));
    }
    ~VectorLoops() { RunExpander::setLoops(m_was); }
    static std::vector<RunExpander::Loops> all() { return RunExpander::processorLoops(); }

private:
    RunExpander::Loops m_was;
};

const char* formName(RunExpander::Loops loops)
{
    return loops == RunExpander::Loops::Narrow ? "16-byte loops" : "64-byte loops (AVX2)";
}

// Bytes that end right before a page that cannot be read: reading one byte
// past them faults.
class Guarded {
public:
    explicit Guarded(const std::vector<uint8_t>& bytes)
    {
        const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
        m_size = (bytes.size() + page - 1) / page * page + page;
        m_pages = static_cast<uint8_t*>(::mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        if (m_pages == MAP_FAILED) {
            m_pages = nullptr;
            return;
        }
        ::mprotect(m_pages + m_size - page, page, PROT_NONE);
        m_data = m_pages + m_size - page - bytes.size();
        std::memcpy(m_data, bytes.data(), bytes.size());
    }
    ~Guarded()
    {
        if (m_pages)
            ::munmap(m_pages, m_size);
    }
    const uint8_t* data() const { return m_data; }

private:
    uint8_t* m_pages = nullptr;
    uint8_t* m_data = nullptr;
    size_t m_size = 0;
};

std::vector<uint8_t> plainExpand(const std::vector<uint8_t>& runs, size_t total)
{
    std::vector<uint8_t> image;
    for (size_t i = 0; i + 1 < runs.size(); i += 2)
        image.insert(image.end(), size_t(runs[i + 1]) + 1, runs[i]);
    image.resize(total);
    return image;
}

TEST(RunExpander, PiecesOfAnySizeGiveThePlainImageMaskedOrNot)
{
    const size_t total = 6007;
    const std::vector<uint8_t> runs = randomRuns(total, 11);
    ASSERT_TRUE(RunExpander::coversExactly(runs.data(), runs.size(), total));
    const std::vector<uint8_t> plain = plainExpand(runs, total);
    std::vector<uint8_t> mask(total);
    for (size_t i = 0; i < total; ++i)
        mask[i] = static_cast<uint8_t>(i * 37 + 11);
    std::vector<uint8_t> masked(total);
    ProjectView::multiplyMask(mask.data(), plain.data(), masked.data(), total);

    for (RunExpander::Loops form : VectorLoops::all())
    for (bool withMask : {false, true}) {
        VectorLoops loops(form);
        for (size_t piece : {size_t(1), size_t(2), size_t(7), size_t(16), size_t(17), size_t(31), size_t(33),
                             size_t(255), size_t(257), size_t(1000), total}) {
            // Pieces laid out with a gap of kSlack marked bytes between them:
            // a write may spill into the gap, never past it.
            RunExpander expander(runs.data(), runs.size(), withMask ? mask.data() : nullptr, total);
            std::vector<uint8_t> out;
            std::vector<uint8_t> area(piece + 2 * RunExpander::kSlack, 0xEE);
            for (size_t done = 0; done < total; done += piece) {
                const size_t n = std::min(piece, total - done);
                std::fill(area.begin(), area.end(), 0xEE);
                expander.write(area.data(), n);
                for (size_t k = n + RunExpander::kSlack; k < area.size(); ++k)
                    ASSERT_EQ(0xEE, area[k]) << "spilled past the slack, piece " << piece << " at " << done;
                out.insert(out.end(), area.begin(), area.begin() + n);
            }
            EXPECT_EQ(withMask ? masked : plain, out)
                << "piece " << piece << " mask " << withMask << " loops " << formName(form);
        }
    }
}

TEST(RunExpander, NothingIsReadPastTheStreamOrTheMask)
{
    // The stream and the mask each end against a page that cannot be read;
    // the image ends in short runs (the widest loads are nearest the end).
    const size_t total = 3 * 4096 + 77;
    std::vector<uint8_t> runs = randomRuns(total - 40, 23);
    for (int i = 0; i < 40; ++i) {
        runs.push_back(static_cast<uint8_t>(i % 3 == 0 ? 0 : 100 + i));
        runs.push_back(0);
    }
    ASSERT_TRUE(RunExpander::coversExactly(runs.data(), runs.size(), total));
    std::vector<uint8_t> maskBytes(total);
    for (size_t i = 0; i < total; ++i)
        maskBytes[i] = static_cast<uint8_t>(200 + i % 56);
    std::vector<uint8_t> expected(total);
    const std::vector<uint8_t> plain = plainExpand(runs, total);
    ProjectView::multiplyMask(maskBytes.data(), plain.data(), expected.data(), total);
    const Guarded stream(runs), mask(maskBytes);
    for (RunExpander::Loops form : VectorLoops::all()) {
        VectorLoops loops(form);
        // Whole, and in pieces of half a row of an odd width.
        for (size_t piece : {total, size_t(2880), size_t(29)}) {
            RunExpander expander(stream.data(), runs.size(), mask.data(), total);
            std::vector<uint8_t> out(total + RunExpander::kSlack);
            for (size_t done = 0; done < total; done += piece)
                expander.write(out.data() + done, std::min(piece, total - done));
            out.resize(total);
            EXPECT_EQ(expected, out) << "piece " << piece << " loops " << formName(form);
        }
    }
}

TEST(RunExpander, SkippedPixelsAreLeftOut)
{
    // Rows of 5 pixels of which 4 are written (an odd width sends 2 x 2).
    const size_t width = 5, rows = 300, total = width * rows;
    const std::vector<uint8_t> runs = randomRuns(total, 5);
    const std::vector<uint8_t> plain = plainExpand(runs, total);
    for (RunExpander::Loops form : VectorLoops::all()) {
        VectorLoops loops(form);
        RunExpander expander(runs.data(), runs.size(), nullptr, total);
        std::vector<uint8_t> area(4 + RunExpander::kSlack);
        for (size_t y = 0; y < rows; ++y) {
            expander.write(area.data(), 2);
            expander.write(area.data() + 2, 2);
            expander.skip(1);
            ASSERT_EQ(0, std::memcmp(area.data(), plain.data() + y * width, 4))
                << "row " << y << " loops " << formName(form);
        }
    }
}

TEST(RunExpander, OnlyAStreamThatFillsTheImageExactlyCovers)
{
    const std::vector<uint8_t> runs = {7, 255, 0, 3, 9, 0};  // 256 + 4 + 1 pixels
    struct Case {
        const char* name;
        size_t length;
        size_t total;
        bool covers;
    } cases[] = {
        {"exact", runs.size(), 261, true},
        {"an odd last byte is ignored", runs.size() - 1, 260, true},
        {"one pixel short", runs.size(), 262, false},
        {"one pixel too many", runs.size(), 260, false},
        {"last run missing", runs.size() - 2, 261, false},
        {"empty stream, empty image", 0, 0, true},
        {"empty stream", 0, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.covers, RunExpander::coversExactly(runs.data(), c.length, c.total)) << c.name;
    // Counts that would overflow a narrow sum.
    std::vector<uint8_t> longRuns(2 * 70000);
    for (size_t i = 0; i < longRuns.size(); i += 2)
        longRuns[i + 1] = 255;
    EXPECT_TRUE(RunExpander::coversExactly(longRuns.data(), longRuns.size(), size_t(70000) * 256));
    EXPECT_FALSE(RunExpander::coversExactly(longRuns.data(), longRuns.size(), size_t(70000) * 256 - 1));
}

}  // namespace
