// The version records (VersionInfo) made from the version texts, their
// order, and the installed version a folder of versions holds.
#include <gtest/gtest.h>

#include <unistd.h>

#include "TempDir.h"
#include "system/VersionInfo.h"

using kvupserver::PkgVersionInfo;

namespace {

std::string record(const PkgVersionInfo& v)
{
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
}

}  // namespace

TEST(SystemVersions, RecordsFromTheVersionTexts)
{
    PkgVersionInfo v;
    VersionInfo::kernelRecord("1234", v);
    EXPECT_EQ("1.2.3", record(v));
    VersionInfo::kernelRecord("1x5", v);
    EXPECT_EQ("1.0.5", record(v));
    VersionInfo::kernelRecord("18", v);
    EXPECT_EQ("0.0.0", record(v));

    VersionInfo::controlRecord("ERR", v);
    EXPECT_EQ("1.0.0", record(v));
    VersionInfo::controlRecord("V1.3", v);
    EXPECT_EQ("1.3.0", record(v));
    VersionInfo::controlRecord("V1.x", v);
    EXPECT_EQ("1.0.0", record(v));

    EXPECT_TRUE(VersionInfo::dottedRecord("1.10.2", v));
    EXPECT_EQ("1.10.2", record(v));
    EXPECT_FALSE(VersionInfo::dottedRecord("1.2", v));
    EXPECT_FALSE(VersionInfo::dottedRecord("", v));
}

TEST(SystemVersions, NumericOrderNotByteOrder)
{
    EXPECT_GT(VersionInfo::compareVersions("1.10.0", "1.9.9"), 0);
    EXPECT_LT(VersionInfo::compareVersions("1.2.3", "1.2.10"), 0);
    EXPECT_EQ(VersionInfo::compareVersions("2.0.0", "2.0.0"), 0);
    EXPECT_GT(VersionInfo::compareVersions("2.0.0.1", "2.0.0"), 0);
}

TEST(SystemVersions, InstalledVersionFollowsTheLinkElseTheGreatest)
{
    TempDir dir;
    for (const char* d : {"1.9.9", "1.10.0", "0.0.0", ".hidden.1.2", "bin"})
        ASSERT_EQ(0, ::mkdir(dir.file(d).c_str(), 0755));
    const QString root = QString::fromStdString(dir.path());

    // No link: the numerically greatest, not the byte-wise greatest "1.9.9".
    EXPECT_EQ("1.10.0", VersionInfo::installedVersion(root, "sof"));

    // The link names the running version, even an older one.
    ASSERT_EQ(0, ::symlink("1.9.9", dir.file("sof").c_str()));
    EXPECT_EQ("1.9.9", VersionInfo::installedVersion(root, "sof"));

    // A link to something that is not a version directory is ignored.
    ::unlink(dir.file("sof").c_str());
    ASSERT_EQ(0, ::symlink("bin", dir.file("sof").c_str()));
    EXPECT_EQ("1.10.0", VersionInfo::installedVersion(root, "sof"));
    ::unlink(dir.file("sof").c_str());
    ASSERT_EQ(0, ::symlink("7.7.7", dir.file("sof").c_str()));  // dangling
    EXPECT_EQ("1.10.0", VersionInfo::installedVersion(root, "sof"));

    TempDir empty;
    EXPECT_EQ("", VersionInfo::installedVersion(QString::fromStdString(empty.path()), "lib"));
    EXPECT_EQ("", VersionInfo::installedVersion(root + "/missing", "lib"));
}
