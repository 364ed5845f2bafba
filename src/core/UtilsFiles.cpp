/*
 * Tests, removes, copies and moves files and directories, mostly with direct POSIX calls on paths
 * that local() turns into UTF-8. Copying and moving first clear an existing regular file at the
 * destination through removeExistingDestination(). Directory trees are removed by removeTreeAt(),
 * which works relative to open descriptors. Completed removals, copies and moves are followed by
 * sync(), so they reach the storage before the caller goes on.
 */
#include "core/UtilsFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <QFile>

#include "core/CommandRunner.h"
#include "core/LogWrite.h"

namespace {

const char* const kCopySignature = "static int Utils::copyFile(const QString&, const QString&)";

std::string local(const QString& path)
{
    return path.toUtf8().toStdString();
}

// stat() follows links, so a link to a file counts as a file. A path that cannot be examined is
// neither file nor directory.
bool statIs(const QString& path, mode_t type)
{
    struct stat st;
    std::string p = local(path);
    if (::stat(p.c_str(), &st) != 0)
        return false;
    return (st.st_mode & S_IFMT) == type;
}

// Removes an existing regular file dst before it is replaced; when remove()
// fails, rm -rf gets dst as one argument, never through a shell.
void removeExistingDestination(const QString& dst)
{
    if (!statIs(dst, S_IFREG))
        return;
    if (UtilsFiles::removeFile(dst))
        return;
    // "--" ends the options, so a name beginning with '-' is still taken as a path.
    CommandRunner::run({"rm", "-rf", "--", local(dst)}, 60000);
}

bool isDirectoryEntry(int dirfd, const dirent* e)
{
    if (e->d_type == DT_DIR)
        return true;
    // Some file systems leave the type unknown; only then is the extra fstatat() needed. It does
    // not follow links, so a link to a directory is not one here either.
    if (e->d_type != DT_UNKNOWN)
        return false;
    struct stat st;
    if (::fstatat(dirfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    return S_ISDIR(st.st_mode);
}

// Empties the directory `name` (relative to parentFd) and removes it. The
// directory is opened without following a link, and every entry that is not
// a real directory (files, links, devices) is unlinked by name, so the walk
// never leaves the tree it was given.
bool removeTreeAt(int parentFd, const char* name)
{
    int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // The name is not a real directory, for example a link, so the entry itself is unlinked.
        if (errno == ENOTDIR || errno == ELOOP)
            return ::unlinkat(parentFd, name, 0) == 0;
        return false;
    }
    // On success the stream owns fd and closedir() closes it. That is why closedir() comes only
    // after the subdirectories, which are opened relative to fd.
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return false;
    }
    // Subdirectories are collected and removed after the listing ends, so the recursion does not
    // run in the middle of readdir().
    std::vector<std::string> dirs;
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        if (isDirectoryEntry(fd, e))
            dirs.emplace_back(e->d_name);
        else
            ::unlinkat(fd, e->d_name, 0);
    }
    for (const std::string& sub : dirs)
        removeTreeAt(fd, sub.c_str());
    ::closedir(d);
    // Single failures above are not checked because they show here: a directory that still holds
    // an entry cannot be removed, and that false travels up through each parent.
    return ::unlinkat(parentFd, name, AT_REMOVEDIR) == 0;
}

}  // namespace

QString UtilsFiles::joinPath(const QString& dir, const QString& name)
{
    return dir + QLatin1Char('/') + name;
}

bool UtilsFiles::isFile(const QString& path) { return statIs(path, S_IFREG); }
bool UtilsFiles::isFileExist(const QString& path) { return statIs(path, S_IFREG); }
bool UtilsFiles::isDir(const QString& path) { return statIs(path, S_IFDIR); }
bool UtilsFiles::isDirExist(const QString& path) { return statIs(path, S_IFDIR); }

bool UtilsFiles::removeFile(const QString& path)
{
    std::string p = local(path);
    bool ok = std::remove(p.c_str()) == 0;
    ::sync();
    return ok;
}

// A path that lstat() cannot examine, or that is no directory, counts as done and is left alone.
// False means an empty path or a failed removal.
bool UtilsFiles::removeDir(const QString& dir)
{
    if (dir.isEmpty())
        return false;
    std::string p = local(dir);
    struct stat lst;
    if (::lstat(p.c_str(), &lst) != 0)
        return true;
    if (S_ISLNK(lst.st_mode)) {
        // A link to a directory: drop the link, never what it points to.
        if (!statIs(dir, S_IFDIR))
            return true;
        bool ok = ::unlink(p.c_str()) == 0;
        ::sync();
        return ok;
    }
    if (!S_ISDIR(lst.st_mode))
        return true;
    bool ok = removeTreeAt(AT_FDCWD, p.c_str());
    ::sync();
    return ok;
}

