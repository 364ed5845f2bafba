#pragma once

#include "core/UtilsFiles.h"
#include "core/UtilsPrintFiles.h"
#include "core/UtilsText.h"

// Static helpers used across the program, grouped by area:
//   UtilsFiles       paths, copy/move/remove, free space, file times, versions
//   UtilsPrintFiles  print-file checks, slice times, thumbnails and previews
//   UtilsText        colours, fonts, text wrapping, dates, QR codes, network
// Callers use them all as Utils::name().
class Utils : public UtilsFiles, public UtilsPrintFiles, public UtilsText {
public:
    Utils() = delete;
};
