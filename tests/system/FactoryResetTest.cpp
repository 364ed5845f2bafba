// The factory reset's steps (FactoryReset) on their own, on the files of a
// settings folder and a print queue of the test's own, with a language
// service and a machine-name notice of the test's own: what each step
// erases, resets, keeps and announces, a printer with nothing to erase, the
// links a model folder may hold, and a model folder that cannot be made
// again. The reset as the user runs it, through the settings screen, is in
// the settings screens' tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include "LogCapture.h"
#include "TempDir.h"
#include "core/MachineConfig.h"
#include "core/PathManager.h"
#include "core/Singleton.h"
#include "support/QtFromStd.h"
#include "support/UsedPrinter.h"
#include "system/FactoryReset.h"
#include "system/LanguageService.h"
#include "system/MachineNameNotice.h"

namespace {

// A Japanese translation of one text, so a language other than the default
// one is loaded before a reset.
const char* const kJapaneseTs = R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context><name>FactoryResetTest</name>
  <message><source>Settings</source><translation>設定</translation></message>
</context>
</TS>
)";

// The print queue's folder after a reset: its thumbnail folders, empty.
const std::vector<std::string> kFreshQueue = {"model/.thumb/", "model/.thumb/internal-history/",
                                              "model/.thumb/internal/"};

QString settingsText()
{
    return QCoreApplication::translate("FactoryResetTest", "Settings");
}

MachineConfig* config()
{
    return Singleton<MachineConfig>::instance();
}

// The path table and the configuration pointed at a folder of the test's
// own (both put back at the end): "etc" for the settings, "model" and
// "model-history" with their thumbnail folders, "translations".
class FactoryResetFiles : public testing::Test {
protected:
    void SetUp() override
    {
        PathManager* paths = Singleton<PathManager>::instance();
        for (int id = 0; id < _PATH_COUNT; ++id)
            m_saved.push_back(paths->get(PathId(id)));
        // The board's settings files, whole: what the configuration goes back
        // to at the end.
        config()->initialize(paths->get(PATH_ETC).toStdString());
        const std::map<PathId, std::string> mine = {
            {PATH_ETC, "etc"},
            {PATH_DATA_ETC, "etc"},
            {PATH_CONFIG, "etc/config"},
            {PATH_WIFI_CFG, "etc/wifi.cfg"},
            {PATH_WIFI_PASS_CFG, "etc/wifipass.cfg"},
            {PATH_MODEL, "model"},
            {PATH_MODEL_HISTORY, "model-history"},
            {PATH_THUMB_INTERNAL, "model/.thumb/internal"},
            {PATH_THUMB_HISTORY, "model/.thumb/internal-history"},
            {PATH_TRANSLATION, "translations"},
        };
        for (const auto& [id, rel] : mine)
            paths->set(id, q(at(rel)));
        for (const char* dir : {"etc", "translations"})
            ASSERT_EQ(0, ::mkdir(at(dir).c_str(), 0755)) << dir;
        config()->initialize(at("etc"));
    }

    void TearDown() override
    {
        PathManager* paths = Singleton<PathManager>::instance();
        for (int id = 0; id < _PATH_COUNT; ++id)
            paths->set(PathId(id), m_saved[size_t(id)]);
        config()->initialize(paths->get(PATH_ETC).toStdString());
    }

    std::string at(const std::string& rel) const { return root.file(rel); }

    // The Japanese translation compiled into the translations folder.
    void compileJapanese()
    {
        writeFile(at("translations/lumeria_ja_JP.ts"), kJapaneseTs);
        QProcess lrelease;
        lrelease.start(QStringLiteral("lrelease"), {q(at("translations/lumeria_ja_JP.ts")), QStringLiteral("-qm"),
                                                    q(at("translations/lumeria_ja_JP.qm"))});
        ASSERT_TRUE(lrelease.waitForFinished(60000));
        ASSERT_EQ(0, lrelease.exitCode()) << lrelease.readAllStandardError().toStdString();
    }

    // What the factory set, with the hotspot's own passphrase and the light
    // mask.
    void factorySets()
    {
        factorySettings(*config());
        writeFile(at("etc/hotspot-default.cfg"), "factory-passphrase\n");
        writeFile(at("etc/mask_SN-TEST-7.png"), "mask");
    }

