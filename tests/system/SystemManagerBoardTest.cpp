// The system manager on a simulated board: the /proc readers and the network
// tools run for real (with canned /proc files bound in where a value
// matters), the update client talks to a real HTTPS fake and nginx on the
// board's loopback, and every signal is checked to arrive on the thread that
// owns the manager (the test's main thread plays the GUI thread).
#include "SystemBoardFixture.h"
#include "system/UsbStickPath.h"

using namespace kvupserver;


TEST_F(SystemBoard, ReadersTakeTheMachineFromProcAndTheSettings)
{
    bindOver("/proc/meminfo", "MemTotal:         101000 kB\nMemFree:           50000 kB\n");
    bindOver("/proc/version",
             "Linux version 3.4.39-svn1234 (builder@host) (gcc version 4.6.3) #1 PREEMPT\n");
    bindOver("/proc/cpuinfo", "Processor\t: ARMv7 Processor rev 5 (v7l)\nHardware\t: sun8i\n"
                              "Serial\t\t: 123456780a1b2c3o\n");
    writeFile("/data/etc/serial", "[General]\nMachine=SN-0042\n");
    cfg->machineSelrial = "AB12";
    SystemManager::setControlVersionSource([](std::string& text) {
        text = "V1.3";
        return 0;
    });

    {
        SystemManager sm;
        EXPECT_EQ("4.0.0", sm.hardwareVersion());
        EXPECT_EQ("1234", sm.kernelVersion());
        EXPECT_EQ("V1.3", sm.controlVersion());
        EXPECT_EQ("120A1B2C3Q", sm.uniqueId());
        // No version directories beside the test program.
        EXPECT_EQ("0.0.0", sm.firmwareVersion());

        const CheckUpdateParams p = sm.checkUpdateParams();
        EXPECT_EQ("SN-0042", p.sn);
        EXPECT_EQ("010F", p.pid);
        EXPECT_EQ("Tessel6K", p.name);
        EXPECT_EQ(4u, p.vid.size());
        EXPECT_EQ(4, p.hardwareVersion.major);
        ASSERT_EQ(4u, p.packageVersions.size());
        const int expect[4][3] = {{1, 2, 3}, {1, 3, 0}, {0, 0, 0}, {0, 0, 0}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(i, p.packageVersions[i].type);
            EXPECT_EQ(expect[i][0], p.packageVersions[i].major) << i;
            EXPECT_EQ(expect[i][1], p.packageVersions[i].minor) << i;
            EXPECT_EQ(expect[i][2], p.packageVersions[i].patch) << i;
        }

        // Asking again reads the FPGA again.
        SystemManager::setControlVersionSource([](std::string& text) {
            text = "V2.1";
            return 0;
        });
        EXPECT_EQ("V1.3", sm.controlVersion());
        EXPECT_EQ("V2.1", sm.controlVersion(true));
    }
    SystemManager::setControlVersionSource(nullptr);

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
    EXPECT_EQ("2.0.0", sm.hardwareVersion());
    EXPECT_EQ("18", sm.kernelVersion());
    EXPECT_EQ("ERR", sm.controlVersion());
    EXPECT_EQ("00FFFFFFFF", sm.uniqueId());
    const CheckUpdateParams p = sm.checkUpdateParams();
    EXPECT_EQ("Unknown", p.sn);
    ASSERT_EQ(4u, p.packageVersions.size());
    EXPECT_EQ(0, p.packageVersions[0].major);  // revision "18" is too short
    EXPECT_EQ(1, p.packageVersions[1].major);  // "ERR" gives 1.0.0
    EXPECT_EQ(0, p.packageVersions[1].minor);
    const std::string log = logText();
    EXPECT_NE(std::string::npos, log.find("Error Kernel Revision: 18"));
    EXPECT_NE(std::string::npos, log.find("Error Control Version: ERR"));
}

