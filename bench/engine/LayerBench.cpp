// The layer pipeline at the printer's size: how long each step takes to make
// one layer ready, as the median of repeated runs and as a multiple of one
// memcpy of the same image measured in the same run.
//
//   layer_bench [xres yres [runs]]        default 5760 3600 9
//
// (a) a typical ".svgx" layer (a few hundred outlines) rendered onto the A8
//     surface (parse, clear, draw; no FPGA attached)
// (b) a ".qsl" layer of the same picture decoded into the surface
// (c) the light-uniformity mask multiplied in
// (d) the image handed to the SPI stream (FPGAControl::sendImage); only on
//     the simulated board (board/run -- layer_bench), where the stream goes
//     to the FPGA simulator, which reassembles the frame
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "FPGAControl.h"
#include "MachineConfig.h"
#include "PrintFileFixtures.h"
#include "PrintFileParser.h"
#include "ProjectView.h"
#include "SvgParser.h"

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double timeMs(const std::function<void()>& f, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        auto start = Clock::now();
        f();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return median(times);
}

// A layer of many parts: count polygons (32 corners each) spread over the
// build area, every fourth with a square hole; millimetres, origin at the
// centre.
std::string layerSvg(float widthMm, float heightMm, int count)
{
    std::string svg = SvgParser::kSvgHeader;
    svg += "<g id=\"layer-0\">\n";
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return ((seed >> 16) & 0x7FFF) / 32767.0f;
    };
    char buf[64];
    for (int i = 0; i < count; ++i) {
        const float r = 0.5f + 2.5f * next();
        const float cx = (next() - 0.5f) * (widthMm - 2 * r);
        const float cy = (next() - 0.5f) * (heightMm - 2 * r);
        std::string d = "M ";
        for (int k = 0; k < 32; ++k) {
            const float a = static_cast<float>(k * 2 * M_PI / 32);
            std::snprintf(buf, sizeof buf, "%.3f %.3f ", cx + r * std::cos(a), cy + r * std::sin(a));
            d += buf;
            if (k == 0)
                d += "L ";
        }
        d += "Z";
        if (i % 4 == 0) {
            const float h = r / 3;
            std::snprintf(buf, sizeof buf, " M %.3f %.3f L %.3f %.3f %.3f %.3f %.3f %.3f Z", cx - h, cy - h, cx - h,
                          cy + h, cx + h, cy + h, cx + h, cy - h);
            d += buf;
        }
        svg += "<path fill-rule=\"evenodd\" d=\"" + d + "\"/>\n";
    }
    svg += "</g>\n";
    svg += SvgParser::kSvgFooter;
    return svg;
}

void report(const char* what, double ms, double memcpyMs)
{
    std::printf("%-44s %9.2f ms  %7.2f x memcpy\n", what, ms, memcpyMs > 0 ? ms / memcpyMs : 0.0);
}

}  // namespace

int main(int argc, char** argv)
{
    const int xres = argc > 2 ? std::atoi(argv[1]) : 5760;
    const int yres = argc > 2 ? std::atoi(argv[2]) : 3600;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 9;
    const int paths = 300;
    const size_t size = static_cast<size_t>(xres) * yres;

    MachineConfig* config = Singleton<MachineConfig>::instance();
    config->XRes = xres;
    config->YRes = yres;
    config->Width = xres * 0.021f;  // 21 um pixels
    config->Height = yres * 0.021f;
    config->XScale = config->YScale = 10000;
    config->MaskFlag = false;
    ProjectView view;

    std::printf("layer pipeline at %d x %d (%.1f MB), median of %d runs\n", xres, yres, size / 1e6, runs);

    std::vector<uint8_t> src(size, 0x5A), dst(size);
    const double memcpyMs = timeMs([&] { std::memcpy(dst.data(), src.data(), size); }, std::max(runs, 15));
    report("memcpy of the image", memcpyMs, memcpyMs);

    // (a) SVG layer.
    const std::string svg = layerSvg(config->Width, config->Height, paths);
    const double svgMs = timeMs([&] { view.renderSvg(svg); }, runs);
    char label[96];
    std::snprintf(label, sizeof label, "(a) SVG layer, %d outlines (%zu KB)", paths, svg.size() / 1024);
    report(label, svgMs, memcpyMs);

    // (b) The same picture as a ".qsl" layer.
    const uint8_t* pixels = cairo_image_surface_get_data(view.surface());
    const int stride = cairo_image_surface_get_stride(view.surface());
    std::vector<uint8_t> picture(size);
    for (int y = 0; y < yres; ++y)
        std::memcpy(picture.data() + static_cast<size_t>(y) * xres, pixels + static_cast<size_t>(y) * stride, xres);
    const std::string layer = fixtures::encodeLayer(picture);
    std::vector<uint8_t> work;
    const double decodeMs = timeMs(
        [&] {
            if (PrintFileParser::decodeLayer(dst.data(), static_cast<int>(size), work,
                                             reinterpret_cast<const uint8_t*>(layer.data()),
                                             static_cast<int>(layer.size())) != 0)
                std::printf("decode failed\n");
        },
        runs);
    std::snprintf(label, sizeof label, "(b) .qsl layer decoded (%zu KB stored)", layer.size() / 1024);
    report(label, decodeMs, memcpyMs);
    const double decodeShowMs = timeMs([&] { view.decodeImageShow(layer, ComprRleZlib); }, runs);
    report("    the same through decodeImageShow", decodeShowMs, memcpyMs);

    // (c) Mask multiply.
    std::vector<uint8_t> mask(size);
    for (size_t i = 0; i < size; ++i)
        mask[i] = static_cast<uint8_t>(200 + (i % 56));
    const double maskMs =
        timeMs([&] { ProjectView::multiplyMask(mask.data(), picture.data(), dst.data(), size); }, runs);
    report("(c) mask multiply", maskMs, memcpyMs);
    report("    decode + mask", decodeMs + maskMs, memcpyMs);

    // (d) SPI hand-off.
    if (::access("/dev/spidev1.0", F_OK) == 0 && ::access("/dev/ttyS2", F_OK) == 0) {
        FPGAControl fpga;
        if (fpga.connect() == 0) {
            const double spiMs = timeMs(
                [&] {
                    fpga.sendImage(picture.data(), static_cast<int>(size), static_cast<unsigned>(xres / 2),
                                   static_cast<unsigned>(xres), yres);
                    fpga.showImage();
                },
                std::min(runs, 5));
            report("(d) SPI hand-off to the simulated FPGA", spiMs, memcpyMs);
        } else {
            std::printf("(d) SPI hand-off: the FPGA link did not connect\n");
        }
    } else {
        std::printf("(d) SPI hand-off: run inside board/run (no /dev/spidev1.0 here)\n");
    }
    return 0;
}
