// What the machine's description (SystemInfo) makes of the texts the /proc
// readers print: the hardware version, the kernel revision, the CPU serial
// and the unique id.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "system/SystemInfo.h"

TEST(SystemReaders, MemorySizeGivesTheHardwareVersion)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {"101000\n", "4.0.0"},   // exactly the limit
        {"100999\n", "2.0.0"},
        {"515000\n", "4.0.0"},
        {"", "2.0.0"},
        {"abc\n", "2.0.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, SystemInfo::hardwareFromMemTotal(c.first)) << c.first.toStdString();
}

TEST(SystemReaders, KernelFieldAndCpuSerial)
{
    EXPECT_EQ("1234", SystemInfo::revisionFromKernelField("svn1234\n"));
    EXPECT_EQ("18", SystemInfo::revisionFromKernelField("18\n"));
    EXPECT_EQ("", SystemInfo::revisionFromKernelField(""));

    EXPECT_EQ("0a1b2c3o", SystemInfo::serialFromCpuLine("123456780a1b2c3o\n"));
    EXPECT_EQ("abcd", SystemInfo::serialFromCpuLine("abcd\n"));
    EXPECT_EQ("", SystemInfo::serialFromCpuLine(""));
}

TEST(SystemReaders, UniqueIdFromTheSerials)
{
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
        EXPECT_EQ(c.id, SystemInfo::makeUniqueID(c.serial, c.cpu)) << c.serial;
}
