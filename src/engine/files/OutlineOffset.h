#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>

#include <clipper.hpp>

// Grows or shrinks every outline of one ".svgx" layer by a fixed distance
// before it is drawn. Coordinates are integer micrometres (the file's
// millimetres x 1000); the offset is Clipper's, followed by a cleaning pass
// that drops points too close together, on a straight line, or enclosing
// almost no area.

using Paths = ClipperLib::Paths;

// Replaces svg (one layer document) by the document with every `path`
// element's outlines offset by distance mm; elements whose outline vanishes
// are removed. Elements whose path data this reader does not understand
// (commas, relative or curve commands, exponents) are left as they are.
// False, and svg unchanged, when svg is not well-formed XML.
bool offsetSvg(QByteArray& svg, float distance);

// Path data reader: "M" starts a new path, every pair of numbers is a point.
void parsePathData(const char* data, Paths& paths);
// Path data writer: "M x y L " then "x y " per point, then "Z " per path.
QString formatPathData(const Paths& paths);
// Clipper offset (miter joins, closed polygons) by delta micrometres.
void offsetPaths(Paths& paths, int delta);
// Cleans every path and drops those left with fewer than 3 points.
void cleanPaths(Paths& paths, int64_t distance);
// Reads one number at text; returns the position after it and the blanks
// that follow.
const char* readNumber(const char* text, float& value);
