// The stick imports over a print-job service and an engine of the test's
// own: every import waits for an idle machine (ready, no job under way) and
// touches nothing otherwise; while idle the settings, the mask and the light
// calibration come in and the machine port hears of the motor speed and the
// calibration file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/MachineConfig.h"
#include "core/PathManager.h"
#include "engine/job/PrintJobService.h"
#include "support/RecordingMachine.h"
#include "core/Singleton.h"
#include "system/StickImports.h"
#include "core/Utils.h"

namespace {

// An engine whose status the test sets; print() leaves it as it is (a job
// that has started while the engine still reads ready).
class StatusEngine : public JobEngine {
public:
    MachineState machine = MachineState::Ready;

    PrintFileFacts inspect(const QString&) override
    {
        PrintFileFacts f;
        f.exists = f.printable = f.readable = true;
        return f;
    }
    int print(const QString&) override { return 0; }
    int pause() override { return 0; }
    int resume() override { return 0; }
    int abort() override { return 0; }
    MachineState status() const override { return machine; }
    void setFault() override { machine = MachineState::Error; }
    bool pauseRequested() const override { return false; }
    bool isFinished() const override { return false; }
    PrintProgress progress() override { return PrintProgress(); }
    PrintJobRecord lastJob() const override { return PrintJobRecord(); }
    std::string exitCode() override { return std::string(); }
};

// The machine as the imports reach it (through a hold of the job service).
struct PortCalls : RecordingMachine {
    int setSpeed(const MotorPara& para) override
    {
        calls.push_back("speed " + std::to_string(int(para.V)));
        return 0;
    }
    int setLightCorrection(const QString& file) override
    {
        calls.push_back("light " + file.toStdString());
        return 0;
    }
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Imports : public testing::Test {
protected:
    void SetUp() override
    {
        config()->initialize(etc().toStdString());
        QDir().mkpath(stick);
        jobs = std::make_unique<PrintJobService>(engine, port);
        sticks = std::make_unique<StickImports>(*jobs);
    }
    void TearDown() override
    {
        sticks.reset();
        jobs.reset();
        QDir(stick).removeRecursively();
    }

    static MachineConfig* config() { return Singleton<MachineConfig>::instance(); }
    static QString etc() { return Singleton<PathManager>::instance()->get(PATH_ETC); }
    QString onStick(const QString& name) const { return stick + QLatin1Char('/') + name; }

    // A stick with one file of each import.
    void fillStick()
    {
        writeFile(onStick("General_RT7.json"), "{\"MachineName\":\"FromStick\"}");
        writeFile(onStick("PrintingPara_RT7.json"), "{\"WaitTime\":{\"SettleTime\":9000}}");
        writeFile(onStick("PrinterConfig_RT7.json"), "{\"ZMotor\":{\"MotorParaI\":{\"V\":3}}}");
        writeFile(onStick("a.brellis"), "calibration");
        QImage mask(int(config()->XRes), int(config()->YRes), QImage::Format_Grayscale8);
        mask.fill(128);
        ASSERT_TRUE(mask.save(Utils::getMaskPath(stick)));
    }

    const QString stick = QStringLiteral("/tmp/stick-imports");
    StatusEngine engine;
    PortCalls port;
    std::unique_ptr<PrintJobService> jobs;
    std::unique_ptr<StickImports> sticks;
};

}  // namespace

// Not idle, in every way the machine can be busy: no import is made, none
// shows a popup, the stick and the settings stay as they were and the
// machine hears nothing; the light calibration is not offered.
TEST_F(Imports, NothingIsImportedUnlessTheMachineIsIdle)
{
    struct Row {
        const char* what;
        std::function<void(StatusEngine&, PrintJobService&)> make;
    };
    std::unique_ptr<MachineHold> held;
    const Row rows[] = {
        {"not started", [](StatusEngine& e, PrintJobService&) { e.machine = MachineState::Uninitialized; }},
        {"homing", [](StatusEngine& e, PrintJobService&) { e.machine = MachineState::Homing; }},
        {"printing", [](StatusEngine& e, PrintJobService&) { e.machine = MachineState::Printing; }},
        {"paused", [](StatusEngine& e, PrintJobService&) { e.machine = MachineState::Paused; }},
        {"busy", [](StatusEngine& e, PrintJobService&) { e.machine = MachineState::Busy; }},
        {"locked", [](StatusEngine& e, PrintJobService&) { e.machine = MachineState::Locked; }},
        {"start-up fault", [](StatusEngine&, PrintJobService& j) { j.setFault("00020015"); }},
        {"upload running", [](StatusEngine&, PrintJobService& j) { j.setUploadBusy(true); }},
        {"update download", [](StatusEngine&, PrintJobService& j) { j.setUpdateBusy(true); }},
        {"tool screen holds the machine", [&held](StatusEngine&, PrintJobService& j) { held = j.holdMachine("tool"); }},
        {"job started, engine still ready",
         [](StatusEngine&, PrintJobService& j) {
             ASSERT_TRUE(j.start(QStringLiteral("/data/model/a.svgx"), JobOrigin::Screen, true).started());
         }},
    };
    fillStick();
    const std::string name = config()->MachineName.get();
    const unsigned settle = config()->printingPara.SettleTime;
    const float speed = config()->ZMotor.MotorParaI.V;
    const QString savedMask = Utils::getMaskPath(etc());
    QFile::remove(savedMask);
    const QByteArray general = readFile(etc() + "/General.json");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        engine.machine = MachineState::Ready;
        held.reset();
        sticks.reset();
        jobs = std::make_unique<PrintJobService>(engine, port);
        sticks = std::make_unique<StickImports>(*jobs);
        r.make(engine, *jobs);
        EXPECT_FALSE(sticks->machineIdle());
        for (const StickImports::Result& res :
             {sticks->importPrintingPara(stick), sticks->importPrinterConfig(stick), sticks->importGeneral(stick),
              sticks->importMaskImage(stick)}) {
            EXPECT_EQ(StickImports::Outcome::NotIdle, res.outcome);
            EXPECT_FALSE(res.shown());
        }
        EXPECT_EQ(QString(), sticks->offerLightCalibration(stick));
        EXPECT_FALSE(sticks->lightCalibrationCopied());
    }
    EXPECT_EQ(name, config()->MachineName.get());
    EXPECT_EQ(settle, config()->printingPara.SettleTime);
    EXPECT_FLOAT_EQ(speed, config()->ZMotor.MotorParaI.V);
    EXPECT_EQ(general, readFile(etc() + "/General.json"));
    EXPECT_FALSE(QFile::exists(savedMask));
    for (const char* f : {"General_RT7.json", "PrintingPara_RT7.json", "PrinterConfig_RT7.json", "a.brellis"})
        EXPECT_TRUE(QFile::exists(onStick(f))) << f;
    EXPECT_TRUE(QFile::exists(Utils::getMaskPath(stick)));
    EXPECT_TRUE(port.calls.empty());
}

