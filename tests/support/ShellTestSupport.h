#pragma once
// Helpers of the shell tests. Every case runs in its own simulated board, so
// /data, /opt and the network links are the board's.

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QThread>

#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>

#include "BoardClient.h"
#include "EventWait.h"
#include "FreshFilm.h"
#include "TempDir.h"
#include "UeventListen.h"

// Where the stand-in player notes each run: its folder and its arguments.
const char* const kVmeRuns = "/tmp/vme-runs";

// Installs the board's stand-in FPGA configuration player, exiting with the
// given status.
inline void installVme(int status)
{
    mkdir("/opt/control", 0755);
    mkdir("/opt/control/ctl", 0755);
    writeFile("/opt/control/ctl/vme",
              "#!/bin/sh\necho \"$PWD $*\" >> " + std::string(kVmeRuns) + "\necho \"vme stand-in: $1\"\nexit " +
                  std::to_string(status) + "\n");
    chmod("/opt/control/ctl/vme", 0755);
    writeFile("/opt/control/ctl/lattice.vme", "");
}

// The line the tests point the buzzer at (KeyToneBuzzer::setLine), and its
// changes ("66 1", "66 0") in the board's journal since the mark.
constexpr unsigned kBuzzerLine = 66;
inline std::vector<std::string> buzzerSince(const std::string& mark)
{
    std::vector<std::string> out;
    for (const std::string& l : BoardClient::only(BoardClient::journalSince(mark), "gpio"))
        if (l.compare(0, 3, "66 ") == 0)
            out.push_back(l);
    return out;
}

// Runs the event loop until the condition holds or the time is up.
inline bool waitFor(const std::function<bool()>& cond, int ms = 20000) { return waitUntil(cond, ms); }

inline std::vector<std::string> logLines()
{
    return splitLines(readFile("/data/var/Tessel6K.log"));
}

inline bool logHas(const std::string& text)
{
    return readFile("/data/var/Tessel6K.log").find(text) != std::string::npos;
}
