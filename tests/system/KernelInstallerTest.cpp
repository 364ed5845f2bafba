// The kernel install (KernelInstaller) onto a stand-in boot partition.
#include "SystemCommandsFixture.h"
#include "system/KernelInstaller.h"

namespace {

// The boot partition as the board's mounts show it: "/dev/mmcblk0p1" on
// "/media/mmcblk0p1" (a small tmpfs in place of the FAT partition).
void mountBootPartition(const char* size)
{
    ::mkdir("/media/mmcblk0p1", 0755);
    ASSERT_EQ(0, ::mount("/dev/mmcblk0p1", "/media/mmcblk0p1", "tmpfs", 0, (std::string("size=") + size).c_str()))
        << strerror(errno);
}

std::string bytes(size_t n, char c)
{
    return std::string(n, c);
}

}  // namespace

TEST_F(SystemCommands, KernelInstallReplacesEachFileOnTheBootPartition)
{
    mountBootPartition("4m");
    writeFile("/media/mmcblk0p1/uImage", "old kernel");
    const std::string pkg = tmp.file("kernel");
    ::mkdir(pkg.c_str(), 0755);
    const std::vector<std::pair<std::string, std::string>> files = {
        {"script.bin", bytes(3000, 's')},
        {"uImage", bytes(900000, 'k')},
        {"boot.scr", "setenv bootargs console=ttyS0"},
        {"sun8i-s3-korvane.dtb", bytes(20000, 'd')},
    };
    for (const auto& f : files)
        writeFile(pkg + "/" + f.first, f.second);
    EXPECT_EQ(1, sm->kernelInstaller().installKernel(pkg));
    for (const auto& f : files)
        EXPECT_EQ(f.second, readFile("/media/mmcblk0p1/" + f.first)) << f.first;
    EXPECT_NE(0, ::access("/media/mmcblk0p1/uImage_new", F_OK));

    // Without a kernel image the other files are still installed.
    ::unlink((pkg + "/uImage").c_str());
    writeFile(pkg + "/boot.scr", "new script");
    EXPECT_EQ(1, sm->kernelInstaller().installKernel(pkg));
    EXPECT_EQ("new script", readFile("/media/mmcblk0p1/boot.scr"));
    EXPECT_EQ(bytes(900000, 'k'), readFile("/media/mmcblk0p1/uImage"));
}

TEST_F(SystemCommands, KernelInstallFailsWhenThePartitionIsMissingOrFull)
{
    const std::string pkg = tmp.file("kernel");
    ::mkdir(pkg.c_str(), 0755);
    writeFile(pkg + "/uImage", bytes(300000, 'k'));
    writeFile(pkg + "/boot.scr", "script");

    // No boot partition (the vfat mount of /dev/mmcblk0p1 fails here).
    EXPECT_EQ(0, sm->kernelInstaller().installKernel(pkg));
    EXPECT_EQ(1u, withText(log.take(), "mount /dev/mmcblk0p1 fail").size());
    EXPECT_NE(0, ::access("/media/mmcblk0p1/uImage", F_OK));

    // A partition too small for the new kernel: the old one stays whole.
    mountBootPartition("200k");
    writeFile("/media/mmcblk0p1/uImage", "old kernel");
    EXPECT_EQ(0, sm->kernelInstaller().installKernel(pkg));
    EXPECT_EQ("old kernel", readFile("/media/mmcblk0p1/uImage"));
    EXPECT_NE(0, ::access("/media/mmcblk0p1/uImage_new", F_OK));
    EXPECT_NE(0, ::access("/media/mmcblk0p1/boot.scr", F_OK));  // nothing after the failure
}
