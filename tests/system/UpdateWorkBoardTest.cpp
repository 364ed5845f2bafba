// The installer on the simulated board, in the board's installed tree (the
// test program runs from /opt/software/bin): real packages built with tar,
// xz and md5sum, installed into version folders with their links; failures
// that must leave the tree as it was; and a power cut between any two steps.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/mount.h>
#include <sys/wait.h>

#include <QCoreApplication>

#include "BoardClient.h"
#include "InstalledTree.h"
#include "core/PathManager.h"
#include "core/Singleton.h"
#include "support/TestSystem.h"
#include "system/SystemManager.h"
#include "UpdatePackageFixtures.h"
#include "system/UpdateWork.h"
#include "system/KernelInstaller.h"
#include "system/VersionInfo.h"

using kvupserver::DownloadItem;
using kvupserver::PackageType;

namespace {

// Each case refills the installed tree, builds packages under /data/Tessel6K-package and hands
// them to an UpdateWork that runs on the calling thread. Installer::install turns the signals of
// that run into one string, empty for success, so a case is mostly one comparison plus a look at
// the file system afterwards: where the links point, which version folders are complete, what was
// left behind. Cases that must change nothing compare a listing of the tree from before and after.
// The last case uses the step observer to stop a forked child at a chosen step. main calls
// runFromTree first, and SetUp checks the software path before it fills the tree.
const char* const kPackages = "/data/Tessel6K-package";

// The tree as a listing (paths, link targets, file checksums).
std::string treeListing()
{
    // A link is tested before a plain file, because -f follows links and would list a linked file
    // by its content. The sort takes out the order in which directories are read, and a folder
    // that does not exist, such as software2 before the first backup, adds nothing. Modes, owners
    // and times are not part of the listing.
    CommandRunner::Result r = CommandRunner::run(
        {"/bin/sh", "-c",
         "cd /opt && find software library control software2 -path software/bin -prune -o -print 2>/dev/null | sort | "
         "while read -r p; do if [ -L \"$p\" ]; then echo \"$p -> $(readlink \"$p\")\"; "
         "elif [ -f \"$p\" ]; then echo \"$p $(md5sum < \"$p\")\"; else echo \"$p/\"; fi; done"});
    return r.output;
}

class Installer : public testing::Test {
protected:
    // The order matters: a failed ASSERT leaves SetUp at once and the case body is skipped, so
    // away from the board populate() never touches /opt.
    void SetUp() override
    {
        ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
        ASSERT_EQ(QStringLiteral("/opt/software/"), Singleton<PathManager>::instance()->get(PATH_SOFTWARE));
        // The system manager reads the installed versions when it is first
        // used (by the first install), after a case's own populate().
        ASSERT_TRUE(installed::populate("1.2.3", {"1.2.3"}, "bin"));
    }

    // A package file in the package folder.
    DownloadItem package(PackageType type, const std::string& version, updatepkg::Package& p,
                         const std::string& name = "")
    {
        // Indexed by the PackageType value, so the order here has to follow the enum; otherwise a
        // package gets the file name of another kind.
        static const char* const kinds[] = {"kernel", "control", "library", "software"};
        DownloadItem item;
        item.type = type;
        item.version = version;
        // PACKAGE_SOFTWARE with "1.2.4" gives
        // /data/Tessel6K-package/Tessel6K-software-1.2.4-1.tar.xz. A given name replaces only the
        // file name, not the folder.
        item.localPath = std::string(kPackages) + "/" +
                         (name.empty() ? "Tessel6K-" + std::string(kinds[type]) + "-" + version + "-1.tar.xz" : name);
        // An EXPECT, since ASSERT cannot be used in a function that returns a value; after a
        // failed build the case goes on with the item.
        EXPECT_TRUE(p.build(item.localPath)) << item.localPath;
        return item;
    }

    // Runs the install on this thread: "" after updateEnd, else the message.
    std::string install(const UpdateWork::PackageSet& set, const QString& mode = QStringLiteral("UDisk"),
                        std::function<void(const std::string&)> observer = nullptr)
    {
        SystemManager* sm = &testSystem();  // reads the installed versions once
        UpdateWork work(set, mode, sm->kernelInstaller(), sm->versions());
        if (observer)
            work.setStepObserver(observer);
        // Stays if work() returns without either signal, so a silent end is not mistaken for the
        // empty string of a success.
        std::string result = "no signal";
        // Both lambdas run directly inside work(), so result is settled when work() returns. The
        // last signal wins: updateEnd clears the text, workMsg replaces it.
        QObject::connect(&work, &UpdateWork::updateEnd, [&] { result.clear(); });
        QObject::connect(&work, &UpdateWork::workMsg,
                         [&](QString msg, std::string) { result = msg.toStdString(); });
        work.work();
        return result;
    }

