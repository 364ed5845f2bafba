// Update packages: stick file names, the checks every package passes before
// anything of it is extracted, and the copy tar extracts, on archives built
// with tar, xz and md5sum (and records written by hand where the tools write
// none), extracted by GNU tar and by BusyBox tar, the printer's.
#include <gtest/gtest.h>

#include "system/TarRepack.h"
#include "UpdatePackageFixtures.h"
#include "system/UpdatePackages.h"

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
    // Members whose size is a whole number of blocks come first, others
    // behind them: a copy padding them with a block of their own would end
    // the archive there for GNU tar ("lone zero block").
    p.file("data/block", std::string(512, 'b'))
        .file("data/page", std::string(4096, 'g'))
        .file("bin/printer", std::string(70000, 'p'))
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

// A ustar header written by hand, for records the tools do not write.
std::string rawHeader(const std::string& name, char type, size_t size, const std::string& link = "")
{
    std::string h(512, '\0');
    h.replace(0, name.size(), name);
    h.replace(100, 8, std::string("0000644") + '\0');
    h.replace(108, 8, std::string("0000000") + '\0');
    h.replace(116, 8, std::string("0000000") + '\0');
    char text[16];
    std::snprintf(text, sizeof text, "%011zo", size);
    h.replace(124, 12, std::string(text) + '\0');
    h.replace(136, 12, std::string("00000000000") + '\0');
    h.replace(148, 8, std::string(8, ' '));
    h[156] = type;
    h.replace(157, link.size(), link);
    h.replace(257, 8, std::string("ustar\0" "00", 8));
    unsigned sum = 0;
    for (char c : h)
        sum += static_cast<unsigned char>(c);
    std::snprintf(text, sizeof text, "%06o", sum);
    h.replace(148, 7, std::string(text) + '\0');
    return h;
}

std::string padded(const std::string& data)
{
    return data + std::string((512 - data.size() % 512) % 512, '\0');
}

// What a tar leaves in a fresh folder: one line per path with its kind, its
// mode and its link target or checksum.
std::string extractedBy(const std::vector<std::string>& tar, const std::string& archive)
{
    TempDir d;
    std::vector<std::string> argv = tar;
    argv.insert(argv.end(), {"-xf", archive, "-C", d.path()});
    if (CommandRunner::run(argv, 60000).status != 0)
        return "tar failed";
    return CommandRunner::run({"/bin/sh", "-c",
                               "cd \"$1\" && find . -mindepth 1 | sort | while read -r p; do "
                               "if [ -L \"$p\" ]; then echo \"$p -> $(readlink \"$p\")\"; "
                               "elif [ -d \"$p\" ]; then echo \"$p/ $(stat -c %a \"$p\")\"; "
                               "else echo \"$p $(stat -c '%a %h' \"$p\") $(md5sum < \"$p\")\"; fi; done",
                               "list", d.path()})
        .output;
}

const std::vector<std::string> kGnuTar{"/usr/bin/tar"};
const std::vector<std::string> kBusyBoxTar{"/usr/bin/busybox", "tar"};

TEST(UpdatePackages, NothingButZerosMayFollowTheEnd)
{
    updatepkg::Package plain;
    plain.file("bin/printer", std::string(3000, 'p'));
    TempDir out;
    ASSERT_TRUE(plain.build(out.file("plain.tar.xz")));
    ASSERT_EQ(0, CommandRunner::run({"unxz", out.file("plain.tar.xz")}).status);
    const std::string tar = readFile(out.file("plain.tar"));
    std::string oneByte = tar;
    oneByte[oneByte.size() - 1] = 'x';
    struct Row {
        const char* what;
        std::string archive;
        bool listed;
    } rows[] = {
        {"the zeros GNU tar pads with", tar, true},
        {"a member after the archive", tar + tar, false},
        {"one byte at the very end", oneByte, false},
    };
    for (const Row& r : rows) {
        writeFile(out.file("row.tar"), r.archive);
        std::vector<Member> members;
        QString why;
        EXPECT_EQ(r.listed, listTar(QString::fromStdString(out.file("row.tar")), members, &why)) << r.what;
        if (!r.listed) {
            EXPECT_EQ("data after the end of the archive", why.toStdString()) << r.what;
        }
    }

    // A file and a link to /etc after a lone zero block: BusyBox tar
    // extracts them, the check refuses the package.
    updatepkg::Package hidden;
    hidden.file("bin/printer", "p").afterTheEnd("hidden", "h").linkAfterTheEnd("etc", "/etc");
    ASSERT_TRUE(hidden.build(out.file("hidden.tar.xz")));
    ASSERT_EQ(0, CommandRunner::run({"unxz", out.file("hidden.tar.xz")}).status);
    EXPECT_NE(std::string::npos, extractedBy(kBusyBoxTar, out.file("hidden.tar")).find("./etc -> /etc"));
    std::vector<Member> members;
    QString why;
    EXPECT_FALSE(listTar(QString::fromStdString(out.file("hidden.tar")), members, &why));
    EXPECT_EQ("data after the end of the archive", why.toStdString());
}

