// board-standin: the simulated board's platform programs that need a radio
// or hardware this PC lacks. One program, installed inside the board only
// under each name it plays (board-enter does that):
//   iwlist, wpa_supplicant, hostapd (/usr/sbin), hwclock (/usr/sbin),
//   /etc/init.d/S50telnet, and udhcpc (/board/bin, for wlan0; any other
//   interface goes to BusyBox's real udhcpc unless a rule matches).
//
// Every run is written to the board's journal (device "cmd"):
//   cmd PROG PID run CWD ARG0 ARG1 ...     argument vector and directory
//   cmd PROG PID file ARG COPY             an argument naming a regular file,
//                                          copied to COPY under /board/files
//   cmd PROG PID hang                      a rule made it hang
//   cmd PROG PID exit STATUS               what it exited with
// (words escaped as BoardText::escapeWord). Then it asks the simulator for the
// first rule of the table that matches its arguments (board/run describes the
// table) and follows it; without a rule it does what the real program does
// when all goes well.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BoardClient.h"
#include "BoardText.h"

namespace {

std::string g_prog;
std::string g_id;

void note(const std::string& what)
{
    BoardClient::command("journal cmd " + g_prog + " " + g_id + " " + what);
}

std::string baseName(const std::string& p)
{
    size_t s = p.rfind('/');
    return s == std::string::npos ? p : p.substr(s + 1);
}

bool isRegularFile(const std::string& p)
{
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void copyTo(const std::string& from, int fd)
{
    std::ifstream in(from, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
}

struct Actions {
    bool matched = false;
    bool hasExit = false;
    int exitStatus = 0;
    std::string out, err, lease;
    long delayMs = 0;
    bool hang = false;
};

Actions match(const std::vector<std::string>& args)
{
    std::string text;
    for (size_t i = 1; i < args.size(); ++i)
        text += (i > 1 ? " " : "") + args[i];
    std::string reply = BoardClient::command("match " + g_prog + " " + BoardText::escapeText(text));
    Actions a;
    std::istringstream in(reply);
    std::string ok, id, t;
    in >> ok >> id;
    if (ok != "ok" || id == "none" || id.empty())
        return a;
    a.matched = true;
    while (in >> t) {
        if (t.rfind("exit=", 0) == 0) {
            a.hasExit = true;
            a.exitStatus = std::atoi(t.c_str() + 5);
        } else if (t.rfind("out=", 0) == 0) {
            a.out = t.substr(4);
        } else if (t.rfind("err=", 0) == 0) {
            a.err = t.substr(4);
        } else if (t.rfind("delay=", 0) == 0) {
            a.delayMs = std::atol(t.c_str() + 6);
        } else if (t.rfind("lease=", 0) == 0) {
            a.lease = t.substr(6);
        } else if (t == "hang") {
            a.hang = true;
        }
    }
    return a;
}

int finish(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    note("exit " + std::to_string(status));
    return status;
}

std::string interfaceOf(const std::vector<std::string>& args)
{
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if ((a == "-i" || a == "--interface") && i + 1 < args.size())
            return args[i + 1];
        if (a.rfind("-i", 0) == 0 && a.size() > 2 && a[2] != '-')
            return a.substr(2);
        if (a.rfind("--interface=", 0) == 0)
            return a.substr(12);
    }
    return "eth0";
}

bool hasArg(const std::vector<std::string>& args, const char* a, const char* b = nullptr)
{
    for (size_t i = 1; i < args.size(); ++i)
        if (args[i] == a || (b && args[i] == b))
            return true;
    return false;
}

int runIp(const std::vector<std::string>& words)
{
    pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& w : words)
            argv.push_back(const_cast<char*>(w.c_str()));
        argv.push_back(nullptr);
        ::execvp("ip", argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The network keys of a wpa_supplicant configuration, read as the real one
// reads them: "psk=" takes a passphrase of 8 to 63 characters between
// double quotes (the first quote after the opening one ends it) or a key
// of exactly 64 hex digits. A bad one is named on standard error.
bool validPsks(const std::string& file)
{
    std::ifstream in(file);
    std::string line;
    int number = 0;
    bool ok = true;
    while (std::getline(in, line)) {
        ++number;
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, 4, "psk=") != 0)
            continue;
        const std::string value = line.substr(start + 4);
        bool good;
        if (!value.empty() && value[0] == '"') {
            const size_t end = value.find('"', 1);
            good = end != std::string::npos && end == value.size() - 1 && end - 1 >= 8 && end - 1 <= 63;
        } else {
            good = value.size() == 64 && value.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
        }
        if (!good) {
            std::fprintf(stderr, "Line %d: Invalid PSK '%s'.\n", number, value.c_str());
            ok = false;
        }
    }
    return ok;
}

// What each program does when no rule says otherwise.
int defaultRun(const std::vector<std::string>& args)
{
    if (g_prog == "iwlist") {
        std::printf("%-10sNo scan results\n\n", args.size() > 1 ? args[1].c_str() : "wlan0");
        return 0;
    }
    if (g_prog == "wpa_supplicant") {
        for (size_t i = 1; i < args.size(); ++i) {
            std::string file;
            if (args[i] == "-c" && i + 1 < args.size())
                file = args[i + 1];
            else if (args[i].rfind("-c", 0) == 0 && args[i].size() > 2)
                file = args[i].substr(2);
            if (!file.empty() && !isRegularFile(file)) {
                std::fprintf(stderr, "Failed to open config file '%s', error: %s\n", file.c_str(),
                             std::strerror(ENOENT));
                std::fprintf(stderr, "Failed to read or parse configuration '%s'.\n", file.c_str());
                return 255;
            }
            if (!file.empty() && !validPsks(file)) {
                std::fprintf(stderr, "Failed to read or parse configuration '%s'.\n", file.c_str());
                return 255;
            }
        }
        return 0;
    }
    if (g_prog == "hwclock") {
        struct stat st;
        if (::stat("/dev/rtc0", &st) != 0) {
            std::fprintf(stderr, "hwclock: Cannot access the Hardware Clock via any known method.\n");
            return 1;
        }
        if (hasArg(args, "-w", "--systohc"))
            return BoardClient::command("clock rtc-write").rfind("ok", 0) == 0 ? 0 : 1;
        std::istringstream in(BoardClient::command("clock rtc-read"));
        std::string ok;
        long long sec = 0, usec = 0;
        in >> ok >> sec >> usec;
        if (hasArg(args, "-s", "--hctosys"))
            return BoardClient::command("clock set " + std::to_string(sec) + " " + std::to_string(usec))
                           .rfind("ok", 0) == 0
                       ? 0
                       : 1;
        time_t t = static_cast<time_t>(sec);
        struct tm tm;
        ::gmtime_r(&t, &tm);
        char b[64];
        std::strftime(b, sizeof b, "%Y-%m-%d %H:%M:%S", &tm);
        std::printf("%s.%06lld+00:00\n", b, usec);
        return 0;
    }
    if (g_prog == "S50telnet") {
        std::printf("Starting telnetd: OK\n");
        return 0;
    }
    return 0;  // hostapd and the rest
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv, argv + argc);
    g_prog = baseName(args[0]);
    if (g_prog == "board-standin") {
        if (args.size() < 2) {
            std::fprintf(stderr, "usage: board-standin PROGRAM [ARGS...] (installed by board-enter)\n");
            return 2;
        }
        args.erase(args.begin());
        g_prog = baseName(args[0]);
    }
    g_id = std::to_string(::getpid());
    std::signal(SIGPIPE, SIG_IGN);

