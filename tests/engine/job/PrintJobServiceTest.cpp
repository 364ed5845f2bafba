// The print-job service over an engine of the test's own: the phase follows
// the commands and what the engine does, refusals leave the engine alone,
// the end of every job is booked once from its final record, and the
// machine state's overlays (upload busy, device fault).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <vector>

#include "core/MachineConfig.h"
#include "core/PathManager.h"
#include "engine/job/PrintJobService.h"
#include "core/Singleton.h"
#include "support/RecordingMachine.h"

namespace {

class FakeEngine : public JobEngine {
public:
    std::map<QString, PrintFileFacts> facts;  // by path; others: a good ".svgx"
    std::vector<std::string> calls;
    MachineState machine = MachineState::Ready;
    bool pauseAsked = false;
    bool finished = true;
    PrintJobRecord record;
    std::string exit;
    int printResult = 0;
    bool faultSet = false;

    PrintFileFacts inspect(const QString& path) override
    {
        auto it = facts.find(path);
        if (it != facts.end())
            return it->second;
        PrintFileFacts f;
        f.exists = f.printable = f.readable = true;
        return f;
    }
    int print(const QString& path) override
    {
        calls.push_back("print " + path.toStdString());
        if (printResult != 0)
            return printResult;
        machine = MachineState::Printing;
        finished = false;
        record.ending = PrintJobRecord::Running;
        record.fileName = QFileInfo(path).fileName().toStdString();
        record.lastLayer = -1;
        return 0;
    }
    int pause() override
    {
        calls.push_back("pause");
        pauseAsked = true;
        return 0;
    }
    int resume() override
    {
        calls.push_back("resume");
        pauseAsked = false;
        return 0;
    }
    int abort() override
    {
        calls.push_back("abort");
        return 0;
    }
    MachineState status() const override { return machine; }
    void setFault() override
    {
        faultSet = true;
        machine = MachineState::Error;
    }
    bool pauseRequested() const override { return pauseAsked; }
    bool isFinished() const override { return finished; }
    PrintProgress progress() override { return PrintProgress(); }
    PrintJobRecord lastJob() const override { return record; }
    std::string exitCode() override { return exit; }

    // The layer loop ends the way the machine object ends it.
    void end(PrintJobRecord::Ending ending, int lastLayer, const std::string& code, int seconds = 61)
    {
        record.ending = ending;
        record.lastLayer = lastLayer;
        record.errorCode = code;
        record.elapsedSeconds = seconds;
        ++record.serial;
        exit = code;
        machine = MachineState::Ready;
        pauseAsked = false;
        finished = true;
    }
};

QCoreApplication* app()
{
    static int argc = 1;
    static char name[] = "print_job_service_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* a = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    return a;
}

class JobService : public testing::Test {
protected:
    void SetUp() override
    {
        app();
        MachineConfig* c = Singleton<MachineConfig>::instance();
        c->initialize(Singleton<PathManager>::instance()->get(PATH_ETC).toStdString());
        c->PrintLayer = 0;
        c->PrintTime = 0;
        jobs = std::make_unique<PrintJobService>(engine, machine, [this](int layers) { tank.push_back(layers); });
        QObject::connect(jobs.get(), &PrintJobService::jobEnded, [this](PrintJobRecord r) { ended.push_back(r); });
    }

    static QString model(const QString& name) { return pathOf(PATH_MODEL) + QLatin1Char('/') + name; }
    static QString history(const QString& name) { return pathOf(PATH_MODEL_HISTORY) + QLatin1Char('/') + name; }
    static QString pathOf(PathId id) { return Singleton<PathManager>::instance()->get(id); }
    static void touch(const QString& path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("model");
    }
    JobPhase phase() const { return jobs->snapshot().phase; }

    FakeEngine engine;
    RecordingMachine machine;
    std::unique_ptr<PrintJobService> jobs;
    std::vector<int> tank;
    std::vector<PrintJobRecord> ended;
};

}  // namespace

