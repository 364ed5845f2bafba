/*
 * Checks the path table built from the program's directory, the reading of build date and time
 * strings, the helpers that make directories and stamp files, and the start-up work done by
 * constructing a PathManager. The table and build time tests need no files, and the helper test
 * works inside a TempDir. The start-up test uses fixed board paths, so it forks a child with its
 * own root, plants leftovers there, constructs the object and inspects the tree. The child hands
 * its count of failed checks to the parent as an exit status, which the parent turns into a pass,
 * a failure or a skip.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/MachineConfig.h"
#include "core/PathManager.h"
#include "TempDir.h"
#include "core/Utils.h"

namespace {

TEST(PathManager, TableForAProgramInOptAppBin)
{
    // The entries under "/opt" follow from this argument: "/opt/app/" is one level above the
    // program directory, and "/opt/image", "/opt/var" and their neighbours hang two levels above
    // it.
    PathManager::Table t = PathManager::pathsFor("/opt/app/bin");
    // The rows are matched to PathId by position alone, so a new id needs its row at the same
    // place. A row too many does not compile, but a missing one leaves a null pointer at the end
    // of the array.
    const char* expected[_PATH_COUNT] = {
        "/opt/app/bin",                            // PATH_APP
        "/opt/app/bin",                            // PATH_TRANSLATION
        "/data/model",                             // PATH_MODEL
        "/data/model-history",                     // PATH_MODEL_HISTORY
        "/opt/image",                              // PATH_IMAGE
        "/opt/var",                                // PATH_ROOT_VAR
        "/data/var",                               // PATH_LOG
        "/data/var",                               // PATH_DATA_VAR
        "/data/Tessel6K-package",                  // PATH_PACKAGE
        "/opt/kernel",                             // PATH_KERNEL
        "/opt/kernel/ker",                         // PATH_KERNEL_LINK
        "/opt/control",                            // PATH_CONTROL
        "/opt/control/ctl",                        // PATH_CONTROL_LINK
        "/opt/library",                            // PATH_LIBRARY
        "/opt/app/",                               // PATH_SOFTWARE
        "/opt/software2",                          // PATH_SOFTWARE2
        "/data/timestamp",                         // PATH_TIMESTAMP
        "/data/etc",                               // PATH_DATA_ETC
        "/data/etc",                               // PATH_ETC
        "",                                        // PATH_BACKUP
        "/data/etc/config",                        // PATH_CONFIG
        "/data/etc/wifi.cfg",                      // PATH_WIFI_CFG
        "/etc/_config_",                           // PATH_SYS_CONFIG
        "/data/etc/wifipass.cfg",                  // PATH_WIFI_PASS_CFG
        "/data/etc/serial",                        // PATH_SERIAL
        "/data/model/.thumb/internal",             // PATH_THUMB_INTERNAL
        "/data/model/.thumb/internal-history",     // PATH_THUMB_HISTORY
        "/tmp/.thumb/udisk",                       // PATH_THUMB_UDISK
    };
    for (int i = 0; i < _PATH_COUNT; ++i)
        EXPECT_EQ(QString(expected[i]), t[i]) << "entry " << i;
    EXPECT_TRUE(t[PATH_BACKUP].isEmpty());

    // ".." and "." steps are resolved, the separator kept.
    PathManager::Table u = PathManager::pathsFor("/usr/./local/app/../bin");
    // The argument resolves to "/usr/local/bin". One level up with the separator kept is
    // "/usr/local/", and two levels up is "/usr", which gives "/usr/image".
    EXPECT_EQ(QString("/usr/local/"), u[PATH_SOFTWARE]);
    EXPECT_EQ(QString("/usr/image"), u[PATH_IMAGE]);
}

TEST(PathManager, BuildTime)
{
    // The month counts from 0 as in struct tm, so "Jan" is 0 and "Dec" is 11, while the year is
    // written in full. The second row has a one-digit day padded with a space, the form __DATE__
    // uses.
    struct Case {
        const char* date;
        const char* time;
        int year, month, day, hour, minute, second;
    } cases[] = {
        {"Jan 13 2023", "15:27:11", 2023, 0, 13, 15, 27, 11},
        {"Dec  1 1999", "00:00:00", 1999, 11, 1, 0, 0, 0},
        {"Jun 30 2024", "23:59:59", 2024, 5, 30, 23, 59, 59},
    };
    for (const Case& c : cases) {
        struct tm t;
        std::memset(&t, 0, sizeof t);
        // tm_year counts from 1900, so 2023 is stored as 123.
        t.tm_year = c.year - 1900;
        t.tm_mon = c.month;
        t.tm_mday = c.day;
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        t.tm_sec = c.second;
        // With -1, mktime() works out for itself whether summer time applies. A fixed 0 would move
        // the June row by an hour in zones that have it. Both sides use local time, so the test
        // does not depend on the zone.
        t.tm_isdst = -1;
        EXPECT_EQ(std::mktime(&t), PathManager::buildTime(c.date, c.time)) << c.date;
    }
    // An unknown month, a month cut short and a day placed first must each give -1, the value
    // mktime() also uses for failure.
    for (const char* bad : {"Foo 13 2023", "anM 13 2023", "Ja 1 2023", "13 Jan 2023"})
        EXPECT_EQ(static_cast<time_t>(-1), PathManager::buildTime(bad, "15:27:11")) << bad;
    // A valid date does not make up for a time that cannot be read.
    EXPECT_EQ(static_cast<time_t>(-1), PathManager::buildTime("Jan 13 2023", "noon"));
}

TEST(PathManager, MakeDirAndTimeStamp)
{
    TempDir t;
    // Neither "a" nor "a/b" exists yet, so this one call has to create the parents as well.
    PathManager::makeDir(QString::fromStdString(t.file("a/b/c")));
    EXPECT_TRUE(Utils::isDir(QString::fromStdString(t.file("a/b/c"))));
    PathManager::makeDir(QString::fromStdString(t.file("a/b/c")));  // exists: fine
    PathManager::makeDir("");                                         // nothing

    PathManager::makeTimeStamp(QString::fromStdString(t.file("stamp")));
    EXPECT_TRUE(fileExists(t.file("stamp")));
    EXPECT_EQ("", readFile(t.file("stamp")));
    // Text is put into the stamp so that the second call shows it leaves an existing file alone;
    // truncating it would lose "kept".
    writeFile(t.file("stamp"), "kept");
    PathManager::makeTimeStamp(QString::fromStdString(t.file("stamp")));
    EXPECT_EQ("kept", readFile(t.file("stamp")));

    // The parent directory is absent and makeTimeStamp() does not create it. The test learns of
    // the failure from the message on stderr, which must carry the function's name.
    testing::internal::CaptureStderr();
    PathManager::makeTimeStamp(QString::fromStdString(t.file("missing/stamp")));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("makeTimeStamp")) << err;
}

// The start-up sequence with the real board paths ("/data", "/tmp"). It runs
// in a child process inside a private mount namespace whose root is a fresh
// tmpfs, so nothing on this computer's own file system is touched.
class PrivateRoot {
public:
    // Runs body as root of an empty file system; returns the child's exit
    // status, 77 when the namespace could not be made.
    template <class F>
    static int run(F&& body)
    {
        // Made before the fork so that both processes know the path. The child leaves through
        // _exit(), which runs no destructors, so this object is destroyed in the parent only.
        TempDir root;
        // Text still buffered at the fork would be copied into the child and printed a second time
        // by the child's own flush.
        std::fflush(nullptr);
        pid_t pid = ::fork();
        if (pid == 0) {
            // The order matters. The namespace comes first, then the mounts are made private so
            // that the tmpfs does not spread back to the parent's namespace. chroot() leaves the
            // working directory where it was, hence the chdir(), without which relative paths
            // would still start outside the new root.
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("tmpfs", root.path().c_str(), "tmpfs", 0, "size=16m,mode=0755") != 0 ||
                ::chroot(root.path().c_str()) != 0 || ::chdir("/") != 0)
                ::_exit(77);
            ::mkdir("/tmp", 01777);
            ::mkdir("/data", 0755);
            // The count becomes the exit status, of which the parent sees only the low 8 bits, so
            // 256 failures would read as 0. The cap of 70 prevents that and also keeps 77 free for
            // the skip.
            int failures = body();
            std::fflush(nullptr);
            ::_exit(failures > 70 ? 70 : failures);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child killed by a signal gives 128 plus its number, for example 139 for signal 11, so
        // a crash cannot be taken for success or for the skip.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};

// Lives in the child's copy of memory. A gtest expectation failing there would be recorded in the
// child and lost to the parent, so the count travels through the exit status instead.
int g_failures = 0;

// Takes the place of EXPECT_TRUE inside the child: it prints and counts a failure, then lets the
// remaining checks run.
void check(bool ok, const std::string& what)
{
    if (!ok) {
        ++g_failures;
        std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    }
}

// lstat() does not follow a link in the last step of the path, so a symbolic link to a directory
// is answered with false.
bool isRealDir(const char* path)
{
    struct stat st;
    return ::lstat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

TEST(PathManager, StartUpBuildsTheDataTreeAndTheConfiguration)
{
    // The same index selects a name here, its text in goldens and its text in first, so the three
    // must keep one order.
    const char* files[] = {"General.json", "PrinterConfig.json", "UsedTime.json", "PrintingPara.json",
                           "Serial", "WiFiConfig.json", "LightIntensitySTA.json"};
    // The expected texts are loaded before the fork because GOLDEN_DIR cannot be reached once the
    // child has changed its root.
    std::vector<std::string> goldens;
    for (const char* f : files) {
        std::string text = readFile(std::string(GOLDEN_DIR) + "/" + f);
        // The golden files hold a stock server address. Its first occurrence is swapped for the
        // one this build is configured with, and a file without it is used unchanged.
        const std::string stock = "\"http://cloud.lumeria.invalid\"";
        size_t at = text.find(stock);
        if (at != std::string::npos)
            text.replace(at, stock.size(), "\"" PRINTER_CLOUD_SERVER_ADDR "\"");
        goldens.push_back(text);
    }

    int status = PrivateRoot::run([&] {
        g_failures = 0;
        // What the last run left behind.
        for (const char* d : {"/data/Tessel6K-package/temp-kernel", "/data/model/.thumb/internal",
                              "/data/model/.thumb/internal-history", "/data/keep", "/data/outside/udisk"})
            PathManager::makeDir(d);
        writeFile("/data/Tessel6K-package/update.tar", "pkg");
        writeFile("/data/model/.thumb/internal/a.png", "a");
        writeFile("/data/model/.thumb/internal-history/b.png", "b");
        writeFile("/data/keep/precious.txt", "precious");
        writeFile("/data/outside/udisk/precious.txt", "precious");
        writeFile("/data/model/job.svgx", "job");
        // Links planted in the transient trees, and /tmp/.thumb itself.
        ::symlink("/data/keep", "/data/Tessel6K-package/temp-kernel/lib");
        ::symlink("/data/keep", "/data/model/.thumb/internal/link");
        ::symlink("/data/outside", "/tmp/.thumb");

        // The constructor does the start-up work checked below: it clears the transient trees and
        // creates the missing directories.
        PathManager pm;
        for (PathId id : {PATH_MODEL, PATH_MODEL_HISTORY, PATH_ETC, PATH_LOG, PATH_PACKAGE,
                          PATH_THUMB_INTERNAL, PATH_THUMB_HISTORY, PATH_THUMB_UDISK}) {
            std::string p = pm.get(id).toStdString();
            check(isRealDir(p.c_str()), "directory " + p);
        }
        check(listDir("/data/Tessel6K-package").empty(), "package directory emptied");
        check(listDir("/data/model/.thumb/internal").empty(), "queue thumbnails emptied");
        check(listDir("/tmp/.thumb/udisk").empty(), "stick thumbnails emptied");
        check(readFile("/data/model/.thumb/internal-history/b.png") == "b", "history thumbnails kept");
        check(readFile("/data/model/job.svgx") == "job", "print queue kept");
        check(readFile("/data/keep/precious.txt") == "precious", "link target in /data kept");
        check(readFile("/data/outside/udisk/precious.txt") == "precious", "link target of /tmp/.thumb kept");
        // Needs its own check, because lstat() on "/tmp/.thumb/udisk" follows a link in the
        // leading part and would accept a directory inside "/data/outside".
        check(isRealDir("/tmp/.thumb"), "/tmp/.thumb is a directory of its own");
        check(fileExists("/data/timestamp"), "time stamp");
        check(pm.get(PATH_BACKUP).isEmpty(), "backup entry empty");

        // The configuration follows, in the directory the table names.
        MachineConfig cfg;
        cfg.initialize(pm.get(PATH_ETC).toStdString());
        for (size_t i = 0; i < goldens.size(); ++i)
            check(readFile(std::string("/data/etc/") + files[i]) == goldens[i],
                  std::string("default file ") + files[i]);
        std::vector<std::string> first;
        for (const char* f : files)
            first.push_back(readFile(std::string("/data/etc/") + f));
        // The files now exist, so a second initialize() must keep them byte for byte instead of
        // writing them anew.
        MachineConfig again;
        again.initialize("/data/etc");
        for (size_t i = 0; i < first.size(); ++i)
            check(readFile(std::string("/data/etc/") + files[i]) == first[i],
                  std::string("second start keeps ") + files[i]);
        return g_failures;
    });
    if (status == 77)
        GTEST_SKIP() << "no private mount namespace here (needs root)";
    EXPECT_EQ(0, status);
}

}  // namespace