    char cwd[4096];
    std::string here = ::getcwd(cwd, sizeof cwd) ? cwd : "?";
    std::string line = "run " + BoardText::escapeWord(here);
    for (const std::string& a : args)
        line += " " + BoardText::escapeWord(a);
    note(line);

    // Files handed over: kept as they were at the call.
    ::mkdir((BoardClient::dir() + "/files").c_str(), 0755);
    for (size_t i = 1; i < args.size(); ++i) {
        std::string path = args[i];
        if (path.rfind("-c", 0) == 0 && path.size() > 2 && !isRegularFile(path))
            path = path.substr(2);
        if (!isRegularFile(path))
            continue;
        std::string copy = BoardClient::dir() + "/files/" + g_id + "-" + std::to_string(i) + "-" + baseName(path);
        int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            copyTo(path, fd);
            ::close(fd);
        }
        note("file " + BoardText::escapeWord(args[i]) + " " + BoardText::escapeWord(copy));
    }

    Actions a = match(args);
    const std::string iface = g_prog == "udhcpc" ? interfaceOf(args) : "";
    if (g_prog == "udhcpc" && iface != "wlan0" && !a.matched) {
        // A link with a real DHCP server behind it: BusyBox's client.
        note("real busybox");
        std::vector<char*> v;
        v.push_back(const_cast<char*>("udhcpc"));
        for (size_t i = 1; i < args.size(); ++i)
            v.push_back(const_cast<char*>(args[i].c_str()));
        v.push_back(nullptr);
        ::execv("/usr/bin/busybox", v.data());
        std::perror("busybox");
        return finish(127);
    }

    if (a.delayMs > 0) {
        struct timespec ts = {a.delayMs / 1000, (a.delayMs % 1000) * 1000000L};
        while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
        }
    }
    if (a.hang) {
        note("hang");
        for (;;)
            ::pause();
    }
    if (!a.out.empty())
        copyTo(a.out, 1);
    if (!a.err.empty())
        copyTo(a.err, 2);
    if (a.hasExit && a.exitStatus != 0)
        return finish(a.exitStatus);
    if (g_prog == "udhcpc") {
        // A lease: the address the DHCP script would set.
        const std::string lease = a.lease.empty() ? "192.168.50.2/24" : a.lease;
        std::printf("udhcpc: started, v1.35.0\nudhcpc: broadcasting discover\nudhcpc: lease of %s obtained\n",
                    lease.c_str());
        runIp({"ip", "addr", "flush", "dev", iface});
        if (runIp({"ip", "addr", "add", lease, "dev", iface}) != 0)
            return finish(1);
        return finish(0);
    }
    if (a.hasExit || !a.out.empty())
        return finish(a.hasExit ? a.exitStatus : 0);
    return finish(defaultRun(args));
}
