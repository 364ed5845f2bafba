#pragma once
// The printer program as a process on the simulated board: started as the
// board starts it, signalled, waited for. Tests that restart the program on
// the same board use it.

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "TempDir.h"

// The printer program, started as the board starts it (offscreen screen),
// its standard output and error in a file.
class Program {
public:
    ~Program()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    // With a launcher (the board's start script), the launcher runs and
    // starts the program; signal() and waitEnd() then concern the launcher
    // and programPid() names the program.
    bool start(const std::string& output, const std::string& launcher = std::string())
    {
        m_output = output;
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        m_pid = ::fork();
        if (m_pid == 0) {
            int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
            }
            // PRINTER_PROGRAM in the environment names another build of it.
            const char* program = std::getenv("PRINTER_PROGRAM");
            if (!program || !*program)
                program = PRINTER_PROGRAM;
            if (!launcher.empty()) {
                ::setenv("PRINTER_PROGRAM", program, 1);
                char* argv[] = {const_cast<char*>("bash"), const_cast<char*>(launcher.c_str()), nullptr};
                ::execv("/bin/bash", argv);
                ::_exit(127);
            }
            char* argv[] = {const_cast<char*>(program), nullptr};
            ::execv(program, argv);
            ::_exit(127);
        }
        return m_pid > 0;
    }
    void signal(int sig) { ::kill(m_pid, sig); }
    // The started process, -1 once it has been waited for.
    pid_t pid() const { return m_pid; }
    // The first child of the started process (the program under a
    // launcher), -1 when it has none.
    pid_t childPid() const
    {
        const std::string children =
            readFile("/proc/" + std::to_string(m_pid) + "/task/" + std::to_string(m_pid) + "/children");
        return children.empty() ? -1 : static_cast<pid_t>(std::atoi(children.c_str()));
    }
    // The wait status once the program has ended, -1 when it still runs
    // after ms.
    int waitEnd(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    bool running()
    {
        int status = 0;
        return m_pid > 0 && ::waitpid(m_pid, &status, WNOHANG) == 0;
    }
    std::string output() const { return readFile(m_output); }

private:
    pid_t m_pid = -1;
    std::string m_output;
};

// Polls until the condition holds (no event loop in this process).
inline bool eventually(const std::function<bool()>& cond, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}