// The copy tar extracts: each tar gives from it what GNU tar gives from a
// well-formed package, and only the members the check saw from a record a
// tar reads otherwise.
TEST(UpdatePackages, TheCopyHoldsExactlyTheCheckedMembers)
{
    TempDir out;
    updatepkg::Package p;
    // Members whose size is a whole number of blocks come first, others
    // behind them: a copy padding them with a block of their own would end
    // the archive there for GNU tar ("lone zero block").
    p.file("data/block", std::string(512, 'b'))
        .file("data/page", std::string(4096, 'g'))
        .file("bin/printer", std::string(70000, 'p'))
        .file("lib/libx.so.1", "lib")
        .file(std::string(120, 'n') + "/" + std::string(110, 'f'), "long")
        .link("lib/libx.so", "libx.so.1")
        .link("far", std::string(120, 'n') + "/" + std::string(110, 'f'));
    ::chmod((p.root() + "/bin/printer").c_str(), 0755);
    ::link((p.root() + "/lib/libx.so.1").c_str(), (p.root() + "/lib/hard").c_str());
    p.tarOptions({}, {"lib/hard"});
    ASSERT_TRUE(p.build(out.file("p.tar.xz")));
    ASSERT_EQ(0, CommandRunner::run({"unxz", out.file("p.tar.xz")}).status);
    std::vector<Member> members;
    QString why;
    ASSERT_TRUE(listTar(QString::fromStdString(out.file("p.tar")), members, &why)) << why.toStdString();
    ASSERT_TRUE(membersStayInside(members, &why)) << why.toStdString();
    ASSERT_TRUE(repackTar(QString::fromStdString(out.file("p.tar")), members,
                          QString::fromStdString(out.file("copy.tar")), &why))
        << why.toStdString();
    const std::string original = extractedBy(kGnuTar, out.file("p.tar"));
    EXPECT_NE(std::string::npos, original.find("./bin/printer 755 1 ")) << original;
    EXPECT_NE(std::string::npos, original.find("./lib/hard 644 2 ")) << original;
    EXPECT_NE(std::string::npos, original.find("./data/block 644 1 ")) << original;
    EXPECT_NE(std::string::npos, original.find("./data/page 644 1 ")) << original;
    EXPECT_EQ(original, extractedBy(kGnuTar, out.file("copy.tar")));
    EXPECT_EQ(original, extractedBy(kBusyBoxTar, out.file("copy.tar")));
    // The same members, in their order, under their plain paths.
    auto plain = [](const std::vector<Member>& list) {
        std::vector<std::string> out;
        for (const Member& m : list) {
            std::string path;
            plainMemberPath(m.name, path);
            if (!path.empty())
                out.push_back(path + " " + m.type + " " + m.link + " " + std::to_string(m.size));
        }
        return out;
    };
    std::vector<Member> again;
    ASSERT_TRUE(listTar(QString::fromStdString(out.file("copy.tar")), again, &why));
    EXPECT_EQ(plain(members), plain(again));

    // A file record whose name ends in "/": GNU tar takes it for a folder and
    // reads its data as the next records (here a link to /etc); the check
    // saw one file, and the copy holds one file.
    const std::string inner = rawHeader("etc", '2', 0, "/etc") + std::string(1024, '\0');
    writeFile(out.file("slash.tar"), rawHeader("d/", '0', inner.size()) + padded(inner) + std::string(1024, '\0'));
    EXPECT_NE(std::string::npos, extractedBy(kGnuTar, out.file("slash.tar")).find("./etc -> /etc"));
    ASSERT_TRUE(listTar(QString::fromStdString(out.file("slash.tar")), members, &why)) << why.toStdString();
    ASSERT_TRUE(membersStayInside(members, &why)) << why.toStdString();
    ASSERT_TRUE(repackTar(QString::fromStdString(out.file("slash.tar")), members,
                          QString::fromStdString(out.file("slash-copy.tar")), &why));
    for (const auto& tar : {kGnuTar, kBusyBoxTar}) {
        const std::string tree = extractedBy(tar, out.file("slash-copy.tar"));
        EXPECT_EQ(0u, tree.find("./d 644 1 ")) << tree;
        EXPECT_EQ(std::string::npos, tree.find("etc")) << tree;
    }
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
