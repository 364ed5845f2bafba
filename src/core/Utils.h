#pragma once

#include "core/UtilsFiles.h"
#include "core/UtilsImages.h"
#include "core/UtilsText.h"

// Static helpers used across the program, grouped by area:
//   UtilsFiles   paths, copy/move/remove, free space, file times, versions
//   UtilsImages  bounded image decoding, pixmap loaders, mask/calibration names
//   UtilsText    colours, fonts, text wrapping, dates, QR codes, network
// Callers use them all as Utils::name(). The print-file helpers (".svgx"
// checks, slice times, thumbnails) are PrintFiles in engine/files.
class Utils : public UtilsFiles, public UtilsImages, public UtilsText {
public:
    Utils() = delete;
};
