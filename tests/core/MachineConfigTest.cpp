/*
 * Checks the settings store through its files: a test typically writes JSON into a temporary
 * directory, starts a store from it, then looks at the values in memory, the files written back
 * and the warnings on standard error. Starting loads the files, uses the default for a missing,
 * mistyped or out-of-range value, and saves the result, so the disk shows what the store holds.
 * The tables list inputs with the value expected to remain and whether a warning must appear. One
 * later test derives its cases from the default documents themselves.
 */
#include <map>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <json/json.h>

#include "core/MachineConfig.h"
#include "core/PrintingParaRanges.h"
#include "FileSizeLimit.h"
#include "TempDir.h"

namespace {

// The order matters to the restart test, which pairs each name with saved contents by index.
// Serial has no extension although its contents are JSON too.
const char* const kFiles[] = {"General.json",  "PrinterConfig.json", "UsedTime.json",
                              "PrintingPara.json", "Serial",        "WiFiConfig.json",
                              "LightIntensitySTA.json"};

// The expected file, as written from defaults. The cloud address is a build
// setting; the golden General.json holds the stock value.
std::string golden(const std::string& name)
{
    // The macro is a string literal, joined by the compiler with the quotes on either side. A
    // golden file without the stock text is returned unchanged, so the function serves all seven
    // names.
    std::string text = readFile(std::string(GOLDEN_DIR) + "/" + name);
    const std::string stock = "\"http://cloud.lumeria.invalid\"";
    size_t at = text.find(stock);
    if (at != std::string::npos)
        text.replace(at, stock.size(), "\"" PRINTER_CLOUD_SERVER_ADDR "\"");
    return text;
}

mode_t fileMode(const std::string& path)
{
    // A file that can't be examined gives 0, which matches none of the modes the tests expect, so
    // a missing file shows up as a failure. The mask keeps the set-id and sticky bits along with
    // the permissions.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

std::string replaceOnce(std::string text, const std::string& from, const std::string& to)
{
    // Only the first occurrence is changed. If the text is absent the test is marked as failed,
    // since otherwise the unedited text would be compared as if it had been adapted.
    size_t at = text.find(from);
    EXPECT_NE(std::string::npos, at) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Runs body with standard error captured (the log writer is not set up in
// this program, so log lines go there) and returns what was printed.
template <class F>
std::string stderrOf(F&& body)
{
    // Google Test allows one capture of a stream at a time, so body must not capture standard
    // error itself, and calls must not be nested. Capturing standard output inside body is fine.
    testing::internal::CaptureStderr();
    body();
    return testing::internal::GetCapturedStderr();
}

// A store started from dir the way the program starts it.
std::unique_ptr<MachineConfig> start(const std::string& dir)
{
    // initialize both reads the directory and writes the files back, so after this call the files
    // on disk already hold the completed values.
    auto cfg = std::make_unique<MachineConfig>();
    cfg->initialize(dir);
    return cfg;
}

// Sets the process-wide file creation mask for a scope and puts the old one back on leaving it,
// also when an assertion returns early. With mask 002 a file requested with 0666 comes out as
// 0664.
class UmaskGuard {
public:
    explicit UmaskGuard(mode_t m) : m_old(::umask(m)) {}
    ~UmaskGuard() { ::umask(m_old); }

private:
    mode_t m_old;
};

TEST(MachineConfig, EmptyDirectoryGetsTheSevenDefaultFilesByteForByte)
{
    TempDir dir;
    UmaskGuard um(002);
    // The returned store is destroyed at once, so the checks below look only at the disk.
    // WiFiConfig.json is the one file expected with mode 0600; it is the file that holds the
    // hotspot password.
    start(dir.path());
    for (const char* name : kFiles) {
        SCOPED_TRACE(name);
        std::string expected = golden(name);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(expected, readFile(dir.file(name)));
        EXPECT_EQ(std::string(name) == "WiFiConfig.json" ? 0600u : 0664u, fileMode(dir.file(name)));
    }
    // Only the seven files: no temporary file is left behind.
    EXPECT_EQ(7u, listDir(dir.path()).size());
}

TEST(MachineConfig, StartUpTwiceGivesIdenticalFilesAndValues)
{
    TempDir dir;
    // At least one value in each of the seven files is changed below, so a key that is saved but
    // not read back, or the other way round, shows on the second start. The fractions 100.5, 2.5,
    // 7.25 and 3.5 are exact in binary, which keeps rounding out of this test.
    auto first = start(dir.path());
    // Change something in every file, save, and start again from the files.
    first->MachineName = "Bench 2";
    first->LogLevel = 3;
    first->saveGeneral();
    first->Width = 100.5f;
    first->ZMotor.MotorParaII.V = 2.5f;
    first->LimitValue.PrintLayerLimit = 9;
    first->savePrinterConfig();
    first->PrintTime = 7200;
    first->saveUsedTime();
    first->printingPara.Name = "resin A";
    first->printingPara.LiftII.X = 7.25f;
    first->printingPara.Drop_V = 3.5;
    first->savePrintingPara();
    first->machineSelrial = "SN-0042";
    first->saveSerial();
    first->HotspotSSID = "printer-ap";
    first->saveWiFiConfig();
    first->Duty = {"10", "20"};
    first->Lux = {"1.5", "3"};
    first->saveLightIntensitySTA();

    std::vector<std::string> before;
    for (const char* name : kFiles)
        before.push_back(readFile(dir.file(name)));

    // The second start loads and rewrites all seven files. Equal bytes show that nothing is lost
    // or reordered on the way through the store; the field checks then confirm that the values
    // reached memory.
    auto second = start(dir.path());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(before[i], readFile(dir.file(kFiles[i]))) << kFiles[i];
    EXPECT_EQ("Bench 2", second->MachineName.get());
    EXPECT_EQ(3, second->LogLevel);
    EXPECT_FLOAT_EQ(100.5f, second->Width);
    EXPECT_FLOAT_EQ(2.5f, second->ZMotor.MotorParaII.V);
    EXPECT_EQ(9u, second->LimitValue.PrintLayerLimit);
    EXPECT_EQ(7200u, second->PrintTime);
    EXPECT_EQ("resin A", second->printingPara.Name.get());
    EXPECT_FLOAT_EQ(7.25f, second->printingPara.LiftII.X);
    EXPECT_DOUBLE_EQ(3.5, second->printingPara.Drop_V);
    EXPECT_EQ("SN-0042", second->machineSelrial.get());
    EXPECT_EQ("printer-ap", second->HotspotSSID.get());
    EXPECT_EQ((std::vector<std::string>{"10", "20"}), second->Duty);
    EXPECT_EQ((std::vector<std::string>{"1.5", "3"}), second->Lux);
    EXPECT_EQ(dir.file("PrintingPara.json"), second->pathPrintingPara);
}

TEST(MachineConfig, PartialFilesAreCompletedAndUnknownKeysDropped)
{
    TempDir dir;
    // Keys absent here take their defaults and are added on the rewrite, so the whole golden file
    // is expected with just one number changed.
    writeFile(dir.file("General.json"), "{\"LogLevel\": 2, \"Obsolete\": 5}");
    // The loader accepts a comment after the closing brace. ZOffset 12.9 becomes 12 and not 13,
    // because the fraction is cut off and not rounded.
    writeFile(dir.file("PrinterConfig.json"),
              "{\"ZLength\": 150, \"ZOffset\": 12.9, \"Reverse\": true}\n/* Printer Config */\n");
    auto cfg = start(dir.path());

    EXPECT_EQ(2, cfg->LogLevel);
    EXPECT_EQ(replaceOnce(golden("General.json"), "\"LogLevel\" : 1", "\"LogLevel\" : 2"),
              readFile(dir.file("General.json")));

    // A Z travel loaded later does not move the lift distances.
    EXPECT_FLOAT_EQ(150.0f, cfg->ZLength);
    EXPECT_FLOAT_EQ(12.0f, cfg->ZOffset);
    // The default 100 still fits an axis of 150, so it stays. It is reduced when the axis is too
    // short for it, as the case with an axis of 60 further down shows.
    EXPECT_EQ(100u, cfg->printingPara.PauseOverLift);
    EXPECT_EQ(100u, cfg->printingPara.FinishOverLift);
    // "Reverse" is honoured, then gone from the file.
    EXPECT_TRUE(cfg->Reverse);
    std::string printer = readFile(dir.file("PrinterConfig.json"));
    EXPECT_EQ(std::string::npos, printer.find("Reverse"));
    EXPECT_NE(std::string::npos, printer.find("\"ZLength\" : 150.0,"));
    EXPECT_NE(std::string::npos, printer.find("\"ZOffset\" : 12.0,"));
}

TEST(MachineConfig, LightTableTextsAndNumbers)
{
    TempDir dir;
    writeFile(dir.file("LightIntensitySTA.json"),
              "{\"Duty\": [10, 20, \"30\"], \"Lux\": [1.5, true]}");
    auto cfg = start(dir.path());
    EXPECT_EQ((std::vector<std::string>{"10", "20", "30"}), cfg->Duty);
    EXPECT_EQ((std::vector<std::string>{"1.5", "true"}), cfg->Lux);
    EXPECT_EQ("{\n   \"Duty\" : [ \"10\", \"20\", \"30\" ],\n   \"Lux\" : [ \"1.5\", \"true\" ]\n}\n",
              readFile(dir.file("LightIntensitySTA.json")));

    // A reload replaces both lists; a missing array leaves its list empty.
    writeFile(dir.file("other.json"), "{\"Duty\": [\"5\"]}");
    // Lux held two texts before this load, so the empty list shows that an absent array clears
    // what was there. The call returns 0 because a missing key is no failure.
    EXPECT_EQ(0, cfg->loadLightIntensitySTA(dir.file("other.json")));
    EXPECT_EQ((std::vector<std::string>{"5"}), cfg->Duty);
    EXPECT_TRUE(cfg->Lux.empty());
}

TEST(MachineConfig, UnusableFilesKeepDefaultsAndAreRewritten)
{
    // Two kinds of unusable text are covered: text that does not parse, such as the truncated or
    // empty file, and valid JSON whose root is not an object, such as a list or a bare string. In
    // the truncated case a complete key comes before the break, yet the whole file is expected
    // back with its defaults.
    struct Case {
        const char* file;
        const char* text;
    } cases[] = {
        {"General.json", "this is not JSON"},
        {"PrinterConfig.json", "{\n   \"CorrectFlag\" : true,\n   \"Height\" : 12"},  // truncated
        {"UsedTime.json", ""},
        {"PrintingPara.json", "[1, 2, 3]"},
        {"Serial", "\"SN\""},
        {"WiFiConfig.json", "{\"HotspotSSID\": \"ap\", "},
        {"LightIntensitySTA.json", "{\"Duty\": [\"1\" \"2\"]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        writeFile(dir.file(c.file), c.text);
        std::string err = stderrOf([&] { start(dir.path()); });
        EXPECT_EQ(golden(c.file), readFile(dir.file(c.file)));
        EXPECT_NE(std::string::npos, err.find(dir.file(c.file))) << err;
    }
}

TEST(MachineConfig, LoadFromMissingPathChangesNothing)
{
    TempDir dir;
    MachineConfig cfg;
    // 4 is not the default of 1, so a load that reset the fields before finding the file missing
    // would be noticed.
    cfg.LogLevel = 4;
    EXPECT_EQ(-1, cfg.loadGeneral(dir.file("nothing.json")));
    EXPECT_EQ(-1, cfg.loadWiFiConfig(dir.file("nothing.json")));
    EXPECT_EQ(4, cfg.LogLevel);
}

// Values of the wrong type or out of range keep their default; the rest of
// the same file is still used, and the file and key are logged.
TEST(MachineConfig, WrongTypedValuesKeepTheirDefaults)
{
    TempDir dir;
    writeFile(dir.file("General.json"),
              "{\"LogLevel\": \"verbose\", \"MachineName\": \"Lab printer\", \"KeyToneFlag\": \"yes\","
              " \"Language\": {\"a\": 1}, \"DoorFlag\": true, \"MachineType\": null}");
    // Wrong and good values sit side by side at each depth. MotorParaI.A is a text and falls back
    // to 2, while V next to it keeps 9; LimitValue is a number where a group belongs, so
    // PrintLayerLimit inside it takes its default of 15000.
    writeFile(dir.file("PrinterConfig.json"),
              "{\"XRes\": -5, \"YRes\": 2400, \"ZLength\": -3, \"Width\": \"wide\", \"Height\": 100,"
              " \"ZMotor\": {\"Pitch\": 4000, \"MotorParaI\": {\"A\": \"fast\", \"V\": 9}},"
              " \"LimitValue\": 7}");
    // 1.5e20 has the right JSON type but exceeds even a 64-bit integer (about 1.8e19), so it is
    // refused like the text given for PrintTime, while LightTime between them is taken.
    writeFile(dir.file("UsedTime.json"), "{\"PrintTime\": \"many\", \"LightTime\": 3600, \"PrintLayer\": 1.5e20}");
    writeFile(dir.file("PrintingPara.json"),
              "{\"WaitTime\": {\"SettleTime\": -1, \"ReleaseTime\": 300},"
              " \"Distance\": {\"PauseOverLift\": [5]},"
              " \"NormalLayerSpeed\": {\"LiftI\": {\"X\": 3}, \"DropI\": 2},"
              " \"BaseLayerSpeed\": {\"Lift_V\": \"slow\", \"Drop_V\": 2.5}}");

    std::unique_ptr<MachineConfig> cfg;
    std::string err = stderrOf([&] { cfg = start(dir.path()); });

    EXPECT_EQ(1, cfg->LogLevel);
    EXPECT_EQ("Lab printer", cfg->MachineName.get());
    EXPECT_FALSE(cfg->KeyToneFlag);
    EXPECT_EQ("en_US", cfg->Language.get());
    EXPECT_EQ("Tessel 6K", cfg->MachineType.get());
    EXPECT_TRUE(cfg->DoorFlag);

    EXPECT_EQ(5760u, cfg->XRes);
    EXPECT_EQ(2400u, cfg->YRes);
    EXPECT_FLOAT_EQ(200.0f, cfg->ZLength);
    EXPECT_FLOAT_EQ(198.14f, cfg->Width);
    EXPECT_FLOAT_EQ(100.0f, cfg->Height);
    EXPECT_EQ(4000u, cfg->ZMotor.Pitch);
    EXPECT_FLOAT_EQ(2.0f, cfg->ZMotor.MotorParaI.A);
    EXPECT_FLOAT_EQ(9.0f, cfg->ZMotor.MotorParaI.V);
    EXPECT_EQ(15000u, cfg->LimitValue.PrintLayerLimit);

    EXPECT_EQ(0u, cfg->PrintTime);
    EXPECT_EQ(3600u, cfg->LightTime);
    EXPECT_EQ(0u, cfg->PrintLayer);

    EXPECT_EQ(1000u, cfg->printingPara.SettleTime);
    EXPECT_EQ(300u, cfg->printingPara.ReleaseTime);
    EXPECT_EQ(100u, cfg->printingPara.PauseOverLift);
    EXPECT_FLOAT_EQ(3.0f, cfg->printingPara.LiftI.X);
    EXPECT_FLOAT_EQ(4.0f, cfg->printingPara.DropI.X);
    EXPECT_DOUBLE_EQ(0.5, cfg->printingPara.Lift_V);
    EXPECT_DOUBLE_EQ(2.5, cfg->printingPara.Drop_V);

    struct Logged {
        const char* file;
        const char* key;
    } logged[] = {
        {"General.json", "\"LogLevel\""},
        {"General.json", "\"KeyToneFlag\""},
        {"General.json", "\"Language\""},
        {"General.json", "\"MachineType\""},
        {"PrinterConfig.json", "\"XRes\""},
        {"PrinterConfig.json", "\"ZLength\""},
        {"PrinterConfig.json", "\"Width\""},
        {"PrinterConfig.json", "\"ZMotor.MotorParaI.A\""},
        {"PrinterConfig.json", "\"LimitValue\""},
        {"UsedTime.json", "\"PrintTime\""},
        {"UsedTime.json", "\"PrintLayer\""},
        {"PrintingPara.json", "\"WaitTime.SettleTime\""},
        {"PrintingPara.json", "\"Distance.PauseOverLift\""},
        {"PrintingPara.json", "\"NormalLayerSpeed.DropI\""},
        {"PrintingPara.json", "\"BaseLayerSpeed.Lift_V\""},
    };
    // File and key have to be on the same line, otherwise a warning about one file could pass for
    // a key of another. Nested keys are named with their whole path, joined by dots.
    std::vector<std::string> lines = splitLines(err);
    for (const Logged& l : logged) {
        bool found = false;
        for (const std::string& line : lines)
            found = found || (line.find(dir.file(l.file)) != std::string::npos &&
                              line.find(l.key) != std::string::npos);
        EXPECT_TRUE(found) << l.file << " " << l.key << "\n" << err;
    }
    for (const char* good : {"\"MachineName\"", "\"YRes\"", "\"LightTime\"", "\"Drop_V\""})
        EXPECT_EQ(std::string::npos, err.find(good)) << good;
}

// Settings that size the mask buffers or set the light's duty: a value
// outside its range falls back to the default, named with file and key; the
// limits themselves are kept.
TEST(MachineConfig, OutOfRangeDeviceSettingsFallBackToTheirDefaults)
{
    // The rows sit on both sides of the limits: a resolution of 8192 is kept and 8193 is not, 1 is
    // kept and 0 is not; a light current is kept at 0 and 100 and refused at 101. 4000000000 and
    // 4294967295 fit a 32-bit unsigned number, so it takes a range check to reject them.
    struct Case {
        const char* key;
        const char* value;
        unsigned kept;
        bool warned;
    } cases[] = {
        {"XRes", "4000000000", 5760, true}, {"XRes", "0", 5760, true},       {"XRes", "8192", 8192, false},
        {"YRes", "8193", 3600, true},       {"YRes", "1", 1, false},         {"LightCurrent", "1000", 50, true},
        {"LightCurrent", "100", 100, false}, {"LightCurrentI", "101", 50, true}, {"LightCurrentII", "0", 0, false},
        {"LightCurrentIII", "4294967295", 50, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        TempDir dir;
        writeFile(dir.file("PrinterConfig.json"), std::string("{\"") + c.key + "\": " + c.value + "}");
        std::unique_ptr<MachineConfig> cfg;
        const std::string err = stderrOf([&] { cfg = start(dir.path()); });
        // Maps the key under test to the field it fills, so that one loop serves all rows. at
        // throws for a key not listed here, so a row with a new key needs its entry in this map.
        const std::map<std::string, unsigned> values = {
            {"XRes", cfg->XRes},
            {"YRes", cfg->YRes},
            {"LightCurrent", cfg->LightCurrent},
            {"LightCurrentI", cfg->LightCurrentI},
            {"LightCurrentII", cfg->LightCurrentII},
            {"LightCurrentIII", cfg->LightCurrentIII},
        };
        EXPECT_EQ(c.kept, values.at(c.key));
        bool warned = false;
        for (const std::string& line : splitLines(err))
            warned = warned || (line.find("[WARN]") != std::string::npos
                                && line.find(dir.file("PrinterConfig.json")) != std::string::npos
                                && line.find(std::string("\"") + c.key + "\" is out of range") != std::string::npos);
        EXPECT_EQ(c.warned, warned) << err;
        // The file now holds the value in use.
        EXPECT_NE(std::string::npos,
                  readFile(dir.file("PrinterConfig.json")).find("\"" + std::string(c.key) + "\" : " + std::to_string(c.kept)));
    }
}

// Settings that drive the motor, the light, the log or the screen: a value
// outside its range (or not finite) falls back to the key's default with a
// warning naming file and key; a value at a limit is kept.
TEST(MachineConfig, OutOfRangeMotorLightLogAndScreenSettingsFallBackToTheirDefaults)
{
    using Get = double (*)(const MachineConfig&);
    // get picks out the field and turns it into a double, so settings of different number types
    // share one table; the lambdas capture nothing and so convert to plain function pointers. kept
    // is the value after loading: the default when warned is true, else the value from the
    // document.
    struct Case {
        const char* file;
        const char* document;
        const char* key;  // as the warning names it
        Get get;
        double kept;
        bool warned;
    } cases[] = {
        {"General.json", R"({"LogLevel": 99})", "LogLevel", [](const MachineConfig& c) { return double(c.LogLevel); }, 1, true},
        {"General.json", R"({"LogLevel": -1})", "LogLevel", [](const MachineConfig& c) { return double(c.LogLevel); }, 1, true},
        {"General.json", R"({"LogLevel": 4})", "LogLevel", [](const MachineConfig& c) { return double(c.LogLevel); }, 4, false},
        {"PrinterConfig.json", R"({"LightFrequency": 0})", "LightFrequency",
         [](const MachineConfig& c) { return double(c.LightFrequency); }, 1000, true},
        {"PrinterConfig.json", R"({"LightFrequency": 25001})", "LightFrequency",
         [](const MachineConfig& c) { return double(c.LightFrequency); }, 1000, true},
        {"PrinterConfig.json", R"({"LightFrequency": 25000})", "LightFrequency",
         [](const MachineConfig& c) { return double(c.LightFrequency); }, 25000, false},
        {"PrinterConfig.json", R"({"PWMSource": 99})", "PWMSource",
         [](const MachineConfig& c) { return double(c.PWMSource); }, 2, true},
        {"PrinterConfig.json", R"({"PWMSource": 3})", "PWMSource",
         [](const MachineConfig& c) { return double(c.PWMSource); }, 3, false},
        {"PrinterConfig.json", R"({"Width": 1e308})", "Width", [](const MachineConfig& c) { return double(c.Width); },
         double(198.14f), true},
        {"PrinterConfig.json", R"({"Width": 0})", "Width", [](const MachineConfig& c) { return double(c.Width); },
         double(198.14f), true},
        {"PrinterConfig.json", R"({"Height": -128})", "Height", [](const MachineConfig& c) { return double(c.Height); },
         double(128.84f), true},
        {"PrinterConfig.json", R"({"Rotate": 1e308})", "Rotate", [](const MachineConfig& c) { return double(c.Rotate); },
         0, true},
        {"PrinterConfig.json", R"({"Rotate": -90})", "Rotate", [](const MachineConfig& c) { return double(c.Rotate); },
         -90, false},
        {"PrinterConfig.json", R"({"ZLength": 0})", "ZLength", [](const MachineConfig& c) { return double(c.ZLength); },
         200, true},
        {"PrinterConfig.json", R"({"ZLength": 400000})", "ZLength",
         [](const MachineConfig& c) { return double(c.ZLength); }, 200, true},
        // The axes of this family: 50..210 mm (a five times longer axis
        // would be driven five times past its end).
        {"PrinterConfig.json", R"({"ZLength": 1000})", "ZLength",
         [](const MachineConfig& c) { return double(c.ZLength); }, 200, true},
        {"PrinterConfig.json", R"({"ZLength": 210.5})", "ZLength",
         [](const MachineConfig& c) { return double(c.ZLength); }, 200, true},
        {"PrinterConfig.json", R"({"ZLength": 49.99})", "ZLength",
         [](const MachineConfig& c) { return double(c.ZLength); }, 200, true},
        {"PrinterConfig.json", R"({"ZLength": 210})", "ZLength",
         [](const MachineConfig& c) { return double(c.ZLength); }, 210, false},
        {"PrinterConfig.json", R"({"ZLength": 50})", "ZLength",
         [](const MachineConfig& c) { return double(c.ZLength); }, 50, false},
        {"PrinterConfig.json", R"({"ZMotor": {"Pitch": 1}})", "ZMotor.Pitch",
         [](const MachineConfig& c) { return double(c.ZMotor.Pitch); }, 2000, true},
        {"PrinterConfig.json", R"({"ZMotor": {"Pitch": 4000000000}})", "ZMotor.Pitch",
         [](const MachineConfig& c) { return double(c.ZMotor.Pitch); }, 2000, true},
        {"PrinterConfig.json", R"({"ZMotor": {"Pitch": 8000}})", "ZMotor.Pitch",
         [](const MachineConfig& c) { return double(c.ZMotor.Pitch); }, 8000, false},
        {"PrinterConfig.json", R"({"ZMotor": {"MotorParaI": {"A": 0}}})", "ZMotor.MotorParaI.A",
         [](const MachineConfig& c) { return double(c.ZMotor.MotorParaI.A); }, 2, true},
        {"PrinterConfig.json", R"({"ZMotor": {"MotorParaI": {"D": 1e30}}})", "ZMotor.MotorParaI.D",
         [](const MachineConfig& c) { return double(c.ZMotor.MotorParaI.D); }, 2, true},
        {"PrinterConfig.json", R"({"ZMotor": {"MotorParaI": {"V": 1000000}}})", "ZMotor.MotorParaI.V",
         [](const MachineConfig& c) { return double(c.ZMotor.MotorParaI.V); }, 5, true},
        {"PrinterConfig.json", R"({"ZMotor": {"MotorParaI": {"V": -5}}})", "ZMotor.MotorParaI.V",
         [](const MachineConfig& c) { return double(c.ZMotor.MotorParaI.V); }, 5, true},
        {"PrinterConfig.json", R"({"ZMotor": {"MotorParaI": {"X": 2000000}}})", "ZMotor.MotorParaI.X",
         [](const MachineConfig& c) { return double(c.ZMotor.MotorParaI.X); }, 210, true},
        {"PrinterConfig.json", R"({"ZMotor": {"MotorParaI": {"X": 400}}})", "ZMotor.MotorParaI.X",
         [](const MachineConfig& c) { return double(c.ZMotor.MotorParaI.X); }, 400, false},
        // The homing move is bounded by the axis length read before it.
        {"PrinterConfig.json", R"({"ZLength": 100, "ZMotor": {"MotorParaI": {"X": 250}}})", "ZMotor.MotorParaI.X",
         [](const MachineConfig& c) { return double(c.ZMotor.MotorParaI.X); }, 210, true},
        {"PrinterConfig.json", R"({"ZMotor": {"MotorParaII": {"D": 0}}})", "ZMotor.MotorParaII.D",
         [](const MachineConfig& c) { return double(c.ZMotor.MotorParaII.D); }, double(0.2f), true},
        {"PrinterConfig.json", R"({"ZMotor": {"MotorParaII": {"V": 21}}})", "ZMotor.MotorParaII.V",
         [](const MachineConfig& c) { return double(c.ZMotor.MotorParaII.V); }, 1.5, true},
        {"PrinterConfig.json", R"({"ZMotor": {"MotorParaII": {"X": 150}}})", "ZMotor.MotorParaII.X",
         [](const MachineConfig& c) { return double(c.ZMotor.MotorParaII.X); }, 5, true},
    };
    // In the rows for MotorParaI.X, 400 is accepted with the default axis of 200, while 250 is
    // refused with an axis of 100 in the same document and becomes 210. The default is not cut to
    // the shorter axis here, unlike the lift distances in PrintingPara.json.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.document);
        TempDir dir;
        writeFile(dir.file(c.file), c.document);
        std::unique_ptr<MachineConfig> cfg;
        const std::string err = stderrOf([&] { cfg = start(dir.path()); });
        // Both sides are narrowed to float. A setting stored as 198.14f differs, once widened to
        // double, from the decimal 198.14, and 0.2f has the same trait.
        EXPECT_FLOAT_EQ(float(c.kept), float(c.get(*cfg)));
        bool warned = false;
        for (const std::string& line : splitLines(err))
            warned = warned || (line.find("[WARN]") != std::string::npos
                                && line.find(dir.file(c.file)) != std::string::npos
                                && line.find(std::string("\"") + c.key + "\" is out of range") != std::string::npos);
        EXPECT_EQ(c.warned, warned) << err;
    }
}

// Every PrintingPara.json value that reaches the motor: outside its range
// (or not finite) it falls back to its default with a warning naming file
// and key, at a limit it is kept. The ranges follow the axis length read
// before the file.
TEST(MachineConfig, PrintingParaValuesThatDriveTheMotorFallBackToTheirDefaults)
{
    using Get = double (*)(const PrintingPara&);
    // The rows probe both ends of the ranges. V 20 is kept, while V 0 and V 1e-9 fall back to 1. D
    // 0 is kept but D 0.001 is not, so the values allowed for D have a gap above zero. X may reach
    // 200, the default axis length.
    struct Case {
        const char* document;
        const char* key;  // as the warning names it
        Get get;
        double kept;
        bool warned;
    } cases[] = {
        {R"({"NormalLayerSpeed": {"LiftI": {"V": 1e30}}})", "NormalLayerSpeed.LiftI.V",
         [](const PrintingPara& p) { return double(p.LiftI.V); }, 1, true},
        {R"({"NormalLayerSpeed": {"LiftI": {"V": -1}}})", "NormalLayerSpeed.LiftI.V",
         [](const PrintingPara& p) { return double(p.LiftI.V); }, 1, true},
        {R"({"NormalLayerSpeed": {"LiftI": {"V": 0}}})", "NormalLayerSpeed.LiftI.V",
         [](const PrintingPara& p) { return double(p.LiftI.V); }, 1, true},
        {R"({"NormalLayerSpeed": {"LiftI": {"V": 20}}})", "NormalLayerSpeed.LiftI.V",
         [](const PrintingPara& p) { return double(p.LiftI.V); }, 20, false},
        {R"({"NormalLayerSpeed": {"LiftII": {"X": 1e9}}})", "NormalLayerSpeed.LiftII.X",
         [](const PrintingPara& p) { return double(p.LiftII.X); }, 4, true},
        {R"({"NormalLayerSpeed": {"LiftII": {"X": -3}}})", "NormalLayerSpeed.LiftII.X",
         [](const PrintingPara& p) { return double(p.LiftII.X); }, 4, true},
        {R"({"NormalLayerSpeed": {"LiftII": {"X": 200}}})", "NormalLayerSpeed.LiftII.X",
         [](const PrintingPara& p) { return double(p.LiftII.X); }, 200, false},
        {R"({"NormalLayerSpeed": {"LiftII": {"A": -1600}}})", "NormalLayerSpeed.LiftII.A",
         [](const PrintingPara& p) { return double(p.LiftII.A); }, 1, true},
        {R"({"NormalLayerSpeed": {"LiftII": {"A": 20.5}}})", "NormalLayerSpeed.LiftII.A",
         [](const PrintingPara& p) { return double(p.LiftII.A); }, 1, true},
        {R"({"NormalLayerSpeed": {"DropI": {"D": 1e30}}})", "NormalLayerSpeed.DropI.D",
         [](const PrintingPara& p) { return double(p.DropI.D); }, 1, true},
        {R"({"NormalLayerSpeed": {"DropI": {"D": 0.001}}})", "NormalLayerSpeed.DropI.D",
         [](const PrintingPara& p) { return double(p.DropI.D); }, 1, true},
        // D 0 is the block's preset move: kept.
        {R"({"NormalLayerSpeed": {"DropI": {"D": 0}}})", "NormalLayerSpeed.DropI.D",
         [](const PrintingPara& p) { return double(p.DropI.D); }, 0, false},
        {R"({"NormalLayerSpeed": {"DropII": {"V": 1e-9}}})", "NormalLayerSpeed.DropII.V",
         [](const PrintingPara& p) { return double(p.DropII.V); }, 1, true},
        {R"({"NormalLayerSpeed": {"DropII": {"X": 1e38}}})", "NormalLayerSpeed.DropII.X",
         [](const PrintingPara& p) { return double(p.DropII.X); }, 2, true},
        {R"({"BaseLayerSpeed": {"Lift_V": 1e30}})", "BaseLayerSpeed.Lift_V",
         [](const PrintingPara& p) { return p.Lift_V; }, 0.5, true},
        {R"({"BaseLayerSpeed": {"Drop_V": -1e30}})", "BaseLayerSpeed.Drop_V",
         [](const PrintingPara& p) { return p.Drop_V; }, 1, true},
        {R"({"BaseLayerSpeed": {"Drop_V": 0.01}})", "BaseLayerSpeed.Drop_V",
         [](const PrintingPara& p) { return p.Drop_V; }, 0.01, false},
        {R"({"Distance": {"PauseOverLift": 4000000000}})", "Distance.PauseOverLift",
         [](const PrintingPara& p) { return double(p.PauseOverLift); }, 100, true},
        {R"({"Distance": {"FinishOverLift": 201}})", "Distance.FinishOverLift",
         [](const PrintingPara& p) { return double(p.FinishOverLift); }, 100, true},
        {R"({"Distance": {"FinishOverLift": 200}})", "Distance.FinishOverLift",
         [](const PrintingPara& p) { return double(p.FinishOverLift); }, 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        TempDir dir;
        writeFile(dir.file("PrintingPara.json"), c.document);
        std::unique_ptr<MachineConfig> cfg;
        const std::string err = stderrOf([&] { cfg = start(dir.path()); });
        EXPECT_FLOAT_EQ(float(c.kept), float(c.get(cfg->printingPara)));
        bool warned = false;
        for (const std::string& line : splitLines(err))
            warned = warned || (line.find("[WARN]") != std::string::npos
                                && line.find(dir.file("PrintingPara.json")) != std::string::npos
                                && line.find(std::string("\"") + c.key + "\" is out of range") != std::string::npos);
        EXPECT_EQ(c.warned, warned) << err;
        // Whatever the document held, the block as loaded has to satisfy the shared range check
        // for the loaded axis, so a fallback value may not itself be out of range.
        EXPECT_TRUE(PrintingParaRanges::outOfRange(cfg->printingPara, cfg->ZLength).empty());
    }

    // The lifts and distances follow the axis length of PrinterConfig.json.
    TempDir dir;
    writeFile(dir.file("PrinterConfig.json"), R"({"ZLength": 60})");
    writeFile(dir.file("PrintingPara.json"),
              R"({"Distance": {"PauseOverLift": 61, "FinishOverLift": 60}, "NormalLayerSpeed": {"LiftII": {"X": 61}}})");
    // PrinterConfig.json has to be read first for this to work. With an axis of 60, PauseOverLift
    // 61 is refused, and its default of 100 is too long as well; FinishOverLift 60 is at the limit
    // and stays; LiftII.X 61 falls back to 4, which fits.
    const auto cfg = start(dir.path());
    EXPECT_EQ(60u, cfg->printingPara.PauseOverLift);  // the default (100) cut to the axis
    EXPECT_EQ(60u, cfg->printingPara.FinishOverLift);
    EXPECT_FLOAT_EQ(4.0f, cfg->printingPara.LiftII.X);
}

namespace {

// Every leaf (and every group) of a document, as paths of keys.
void walk(const Json::Value& v, std::vector<std::string>& path, std::vector<std::vector<std::string>>& leaves,
          std::vector<std::vector<std::string>>& groups)
{
    // path is one shared stack: a key is pushed on the way in and popped on the way out, and
    // copies of it go into the result lists. A nested group is listed as well as its parent, and a
    // list counts as a leaf because only objects are descended into.
    for (const std::string& key : v.getMemberNames()) {
        path.push_back(key);
        if (v[key].isObject()) {
            groups.push_back(path);
            walk(v[key], path, leaves, groups);
        } else {
            leaves.push_back(path);
        }
        path.pop_back();
    }
}

Json::Value& at(Json::Value& root, const std::vector<std::string>& path)
{
    // The non-const operator[] of Json::Value adds a null member when a key is absent, so reading
    // through a wrong path would alter the document. Callers use paths that walk gathered from a
    // document of the same shape.
    Json::Value* v = &root;
    for (const std::string& k : path)
        v = &(*v)[k];
    return *v;
}

std::string joined(const std::vector<std::string>& path)
{
    // Gives the form used in warnings, for example ZMotor.MotorParaI.A; the first key gets no dot
    // in front.
    std::string s;
    for (const std::string& k : path)
        s += (s.empty() ? "" : ".") + k;
    return s;
}

// A valid value other than the default, within every range.
Json::Value otherValue(const Json::Value& v)
{
    // Texts and lists are dealt with before the arithmetic, since asDouble throws for them.
    // Numbers move up by one, so 5760 becomes 5761.0 and the loader must take a whole real number
    // for an integer key. A step of one also stays within narrow ranges: an axis of 200 becomes
    // 201, below its limit of 210.
    if (v.isBool())
        return !v.asBool();
    if (v.isString())
        return v.asString() + "x";
    if (v.isArray()) {
        Json::Value a(Json::arrayValue);
        a.append("10");
        return a;
    }
    if (v.isUInt() && v.asUInt() == 0)
        return 1;
    return v.asDouble() + 1.0;
}

// Values of the wrong JSON type for a member whose default is v.
std::vector<Json::Value> wrongValues(const Json::Value& v)
{
    // null, a list and an object are wrong for a bool, a text and a number alike. For a list
    // member the whole set is replaced, since a list is then the right type. The near misses
    // matter most: 1 or the text "true" for a bool, the text "5" for a number, which a lenient
    // conversion could accept.
    Json::Value list(Json::arrayValue);
    list.append(5);
    Json::Value object(Json::objectValue);
    object["a"] = 5;
    std::vector<Json::Value> out = {Json::Value(), list, object};
    if (v.isBool()) {
        out.push_back(1);
        out.push_back("true");
    } else if (v.isString()) {
        out.push_back(5);
        out.push_back(true);
    } else if (v.isArray()) {
        out = {Json::Value(), object, 5, "x", true};
    } else {
        out.push_back(true);
        out.push_back("5");
        out.push_back(false);
    }
    return out;
}

std::string written(const Json::Value& doc)
{
    // Serves both to put test documents on disk and to compare two values as text, which works
    // because both sides go through this same writer.
    Json::StreamWriterBuilder b;
    return Json::writeString(b, doc);
}

Json::Value jsonOf(const std::string& text)
{
    // The last argument tells the reader not to collect comments, so a comment in a settings text
    // does not get attached to the values and turn up again when they are written.
    Json::Value v;
    Json::Reader reader;
    reader.parse(text, v, false);
    return v;
}

}  // namespace

// A value of the wrong JSON type falls back to the key's default, with a
// warning naming file and key, for every key of every settings file: a bool,
// a text, a list, an object or null where a number is expected, a number
// where a text or a bool is expected. A group that is not an object gives
// every key in it its default. The store held other values before, so a
// kept value cannot pass for the default.
TEST(MachineConfig, EveryKeyOfTheWrongTypeTakesItsDefault)
{
    // Pairs a file with the member functions that load it and give its text, called through
    // pointers to members. The text of the stock store supplies both the keys and their defaults,
    // so a key added to a file is tested without an edit here.
    struct File {
        const char* name;
        int (MachineConfig::*load)(const std::string&);
        std::string (MachineConfig::*text)() const;
    } files[] = {
        {"General.json", &MachineConfig::loadGeneral, &MachineConfig::generalText},
        {"PrinterConfig.json", &MachineConfig::loadPrinterConfig, &MachineConfig::printerConfigText},
        {"UsedTime.json", &MachineConfig::loadUsedTime, &MachineConfig::usedTimeText},
        {"PrintingPara.json", &MachineConfig::loadPrintingPara, &MachineConfig::printingParaText},
        {"Serial", &MachineConfig::loadSerial, &MachineConfig::serialText},
        {"WiFiConfig.json", &MachineConfig::loadWiFiConfig, &MachineConfig::wifiConfigText},
        {"LightIntensitySTA.json", &MachineConfig::loadLightIntensitySTA, &MachineConfig::lightIntensitySTAText},
    };
    TempDir dir;
    for (const File& f : files) {
        SCOPED_TRACE(f.name);
        Json::Value defaults = jsonOf((MachineConfig::stock().*f.text)());
        std::vector<std::string> path;
        std::vector<std::vector<std::string>> leaves, groups;
        walk(defaults, path, leaves, groups);
        // Only these two files have groups. The check keeps the group loop at the end from passing
        // without doing anything, should walk find none.
        ASSERT_EQ(f.name == std::string("PrinterConfig.json") || f.name == std::string("PrintingPara.json"),
                  !groups.empty());
        ASSERT_FALSE(leaves.empty());
        Json::Value other = defaults;
        for (const auto& leaf : leaves)
            at(other, leaf) = otherValue(at(defaults, leaf));

        // One case: the document with the value at path replaced; the keys
        // under that path must take their defaults, every other key keeps
        // the value just read.
        const auto check = [&](const std::vector<std::string>& where, const Json::Value& bad) {
            const std::string what = joined(where) + " = " + written(bad);
            // This store is never initialised and works on the one file named in the load call. It
            // first loads the document with all values changed, so that its fields hold something
            // other than their defaults when the bad document arrives.
            MachineConfig cfg;
            writeFile(dir.file(f.name), written(other));
            ASSERT_EQ(0, (cfg.*f.load)(dir.file(f.name))) << what;
            // The store took every other value (as it writes them).
            Json::Value taken = jsonOf((cfg.*f.text)());
            // Guards the test itself: if the loader had refused an altered value, the field would
            // already hold its default and the comparison below would prove nothing.
            for (const auto& leaf : leaves)
                ASSERT_NE(written(at(taken, leaf)), written(at(defaults, leaf)))
                    << joined(leaf);
            Json::Value doc = other;
            at(doc, where) = bad;
            writeFile(dir.file(f.name), written(doc));
            std::string err;
            // Loading still succeeds with 0, since one bad value does not make the file unusable.
            err = stderrOf([&] { EXPECT_EQ(0, (cfg.*f.load)(dir.file(f.name))) << what; });
            Json::Value now = jsonOf((cfg.*f.text)());
            const std::string under = joined(where);
            for (const auto& leaf : leaves) {
                const std::string key = joined(leaf);
                // The dot after the prefix keeps siblings apart: with LightCurrent replaced,
                // LightCurrentI is not inside, while ZMotor covers ZMotor.Pitch and
                // ZMotor.MotorParaI.A.
                const bool inside = key == under || key.rfind(under + ".", 0) == 0;
                const Json::Value& want = inside ? at(defaults, leaf) : at(taken, leaf);
                EXPECT_EQ(written(want), written(at(now, leaf))) << what << ": " << key;
            }
            // The search text has no closing quote, so when a group is replaced, a warning about
            // the group or about a key inside it is accepted.
            bool warned = false;
            for (const std::string& line : splitLines(err))
                warned = warned || (line.find("[WARN]") != std::string::npos
                                    && line.find(dir.file(f.name)) != std::string::npos
                                    && line.find("\"" + under) != std::string::npos);
            EXPECT_TRUE(warned) << what << "\n" << err;
        };
        for (const auto& leaf : leaves)
            for (const Json::Value& bad : wrongValues(at(defaults, leaf)))
                check(leaf, bad);
        for (const auto& group : groups)
            for (const Json::Value& bad : {Json::Value(5), Json::Value("x"), Json::Value(true), Json::Value()})
                check(group, bad);
    }
}

// A machine name in General.json gets the command port's cap (128 bytes of
// UTF-8, whole characters), in memory and in the file written back.
TEST(MachineConfig, LongMachineNameIsCutToTheNameCap)
{
    TempDir dir;
    // Eight bytes plus 60 characters of two bytes make exactly 128. With one more byte in front,
    // as in the second part, 9 + 59 * 2 is 127 and the next character would end at 129, so it is
    // left out whole.
    std::string name = "Printer ";
    for (int i = 0; i < 100000; ++i)
        name += "\xC3\xA9";  // é, two bytes
    writeFile(dir.file("General.json"), "{\"MachineName\": \"" + name + "\"}");
    std::unique_ptr<MachineConfig> cfg;
    const std::string err = stderrOf([&] { cfg = start(dir.path()); });
    const std::string kept = cfg->MachineName.get();
    EXPECT_EQ(name.substr(0, 128), kept);  // 8 + 60 whole characters
    EXPECT_NE(std::string::npos, err.find("\"MachineName\""));
    EXPECT_LT(readFile(dir.file("General.json")).size(), 1024u);

    TempDir odd;
    writeFile(odd.file("General.json"), "{\"MachineName\": \"P" + name + "\"}");
    auto cut = start(odd.path());
    EXPECT_EQ(("P" + name).substr(0, 127), cut->MachineName.get());  // half a character dropped
}

// The machine's name and model and the serial reach peers as one line or
// field: a value with control characters (C0, DEL, C1) loses them and only
// them, with a warning naming file and key; an ordinary text stays byte for
// byte. The cap applies to what is kept.
TEST(MachineConfig, TextsPeersReadAsOneLineLoseTheirControlCharacters)
{
    struct Case {
        std::string json;  // the value as written in the file
        std::string kept;
        bool warned;
    };
    const std::string x128(128, 'x');
    const Case cases[] = {
        {R"("My Tessel 6K")", "My Tessel 6K", false},
        {R"("Caf\u00e9 \u4e2d\u6587 100% %s %n")", "Caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 100% %s %n", false},
        {R"("  spaced  out  ")", "  spaced  out  ", false},
        {R"("nbsp\u00a0\u00ff")", "nbsp\xC2\xA0\xC3\xBF", false},
        {R"("a\r\nok\r\n")", "aok", true},
        {R"("a\rb")", "ab", true},
        {R"("a\nb")", "ab", true},
        {R"("\t\u0000\u001b[2Jx\u007f")", "[2Jx", true},
        {R"("N\u0085E\u009fL\u0080")", "NEL", true},
        {R"("\r\n\r\n")", "", true},
        {"\"\\r\\n" + x128 + "\"", x128, true},
    };
    struct Key {
        const char* file;
        const char* key;
        ConfigText MachineConfig::*member;
    };
    const Key keys[] = {{"General.json", "MachineName", &MachineConfig::MachineName},
                        {"General.json", "MachineType", &MachineConfig::MachineType},
                        {"Serial", "machineSelrial", &MachineConfig::machineSelrial}};
    for (const Key& k : keys) {
        for (const Case& c : cases) {
            SCOPED_TRACE(k.key + (" = " + c.json));
            TempDir dir;
            writeFile(dir.file(k.file), std::string("{\"") + k.key + "\": " + c.json + "}");
            std::unique_ptr<MachineConfig> cfg;
            const std::string err = stderrOf([&] { cfg = start(dir.path()); });
            EXPECT_EQ(c.kept, ((*cfg).*k.member).get());
            EXPECT_EQ(c.warned, err.find("Config " + dir.file(k.file) + ": value of \"" + k.key +
                                         "\" holds control characters") != std::string::npos)
                << err;
            EXPECT_EQ(std::string::npos, err.find("is longer than")) << err;
            // Written back as kept: the next start reads the same text.
            auto again = start(dir.path());
            EXPECT_EQ(c.kept, ((*again).*k.member).get());
        }
    }
}

// What the store holds at run time reaches the file as valid JSON, even a
// real number that is not finite.
TEST(MachineConfig, NumbersJsonCannotHoldAreNeverWritten)
{
    TempDir dir;
    auto cfg = start(dir.path());
    // The values are set in memory, past the checks made when a file is loaded, so it is the
    // saving side that has to cope. JsonCpp on its own writes an infinity as 1e+9999, hence the
    // search for 9999.
    cfg->Width = std::numeric_limits<float>::infinity();
    cfg->Rotate = std::numeric_limits<float>::quiet_NaN();
    cfg->ZMotor.MotorParaI.X = -std::numeric_limits<float>::infinity();
    cfg->printingPara.Lift_V = std::numeric_limits<double>::infinity();
    cfg->savePrinterConfig();
    cfg->savePrintingPara();
    for (const char* file : {"PrinterConfig.json", "PrintingPara.json"}) {
        SCOPED_TRACE(file);
        const std::string text = readFile(dir.file(file));
        Json::Value root;
        Json::CharReaderBuilder builder;
        builder["rejectDupKeys"] = true;
        std::string errors;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        // A strict reader: no 1e+9999, no nan.
        Json::Value parsed;
        EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &parsed, &errors)) << errors;
        EXPECT_EQ(std::string::npos, text.find("9999")) << text;
        EXPECT_EQ(std::string::npos, text.find("nan")) << text;
        EXPECT_EQ(std::string::npos, text.find("inf")) << text;
    }
}

TEST(MachineConfig, NegativeWifiStatusSurvivesRestarts)
{
    // -1 must stay signed both on reading and on writing. The fresh store at the end gives 0,
    // which shows that -1 is not simply the default.
    TempDir dir;
    writeFile(dir.file("WiFiConfig.json"), "{\"WifiStatus\": -1, \"HotspotSSID\": \"ap\"}");
    auto cfg = start(dir.path());
    EXPECT_EQ(-1, cfg->WifiStatus);
    EXPECT_EQ("ap", cfg->HotspotSSID.get());
    EXPECT_NE(std::string::npos, readFile(dir.file("WiFiConfig.json")).find("\"WifiStatus\" : -1"));
    auto again = start(dir.path());
    EXPECT_EQ(-1, again->WifiStatus);
    EXPECT_EQ(0, MachineConfig().WifiStatus);
}

// The axis length is set to the hundredth: a saved 200.01 comes back as
// 200.01 after restarts; a negative or non-numeric length keeps the default.
TEST(MachineConfig, AxisLengthKeepsItsHundredthsThroughRestarts)
{
    TempDir dir;
    auto cfg = start(dir.path());
    cfg->ZLength = 200.01f;
    cfg->savePrinterConfig();
    // Each start loads and rewrites the file, so the second round reads a number that has already
    // been through the store once more.
    for (int restart = 0; restart < 2; ++restart) {
        auto again = start(dir.path());
        EXPECT_FLOAT_EQ(200.01f, again->ZLength) << "restart " << restart;
    }
    for (const char* bad : {"-0.5", "\"long\"", "[200]"}) {
        writeFile(dir.file("PrinterConfig.json"), std::string("{\"ZLength\": ") + bad + "}");
        EXPECT_FLOAT_EQ(200.0f, start(dir.path())->ZLength) << bad;
    }
}

TEST(MachineConfig, WifiFileIsOwnerOnlyAfterEverySave)
{
    TempDir dir;
    writeFile(dir.file("WiFiConfig.json"), "{\"HotspotPWD\": \"pw\"}");
    ::chmod(dir.file("WiFiConfig.json").c_str(), 0644);
    // Starting rewrites the file, and that must narrow a mode of 0644 that was already there. The
    // second half repeats this for an explicit save, from 0666.
    auto cfg = start(dir.path());
    EXPECT_EQ(0600u, fileMode(dir.file("WiFiConfig.json")));

    ::chmod(dir.file("WiFiConfig.json").c_str(), 0666);
    cfg->HotspotPWD = "another";
    cfg->saveWiFiConfig();
    EXPECT_EQ(0600u, fileMode(dir.file("WiFiConfig.json")));
}

TEST(MachineConfig, HotspotPasswordNeverReachesTheLog)
{
    const std::string secret = "Sup3r-S3cret!";
    // The password is put where a message might quote it: as the bad value of another key, inside
    // a value of the wrong type, and unquoted at the very point where parsing fails.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"wrong types", "{\"HotspotPWD\": \"" + secret + "\", \"HotspotSSID\": {\"x\": 1}, \"WifiStatus\": \"" + secret + "\"}"},
        {"password of the wrong type", "{\"HotspotPWD\": [\"" + secret + "\"]}"},
        {"broken file", "{\"HotspotPWD\": \"" + secret + "\", \"WifiStatus\": " + secret + "}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeFile(dir.file("WiFiConfig.json"), c.text);
        std::string out;
        std::string err = stderrOf([&] {
            // Standard output is captured inside the capture of standard error; these are separate
            // streams, so this keeps to one capture for each.
            testing::internal::CaptureStdout();
            auto cfg = start(dir.path());
            cfg->saveWiFiConfig();
            out = testing::internal::GetCapturedStdout();
        });
        // A log line naming the file must be there, otherwise the two checks below would pass
        // simply because nothing was logged.
        EXPECT_NE(std::string::npos, err.find("WiFiConfig.json")) << err;
        EXPECT_EQ(std::string::npos, err.find(secret)) << err;
        EXPECT_EQ(std::string::npos, out.find(secret)) << out;
    }
}

TEST(MachineConfig, AFailedSaveLeavesTheOldFileWhole)
{
    TempDir dir;
    auto cfg = start(dir.path());
    const std::string before = readFile(dir.file("General.json"));
    // 400 characters are above the cap of 128 bytes, but that cap is applied on loading and not on
    // assignment: the last check finds all 400 in the saved file. The length also pushes the
    // document past the limit of 100 bytes.
    cfg->MachineName = std::string(400, 'N');
    {
        FileSizeLimit limit(100);
        bool saved = true;
        std::string err = stderrOf([&] { saved = cfg->saveGeneral(); });
        EXPECT_NE(std::string::npos, err.find("**write ")) << err;
        EXPECT_FALSE(saved);
    }
    EXPECT_EQ(before, readFile(dir.file("General.json")));
    // Still the seven settings files: the partly written data must not stay behind under another
    // name.
    EXPECT_EQ(7u, listDir(dir.path()).size());

    // Once the disk has room again the save goes through.
    EXPECT_TRUE(cfg->saveGeneral());
    EXPECT_NE(std::string::npos, readFile(dir.file("General.json")).find(std::string(400, 'N')));
}

TEST(MachineConfig, ShorterDocumentLeavesNoRemnant)
{
    TempDir dir;
    auto cfg = start(dir.path());
    // A long document is followed by a much shorter one; if the old file were overwritten in place
    // without being cut, the tail of the 300 digits would remain.
    cfg->machineSelrial = std::string(300, '7');
    cfg->saveSerial();
    cfg->clearSerial();
    cfg->saveSerial();
    EXPECT_EQ(golden("Serial"), readFile(dir.file("Serial")));
}

TEST(MachineConfig, ImportedFileIsSavedToTheConfigurationDirectory)
{
    TempDir dir;
    TempDir usb;
    auto cfg = start(dir.path());
    writeFile(usb.file("General.json"), "{\"MachineName\": \"From stick\"}\n/* Printer General Config */\n");
    // Loading from another directory fills the fields but does not change where saveGeneral
    // writes. The file on the stick has only one key, so the others are at their defaults in the
    // result.
    ASSERT_EQ(0, cfg->loadGeneral(usb.file("General.json")));
    cfg->saveGeneral();
    EXPECT_EQ(replaceOnce(golden("General.json"), "\"My Tessel 6K\"", "\"From stick\""),
              readFile(dir.file("General.json")));
}

TEST(MachineConfig, TextsAreSafeToReadWhileAnotherThreadChangesThem)
{
    TempDir dir;
    auto cfg = start(dir.path());
    const std::string a = "A";
    // Lengths of 1 and 200 make a half-done assignment visible: a reader would see a mixture or a
    // wrong length, which equals neither text. The name loaded at the start is the third value a
    // reader may see, before the first assignment.
    const std::string b(200, 'b');
    std::atomic<bool> stop{false};
    // The threads count mismatches here, and the main thread makes the one expectation after all
    // of them have been joined.
    std::atomic<int> bad{0};

    std::thread writer([&] {
        for (int i = 0; i < 200000; ++i)
            cfg->MachineName = (i % 2) ? a : b;
        stop = true;
    });
    std::vector<std::thread> readers;
    for (int r = 0; r < 2; ++r)
        readers.emplace_back([&] {
            while (!stop) {
                // The comparisons work on a copy of its own; reading the member three times could
                // give three different values.
                std::string s = cfg->MachineName;
                if (s != a && s != b && s != "My Tessel 6K")
                    ++bad;
            }
        });
    // Saves run alongside and always write a whole, parsable file.
    std::thread saver([&] {
        // The file is read back by the same thread that saves it, so each read follows a finished
        // save. The loop ends early once the writer is done.
        for (int i = 0; i < 20 && !stop; ++i) {
            cfg->saveGeneral();
            Json::Value root;
            Json::Reader reader;
            if (!reader.parse(readFile(dir.file("General.json")), root))
                ++bad;
        }
    });
    writer.join();
    for (auto& t : readers)
        t.join();
    saver.join();
    EXPECT_EQ(0, bad.load());
}

}  // namespace
