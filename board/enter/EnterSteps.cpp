/*
 * Wraps the Linux calls that build up mounts, files and child processes. The mount and file
 * helpers hand failures to die, which reads errno, so it must be called straight after the failing
 * call. Children all start through spawn: runQuiet reaps its own, while a direct caller of spawn
 * owns the returned pid.
 */
#include "EnterSteps.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace enter {

[[noreturn]] void die(const std::string& what)
{
    std::fprintf(stderr, "board: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(125);
}

std::string env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

void sleepMs(int ms)
{
    // tv_nsec must stay below one second: 1500 ms becomes 1 s and 500000000 ns.
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    // nanosleep stores the time left in ts, so a signal doesn't lengthen the sleep.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

void doMount(const std::string& src, const std::string& dst, const char* type, unsigned long flags,
             const char* data)
{
    if (::mount(src.c_str(), dst.c_str(), type, flags, data) != 0)
        die("mount " + src + " on " + dst);
}

void bind(const std::string& src, const std::string& dst, bool readOnly)
{
    doMount(src, dst, nullptr, MS_BIND);
    // Linux ignores MS_RDONLY on the first bind, so read-only takes a remount.
    if (readOnly)
        doMount("", dst, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY);
}

void mkdirs(const std::string& path)
{
    std::string p;
    std::stringstream in(path);
    std::string part;
    // "/a//b" yields "", "a", "", "b", making /a and then /a/b; a relative path is also built from
    // the root.
    while (std::getline(in, part, '/')) {
        if (part.empty())
            continue;
        p += "/" + part;
        ::mkdir(p.c_str(), 0755);
    }
}

void touch(const std::string& path)
{
    // Without O_TRUNC an existing file keeps its content.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        die("create " + path);
    ::close(fd);
}

bool isDir(const std::string& p)
{
    struct stat st;
    // lstat doesn't follow links, so a symlink to a folder gives false.
    return ::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void writeFile(const std::string& path, const std::string& text, mode_t mode)
{
    // The mode, narrowed by the umask, counts only when the file is created.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        die("create " + path);
    if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        die("write " + path);
    ::close(fd);
}

int runQuiet(const std::vector<std::string>& argv)
{
    pid_t pid = spawn(argv, "/board/platform.log");
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

pid_t spawn(const std::vector<std::string>& argv, const char* logFile)
{
    pid_t pid = ::fork();
    if (pid < 0)
        die("fork");
    // Ignored signals stay ignored across exec, so the child restores the defaults first.
    if (pid == 0) {
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGHUP, SIG_DFL);
        if (logFile) {
            int fd = ::open(logFile, O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
                ::close(fd);
            }
            int in = ::open("/dev/null", O_RDONLY);
            if (in >= 0) {
                ::dup2(in, 0);
                ::close(in);
            }
        }
        // The pointers borrow argv's strings, and argv needs at least the program name.
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        // This lands in the log once stderr is redirected; _exit then skips the parent's exit
        // handlers and copied stdio buffers.
        std::fprintf(stderr, "board: cannot run %s: %s\n", args[0], std::strerror(errno));
        ::_exit(127);
    }
    return pid;
}

std::string readFirstLine(const std::string& path)
{
    // A missing or empty file gives "".
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace enter
