#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "remote/ProgressRelay.h"

namespace {

constexpr int kProgress = 10001;

// The relay with a period no test outlasts: what is held stays held until
// another code or a flush sends it.
struct Relay {
    std::vector<std::vector<ProgressRelay::Code>> posts;
    ProgressRelay relay{kProgress, [this](std::vector<ProgressRelay::Code>&& batch) { posts.push_back(batch); },
                        std::chrono::hours(1)};

    std::vector<ProgressRelay::Code> delivered() const
    {
        std::vector<ProgressRelay::Code> all;
        for (const auto& p : posts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    }
};

}  // namespace

TEST(ProgressRelayTest, EveryCodeArrivesInOrderAndProgressIsBatched)
{
    Relay r;
    r.relay.add(28, QStringLiteral("a.svgx,12288"));
    // Posted just now: the progress that follows waits.
    r.relay.add(kProgress, QStringLiteral("33"));
    r.relay.add(kProgress, QStringLiteral("66"));
    r.relay.add(kProgress, QStringLiteral("100"));
    EXPECT_EQ(1u, r.posts.size());
    EXPECT_TRUE(r.relay.holding());
    EXPECT_GE(r.relay.msUntilDue(), 0);
    r.relay.flushIfDue();  // not due within the hour
    EXPECT_EQ(1u, r.posts.size());
    // Another code takes the held progress along, ahead of itself.
    r.relay.add(29, QStringLiteral("\r\n"));
    ASSERT_EQ(2u, r.posts.size());
    EXPECT_EQ(4u, r.posts.back().size());
    const std::vector<ProgressRelay::Code> want = {{28, "a.svgx,12288"}, {kProgress, "33"}, {kProgress, "66"},
                                                   {kProgress, "100"}, {29, "\r\n"}};
    EXPECT_EQ(want, r.delivered());
    EXPECT_FALSE(r.relay.holding());
    EXPECT_EQ(-1, r.relay.msUntilDue());
}

TEST(ProgressRelayTest, FlushSendsWhatIsHeldOnceAndNothingWhenEmpty)
{
    Relay r;
    r.relay.flush();
    EXPECT_TRUE(r.posts.empty());
    // Nothing posted for a period: the first progress goes at once, the
    // next ones wait for the flush.
    r.relay.add(kProgress, QStringLiteral("1"));
    r.relay.add(kProgress, QStringLiteral("2"));
    r.relay.add(kProgress, QStringLiteral("2"));
    r.relay.flush();
    r.relay.flush();
    const std::vector<ProgressRelay::Code> want = {{kProgress, "1"}, {kProgress, "2"}, {kProgress, "2"}};
    EXPECT_EQ(want, r.delivered());
    EXPECT_EQ(2u, r.posts.size());
}

TEST(ProgressRelayTest, HeldProgressIsDueAfterItsPeriod)
{
    std::vector<ProgressRelay::Code> got;
    ProgressRelay relay(
        kProgress, [&](std::vector<ProgressRelay::Code>&& batch) { got.insert(got.end(), batch.begin(), batch.end()); },
        std::chrono::milliseconds(0));
    relay.add(kProgress, QStringLiteral("5"));
    relay.add(kProgress, QStringLiteral("6"));
    relay.flushIfDue();
    const std::vector<ProgressRelay::Code> want = {{kProgress, "5"}, {kProgress, "6"}};
    EXPECT_EQ(want, got);
}
