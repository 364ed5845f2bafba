// Writes the seed corpus of every fuzz target, built by the fixture writers:
//   make_fuzz_seeds <dir>   ->  <dir>/svgx/..., <dir>/qsl/..., ...
#include <cstdio>
#include <string>

#include <sys/stat.h>

#include "PrintFileFixtures.h"

namespace {

// Replaces an existing file. If it cannot be opened, for instance because its directory is
// missing, the seed is silently left out.
void save(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <dir>\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    // The result is ignored, so a second run over existing directories works. mkdir creates one
    // level only, so <dir> itself must already exist.
    for (const char* t : {"svgx", "qsl", "decoder", "outline"})
        ::mkdir((dir + "/" + t).c_str(), 0755);

    fixtures::SvgxFile svgx = fixtures::SvgxFile::withLayers(3);
    svgx.preview = fixtures::makePng(4, 4);
    save(dir + "/svgx/three-layers", fixtures::buildSvgx(svgx));
    // The same object is changed further, so this seed keeps the three layers and the preview of
    // the first.
    svgx.projectionAdjust.reset();
    svgx.layers[1].groupAttributes = " area=\"3.5\" perimeter=\"7\"";
    save(dir + "/svgx/no-adjust", fixtures::buildSvgx(svgx));

    fixtures::QslFile qsl;
    qsl.block.xRes = 8;
    qsl.block.yRes = 5;
    qsl.smallPreview = fixtures::makePng(2, 2);
    qsl.normalPreview = fixtures::makePng(3, 2);
    qsl.specials[1] = fixtures::QslSpecial{};
    qsl.specials[1].baseTime = 50;
    save(dir + "/qsl/small", fixtures::buildQsl(qsl));
    // 64 x 40 is the resolution the fuzz entry sets as the machine's; the 8 x 5 of the seed before
    // differs from it.
    qsl.block.xRes = 64;
    qsl.block.yRes = 40;
    qsl.withThumbnails = false;
    save(dir + "/qsl/machine-size", fixtures::buildQsl(qsl));

    // The length is given because the literal holds a zero byte, which would otherwise end the
    // string after one character. 40 is 8 * 5, the size of the image encoded below.
    std::string sizePrefix("\x28\x00", 2);  // 40 pixels
    std::vector<uint8_t> image = fixtures::layerImage(8, 5, 1);
    save(dir + "/decoder/rectangle", sizePrefix + fixtures::encodeLayer(image));

    // The leading byte is the distance the outline entry reads first: 0x0a is 10, so 0.10 mm. The
    // SVG text starts after it.
    std::string layer = std::string("\x0a") +
                        "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\">\n"
                        "<g id=\"layer-0\">\n" + fixtures::squarePath(5) + "\n" +
                        "<path d=\"M 0 0 L 1 0 1 1 0 1 Z M 3 3 L 4 3 4 4 3 4 Z\"/>\n</g>\n</svg>";
    save(dir + "/outline/layer", layer);
    return 0;
}
