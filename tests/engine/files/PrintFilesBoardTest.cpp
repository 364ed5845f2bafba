// Thumbnails and previews of print files in the program's cache folders
// ("/data/model/.thumb/...", "/tmp/.thumb/udisk"): run on the simulated
// board, each case in a fresh board.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <cstdio>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QImage>

#include "core/PathManager.h"
#include "PrintFileFixtures.h"
#include "support/QtFromStd.h"
#include "core/Singleton.h"
#include "TempDir.h"
#include "core/Utils.h"
#include "engine/files/PrintFiles.h"
#include "support/TestStick.h"

namespace {

const std::string kInternal = "/data/model/.thumb/internal";
const std::string kHistory = "/data/model/.thumb/internal-history";
const std::string kUdisk = "/tmp/.thumb/udisk";

void mkdirs(const std::string& path)
{
    std::string at;
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/')
            ::mkdir(path.substr(0, i).c_str(), 0755);
    }
}

// A ".svgx" file whose preview is a w x h gradient PNG.
std::string printFile(int w, int h)
{
    fixtures::SvgxFile f = fixtures::SvgxFile::withLayers(2);
    f.preview = fixtures::makePng(w, h);
    return fixtures::buildSvgx(f);
}

void writeAt(const std::string& path, const std::string& bytes, time_t mtime)
{
    mkdirs(path.substr(0, path.rfind('/')));
    writeFile(path, bytes);
    struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

ino_t inodeOf(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class ThumbnailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The path table's start-up creates the cache folders.
        Singleton<PathManager>::instance();
        ASSERT_TRUE(Utils::isDir(q(kInternal)));
    }
    // No stick until a test mounts one.
    TestStick stick;
};

TEST_F(ThumbnailTest, MadeOnDemandAndThenTakenFromTheCache)
{
    writeAt("/data/model/x.svgx", printFile(32, 24), 1700000000);

    const QString thumb = PrintFiles::getThumbPath("/data/model/x.svgx", &stick);
    EXPECT_EQ(q(kInternal + "/x_thumb.png"), thumb);
    // Both images are made at once.
    ASSERT_TRUE(fileExists(kInternal + "/x.png"));
    const QImage t(thumb);
    EXPECT_EQ(QSize(160, 160), t.size());
    EXPECT_EQ(0, qAlpha(t.pixel(0, 0)));       // the gradient's black corner
    EXPECT_EQ(255, qAlpha(t.pixel(159, 159)));

    const QString preview = PrintFiles::getPreviewPath("/data/model/x.svgx", &stick);
    EXPECT_EQ(q(kInternal + "/x.png"), preview);
    EXPECT_EQ(QSize(32, 24), QImage(preview).size());

    // Later requests find the cached files and write nothing.
    const ino_t thumbInode = inodeOf(kInternal + "/x_thumb.png");
    const ino_t previewInode = inodeOf(kInternal + "/x.png");
    EXPECT_EQ(thumb, PrintFiles::getThumbPath("/data/model/x.svgx", &stick));
    EXPECT_EQ(preview, PrintFiles::getPreviewPath("/data/model/x.svgx", &stick));
    EXPECT_EQ(thumbInode, inodeOf(kInternal + "/x_thumb.png"));
    EXPECT_EQ(previewInode, inodeOf(kInternal + "/x.png"));

    // The name test ignores case; the base name keeps it.
    writeAt("/data/model/Part.v2.SVGX", printFile(16, 16), 1700000000);
    EXPECT_EQ(q(kInternal + "/Part.v2_thumb.png"), PrintFiles::getThumbPath("/data/model/Part.v2.SVGX", &stick));
    EXPECT_EQ(q(kInternal + "/Part.v2.png"), PrintFiles::getPreviewPath("/data/model/Part.v2.SVGX", &stick));

    // Files that are no ".svgx" or do not exist have none.
    writeAt("/data/model/y.qsl", printFile(16, 16), 1700000000);
    EXPECT_TRUE(PrintFiles::getThumbPath("/data/model/y.qsl", &stick).isNull());
    EXPECT_EQ(-1, PrintFiles::extractThumb("/data/model/y.qsl", &stick));
    EXPECT_TRUE(PrintFiles::getPreviewPath("/data/model/none.svgx", &stick).isNull());
    EXPECT_EQ(-1, PrintFiles::extractThumb("/data/model/none.svgx", &stick));
}