TEST_F(SystemBoard, UsbPathIsSignalledOnceAndTheStickHoldsWhatIsBelowIt)
{
    {
        SystemManager sm;
        std::vector<QString> seen;
        QObject::connect(&sm, &SystemManager::sig_usbPathChanged, [&](QString p) { seen.push_back(p); });
        EXPECT_EQ(QString(), sm.factoryFlagFile());
        EXPECT_FALSE(sm.usbStick().holds("/media/sda1/model.svgx"));

        sm.setUsbPath("/media/sda1");
        sm.setUsbPath("/media/sda1");
        EXPECT_EQ(std::vector<QString>{"/media/sda1"}, seen);
        EXPECT_TRUE(sm.usbStick().holds("/media/sda1/model.svgx"));
        EXPECT_FALSE(sm.usbStick().holds("/data/model/model.svgx"));
        EXPECT_EQ("/media/sda1/factory_flag", sm.factoryFlagFile());

        // Read from another thread while the GUI thread changes it.
        std::atomic<bool> done{false};
        std::atomic<int> bad{0};
        std::thread reader([&] {
            while (!done) {
                const QString p = sm.usbPath();
                if (!p.isEmpty() && p != "/media/sda1" && p != "/media/sdb1")
                    ++bad;
            }
        });
        for (int i = 0; i < 2000; ++i)
            sm.setUsbPath(i % 2 ? "/media/sda1" : "/media/sdb1");
        done = true;
        reader.join();
        EXPECT_EQ(0, bad.load());

        seen.clear();
        sm.setUsbPath("");
        EXPECT_EQ(std::vector<QString>{""}, seen);
        EXPECT_FALSE(sm.usbStick().holds("/media/sda1/model.svgx"));
    }
}

TEST_F(SystemBoard, ModelRangeAgainstTheBuildVolume)
{
    cfg->Width = 200;
    cfg->Height = 120;
    cfg->ZLength = 200;
    cfg->ZOffset = 0;
    cfg->printingPara.LiftI.X = 2;
    cfg->printingPara.LiftII.X = 4;  // usable Z: 200 - 6 = 194
    SystemManager sm;
    EXPECT_EQ("2x1.2x2", sm.machineSizeText());

    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> range;
        int out;
    };
    const std::vector<Case> cases = {
        {"inside", {}, 0},
        {"at every bound", {{"minx", "-100"}, {"maxx", "100"}, {"miny", "-60"}, {"maxy", "60"}, {"minz", "0"}, {"maxz", "194"}}, 0},
        {"minx", {{"minx", "-100.5"}}, 1},
        {"maxx", {{"maxx", "100.5"}}, 1},
        {"miny", {{"miny", "-60.5"}}, 1},
        {"maxy", {{"maxy", "60.5"}}, 1},
        {"minz", {{"minz", "-0.01"}}, 1},
        {"maxz", {{"maxz", "194.01"}}, 1},
    };
    for (const Case& c : cases) {
        fixtures::SvgxFile f;
        for (auto& attr : *f.printRange)
            for (const auto& r : c.range)
                if (attr.first == r.first)
                    attr.second = r.second;
        const std::string path = tmp.file(std::string("m-") + c.what + ".svgx");
        ASSERT_TRUE(fixtures::writeSvgx(path, f));
        EXPECT_EQ(c.out, sm.isModelOutOfRange(QString::fromStdString(path))) << c.what;
    }

    // A file that cannot be read never counts as fitting.
    EXPECT_EQ(1, sm.isModelOutOfRange(QString::fromStdString(tmp.file("missing.svgx"))));
    writeFile(tmp.file("junk.svgx"), "not a print file");
    EXPECT_EQ(1, sm.isModelOutOfRange(QString::fromStdString(tmp.file("junk.svgx"))));
}

TEST_F(SystemBoard, LanguageSetsTheCodePageEvenWhenTheFileIsMissing)
{
    cfg->Language = "en_US";
    SystemManager sm;
    EXPECT_EQ("en_US", sm.language());
    EXPECT_EQ("437", sm.codePage());

    EXPECT_EQ(-1, sm.loadLanguage("ja_JP"));
    EXPECT_EQ("936", sm.codePage());
    EXPECT_EQ("en_US", sm.language());
    EXPECT_EQ(-1, sm.loadLanguage("de_DE"));
    EXPECT_EQ("437", sm.codePage());
    EXPECT_EQ(0, sm.loadLanguage("en_US"));
    EXPECT_EQ("en_US", sm.language());
    const auto lines = logLinesWith("CodePage: ");
    EXPECT_EQ((std::vector<std::string>{"CodePage: 936", "CodePage: 437", "CodePage: 437"}), lines);
    EXPECT_EQ(2u, logLinesWith("Translate File Not Exist").size());
}

TEST_F(SystemBoard, DropCachesWritesToTheKernel)
{
    bindOver("/proc/sys/vm/drop_caches", "0\n");
    SystemManager sm;
    sm.dropCaches();
    EXPECT_EQ("1\n", readFile("/proc/sys/vm/drop_caches"));
}