    // What a user left: settings, passwords, a network to join, models in
    // the queue and the history with their thumbnails.
    void userLeaves()
    {
        config()->Language = std::string("ja_JP");
        config()->WifiStatus = 2;
        userSettings(*config(), at("etc"));
        for (const char* dir : {"model/.thumb/internal", "model/.thumb/internal-history", "model-history"})
            ASSERT_TRUE(QDir().mkpath(q(at(dir)))) << dir;
        writeFile(at("model/cube.svgx"), "model");
        writeFile(at("model/.thumb/internal/cube.png"), "thumb");
        writeFile(at("model/.thumb/internal-history/done.png"), "thumb");
        writeFile(at("model-history/done.qsl"), "model");
    }

    // Everything under rel ("" for the whole folder), sorted, folders
    // ending in "/"; links are not followed.
    std::vector<std::string> tree(const std::string& rel) const
    {
        std::vector<std::string> out;
        const std::function<void(const std::string&)> walk = [&](const std::string& dir) {
            for (const std::string& name : listDir(at(dir))) {
                const std::string path = dir.empty() ? name : dir + "/" + name;
                struct stat st;
                const bool folder = ::lstat(at(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
                out.push_back(path + (folder ? "/" : ""));
                if (folder)
                    walk(path);
            }
        };
        walk(rel);
        std::sort(out.begin(), out.end());
        return out;
    }

    // Every file of the folder with its bytes.
    std::map<std::string, std::string> files() const
    {
        std::map<std::string, std::string> out;
        for (const std::string& path : tree(""))
            if (path.back() != '/')
                out[path] = readFile(at(path));
        return out;
    }

    // The print queue and the history as a reset leaves them: the four
    // folders, nothing in them.
    void expectEmptyModelFolders() const
    {
        EXPECT_EQ(kFreshQueue, tree("model"));
        EXPECT_EQ(std::vector<std::string>{}, tree("model-history"));
        struct stat st;
        EXPECT_TRUE(::stat(at("model-history").c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    }

    TempDir root;
    LanguageService languages{QStringLiteral("en_US")};
    MachineNameNotice machineName;
    QStringList announced;

private:
    std::vector<QString> m_saved;
};

}  // namespace

// Each step on a printer a user has used: its own files go, its own
// settings go back to their defaults (read back as the next start reads
// them), everything else stays byte for byte; only the settings step
// switches the running program to the default language and announces the
// default name, once.
TEST_F(FactoryResetFiles, EachStepChangesItsOwnFilesAndKeepsTheRest)
{
    compileJapanese();
    factorySets();
    QObject::connect(&machineName, &MachineNameNotice::sig_machineNameChange,
                     [this](const QString& name) { announced << name; });
    const MachineConfig defaults;

    struct Step {
        const char* what;
        std::function<bool()> run;
        std::vector<std::string> gone;
        bool settingsReset;
        bool hotspotPasswordCleared;
    } steps[] = {
        {"passwords", [] { return FactoryReset::erasePasswords(); }, {"etc/wifipass.cfg", "etc/wifi.cfg"}, false, true},
        {"settings",
         [this] {
             return FactoryReset::resetSettings(languages,
                                                [this](const QString& name) { machineName.announce(name); });
         },
         {"etc/config", "etc/KVCloudRegCode.txt"},
         true,
         true},
        {"models",
         [] { return FactoryReset::eraseModels(); },
         {"model/cube.svgx", "model/.thumb/internal/cube.png", "model/.thumb/internal-history/done.png",
          "model-history/done.qsl"},
         false,
         false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        userLeaves();
        ASSERT_EQ(0, languages.loadLanguage(QStringLiteral("ja_JP")));
        ASSERT_EQ("設定", settingsText().toStdString());
        announced.clear();
        const std::map<std::string, std::string> before = files();

        EXPECT_TRUE(step.run());

        std::map<std::string, std::string> after = files();
        for (const auto& [path, content] : before) {
            SCOPED_TRACE(path);
            const bool gone = std::find(step.gone.begin(), step.gone.end(), path) != step.gone.end();
            EXPECT_EQ(!gone, after.count(path) == 1);
            const bool rewritten = (path == "etc/General.json" && step.settingsReset) ||
                                   (path == "etc/WiFiConfig.json" && step.hotspotPasswordCleared);
            if (!gone && !rewritten) {
                EXPECT_EQ(content, after[path]);
            }
        }
        EXPECT_EQ(before.size() - step.gone.size(), after.size());
        if (std::string(step.what) == "models")
            expectEmptyModelFolders();

        MachineConfig stored;
        ASSERT_EQ(0, stored.loadGeneral(at("etc/General.json")));
        ASSERT_EQ(0, stored.loadWiFiConfig(at("etc/WiFiConfig.json")));
        if (step.settingsReset) {
            EXPECT_EQ(defaults.Language.get(), stored.Language.get());
            EXPECT_EQ(defaults.MachineName.get(), stored.MachineName.get());
            EXPECT_EQ(defaults.WifiFlag, stored.WifiFlag);
            EXPECT_EQ(defaults.KeyToneFlag, stored.KeyToneFlag);
            EXPECT_EQ("", stored.HotspotSSID.get());
            EXPECT_EQ(0, stored.WifiStatus);
            // The service settings of the same file stay.
            EXPECT_TRUE(stored.TestNetFlag);
            EXPECT_TRUE(stored.DoorFlag);
            EXPECT_EQ("https://cloud.example.net", stored.CloudServerAddr.get());
            EXPECT_EQ(defaults.MachineType.get(), stored.MachineType.get());
        } else {
            EXPECT_EQ("Tessel-AP", stored.HotspotSSID.get());
            EXPECT_EQ(2, stored.WifiStatus);
        }
        EXPECT_EQ(step.hotspotPasswordCleared ? "" : "hotspot-secret", stored.HotspotPWD.get());
        if (step.hotspotPasswordCleared) {
            EXPECT_EQ(std::string::npos, after["etc/WiFiConfig.json"].find("hotspot-secret"));
        }
        // The running configuration is what the files say.
        EXPECT_EQ(stored.MachineName.get(), config()->MachineName.get());
        EXPECT_EQ(stored.HotspotPWD.get(), config()->HotspotPWD.get());
        EXPECT_EQ(10050u, config()->XScale);
        EXPECT_EQ("SN-TEST-7", config()->machineSelrial.get());

        // The running program: the default language at once (no Japanese
        // text left), the default name announced.
        const bool english = step.settingsReset;
        EXPECT_EQ(english ? "en_US" : "ja_JP", languages.language().toStdString());
        EXPECT_EQ(english ? "437" : "936", languages.codePage().toStdString());
        EXPECT_EQ(english ? "Settings" : "設定", settingsText().toStdString());
        EXPECT_EQ(english ? QStringList{q(defaults.MachineName.get())} : QStringList(), announced);
    }
}

// A printer that was never set up: no password, no network, no registration,
// no model folder. Every step runs without an announcer and creates none of
// the files it erases; the hotspot's file is left as it is when its
// password is already empty; the model folders are there afterwards.
TEST_F(FactoryResetFiles, APrinterWithNothingToEraseGetsNothingNew)
{
    writeFile(at("etc/WiFiConfig.json"), "{ \"HotspotSSID\" : \"Tessel-AP\", \"WifiStatus\" : 1 }\n");
    ASSERT_EQ(0, config()->loadWiFiConfig(at("etc/WiFiConfig.json")));
    ASSERT_EQ("", config()->HotspotPWD.get());
    const std::string wifiConfig = readFile(at("etc/WiFiConfig.json"));

    EXPECT_TRUE(FactoryReset::erasePasswords());
    EXPECT_EQ(wifiConfig, readFile(at("etc/WiFiConfig.json")));

    EXPECT_TRUE(FactoryReset::resetSettings(languages, nullptr));
    EXPECT_EQ("en_US", languages.language().toStdString());
    MachineConfig stored;
    ASSERT_EQ(0, stored.loadGeneral(at("etc/General.json")));
    EXPECT_EQ(MachineConfig().MachineName.get(), stored.MachineName.get());

    EXPECT_TRUE(FactoryReset::eraseModels());
    EXPECT_EQ((std::vector<std::string>{"etc/General.json", "etc/LightIntensitySTA.json", "etc/PrinterConfig.json",
                                        "etc/PrintingPara.json", "etc/Serial", "etc/UsedTime.json",
                                        "etc/WiFiConfig.json"}),
              tree("etc"));
    expectEmptyModelFolders();
}

// Links in the print queue (a file and a folder elsewhere) go with the
// queue; what they point to stays.
TEST_F(FactoryResetFiles, TheModelEraseNeverFollowsALink)
{
    ASSERT_TRUE(QDir().mkpath(q(at("elsewhere/folder"))));
    writeFile(at("elsewhere/kept.svgx"), "kept");
    writeFile(at("elsewhere/folder/inside.svgx"), "inside");
    ASSERT_TRUE(QDir().mkpath(q(at("model/sub"))));
    ASSERT_TRUE(QDir().mkpath(q(at("model-history"))));
    ASSERT_EQ(0, ::symlink(at("elsewhere/kept.svgx").c_str(), at("model/link.svgx").c_str()));
    ASSERT_EQ(0, ::symlink(at("elsewhere/folder").c_str(), at("model/sub/folder").c_str()));
    ASSERT_EQ(0, ::symlink(at("elsewhere").c_str(), at("model-history/all").c_str()));

    FactoryReset::eraseModels();

    expectEmptyModelFolders();
    EXPECT_EQ("kept", readFile(at("elsewhere/kept.svgx")));
    EXPECT_EQ("inside", readFile(at("elsewhere/folder/inside.svgx")));
}

// A model folder that cannot be made again (a file stands where its parent
// should be): the error is logged, not the success, and the other folders
// are made all the same.
TEST_F(FactoryResetFiles, AModelFolderThatCannotBeMadeAgainIsLogged)
{
    writeFile(at("blocked"), "a file, not a folder");
    Singleton<PathManager>::instance()->set(PATH_MODEL_HISTORY, q(at("blocked/model-history")));
    ASSERT_TRUE(QDir().mkpath(q(at("model"))));
    writeFile(at("model/cube.svgx"), "model");
    testlog::LogCapture log;

    EXPECT_FALSE(FactoryReset::eraseModels());

    const std::vector<std::string> lines = log.take();
    EXPECT_TRUE(
        testlog::contains(lines, "ERRO Factory reset: model files erased, a model folder could not be made again"))
        << testing::PrintToString(lines);
    EXPECT_FALSE(testlog::contains(lines, "INFO Factory reset: model files erased"));
    EXPECT_EQ(kFreshQueue, tree("model"));
    EXPECT_EQ("a file, not a folder", readFile(at("blocked")));
}

// A settings file that cannot be written (a folder stands where the writer
// puts the new text before it replaces the file): the step that saves it
// fails, names the file in the log instead of its line of success, leaves
// the file as it was and still does the rest of its work.
TEST_F(FactoryResetFiles, ASettingsFileThatCannotBeSavedFailsItsStep)
{
    factorySets();
    const struct {
        const char* step;
        const char* blocked;
        const char* success;
        std::vector<std::string> gone;
    } cases[] = {
        {"passwords", "etc/WiFiConfig.json", "Factory reset: passwords erased", {"etc/wifipass.cfg", "etc/wifi.cfg"}},
        {"settings", "etc/General.json", "Factory reset: settings back to their defaults",
         {"etc/config", "etc/KVCloudRegCode.txt"}},
        {"settings", "etc/WiFiConfig.json", "Factory reset: settings back to their defaults",
         {"etc/config", "etc/KVCloudRegCode.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.step) + ", " + c.blocked);
        userLeaves();
        announced.clear();
        ASSERT_TRUE(QDir().mkpath(q(at(std::string(c.blocked) + ".tmp/in-the-way"))));
        const std::string before = readFile(at(c.blocked));
        testlog::LogCapture log;

        const bool done = std::string(c.step) == "passwords"
                              ? FactoryReset::erasePasswords()
                              : FactoryReset::resetSettings(languages, [this](const QString& name) {
                                    announced << name;
                                });

        EXPECT_FALSE(done);
        const std::vector<std::string> lines = log.take();
        EXPECT_TRUE(testlog::contains(lines, "ERRO Factory reset: " + at(c.blocked) + " could not be saved"))
            << testing::PrintToString(lines);
        EXPECT_FALSE(testlog::contains(lines, std::string("INFO ") + c.success)) << testing::PrintToString(lines);
        EXPECT_EQ(before, readFile(at(c.blocked)));
        for (const std::string& gone : c.gone)
            EXPECT_FALSE(QFileInfo::exists(q(at(gone)))) << gone;
        if (std::string(c.step) == "settings") {
            EXPECT_EQ("en_US", languages.language().toStdString());
            EXPECT_EQ(QStringList{q(MachineConfig().MachineName.get())}, announced);
        }
        ASSERT_TRUE(QDir(q(at(std::string(c.blocked) + ".tmp"))).removeRecursively());
    }
}
