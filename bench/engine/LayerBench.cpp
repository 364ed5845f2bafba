// The layer pipeline at the printer's size on a dense layer, each figure
// beside its baseline measured in the same iteration: every iteration times
// one memcpy of the image, then the step, and the figure is the median of
// the per-iteration ratios (so a busy machine slows both alike). Times are
// the thread's CPU time (a step that lost its core for a while is not
// charged for it); the SPI link of (c) is timed on the wall clock.
//
//   layer_bench [xres yres [runs [file]]]   default 5760 3600 9
//   ("file": only the whole path from the file to the transfer layout)
//
// The layer: several hundred islands and a few thousand support dots drawn
// by the SVG renderer (anti-aliased edges, as a slicer's .qsl holds them),
// then stored as a ".qsl" layer.
//
// (a) the whole cost of a ".qsl" layer as a job pays it, mask off and on:
//     read from a ".qsl" file by the job's reader, inflated, checked,
//     expanded (and masked) into the SPI batches FPGAControl builds, headers
//     included, up to the hand-over to the link. Only that line is
//     marked "(a)"; the indented lines under it are parts or floors:
//     ".qsl" preparation, mask on and off: the one fused pass
//     (ProjectView::prepareLayer, the run stream inflated whole by
//     libdeflate), the same pass with zlib inflating a window at a time (as
//     it did before, and still does for long run streams), and the separate
//     passes the job made before that (inflate and expand into an image,
//     then multiply by the mask into the send buffer); the floor of any of
//     them, inflating the run stream alone, with zlib and with libdeflate
//     The floor of any design on this machine, timed in the same iterations
//     as the whole path: the layer read by the job's reader, inflated by
//     libdeflate, and the image's bytes written once at memset's speed into
//     the same transfer batches (with the mask on, the mask's rows copied
//     into them: a masked image needs the mask read once); the whole path is
//     also given against it.
//     Each ratio is printed as the median of the iterations with their min
//     and max; one untimed pass first (the buffers a job reuses from layer
//     to layer are made then).
// (b) the ".svgx" layer drawn (parse, clear, draw) for comparison
// (c) on the simulated board only (board/run -- layer_bench): one frame over
//     the SPI link, batched messages (FPGAControl::sendImage) against one
//     transfer per system call, with the link unthrottled and at 50 MHz;
//     the wire time of a frame at 50 MHz is printed beside it
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "BoardClient.h"
#include "engine/drivers/FPGAControl.h"
#include "core/HardwareInterface.h"
#include "core/MachineConfig.h"
#include "PrintFileFixtures.h"
#include "engine/files/PrintFileParser.h"
#include "engine/ProjectView.h"
#include "engine/RunExpander.h"
#include "engine/files/SvgParser.h"
#include "common/DenseLayer.h"

#include <QImage>

// glib names a member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <librsvg/rsvg.h>
#pragma pop_macro("signals")
#include <libdeflate.h>
#include <zlib.h>

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The calling thread's CPU time of f, in milliseconds: on a shared machine
// the time other programs ran while this one waited for a core is not
// counted (everything timed here runs on the calling thread).
double ms(const std::function<void()>& f)
{
    timespec a, b;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
    f();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
    return (b.tv_sec - a.tv_sec) * 1e3 + (b.tv_nsec - a.tv_nsec) / 1e6;
}

// Wall-clock milliseconds of f (the SPI link, which waits on the board).
double wallMs(const std::function<void()>& f)
{
    auto start = Clock::now();
    f();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Paired {
    std::vector<double> step, base, ratio;
    void add(double s, double b)
    {
        step.push_back(s);
        base.push_back(b);
        ratio.push_back(b > 0 ? s / b : 0);
    }
    void print(const char* what, const char* baseName) const
    {
        std::printf("%-46s %9.2f ms   %-12s %9.2f ms   ratio %6.2f (min %.2f, max %.2f)\n", what, median(step),
                    baseName, median(base), median(ratio), ratio.empty() ? 0 : *std::min_element(ratio.begin(), ratio.end()),
                    ratio.empty() ? 0 : *std::max_element(ratio.begin(), ratio.end()));
    }
};

}  // namespace