TEST_F(JobService, RefusedStartsLeaveTheEngineAlone)
{
    PrintFileFacts missing;
    engine.facts[model("gone.svgx")] = missing;
    PrintFileFacts far;
    far.exists = far.printable = far.readable = far.outOfRange = true;
    engine.facts[model("far.svgx")] = far;
    PrintFileFacts other;
    other.exists = other.printable = other.readable = other.qsl = true;
    other.resolutionOk = false;
    engine.facts[model("other.qsl")] = other;

    EXPECT_EQ(int(jobs->start(model("gone.svgx"), JobOrigin::Network, false).reason), int(JobRefusal::NotFound));
    EXPECT_EQ(int(jobs->start(model("other.qsl"), JobOrigin::Screen, true).reason), int(JobRefusal::Resolution));
    const StartResult ask = jobs->start(model("far.svgx"), JobOrigin::Network, false);
    EXPECT_EQ(int(ask.verdict), int(StartVerdict::NeedsConfirmation));
    EXPECT_TRUE(engine.calls.empty());
    EXPECT_EQ(jobPhaseName(phase()), std::string("Idle"));
    EXPECT_FALSE(jobs->isWatching());

    // Confirmed, it starts; a second start while it runs is refused as busy.
    EXPECT_TRUE(jobs->start(model("far.svgx"), JobOrigin::Screen, true).started());
    EXPECT_TRUE(jobs->isWatching());
    EXPECT_EQ(int(jobs->start(model("a.svgx"), JobOrigin::Cloud, true).reason), int(JobRefusal::Busy));
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"print " + model("far.svgx").toStdString()}));

    // An engine that refuses: nothing runs afterwards.
    engine.end(PrintJobRecord::Aborted, 0, "");
    jobs->checkEnd();
    engine.printResult = -1;
    EXPECT_EQ(int(jobs->start(model("b.svgx"), JobOrigin::Screen, true).reason), int(JobRefusal::EngineFailed));
    EXPECT_EQ(jobPhaseName(phase()), std::string("Idle"));
    EXPECT_FALSE(jobs->snapshot().active());
}

TEST_F(JobService, PhasesFollowTheCommandsAndTheEngine)
{
    ASSERT_TRUE(jobs->start(model("a.svgx"), JobOrigin::Network, true).started());
    JobSnapshot s = jobs->snapshot();
    EXPECT_EQ(jobPhaseName(s.phase), std::string("Printing"));
    EXPECT_EQ(s.machine, MachineState::Printing);
    EXPECT_EQ(s.path, model("a.svgx"));
    EXPECT_EQ(s.fileName, "a.svgx");
    EXPECT_EQ(s.origin, JobOrigin::Network);
    EXPECT_EQ(s.jobId, 1u);

    EXPECT_EQ(jobs->resume(), -1);  // not paused
    EXPECT_EQ(jobs->pause(), 0);
    EXPECT_EQ(jobPhaseName(phase()), std::string("Pausing"));
    EXPECT_EQ(jobs->pause(), -1);
    EXPECT_EQ(jobs->resume(), -1);  // still on its way up

    engine.machine = MachineState::Paused;  // waiting in the pause position
    EXPECT_EQ(jobPhaseName(phase()), std::string("Paused"));
    EXPECT_EQ(jobs->resume(), 0);
    EXPECT_EQ(jobPhaseName(phase()), std::string("Resuming"));
    EXPECT_EQ(jobs->pause(), -1);
    engine.machine = MachineState::Printing;  // back at the layer
    EXPECT_EQ(jobPhaseName(phase()), std::string("Printing"));

    EXPECT_EQ(jobs->abort(), 0);
    EXPECT_EQ(jobPhaseName(phase()), std::string("Aborting"));
    EXPECT_EQ(jobs->abort(), -1);
    EXPECT_EQ(jobs->pause(), -1);
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"print " + model("a.svgx").toStdString(), "pause", "resume",
                                                       "abort"}));

    // The record closes before the loop has cleaned up: not ended yet.
    engine.end(PrintJobRecord::Aborted, 3, "");
    engine.finished = false;
    jobs->checkEnd();
    EXPECT_TRUE(ended.empty());
    EXPECT_EQ(jobPhaseName(phase()), std::string("Aborting"));
    engine.finished = true;
    s = jobs->snapshot();
    EXPECT_EQ(jobPhaseName(s.phase), std::string("Ending"));
    EXPECT_EQ(s.fileName, "");  // what M119 shows once the job is over
    jobs->checkEnd();
    jobs->checkEnd();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].ending, PrintJobRecord::Aborted);
    s = jobs->snapshot();
    EXPECT_EQ(jobPhaseName(s.phase), std::string("Idle"));
    EXPECT_EQ(s.bookedId, s.jobId);
    EXPECT_FALSE(jobs->isWatching());
}

