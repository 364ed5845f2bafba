// Opens a generated print file of many layers and reads its last layer,
// printing how long each step took and how many bytes it read.
//
//   print_file_bench [layers [xres yres]]     default 2000 5760 3600
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "PrintFileFixtures.h"
#include "engine/files/PrintFileParser.h"
#include "engine/files/SvgParser.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Bytes this process has read through read() so far.
long long bytesRead()
{
    // The rchar counter also grows for reads served from the page cache, so the byte figures do
    // not depend on whether the file was already in memory. Bytes reached through a memory mapping
    // are not counted.
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    // Without a readable counter each call gives -1, so the differences in counterCost() and
    // measure() come out as 0 bytes, not as an error.
    return -1;
}

struct Step {
    double ms;
    long long bytes;
};

// What reading the counter itself costs.
long long counterCost()
{
    // The second value already includes the bytes the first call read from /proc/self/io, so the
    // difference is the cost of one reading.
    long long a = bytesRead();
    long long b = bytesRead();
    return b - a;
}

template <class F>
Step measure(F&& f)
{
    // Every lambda has its own type and so its own instantiation, which makes this static
    // initialise once per call site. It must come before the first reading, or its own reads would
    // count as the step's.
    static const long long overhead = counterCost();
    long long before = bytesRead();
    auto start = Clock::now();
    f();
    // A braced list is evaluated left to right: the clock is read before the counter, which keeps
    // the counter's cost out of the time.
    return {msSince(start), bytesRead() - before - overhead};
}

void report(const char* what, const Step& s)
{
    std::printf("  %-44s %10.3f ms %14lld bytes read\n", what, s.ms, s.bytes);
}

}  // namespace

int main(int argc, char** argv)
{
    int layers = argc > 1 ? std::atoi(argv[1]) : 2000;
    // The resolution counts only as a pair; with just one of the two given, both defaults stay.
    int xres = argc > 3 ? std::atoi(argv[2]) : 5760;
    int yres = argc > 3 ? std::atoi(argv[3]) : 3600;
    // From 4 pixels up both test rectangles keep a positive size: at 4 they span 1 to 3 and 1 to
    // 2. Text that is not a number becomes 0 and ends here too.
    if (layers < 1 || xres < 4 || yres < 4) {
        std::fprintf(stderr, "usage: %s [layers [xres yres]]\n", argv[0]);
        return 2;
    }
    char dirTemplate[] = "/tmp/print-file-bench-XXXXXX";
    if (!mkdtemp(dirTemplate))
        return 1;
    std::string dir = dirTemplate;
    std::string qslPath = dir + "/bench.qsl", svgxPath = dir + "/bench.svgx";
    const int last = layers - 1;
    int failures = 0;

    // ---- .qsl ----
    std::printf(".qsl %d x %d, %d layers\n", xres, yres, layers);
    fixtures::QslFile qsl;
    qsl.block.xRes = uint32_t(xres);
    qsl.block.yRes = uint32_t(yres);
    qsl.layers = layers;
    // Two distinct layer images are enough: the readers never look inside
    // layers they are not asked for.
    std::string even = fixtures::encodeRectangle(xres, yres, xres / 4, yres / 4, 3 * xres / 4, 3 * yres / 4);
    std::string odd = fixtures::encodeRectangle(xres, yres, xres / 3, yres / 3, 2 * xres / 3, 2 * yres / 3);
    // Captured by reference, so both strings must outlive the writeQsl() call.
    qsl.layerData = [&](int n) { return n % 2 ? odd : even; };
    qsl.specials[last] = fixtures::QslSpecial{};
    qsl.specials[last].baseTime = 123;
    auto start = Clock::now();
    if (!fixtures::writeQsl(qslPath, qsl))
        return 1;
    std::printf("  %-44s %10.3f ms\n", "write file", msSince(start));

    PrintFileParser parser;
    parser.setMachineResolution(xres, yres);
    int opened = -1;
    report("open (header, block)", measure([&] { opened = parser.checkFile(qslPath, true); }));
    if (opened != 0 || parser.checkResolution(xres, yres) != 0) {
        std::printf("  open failed (%d)\n", opened);
        return 1;
    }
    int param = -1;
    report("parameters of the last layer", measure([&] { param = parser.getPrintParam(last); }));
    std::string data;
    report("data of the last layer", measure([&] { data = parser.getLayerData(last); }));
    // One byte per pixel, 20,736,000 at the default size, allocated here so that it stays out of
    // the decode time.
    std::vector<uint8_t> image(size_t(xres) * size_t(yres)), work;
    int decoded = -1;
    report("decode of the last layer", measure([&] {
               decoded = PrintFileParser::decodeLayer(image.data(), int(image.size()), work,
                                                      reinterpret_cast<const uint8_t*>(data.data()),
                                                      int(data.size()));
           }));
    std::printf("  last layer: record %d, %zu compressed bytes, decode %d, baseTime %u ms\n", param,
                data.size(), decoded, parser.workPara().model.baseTime);
    // The 123 stored in the file is expected back from the parser as 1230, ten times as much.
    failures += (param != last || decoded != 0 || parser.workPara().model.baseTime != 1230);

    // ---- .svgx ----
    std::printf(".svgx %d layers\n", layers);
    fixtures::SvgxFile svgx = fixtures::SvgxFile::withLayers(layers);
    start = Clock::now();
    if (!fixtures::writeSvgx(svgxPath, svgx))
        return 1;
    std::printf("  %-44s %10.3f ms\n", "write file", msSince(start));
    SvgParser svg(svgxPath, 4048);
    report("open (header, parameters)", measure([&] { opened = svg.open(); }));
    std::string layer;
    // This has to be the first lookup: after it the index exists, and the scan could no longer be
    // timed.
    report("last layer, first lookup (one scan)", measure([&] { layer = svg.getlayer(unsigned(last)); }));
    // The closing quote makes the number match whole: with 20 layers, layer-19" is not found in
    // layer-190".
    failures += layer.find("layer-" + std::to_string(last) + "\"") == std::string::npos;
    report("last layer again (indexed)", measure([&] { layer = svg.getlayer(unsigned(last)); }));
    report("first layer (indexed)", measure([&] { layer = svg.getlayer(0); }));
    int count = 0;
    report("every layer in order (getlayer)", measure([&] {
               for (int n = 0; n < layers; ++n)
                   count += !svg.getlayer(unsigned(n)).empty();
           }));
    failures += count != layers;

    // rmdir() removes only an empty directory, so both files go first.
    unlink(qslPath.c_str());
    unlink(svgxPath.c_str());
    rmdir(dir.c_str());
    std::printf("%s\n", failures ? "FAILED" : "ok");
    return failures ? 1 : 0;
}
