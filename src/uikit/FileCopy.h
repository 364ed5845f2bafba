#pragma once

#include <QString>

#include <functional>

class StickPath;

// The block copy shared by the copy popup and the update-package copier.
namespace FileCopy {

enum Result {
    Copied = 0,
    SourceNotOpened = -1,
    TargetNotOpened = -2,
    StickGone = -3,
    ReadFailed = -4,
    WriteFailed = -5,
    Abandoned = -6,
};

constexpr qint64 kBlockSize = 4096;

// Copies from to `to` in 4096-byte blocks into a temporary file beside the
// target, flushed to disk and renamed over the target only when complete;
// on any other result nothing is left at `to` by this call. When the stick
// (nullptr: none) holds either path at the start, the copy stops with
// StickGone as soon as it holds neither, asked before every block.
// afterBlock gets the bytes done and the source size as opened; abandon is
// asked before every block.
Result copy(const QString& from, const QString& to, const StickPath* stick,
            const std::function<void(qint64, qint64)>& afterBlock, const std::function<bool()>& abandon);

// Whole percent of done in size (64-bit), never above 100; -1 when the
// size is 0 (a source that was empty when opened but still yields data).
int percent(qint64 done, qint64 size);

}  // namespace FileCopy