// Returns 0 when copied, 2 when the source cannot be opened, 3 for the destination, 4 for a read
// error and 5 for a write, flush or close error.
int UtilsFiles::copyFile(const QString& src, const QString& dst)
{
    removeExistingDestination(dst);
    LOGI("%s: H %d", kCopySignature, __LINE__);

    std::string s = local(src);
    std::string d = local(dst);
    int in = ::open(s.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        std::perror("open file1\n");
        return 2;
    }
    int out = ::open(d.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) {
        std::perror("open file2\n");
        ::close(in);
        return 3;
    }
    struct stat st;
    long long size = ::fstat(in, &st) == 0 ? static_cast<long long>(st.st_size) : 0;
    std::printf("copyFile %s size %d\n", s.c_str(), static_cast<int>(size));
    std::fflush(stdout);

    // A failed copy must not leave a shortened file that looks complete.
    auto fail = [&](const char* what, int line, int err, int code) {
        // perror() reads errno, which calls made since the failure may have changed.
        errno = err;
        std::perror(what);
        LOGE("%s, %d: %s", "copyFile", line, std::strerror(err));
        struct stat dst_st;
        // Checked while the descriptor is still open. A destination such as a device node must not
        // be unlinked.
        bool regular = ::fstat(out, &dst_st) == 0 && S_ISREG(dst_st.st_mode);
        ::close(in);
        ::close(out);
        if (regular)
            ::unlink(d.c_str());
        ::sync();
        return code;
    };

    char buffer[1024];
    for (;;) {
        std::memset(buffer, 0, sizeof buffer);
        ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return fail("read", __LINE__, errno, 4);
        }
        if (got == 0)
            break;
        ssize_t done = 0;
        // write() may take only part of the block: with 1024 bytes read and 600 written, the next
        // round starts at offset 600 with 424 left.
        while (done < got) {
            ssize_t n = ::write(out, buffer + done, static_cast<size_t>(got - done));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return fail("write", __LINE__, errno, 5);
            }
            // Without this a write that makes no progress would repeat forever; it is reported as
            // a full disk.
            if (n == 0)
                return fail("write", __LINE__, ENOSPC, 5);
            done += n;
        }
    }
    LOGI("%s: H %d", kCopySignature, __LINE__);
    // Delayed write errors (a full disk on some file systems) show at close.
    if (::fsync(out) != 0 && errno != EINVAL && errno != EROFS)
        return fail("write", __LINE__, errno, 5);
    ::close(in);
    // fail() cannot serve here, because it would use and close both descriptors a second time.
    if (::close(out) != 0) {
        int err = errno;
        std::perror("write");
        LOGE("%s, %d: %s", "copyFile", __LINE__, std::strerror(err));
        ::unlink(d.c_str());
        ::sync();
        return 5;
    }
    ::sync();
    return 0;
}

bool UtilsFiles::moveFile(const QString& src, const QString& dst)
{
    removeExistingDestination(dst);
    // QFile::rename() refuses to replace an existing file, hence the removal before it. Across
    // file systems it falls back to copying and deleting the source.
    bool ok = QFile::rename(src, dst);
    ::sync();
    return ok;
}

int UtilsFiles::getDiskSpace(const char* path, qint64& total, qint64& free)
{
    struct statfs sf;
    if (!path || ::statfs(path, &sf) != 0) {
        // A null path never reaches statfs(), so there is no errno to read. The error goes back
        // negated, for example -ENOENT for a missing path, with both sizes at 0.
        int err = path ? errno : EINVAL;
        total = 0;
        free = 0;
        LOGE("statfs failed: %s", std::strerror(err));
        return -err;
    }
    // Both factors are widened before multiplying: 4096-byte blocks times 2000000 is 8192000000,
    // too much for 32 bits.
    total = static_cast<qint64>(sf.f_bsize) * static_cast<qint64>(sf.f_blocks);
    free = static_cast<qint64>(sf.f_bsize) * static_cast<qint64>(sf.f_bfree);
    return 0;
}

time_t UtilsFiles::getFileTime(const QString& path)
{
    struct stat st;
    std::string p = local(path);
    if (::stat(p.c_str(), &st) != 0) {
        std::perror("stat");
        return 0;
    }
    // This is the last access time, not the time of modification.
    return st.st_atime;
}

void UtilsFiles::setFileTime(const QString& path, time_t t)
{
    struct stat st;
    std::string p = local(path);
    if (::stat(p.c_str(), &st) != 0)
        std::perror("stat");
}

void UtilsFiles::resetFileTime(const QString& path)
{
    setFileTime(path, 0);
}

void UtilsFiles::getLatestVersion(const std::string& dir, std::string& out)
{
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return;
    std::string best;
    while (dirent* e = ::readdir(d)) {
        if (!isDirectoryEntry(::dirfd(d), e))
            continue;
        std::string name = e->d_name;
        if (name.empty() || name[0] == '.' || !hasVersionDots(name))
            continue;
        if (name > best)
            best = name;
    }
    ::closedir(d);
    // Becomes empty when no directory name qualifies, but keeps its old value when dir could not
    // be opened.
    out = best;
}

bool UtilsFiles::hasVersionDots(const std::string& name)
{
    int dots = 0;
    for (char c : name)
        if (c == '.')
            ++dots;
    // At least two dots are needed: "1.2.3" qualifies, "1.2" does not.
    return dots > 1;
}
