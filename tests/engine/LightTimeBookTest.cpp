// The account of the UV light's lit time: what reaches LightTime and when.
#include <gtest/gtest.h>

#include "engine/LightTimeBook.h"

#include <vector>

namespace {
// One call on the book. The booked value is compared only for an 'f' step; for an 'n' it is filler
// and stays 0.
struct Step {
    char what;    // 'n' on, 'f' off
    long at;      // seconds
    unsigned booked;  // what an 'f' books
};
struct Case {
    const char* name;
    std::vector<Step> steps;
    unsigned pendingAfter;
};
}  // namespace

TEST(LightTimeBook, LitSecondsReachLightTimeOnceOver60)
{
    // In the second case 30 s + 30 s is exactly 60 s, which is not over the limit, so both offs
    // book 0. The third exposure adds 1 s, and that off books all 61 s and leaves nothing pending.
    const std::vector<Case> cases = {
        {"a light switched on again while lit keeps its seconds: 40 s + 30 s gives 70 s",
         {{'n', 0, 0}, {'n', 40, 0}, {'f', 70, 70}}, 0},
        {"short exposures add up and are booked when the total passes 60 s",
         {{'n', 0, 0}, {'f', 30, 0}, {'n', 100, 0}, {'f', 130, 0}, {'n', 200, 0}, {'f', 201, 61}}, 0},
        {"exactly 60 s is not booked yet", {{'n', 0, 0}, {'f', 60, 0}}, 60},
        {"off without on books nothing", {{'f', 10, 0}, {'n', 20, 0}, {'f', 25, 0}}, 5},
        {"switched on three times while lit", {{'n', 0, 0}, {'n', 20, 0}, {'n', 50, 0}, {'f', 65, 65}}, 0},
        {"a clock that steps back counts nothing negative", {{'n', 100, 0}, {'f', 90, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LightTimeBook book;
        for (const Step& s : c.steps) {
            if (s.what == 'n') {
                book.switchedOn(s.at);
                EXPECT_TRUE(book.lit());
            } else {
                EXPECT_EQ(book.switchedOff(s.at), s.booked) << "off at " << s.at;
                EXPECT_FALSE(book.lit());
            }
        }
        // Seconds not yet booked must stay in the book, or short exposures would be lost instead
        // of adding up.
        EXPECT_EQ(book.pending(), c.pendingAfter);
    }
}
