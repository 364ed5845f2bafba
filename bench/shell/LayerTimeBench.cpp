// Per-layer time of a real-size print job, the engine alone beside the whole
// program, measured in the same run by the same rule (common/LayerTimes.h):
//
//   bound = exposure + max(motion and waits, wire time of a frame)
//
//   board/run --speed 20 -- layer_time_bench [rounds [layers [spi-hz]]]
//   default 3 6 50000000 (the board's 50 MHz SPI link)
//
// Each round prints the same dense 5760 x 3600 ".qsl" job twice, one right
// after the other: first by print_job_bench (the engine in a process of its
// own, no window), then by the printer program started as the board starts
// it (offscreen screen) and asked over the command port ("~M23"), so both
// meet the same load. Per round and over all rounds: the median of layer /
// bound of each, and what the whole program adds to a layer in ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BoardClient.h"
#include "PrintFileFixtures.h"
#include "common/DenseLayer.h"
#include "common/LayerTimes.h"
#include "common/ProgramFiles.h"
#include "support/FreshFilm.h"
#include "support/PortClient.h"
#include "support/ProgramProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

using benchdata::slurp;
using benchdata::spit;
using benchdata::waitFor;

// The settle time the program's settings give (the engine bench reads the
// same file).
unsigned settleFromOutput(const std::string& text)
{
    const size_t at = text.find("; settle ");
    return at == std::string::npos ? 0 : static_cast<unsigned>(std::atoi(text.c_str() + at + 9));
}

// The engine alone: print_job_bench in a process of its own. Its journal
// lines, or none when it failed; settle is taken from what it printed.
std::vector<std::string> engineJob(const std::string& dir, int layers, long spiHz, unsigned& settle)
{
    const std::string output = dir + "/engine.out";
    const std::string mark = BoardClient::mark("engine");
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
        const std::string n = std::to_string(layers), hz = std::to_string(spiHz);
        execl(PRINT_JOB_BENCH, PRINT_JOB_BENCH, "5760", "3600", n.c_str(), hz.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const std::string text = slurp(output);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "print_job_bench failed:\n%s\n", text.c_str());
        return {};
    }
    settle = settleFromOutput(text);
    return BoardClient::journalSince(mark);
}

// CPU time of each thread of a process so far (name and id -> ms).
std::map<std::string, double> threadCpu(pid_t pid)
{
    std::map<std::string, double> byThread;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    const double tick = 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            const std::string stat = slurp(dir + "/" + e->d_name + "/stat");
            const size_t open = stat.find('('), close = stat.rfind(')');
            if (open == std::string::npos || close == std::string::npos)
                continue;
            std::istringstream rest(stat.substr(close + 2));
            std::string field;
            double utime = 0, stime = 0;
            for (int i = 3; i <= 15 && rest >> field; ++i) {
                if (i == 14)
                    utime = std::atof(field.c_str());
                if (i == 15)
                    stime = std::atof(field.c_str());
            }
            byThread[stat.substr(open + 1, close - open - 1) + " " + e->d_name] = (utime + stime) * tick;
        }
        ::closedir(d);
    }
    return byThread;
}

