#pragma once

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QString>

// Image helpers of Utils (callers write Utils::scaledPixmap ...): the bounded
// decoder every image taken from outside input goes through, two pixmap
// loaders, and the names of the light's image files (the light-uniformity
// mask and the light-calibration file). The print-file helpers (checks, slice
// times, thumbnails and previews of ".svgx" files) are PrintFiles in
// engine/files.
//
// Apart from pixmapFromData and scaledPixmap (GUI thread only) any thread may
// call them.
class UtilsImages {
public:
    // The most pixels an image from outside input may have.
    static const qint64 kMaxImagePixels;

    // Decodes data (format from the data) into image, refusing images whose
    // stated size is beyond kMaxImagePixels before any pixel memory is taken:
    // false when it does not decode or is too large.
    static bool decodeImage(const QByteArray& data, QImage* image);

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
    UtilsImages() = default;
};
