// syscall-helper: the board's system-call helper, the small root process the
// printer's init starts beside the program (board-enter starts it here).
//
// One command at a time: it reads a command line from "/tmp/fifo_syscall_in"
// until the writer closes it, runs it with /bin/sh -c, and writes the
// command's status (as system() gives it: 0 for success) as one 4-byte int in
// the machine's byte order to "/tmp/fifo_syscall_out". It creates the pipes,
// owned by root and mode 0600, when they are missing.
//
// Journal (device "helper"):
//   helper start PID
//   helper cmd TEXT          the command exactly as received (BoardText::escapeText)
//   helper status N          what it sends back
//   helper short K N         only K bytes of N were sent (a rule said so)
//   helper die | helper silent
// Rules of the table for the program "helper" match the command text; their
// actions: reply=N (send N without running the command), short=K (send only
// K bytes), delay=MS (wait before running), die (exit after reading),
// silent (read, then never answer and take no further command).

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "BoardClient.h"
#include "BoardText.h"

namespace {

const char* const kIn = "/tmp/fifo_syscall_in";
const char* const kOut = "/tmp/fifo_syscall_out";

void note(const std::string& what)
{
    BoardClient::command("journal helper " + what);
}

bool ensureFifo(const char* path)
{
    struct stat st;
    if (::lstat(path, &st) == 0)
        return S_ISFIFO(st.st_mode);
    if (::mkfifo(path, 0600) != 0 && errno != EEXIST)
        return false;
    return ::lstat(path, &st) == 0 && S_ISFIFO(st.st_mode);
}

void sleepMs(long ms)
{
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

int runShell(const std::string& cmd)
{
    pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        int in = ::open("/dev/null", O_RDONLY);
        if (in >= 0) {
            ::dup2(in, 0);
            ::close(in);
        }
        ::signal(SIGPIPE, SIG_DFL);
        ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return status;
}

}  // namespace

int main()
{
    std::signal(SIGPIPE, SIG_IGN);
    note("start " + std::to_string(::getpid()));
    for (;;) {
        if (!ensureFifo(kIn) || !ensureFifo(kOut)) {
            note("error no pipes");
            sleepMs(1000);
            continue;
        }
        int fd = ::open(kIn, O_RDONLY | O_CLOEXEC);  // waits for a writer
        if (fd < 0) {
            if (errno != EINTR)
                sleepMs(100);
            continue;
        }
        std::string cmd;
        char buf[4096];
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0) {
                cmd.append(buf, static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            break;
        }
        ::close(fd);
        note("cmd " + BoardText::escapeText(cmd));

        std::istringstream rule(BoardClient::command("match helper " + BoardText::escapeText(cmd)));
        std::string ok, id, t;
        rule >> ok >> id;
        bool reply = false, die = false, silent = false;
        int status = 0;
        long delay = 0;
        size_t bytes = sizeof(int);
        while (ok == "ok" && id != "none" && rule >> t) {
            if (t.rfind("reply=", 0) == 0) {
                reply = true;
                status = std::atoi(t.c_str() + 6);
            } else if (t.rfind("short=", 0) == 0) {
                bytes = std::min<size_t>(sizeof(int), static_cast<size_t>(std::atoi(t.c_str() + 6)));
            } else if (t.rfind("delay=", 0) == 0) {
                delay = std::atol(t.c_str() + 6);
            } else if (t == "die") {
                die = true;
            } else if (t == "silent") {
                silent = true;
            }
        }
        if (die) {
            note("die");
            return 1;
        }
        if (silent) {
            note("silent");
            for (;;)
                ::pause();
        }
        if (delay > 0)
            sleepMs(delay);
        if (!reply)
            status = runShell(cmd);

        int out = ::open(kOut, O_WRONLY | O_CLOEXEC);  // waits for the reader
        if (out < 0) {
            note("error open " + std::string(std::strerror(errno)));
            continue;
        }
        if (bytes < sizeof(int))
            note("short " + std::to_string(bytes) + " " + std::to_string(status));
        else
            note("status " + std::to_string(status));
        if (bytes > 0 && ::write(out, &status, bytes) < 0)
            note("error write " + std::string(std::strerror(errno)));
        ::close(out);
    }
}
