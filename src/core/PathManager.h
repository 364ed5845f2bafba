#pragma once

#include <array>
#include <cassert>
#include <ctime>

#include <QString>

#include "core/Singleton.h"

enum PathId {
    PATH_APP = 0,
    PATH_TRANSLATION,
    PATH_MODEL,
    PATH_MODEL_HISTORY,
    PATH_IMAGE,
    PATH_ROOT_VAR,
    PATH_LOG,
    PATH_DATA_VAR,
    PATH_PACKAGE,
    PATH_KERNEL,
    PATH_KERNEL_LINK,
    PATH_CONTROL,
    PATH_CONTROL_LINK,
    PATH_LIBRARY,
    PATH_SOFTWARE,
    PATH_SOFTWARE2,
    PATH_TIMESTAMP,
    PATH_DATA_ETC,
    PATH_ETC,
    PATH_BACKUP,
    PATH_CONFIG,
    PATH_WIFI_CFG,
    PATH_SYS_CONFIG,
    PATH_WIFI_PASS_CFG,
    PATH_SERIAL,
    PATH_THUMB_INTERNAL,
    PATH_THUMB_HISTORY,
    PATH_THUMB_UDISK,
    _PATH_COUNT
};

// The one table of the program's file-system locations: the installed tree
// around the program's directory, the data partition at "/data" and a few
// fixed files. The constructor fills the table, creates the directories that
// must exist, empties the transient ones (downloaded packages, thumbnail
// caches of the print queue and of USB sticks) and creates the time stamp.
class PathManager {
public:
    using Table = std::array<QString, _PATH_COUNT>;

    PathManager();
    ~PathManager();
    PathManager(const PathManager&) = delete;
    PathManager& operator=(const PathManager&) = delete;

    QString get(const PathId& id) const
    {
        assert(id < _PATH_COUNT);
        return m_paths[id];
    }

    // Points one location elsewhere (set-ups that keep, say, the
    // translations in a folder of their own). GUI thread, before use.
    void set(const PathId& id, const QString& path)
    {
        assert(id < _PATH_COUNT);
        m_paths[id] = path;
    }

    // The table for a program installed in appDir.
    static Table pathsFor(const QString& appDir);

    // Creates the directory and its missing parents.
    static void makeDir(const QString& path);
    // "Jan 13 2023", "15:27:11" -> local time; -1 for an unknown month.
    static time_t buildTime(const char* date, const char* time);
    // Creates the file when missing and hands it with the build time to
    // Utils::setFileTime.
    static void makeTimeStamp(const QString& path);

private:
    void initPaths();

    Table m_paths;
};
