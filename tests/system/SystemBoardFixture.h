#pragma once
// The system tests on a simulated board of their own: the program log in a
// temporary folder, the path table and the settings of the board's "/data",
// files bound over /proc entries, and the processes a case starts.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>

#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "BoardClient.h"
#include "BoardLan.h"
#include "core/CommandRunner.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "NetPeers.h"
#include "core/PathManager.h"
#include "PrintFileFixtures.h"
#include "TempDir.h"
#include "core/Utils.h"


// Lets queued calls run until pred holds (false at the time-out).
inline bool spinUntil(const std::function<bool()>& pred, int timeoutMs = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

inline void spinFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

inline int sh(const std::string& line)
{
    return CommandRunner::shell(line, 10000).status;
}

// Starts exe with the given argv; the caller reaps it.
inline pid_t spawn(const std::string& exe, const std::vector<std::string>& argv)
{
    pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> a;
        for (const auto& s : argv)
            a.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        ::execv(exe.c_str(), a.data());
        ::_exit(127);
    }
    return pid;
}

// True when the child ended by a signal within the time.
inline bool diedBySignal(pid_t pid, int timeoutMs = 5000)
{
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFSIGNALED(status);
        ::usleep(20000);
    }
    return false;
}

inline bool alive(pid_t pid)
{
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == 0;
}

inline void stop(pid_t pid)
{
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

inline std::string ipv4Of(const std::string& dev)
{
    return CommandRunner::run({"ip", "-4", "-o", "addr", "show", "dev", dev}, 5000).output;
}

typedef std::pair<int, int> StatusPair;

class SystemBoard : public ::testing::Test {
protected:
    TempDir tmp;
    MachineConfig* cfg = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(BoardClient::onBoard()) << "run under board/run";
        Singleton<LogWrite>::instance()->initialize(tmp.file("log"), "printer", 0, 1 << 20, 3, false);
        // The path table makes the directories; the settings live in one.
        Singleton<PathManager>::instance();
        cfg = Singleton<MachineConfig>::instance();
        cfg->initialize("/data/etc");
    }

    std::string logText() { return readFile(Singleton<LogWrite>::instance()->path()); }

    // Lines of the program log that contain text, in order, from "text" on.
    std::vector<std::string> logLinesWith(const std::string& text)
    {
        std::vector<std::string> out;
        for (const auto& l : splitLines(logText())) {
            size_t at = l.find(text);
            if (at != std::string::npos)
                out.push_back(l.substr(at));
        }
        return out;
    }

    // Binds a file with the given content over target (this board only).
    void bindOver(const std::string& target, const std::string& content)
    {
        static int n = 0;
        const std::string src = tmp.file("bind" + std::to_string(++n));
        writeFile(src, content);
        ASSERT_EQ(0, ::mount(src.c_str(), target.c_str(), nullptr, MS_BIND, nullptr))
            << target << ": " << strerror(errno);
    }
};
