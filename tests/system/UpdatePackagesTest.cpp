// Update packages: stick file names, and the checks every package passes
// before anything of it is extracted, on archives built with tar, xz and
// md5sum.
#include <gtest/gtest.h>

#include "UpdatePackageFixtures.h"
#include "UpdatePackages.h"

using namespace UpdatePackages;

namespace {

TEST(UpdatePackages, StickNames)
{
    struct Row {
        const char* name;
        bool match;
        int type;
        const char* version;
        bool refused;
    } rows[] = {
        {"Tessel6K-software-1.2.4-37.tar.xz", true, kvupserver::PACKAGE_SOFTWARE, "1.2.4", false},
        {"Tessel6K-library-2.1.0-37.tar.xz", true, kvupserver::PACKAGE_LIBRARY, "2.1.0", false},
        {"Tessel6K-kernel-3.0.1-1.tar.xz", true, kvupserver::PACKAGE_KERNEL, "3.0.1", false},
        {"Tessel6K-control-1.3.1rc2-5.tar.xz", true, kvupserver::PACKAGE_CONTROL, "1.3.1rc2", false},
        // Not anchored: a match anywhere counts; the dots match any character,
        // but such a version is no plain version.
        {"copy of Tessel6K-software-1.2.4-37.tar.xz", true, kvupserver::PACKAGE_SOFTWARE, "1.2.4", false},
        {"Tessel6K-software-1x2x4-37xtarxxz", false, 0, "", true},
        {"Tessel6K-software-1.2.4-37.tar.gz", false, 0, "", false},
        {"Other-software-1.2.4-37.tar.xz", false, 0, "", false},
        {"Tessel6K-firmware-1.2.4-37.tar.xz", false, 0, "", false},
        {"Tessel6K-software-1.2.4.tar.xz", false, 0, "", false},
        // Names that would be shell text or paths never become a version.
        {"Tessel6K-software-1.2.4$(touch${IFS}pwned)-1.tar.xz", false, 0, "", true},
        {"Tessel6K-software-1.2.4`id`-1.tar.xz", false, 0, "", true},
        {"Tessel6K-software-1.2.4'x-1.tar.xz", false, 0, "", true},
    };
    for (const Row& r : rows) {
        kvupserver::PackageType type = kvupserver::PACKAGE_KERNEL;
        QString version;
        bool refused = false;
        EXPECT_EQ(r.match, matchStickName(QString::fromUtf8(r.name), type, version, &refused)) << r.name;
        EXPECT_EQ(r.refused, refused) << r.name;
        if (r.match) {
            EXPECT_EQ(r.type, int(type)) << r.name;
            EXPECT_EQ(QString::fromLatin1(r.version), version) << r.name;
        }
    }
}

TEST(UpdatePackages, UsableVersions)
{
    for (const char* good : {"1.2.4", "0.0.0", "1.10.0-rc1", "2.1.0_b.7"})
        EXPECT_TRUE(isUsableVersion(good)) << good;
    for (const char* bad : {"", "..", "1.2", "../1.2.3", "1.2.3/..", "1.2.3 x", "1.2.3$(id)", "a.b.c", "1.2.3\n"})
        EXPECT_FALSE(isUsableVersion(bad)) << bad;
}

// What the archive check says about a package built with the real tools.
struct Verdict {
    bool listed = false;
    bool inside = false;
    bool covered = false;
    QString why;
};

Verdict check(updatepkg::Package& p)
{
    TempDir out;
    const std::string xz = out.file("p.tar.xz");
    Verdict v;
    if (!p.build(xz)) {
        v.why = QStringLiteral("build failed");
        return v;
    }
    if (CommandRunner::run({"unxz", "-k", xz}).status != 0) {
        v.why = QStringLiteral("unxz failed");
        return v;
    }
    std::vector<Member> members;
    v.listed = listTar(QString::fromStdString(out.file("p.tar")), members, &v.why);
    if (!v.listed)
        return v;
    v.inside = membersStayInside(members, &v.why);
    std::vector<std::string> listed;
    if (readChecksumList(QByteArray::fromStdString(readFile(p.root() + "/md5sum.list")), listed, &v.why))
        v.covered = listCoversMembers(members, listed, &v.why);
    return v;
}

TEST(UpdatePackages, AWellFormedPackagePasses)
{
    updatepkg::Package p;
    p.file("bin/printer", std::string(70000, 'p'))
        .file("lib/libx.so.1", "lib")
        .file(std::string(120, 'n') + "/long-name-file", "long")  // a GNU long-name record
        .link("lib/libx.so", "libx.so.1")
        .link("current", "bin/../lib");
    const Verdict v = check(p);
    EXPECT_TRUE(v.listed && v.inside && v.covered) << v.why.toStdString();
}

TEST(UpdatePackages, MembersThatLeaveTheFolderRefuseThePackage)
{
    TempDir outside;
    writeFile(outside.file("evil"), "x");
    ::mkdir(outside.file("sub").c_str(), 0755);
    struct Row {
        const char* what;
        std::function<void(updatepkg::Package&)> make;
    } rows[] = {
        {"absolute path", [&](updatepkg::Package& p) { p.tarOptions({"-P"}, {outside.file("evil")}); }},
        {"'..' name",
         [&](updatepkg::Package& p) {
             p.file("sub/a", "a").tarOptions({"-P"}, {"sub/../../files/sub/a"});
         }},
        {"absolute link", [](updatepkg::Package& p) { p.link("etc", "/etc"); }},
        {"relative link out", [](updatepkg::Package& p) { p.file("a/b", "b").link("a/up", "../../x"); }},
        {"link out through another link",
         [](updatepkg::Package& p) { p.link("d", ".").link("up", "d/.."); }},
        {"member beneath a link",
         [](updatepkg::Package& p) {
             p.file("x/passwd", "root::0:0").link("lnk", "/etc").tarOptions({"--transform", "s,^x/,lnk/,"});
         }},
        {"hard link out",
         [](updatepkg::Package& p) {
             p.file("a", "a");
             ::link((p.root() + "/a").c_str(), (p.root() + "/b").c_str());
             p.tarOptions({"--transform", "flags=h;s,^a$,../../etc/passwd,"}, {"b"});
         }},
    };
    for (Row& r : rows) {
        updatepkg::Package p;
        p.file("ok", "ok");
        r.make(p);
        const Verdict v = check(p);
        EXPECT_TRUE(v.listed) << r.what << ": " << v.why.toStdString();
        EXPECT_FALSE(v.inside) << r.what;
    }
}

TEST(UpdatePackages, EveryFileMustBeInTheChecksumList)
{
    updatepkg::Package p;
    p.file("bin/printer", "new").unlisted("extra.sh", "#!/bin/sh\n");
    const Verdict v = check(p);
    EXPECT_TRUE(v.inside);
    EXPECT_FALSE(v.covered);
    EXPECT_EQ("extra.sh is not in the checksum list", v.why.toStdString());

    std::vector<std::string> names;
    QString why;
    EXPECT_FALSE(readChecksumList("d41d8cd98f00b204e9800998ecf8427e  ../../etc/shadow\n", names, &why));
    EXPECT_FALSE(readChecksumList("d41d8cd98f00b204e9800998ecf8427e  /etc/shadow\n", names, &why));
    EXPECT_FALSE(readChecksumList("not a checksum line\n", names, &why));
    EXPECT_FALSE(readChecksumList("\n", names, &why));
    ASSERT_TRUE(readChecksumList("d41d8cd98f00b204e9800998ecf8427e  ./a b\nd41d8cd98f00b204e9800998ecf8427e *c\n",
                                 names, &why));
    EXPECT_EQ((std::vector<std::string>{"a b", "c"}), names);
}

TEST(UpdatePackages, DamagedArchivesAreNotListed)
{
    updatepkg::Package p;
    p.file("a", std::string(5000, 'a'));
    TempDir out;
    ASSERT_TRUE(p.build(out.file("p.tar.xz")));
    ASSERT_EQ(0, CommandRunner::run({"unxz", out.file("p.tar.xz")}).status);
    std::string tar = readFile(out.file("p.tar"));
    std::vector<Member> members;
    QString why;
    writeFile(out.file("cut.tar"), tar.substr(0, 3000));
    EXPECT_FALSE(listTar(QString::fromStdString(out.file("cut.tar")), members, &why));
    std::string bad = tar;
    bad[10] ^= 0x20;  // a name byte: the header checksum no longer fits
    writeFile(out.file("bad.tar"), bad);
    EXPECT_FALSE(listTar(QString::fromStdString(out.file("bad.tar")), members, &why));
    EXPECT_EQ("damaged header", why.toStdString());
    EXPECT_FALSE(listTar(QString::fromStdString(out.file("missing.tar")), members, &why));
}

}  // namespace
