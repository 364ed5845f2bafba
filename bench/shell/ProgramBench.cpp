// The printer program as a process on the simulated board, measured from
// outside as a user meets it, each figure beside its baseline in the same
// run:
//
//   wake-ups per second (context switches of all its threads): while the
//     start-up animation runs (the FPGA configuration held back), then idle
//     at home over 30 s
//   resident size: idle at home, then the peak through a print of a
//     real-size dense 5760 x 3600 ".qsl" started over the command port: the
//     job, its end (the end popup, the screen that follows) and the seconds
//     after it (VmHWM, reset just before the job and read once those seconds
//     are over, and VmRSS sampled every 20 ms all along); beside it the peak
//     of the job alone (VmHWM when the job's end is logged) and what is
//     still resident at the end with the large mappings that hold it
//
//   board/run --speed 20 -- program_bench [layers [idle-seconds [off|mask|both]]]
//   default 6 30 both; the link runs at the board's 50 MHz. The program is
//   started once per mode with the same light-uniformity mask file (5760 x
//   3600 in /data/etc) and "MaskFlag" off, then on, so the two peaks stand
//   side by side from one run.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <QSettings>

#include "BoardClient.h"
#include "PrintFileFixtures.h"
#include "common/DenseLayer.h"
#include "common/ProgramFiles.h"
#include "support/FreshFilm.h"
#include "support/PortClient.h"
#include "support/ProgramProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

using benchdata::slurp;
using benchdata::spit;
using benchdata::waitFor;

long statusField(const std::string& path, const std::string& key)
{
    std::istringstream in(slurp(path));
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, key.size() + 1, key + ":") == 0)
            return std::atol(line.c_str() + key.size() + 1);
    return -1;
}

// Context switches of every thread of the process so far, by thread id.
std::map<std::string, long long> switches(pid_t pid)
{
    std::map<std::string, long long> byThread;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            const std::string status = dir + "/" + e->d_name + "/status";
            const long v = statusField(status, "voluntary_ctxt_switches");
            const long n = statusField(status, "nonvoluntary_ctxt_switches");
            if (v >= 0 && n >= 0)
                byThread[e->d_name] = v + n;
        }
        ::closedir(d);
    }
    return byThread;
}

// The switches of the threads over the window, sampled each second: a
// thread that ends in the window keeps what it made up to its last sample
// (a plain difference of two sums would lose its whole count), a thread
// that starts in it counts from zero.
double wakeupsPerSecond(pid_t pid, int seconds)
{
    const std::map<std::string, long long> first = switches(pid);
    std::map<std::string, long long> last = first;
    const auto t0 = Clock::now();
    for (int i = 0; i < seconds; ++i) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        for (const auto& [tid, count] : switches(pid))
            last[tid] = count;
    }
    long long made = 0;
    for (const auto& [tid, count] : last) {
        const auto before = first.find(tid);
        made += count - (before == first.end() ? 0 : before->second);
    }
    return made / std::chrono::duration<double>(Clock::now() - t0).count();
}

const char* const kJob = "/data/bench-job.qsl";
// How long after the job's end the resident size is still followed.
const int kAfterSeconds = 5;

// Large mappings (4 MB resident or more) of the process: where its memory is.
void printLargeMappings(pid_t pid)
{
    std::istringstream in(slurp("/proc/" + std::to_string(pid) + "/smaps"));
    std::string line, range, name;
    long size = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') != std::string::npos &&
            line.find(':') > line.find(' ')) {
            std::istringstream fields(line);
            std::string perms, offset, dev, inode;
            fields >> range >> perms >> offset >> dev >> inode;
            std::getline(fields, name);
            name.erase(0, name.find_first_not_of(' '));
            if (name.empty())
                name = "(anonymous)";
        } else if (line.compare(0, 5, "Size:") == 0) {
            size = std::atol(line.c_str() + 5);
        } else if (line.compare(0, 4, "Rss:") == 0) {
            const long rss = std::atol(line.c_str() + 4);
            if (rss >= 4096)
                std::printf("        %6.1f MB resident of %6.1f MB  %s\n", rss / 1024.0, size / 1024.0, name.c_str());
        }
    }
}

struct Figures {
    double animation = 0, idle = 0, seconds = 0;
    long rssIdle = 0, hwmJob = 0, hwm = 0, rssMax = 0, rssAfter = 0;
    bool ended = false, refused = false;
};

