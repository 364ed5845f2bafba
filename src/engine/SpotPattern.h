#pragma once

typedef struct _cairo_surface cairo_surface_t;

// A mask test pattern of round spots: countX x countY spots whose centres
// start at (startX, startY) and follow each other every spaceX pixels across
// and spaceY pixels down, each diameterMm across, lit at grey level gray on
// black. Spots that fall partly or wholly off the mask are cut at its edge.
struct SpotPattern {
    int countX = 8;
    int countY = 6;
    int startX = 100;
    int startY = 100;
    int spaceX = 450;
    int spaceY = 220;
    int diameterMm = 5;
    int gray = 255;
};

// Paints the pattern over the whole of an A8 surface (black first).
// pixelsPerMm turns the diameter into pixels (at least one pixel across).
void drawSpotPattern(cairo_surface_t* surface, const SpotPattern& pattern, double pixelsPerMm);