TEST_F(ThumbnailTest, CacheFolderFollowsWhereTheFileIs)
{
    stick.setUsbPath("/media/usb0");
    struct Case {
        const char* file;
        std::string dir;
    } cases[] = {
        {"/data/model/a.svgx", kInternal},
        {"/data/model-history/b.svgx", kHistory},
        {"/data/model-history2/c.svgx", kHistory},   // a plain prefix test
        {"/media/usb0/models/d.svgx", kUdisk},
        {"/data/var/e.svgx", kInternal},
    };
    for (const Case& c : cases) {
        writeAt(c.file, printFile(20, 10), 1700000000);
        EXPECT_EQ(q(c.dir), PrintFiles::getThumbDir(c.file, &stick)) << c.file;
        const std::string base = std::string(c.file).substr(std::string(c.file).rfind('/') + 1);
        const std::string stem = base.substr(0, base.size() - 5);
        EXPECT_EQ(q(c.dir + "/" + stem + "_thumb.png"), PrintFiles::getThumbPath(c.file, &stick)) << c.file;
        EXPECT_TRUE(fileExists(c.dir + "/" + stem + ".png")) << c.file;
    }
    EXPECT_TRUE(PrintFiles::getThumbDir("/data/model/none.svgx", &stick).isNull());
    EXPECT_TRUE(PrintFiles::getThumbDir("/data/model", &stick).isNull());   // not a regular file
}

// Header fields A, B, E come from the file: a corrupt or hostile file gives
// -1 and a null path, reads nothing beyond the file and writes no image.
TEST_F(ThumbnailTest, CorruptHeadersGiveNoImage)
{
    const std::string good = printFile(32, 24);
    const uint32_t pngSize = uint32_t(fixtures::makePng(32, 24).size());
    const uint32_t fileSize = uint32_t(good.size());
    auto patched = [&](uint32_t a, uint32_t b, uint32_t e) {
        std::string bytes = good;
        fixtures::putU32(bytes, 16, a);
        fixtures::putU32(bytes, 20, b);
        fixtures::putU32(bytes, 24, e);
        return bytes;
    };
    fixtures::SvgxFile notImage = fixtures::SvgxFile::withLayers(1);
    notImage.preview = "this is no image at all";
    std::string badMagic = good;
    badMagic[0] = 'X';
    std::string nulInMagic = good;
    nulInMagic[2] = '\0';

    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"huge-end", patched(28, 28, 0xFFFFFFF0u)},
        {"end-before-image", patched(28, 28, 20)},
        {"image-before-header", patched(100, 28, 28 + pngSize)},   // B < A wraps
        {"past-the-end", patched(28, 28 + fileSize, 28 + fileSize + 10)},
        {"one-byte-over", patched(28, fileSize + 1 - pngSize, fileSize + 1)},
        {"wrapping-sum", patched(0, 0xFFFFFFF0u, 0xFFFFFFFFu)},
        {"empty-image", patched(28, 28, 28)},
        {"short-header", good.substr(0, 27)},
        {"empty-file", ""},
        {"bad-magic", badMagic},
        {"nul-in-magic", nulInMagic},
        {"not-an-image", fixtures::buildSvgx(notImage)},
        {"image-cut-short", good.substr(0, 28 + pngSize / 2)},
    };
    for (const Case& c : cases) {
        const std::string path = std::string("/data/model/") + c.name + ".svgx";
        writeAt(path, c.bytes, 1700000000);
        EXPECT_EQ(-1, PrintFiles::extractThumb(q(path), &stick)) << c.name;
        // Tried again on every request, and still nothing.
        EXPECT_TRUE(PrintFiles::getThumbPath(q(path), &stick).isNull()) << c.name;
        EXPECT_TRUE(PrintFiles::getPreviewPath(q(path), &stick).isNull()) << c.name;
    }
    EXPECT_TRUE(listDir(kInternal).empty());

    // The last byte of the image may be the last byte of the file, and the
    // image may start after a gap (B - A bytes after the header).
    fixtures::SvgxFile gap = fixtures::SvgxFile::withLayers(1);
    gap.headerLength = 28;
    gap.imageOffset = 40;
    writeAt("/data/model/gap.svgx", fixtures::buildSvgx(gap), 1700000000);
    EXPECT_EQ(0, PrintFiles::extractThumb("/data/model/gap.svgx", &stick));
    std::string tight = patched(28, 28, 28 + pngSize).substr(0, 28 + pngSize);
    writeAt("/data/model/tight.svgx", tight, 1700000000);
    EXPECT_EQ(0, PrintFiles::extractThumb("/data/model/tight.svgx", &stick));
    EXPECT_EQ(QSize(32, 24), QImage(q(kInternal + "/tight.png")).size());
}

