#pragma once

#include <QByteArray>
#include <QString>

class StickPath;

// The print files on the machine's storage: the checks and the slice time of
// ".svgx" files, the thumbnail and preview images taken out of a ".svgx"
// container and cached as PNG files, and the removal of a print file with
// its images.
//
// Cached images of a print file F with complete base name B live in F's
// thumbnail directory (getThumbDir): B + "_thumb.png" (160 x 160) and B + ".png"
// (the stored size). A cached image carries F's modification time; one whose
// time differs from F's was made from another file of the same base name (or
// from an older F) and is made again.
//
// The helpers that find a file's cached images take the stick the caller
// knows of (nullptr: no stick; a caller that only handles files of the
// machine's own folders may pass it): a file the stick holds has its images
// in the USB cache.
//
// Every helper that changes files ends with sync(). Any thread may call them
// (the command port's sessions check and extract after an upload, the
// background jobs list and remove files).
class PrintFiles {
public:
    PrintFiles() = delete;

    // The longest image taken out of a print file; print files are outside
    // input.
    static const qint64 kMaxImageBytes;

    // Name ends in ".svgx" (any case), the file opens, holds at least 512
    // bytes and its last 512 bytes contain "</svg>".
    static bool checkSvgxFile(const QString& path);

    // Slice time of a ".svgx" file (name in lower case) in seconds since the
    // epoch, local time, read from the "slicetime" of its print parameters;
    // 0 when it cannot be had.
    static qint64 getSliceTime(const QString& path);

    // Thumbnail directory of a print file: the USB cache for a file on the
    // stick, the history cache for a file below the history folder, else the
    // internal cache; a null text when file is not an existing regular file.
    static QString getThumbDir(const QString& file, const StickPath* stick);
    // Path of the cached thumbnail / preview of a ".svgx" file, made on
    // demand; a null text when it cannot be had.
    static QString getThumbPath(const QString& file, const StickPath* stick);
    static QString getPreviewPath(const QString& file, const StickPath* stick);
    // Writes both cached images of a ".svgx" file: 0, or -1 on any failure.
    static int extractThumb(const QString& file, const StickPath* stick);
    // Decodes data, makes opaque black transparent (every other pixel opaque),
    // scales to 160 x 160 when path contains "_thumb.png" and saves to path
    // (format from the suffix): 0 or -1.
    static int saveImage(const QString& path, const QByteArray& data);
    // Removes a print file with its cached images: the result of removing
    // the file; false when it does not exist.
    static bool removeModelFile(const QString& file, const StickPath* stick);
};