// Idle: each import is made and reported; the printer configuration sets the
// motor's speed, a refused file changes nothing and says so, a missing one
// shows nothing; the mask leaves the stick for the settings folder.
TEST_F(Imports, AnIdleMachineTakesTheStickFiles)
{
    fillStick();
    writeFile(onStick("PrintingPara_RT7.json"), "{\"WaitTime\":{\"SettleTime\":\"abc\"}}");
    const unsigned settle = config()->printingPara.SettleTime;
    ASSERT_TRUE(sticks->machineIdle());

    const StickImports::Result para = sticks->importPrintingPara(stick);
    EXPECT_EQ(StickImports::Outcome::Failed, para.outcome);
    EXPECT_TRUE(para.shown());
    EXPECT_EQ(settle, config()->printingPara.SettleTime);

    EXPECT_EQ(StickImports::Outcome::Loaded, sticks->importPrinterConfig(stick).outcome);
    EXPECT_FLOAT_EQ(3.0f, config()->ZMotor.MotorParaI.V);
    EXPECT_EQ(std::vector<std::string>{"speed 3"}, port.calls);

    EXPECT_EQ(StickImports::Outcome::Loaded, sticks->importGeneral(stick).outcome);
    EXPECT_EQ("FromStick", config()->MachineName.get());
    EXPECT_TRUE(readFile(etc() + "/General.json").contains("FromStick")) << "saved";
    EXPECT_TRUE(QFile::exists(onStick("General_RT7.json"))) << "the stick keeps its settings files";

    const StickImports::Result mask = sticks->importMaskImage(stick);
    EXPECT_EQ(StickImports::Outcome::Loaded, mask.outcome);
    EXPECT_EQ(QFileInfo(Utils::getMaskPath(stick)).fileName(), mask.fileName);
    EXPECT_FALSE(QFile::exists(Utils::getMaskPath(stick)));
    EXPECT_TRUE(QFile::exists(Utils::getMaskPath(etc())));

    QFile::remove(onStick("General_RT7.json"));
    const StickImports::Result none = sticks->importGeneral(stick);
    EXPECT_EQ(StickImports::Outcome::NoFile, none.outcome);
    EXPECT_FALSE(none.shown());
}

