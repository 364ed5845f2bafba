#include <dirent.h>
#include <time.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CommandRunner.h"

namespace {

// Processes of the group that have not ended (zombies have ended).
std::vector<int> liveMembersOfGroup(int pgid)
{
    std::vector<int> members;
    DIR* proc = opendir("/proc");
    if (!proc)
        return members;
    while (dirent* e = readdir(proc)) {
        int pid = atoi(e->d_name);
        if (pid <= 0)
            continue;
        std::ifstream in("/proc/" + std::string(e->d_name) + "/stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // pid (comm) state ppid pgrp ...: comm may hold spaces, so read after its ')'.
        size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        int ppid = 0, group = 0;
        rest >> state >> ppid >> group;
        if (group == pgid && state != 'Z' && state != 'X')
            members.push_back(pid);
    }
    closedir(proc);
    return members;
}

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
    // The shell says its process id (its group's id) and starts two children
    // that would outlive it.
    auto r = CommandRunner::run({"sh", "-c", "echo $$; sleep 30 & sleep 30 & wait"}, 300);
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(-1, r.status);
    int group = atoi(r.output.c_str());
    ASSERT_GT(group, 1) << r.output;
    // A killed process is gone within moments; one the runner missed would
    // still run its 30 s.
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const time_t giveUp = now.tv_sec + 5;
    std::vector<int> left = liveMembersOfGroup(group);
    while (!left.empty() && now.tv_sec < giveUp) {
        struct timespec pause {0, 20 * 1000 * 1000};
        nanosleep(&pause, nullptr);
        left = liveMembersOfGroup(group);
        clock_gettime(CLOCK_MONOTONIC, &now);
    }
    EXPECT_TRUE(left.empty()) << left.size() << " processes of the group are left, first " << left[0];
}

}  // namespace