    // The readme names its version, so a case can tell from the content which package a folder
    // came from, even after the folder was renamed.
    static void software(updatepkg::Package& p, const std::string& version)
    {
        p.file("bin/readme", "software " + version + "\n").file("bin/printer", std::string(20000, 'v'));
    }
};

TEST_F(Installer, SoftwareFromAStickGetsItsFolderAndTheLink)
{
    updatepkg::Package p;
    software(p, "1.2.4");
    const DownloadItem item = package(kvupserver::PACKAGE_SOFTWARE, "1.2.4", p);
    testing::internal::CaptureStdout();
    EXPECT_EQ("", install({{kvupserver::PACKAGE_SOFTWARE, item}}));
    const std::string echoed = testing::internal::GetCapturedStdout();
    // The logged command unpacks a .tar although the package is a .tar.xz, so decompression is a
    // step of its own; the intermediate .tar must be gone at the end, as checked below.
    EXPECT_NE(std::string::npos, echoed.find("--run: tar -xf /data/Tessel6K-package/Tessel6K-software-1.2.4-1.tar "
                                             "-C /data/Tessel6K-package/tmp-software, ret: 0"))
        << echoed;
    EXPECT_EQ("1.2.4", installed::linkOf("/opt/software/sof"));
    EXPECT_TRUE(updatepkg::completeVersion("/opt/software/1.2.4"));
    EXPECT_TRUE(updatepkg::completeVersion("/opt/software/1.2.3"));  // the older one stays
    // The backup in /opt/software2 is the package file itself, byte for byte, not the unpacked
    // tree.
    EXPECT_EQ(readFile(item.localPath), readFile("/opt/software2/Tessel6K-software-1.2.4-1.tar.xz"));
    EXPECT_FALSE(fileExists(std::string(kPackages) + "/Tessel6K-software-1.2.4-1.tar"));
    EXPECT_FALSE(fileExists("/opt/software/.sof.new"));
}

TEST_F(Installer, PackagesThatFailTheirCheckLeaveTheTreeAsItWas)
{
    TempDir outside;
    struct Row {
        const char* what;
        std::function<void(updatepkg::Package&)> make;
        const char* version;
        const char* message;
    } rows[] = {
        {"a flipped byte", [](updatepkg::Package& p) { p.flipByteOf("bin/printer"); }, "1.2.4",
         "check software failed"},
        {"a file left out of the list", [](updatepkg::Package& p) { p.unlisted("bin/extra", "x"); }, "1.2.4",
         "check software failed"},
        {"a '..' member", [](updatepkg::Package& p) { p.tarOptions({"-P"}, {"bin/../../files/bin/readme"}); }, "1.2.4",
         "check software failed"},
        {"a link out", [](updatepkg::Package& p) { p.link("etc", "/etc"); }, "1.2.4", "check software failed"},
        {"members after the archive's end",
         [](updatepkg::Package& p) { p.afterTheEnd("hidden", "h").linkAfterTheEnd("etc", "/etc"); }, "1.2.4",
         "check software failed"},
        {"an absolute member",
         [&](updatepkg::Package& p) {
             // The file has to exist for tar to archive it, and -P keeps the leading slash that
             // tar would otherwise strip from the member name.
             writeFile(outside.file("evil"), "evil");
             p.tarOptions({"-P"}, {outside.file("evil")});
         },
         "1.2.4", "check software failed"},
        {"a hostile version", [](updatepkg::Package&) {}, "1.2.4$(touch${IFS}pwned)", "software version refused"},
        {"the folder itself as version", [](updatepkg::Package&) {}, "..", "software version refused"},
    };
    // Taken once for all rows, so a change that one row leaves behind also shows up in the rows
    // after it.
    const std::string before = treeListing();
    for (Row& r : rows) {
        updatepkg::Package p;
    software(p, "1.2.4");
        r.make(p);
        // The file name carries the version text unchanged, shell characters included, so both the
        // version and the path reach the installer in that form. In the last two rows the package
        // content is intact and only the version can be the reason for the refusal.
        const DownloadItem item = package(kvupserver::PACKAGE_SOFTWARE, r.version, p,
                                          "Tessel6K-software-" + std::string(r.version) + "-1.tar.xz");
        EXPECT_EQ(r.message, install({{kvupserver::PACKAGE_SOFTWARE, item}})) << r.what;
        EXPECT_EQ(before, treeListing()) << r.what;
    }
    // Had a shell expanded the version text, touch would have made a file named pwned in whatever
    // folder that shell ran in, hence the search from the root. grep fails when find prints
    // nothing, so a nonzero status means no such file.
    EXPECT_NE(0, updatepkg::sh("find / -xdev -name pwned | grep -q .", {}));
}

TEST_F(Installer, ALibraryWithABrokenSoftwarePackage)
{
    updatepkg::Package lib;
    lib.file("libx.so.2", "library 2.1.0\n").link("libx.so", "libx.so.2");
    updatepkg::Package sw;
    software(sw, "1.2.4");
    sw.flipByteOf("bin/readme");
    // The packages of one set are not a single transaction: the library is complete and linked
    // before the software fails its check, and that failure does not take the library back.
    const std::string message = install({{kvupserver::PACKAGE_LIBRARY, package(kvupserver::PACKAGE_LIBRARY, "2.1.0", lib)},
                                         {kvupserver::PACKAGE_SOFTWARE, package(kvupserver::PACKAGE_SOFTWARE, "1.2.4", sw)}});
    EXPECT_EQ("check software failed", message);
    // The new library is in and linked, the old one gone; the software is
    // the one that ran.
    EXPECT_EQ("2.1.0", installed::linkOf("/opt/library/lib"));
    EXPECT_TRUE(updatepkg::completeVersion("/opt/library/2.1.0"));
    EXPECT_FALSE(fileExists("/opt/library/2.0.0"));
    EXPECT_EQ("1.2.3", installed::linkOf("/opt/software/sof"));
    EXPECT_FALSE(fileExists("/opt/software/1.2.4"));
    EXPECT_FALSE(fileExists("/opt/software2"));  // the backup is only replaced by a checked package
}

// The library package of the running version installed again (the same
// package from a stick): its folder is replaced by the new copy and kept,
// and "lib" points at it whole; the printer starts again.
TEST_F(Installer, TheRunningLibraryVersionAgainKeepsLibWhole)
{
    // The case depends on populate() having linked 2.0.0; with any other version this would be an
    // ordinary update.
    ASSERT_EQ("2.0.0", installed::linkOf("/opt/library/lib"));
    updatepkg::Package lib;
    // The version and the link name stay the same, so only the word "again" in the content can
    // show that the new copy replaced the old one.
    lib.file("libx.so.2", "library 2.0.0 again\n").link("libx.so", "libx.so.2");
    EXPECT_EQ("", install({{kvupserver::PACKAGE_LIBRARY, package(kvupserver::PACKAGE_LIBRARY, "2.0.0", lib)}}));
    EXPECT_EQ("2.0.0", installed::linkOf("/opt/library/lib"));
    EXPECT_TRUE(updatepkg::completeVersion("/opt/library/2.0.0"));
    EXPECT_EQ("library 2.0.0 again\n", readFile("/opt/library/lib/libx.so.2"));
    EXPECT_EQ("1.2.3", installed::linkOf("/opt/software/sof"));
}

TEST_F(Installer, KernelAndControlPackages)
{
    // The boot partition as the board shows it (see the kernel install tests).
    ::mkdir("/media/mmcblk0p1", 0755);
    // For tmpfs the source is only a label, but it makes the mount table show the device name at
    // this path. The 4 MB hold the old kernel and the 300000-byte image.
    ASSERT_EQ(0, ::mount("/dev/mmcblk0p1", "/media/mmcblk0p1", "tmpfs", 0, "size=4m"));
    writeFile("/media/mmcblk0p1/uImage", "old kernel");
    updatepkg::Package kernel;
    kernel.file("uImage", std::string(300000, 'k')).file("boot.scr", "boot script");
    updatepkg::Package control;
    control.file("vme", "#!/bin/sh\nexit 0\n").file("lattice.vme", "control 1.3.1\n");
    const UpdateWork::PackageSet set = {
        {kvupserver::PACKAGE_KERNEL, package(kvupserver::PACKAGE_KERNEL, "3.0.1", kernel)},
        {kvupserver::PACKAGE_CONTROL, package(kvupserver::PACKAGE_CONTROL, "1.3.1", control)}};
    EXPECT_EQ("", install(set));
    EXPECT_EQ(std::string(300000, 'k'), readFile("/media/mmcblk0p1/uImage"));
    EXPECT_EQ("boot script", readFile("/media/mmcblk0p1/boot.scr"));
    EXPECT_EQ("1.3.1", installed::linkOf("/opt/control/ctl"));
    EXPECT_TRUE(updatepkg::completeVersion("/opt/control/1.3.1"));
    EXPECT_TRUE(updatepkg::completeVersion("/opt/control/1.0.0"));  // control versions are kept
    SystemManager* sm = &testSystem();
    // Asked of a new UpdateWork whose work() never ran, so the answer cannot come from state kept
    // in the object that did the install.
    EXPECT_TRUE(UpdateWork(set, "UDisk", sm->kernelInstaller(), sm->versions()).controlInstalled());
    ::umount2("/media/mmcblk0p1", MNT_DETACH);

    // Without a boot partition the kernel is not installed and nothing after it runs.
    updatepkg::Package sw;
    // The unmount leaves the mount point behind as a plain folder, so the failure below also shows
    // that the folder alone does not count as a boot partition.
    software(sw, "1.2.4");
    updatepkg::Package k2;
    k2.file("uImage", "k");
    EXPECT_EQ("install kernel failed",
              install({{kvupserver::PACKAGE_KERNEL, package(kvupserver::PACKAGE_KERNEL, "3.0.2", k2)},
                       {kvupserver::PACKAGE_SOFTWARE, package(kvupserver::PACKAGE_SOFTWARE, "1.2.4", sw)}}));
    EXPECT_EQ("1.2.3", installed::linkOf("/opt/software/sof"));
}

TEST_F(Installer, AnOlderVersionFromAStickSetsTheRunningOneAside)
{
    // Replaces the versions from SetUp before the first install reads them: 1.9.0 is running and a
    // 0.0.0 folder is already there.
    ASSERT_TRUE(installed::populate("1.9.0", {"1.9.0", "0.0.0"}, "bin"));
    updatepkg::Package p;
    software(p, "1.10.0");
    // "1.10.0" is lower than "1.9.0" byte by byte, as the folders are read.
    const DownloadItem item = package(kvupserver::PACKAGE_SOFTWARE, "1.10.0", p);
    EXPECT_EQ("", install({{kvupserver::PACKAGE_SOFTWARE, item}}));
    EXPECT_EQ("1.10.0", installed::linkOf("/opt/software/sof"));
    EXPECT_TRUE(updatepkg::completeVersion("/opt/software/1.10.0"));
    // Compared by bytes, '1' sorts before '9' at the third character, so 1.10.0 counts as the
    // older one. The running 1.9.0 is then moved to 0.0.0 in place of the folder that was there,
    // and its readme still says 1.9.0.
    EXPECT_FALSE(fileExists("/opt/software/1.9.0"));
    EXPECT_TRUE(updatepkg::completeVersion("/opt/software/0.0.0"));
    EXPECT_EQ("software 1.9.0\n", readFile("/opt/software/0.0.0/bin/readme"));
}

// A power cut between any two steps: the installer is stopped after step k
// and killed; the tree must still run (every link on a complete version),
// and the install done again afterwards ends with the new versions.
TEST_F(Installer, KilledBetweenAnyTwoStepsTheMachineKeepsACompleteLinkedVersion)
{
    // One update to be cut at each of its steps. The set is a function, so each install gets a
    // newly made PackageSet, and "after" also lists links the update must leave alone, such as lib
    // and ctl in the second case.
    struct Case {
        const char* what;
        std::string current;  // running software version
        std::function<UpdateWork::PackageSet()> set;
        std::map<std::string, std::string> after;  // link -> version
    };
    updatepkg::Package lib, sw, ctl, same;
    lib.file("libx.so.2", "library 2.1.0\n");
    software(sw, "1.2.4");
    ctl.file("vme", "#!/bin/sh\nexit 0\n").file("lattice.vme", "control 1.3.1\n");
    same.file("bin/readme", "software 1.2.3 again\n");
    // The package files are built once and shared by all the installs below, so the installer has
    // to leave them usable for the next run.
    const DownloadItem libItem = package(kvupserver::PACKAGE_LIBRARY, "2.1.0", lib);
    const DownloadItem swItem = package(kvupserver::PACKAGE_SOFTWARE, "1.2.4", sw);
    const DownloadItem ctlItem = package(kvupserver::PACKAGE_CONTROL, "1.3.1", ctl);
    const DownloadItem sameItem = package(kvupserver::PACKAGE_SOFTWARE, "1.2.3", same,
                                          "Tessel6K-software-1.2.3-2.tar.xz");
    std::vector<Case> cases = {
        {"library, software and control", "1.2.3",
         [&] {
             return UpdateWork::PackageSet{{kvupserver::PACKAGE_LIBRARY, libItem},
                                           {kvupserver::PACKAGE_SOFTWARE, swItem},
                                           {kvupserver::PACKAGE_CONTROL, ctlItem}};
         },
         {{"/opt/library/lib", "2.1.0"}, {"/opt/software/sof", "1.2.4"}, {"/opt/control/ctl", "1.3.1"}}},
        {"the running version again", "1.2.3",
         [&] { return UpdateWork::PackageSet{{kvupserver::PACKAGE_SOFTWARE, sameItem}}; },
         {{"/opt/library/lib", "2.0.0"}, {"/opt/software/sof", "1.2.3"}, {"/opt/control/ctl", "1.0.0"}}},
    };
    auto linksComplete = [](std::string& why) {
        for (const char* link : {"/opt/library/lib", "/opt/software/sof", "/opt/control/ctl"}) {
            const std::string target = installed::linkOf(link);
            // The link target is a bare version name, so it is joined to the link's own folder:
            // /opt/software/sof with target 1.2.4 gives /opt/software/1.2.4. An empty target is
            // rejected separately, because the path would then be the parent folder.
            const std::string dir = std::string(link).substr(0, std::string(link).rfind('/')) + "/" + target;
            if (target.empty() || !updatepkg::completeVersion(dir)) {
                why = std::string(link) + " -> '" + target + "'";
                return false;
            }
        }
        return true;
    };
    for (const Case& c : cases) {
        // The steps of one whole install.
        ASSERT_TRUE(installed::populate(c.current, {c.current}, "bin"));
        // An uninterrupted run records the step names; their number sets the range of k, and the
        // names go into the failure messages.
        std::vector<std::string> steps;
        ASSERT_EQ("", install(c.set(), "UDisk", [&](const std::string& s) { steps.push_back(s); })) << c.what;
        // With few or no steps reported, the loop below would pass while checking next to nothing.
        ASSERT_GT(steps.size(), 10u) << c.what;
        for (size_t k = 1; k <= steps.size(); ++k) {
            // Each cut starts from the same fresh tree, because the previous round ended with the
            // update installed.
            ASSERT_TRUE(installed::populate(c.current, {c.current}, "bin"));
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            // The child works on its own copy of the memory but on the same file system. The
            // observer counts its calls and stops the process at call k, so with k = 3 the first
            // three steps are reported and the fourth never starts. _exit keeps a child that gets
            // through from running the rest of the test program.
            if (pid == 0) {
                size_t n = 0;
                install(c.set(), "UDisk", [&](const std::string&) {
                    if (++n == k)
                        ::raise(SIGSTOP);
                });
                ::_exit(0);
            }
            int status = 0;
            // WUNTRACED makes waitpid return for a stopped child too; without it the wait would
            // never end. If the child exits before step k, the next check fails instead of taking
            // a finished install for a cut one. The second waitpid, after the kill, reaps the
            // child.
            ASSERT_EQ(pid, ::waitpid(pid, &status, WUNTRACED));
            ASSERT_TRUE(WIFSTOPPED(status)) << c.what << ", step " << k;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            std::string why;
            EXPECT_TRUE(linksComplete(why)) << c.what << ": cut after step " << k << " (" << steps[k - 1]
                                            << "): " << why;
            // After the restart the update is done again and completes.
            EXPECT_EQ("", install(c.set())) << c.what << ", step " << k;
            // The second install ran without another populate(), so it started from whatever the
            // cut left, half-made folders included.
            for (const auto& l : c.after)
                EXPECT_EQ(l.second, installed::linkOf(l.first)) << c.what << ", step " << k;
            EXPECT_TRUE(linksComplete(why)) << c.what << ", step " << k << ": " << why;
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to come before InitGoogleTest, which removes its own flags from argv, so that
    // runFromTree sees the arguments as they were given.
    installed::runFromTree(argv, "bin");
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