// A stick's machine name and model with line ends in them come in without
// their control characters, in use and in the saved General.json: what the
// command port's identity reply and the status bar show stays one line.
TEST_F(Imports, StickNameWithLineEndsComesInAsOneLine)
{
    writeFile(onStick("General_RT7.json"),
              R"({"MachineName":"Stick\r\nok\r\n\u00e9","MachineType":"Tessel 6K\nok"})");
    ASSERT_TRUE(sticks->machineIdle());
    EXPECT_EQ(StickImports::Outcome::Loaded, sticks->importGeneral(stick).outcome);
    EXPECT_EQ("Stickok\xC3\xA9", config()->MachineName.get());
    EXPECT_EQ("Tessel 6Kok", config()->MachineType.get());
    const QByteArray saved = readFile(etc() + "/General.json");
    EXPECT_TRUE(saved.contains(R"("MachineName" : "Stickok\u00e9")")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("\\r") || saved.contains("\\n")) << saved.toStdString();
}

// A stick's printing parameters that would drive the motor past what it can
// do (or of the wrong type) are refused as a whole: nothing is saved, and
// the settings in use stay as they were, the file's good keys included.
TEST_F(Imports, PrintingParametersOutsideTheirRangesAreRefusedWhole)
{
    config()->printingPara.SettleTime = 1500;
    config()->printingPara.LiftII.V = 3.0f;
    config()->savePrintingPara();
    const std::string saved = readFile(etc() + "/PrintingPara.json").toStdString();
    const float liftV = config()->printingPara.LiftI.V;
    const char* const files[] = {
        R"({"WaitTime": {"SettleTime": 900}, "NormalLayerSpeed": {"LiftI": {"V": 1e30}}})",
        R"({"WaitTime": {"SettleTime": 900}, "NormalLayerSpeed": {"DropII": {"X": 1e9}}})",
        R"({"WaitTime": {"SettleTime": 900}, "NormalLayerSpeed": {"LiftII": {"A": -1600}}})",
        R"({"WaitTime": {"SettleTime": 900}, "BaseLayerSpeed": {"Lift_V": -1e30}})",
        R"({"WaitTime": {"SettleTime": 900}, "Distance": {"FinishOverLift": 5000}})",
        R"({"WaitTime": {"SettleTime": 900}, "NormalLayerSpeed": {"LiftII": {"V": true}}})",
    };
    for (const char* text : files) {
        SCOPED_TRACE(text);
        writeFile(onStick("PrintingPara_RT7.json"), text);
        EXPECT_EQ(StickImports::Outcome::Failed, sticks->importPrintingPara(stick).outcome);
        EXPECT_EQ(1500u, config()->printingPara.SettleTime);
        EXPECT_FLOAT_EQ(3.0f, config()->printingPara.LiftII.V);
        EXPECT_FLOAT_EQ(liftV, config()->printingPara.LiftI.V);
        EXPECT_EQ(saved, readFile(etc() + "/PrintingPara.json").toStdString());
    }
    writeFile(onStick("PrintingPara_RT7.json"), R"({"WaitTime": {"SettleTime": 900}})");
    EXPECT_EQ(StickImports::Outcome::Loaded, sticks->importPrintingPara(stick).outcome);
    EXPECT_EQ(900u, config()->printingPara.SettleTime);
}

// The light calibration: offered while idle, copied by the caller, then it
// replaces the older file, the machine takes it and the stick's copy goes.
TEST_F(Imports, LightCalibrationOfferedThenTaken)
{
    fillStick();
    writeFile(etc() + "/old.brellis", "older");
    EXPECT_FALSE(sticks->lightCalibrationCopied()) << "nothing offered yet";

    EXPECT_EQ(onStick("a.brellis"), sticks->offerLightCalibration(stick));
    EXPECT_EQ(etc() + "/a.brellis", sticks->lightCalibrationTarget());
    ASSERT_TRUE(QFile::copy(sticks->offeredLightCalibration(), sticks->lightCalibrationTarget()));
    EXPECT_TRUE(sticks->lightCalibrationCopied());
    EXPECT_FALSE(QFile::exists(etc() + "/old.brellis"));
    EXPECT_FALSE(QFile::exists(onStick("a.brellis")));
    EXPECT_EQ(QByteArray("calibration"), readFile(etc() + "/a.brellis"));
    EXPECT_EQ(std::vector<std::string>{"light " + (etc() + "/a.brellis").toStdString()}, port.calls);
    EXPECT_EQ(QString(), sticks->offeredLightCalibration());

    // A stick without one offers nothing.
    EXPECT_EQ(QString(), sticks->offerLightCalibration(stick));
}