int main(int argc, char** argv)
{
    const int xres = argc > 2 ? std::atoi(argv[1]) : 5760;
    const int yres = argc > 2 ? std::atoi(argv[2]) : 3600;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 9;
    const bool onlyFile = argc > 4 && std::string(argv[4]) == "file";
    const int islands = xres >= 1000 ? 400 : 20;
    const int dots = xres >= 1000 ? 3000 : 100;
    const size_t size = static_cast<size_t>(xres) * yres;

    MachineConfig* config = Singleton<MachineConfig>::instance();
    config->XRes = xres;
    config->YRes = yres;
    config->Width = xres * 0.021f;  // 21 um pixels
    config->Height = yres * 0.021f;
    config->XScale = config->YScale = 10000;
    config->MaskFlag = false;
    ProjectView view;

    std::printf("layer pipeline at %d x %d (%.1f MB), %d islands, %d support dots, median of %d runs\n", xres, yres,
                size / 1e6, islands, dots, runs);

    // The dense picture, drawn once, then stored as a .qsl layer.
    const std::string svg = benchdata::denseLayerSvg(config->Width, config->Height, islands, dots);
    Paired svgTimes, svgBare;
    std::vector<uint8_t> src(size, 0x5A), dst(size), image(size), send(size);
    // Bare librsvg: the same document parsed and drawn onto a cleared 8-bit
    // surface of the image's size, millimetres to pixels about the centre.
    cairo_surface_t* bareSurface = cairo_image_surface_create(CAIRO_FORMAT_A8, xres, yres);
    auto bareRsvg = [&] {
        RsvgHandle* handle =
            rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), nullptr);
        if (!handle)
            return;
        cairo_t* cr = cairo_create(bareSurface);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_translate(cr, xres / 2.0, yres / 2.0);
        cairo_scale(cr, xres / config->Width, yres / config->Height);
        RsvgRectangle viewport = {0.0, 0.0, config->Width, config->Height};
        rsvg_handle_render_document(handle, cr, &viewport, nullptr);
        cairo_destroy(cr);
        cairo_surface_flush(bareSurface);
        g_object_unref(handle);
    };
    for (int i = 0; i < (onlyFile ? 1 : runs); ++i) {
        const double m = ms([&] { std::memcpy(dst.data(), src.data(), size); });
        const double p = ms([&] { view.prepareSvg(svg); });
        svgTimes.add(p, m);
        if (!onlyFile)
            svgBare.add(p, ms(bareRsvg));
    }
    const uint8_t* pixels = cairo_image_surface_get_data(view.surface());
    const int stride = cairo_image_surface_get_stride(view.surface());
    std::vector<uint8_t> picture(size);
    size_t lit = 0;
    for (int y = 0; y < yres; ++y) {
        std::memcpy(picture.data() + static_cast<size_t>(y) * xres, pixels + static_cast<size_t>(y) * stride, xres);
        for (int x = 0; x < xres; ++x)
            lit += picture[static_cast<size_t>(y) * xres + x] != 0;
    }
    const std::string layer = fixtures::encodeLayer(picture);
    std::printf("layer: %.1f %% of pixels lit, %zu KB stored\n", 100.0 * lit / size, layer.size() / 1024);

    // A mask that is not flat (the light falls off towards the corners).
    char dirName[] = "/tmp/layer-bench-XXXXXX";
    if (!::mkdtemp(dirName)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string maskPath = std::string(dirName) + "/mask.png";
    {
        QImage mask(xres, yres, QImage::Format_Grayscale8);
        for (int y = 0; y < yres; ++y) {
            uint8_t* row = mask.scanLine(y);
            for (int x = 0; x < xres; ++x)
                row[x] = static_cast<uint8_t>(200 + (x * 31 + y * 17) % 56);
        }
        mask.save(QString::fromStdString(maskPath), "PNG");
    }
    view.loadMaskImage(maskPath);
    const std::vector<uint8_t>& maskBytes = view.mask();

    // The floor of any .qsl preparation: zlib inflating the run stream.
    {
        uint32_t streamLength;
        std::memcpy(&streamLength, layer.data(), 4);
        std::vector<uint8_t> stream(streamLength);
        Paired inflateOnly;
        for (int i = 0; i < runs; ++i) {
            const double m = ms([&] { std::memcpy(dst.data(), src.data(), size); });
            inflateOnly.add(ms([&] {
                                uLongf n = streamLength;
                                uncompress(stream.data(), &n, reinterpret_cast<const Bytef*>(layer.data() + 4),
                                           static_cast<uLong>(layer.size() - 4));
                            }),
                            m);
        }
        char label[96];
        std::snprintf(label, sizeof label, "    zlib inflate alone (%.1f MB of runs)", streamLength / 1e6);
        inflateOnly.print(label, "memcpy");
        libdeflate_decompressor* d = libdeflate_alloc_decompressor();
        Paired whole;
        for (int i = 0; i < runs; ++i) {
            const double m = ms([&] { std::memcpy(dst.data(), src.data(), size); });
            whole.add(ms([&] {
                          libdeflate_zlib_decompress(d, layer.data() + 4, layer.size() - 4, stream.data(),
                                                     streamLength, nullptr);
                      }),
                      m);
        }
        libdeflate_free_decompressor(d);
        whole.print("    libdeflate inflate alone", "memcpy");
        // What the runs are: most are an edge pixel or two, the rest the
        // longest a run can be.
        size_t count = 0, upTo2 = 0, upTo16 = 0, full = 0;
        for (size_t i = 0; i + 1 < streamLength; i += 2) {
            const size_t run = size_t(stream[i + 1]) + 1;
            ++count;
            upTo2 += run <= 2;
            upTo16 += run <= 16;
            full += run == 256;
        }
        std::printf("    %zu runs: %.0f %% of 1-2 pixels, %.0f %% of up to 16, %.0f %% of 256\n", count,
                    100.0 * upTo2 / count, 100.0 * upTo16 / count, 100.0 * full / count);
        // The floor of writing the image at all.
        Paired fill;
        for (int i = 0; i < runs; ++i) {
            const double m = ms([&] { std::memcpy(dst.data(), src.data(), size); });
            fill.add(ms([&] { std::memset(send.data(), 0x33, size); }), m);
        }
        fill.print("    memset of the image", "memcpy");
    }

    std::vector<uint8_t> work;
    auto separate = [&](bool masked) {
        PrintFileParser::decodeLayer(image.data(), static_cast<int>(size), work,
                                     reinterpret_cast<const uint8_t*>(layer.data()), static_cast<int>(layer.size()));
        if (masked)
            ProjectView::multiplyMask(maskBytes.data(), image.data(), send.data(), size);
    };
    // The whole cost of a layer as a job pays it: read from its file,
    // inflated, expanded (and masked) straight into the SPI transfers of
    // 256 rows each, header bytes included, as the send loop does.
    // The layer in a real ".qsl" file, read through the job's reader.
    const std::string qslPath = std::string(dirName) + "/layer.qsl";
    {
        fixtures::QslFile f;
        f.layers = 1;
        f.block.xRes = static_cast<uint32_t>(xres);
        f.block.yRes = static_cast<uint32_t>(yres);
        f.withThumbnails = false;
        f.layerData = [&](int) { return layer; };
        fixtures::writeQsl(qslPath, f);
    }
    PrintFileParser reader;
    reader.setMachineResolution(xres, yres);
    if (reader.checkFile(qslPath, true) != 0) {
        std::fprintf(stderr, "the layer file does not read back\n");
        return 1;
    }
    const unsigned half = static_cast<unsigned>(xres / 2);
    const size_t chunk = half + 4;
    // As on the board's link: 4 MiB messages, so 255 rows a batch.
    const int batchRows = FPGAControl::imageBatchRows(static_cast<int>((4u << 20) / chunk));
    std::vector<uint8_t> batch(static_cast<size_t>(batchRows) * 2 * chunk + FPGAControl::kRowSlack);
    volatile uint8_t sink = 0;
    // What the job does for a layer short of the wire: the layer's bytes
    // read from the file, inflated, checked, then expanded (and masked)
    // into the batches FPGAControl builds and would hand to the link.
    auto fileToTransfers = [&] {
        const std::string& data = reader.getLayerData(0);
        if (view.prepareLayer(data, ComprRleZlib) != 0)
            return;
        FPGAControl::buildImageBatches(
            [&](uint8_t* b, size_t c, int first, int count) { view.writePreparedRows(b, c, first, count); }, half,
            yres, batchRows, [&](const uint8_t* d, int c, int n) {
                sink = d[static_cast<size_t>(c) * n - 3];
                return c * n;
            });
    };
    // The floor: the same reading, inflating and batches, with the image's
    // bytes written by memset into each half row.
    uint32_t floorLength;
    std::memcpy(&floorLength, layer.data(), 4);
    std::vector<uint8_t> floorStream(floorLength);
    libdeflate_decompressor* floorInflater = libdeflate_alloc_decompressor();
    auto floorPass = [&] {
        const std::string& data = reader.getLayerData(0);
        if (data.size() < 4 || libdeflate_zlib_decompress(floorInflater, data.data() + 4, data.size() - 4,
                                                          floorStream.data(), floorLength,
                                                          nullptr) != LIBDEFLATE_SUCCESS)
            return;
        const uint8_t value = floorStream[floorLength / 2];
        const bool masked = config->MaskFlag;
        FPGAControl::buildImageBatches(
            [&](uint8_t* b, size_t c, int first, int count) {
                if (masked) {
                    // A masked image cannot be had without reading the
                    // mask once: its rows copied into the halves.
                    const uint8_t* m = maskBytes.data() + static_cast<size_t>(first) * xres;
                    for (int r = 0; r < 2 * count; ++r)
                        std::memcpy(b + r * c + 2, m + static_cast<size_t>(r) * half, half);
                } else {
                    for (int r = 0; r < 2 * count; ++r)
                        std::memset(b + r * c + 2, value, half);
                }
            },
            half, yres, batchRows, [&](const uint8_t* d, int c, int n) {
                sink = d[static_cast<size_t>(c) * n - 3];
                return c * n;
            });
    };
    for (bool masked : {false, true}) {
        config->MaskFlag = masked;
        Paired whole, narrowWhole, floor, aboveFloor;
        const bool wideLoops = RunExpander::wideVectors();
        fileToTransfers();
        floorPass();
        for (int i = 0; i < runs; ++i) {
            const double m = ms([&] { std::memcpy(dst.data(), src.data(), size); });
            const double w = ms(fileToTransfers);
            whole.add(w, m);
            const double m2 = ms([&] { std::memcpy(dst.data(), src.data(), size); });
            const double f = ms(floorPass);
            floor.add(f, m2);
            aboveFloor.add(w, f);
            if (wideLoops) {
                RunExpander::setWideVectors(false);
                const double m3 = ms([&] { std::memcpy(dst.data(), src.data(), size); });
                narrowWhole.add(ms(fileToTransfers), m3);
                RunExpander::setWideVectors(true);
            }
        }
        // Its parts: the expansion into the transfers alone (the layer
        // prepared before the clock starts).
        // Both with the loops this processor takes and with the 16-byte
        // loops the board takes.
        Paired rows, narrowRows;
        const bool wide = RunExpander::wideVectors();
        for (int i = 0; i < runs; ++i) {
            for (bool narrow : {false, true}) {
                if (narrow && !wide)
                    continue;
                RunExpander::setWideVectors(!narrow && wide);
                view.prepareLayer(layer, ComprRleZlib);
                const double m = ms([&] { std::memcpy(dst.data(), src.data(), size); });
                (narrow ? narrowRows : rows)
                    .add(ms([&] {
                             for (int y = 0; y < yres; y += batchRows)
                                 view.writePreparedRows(batch.data(), chunk, y, std::min(batchRows, yres - y));
                         }),
                         m);
            }
            RunExpander::setWideVectors(wide);
        }
        char label[96];
        std::snprintf(label, sizeof label, "(a) .qsl file to transfer layout, %s", masked ? "mask on " : "mask off");
        whole.print(label, "memcpy");
        if (wideLoops)
            narrowWhole.print("    the same with the board's 16-byte loops", "memcpy");
        rows.print(wide ? "    of which expanding into them (64 B)" : "    of which expanding into the transfers",
                   "memcpy");
        if (wide)
            narrowRows.print("    the same with the board's 16-byte loops", "memcpy");
        floor.print(masked ? "    floor: read, libdeflate, the mask copied in" : "    floor: read, libdeflate, memset into them",
                    "memcpy");
        aboveFloor.print("    the whole path against that floor", "floor");
        std::printf("    per iteration: ");
        for (size_t i = 0; i < whole.ratio.size(); ++i)
            std::printf("%.2f ", whole.ratio[i]);
        std::printf("\n");
    }
    libdeflate_free_decompressor(floorInflater);

    if (onlyFile) {
        ::unlink(maskPath.c_str());
        ::unlink(qslPath.c_str());
        ::rmdir(dirName);
        return 0;
    }
    for (bool masked : {true, false}) {
        config->MaskFlag = masked;
        Paired fused, windowed, before;
        for (int i = 0; i < runs; ++i) {
            const double m1 = ms([&] { std::memcpy(dst.data(), src.data(), size); });
            fused.add(ms([&] { view.prepareLayer(layer, ComprRleZlib); }), m1);
            ProjectView::setWholeInflateLimit(0);
            const double m3 = ms([&] { std::memcpy(dst.data(), src.data(), size); });
            windowed.add(ms([&] { view.prepareLayer(layer, ComprRleZlib); }), m3);
            ProjectView::setWholeInflateLimit(ProjectView::kWholeInflateLimit);
            const double m2 = ms([&] { std::memcpy(dst.data(), src.data(), size); });
            before.add(ms([&] { separate(masked); }), m2);
        }
        // The one pass must give the bytes the separate passes give.
        separate(masked);
        view.prepareLayer(layer, ComprRleZlib);
        const std::vector<uint8_t>& expected = masked ? send : image;
        const bool same = view.preparedImage() && std::memcmp(view.preparedImage(), expected.data(), size) == 0;
        const char* tag = masked ? "mask on " : "mask off";
        char label[96];
        std::snprintf(label, sizeof label, "    .qsl prepared, one pass (a part), %s", tag);
        fused.print(label, "memcpy");
        std::printf("    %s\n", same ? "byte-identical to the separate passes" : "DIFFERS from the separate passes");
        std::snprintf(label, sizeof label, "    .qsl prepared, one pass, zlib windows, %s", tag);
        windowed.print(label, "memcpy");
        std::snprintf(label, sizeof label, "    .qsl prepared, separate passes, %s", tag);
        before.print(label, "memcpy");
    }
    config->MaskFlag = false;
    svgTimes.print("(b) .svgx layer drawn", "memcpy");
    svgBare.print("    the same against bare librsvg", "librsvg");
    {
        const int bareStride = cairo_image_surface_get_stride(bareSurface);
        const uint8_t* bare = cairo_image_surface_get_data(bareSurface);
        bool same = true;
        for (int y = 0; y < yres && same; ++y)
            same = std::memcmp(bare + static_cast<size_t>(y) * bareStride,
                               picture.data() + static_cast<size_t>(y) * xres, xres) == 0;
        std::printf("    %s\n", same ? "pixels identical to bare librsvg" : "pixels DIFFER from bare librsvg");
    }
    cairo_surface_destroy(bareSurface);

    // (c) The SPI link.
    if (BoardClient::onBoard() && ::access("/dev/spidev1.0", F_OK) == 0) {
        FPGAControl fpga;
        HardwareInterface::SPI raw;
        if (fpga.connect() == 0 && raw.open("/dev/spidev1.0", 0, 8, 50000000, 1) == 0) {
            const unsigned half = static_cast<unsigned>(xres / 2);
            const size_t chunk = half + 4;
            std::vector<uint8_t> buffer(2 * chunk, 0);
            auto oneByOne = [&] {
                // As the link sent before: two transfers a row, one system
                // call each.
                uint8_t* first = buffer.data();
                uint8_t* second = buffer.data() + chunk;
                first[0] = 0xFA;
                first[1] = 0xAF;
                second[0] = 0xF5;
                second[1] = 0x5F;
                for (int y = 0; y < yres; ++y) {
                    const uint8_t* row = picture.data() + static_cast<size_t>(y) * xres;
                    std::memcpy(first + 2, row, half);
                    std::memcpy(second + 2, row + half, half);
                    raw.write(first, static_cast<int>(chunk));
                    raw.write(second, static_cast<int>(chunk));
                    first[0] = 0xF5;
                    first[1] = 0x5F;
                }
            };
            auto batched = [&] {
                fpga.sendImage(picture.data(), static_cast<int>(size), half, static_cast<unsigned>(xres), yres);
            };
            const double wire = 2.0 * chunk * yres * 8 * 1000 / 50e6;
            for (long hz : {0L, 50000000L}) {
                BoardClient::command("spi-hz " + std::to_string(hz));
                Paired p;
                const int n = std::min(runs, 5);
                for (int i = 0; i < n; ++i) {
                    const double b = wallMs(oneByOne);
                    p.add(wallMs(batched), b);
                }
                char label[96];
                std::snprintf(label, sizeof label, "(c) frame over SPI, batched, %s", hz ? "50 MHz" : "unthrottled");
                p.print(label, "one-by-one");
            }
            std::printf("    wire time of one frame at 50 MHz: %.0f ms (%d transfers of %zu bytes)\n", wire, 2 * yres,
                        chunk);
            BoardClient::command("spi-hz 0");
        } else {
            std::printf("(c) SPI: the FPGA link did not connect\n");
        }
    } else {
        std::printf("(c) SPI: run inside board/run (no /dev/spidev1.0 here)\n");
    }
    ::unlink(maskPath.c_str());
    ::unlink(qslPath.c_str());
    ::rmdir(dirName);
    return 0;
}