TEST_F(JobService, EveryEndIsBookedOnceFromItsRecord)
{
    struct Case {
        const char* name;
        PrintJobRecord::Ending ending;
        int lastLayer;
        const char* code;
        bool toHistory;
    };
    const Case cases[] = {
        {"done.svgx", PrintJobRecord::Completed, 11, "0", true},
        {"stopped.svgx", PrintJobRecord::Aborted, 4, "", false},
        {"lamp.svgx", PrintJobRecord::Failed, 2, "00020001", false},
        {"early.svgx", PrintJobRecord::Aborted, -1, "", false},
    };
    unsigned layers = 0, seconds = 0;
    std::vector<int> tankWanted;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = model(QString::fromLatin1(c.name));
        touch(file);
        // A copy of the same name in the print-copy folder goes with the job.
        touch(pathOf(PATH_DATA_VAR) + QLatin1Char('/') + QString::fromLatin1(c.name));
        ASSERT_TRUE(jobs->start(file, JobOrigin::Screen, true).started());
        engine.end(c.ending, c.lastLayer, c.code, 125);
        jobs->checkEnd();
        ASSERT_FALSE(ended.empty());
        EXPECT_EQ(ended.back().errorCode, c.code);
        EXPECT_EQ(ended.back().fileName, c.name);
        EXPECT_EQ(QFile::exists(history(QString::fromLatin1(c.name))), c.toHistory);
        EXPECT_EQ(QFile::exists(file), !c.toHistory);
        EXPECT_FALSE(QFile::exists(pathOf(PATH_DATA_VAR) + QLatin1Char('/') + QString::fromLatin1(c.name)));
        if (c.lastLayer > 0) {
            layers += unsigned(c.lastLayer);
            tankWanted.push_back(c.lastLayer);
        }
        seconds += 125;
        EXPECT_EQ(Singleton<MachineConfig>::instance()->PrintLayer, layers);
        EXPECT_EQ(Singleton<MachineConfig>::instance()->PrintTime, seconds);
    }
    EXPECT_EQ(ended.size(), 4u);
    EXPECT_EQ(tank, tankWanted);

    // A job that ended and was not booked yet is booked before the next one
    // starts (its record would be overwritten), and only once.
    ASSERT_TRUE(jobs->start(model("one.svgx"), JobOrigin::Screen, true).started());
    engine.end(PrintJobRecord::Completed, 7, "0");
    ASSERT_TRUE(jobs->start(model("two.svgx"), JobOrigin::Network, true).started());
    ASSERT_EQ(ended.size(), 5u);
    EXPECT_EQ(ended.back().fileName, "one.svgx");
    EXPECT_EQ(jobs->snapshot().path, model("two.svgx"));
    jobs->checkEnd();
    EXPECT_EQ(ended.size(), 5u);
    EXPECT_EQ(Singleton<MachineConfig>::instance()->PrintLayer, layers + 7);
}

TEST_F(JobService, MachineStateOverlays)
{
    EXPECT_EQ(jobs->snapshot().machine, MachineState::Ready);
    jobs->setUploadBusy(true);
    EXPECT_EQ(jobs->snapshot().machine, MachineState::Busy);
    EXPECT_FALSE(jobs->snapshot().printing());
    // A print started during the upload shows printing, and printing stays
    // when the upload ends.
    ASSERT_TRUE(jobs->start(model("a.svgx"), JobOrigin::Screen, true).started());
    EXPECT_EQ(jobs->snapshot().machine, MachineState::Printing);
    jobs->setUploadBusy(false);
    EXPECT_EQ(jobs->snapshot().machine, MachineState::Printing);
    engine.end(PrintJobRecord::Completed, 1, "0");
    jobs->checkEnd();
    EXPECT_EQ(jobs->snapshot().machine, MachineState::Ready);

    jobs->setFault("00020008");
    EXPECT_TRUE(engine.faultSet);
    EXPECT_EQ(jobs->snapshot().machine, MachineState::Error);
    jobs->setUploadBusy(true);
    EXPECT_EQ(jobs->snapshot().machine, MachineState::Error);
}