// One start of the program, one job, the figures; false when it failed.
bool runProgram(bool masked, int layers, int idleSeconds, bool wakeups, Figures& f)
{
    const std::string log = "/data/var/Tessel6K.log";
    ::unlink(log.c_str());
    // A job printed from the command port may be gone afterwards: each
    // start gets its own copy.
    ::mkdir("/data/model", 0755);
    spit("/data/model/bench.qsl", slurp(kJob));
    ::unlink("/tmp/vme-go");
    spit("/data/etc/PrinterConfig.json", masked ? "{\"MaskFlag\": true}\n" : "{\"MaskFlag\": false}\n");
    Program program;
    if (!program.start(masked ? "/tmp/program-bench-mask.out" : "/tmp/program-bench.out")) {
        std::fprintf(stderr, "the program could not be started\n");
        return false;
    }
    const pid_t pid = program.pid();
    bool ok = false;
    do {
        if (!waitFor([&] { return slurp(log).find("Enter StartupMovie") != std::string::npos; }, 60)) {
            std::fprintf(stderr, "the program did not start\n");
            break;
        }
        if (wakeups) {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            f.animation = wakeupsPerSecond(pid, 10);
        }
        spit("/tmp/vme-go", "");
        portclient::PortClient client;
        if (!client.open(portclient::kPort, 60000) || client.command("~M115\r\n").find("ok") == std::string::npos) {
            std::fprintf(stderr, "the command port did not answer\n");
            break;
        }
        client.close();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        if (wakeups)
            f.idle = wakeupsPerSecond(pid, idleSeconds);

        const std::string status = "/proc/" + std::to_string(pid) + "/status";
        f.rssIdle = statusField(status, "VmRSS");
        std::printf("mask %s: large mappings idle at home\n", masked ? "on " : "off");
        printLargeMappings(pid);
        spit("/proc/" + std::to_string(pid) + "/clear_refs", "5");  // resets VmHWM
        const std::string reply =
            client.open(portclient::kPort, 20000) ? client.command("~M23 0:/user/bench.qsl\r\n") : "no connection";
        if (reply.find("File selected") == std::string::npos) {
            std::fprintf(stderr, "the job did not start: %s\n", reply.c_str());
            break;
        }
        client.close();
        const auto t0 = Clock::now();
        f.ended = waitFor(
            [&] {
                f.rssMax = std::max(f.rssMax, statusField(status, "VmRSS"));
                return slurp(log).find("printFinished") != std::string::npos;
            },
            600);
        f.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        f.hwmJob = statusField(status, "VmHWM");
        f.refused = slurp(log).find("Printer set mask failed") != std::string::npos;
        // The job's end goes on after its log line (the end popup, the
        // screen that follows): the peak is read once that has settled.
        const auto settled = Clock::now() + std::chrono::seconds(kAfterSeconds);
        waitFor(
            [&] {
                f.rssMax = std::max(f.rssMax, statusField(status, "VmRSS"));
                return Clock::now() >= settled;
            },
            kAfterSeconds + 5);
        f.hwm = statusField(status, "VmHWM");
        f.rssAfter = statusField(status, "VmRSS");
        std::printf("mask %s%s: large mappings %d s after the job\n", masked ? "on " : "off",
                    f.refused ? " (the program refused the mask)" : "", kAfterSeconds);
        printLargeMappings(pid);
        ok = f.ended;
    } while (false);
    // Killed at the end of the scope when it is still there after 30 s.
    program.signal(SIGTERM);
    program.waitEnd(30000);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    const int layers = argc > 1 ? std::atoi(argv[1]) : 6;
    const int idleSeconds = argc > 2 ? std::atoi(argv[2]) : 30;
    const std::string mode = argc > 3 ? argv[3] : "both";
    if (mode != "off" && mode != "mask" && mode != "both") {
        std::fprintf(stderr, "usage: program_bench [layers [idle-seconds [off|mask|both]]]\n");
        return 2;
    }
    if (!BoardClient::onBoard()) {
        std::fprintf(stderr, "run inside board/run\n");
        return 2;
    }
    BoardClient::command("spi-hz 50000000");
    BoardClient::command("height 16000");

    // A configuration player that waits for us keeps the animation up.
    ::mkdir("/opt/control", 0755);
    ::mkdir("/opt/control/ctl", 0755);
    spit("/opt/control/ctl/vme", "#!/bin/sh\nwhile [ ! -e /tmp/vme-go ]; do sleep 0.05; done\nexit 0\n");
    ::chmod("/opt/control/ctl/vme", 0755);
    spit("/opt/control/ctl/lattice.vme", "");
    freshFilm();

    // The light-uniformity mask, there in both modes (a printer keeps its
    // mask file whether the mask is switched on or not).
    const int w = 5760, h = 3600;
    ::mkdir("/data", 0755);
    ::mkdir("/data/etc", 0755);
    {
        QImage mask(w, h, QImage::Format_Grayscale8);
        for (int y = 0; y < h; ++y) {
            uint8_t* row = mask.scanLine(y);
            for (int x = 0; x < w; ++x)
                row[x] = static_cast<uint8_t>(200 + (x * 31 + y * 17) % 56);
        }
        if (!mask.save(QStringLiteral("/data/etc/mask-serial.png"), "PNG")) {
            std::fprintf(stderr, "cannot write the mask\n");
            return 1;
        }
    }
    // The job: dense 6K layers, each different.
    if (!benchdata::writeDenseJob(kJob, w, h, layers)) {
        std::fprintf(stderr, "cannot write the job\n");
        return 1;
    }

    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int rc = 0;
    bool first = true;
    for (bool masked : {false, true}) {
        if ((masked && mode == "off") || (!masked && mode == "mask"))
            continue;
        Figures f;
        if (!runProgram(masked, layers, idleSeconds, first, f))
            rc = 1;
        if (first)
            std::printf("wake-ups per second: %.1f while the start-up animation runs, %.1f idle at home over %d s "
                        "(goal <= 2)\n",
                        f.animation, f.idle, idleSeconds);
        first = false;
        std::printf("mask %s: resident size %.1f MB idle at home; through the %d-layer 5760 x 3600 job (%.0f s%s) "
                    "and %d s after it: peak %.1f MB (VmHWM), %.1f MB (largest sample) (goal <= %d MB); "
                    "the job alone %.1f MB (VmHWM at its end); %.1f MB at the end\n",
                    masked ? "on " : "off", f.rssIdle / 1024.0, layers, f.seconds, f.ended ? "" : ", did not end",
                    kAfterSeconds, f.hwm / 1024.0, f.rssMax / 1024.0, masked ? 80 : 64, f.hwmJob / 1024.0,
                    f.rssAfter / 1024.0);
        std::fflush(stdout);
    }
    BoardClient::command("spi-hz 0");
    return rc;
}
