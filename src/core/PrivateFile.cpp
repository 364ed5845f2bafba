/*
 * Replaces a file by writing a sibling with ".new" appended and renaming it over the target. Each
 * step runs only if the ones before it succeeded, and a failure before the rename completes
 * removes the sibling.
 */
#include "core/PrivateFile.h"

#include "core/LogWrite.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        // An interrupted write is repeated from the same offset, and a short one continues after
        // the bytes already taken.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

}  // namespace

bool PrivateFile::write(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = path.toUtf8();
    if (target.isEmpty())
        return false;
    // A leftover from an interrupted run would make the O_EXCL open fail, so it is unlinked first.
    const QByteArray tmp = target + ".new";
    ::unlink(tmp.constData());
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        LOGE("Private file %s: cannot create: %s", target.constData(), std::strerror(errno));
        return false;
    }
    // The creation mode passes through the umask; the owner-only mode does
    // not depend on it.
    bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    // close() stands first so that the descriptor is released even when an earlier step failed.
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(tmp.constData(), target.constData()) != 0)
        ok = false;
    if (!ok) {
        LOGE("Private file %s: not written: %s", target.constData(), std::strerror(errno));
        ::unlink(tmp.constData());
        return false;
    }
    // "/etc/key" gives "/etc", "/key" gives "/" and "key" gives ".".
    const int slash = target.lastIndexOf('/');
    const QByteArray dir = slash > 0 ? target.left(slash) : QByteArray(slash == 0 ? "/" : ".");
    // The new file is already in place, so a failure to open or sync the directory does not change
    // the result.
    const int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}
