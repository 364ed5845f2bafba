/*
 * Checks that a singleton is made on first use, that a throwing constructor can be tried again,
 * and that shutdown deletes in a fixed order. The order is read from the log file, where each
 * service's destructor leaves a line.
 */
#include <stdexcept>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "core/LogWrite.h"
#include "core/Singleton.h"
#include "TempDir.h"

namespace {

struct Plain {
    int value = 7;
};

struct Flaky {
    // Static, so the count outlives the object whose construction failed and the second attempt
    // succeeds.
    static inline int attempts = 0;
    Flaky()
    {
        if (++attempts == 1)
            throw std::runtime_error("first construction fails");
    }
};

template <int N>
struct Service {
    Service() { LOGI("Enter Service%d", N); }
    ~Service() { LOGI("Leave Service%d", N); }
};

TEST(Singleton, OneObjectCreatedOnFirstUse)
{
    // Asking must not create the object, and this holds only while no earlier code has used
    // Singleton<Plain>.
    EXPECT_FALSE(Singleton<Plain>::exists());
    Plain* a = Singleton<Plain>::instance();
    EXPECT_EQ(a, Singleton<Plain>::instance());
    EXPECT_EQ(7, a->value);
}

TEST(Singleton, ThrowingConstructorLeavesHolderEmpty)
{
    EXPECT_THROW(Singleton<Flaky>::instance(), std::runtime_error);
    EXPECT_FALSE(Singleton<Flaky>::exists());
    EXPECT_NE(nullptr, Singleton<Flaky>::instance());
    EXPECT_EQ(2, Flaky::attempts);
}

// Exit order is process-wide, so it is checked in a child process.
TEST(Singleton, ExitDeletesNewestFirstAndTheLogLast)
{
    TempDir dir;
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The services exist before the log is set up, as at start-up.
        Singleton<Service<1>>::instance();
        Singleton<LogWrite>::instance()->initialize(dir.path(), "t", 1, 1 << 20, 3, false);
        Singleton<Service<2>>::instance();
        Singleton<Service<3>>::instance();
        Singletons::shutdown();
        // A late line after the writer is gone must not crash the exit.
        LOGI("after shutdown");
        // A second shutdown must find nothing left to delete; a crash here would show in the exit
        // status.
        Singletons::shutdown();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));

    std::vector<std::string> tails;
    for (const auto& line : splitLines(readFile(dir.file("t.log"))))
        if (line.find("Leave ") != std::string::npos)
            tails.push_back(line.substr(line.find("Leave ")));
    // Service1 is older than the log's set-up, yet its line must reach the file, so LogWrite goes
    // last whatever its age.
    EXPECT_EQ((std::vector<std::string>{"Leave Service3", "Leave Service2", "Leave Service1", "Leave LogWrite"}),
              tails);
}

}  // namespace
