#pragma once

#include <QString>

// The "slicetime" text of a ".svgx" file's print parameters, read with the
// ".svgx" reader; an empty text when the file does not open or has none.
QString readSvgxSliceTime(const QString& path);

// Lets Utils::getSliceTime read slice times through readSvgxSliceTime. The
// core helpers cannot reach the print-file readers themselves (the readers
// build on them), so start-up calls this once.
void installSliceTimeReader();
