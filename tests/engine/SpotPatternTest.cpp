// The mask test pattern of spots, drawn on a small surface and read back
// pixel by pixel.
#include <gtest/gtest.h>

#include "engine/SpotPattern.h"

#include <cairo.h>

#include <memory>

namespace {
struct Surface {
    Surface(int w, int h) : s(cairo_image_surface_create(CAIRO_FORMAT_A8, w, h)) {}
    ~Surface() { cairo_surface_destroy(s); }
    int at(int x, int y) const
    {
        cairo_surface_flush(s);
        return cairo_image_surface_get_data(s)[y * cairo_image_surface_get_stride(s) + x];
    }
    int lit() const
    {
        int n = 0;
        for (int y = 0; y < cairo_image_surface_get_height(s); ++y)
            for (int x = 0; x < cairo_image_surface_get_width(s); ++x)
                n += at(x, y) != 0;
        return n;
    }
    cairo_surface_t* s;
};
}  // namespace

// Spots at the start and every spacing, of the diameter in pixels, at the
// grey level, on black; nothing between them or past the last one; a
// surface drawn on before is blacked out first.
TEST(SpotPattern, SpotsWhereTheBoxesSay)
{
    Surface image(300, 160);
    SpotPattern p;
    p.countX = 3;
    p.countY = 2;
    p.startX = 20;
    p.startY = 30;
    p.spaceX = 60;
    p.spaceY = 70;
    p.diameterMm = 5;  // 10 px at 2 px/mm
    p.gray = 128;
    // Something drawn before.
    cairo_t* cr = cairo_create(image.s);
    cairo_paint(cr);
    cairo_destroy(cr);
    drawSpotPattern(image.s, p, 2.0);
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "spot " << i << "," << j);
            const int x = 20 + 60 * i, y = 30 + 70 * j;
            EXPECT_EQ(image.at(x, y), 128);
            EXPECT_EQ(image.at(x + 3, y), 128);
            EXPECT_EQ(image.at(x, y - 3), 128);
            EXPECT_EQ(image.at(x + 7, y), 0) << "wider than 10 px";
            EXPECT_EQ(image.at(x, y + 7), 0) << "taller than 10 px";
        }
    }
    EXPECT_EQ(image.at(50, 30), 0) << "between two spots";
    EXPECT_EQ(image.at(200, 30), 0) << "a fourth spot across";
    EXPECT_EQ(image.at(20, 170 - 20), 0) << "a third row";
    // Six round spots of 10 px: about 6 x 78 pixels (edges antialiased).
    EXPECT_GT(image.lit(), 6 * 70);
    EXPECT_LT(image.lit(), 6 * 110);
}

// The edges: a spot partly off the mask is cut, a grey level past 255 is
// full white, a diameter smaller than a pixel still lights one.
TEST(SpotPattern, EdgesOfTheMask)
{
    Surface image(40, 40);
    SpotPattern p;
    p.countX = 2;
    p.countY = 1;
    p.startX = 0;
    p.startY = 0;
    p.spaceX = 39;
    p.spaceY = 0;
    p.diameterMm = 10;
    p.gray = 300;
    drawSpotPattern(image.s, p, 1.0);
    EXPECT_EQ(image.at(0, 0), 255);
    EXPECT_EQ(image.at(39, 0), 255);
    EXPECT_EQ(image.at(20, 0), 0);
    EXPECT_EQ(image.at(0, 20), 0);

    Surface tiny(10, 10);
    p.countX = 1;
    p.startX = 5;
    p.startY = 5;
    p.gray = 255;
    p.diameterMm = 1;
    drawSpotPattern(tiny.s, p, 0.01);
    EXPECT_GT(tiny.at(5, 5) + tiny.at(4, 4) + tiny.at(4, 5) + tiny.at(5, 4), 0);
    EXPECT_LE(tiny.lit(), 4);
}
