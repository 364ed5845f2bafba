/*
 * Tests the file helpers of Utils on real files: joining paths, type checks, deleting, copying,
 * moving, disk space, file times and the choice of the latest version directory. Each test that
 * touches the disk builds what it needs in its own TempDir, calls the helper and then looks at the
 * disk as well as the return value. Much of the weight lies on failures: what is left at the
 * destination, and whether anything outside a deleted tree was touched.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include "FileSizeLimit.h"
#include "support/QtFromStd.h"
#include "TempDir.h"
#include "core/Utils.h"

namespace {

// Gives the permission bits, or 0 when the file cannot be examined, which does not match the mode
// a test expects.
mode_t fileMode(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The same seed yields the same bytes on each run, so a failing copy can be repeated.
std::string randomBytes(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(gen() & 0xff);
    return s;
}

TEST(UtilsFiles, JoinPathAddsOneSeparatorWithoutLooking)
{
    // The separator is added even after a trailing slash, hence the double one; an empty first
    // part turns the name into an absolute path.
    EXPECT_EQ(QString("/data//a.svgx"), Utils::joinPath("/data/", "a.svgx"));
    EXPECT_EQ(QString("a/b"), Utils::joinPath("a", "b"));
    EXPECT_EQ(QString("/b"), Utils::joinPath("", "b"));
}

TEST(UtilsFiles, TypeTestsFollowLinks)
{
    TempDir t;
    writeFile(t.file("f"), "x");
    ::mkdir(t.file("d").c_str(), 0755);
    ::symlink(t.file("f").c_str(), t.file("lf").c_str());
    ::symlink(t.file("d").c_str(), t.file("ld").c_str());
    ::symlink(t.file("gone").c_str(), t.file("dangling").c_str());
    // A link is judged by its target: "lf" counts as a file and "ld" as a directory, while
    // "dangling" is neither because its target does not exist.
    struct Case {
        const char* name;
        bool file;
        bool dir;
    } cases[] = {
        {"f", true, false},  {"d", false, true},  {"lf", true, false},
        {"ld", false, true}, {"dangling", false, false}, {"missing", false, false},
    };
    for (const Case& c : cases) {
        QString p = q(t.file(c.name));
        EXPECT_EQ(c.file, Utils::isFile(p)) << c.name;
        EXPECT_EQ(c.file, Utils::isFileExist(p)) << c.name;
        EXPECT_EQ(c.dir, Utils::isDir(p)) << c.name;
        EXPECT_EQ(c.dir, Utils::isDirExist(p)) << c.name;
    }
}

TEST(UtilsFiles, RemoveFile)
{
    TempDir t;
    writeFile(t.file("f"), "x");
    ::mkdir(t.file("empty").c_str(), 0755);
    ::mkdir(t.file("full").c_str(), 0755);
    writeFile(t.file("full/x"), "x");
    EXPECT_TRUE(Utils::removeFile(q(t.file("f"))));
    EXPECT_FALSE(fileExists(t.file("f")));
    // An empty directory goes as well, but one with contents is refused and a missing name is a
    // failure.
    EXPECT_TRUE(Utils::removeFile(q(t.file("empty"))));
    EXPECT_FALSE(Utils::removeFile(q(t.file("full"))));
    EXPECT_FALSE(Utils::removeFile(q(t.file("missing"))));
}

TEST(UtilsFiles, RemoveDirDeletesTheWholeTree)
{
    TempDir t;
    std::string d = t.file("tree");
    // Parents stand before their children because mkdir() makes one level at a time; the empty
    // string makes the tree itself.
    for (const char* sub : {"", "/a", "/a/b", "/a/b/c", "/.hidden"})
        ::mkdir((d + sub).c_str(), 0755);
    writeFile(d + "/top.txt", "1");
    writeFile(d + "/a/b/c/deep.txt", "2");
    writeFile(d + "/.hidden/.dot", "3");
    ::mkfifo((d + "/a/fifo").c_str(), 0600);
    // The tree also holds a FIFO. Opening one can block until the other end appears, so it has to
    // be unlinked unopened.
    EXPECT_TRUE(Utils::removeDir(q(d)));
    EXPECT_FALSE(fileExists(d));

    // True does not prove that something was deleted: a missing path and a plain file both give
    // it, and the plain file stays. Only the empty path is refused.
    EXPECT_FALSE(Utils::removeDir(""));
    EXPECT_TRUE(Utils::removeDir(q(t.file("missing"))));
    writeFile(t.file("plain"), "x");
    EXPECT_TRUE(Utils::removeDir(q(t.file("plain"))));
    EXPECT_TRUE(fileExists(t.file("plain")));
}

TEST(UtilsFiles, RemoveDirNeverFollowsALinkOutOfTheTree)
{
    TempDir t;
    std::string outside = t.file("outside");
    ::mkdir(outside.c_str(), 0755);
    ::mkdir((outside + "/sub").c_str(), 0755);
    writeFile(outside + "/keep.txt", "keep");
    writeFile(outside + "/sub/keep2.txt", "keep");
    writeFile(t.file("lonely.txt"), "keep");

    // Links are planted at the top, one level down and to a single file, so each place where a
    // recursion could step outside is covered.
    std::string d = t.file("cache");
    ::mkdir(d.c_str(), 0755);
    ::mkdir((d + "/nested").c_str(), 0755);
    ::symlink(outside.c_str(), (d + "/to-dir").c_str());
    ::symlink(outside.c_str(), (d + "/nested/to-dir").c_str());
    ::symlink(t.file("lonely.txt").c_str(), (d + "/to-file").c_str());
    EXPECT_TRUE(Utils::removeDir(q(d)));
    EXPECT_FALSE(fileExists(d));
    EXPECT_EQ("keep", readFile(outside + "/keep.txt"));
    EXPECT_EQ("keep", readFile(outside + "/sub/keep2.txt"));
    EXPECT_EQ("keep", readFile(t.file("lonely.txt")));

    // The directory itself is a link: only the link goes.
    ::symlink(outside.c_str(), t.file("linked-cache").c_str());
    EXPECT_TRUE(Utils::removeDir(q(t.file("linked-cache"))));
    struct stat st;
    // lstat() examines the link itself, so this confirms that the entry is gone whatever became of
    // its target.
    EXPECT_NE(0, ::lstat(t.file("linked-cache").c_str(), &st));
    EXPECT_EQ("keep", readFile(outside + "/keep.txt"));
    EXPECT_EQ("keep", readFile(outside + "/sub/keep2.txt"));
}

TEST(UtilsFiles, CopyFileCopiesEveryByte)
{
    TempDir t;
    // 10 MiB + 123 is an odd number of bytes, so no even block size divides it and the last block
    // is a partial one.
    const std::string data = randomBytes(10 * 1024 * 1024 + 123, 7);
    writeFile(t.file("src"), data);
    // The old file is twice as long, so a destination that was not cut down would keep a tail of
    // 'x'.
    writeFile(t.file("dst"), std::string(20 * 1024 * 1024, 'x'));  // longer, replaced
    EXPECT_EQ(0, Utils::copyFile(q(t.file("src")), q(t.file("dst"))));
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of random data.
    EXPECT_TRUE(readFile(t.file("dst")) == data);
    EXPECT_EQ(0600u, fileMode(t.file("dst")));

    writeFile(t.file("empty"), "");
    // With no bytes to copy, the destination must still be created.
    EXPECT_EQ(0, Utils::copyFile(q(t.file("empty")), q(t.file("empty-copy"))));
    EXPECT_TRUE(fileExists(t.file("empty-copy")));
    EXPECT_EQ("", readFile(t.file("empty-copy")));
}

TEST(UtilsFiles, CopyFileErrorCodes)
{
    TempDir t;
    writeFile(t.file("src"), "data");
    writeFile(t.file("old"), "old destination");
    // Missing source: the existing destination is already gone.
    EXPECT_EQ(2, Utils::copyFile(q(t.file("missing")), q(t.file("old"))));
    EXPECT_FALSE(fileExists(t.file("old")));
    // Destination cannot be created.
    EXPECT_EQ(3, Utils::copyFile(q(t.file("src")), q(t.file("no/such/dir/dst"))));
    // Reading a directory fails: read error, nothing left behind.
    ::mkdir(t.file("dir").c_str(), 0755);
    EXPECT_EQ(4, Utils::copyFile(q(t.file("dir")), q(t.file("dst"))));
    EXPECT_FALSE(fileExists(t.file("dst")));
}

TEST(UtilsFiles, CopyFileReportsAShortCopyAsAWriteError)
{
    TempDir t;
    struct Case {
        size_t size;
        rlim_t limit;
    } cases[] = {
        {1500, 1200},                 // the last block fits only in part
        {2 * 1024 * 1024, 1024 * 1024},  // the disk is full half way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        writeFile(t.file("src"), randomBytes(c.size, 3));
        int r;
        {
            // The inner block keeps the limit to the copy alone. The source is written before it,
            // since 1500 bytes would not fit under a limit of 1200, and the checks run after it
            // has ended.
            FileSizeLimit limit(c.limit);
            r = Utils::copyFile(q(t.file("src")), q(t.file("dst")));
        }
        EXPECT_EQ(5, r);
        // No shortened copy is left that could pass for the whole file.
        EXPECT_FALSE(fileExists(t.file("dst")));
    }
}

TEST(UtilsFiles, MoveFileReplacesARegularDestination)
{
    TempDir t;
    writeFile(t.file("a"), "new");
    writeFile(t.file("b"), "old");
    EXPECT_TRUE(Utils::moveFile(q(t.file("a")), q(t.file("b"))));
    EXPECT_FALSE(fileExists(t.file("a")));
    EXPECT_EQ("new", readFile(t.file("b")));
    // "a" was moved away above, so this call has no source and must fail.
    EXPECT_FALSE(Utils::moveFile(q(t.file("a")), q(t.file("c"))));
}

TEST(UtilsFiles, DiskSpace)
{
    TempDir t;
    qint64 total = -1;
    qint64 free = -1;
    ASSERT_EQ(0, Utils::getDiskSpace(t.path().c_str(), total, free));
    struct statfs sf;
    ASSERT_EQ(0, ::statfs(t.path().c_str(), &sf));
    // Each factor is widened before the multiplication; on a 32-bit system the product could
    // otherwise overflow.
    EXPECT_EQ(static_cast<qint64>(sf.f_bsize) * static_cast<qint64>(sf.f_blocks), total);
    EXPECT_GT(total, 0);
    // Other programs change the free space between two calls, so it is only bounded and not
    // compared with the figure from statfs().
    EXPECT_LE(free, total);

    testing::internal::CaptureStderr();
    // Both variables still hold the figures of the first call, so the zeros below show that a
    // failure resets them.
    int r = Utils::getDiskSpace(t.file("missing").c_str(), total, free);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(-ENOENT, r);
    EXPECT_EQ(0, total);
    EXPECT_EQ(0, free);
    EXPECT_NE(std::string::npos, err.find("[ERRO]")) << err;
    EXPECT_NE(std::string::npos, err.find("statfs failed: ")) << err;
}

TEST(UtilsFiles, FileTimes)
{
    TempDir t;
    writeFile(t.file("f"), "x");
    struct stat st;
    ASSERT_EQ(0, ::stat(t.file("f").c_str(), &st));
    EXPECT_EQ(st.st_atime, Utils::getFileTime(q(t.file("f"))));
    testing::internal::CaptureStderr();
    // 0 is the answer for a missing file, and the reason goes to stderr. Setting the time of a
    // missing file has no result to test here.
    EXPECT_EQ(0, Utils::getFileTime(q(t.file("missing"))));
    Utils::setFileTime(q(t.file("missing")), 1000);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("stat")) << err;
}

TEST(UtilsFiles, LatestVersionIsTheGreatestNameByBytes)
{
    TempDir t;
    // Names are compared byte by byte, so "1.2.9" beats "1.2.10" because '9' is greater than '1'.
    // "1.3" would be greater still but has one dot only, and "9.9.9" is a file.
    for (const char* d : {"1.2.9", "1.2.10", "1.3", ".hidden.1.2"})
        ::mkdir(t.file(d).c_str(), 0755);
    writeFile(t.file("9.9.9"), "a file, not a version directory");
    std::string out = "unchanged";
    Utils::getLatestVersion(t.path(), out);
    EXPECT_EQ("1.2.9", out);

    TempDir empty;
    // A readable directory without versions clears the result, while one that cannot be opened
    // leaves it as it was.
    Utils::getLatestVersion(empty.path(), out);
    EXPECT_EQ("", out);

    out = "unchanged";
    Utils::getLatestVersion(t.file("missing"), out);
    EXPECT_EQ("unchanged", out);

    // Two dots or more are enough and nothing else is looked at: ".." passes with no digit, while
    // "1.3" fails with one dot.
    struct Case {
        const char* name;
        bool dots;
    } cases[] = {{"1.0.3", true}, {"1.3", false}, {"abc", false}, {"..", true}, {"a.b.c.d", true}};
    for (const Case& c : cases)
        EXPECT_EQ(c.dots, Utils::hasVersionDots(c.name)) << c.name;
}

}  // namespace