// Sizes that fit in 32 bits but not in the file are refused before any
// buffer is sized from them: under an address-space limit far below them the
// calls still return -1 instead of dying of a failed allocation.
TEST_F(ThumbnailTest, HostileSizesNeverSizeABuffer)
{
    std::string bytes = printFile(32, 24);
    const uint32_t big = 0x70000000u;   // 1.75 GiB
    struct Fields {
        uint32_t a, b, e;
    } cases[] = {
        {28, 28, 28 + big},            // image far past the end
        {28, 28, 0xFFFFFFF0u},
        {28 + big, 28, 28 + 1000},     // B < A
        {28, 28 + 1000, 28 + 999},     // E < B
    };
    std::vector<std::string> paths;
    for (const Fields& f : cases) {
        std::string patched = bytes;
        fixtures::putU32(patched, 16, f.a);
        fixtures::putU32(patched, 20, f.b);
        fixtures::putU32(patched, 24, f.e);
        paths.push_back("/data/model/hostile" + std::to_string(paths.size()) + ".svgx");
        writeAt(paths.back(), patched, 1700000000);
    }
    // Warm up what the calls load once (image plug-ins, the path table).
    writeAt("/data/model/fine.svgx", bytes, 1700000000);
    ASSERT_EQ(0, PrintFiles::extractThumb("/data/model/fine.svgx", &stick));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        long pages = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(f);
        }
        const rlim_t now = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE));
        struct rlimit limit = {now + (256u << 20), now + (256u << 20)};
        if (pages == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(3);
        for (const std::string& p : paths) {
            if (PrintFiles::extractThumb(q(p), &stick) != -1 || !PrintFiles::getThumbPath(q(p), &stick).isNull())
                ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(0, WEXITSTATUS(status));
}

// A cached image belongs to one print file: a replaced file, or another file
// of the same base name, gets its own images.
TEST_F(ThumbnailTest, CachedImagesFollowTheirPrintFile)
{
    writeAt("/data/model/x.svgx", printFile(32, 24), 1700000000);
    EXPECT_EQ(QSize(32, 24), QImage(PrintFiles::getPreviewPath("/data/model/x.svgx", &stick)).size());

    writeAt("/data/model/x.svgx", printFile(48, 30), 1700000500);   // uploaded again
    EXPECT_EQ(QSize(48, 30), QImage(PrintFiles::getPreviewPath("/data/model/x.svgx", &stick)).size());

    stick.setUsbPath("/media/usb0");
    writeAt("/media/usb0/one/m.svgx", printFile(10, 20), 1700000100);
    writeAt("/media/usb0/two/m.svgx", printFile(30, 5), 1700000200);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(QSize(10, 20), QImage(PrintFiles::getPreviewPath("/media/usb0/one/m.svgx", &stick)).size());
        EXPECT_EQ(QSize(30, 5), QImage(PrintFiles::getPreviewPath("/media/usb0/two/m.svgx", &stick)).size());
    }
}

TEST_F(ThumbnailTest, RemoveModelFileTakesItsImagesAlong)
{
    writeAt("/data/model/x.svgx", printFile(32, 24), 1700000000);
    writeAt("/data/model/keep.svgx", printFile(32, 24), 1700000000);
    ASSERT_FALSE(PrintFiles::getThumbPath("/data/model/x.svgx", &stick).isNull());
    ASSERT_FALSE(PrintFiles::getThumbPath("/data/model/keep.svgx", &stick).isNull());

    EXPECT_TRUE(PrintFiles::removeModelFile("/data/model/x.svgx", &stick));
    EXPECT_FALSE(fileExists("/data/model/x.svgx"));
    EXPECT_FALSE(fileExists(kInternal + "/x_thumb.png"));
    EXPECT_FALSE(fileExists(kInternal + "/x.png"));
    EXPECT_TRUE(fileExists(kInternal + "/keep_thumb.png"));
    EXPECT_FALSE(PrintFiles::removeModelFile("/data/model/x.svgx", &stick));

    // Images never made are not made just to be removed; other files go too.
    writeAt("/data/model/fresh.svgx", printFile(8, 8), 1700000000);
    writeAt("/data/model/job.qsl", "qsl bytes", 1700000000);
    EXPECT_TRUE(PrintFiles::removeModelFile("/data/model/fresh.svgx", &stick));
    EXPECT_TRUE(PrintFiles::removeModelFile("/data/model/job.qsl", &stick));
    EXPECT_FALSE(fileExists("/data/model/job.qsl"));
    std::vector<std::string> left = listDir(kInternal);
    std::sort(left.begin(), left.end());
    EXPECT_EQ((std::vector<std::string>{"keep.png", "keep_thumb.png"}), left);
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
