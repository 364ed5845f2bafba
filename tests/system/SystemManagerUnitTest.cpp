// The pure parts of the system manager: what it makes of the texts the
// /proc readers print, the version records, the installed-version choice and
// the package file names.
#include <gtest/gtest.h>

#include <unistd.h>

#include "system/SystemManager.h"
#include "TempDir.h"

using kvupserver::PkgVersionInfo;

namespace {

// Static functions of SystemManager are fed literal texts, or a temporary directory tree, and
// their results compared, so no manager is built and the tests share no state. The readers' texts
// become version, serial and id strings; version strings then become PkgVersionInfo records or are
// compared with each other to find the installed one. This helper turns a record into
// "major.minor.patch", so that one comparison covers all three numbers and a failure prints them
// together.
std::string record(const PkgVersionInfo& v)
{
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
}

}  // namespace

TEST(SystemReaders, MemorySizeGivesTheHardwareVersion)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {"101000\n", "4.0.0"},   // exactly the limit
        {"100999\n", "2.0.0"},
        {"515000\n", "4.0.0"},
        {"", "2.0.0"},
        {"abc\n", "2.0.0"},
    };
    // An empty or non-numeric text ends up below the limit, so it gives 2.0.0 and no error.
    for (const auto& c : cases)
        EXPECT_EQ(c.second, SystemManager::hardwareFromMemTotal(c.first)) << c.first.toStdString();
}

TEST(SystemReaders, KernelFieldAndCpuSerial)
{
    // The letters before the number and the line end are dropped; a bare number passes through.
    EXPECT_EQ("1234", SystemManager::revisionFromKernelField("svn1234\n"));
    EXPECT_EQ("18", SystemManager::revisionFromKernelField("18\n"));
    EXPECT_EQ("", SystemManager::revisionFromKernelField(""));

    // Sixteen characters are cut to the last eight, while a shorter serial is kept whole and is
    // padded later by makeUniqueID().
    EXPECT_EQ("0a1b2c3o", SystemManager::serialFromCpuLine("123456780a1b2c3o\n"));
    EXPECT_EQ("abcd", SystemManager::serialFromCpuLine("abcd\n"));
    EXPECT_EQ("", SystemManager::serialFromCpuLine(""));
}

TEST(SystemReaders, UniqueIdFromTheSerials)
{
    // The id is up to two characters from the machine serial followed by eight from the CPU
    // serial. Just an empty machine serial is filled up, with "00"; the single "7" stays single,
    // so that id has nine characters.
    struct Case {
        std::string serial;
        QString cpu;
        std::string id;
    };
    const std::vector<Case> cases = {
        {"AB12", "0a1b2c3o", "120A1B2C3Q"},
        {"", "0a1b2c3o", "000A1B2C3Q"},
        {"7", "abcd", "7ABCDFFFF"},   // short CPU serial padded with F
        {"xyo", "", "YQFFFFFFFF"},    // last two of the machine serial, O -> Q
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.id, SystemManager::makeUniqueID(c.serial, c.cpu)) << c.serial;
}

TEST(SystemVersions, RecordsFromTheVersionTexts)
{
    // The same record is used for call after call, so numbers left over from an earlier text would
    // show up in the next check.
    PkgVersionInfo v;
    SystemManager::kernelRecord("1234", v);
    EXPECT_EQ("1.2.3", record(v));
    // Each character stands for one number, and one that is no digit counts as 0: "1x5" gives 1,
    // 0, 5.
    SystemManager::kernelRecord("1x5", v);
    EXPECT_EQ("1.0.5", record(v));
    // Fewer than three characters reset the whole record, here from 1.0.5 to 0.0.0.
    SystemManager::kernelRecord("18", v);
    EXPECT_EQ("0.0.0", record(v));

    // The error text still yields a version, 1.0.0, which is also what "V1.x" gives with its
    // unreadable minor number.
    SystemManager::controlRecord("ERR", v);
    EXPECT_EQ("1.0.0", record(v));
    SystemManager::controlRecord("V1.3", v);
    EXPECT_EQ("1.3.0", record(v));
    SystemManager::controlRecord("V1.x", v);
    EXPECT_EQ("1.0.0", record(v));

    EXPECT_TRUE(SystemManager::dottedRecord("1.10.2", v));
    EXPECT_EQ("1.10.2", record(v));
    // Too few parts are reported by the return value; the record's content is not checked after a
    // failure.
    EXPECT_FALSE(SystemManager::dottedRecord("1.2", v));
    EXPECT_FALSE(SystemManager::dottedRecord("", v));
}

