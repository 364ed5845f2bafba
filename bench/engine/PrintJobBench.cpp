// A whole print job at the printer's size on the simulated board: for each
// layer, how much earlier the next image was ready than the layer loop
// needed it (the slack the lift, drop and settle leave), and the peak
// resident size of the program during the job.
//
//   board/run [--speed F] -- print_job_bench [xres yres [layers [spi-hz]]]
//   default 5760 3600 6 50000000 (the board's 50 MHz SPI link)
//
// From the simulated FPGA's journal, per layer L >= 1:
//   ready   = first "show" after layer L-1's light-off (the image thread
//             has sent and shown the next image)
//   needed  = the loop's own "show" of layer L (after drop and settle)
//   slack   = needed - ready; negative would mean the loop waited
//   motion  = light-off -> needed (release, lift, breathe, drop, settle)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "BoardClient.h"
#include "MachineConfig.h"
#include "PrintFileFixtures.h"
#include "PrintThread.h"
#include "Printer.h"

namespace {

long rssKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, std::string(key).size(), key) == 0)
            return std::atol(line.c_str() + std::string(key).size() + 1);
    }
    return -1;
}

}  // namespace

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
    if (spiHz > 0)
        BoardClient::command("spi-hz " + std::to_string(spiHz));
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
    fixtures::QslFile f;
    f.layers = layers;
    f.block.xRes = static_cast<uint32_t>(w);
    f.block.yRes = static_cast<uint32_t>(h);
    f.block.attachLayer = 1;
    f.block.buildInLayer = 1;
    f.block.attachTime = 200;  // 2 s
    f.block.baseTime = 100;    // 1 s
    f.withThumbnails = false;
    f.layerData = [w, h](int n) {
        return fixtures::encodeRectangle(w, h, w / 4 + n % 8, h / 4, 3 * w / 4, 3 * h / 4);
    };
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
    const long rssBefore = rssKb("VmRSS:");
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

    // Journal: times of light-off and shows.
    std::vector<long long> offs;
    std::vector<std::vector<long long>> showsAfterOff(1);
    for (const std::string& l : BoardClient::journalSince(mark)) {
        std::istringstream in(l);
        long long ms;
        std::string dev, what;
        in >> ms >> dev;
        std::getline(in, what);
        if (dev != "fpga")
            continue;
        if (what == " light 17 17 17 17") {
            offs.push_back(ms);
            showsAfterOff.emplace_back();
        } else if (what.compare(0, 6, " show ") == 0) {
            showsAfterOff.back().push_back(ms);
        }
    }
    std::printf("print job %dx%d, %d layers, SPI %ld Hz: %.1f s, exit %s\n", w, h, layers, spiHz, seconds,
                exit ? exit : "(aborted)");
    // The simulator's throttle works in whole milliseconds per transfer, and
    // one row's transfer is well under one, so the link's own time for a
    // frame is added here: the slack left if the frame took that long.
    const long long spiMs = spiHz > 0 ? static_cast<long long>(w + 8) * h * 8 * 1000 / spiHz : 0;
    std::printf("frame on the SPI link at %ld Hz: %lld ms\n", spiHz, spiMs);
    std::printf("%6s %10s %10s %10s %16s\n", "layer", "ready ms", "motion ms", "slack ms", "slack-with-link");
    // offs[0] is the light-off at the job start; each exposure adds one.
    for (size_t i = 2; i < offs.size() && i < showsAfterOff.size(); ++i) {
        const std::vector<long long>& s = showsAfterOff[i];
        if (s.size() < 2)
            continue;
        const long long off = offs[i - 1];
        std::printf("%6zu %10lld %10lld %10lld %16lld\n", i - 1, s[0] - off, s[1] - off, s[1] - s[0],
                    s[1] - s[0] - spiMs);
    }
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("RSS before job %ld kB, peak RSS %ld kB (%.1f MB)\n", rssBefore, ru.ru_maxrss, ru.ru_maxrss / 1024.0);
    Singletons::shutdown();
    ::unlink(path.c_str());
    ::rmdir(dirName);
    return exit && std::string(exit) == "0" ? 0 : 1;
}
