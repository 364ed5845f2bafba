// The system services as their owner makes them, on a simulated board: the
// /proc readers run for real (with canned /proc files bound in where a value
// matters), the settings give the serial, the language and the machine's
// size.
#include "SystemBoardFixture.h"
#include "system/LanguageService.h"
#include "system/SystemInfo.h"
#include "system/SystemManager.h"
#include "system/UpdateClient.h"
#include "system/VersionInfo.h"

using namespace kvupserver;


// Canned /proc files, settings and a replaceable control version source are put in place first,
// and then a SystemManager is built on top of them. The tests query it through versions(),
// systemInfo(), updates() and languages(), and look in the log for what was written on the way.
// Version texts are checked twice: as plain strings from versions() and as number records in
// checkUpdateParams(). The machine size text needs just the settings and no manager.
TEST_F(SystemBoard, ReadersTakeTheMachineFromProcAndTheSettings)
{
    bindOver("/proc/meminfo", "MemTotal:         101000 kB\nMemFree:           50000 kB\n");
    bindOver("/proc/version",
             "Linux version 3.4.39-svn1234 (builder@host) (gcc version 4.6.3) #1 PREEMPT\n");
    bindOver("/proc/cpuinfo", "Processor\t: ARMv7 Processor rev 5 (v7l)\nHardware\t: sun8i\n"
                              "Serial\t\t: 123456780a1b2c3o\n");
    writeFile("/data/etc/serial", "[General]\nMachine=SN-0042\n");
    cfg->machineSelrial = "AB12";
    // The source is set on the class, not on an object, so it can be in place before the manager
    // exists and has to be taken out again at the end of the test.
    VersionInfo::setControlVersionSource([](std::string& text) {
        text = "V1.3";
        return 0;
    });

    {
        // The inner scope ends the manager's life before the log is read, because "Leave
        // SystemManager" is expected there as well.
        SystemManager sm;
        EXPECT_EQ("4.0.0", sm.versions().hardwareVersion());
        EXPECT_EQ("1234", sm.versions().kernelVersion());
        EXPECT_EQ("V1.3", sm.versions().controlVersion());
        // "12" is the end of the machine serial AB12; the rest is the last eight characters of the
        // CPU serial, 0a1b2c3o, in capitals with O turned into Q.
        EXPECT_EQ("120A1B2C3Q", sm.systemInfo().uniqueId());
        // No version directories beside the test program.
        EXPECT_EQ("0.0.0", sm.versions().firmwareVersion());

        const CheckUpdateParams p = sm.updates().checkUpdateParams();
        EXPECT_EQ("SN-0042", p.sn);
        EXPECT_EQ("010F", p.pid);
        EXPECT_EQ("Tessel6K", p.name);
        EXPECT_EQ(4u, p.vid.size());
        EXPECT_EQ(4, p.hardwareVersion.major);
        ASSERT_EQ(4u, p.packageVersions.size());
        // Rows are indexed by package type. Kernel "1234" gives 1.2.3 from its first three digits,
        // control "V1.3" gives 1.3.0, and the other two stay at zero because no version
        // directories exist.
        const int expect[4][3] = {{1, 2, 3}, {1, 3, 0}, {0, 0, 0}, {0, 0, 0}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(i, p.packageVersions[i].type);
            EXPECT_EQ(expect[i][0], p.packageVersions[i].major) << i;
            EXPECT_EQ(expect[i][1], p.packageVersions[i].minor) << i;
            EXPECT_EQ(expect[i][2], p.packageVersions[i].patch) << i;
        }

        // Asking again reads the FPGA again.
        VersionInfo::setControlVersionSource([](std::string& text) {
            text = "V2.1";
            return 0;
        });
        // The plain call still returns the text read earlier although the source has changed;
        // passing true runs the new source.
        EXPECT_EQ("V1.3", sm.versions().controlVersion());
        EXPECT_EQ("V2.1", sm.versions().controlVersion(true));
    }
    VersionInfo::setControlVersionSource(nullptr);

    const std::string log = logText();
    EXPECT_NE(std::string::npos, log.find("getUniqueID [120A1B2C3Q]"));
    EXPECT_NE(std::string::npos, log.find("Kernel Version: 1234"));
    EXPECT_NE(std::string::npos, log.find("Enter SystemManager"));
    EXPECT_NE(std::string::npos, log.find("Leave SystemManager"));
}