TEST(SystemVersions, NumericOrderNotByteOrder)
{
    EXPECT_GT(SystemManager::compareVersions("1.10.0", "1.9.9"), 0);
    EXPECT_LT(SystemManager::compareVersions("1.2.3", "1.2.10"), 0);
    EXPECT_EQ(SystemManager::compareVersions("2.0.0", "2.0.0"), 0);
    // When the common parts are equal, the version with an additional part is the greater one.
    EXPECT_GT(SystemManager::compareVersions("2.0.0.1", "2.0.0"), 0);
}

TEST(SystemVersions, InstalledVersionFollowsTheLinkElseTheGreatest)
{
    TempDir dir;
    // Besides the two real candidates there are the zero version, a hidden name with dots and a
    // plain name, none of which may win.
    for (const char* d : {"1.9.9", "1.10.0", "0.0.0", ".hidden.1.2", "bin"})
        ASSERT_EQ(0, ::mkdir(dir.file(d).c_str(), 0755));
    const QString root = QString::fromStdString(dir.path());

    // No link: the numerically greatest, not the byte-wise greatest "1.9.9".
    EXPECT_EQ("1.10.0", SystemManager::installedVersion(root, "sof"));

    // The link names the running version, even an older one.
    ASSERT_EQ(0, ::symlink("1.9.9", dir.file("sof").c_str()));
    EXPECT_EQ("1.9.9", SystemManager::installedVersion(root, "sof"));

    // A link to something that is not a version directory is ignored.
    ::unlink(dir.file("sof").c_str());
    ASSERT_EQ(0, ::symlink("bin", dir.file("sof").c_str()));
    EXPECT_EQ("1.10.0", SystemManager::installedVersion(root, "sof"));
    ::unlink(dir.file("sof").c_str());
    // 7.7.7 would be the greatest version if the link's name alone counted, so this shows that the
    // directory must exist.
    ASSERT_EQ(0, ::symlink("7.7.7", dir.file("sof").c_str()));  // dangling
    EXPECT_EQ("1.10.0", SystemManager::installedVersion(root, "sof"));

    TempDir empty;
    EXPECT_EQ("", SystemManager::installedVersion(QString::fromStdString(empty.path()), "lib"));
    // A root that does not exist gives the same empty text as an empty one.
    EXPECT_EQ("", SystemManager::installedVersion(root + "/missing", "lib"));
}

TEST(SystemUpdate, PackageFileNameIsAPlainName)
{
    // Query and fragment are cut off, and percent codes are decoded before the last part is taken:
    // %2F becomes a slash, which leaves "passwd". Dot names, a missing name and a decoded line
    // break give an empty text.
    const std::vector<std::pair<std::string, QString>> cases = {
        {"https://h:1/pkg/Tessel6K-software-1.2.4-2.tar.xz", "Tessel6K-software-1.2.4-2.tar.xz"},
        {"https://h/a/b.tar.xz?token=1#x", "b.tar.xz"},
        {"https://h/a/%2e%2e", ""},
        {"https://h/a/..", ""},
        {"https://h/a/", ""},
        {"https://h", ""},
        {"https://h/a/x%2F..%2F..%2Fetc%2Fpasswd", "passwd"},  // only the last part, never a path
        {"https://h/a/b%0Ac", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, SystemManager::packageFileName(c.first)) << c.first;
}

TEST(SystemLanguage, CodePages)
{
    EXPECT_EQ("437", SystemManager::codePageOf("en_US"));
    EXPECT_EQ("936", SystemManager::codePageOf("zh_CN"));
    // Japanese shares 936 with Chinese; an unlisted or empty language falls back to 437.
    EXPECT_EQ("936", SystemManager::codePageOf("ja_JP"));
    EXPECT_EQ("437", SystemManager::codePageOf("de_DE"));
    EXPECT_EQ("437", SystemManager::codePageOf(""));
}
