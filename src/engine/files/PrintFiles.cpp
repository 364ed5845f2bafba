/*
 * Validates ".svgx" print files, reads their slice time, and keeps a disk cache of the picture
 * stored inside each one. A request for a thumbnail or preview goes through cachedImage(), which
 * compares file times and calls extractThumb() only when the cached copy is missing or carries
 * another time. extractThumb() cuts the encoded picture out of the container, passes it to
 * saveImage() once per cached size, and then stamps each result with the print file's time. That
 * stamp is the sole link between a cache entry and its source, so it has to come after the save.
 */
#include "engine/files/PrintFiles.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QSaveFile>

#include "core/LogWrite.h"
#include "core/PathManager.h"
#include "core/Singleton.h"
#include "core/StickPath.h"
#include "core/UtilsFiles.h"
#include "core/UtilsImages.h"
#include "engine/files/SvgParser.h"

// A preview is a small picture; 64 MiB of encoded data is far beyond any
// real one and keeps a hostile file from exhausting memory (the decoder
// bounds the pixels).
const qint64 PrintFiles::kMaxImageBytes = 64LL * 1024 * 1024;

namespace {

const int kSvgxHeaderBytes = 28;
const int kSvgxTailBytes = 512;
const int kThumbSide = 160;

bool hasSvgxSuffix(const QString& path)
{
    return path.endsWith(QLatin1String(".svgx"), Qt::CaseInsensitive);
}

QByteArray nativePath(const QString& path)
{
    // The returned array owns the bytes, so a pointer from constData() on the temporary lasts only
    // to the end of the full expression. Keep the array in a variable where the pointer is used
    // for longer, as extractThumb() does.
    return path.toUtf8();
}

bool statFile(const QString& path, struct stat* st)
{
    return ::stat(nativePath(path).constData(), st) == 0 && S_ISREG(st->st_mode);
}

uint32_t le32(const unsigned char* p)
{
    // Each byte is widened to unsigned before the shift, because a top byte of 0x80 or more
    // shifted by 24 would not fit a signed int. Bytes 90 01 00 00 give 0x190, which is 400.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Reads exactly length bytes at offset; false on a short read or an error.
bool readAt(int fd, char* buffer, size_t length, off_t offset)
{
    size_t done = 0;
    while (done < length) {
        ssize_t n = ::pread(fd, buffer + done, length - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the file ended before length bytes arrived, so a file that shrinks during the
        // read ends the loop instead of spinning in it.
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The cache file B + suffix of a ".svgx" print file, or a null text.
QString cachePath(const QString& file, const char* suffix, const StickPath* stick)
{
    if (!hasSvgxSuffix(file))
        return QString();
    const QString dir = PrintFiles::getThumbDir(file, stick);
    if (dir.isNull())
        return QString();
    // completeBaseName() drops just the last suffix: "a.b.svgx" gives "a.b_thumb.png" or
    // "a.b.png".
    return UtilsFiles::joinPath(dir, QFileInfo(file).completeBaseName() + QLatin1String(suffix));
}

bool sameTime(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The cached image of file at path, made when missing or made from another
// file (its time differs from the print file's).
QString cachedImage(const QString& file, const char* suffix, const StickPath* stick)
{
    struct stat source;
    if (!statFile(file, &source))
        return QString();
    const QString path = cachePath(file, suffix, stick);
    if (path.isNull())
        return QString();
    struct stat cached;
    // The times must be equal; a cached image that is merely newer does not count. A print file
    // replaced by one with an older time is therefore noticed too.
    if (statFile(path, &cached) && sameTime(cached.st_mtim, source.st_mtim))
        return path;
    return PrintFiles::extractThumb(file, stick) == 0 ? path : QString();
}

void stampTime(const QString& path, const struct timespec& mtime)
{
    struct timespec times[2];
    times[0].tv_sec = 0;
    // The access time stays as it is and the modification time alone is set. If the call fails,
    // the image keeps its own time, fails the comparison in cachedImage() and is made again on the
    // next request.
    times[0].tv_nsec = UTIME_OMIT;
    times[1] = mtime;
    ::utimensat(AT_FDCWD, nativePath(path).constData(), times, 0);
}

}  // namespace

bool PrintFiles::checkSvgxFile(const QString& path)
{
    if (!hasSvgxSuffix(path))
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = f.size();
    // The size test comes first so that the seek position cannot be negative.
    if (size < kSvgxTailBytes || !f.seek(size - kSvgxTailBytes))
        return false;
    const QByteArray tail = f.read(kSvgxTailBytes);
    // Looking at the tail catches a file cut off before its end without reading all of it. The tag
    // may stand anywhere in these bytes, so data after it is accepted.
    return tail.size() == kSvgxTailBytes && tail.contains("</svg>");
}

qint64 PrintFiles::getSliceTime(const QString& path)
{
    if (!path.endsWith(QLatin1String(".svgx"), Qt::CaseSensitive) || !UtilsFiles::isFile(path))
        return 0;
    SvgParser reader(path.toUtf8().toStdString(), 1024);
    if (reader.open() != 0)
        return 0;
    const QString text = QString::fromStdString(reader.params().model.sliceTime);
    if (text.isEmpty())
        return 0;
    // The fixed English locale keeps parsing independent of the system's language settings.
    const QDateTime when =
        QLocale(QLocale::English).toDateTime(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return when.isValid() ? when.toSecsSinceEpoch() : 0;
}

QString PrintFiles::getThumbDir(const QString& file, const StickPath* stick)
{
    struct stat st;
    if (!statFile(file, &st))
        return QString();
    PathManager* paths = Singleton<PathManager>::instance();
    // The stick is asked before the history prefix is compared, so a file it holds gets the USB
    // cache whatever its path begins with.
    if (stick && stick->holds(file))
        return paths->get(PATH_THUMB_UDISK);
    if (file.startsWith(paths->get(PATH_MODEL_HISTORY), Qt::CaseSensitive))
        return paths->get(PATH_THUMB_HISTORY);
    return paths->get(PATH_THUMB_INTERNAL);
}

QString PrintFiles::getThumbPath(const QString& file, const StickPath* stick)
{
    return cachedImage(file, "_thumb.png", stick);
}

QString PrintFiles::getPreviewPath(const QString& file, const StickPath* stick)
{
    return cachedImage(file, ".png", stick);
}

int PrintFiles::extractThumb(const QString& file, const StickPath* stick)
{
    struct stat st;
    // Testing for a regular file before open() matters because opening a FIFO for reading would
    // block until a writer appears.
    if (!hasSvgxSuffix(file) || !statFile(file, &st))
        return -1;
    const QByteArray name = nativePath(file);
    const char* cname = name.constData();

    const int fd = ::open(cname, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        LOGE("extractThumb Fail, Fail to Open File(%s)", cname);
        return -1;
    }
    struct stat opened;
    // The path may point to another file by now, so type, size and time are taken from the
    // descriptor and describe the file really being read.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        LOGE("extractThumb Fail, Fail to Open File(%s)", cname);
        return -1;
    }

    unsigned char header[kSvgxHeaderBytes];
    if (!readAt(fd, reinterpret_cast<char*>(header), sizeof header, 0)) {
        ::close(fd);
        LOGE("extractThumb Fail, Fail To Read File Header (%s)", cname);
        return -1;
    }
    if (std::memcmp(header, "DLP-", 4) != 0) {
        ::close(fd);
        LOGE("Error File(%s)", cname);
        return -1;
    }

    // The image starts (B - A) bytes after the header and runs up to E. The
    // offsets come from the file: they must be in order and the image must
    // lie inside the file before anything is read.
    const uint64_t a = le32(header + 16);
    const uint64_t b = le32(header + 20);
    const uint64_t e = le32(header + 24);
    const uint64_t fileSize = static_cast<uint64_t>(opened.st_size);
    // With a = 100, b = 400 and e = 1000 the image starts at 28 + 300 = 328 and is 600 bytes long,
    // so the file needs at least 928 bytes. Offsets out of order make these unsigned differences
    // wrap, but the test below rejects them before either value is used.
    const uint64_t start = kSvgxHeaderBytes + (b - a);
    const uint64_t length = e - b;
    if (a > b || b > e || length == 0 || length > static_cast<uint64_t>(kMaxImageBytes) ||
        start > fileSize || length > fileSize - start) {
        ::close(fd);
        LOGE("extractThumb Fail, Fail To Read Image (%s)", cname);
        return -1;
    }
    QByteArray data;
    data.resize(static_cast<int>(length));
    const bool complete = readAt(fd, data.data(), static_cast<size_t>(length), static_cast<off_t>(start));
    ::close(fd);
    if (!complete) {
        LOGE("extractThumb Fail, Fail To Read Image (%s)", cname);
        return -1;
    }

    const QString dir = getThumbDir(file, stick);
    if (dir.isNull())
        return -1;
    const QString base = QFileInfo(file).completeBaseName();
    // These names must match what cachePath() builds, since cachedImage() returns its own path
    // once this function reports success.
    const QString thumb = dir + QLatin1Char('/') + base + QLatin1String("_thumb.png");
    const QString preview = dir + QLatin1Char('/') + base + QLatin1String(".png");
    if (saveImage(thumb, data) != 0)
        return -1;
    stampTime(thumb, opened.st_mtim);
    if (saveImage(preview, data) != 0)
        return -1;
    stampTime(preview, opened.st_mtim);
    ::sync();
    return 0;
}

int PrintFiles::saveImage(const QString& path, const QByteArray& data)
{
    QImage decoded;
    if (!UtilsImages::decodeImage(data, &decoded)) {
        LOGE("Fail To loadFromData");
        return -1;
    }
    if (UtilsFiles::isFile(path))
        QFile::remove(path);

    // A fixed 32-bit format lets the loop treat each pixel as 0xAARRGGBB. 0xFF000000 becomes 0,
    // while 0x80123456 becomes 0xFF123456. This runs before scaling, because smooth scaling blends
    // neighbours and edge pixels would no longer be exactly black.
    QImage image = decoded.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = row[x] == 0xFF000000u ? 0u : (row[x] | 0xFF000000u);
    }
    if (path.contains(QLatin1String("_thumb.png")))
        image = image.scaled(kThumbSide, kThumbSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    // Written beside the final name and renamed over it, so a reader on
    // another thread never loads a half-written image.
    const QByteArray format = QFileInfo(path).suffix().toLatin1();
    QSaveFile out(path);
    bool saved = out.open(QIODevice::WriteOnly) &&
                 image.save(&out, format.isEmpty() ? nullptr : format.constData());
    // commit() does the rename; on failure cancelWriting() discards the temporary file and the
    // comma expression yields false.
    saved = saved ? out.commit() : (out.cancelWriting(), false);
    if (!saved) {
        LOGE("Fail To Save Image (%s)", nativePath(path).constData());
        return -1;
    }
    ::sync();
    return 0;
}

bool PrintFiles::removeModelFile(const QString& file, const StickPath* stick)
{
    if (!UtilsFiles::isFile(file))
        return false;
    // The cache paths only: nothing is made just to be deleted.
    const QString thumb = cachePath(file, "_thumb.png", stick);
    const QString preview = cachePath(file, ".png", stick);
    if (!thumb.isNull() && UtilsFiles::isFile(thumb))
        QFile::remove(thumb);
    if (!preview.isNull() && UtilsFiles::isFile(preview))
        QFile::remove(preview);
    // The print file goes last, because getThumbDir() gives a null text once it is gone and the
    // cache paths could no longer be worked out.
    const bool removed = UtilsFiles::removeFile(file);
    ::sync();
    return removed;
}
