#include <gtest/gtest.h>

#include "CommandRunner.h"

namespace {

TEST(CommandRunner, ArgumentsAreNeverInterpretedByAShell)
{
    // Text that a shell would act on arrives as one plain argument.
    const std::string hostile = "name; touch /tmp/runner-pwned $(id) `id` | cat";
    auto r = CommandRunner::run({"printf", "%s", hostile});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(hostile, r.output);
}

TEST(CommandRunner, StatusOutputAndFailures)
{
    struct Case {
        std::vector<std::string> argv;
        int status;
        const char* output;
    } cases[] = {
        {{"sh", "-c", "echo out; echo err >&2; exit 3"}, 3, "out\nerr\n"},
        {{"true"}, 0, ""},
        {{"/no/such/program"}, 127, ""},
    };
    for (const auto& c : cases) {
        auto r = CommandRunner::run(c.argv);
        EXPECT_EQ(c.status, r.status) << c.argv[0];
        EXPECT_EQ(c.output, r.output) << c.argv[0];
        EXPECT_FALSE(r.timedOut);
    }
    EXPECT_EQ(-1, CommandRunner::run({}).status);
    EXPECT_EQ(0, CommandRunner::shell("test 2 -gt 1").status);
}

TEST(CommandRunner, TimeOutKillsTheWholeGroup)
{
    auto r = CommandRunner::run({"sh", "-c", "sleep 30 & sleep 30"}, 200);
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(-1, r.status);
}

}  // namespace
