/*
 * Clears the surface to zero alpha, then gathers the circles into one path and fills it in a
 * single pass at the grey level.
 */
#include "engine/SpotPattern.h"

#include <algorithm>
#include <cmath>

#include <cairo.h>

void drawSpotPattern(cairo_surface_t* surface, const SpotPattern& p, double pixelsPerMm)
{
    cairo_t* cr = cairo_create(surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);
    // A computed 0.4 pixel diameter becomes 1, so radius 0.5.
    const double radius = std::max(1.0, p.diameterMm * pixelsPerMm) / 2.0;
    const double level = std::clamp(p.gray, 0, 255) / 255.0;
    cairo_set_source_rgba(cr, 0, 0, 0, level);
    for (int j = 0; j < p.countY; ++j) {
        for (int i = 0; i < p.countX; ++i) {
            const double x = p.startX + double(i) * p.spaceX;
            const double y = p.startY + double(j) * p.spaceY;
            // Otherwise cairo_arc() would draw a line from the previous spot.
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, y, radius, 0, 2 * M_PI);
        }
    }
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
}
