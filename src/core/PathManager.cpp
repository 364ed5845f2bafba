/*
 * Builds the table of locations from the program's directory and prepares the disk at
 * construction. initPaths() fills the table first, since the later steps look their paths up in
 * it, then creates the lasting directories, clears the transient ones and creates those again. The
 * time stamp file comes last and gets its time from the build date and clock constants.
 */
#include "core/PathManager.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>

#include "core/LogWrite.h"
#include "core/Utils.h"

namespace {

// Becomes part of the package directory's name in pathsFor(), so another value moves that
// directory.
const char* const kModelName = "Tessel6K";
// buildTime() parses this and the clock below, so both must keep their present form.
const char* const kBuildDate = "Jan 13 2023";
const char* const kBuildClock = "15:27:11";

// The absolute form of path with "." and ".." steps removed, ending in "/".
QString absoluteDir(const QString& path)
{
    // cleanPath() works on the text alone: "/opt/app/bin/.." becomes "/opt/app". The slash added
    // below lets pathsFor() append names directly; the root already ends in one.
    QString p = QDir::cleanPath(QDir(path).absolutePath());
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

// "/tmp" is writable by everyone: a link planted at /tmp/.thumb would make
// the start-up clean-up and the thumbnail cache work somewhere else. Such a
// link is removed (only the link) so the directory is created afresh.
void dropLinkedParent(const char* path)
{
    struct stat st;
    // lstat() looks at the link itself, where stat() would follow it and report the target.
    if (::lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
        LOGW("Path %s is a symbolic link, removed", path);
        ::unlink(path);
    }
}

}  // namespace

PathManager::PathManager()
{
    initPaths();
}

PathManager::~PathManager()
{
    LOGI("Leave PathManager");
}

PathManager::Table PathManager::pathsFor(const QString& appDir)
{
    const QString A = appDir;
    // With appDir "/opt/app/bin", P is "/opt/app/" and G is "/opt/".
    const QString P = absoluteDir(A + "/..");
    const QString G = absoluteDir(A + "/../..");
    const QString etc = "/data/etc";
    const QString model = "/data/model";

    Table t;
    t[PATH_APP] = A;
    t[PATH_TRANSLATION] = A;
    t[PATH_MODEL] = model;
    t[PATH_MODEL_HISTORY] = "/data/model-history";
    t[PATH_IMAGE] = G + "image";
    t[PATH_ROOT_VAR] = G + "var";
    t[PATH_LOG] = "/data/var";
    t[PATH_DATA_VAR] = "/data/var";
    t[PATH_PACKAGE] = QString("/data/") + kModelName + "-package";
    t[PATH_KERNEL] = G + "kernel";
    t[PATH_KERNEL_LINK] = G + "kernel/ker";
    t[PATH_CONTROL] = G + "control";
    t[PATH_CONTROL_LINK] = G + "control/ctl";
    t[PATH_LIBRARY] = G + "library";
    t[PATH_SOFTWARE] = P;
    t[PATH_SOFTWARE2] = G + "software2";
    t[PATH_TIMESTAMP] = "/data/timestamp";
    t[PATH_DATA_ETC] = etc;
    t[PATH_ETC] = etc;
    // The empty entry is passed to makeDir() at start-up, which skips it.
    t[PATH_BACKUP] = QString();
    t[PATH_CONFIG] = Utils::joinPath(etc, "config");
    t[PATH_WIFI_CFG] = Utils::joinPath(etc, "wifi.cfg");
    t[PATH_SYS_CONFIG] = "/etc/_config_";
    t[PATH_WIFI_PASS_CFG] = Utils::joinPath(etc, "wifipass.cfg");
    t[PATH_SERIAL] = Utils::joinPath(etc, "serial");
    t[PATH_THUMB_INTERNAL] = Utils::joinPath(Utils::joinPath(model, ".thumb"), "internal");
    t[PATH_THUMB_HISTORY] = Utils::joinPath(Utils::joinPath(model, ".thumb"), "internal-history");
    t[PATH_THUMB_UDISK] = Utils::joinPath("/tmp/.thumb", "udisk");
    return t;
}

void PathManager::initPaths()
{
    m_paths = pathsFor(QCoreApplication::applicationDirPath());

    for (PathId id : {PATH_MODEL, PATH_MODEL_HISTORY, PATH_ETC, PATH_BACKUP, PATH_LOG, PATH_DATA_VAR})
        makeDir(m_paths[id]);

    // This has to precede the removal and creation of PATH_THUMB_UDISK, as both go through this
    // parent.
    dropLinkedParent("/tmp/.thumb");
    // PATH_THUMB_HISTORY is missing from this list on purpose of the order below: it is only
    // created when absent, so its contents survive a restart.
    for (PathId id : {PATH_PACKAGE, PATH_THUMB_INTERNAL, PATH_THUMB_UDISK})
        Utils::removeDir(m_paths[id]);

    for (PathId id : {PATH_PACKAGE, PATH_THUMB_INTERNAL, PATH_THUMB_HISTORY, PATH_THUMB_UDISK})
        makeDir(m_paths[id]);

    makeTimeStamp(m_paths[PATH_TIMESTAMP]);
}

void PathManager::makeDir(const QString& path)
{
    if (path.isEmpty())
        return;
    QDir dir(path);
    if (!dir.exists())
        dir.mkpath(path);
}

time_t PathManager::buildTime(const char* date, const char* time)
{
    static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    char month[8] = {0};
    int day = 0;
    int year = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // The width 7 leaves room for the terminating NUL in month. All three fields of each text must
    // be read, or the result is -1.
    if (!date || !time || std::sscanf(date, "%7s %d %d", month, &day, &year) != 3 ||
        std::sscanf(time, "%d:%d:%d", &hour, &minute, &second) != 3)
        return static_cast<time_t>(-1);
    // A match counts only at a multiple of three: "Mar" is found at 6 and gives month 2, while
    // "anF" is found at 1 and is refused.
    const char* at = std::strlen(month) == 3 ? std::strstr(kMonths, month) : nullptr;
    if (!at || (at - kMonths) % 3 != 0)
        return static_cast<time_t>(-1);
    struct tm t;
    std::memset(&t, 0, sizeof t);
    // struct tm counts years from 1900, so 2023 is stored as 123.
    t.tm_year = year - 1900;
    t.tm_mon = static_cast<int>((at - kMonths) / 3);
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // A negative value lets mktime() work out whether daylight saving time applies.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

void PathManager::makeTimeStamp(const QString& path)
{
    std::string p = path.toUtf8().toStdString();
    struct stat st;
    if (::stat(p.c_str(), &st) != 0) {
        // Append mode creates the file without truncating one that has appeared since the stat()
        // call.
        FILE* f = std::fopen(p.c_str(), "a");
        if (!f) {
            std::perror("makeTimeStamp");
        } else {
            std::fclose(f);
        }
    }
    // The time is set on an existing file too, so each start puts the build time back.
    Utils::setFileTime(path, buildTime(kBuildDate, kBuildClock));
}
