/*
 * Starts a program in its own process group, without a shell unless asked, and gathers its output
 * through a pipe under one optional deadline. run() works in two phases: it reads the pipe until
 * end of file, then waits for the process, and running out of time in either phase kills the
 * group. shell() only builds an argument vector for run(). A failure before the child exists
 * returns a Result with its default values.
 */
#include "core/CommandRunner.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace CommandRunner {

namespace {

long long nowMs()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The program and every process it started: they share its process group.
void killGroup(pid_t pid)
{
    // A negative pid signals the whole group; if that fails, at least the program itself is
    // killed.
    if (::kill(-pid, SIGKILL) != 0)
        ::kill(pid, SIGKILL);
}

}  // namespace

Result run(const std::vector<std::string>& argv, int timeoutMs, bool captureOutput)
{
    Result result;
    if (argv.empty())
        return result;

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    // Close-on-exec keeps both pipe ends out of the new program, while the dup2() copies made in
    // the child lack the flag and stay open.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return result;

    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return result;
    }
    if (pid == 0) {
        // Child: a process group of its own so a time-out kills its children too.
        ::setpgid(0, 0);
        int devnull = ::open("/dev/null", O_RDWR);
        if (devnull >= 0)
            ::dup2(devnull, STDIN_FILENO);
        // Without capture nothing is duplicated, so a successful exec closes the child's write
        // end, the read loop ends early and the deadline is enforced by the waitpid() loop.
        if (captureOutput) {
            ::dup2(pipeFds[1], STDOUT_FILENO);
            ::dup2(pipeFds[1], STDERR_FILENO);
        } else if (devnull >= 0) {
            ::dup2(devnull, STDOUT_FILENO);
        }
        // A signal mask survives exec, so signals blocked in the calling thread would otherwise
        // stay blocked in the program.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    // Also from this side: a time-out that comes before the child ran must
    // still find the group.
    ::setpgid(pid, pid);
    ::close(pipeFds[1]);

    long long deadline = timeoutMs > 0 ? nowMs() + timeoutMs : 0;
    char buf[4096];
    bool open = true;
    while (open) {
        int wait = -1;
        if (deadline) {
            long long left = deadline - nowMs();
            if (left <= 0) {
                result.timedOut = true;
                break;
            }
            wait = static_cast<int>(left);
        }
        struct pollfd pfd = {pipeFds[0], POLLIN, 0};
        int r = ::poll(&pfd, 1, wait);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (r == 0)
            continue;
        ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
        if (n > 0)
            result.output.append(buf, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            open = false;
    }
    ::close(pipeFds[0]);

    if (result.timedOut)
        killGroup(pid);
    int status = 0;
    for (;;) {
        // Blocks when there is no deadline or the group was just killed; otherwise it must return
        // at once so the deadline can be checked.
        pid_t w = ::waitpid(pid, &status, deadline && !result.timedOut ? WNOHANG : 0);
        if (w == pid)
            break;
        if (w < 0 && errno != EINTR)
            return result;
        if (w == 0) {
            // Output closed but still running: wait out the rest of the time.
            if (nowMs() >= deadline) {
                result.timedOut = true;
                killGroup(pid);
            } else {
                struct timespec ts {0, 5000000};
                nanosleep(&ts, nullptr);
            }
        }
    }
    result.waitStatus = status;
    if (!result.timedOut && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

Result shell(const std::string& fixedCommandLine, int timeoutMs, bool captureOutput)
{
    return run({"/bin/sh", "-c", fixedCommandLine}, timeoutMs, captureOutput);
}

}  // namespace CommandRunner
