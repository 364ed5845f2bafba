/*
 * Copies a file block by block into a QSaveFile, so the target's name gets the new data only at
 * commit(). Before each read the loop looks for the end of the source, a wish to abandon and a
 * lost stick. The result it leaves with decides between committing and cancelling. The caller is
 * blocked throughout.
 */
#include "uikit/FileCopy.h"

#include "core/LogWrite.h"
#include "core/StickPath.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>

#include <unistd.h>

namespace FileCopy {

int percent(qint64 done, qint64 size)
{
    // An empty file has no percentage, and dividing by its size would fail.
    if (size <= 0)
        return -1;
    const qint64 p = (done * 100) / size;
    // Capped because a source that grows during the copy can bring done above size.
    return p > 100 ? 100 : int(p);
}

Result copy(const QString& from, const QString& to, const StickPath* stick,
            const std::function<void(qint64, qint64)>& afterBlock, const std::function<bool()>& abandon)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        qCritical() << "open fromfile failed！！！";
        return SourceNotOpened;
    }
    QSaveFile target(to);
    // With the fallback, a folder that refuses the temporary file would have the target itself
    // overwritten in place.
    target.setDirectWriteFallback(false);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCritical() << "open toFile failed！！！";
        return TargetNotOpened;
    }

    const auto stickHolds = [stick](const QString& path) { return stick && stick->holds(path); };
    const bool onStick = stickHolds(from) || stickHolds(to);
    const qint64 size = source.size();
    qint64 done = 0;
    Result result = Copied;
    // Lies on the stack of the calling thread, which must have room for kBlockSize.
    char buffer[kBlockSize];
    for (;;) {
        // Tested first, so a wish to abandon that comes after the last block no longer stops the
        // commit. An empty source leaves here at once and gives an empty target, without a call to
        // afterBlock.
        if (source.atEnd()) {
            result = Copied;
            break;
        }
        if (abandon && abandon()) {
            result = Abandoned;
            break;
        }
        if (onStick && !stickHolds(from) && !stickHolds(to)) {
            result = StickGone;
            break;
        }
        const qint64 n = source.read(buffer, kBlockSize);
        if (n < 0) {
            LOGE("Fail to read data from file (%s)", from.toUtf8().constData());
            result = ReadFailed;
            break;
        }
        if (n == 0)
            break;  // the source ended (it shrank while being read)
        // Catches a short write as well as the -1 of an error.
        if (target.write(buffer, n) < n) {
            LOGE("Fail to write data to file (%s)", to.toUtf8().constData());
            result = WriteFailed;
            break;
        }
        done += n;
        if (afterBlock)
            afterBlock(done, size);
    }
    source.close();
    if (result == Copied) {
        // commit() flushes the data to disk before the rename.
        if (!target.commit()) {
            LOGE("Fail to write data to file (%s)", to.toUtf8().constData());
            result = WriteFailed;
        }
    } else {
        target.cancelWriting();
    }
    ::sync();
    return result;
}

}  // namespace FileCopy
