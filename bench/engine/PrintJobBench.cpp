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
// each one different. From the simulated FPGA's journal, for layer L >= 1:
//   layer    = light-on of L - light-on of L-1
//   exposure = light-off of L-1 - light-on of L-1
//   motion   = light-off of L-1 -> the last motor stop before L's light-on,
//              plus L's settle time (release, lift, breathe, drop, settle:
//              what the loop does whatever the image)
//   wire     = the frame's bytes on the link at its clock
//   ready    = light-off of L-1 -> the image thread's show of L (prepared
//              during the exposure, sent after light-off)
// The figure is layer / bound (goal: at most 1.05).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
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

    const std::vector<uint8_t> picture = benchdata::densePicture(w, h);
    MachineConfig* c = Singleton<MachineConfig>::instance();
    c->XRes = static_cast<unsigned>(w);
    c->YRes = static_cast<unsigned>(h);
    c->MaskFlag = false;

    char dirName[] = "/tmp/print-job-bench-XXXXXX";
    if (!mkdtemp(dirName)) {
        std::perror("mkdtemp");
        return 1;
    }
    fixtures::QslFile f;
    f.layers = layers;
    f.block.xRes = static_cast<uint32_t>(w);
    f.block.yRes = static_cast<uint32_t>(h);
    f.block.attachLayer = 1;
    f.block.buildInLayer = 1;
    f.block.attachTime = 200;  // 2 s
    f.block.baseTime = 100;    // 1 s
    f.withThumbnails = false;
    f.layerData = [&](int n) { return fixtures::encodeLayer(benchdata::jobLayer(picture, w, h, n)); };
    const std::string path = std::string(dirName) + "/bench.qsl";
    if (!fixtures::writeQsl(path, f)) {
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

    struct Layer {
        long long on = -1, off = -1, lastStop = -1, shown = -1;
    };
    std::vector<Layer> seen;
    bool homed = false;
    long long lastStop = -1, firstShowAfterOff = -1;
    for (const std::string& l : BoardClient::journalSince(mark)) {
        std::istringstream in(l);
        long long ms;
        std::string dev, what;
        in >> ms >> dev;
        std::getline(in, what);
        if (dev == "motor" && what.compare(0, 5, " done") == 0) {
            homed = homed || what.find("zero 1") != std::string::npos;
            lastStop = ms;
        }
        if (dev != "fpga" || !homed)
            continue;
        if (what == " light 27 27 27 27") {
            Layer x;
            x.on = ms;
            x.lastStop = lastStop;
            x.shown = firstShowAfterOff;
            seen.push_back(x);
        } else if (what == " light 17 17 17 17" && !seen.empty() && seen.back().off < 0) {
            seen.back().off = ms;
            firstShowAfterOff = -1;
        } else if (what.compare(0, 6, " show ") == 0 && firstShowAfterOff < 0 && !seen.empty()) {
            firstShowAfterOff = ms;
        }
    }
    const double wire = spiHz > 0 ? 2.0 * (w / 2 + 4) * h * 8 * 1000 / spiHz : 0;
    std::printf("print job %dx%d, %d dense layers, SPI %ld Hz: %.1f s, exit %s\n", w, h, layers, spiHz, seconds,
                exit ? exit : "(aborted)");
    std::printf("wire time of a frame: %.0f ms; settle %u ms\n", wire, settle);
    std::printf("%6s %9s %9s %9s %9s %9s %9s %7s\n", "layer", "layer ms", "expose", "motion", "wire", "bound",
                "ready", "ratio");
    std::vector<double> ratios;
    for (size_t i = 1; i < seen.size(); ++i) {
        const Layer& prev = seen[i - 1];
        const Layer& cur = seen[i];
        const double layer = static_cast<double>(cur.on - prev.on);
        const double expose = static_cast<double>(prev.off - prev.on);
        const double motion = static_cast<double>(cur.lastStop - prev.off) + settle;
        const double bound = expose + std::max(motion, wire);
        const double ratio = layer / bound;
        ratios.push_back(ratio);
        std::printf("%6zu %9.0f %9.0f %9.0f %9.0f %9.0f %9lld %7.3f\n", i, layer, expose, motion, wire, bound,
                    cur.shown >= 0 ? cur.shown - prev.off : -1, ratio);
    }
    std::sort(ratios.begin(), ratios.end());
    if (!ratios.empty())
        std::printf("median layer / bound: %.3f (goal <= 1.05)\n", ratios[ratios.size() / 2]);
    BoardClient::command("spi-hz 0");
    Singletons::shutdown();
    ::unlink(path.c_str());
    ::rmdir(dirName);
    return exit && std::string(exit) == "0" ? 0 : 1;
}
