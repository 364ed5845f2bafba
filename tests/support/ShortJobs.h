#pragma once
// The print file of a short job for the tests that print on the whole
// program: square layers, one attach layer, then layers of a given exposure
// (seconds, as the file states them), so a job takes about layers x exposure
// plus the moves of the simulated board.

#include "PrintFileFixtures.h"

// With a slice time the file states it; without, the writer's own.
inline fixtures::SvgxFile shortJob(int layers, const char* attachSeconds, const char* exposureSeconds,
                                   const char* sliceTime = nullptr)
{
    fixtures::SvgxFile f = fixtures::SvgxFile::withLayers(layers);
    if (sliceTime)
        fixtures::setAttribute(f.printParams, "slicetime", sliceTime);
    f.projectionTime = fixtures::Attributes{
        {"attachlayer", "1"}, {"buildinlayer", "1"}, {"attachtime", attachSeconds}, {"basetime", exposureSeconds}};
    return f;
}
