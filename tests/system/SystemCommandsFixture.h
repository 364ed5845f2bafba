#pragma once
// The system services' reach into the operating system, on a simulated
// board: the board's system-call helper (its journal shows what it
// received), the clock keeper, the platform programs' stand-ins, and the
// time servers of the clock tests (chrony and a scripted SNTP peer).

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QThread>

#include "BoardClient.h"
#include "core/CommandRunner.h"
#include "LogCapture.h"
#include "core/MachineConfig.h"
#include "core/PathManager.h"
#include "core/Singleton.h"
#include "system/Sntp.h"
#include "support/TestSystem.h"
#include "system/SystemManager.h"
#include "EventWait.h"
#include "TempDir.h"
#include "system/WorkThread.h"
#include "system/SystemCallHelper.h"


inline const std::string kPeer = std::string(TEST_SOURCE_DIR) + "/sntp_peer.py";

inline int sh(const std::string& line)
{
    return CommandRunner::shell(line, 20000).status;
}

// A program of the test (a time server); stopped at the end of the test.
class Peer {
public:
    // Starts argv and, when ready is not empty, waits until its first
    // output line is that text.
    Peer(const std::vector<std::string>& argv, const std::string& ready)
    {
        int out[2];
        if (::pipe(out) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            std::vector<char*> a;
            for (const auto& s : argv)
                a.push_back(const_cast<char*>(s.c_str()));
            a.push_back(nullptr);
            ::execvp(a[0], a.data());
            ::_exit(127);
        }
        ::close(out[1]);
        std::string line;
        char c;
        while (!ready.empty() && ::read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(out[0]);
        m_ok = ready.empty() || line == ready;
    }
    ~Peer()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    bool ok() const { return m_ok && m_pid > 0; }

private:
    pid_t m_pid = -1;
    bool m_ok = false;
};

// chrony on the board's 127.0.0.1:123, serving its local clock (the PC's)
// and never steering it (-x).
inline std::unique_ptr<Peer> startChrony(TempDir& tmp)
{
    const std::string conf = tmp.file("chrony.conf");
    writeFile(conf, "port 123\nbindaddress 127.0.0.1\ncmdport 0\nlocal stratum 8\nallow 127.0.0.0/8\n"
                    "driftfile " + tmp.file("drift") + "\npidfile " + tmp.file("chronyd.pid") + "\n");
    std::unique_ptr<Peer> p(new Peer({"/usr/sbin/chronyd", "-x", "-d", "-u", "root", "-f", conf}, ""));
    // Ready when it answers.
    struct timeval tv;
    waitUntil([&]() { return sntpGetTime("127.0.0.1", &tv, 200) == 0; }, 10000);
    return p;
}

inline std::unique_ptr<Peer> startScriptedPeer(const std::string& address, const std::string& mode,
                                        const std::string& seconds = "")
{
    std::vector<std::string> argv = {"python3", kPeer, address, mode};
    if (!seconds.empty())
        argv.push_back(seconds);
    return std::unique_ptr<Peer>(new Peer(argv, "ready"));
}

inline double nowSeconds()
{
    struct timeval tv;
    ::gettimeofday(&tv, nullptr);
    return tv.tv_sec + tv.tv_usec / 1e6;
}

// The values of the board clock's "set" lines: value set and the PC's time.
inline std::vector<std::pair<double, double>> clockSets(const std::vector<std::string>& lines)
{
    std::vector<std::pair<double, double>> out;
    for (const std::string& l : BoardClient::only(lines, "clock")) {
        double v = 0, pc = 0;
        if (std::sscanf(l.c_str(), "set %lf pc %lf", &v, &pc) == 2)
            out.emplace_back(v, pc);
    }
    return out;
}

inline std::vector<std::string> withText(const std::vector<std::string>& lines, const std::string& text)
{
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        size_t at = l.find(text);
        if (at != std::string::npos)
            out.push_back(l.substr(at));
    }
    return out;
}

class SystemCommands : public ::testing::Test {
protected:
    TempDir tmp;
    testlog::LogCapture log;
    SystemManager* sm = nullptr;
    // How long a command may take the helper before its answer is given up
    // (jobs that wait for DHCP set more in their constructor).
    int helperAnswerMs = 5000;

    void SetUp() override
    {
        ASSERT_TRUE(BoardClient::onBoard()) << "run under board/run";
        Singleton<PathManager>::instance();
        Singleton<MachineConfig>::instance()->initialize("/data/etc");
        sm = &testSystem();
        sm->systemCalls().setHelperTimeouts(1500, helperAnswerMs);
        // The helper makes its pipes when it starts.
        ASSERT_TRUE(waitUntil([]() { return ::access("/tmp/fifo_syscall_out", F_OK) == 0; }, 60000));
    }

    pid_t helperPid() { return std::atoi(readFile(BoardClient::dir() + "/helper.pid").c_str()); }
};