// The whole program: started, the job selected over the command port, its
// end awaited. Its journal lines, or none when it failed.
std::vector<std::string> programJob(const std::string& dir, const std::string& job)
{
    const std::string log = "/data/var/Tessel6K.log";
    ::unlink(log.c_str());
    // A job printed from the command port may be gone afterwards: each
    // start gets its own copy.
    ::mkdir("/data/model", 0755);
    spit("/data/model/bench.qsl", slurp(job));
    Program program;
    if (!program.start(dir + "/program.out")) {
        std::fprintf(stderr, "the program could not be started\n");
        return {};
    }
    std::vector<std::string> lines;
    do {
        portclient::PortClient client;
        if (!client.open(portclient::kPort, 60000) || client.command("~M115\r\n").find("ok") == std::string::npos) {
            std::fprintf(stderr, "the command port did not answer\n");
            break;
        }
        // Home first: the start-up's own moves are not the job's.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const std::map<std::string, double> cpuBefore = threadCpu(program.pid());
        const auto jobStart = Clock::now();
        const std::string mark = BoardClient::mark("program");
        const std::string reply = client.command("~M23 0:/user/bench.qsl\r\n");
        if (reply.find("File selected") == std::string::npos) {
            std::fprintf(stderr, "the job did not start: %s\n", reply.c_str());
            break;
        }
        client.close();
        if (!waitFor([&] { return slurp(log).find("printFinished") != std::string::npos; }, 900)) {
            std::fprintf(stderr, "the job did not end\n");
            break;
        }
        lines = BoardClient::journalSince(mark);
        // Where the program's CPU time went over the job.
        const double jobMs = std::chrono::duration<double, std::milli>(Clock::now() - jobStart).count();
        std::printf("the program's threads over the job (%.0f s), CPU ms:", jobMs / 1000);
        for (const auto& [thread, ms] : threadCpu(program.pid())) {
            const auto before = cpuBefore.find(thread);
            const double used = ms - (before == cpuBefore.end() ? 0 : before->second);
            if (used >= 10)
                std::printf("  %s %.0f", thread.c_str(), used);
        }
        std::printf("\n");
    } while (false);
    program.signal(SIGTERM);
    program.waitEnd(30000);
    return lines;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int layers = argc > 2 ? std::max(3, std::atoi(argv[2])) : 6;
    const long spiHz = argc > 3 ? std::atol(argv[3]) : 50000000;
    if (!BoardClient::onBoard()) {
        std::fprintf(stderr, "run inside board/run\n");
        return 2;
    }
    const int w = 5760, h = 3600;
    char dirName[] = "/tmp/layer-time-bench-XXXXXX";
    if (!::mkdtemp(dirName)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = dirName;
    // The FPGA configuration player: done at once.
    ::mkdir("/opt/control", 0755);
    ::mkdir("/opt/control/ctl", 0755);
    spit("/opt/control/ctl/vme", "#!/bin/sh\nexit 0\n");
    ::chmod("/opt/control/ctl/vme", 0755);
    spit("/opt/control/ctl/lattice.vme", "");
    freshFilm();
    ::mkdir("/data", 0755);
    ::mkdir("/data/etc", 0755);
    spit("/data/etc/PrinterConfig.json", "{\"MaskFlag\": false}\n");

    // The job print_job_bench prints: dense 6K layers, each different.
    const std::string job = dir + "/bench.qsl";
    if (!benchdata::writeDenseJob(job, w, h, layers)) {
        std::fprintf(stderr, "cannot write the job\n");
        return 1;
    }

    const double wire = benchdata::wireMs(w, h, spiHz);
    std::printf("%d-layer 5760 x 3600 dense job, SPI %ld Hz (wire time of a frame %.0f ms), %d rounds\n", layers,
                spiHz, wire, rounds);
    std::vector<double> engineRatios, programRatios, added;
    int rc = 0;
    for (int round = 1; round <= rounds; ++round) {
        BoardClient::command("height 16000");
        BoardClient::command("spi-hz " + std::to_string(spiHz > 0 ? spiHz : 0));
        unsigned settle = 0;
        const std::vector<std::string> engineLines = engineJob(dir, layers, spiHz, settle);
        BoardClient::command("height 16000");
        BoardClient::command("spi-hz " + std::to_string(spiHz > 0 ? spiHz : 0));
        const std::vector<std::string> programLines = programJob(dir, job);
        const std::vector<benchdata::LayerTime> engine = benchdata::layerTimes(engineLines, wire, settle);
        const std::vector<benchdata::LayerTime> program = benchdata::layerTimes(programLines, wire, settle);
        if (engine.empty() || program.empty()) {
            std::fprintf(stderr, "round %d: no layers measured (engine %zu, program %zu)\n", round, engine.size(),
                         program.size());
            rc = 1;
            continue;
        }
        std::printf("round %d, the engine alone (print_job_bench):\n", round);
        benchdata::printLayerTimes(engine);
        std::printf("round %d, the whole program:\n", round);
        benchdata::printLayerTimes(program);
        // Layer by layer (the same layer of the same file): what the whole
        // program took beyond the engine.
        std::vector<double> differences;
        for (size_t i = 0; i < engine.size() && i < program.size(); ++i)
            differences.push_back(program[i].layer - engine[i].layer);
        for (const benchdata::LayerTime& t : engine)
            engineRatios.push_back(t.ratio);
        for (const benchdata::LayerTime& t : program)
            programRatios.push_back(t.ratio);
        added.push_back(median(differences));
        std::printf("round %d: median layer / bound: engine %.4f, whole program %.4f; the program adds %.0f ms a "
                    "layer (median of the layers' differences)\n",
                    round, benchdata::medianRatio(engine), benchdata::medianRatio(program), added.back());
        std::fflush(stdout);
    }
    if (!engineRatios.empty() && !programRatios.empty())
        std::printf("all rounds: median layer / bound: engine %.4f (%zu layers), whole program %.4f (%zu layers) "
                    "(goal <= 1.01); the program adds %.0f ms a layer (median of the rounds)\n",
                    median(engineRatios), engineRatios.size(), median(programRatios), programRatios.size(),
                    median(added));
    BoardClient::command("spi-hz 0");
    if (std::getenv("LAYER_TIME_KEEP")) {
        // For a closer look: the outputs stay (with board/run --keep).
        std::printf("outputs kept in %s\n", dirName);
        return rc;
    }
    ::unlink(job.c_str());
    ::unlink((dir + "/engine.out").c_str());
    ::unlink((dir + "/program.out").c_str());
    ::rmdir(dirName);
    return rc;
}
