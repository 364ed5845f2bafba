/*
 * Decodes images held in memory under a pixel limit, loads and scales pixmaps, and builds the
 * paths of the mask and ".brellis" files. pixmapFromData() builds on decodeImage() and keeps its
 * result in one static pixmap that the next call overwrites.
 */
#include "core/UtilsImages.h"

#include <algorithm>
#include <string>

#include <QBitmap>
#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QStringList>

#include "core/MachineConfig.h"
#include "core/Singleton.h"
#include "core/UtilsFiles.h"

// 16 million pixels is far beyond any real preview or mask and keeps a
// hostile file from exhausting memory.
const qint64 UtilsImages::kMaxImagePixels = 4096LL * 4096;

bool UtilsImages::decodeImage(const QByteArray& data, QImage* image)
{
    // QBuffer wants a non-const array. The copy shares its bytes with data, so reading through it
    // duplicates nothing.
    QByteArray copy = data;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // The cast makes the product 64-bit, so huge stated sides cannot overflow it. 4096 x 4096
    // passes, 4097 x 4096 is refused.
    if (size.isValid() && static_cast<qint64>(size.width()) * size.height() > kMaxImagePixels)
        return false;
    *image = reader.read();
    return !image->isNull();
}

QString UtilsImages::getMaskPath(const QString& dir)
{
    std::string serial = Singleton<MachineConfig>::instance()->machineSelrial.get();
    if (serial.empty())
        serial = "serial";
    return UtilsFiles::joinPath(dir, QStringLiteral("mask-") + QString::fromStdString(serial) +
                                         QStringLiteral(".png"));
}

QString UtilsImages::findBrellisFile(const QString& dir)
{
    QStringList names = QDir(dir).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    // The listing comes unsorted; sorting makes the choice the same on each call when several
    // files match.
    std::sort(names.begin(), names.end());  // case-sensitive: upper case first
    for (const QString& name : names) {
        if (name.endsWith(QLatin1String(".brellis"), Qt::CaseInsensitive))
            return UtilsFiles::joinPath(dir, name);
    }
    return QString(QLatin1String(""));
}

QPixmap UtilsImages::scaledPixmap(const QString& file, int w, int h)
{
    QPixmap pixmap;
    if (!pixmap.load(file))
        return QPixmap();
    return pixmap.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

const QPixmap& UtilsImages::pixmapFromData(const QByteArray& data, int w, int h)
{
    static QPixmap pixmap;
    // Cleared first, so a failed decode returns a null pixmap and not the previous call's image.
    pixmap = QPixmap();
    QImage image;
    if (!decodeImage(data, &image))
        return pixmap;
    pixmap = QPixmap::fromImage(image);
    if (pixmap.isNull())
        return pixmap;
    // The mask is set before scaling, so it is scaled along with the pixels.
    pixmap.setMask(pixmap.createMaskFromColor(QColor(Qt::black), Qt::MaskInColor));
    pixmap = pixmap.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return pixmap;
}
