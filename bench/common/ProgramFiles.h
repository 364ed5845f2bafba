#pragma once
// What the benchmarks that start the printer program share: whole files
// read and written, a condition awaited, and the dense real-size job they
// print.

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PrintFileFixtures.h"
#include "common/DenseLayer.h"

namespace benchdata {

inline std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void spit(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Polls cond every 20 ms: false when it is still false after seconds.
inline bool waitFor(const std::function<bool()>& cond, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The job the benchmarks print: dense w x h layers, each different, a 2 s
// first layer and 1 s after it. False when it could not be written.
inline bool writeDenseJob(const std::string& path, int w, int h, int layers)
{
    const std::vector<uint8_t> picture = densePicture(w, h);
    fixtures::QslFile f;
    f.layers = layers;
    f.block.xRes = static_cast<uint32_t>(w);
    f.block.yRes = static_cast<uint32_t>(h);
    f.block.attachLayer = 1;
    f.block.buildInLayer = 1;
    f.block.attachTime = 200;  // 2 s
    f.block.baseTime = 100;    // 1 s
    f.withThumbnails = false;
    f.layerData = [&](int n) { return fixtures::encodeLayer(jobLayer(picture, w, h, n)); };
    return fixtures::writeQsl(path, f);
}

}  // namespace benchdata
