#pragma once
// The realistic layer the benchmarks use: several hundred islands and a few
// thousand support dots, drawn by the layer renderer (anti-aliased edges, as
// a slicer's .qsl holds them).

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/MachineConfig.h"
#include "engine/ProjectView.h"
#include "engine/files/SvgParser.h"

namespace benchdata {

// A dense layer in millimetres, origin at the centre: islands (32-corner
// outlines, every fourth with a square hole) and support dots (small
// 12-corner discs).
inline std::string denseLayerSvg(float widthMm, float heightMm, int islands, int dots)
{
    std::string svg = SvgParser::kSvgHeader;
    svg += "<g id=\"layer-0\">\n";
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return ((seed >> 16) & 0x7FFF) / 32767.0f;
    };
    char buf[64];
    auto outline = [&](float cx, float cy, float r, int corners) {
        std::string d = "M ";
        for (int k = 0; k < corners; ++k) {
            const float a = static_cast<float>(k * 2 * M_PI / corners);
            std::snprintf(buf, sizeof buf, "%.3f %.3f ", cx + r * std::cos(a), cy + r * std::sin(a));
            d += buf;
            if (k == 0)
                d += "L ";
        }
        return d + "Z";
    };
    for (int i = 0; i < islands; ++i) {
        const float r = 0.5f + 2.5f * next();
        const float cx = (next() - 0.5f) * (widthMm - 2 * r);
        const float cy = (next() - 0.5f) * (heightMm - 2 * r);
        std::string d = outline(cx, cy, r, 32);
        if (i % 4 == 0) {
            const float h = r / 3;
            std::snprintf(buf, sizeof buf, " M %.3f %.3f L %.3f %.3f %.3f %.3f %.3f %.3f Z", cx - h, cy - h, cx - h,
                          cy + h, cx + h, cy + h, cx + h, cy - h);
            d += buf;
        }
        svg += "<path fill-rule=\"evenodd\" d=\"" + d + "\"/>\n";
    }
    for (int i = 0; i < dots; ++i) {
        const float r = 0.1f + 0.2f * next();
        const float cx = (next() - 0.5f) * (widthMm - 2);
        const float cy = (next() - 0.5f) * (heightMm - 2);
        svg += "<path d=\"" + outline(cx, cy, r, 12) + "\"/>\n";
    }
    svg += "</g>\n";
    svg += SvgParser::kSvgFooter;
    return svg;
}


// The dense layer drawn at the machine's resolution (XRes x YRes, 21 um
// pixels), packed rows.
inline std::vector<uint8_t> densePicture(int xres, int yres)
{
    MachineConfig* config = Singleton<MachineConfig>::instance();
    config->XRes = xres;
    config->YRes = yres;
    config->Width = xres * 0.021f;
    config->Height = yres * 0.021f;
    config->XScale = config->YScale = 10000;
    const bool maskFlag = config->MaskFlag;
    config->MaskFlag = false;
    const int islands = xres >= 1000 ? 400 : 20;
    const int dots = xres >= 1000 ? 3000 : 100;
    std::vector<uint8_t> picture(static_cast<size_t>(xres) * yres);
    {
        ProjectView view;
        view.prepareSvg(denseLayerSvg(config->Width, config->Height, islands, dots));
        const uint8_t* pixels = cairo_image_surface_get_data(view.surface());
        const int stride = cairo_image_surface_get_stride(view.surface());
        for (int y = 0; y < yres; ++y)
            std::memcpy(picture.data() + static_cast<size_t>(y) * xres, pixels + static_cast<size_t>(y) * stride,
                        xres);
    }
    config->MaskFlag = maskFlag;
    return picture;
}

// Layer n of a job: the dense picture moved down by n * 37 rows (wrapping),
// so every layer differs.
inline std::vector<uint8_t> jobLayer(const std::vector<uint8_t>& picture, int xres, int yres, int n)
{
    std::vector<uint8_t> out(picture.size());
    const size_t shift = static_cast<size_t>(n) * 37 % static_cast<size_t>(yres);
    for (int y = 0; y < yres; ++y)
        std::memcpy(out.data() + (static_cast<size_t>(y) + shift) % yres * xres,
                    picture.data() + static_cast<size_t>(y) * xres, xres);
    return out;
}

}  // namespace benchdata
