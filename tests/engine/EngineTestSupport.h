#pragma once

// Helpers of the print-engine tests: the program log in a temporary
// directory, and the images the simulated FPGA showed.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <dirent.h>

#include "LogCapture.h"
#include "core/LogWrite.h"
#include "TempDir.h"

namespace enginetest {

using testlog::LogCapture;
using testlog::contains;
using testlog::containsPrefix;

// An 8-bit grey image, row after row.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    int at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Reads a binary PGM ("P5 W H 255"); an empty frame when it cannot.
inline Frame readPgm(const std::string& path)
{
    Frame f;
    std::string data = readFile(path);
    int w = 0, h = 0, max = 0, used = 0;
    if (std::sscanf(data.c_str(), "P5 %d %d %d%n", &w, &h, &max, &used) != 3 || max != 255)
        return f;
    size_t start = static_cast<size_t>(used) + 1;
    if (data.size() < start + static_cast<size_t>(w) * h)
        return f;
    f.width = w;
    f.height = h;
    f.pixels.assign(data.begin() + start, data.begin() + start + static_cast<size_t>(w) * h);
    return f;
}

// The newest image the simulated FPGA showed (needs "pgm on").
inline Frame lastShown(const std::string& boardDir)
{
    std::vector<std::string> names = listDir(boardDir + "/frames");
    std::string last;
    for (const std::string& n : names) {
        if (n.compare(0, 5, "show-") == 0 && n.size() > 4 && n.compare(n.size() - 4, 4, ".pgm") == 0 && n > last)
            last = n;
    }
    return last.empty() ? Frame() : readPgm(boardDir + "/frames/" + last);
}

inline int countShown(const std::string& boardDir)
{
    int n = 0;
    for (const std::string& name : listDir(boardDir + "/frames"))
        n += name.compare(0, 5, "show-") == 0;
    return n;
}

// The lit pixels of a frame: their bounding box, and whether they fill it
// exactly with value (every pixel inside is value, every pixel outside 0).
struct Lit {
    int x0 = -1, y0 = -1, x1 = -1, y1 = -1;  // inclusive
    bool solid = false;
};

inline Lit litRect(const Frame& f, int value = 255)
{
    Lit r;
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            if (f.at(x, y) == 0)
                continue;
            if (r.x0 < 0 || x < r.x0)
                r.x0 = x;
            if (r.y0 < 0 || y < r.y0)
                r.y0 = y;
            r.x1 = std::max(r.x1, x);
            r.y1 = std::max(r.y1, y);
        }
    }
    if (r.x0 < 0)
        return r;
    r.solid = true;
    for (int y = 0; y < f.height && r.solid; ++y) {
        for (int x = 0; x < f.width; ++x) {
            const bool inside = x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1;
            if (f.at(x, y) != (inside ? value : 0)) {
                r.solid = false;
                break;
            }
        }
    }
    return r;
}

}  // namespace enginetest
