// The log archive: real zip on real files in a temporary folder; what goes in
// and what never does.
#include <gtest/gtest.h>

#include "core/CommandRunner.h"
#include "system/LogArchive.h"
#include "core/MachineConfig.h"
#include "core/Singleton.h"
#include "TempDir.h"

#include <QDir>

#include <set>

namespace {
// Builds archives with LogArchive::make from files written into a temporary folder, then lists
// what zip stored and compares it with the names expected. printerFiles() lays ordinary settings
// and logs beside files that hold secrets, and members() turns the listing back into paths
// relative to the folder, so the order is printerFiles(), make(), members(). The name test needs
// no files: it sets the serial in the shared MachineConfig, reads archiveName() and empties the
// serial again.
struct Archive : testing::Test {
    TempDir dir;
    std::string root() const { return dir.path(); }

    void file(const std::string& rel, const std::string& text = "x")
    {
        // Drops the last path component, so "data/etc/config/a.json" creates data/etc/config and
        // its parents before the file is written.
        QDir().mkpath(QString::fromStdString(dir.file(rel)).section(QLatin1Char('/'), 0, -2));
        writeFile(dir.file(rel), text);
    }
    // The archive's members, relative to the temporary folder.
    std::set<std::string> members(const std::string& zip)
    {
        const CommandRunner::Result r = CommandRunner::run({"zipinfo", "-1", zip}, 10000);
        EXPECT_EQ(r.status, 0) << r.output;
        std::set<std::string> out;
        // zip stores an absolute path without its leading slash, so a root of "/tmp/x" is looked
        // for as "tmp/x/".
        const std::string prefix = root().substr(1) + "/";
        for (const std::string& line : splitLines(r.output)) {
            if (line.empty() || line.back() == '/')
                continue;  // folders
            EXPECT_EQ(line.compare(0, prefix.size(), prefix), 0) << line;
            out.insert(line.substr(prefix.size()));
        }
        return out;
    }
    // A settings folder and a log folder as the printer keeps them, with
    // every secret it may hold.
    void printerFiles()
    {
        for (const char* f : {"data/etc/General.json", "data/etc/PrinterConfig.json", "data/etc/serial",
                              "data/etc/config/a.json", "data/var/Tessel6K.log", "data/var/old.log",
                              "data/var/notes.txt", "data/var/name with \"quote\" $(touch pwned).log"})
            file(f);
        for (const char* f : {"data/etc/wifipass.cfg", "data/etc/wifi.cfg", "data/etc/wifi.cfg.tmp",
                              "data/etc/WiFiConfig.json", "data/etc/WiFiConfig.json.tmp", "data/etc/KVCloudRegCode.txt",
                              "data/etc/logmail.cfg", "data/etc/wifipass.cfg.lock", "data/etc/config/wifi.cfg",
                              "data/var/hostapd.conf"})
            file(f, "secret");
    }
};
}  // namespace

TEST_F(Archive, SecretsNeverGoIn)
{
    printerFiles();
    const std::string zip = dir.file("out folder/Tessel6K-SN01.zip");
    QDir().mkpath(QString::fromStdString(dir.file("out folder")));
    // An old archive of the same name is replaced, not added to.
    writeFile(zip, "not a zip");
    // Both rows write to the same zip path, so the second also shows that members of the first
    // archive do not linger: notes.txt must be gone.
    struct Case {
        QStringList patterns;
        std::set<std::string> expected;
    } cases[] = {
        // The stick's archive: both folders whole.
        {{QString::fromStdString(root() + "/data/var/*"), QString::fromStdString(root() + "/data/etc/*")},
         {"data/etc/General.json", "data/etc/PrinterConfig.json", "data/etc/serial", "data/etc/config/a.json",
          "data/var/Tessel6K.log", "data/var/old.log", "data/var/notes.txt",
          "data/var/name with \"quote\" $(touch pwned).log"}},
        // The mail's archive: only the logs of the log folder.
        {{QString::fromStdString(root() + "/data/var/*.log"), QString::fromStdString(root() + "/data/etc/*")},
         {"data/etc/General.json", "data/etc/PrinterConfig.json", "data/etc/serial", "data/etc/config/a.json",
          "data/var/Tessel6K.log", "data/var/old.log", "data/var/name with \"quote\" $(touch pwned).log"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LogArchive::make(QString::fromStdString(zip), c.patterns), 0);
        EXPECT_EQ(members(zip), c.expected);
    }
    // The quoted log name would create this file if a shell expanded it, either in the working
    // directory or in the temporary folder.
    EXPECT_FALSE(fileExists("pwned"));
    EXPECT_FALSE(fileExists(dir.file("pwned")));
}

TEST_F(Archive, NothingToArchiveFailsAndLeavesNoFile)
{
    const std::string zip = dir.file("logs.zip");
    writeFile(zip, "old");
    // The pattern matches no file. The old archive must go as well, or it could be taken for the
    // result of this run.
    EXPECT_NE(LogArchive::make(QString::fromStdString(zip), {QString::fromStdString(root() + "/missing/*.log")}), 0);
    EXPECT_FALSE(fileExists(zip));
}

TEST_F(Archive, NameCarriesTheSerialInItsFolder)
{
    auto* config = Singleton<MachineConfig>::instance();
    struct Row {
        const char* serial;
        const char* name;
    } rows[] = {{"SN01", "Tessel6K-SN01.zip"}, {"", "Tessel6K-.zip"}, {"../a/b", "Tessel6K-.._a_b.zip"}};
    // Only the slashes of a serial change: "../a/b" becomes ".._a_b", which names a file and not a
    // path. An empty serial still gives a usable name.
    for (const Row& r : rows) {
        config->machineSelrial = r.serial;
        EXPECT_EQ(LogArchive::archiveName().toStdString(), r.name);
    }
    // The configuration is a singleton and outlives this test, so the serial is put back.
    config->machineSelrial = "";
}
