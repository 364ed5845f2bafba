// A whole print job at the printer's size on the simulated board, with the
// SPI link throttled to the board's clock: per layer, the time it took
// against what the machine cannot go below, measured in the same job:
//
//   bound = exposure + max(motion and waits, wire time of a frame)
//
//   board/run --speed F -- print_job_bench [xres yres [layers [spi-hz]]]
//   default 5760 3600 6 50000000 (the board's 50 MHz SPI link)
//
// Layers are dense (several hundred islands, a few thousand support dots),
// each one different. The figures come from the simulated FPGA's journal
// (common/LayerTimes.h says how): per layer, layer / bound (goal: at most
// 1.01). bench/shell/layer_time_bench prints the same beside the whole
// program's, in one run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "BoardClient.h"
#include "core/MachineConfig.h"
#include "PrintFileFixtures.h"
#include "engine/PrintThread.h"
#include "engine/Printer.h"
#include "common/DenseLayer.h"
#include "common/LayerTimes.h"
#include "common/ProgramFiles.h"

int main(int argc, char** argv)
{
    const int w = argc > 1 ? std::atoi(argv[1]) : 5760;
    const int h = argc > 2 ? std::atoi(argv[2]) : 3600;
    const int layers = argc > 3 ? std::atoi(argv[3]) : 6;
    const long spiHz = argc > 4 ? std::atol(argv[4]) : 50000000;
    if (!BoardClient::onBoard()) {
        std::fprintf(stderr, "run inside board/run\n");
        return 2;
    }
    BoardClient::command("spi-hz " + std::to_string(spiHz > 0 ? spiHz : 0));
    BoardClient::command("height 16000");

    MachineConfig* c = Singleton<MachineConfig>::instance();
    c->XRes = static_cast<unsigned>(w);
    c->YRes = static_cast<unsigned>(h);
    c->MaskFlag = false;

    char dirName[] = "/tmp/print-job-bench-XXXXXX";
    if (!mkdtemp(dirName)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string path = std::string(dirName) + "/bench.qsl";
    if (!benchdata::writeDenseJob(path, w, h, layers)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }

    Printer* printer = Singleton<Printer>::instance();
    std::string code = printer->initialize("", "");
    if (!code.empty()) {
        std::fprintf(stderr, "initialize: %s\n", code.c_str());
        return 1;
    }
    const unsigned settle = c->printingPara.SettleTime;
    std::string mark = BoardClient::mark("bench");
    auto begin = std::chrono::steady_clock::now();
    if (printer->print(QString::fromStdString(path)) != 0) {
        std::fprintf(stderr, "print refused\n");
        return 1;
    }
    while (!printer->isPrintFinished())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const char* exit = printer->getErrorCode();

    const double wire = benchdata::wireMs(w, h, spiHz);
    const std::vector<benchdata::LayerTime> times =
        benchdata::layerTimes(BoardClient::journalSince(mark), wire, settle);
    std::printf("print job %dx%d, %d dense layers, SPI %ld Hz: %.1f s, exit %s\n", w, h, layers, spiHz, seconds,
                exit ? exit : "(aborted)");
    std::printf("wire time of a frame: %.0f ms; settle %u ms\n", wire, settle);
    benchdata::printLayerTimes(times);
    if (!times.empty())
        std::printf("median layer / bound: %.3f (goal <= 1.01)\n", benchdata::medianRatio(times));
    BoardClient::command("spi-hz 0");
    Singletons::shutdown();
    ::unlink(path.c_str());
    ::rmdir(dirName);
    return exit && std::string(exit) == "0" ? 0 : 1;
}