// A tool screen holds the machine: no start of any origin while it does (a
// file that cannot print still says why), the machine reads busy unless it
// is homing, and the hold ends with its last holder.
TEST_F(JobService, ToolScreensHoldTheMachine)
{
    const QString file = model("a.svgx");
    engine.facts[model("gone.svgx")] = PrintFileFacts();
    {
        const auto zMove = jobs->holdMachine(QStringLiteral("ZMoveWidget"));
        ASSERT_NE(zMove, nullptr);
        EXPECT_EQ(jobs->hardwareOwner(), "ZMoveWidget");
        EXPECT_EQ(jobs->snapshot().machine, MachineState::Busy);
        engine.machine = MachineState::Homing;
        EXPECT_EQ(jobs->snapshot().machine, MachineState::Homing) << "a homing the screen started shows";
        engine.machine = MachineState::Ready;
        {
            const auto factory = jobs->holdMachine(QStringLiteral("FactoryWidget"));
            ASSERT_NE(factory, nullptr) << "screens over one another hold it together";
            EXPECT_EQ(jobs->hardwareOwner(), "FactoryWidget");
        }
        EXPECT_EQ(jobs->hardwareOwner(), "ZMoveWidget") << "the older holder keeps the machine";
        for (JobOrigin origin : {JobOrigin::Network, JobOrigin::Cloud, JobOrigin::Screen}) {
            const StartResult r = jobs->start(file, origin, true);
            EXPECT_FALSE(r.started());
            EXPECT_EQ(r.reason, JobRefusal::ToolInUse);
        }
        // Out of range needs a question, which is not asked while held.
        engine.facts[model("big.svgx")] = engine.inspect(file);
        engine.facts[model("big.svgx")].outOfRange = true;
        EXPECT_EQ(jobs->start(model("big.svgx"), JobOrigin::Network, false).reason, JobRefusal::ToolInUse);
        EXPECT_EQ(jobs->start(model("gone.svgx"), JobOrigin::Network, true).reason, JobRefusal::NotFound);
        EXPECT_TRUE(engine.calls.empty()) << "the engine was asked to print";
        EXPECT_EQ(phase(), JobPhase::Idle);
    }
    EXPECT_EQ(jobs->hardwareOwner(), "");
    EXPECT_EQ(jobs->snapshot().machine, MachineState::Ready);
    EXPECT_TRUE(jobs->start(file, JobOrigin::Network, true).started());
}

// Who may hold the machine, and when: a running job holds it from its start
// until its end is booked and no one else gets it meanwhile; a command-port
// session gets it only when nobody holds it and start-up left no fault, and
// keeps screens and jobs out while it holds it; the machine is reached only
// through a hold.
TEST_F(JobService, HoldsOfTheMachine)
{
    const QString file = model("a.svgx");

    // A job holds it until its end is booked.
    ASSERT_TRUE(jobs->start(file, JobOrigin::Network, true).started());
    EXPECT_TRUE(jobs->isHeldByJob());
    EXPECT_EQ(jobs->hardwareOwner(), "") << "a job is no tool";
    EXPECT_EQ(jobs->holdMachine(QStringLiteral("InsideFileTestWidget")), nullptr);
    EXPECT_EQ(jobs->tryHoldMachine(QStringLiteral("session")), nullptr);
    engine.end(PrintJobRecord::Completed, 3, "0");
    EXPECT_EQ(jobs->holdMachine(QStringLiteral("InsideFileTestWidget")), nullptr) << "held until booked";
    jobs->checkEnd();
    EXPECT_FALSE(jobs->isHeldByJob());

    // A session holds it alone.
    {
        auto session = jobs->tryHoldMachine(QStringLiteral("session"));
        ASSERT_NE(session, nullptr);
        session->machine().openUVLight();
        EXPECT_TRUE(jobs->isLightOn());
        EXPECT_EQ(jobs->tryHoldMachine(QStringLiteral("another session")), nullptr);
        EXPECT_EQ(jobs->holdMachine(QStringLiteral("ZMoveWidget")), nullptr);
        EXPECT_EQ(jobs->start(file, JobOrigin::Screen, true).reason, JobRefusal::ToolInUse);
        EXPECT_EQ(jobs->snapshot().machine, MachineState::Busy);
    }
    // A screen keeps sessions out.
    {
        auto screen = jobs->holdMachine(QStringLiteral("ZMoveWidget"));
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(jobs->tryHoldMachine(QStringLiteral("session")), nullptr);
    }
    EXPECT_NE(jobs->tryHoldMachine(QStringLiteral("session")), nullptr) << "given back with its holder";

    // A machine that failed to start: no session; a screen still holds it
    // (its devices refuse themselves), and no job starts.
    jobs->setFault("00020015");
    EXPECT_EQ(jobs->tryHoldMachine(QStringLiteral("session")), nullptr);
    EXPECT_NE(jobs->holdMachine(QStringLiteral("FactoryWidget")), nullptr);
    EXPECT_EQ(jobs->start(file, JobOrigin::Screen, true).reason, JobRefusal::Fault);
    EXPECT_FALSE(jobs->isHeldByJob());
}
