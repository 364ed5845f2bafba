#pragma once
// Per-layer time of a print job against what the machine cannot go below,
// read from the simulated FPGA's journal, so the engine alone and the whole
// program are measured by one rule:
//
//   bound = exposure + max(motion and waits, wire time of a frame)
//
// For layer L >= 1 (once the axis has homed):
//   layer    = light-on of L - light-on of L-1
//   exposure = light-off of L-1 - light-on of L-1
//   motion   = light-off of L-1 -> the last motor stop before L's light-on,
//              plus L's settle time (release, lift, breathe, drop, settle:
//              what the loop does whatever the image)
//   wire     = the frame's bytes on the link at its clock
//   ready    = light-off of L-1 -> the first show after it (the layer was
//              prepared during the exposure and sent after light-off)
//   late     = L's light-on - max(its last motor stop + settle, its show):
//              what the loop lost after both the motion and the frame were
//              done

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace benchdata {

struct LayerTime {
    double layer = 0, expose = 0, motion = 0, wire = 0, bound = 0, ready = -1, late = 0, ratio = 0;
};

// The frame's bytes on the link: two transfers of half a row and four
// bytes per row.
inline double wireMs(int width, int height, long spiHz)
{
    return spiHz > 0 ? 2.0 * (width / 2 + 4) * height * 8 * 1000 / spiHz : 0;
}

// The layers of the job whose journal lines are given (from a mark on).
inline std::vector<LayerTime> layerTimes(const std::vector<std::string>& journal, double wire, unsigned settle)
{
    struct Seen {
        long long on = -1, off = -1, lastStop = -1, shown = -1;
    };
    std::vector<Seen> seen;
    bool homed = false;
    long long lastStop = -1, firstShowAfterOff = -1;
    for (const std::string& l : journal) {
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
            Seen x;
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
    std::vector<LayerTime> out;
    for (size_t i = 1; i < seen.size(); ++i) {
        const Seen& prev = seen[i - 1];
        const Seen& cur = seen[i];
        if (prev.off < 0)
            break;
        LayerTime t;
        t.layer = static_cast<double>(cur.on - prev.on);
        t.expose = static_cast<double>(prev.off - prev.on);
        t.motion = static_cast<double>(cur.lastStop - prev.off) + settle;
        t.wire = wire;
        t.bound = t.expose + std::max(t.motion, wire);
        t.ready = cur.shown >= 0 ? static_cast<double>(cur.shown - prev.off) : -1;
        const double doneAt = std::max(static_cast<double>(cur.lastStop + settle),
                                       cur.shown >= 0 ? static_cast<double>(cur.shown) : 0.0);
        t.late = static_cast<double>(cur.on) - doneAt;
        t.ratio = t.layer / t.bound;
        out.push_back(t);
    }
    return out;
}

inline void printLayerTimes(const std::vector<LayerTime>& times)
{
    std::printf("%6s %9s %9s %9s %9s %9s %9s %7s %7s\n", "layer", "layer ms", "expose", "motion", "wire", "bound",
                "ready", "late", "ratio");
    for (size_t i = 0; i < times.size(); ++i) {
        const LayerTime& t = times[i];
        std::printf("%6zu %9.0f %9.0f %9.0f %9.0f %9.0f %9.0f %7.0f %7.3f\n", i + 1, t.layer, t.expose, t.motion,
                    t.wire, t.bound, t.ready, t.late, t.ratio);
    }
}

inline double medianRatio(const std::vector<LayerTime>& times)
{
    std::vector<double> r;
    for (const LayerTime& t : times)
        r.push_back(t.ratio);
    std::sort(r.begin(), r.end());
    return r.empty() ? 0 : r[r.size() / 2];
}

}  // namespace benchdata
