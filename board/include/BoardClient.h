#pragma once

// For tests that run on the simulated board (inside board/run): talks to the
// FPGA simulator's control socket and reads its journal.
//
//   BoardClient::command("fault short 7 cmd=01");   // "ok" or "error ..."
//   auto lines = BoardClient::journalSince(mark);   // what the machine did
//
// Journal lines are "<ms> <device> <what>", devices: uart (frame and reply
// hex, "-" for no reply, " fault=<kind>"), fpga (screen, light, show),
// motor, gpio, spi, i2c, control, mark, sim; and from the platform
// programs (board/run describes them): cmd, helper, rule, clock.
//
//   BoardClient::rule("udhcpc", "-i wlan0*", "exit=1 once");
//   auto runs = BoardClient::calls(BoardClient::journalSince(mark), "udhcpc");
//   runs[0].argv == {"udhcpc", "-i", "wlan0"}, runs[0].exitStatus == 1

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "BoardText.h"

namespace BoardClient {

inline std::string dir()
{
    const char* d = std::getenv("BOARD_DIR");
    return d && *d ? d : "/board";
}

// True when running inside board/run.
inline bool onBoard()
{
    return ::access((dir() + "/control.sock").c_str(), F_OK) == 0;
}

// Sends one control line and returns the simulator's answer line (without
// the newline); "error no simulator" when it cannot be reached.
inline std::string command(const std::string& line)
{
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return "error no simulator";
    struct sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    std::string path = dir() + "/control.sock";
    if (path.size() >= sizeof addr.sun_path) {
        ::close(fd);
        return "error no simulator";
    }
    std::copy(path.begin(), path.end(), addr.sun_path);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return "error no simulator";
    }
    std::string out = line + "\n";
    if (::send(fd, out.data(), out.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(out.size())) {
        ::close(fd);
        return "error no simulator";
    }
    std::string reply;
    char c;
    while (::recv(fd, &c, 1, 0) == 1 && c != '\n')
        reply += c;
    ::close(fd);
    return reply;
}

inline std::vector<std::string> journal()
{
    std::ifstream in(dir() + "/journal");
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// A unique marker written into the journal; journalSince() returns what
// came after it.
inline std::string mark(const std::string& name)
{
    static int counter = 0;
    std::string m = name + "#" + std::to_string(++counter);
    command("mark " + m);
    return m;
}

inline std::vector<std::string> journalSince(const std::string& marker)
{
    std::vector<std::string> all = journal();
    std::vector<std::string> after;
    bool found = false;
    const std::string needle = " mark " + marker;
    for (const std::string& l : all) {
        if (found)
            after.push_back(l);
        else if (l.size() >= needle.size() && l.compare(l.size() - needle.size(), needle.size(), needle) == 0)
            found = true;
    }
    return after;
}

// The lines of one device ("uart", "motor", ...), without time and device.
inline std::vector<std::string> only(const std::vector<std::string>& lines, const std::string& device)
{
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        std::istringstream in(l);
        std::string t, d;
        in >> t >> d;
        if (d == device) {
            std::string rest;
            std::getline(in, rest);
            out.push_back(rest.empty() ? rest : rest.substr(1));
        }
    }
    return out;
}

// One field "key=value" of the "state" answer, "" when absent.
inline std::string stateField(const std::string& key)
{
    std::istringstream in(command("state"));
    std::string t;
    while (in >> t) {
        if (t.compare(0, key.size() + 1, key + "=") == 0)
            return t.substr(key.size() + 1);
    }
    return "";
}

// ---- platform programs (iwlist, wpa_supplicant, hostapd, udhcpc, hwclock,
// the telnet script) and the system-call helper ----

// Adds a rule to the table: the program's first rule whose glob matches its
// arguments (joined by blanks) decides what it does. "ok rule #N" or
// "error ...".
inline std::string rule(const std::string& program, const std::string& glob, const std::string& actions)
{
    return command("rule " + program + " \"" + glob + "\" " + actions);
}

// One run of a platform program as the journal tells it.
struct Call {
    std::string program;
    std::string pid;
    std::string cwd;
    std::vector<std::string> argv;
    std::vector<std::pair<std::string, std::string>> files;  // argument, copy in /board/files
    int exitStatus = INT_MIN;  // INT_MIN: no exit seen (still running, hung or handed on)
    bool hung = false;
};

// The runs in lines (of one program, or all), in the order they started.
inline std::vector<Call> calls(const std::vector<std::string>& lines, const std::string& program = "")
{
    std::vector<Call> out;
    for (const std::string& l : only(lines, "cmd")) {
        std::vector<std::string> w = BoardText::words(l);
        if (w.size() < 3 || (!program.empty() && w[0] != program))
            continue;
        if (w[2] == "run") {
            Call c;
            c.program = w[0];
            c.pid = w[1];
            if (w.size() > 3)
                c.cwd = w[3];
            c.argv.assign(w.begin() + std::min<size_t>(4, w.size()), w.end());
            out.push_back(c);
            continue;
        }
        for (auto it = out.rbegin(); it != out.rend(); ++it) {
            if (it->pid != w[1] || it->program != w[0])
                continue;
            if (w[2] == "file" && w.size() >= 5)
                it->files.emplace_back(w[3], w[4]);
            else if (w[2] == "exit" && w.size() >= 4)
                it->exitStatus = std::atoi(w[3].c_str());
            else if (w[2] == "hang")
                it->hung = true;
            break;
        }
    }
    return out;
}

// The command texts the system-call helper received, exactly as sent.
inline std::vector<std::string> helperCommands(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& l : only(lines, "helper"))
        if (l.compare(0, 4, "cmd ") == 0)
            out.push_back(BoardText::unescape(l.substr(4)));
        else if (l == "cmd")
            out.push_back("");
    return out;
}

}  // namespace BoardClient
