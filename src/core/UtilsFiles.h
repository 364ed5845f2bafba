#pragma once

#include <ctime>
#include <string>

#include <QString>
#include <QtGlobal>

// File-system helpers of Utils (callers write Utils::copyFile ...). Every
// helper that changes files ends with sync(). They hold no locks and share
// no data, so any thread may call them.
class UtilsFiles {
public:
    // dir + "/" + name, without looking for a separator already there.
    static QString joinPath(const QString& dir, const QString& name);

    // stat() of the path (links followed) names a regular file / directory.
    static bool isFile(const QString& path);
    static bool isFileExist(const QString& path);
    static bool isDir(const QString& path);
    static bool isDirExist(const QString& path);

    // remove() of the path (a file or an empty directory), then sync().
    static bool removeFile(const QString& path);
    // Deletes the directory with everything in it. Symbolic links inside it
    // are removed as links: nothing outside the directory is ever touched,
    // and a path that is itself a link loses only the link. An empty path
    // gives false, a missing directory true.
    static bool removeDir(const QString& dir);
    // Copies src to dst: 0 copied, 2 source not opened, 3 destination not
    // opened, 4 read error, 5 write error (also a short write, for example on
    // a full disk). On 4 and 5 the incomplete destination is removed.
    static int copyFile(const QString& src, const QString& dst);
    // Renames src to dst, replacing an existing regular file dst.
    static bool moveFile(const QString& src, const QString& dst);

    // Size and free space (blocks reserved for root included) of the file
    // system holding path; 0 or the negated errno (both outputs 0).
    static int getDiskSpace(const char* path, qint64& total, qint64& free);

    // Access time of the path, 0 when it cannot be read.
    static time_t getFileTime(const QString& path);
    // Check that the path can be read; the time is not applied.
    static void setFileTime(const QString& path, time_t t);
    static void resetFileTime(const QString& path);

    // The greatest (byte-wise) name of a sub-directory of dir that does not
    // begin with '.' and holds at least two dots; "" when there is none; out
    // unchanged when dir cannot be opened.
    static void getLatestVersion(const std::string& dir, std::string& out);
    static bool hasVersionDots(const std::string& name);

protected:
    UtilsFiles() = default;
};