TEST_F(SystemBoard, ReadersFallBackWithoutAnFpgaOrASerial)
{
    bindOver("/proc/meminfo", "MemTotal:         100999 kB\n");
    bindOver("/proc/version", "Linux version 6.1.0-18-amd64 (debian)\n");
    bindOver("/proc/cpuinfo", "processor\t: 0\n");
    ::unlink("/data/etc/serial");
    cfg->machineSelrial = "";

    SystemManager sm;
    EXPECT_EQ("2.0.0", sm.versions().hardwareVersion());
    EXPECT_EQ("18", sm.versions().kernelVersion());
    EXPECT_EQ("ERR", sm.versions().controlVersion());
    // An empty machine serial gives "00" and an absent CPU serial gives eight F.
    EXPECT_EQ("00FFFFFFFF", sm.systemInfo().uniqueId());
    const CheckUpdateParams p = sm.updates().checkUpdateParams();
    EXPECT_EQ("Unknown", p.sn);
    ASSERT_EQ(4u, p.packageVersions.size());
    EXPECT_EQ(0, p.packageVersions[0].major);  // revision "18" is too short
    EXPECT_EQ(1, p.packageVersions[1].major);  // "ERR" gives 1.0.0
    EXPECT_EQ(0, p.packageVersions[1].minor);
    const std::string log = logText();
    EXPECT_NE(std::string::npos, log.find("Error Kernel Revision: 18"));
    EXPECT_NE(std::string::npos, log.find("Error Control Version: ERR"));
}

TEST_F(SystemBoard, MachineSizeTextInItsShortestForm)
{
    cfg->Width = 200;
    cfg->Height = 120;
    // Each size is divided by 100 and loses its trailing zeros: 200 becomes 2, 120 becomes 1.2.
    cfg->ZLength = 200;
    EXPECT_EQ("2x1.2x2", SystemManager::machineSizeText());
}

TEST_F(SystemBoard, LanguageSetsTheCodePageEvenWhenTheFileIsMissing)
{
    cfg->Language = "en_US";
    SystemManager sm;
    EXPECT_EQ("en_US", sm.languages().language());
    EXPECT_EQ("437", sm.languages().codePage());

    // A missing translation file gives -1 and leaves language() as it was, yet the code page
    // already follows the requested language.
    EXPECT_EQ(-1, sm.languages().loadLanguage("ja_JP"));
    EXPECT_EQ("936", sm.languages().codePage());
    EXPECT_EQ("en_US", sm.languages().language());
    EXPECT_EQ(-1, sm.languages().loadLanguage("de_DE"));
    EXPECT_EQ("437", sm.languages().codePage());
    EXPECT_EQ(0, sm.languages().loadLanguage("en_US"));
    EXPECT_EQ("en_US", sm.languages().language());
    const auto lines = logLinesWith("CodePage: ");
    // One line for each loadLanguage() call, in call order; building the manager adds none.
    EXPECT_EQ((std::vector<std::string>{"CodePage: 936", "CodePage: 437", "CodePage: 437"}), lines);
    EXPECT_EQ(2u, logLinesWith("Translate File Not Exist").size());
}

TEST_F(SystemBoard, DropCachesWritesToTheKernel)
{
    // The bound file takes the write in place of the kernel's own, and its different start value
    // shows that dropCaches() really wrote.
    bindOver("/proc/sys/vm/drop_caches", "0\n");
    SystemManager sm;
    sm.systemInfo().dropCaches();
    EXPECT_EQ("1\n", readFile("/proc/sys/vm/drop_caches"));
}
