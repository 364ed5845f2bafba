#pragma once

#include <functional>

#include <QByteArray>
#include <QPixmap>
#include <QString>

// Print-file and image helpers of Utils (callers write Utils::getThumbPath
// ...): the checks and the slice time of ".svgx" files, the thumbnail and
// preview images taken out of a print file and cached as PNG files, the
// removal of a print file with its images, the light-uniformity mask and
// light-calibration file names, and two pixmap loaders.
//
// Cached images of a print file F with complete base name B live in F's
// thumbnail directory (getThumbDir): B + "_thumb.png" (160 x 160) and B + ".png"
// (the stored size). A cached image carries F's modification time; one whose
// time differs from F's was made from another file of the same base name (or
// from an older F) and is made again.
//
// Every helper that changes files ends with sync(). Apart from
// pixmapFromData and scaledPixmap (GUI thread only) any thread may call them.
class UtilsPrintFiles {
public:
    // The longest image taken out of a print file, and the most pixels an
    // embedded image may have; print files are outside input.
    static const qint64 kMaxImageBytes;
    static const qint64 kMaxImagePixels;

    // Name ends in ".svgx" (any case), the file opens, holds at least 512
    // bytes and its last 512 bytes contain "</svg>".
    static bool checkSvgxFile(const QString& path);

    // Slice time of a ".svgx" file (name in lower case) in seconds since the
    // epoch, local time; 0 when it cannot be had.
    static qint64 getSliceTime(const QString& path);
    // Where getSliceTime gets the "slicetime" text of a file's print
    // parameters (the ".svgx" reader lives above this library); set once at
    // start-up. Without it every slice time is 0.
    static void setSliceTimeReader(std::function<QString(const QString& path)> reader);

    // Thumbnail directory of a print file: the USB cache for a file on the
    // stick, the history cache for a file below the history folder, else the
    // internal cache; a null text when file is not an existing regular file.
    static QString getThumbDir(const QString& file);
    // Path of the cached thumbnail / preview of a ".svgx" file, made on
    // demand; a null text when it cannot be had.
    static QString getThumbPath(const QString& file);
    static QString getPreviewPath(const QString& file);
    // Writes both cached images of a ".svgx" file: 0, or -1 on any failure.
    static int extractThumb(const QString& file);
    // Decodes data, makes opaque black transparent (every other pixel opaque),
    // scales to 160 x 160 when path contains "_thumb.png" and saves to path
    // (format from the suffix): 0 or -1.
    static int saveImage(const QString& path, const QByteArray& data);
    // Removes a print file with its cached images: the result of removing
    // the file; false when it does not exist.
    static bool removeModelFile(const QString& file);

    // dir + "/mask-" + machine serial (or "serial") + ".png".
    static QString getMaskPath(const QString& dir);
    // dir + "/" + the first entry (ascending, case-sensitive order) whose name
    // ends in ".brellis" in any case; an empty text when there is none.
    static QString findBrellisFile(const QString& dir);

    // The image file scaled to exactly w x h (smooth); null when it does not
    // load. GUI thread only.
    static QPixmap scaledPixmap(const QString& file, int w, int h);
    // A reference to one shared pixmap: data decoded, black made transparent,
    // scaled to exactly w x h (fast); null when data does not decode. Valid
    // until the next call: copy it at once. GUI thread only.
    static const QPixmap& pixmapFromData(const QByteArray& data, int w, int h);

protected:
    UtilsPrintFiles() = default;
};
