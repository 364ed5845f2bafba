// The job's state read from many threads while a job runs on the machine
// object of the simulated board: the command server's sessions answer M27
// and M119 from the print-job service's snapshots while the service's own
// thread follows and books the job. Every answer is whole (a layer of the
// job's count, never past it, never going back), and a progress handed out
// to one thread is never written by another. Run under ThreadSanitizer
// (-DPRINTER_SANITIZE=thread) the same cases show no race.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "BoardClient.h"
#include "core/MachineConfig.h"
#include "MachineFixtures.h"
#include "remote/NetServer.h"
#include "core/PathManager.h"
#include "PortClient.h"
#include "PrintFileFixtures.h"
#include "engine/job/PrintJobService.h"
#include "engine/Printer.h"
#include "remote/PrinterCommHost.h"
#include "engine/job/PrinterJobEngine.h"
#include "core/Singleton.h"

namespace {

const int kW = 64, kH = 40;

// QCoreApplication keeps referring to argc and argv, so they are static. It is created once and
// left in place for the tests that follow.
void ensureApp()
{
    static int argc = 1;
    static char name[] = "print_job_service_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// Polls until the condition holds or the time is up, and returns false on timeout. Callers wrap it
// in ASSERT_TRUE so that a stuck job ends the test.
template <typename F>
bool waitFor(F condition, int ms = 60000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        // Delivers events queued for this thread while it waits; with a plain sleep they would not
        // arrive until the wait was over.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Prepares the configuration, the printer and the job file for each test. A failed ASSERT in SetUp
// keeps the test body from running.
class SnapshotRace : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
        ASSERT_EQ("ok", BoardClient::command("height 8000"));
        ensureApp();
        MachineConfig* c = Singleton<MachineConfig>::instance();
        c->initialize(Singleton<PathManager>::instance()->get(PATH_ETC).toStdString());
        // Set after the configuration is initialized, so these values have the last word, and
        // before the printer is initialized. 6.4 by 4.0 over 64 by 40 pixels makes square pixels
        // of 0.1.
        c->XRes = kW;
        c->YRes = kH;
        c->Width = 6.4f;
        c->Height = 4.0f;
        c->MaskFlag = false;
        fixtures::fastMotion(c->printingPara);
        printer = Singleton<Printer>::instance();
        ASSERT_EQ("", printer->initialize("", ""));
        // The session checks below expect exactly this file name in the M119 answer and in the
        // job's record.
        file = Singleton<PathManager>::instance()->get(PATH_MODEL) + QStringLiteral("/race.qsl");
        ASSERT_TRUE(fixtures::writeQsl(file.toStdString(), fixtures::quickQsl(kLayers, kW, kH)));
    }

    // Must differ from 1: a total of 1 is what M27 reports without a job, and the sessions tell
    // the two states apart by it.
    static constexpr int kLayers = 12;
    Printer* printer = nullptr;
    QString file;
};

}  // namespace

// A caller that keeps the progress it was handed (a screen's timer, a
// session) reads what it was handed, whatever other threads ask meanwhile.
TEST_F(SnapshotRace, HandedOutProgressIsNotWrittenByOtherThreads)
{
    ASSERT_EQ(0, printer->print(file));
    ASSERT_TRUE(waitFor([&] { return printer->progressSnapshot().currentLayer >= 1; }));
    const PrintProgress* mine = printer->getPrintProgress();
    // A copy of the values, to compare with what the pointer shows later.
    const PrintProgress seen = *mine;
    // The job has to move on first. Otherwise the other thread would get the same numbers, and a
    // write into this thread's progress would go unnoticed. The wait uses progressSnapshot, so
    // this thread does not ask for its own progress again.
    ASSERT_TRUE(waitFor([&] { return printer->progressSnapshot().currentLayer > seen.currentLayer; }));
    std::thread other([&] {
        const PrintProgress* theirs = printer->getPrintProgress();
        EXPECT_GT(theirs->currentLayer, seen.currentLayer);
    });
    other.join();
    EXPECT_EQ(mine->currentLayer, seen.currentLayer);
    EXPECT_EQ(mine->totalLayers, seen.totalLayers);
    EXPECT_EQ(mine->elapsedSeconds, seen.elapsedSeconds);
    // The printer is a singleton, so the job must be over before another test uses it.
    printer->abortPrint();
    ASSERT_TRUE(waitFor([&] { return printer->isPrintFinished(); }));
}

TEST_F(SnapshotRace, SessionsReadWholeSnapshotsWhileTheJobRuns)
{
    // Each object is built on the one before, so the order of declaration also makes the server go
    // first and the engine last on destruction.
    PrinterJobEngine engine;
    PrintJobService jobs(engine);
    PrinterCommHost host(jobs, nullptr, nullptr);
    NetServer server;
    server.setPorts(CommPorts::of(host));
    server.setPort(18899);
    ASSERT_EQ(0, server.startComm());
    std::vector<PrintJobRecord> ended;
    QObject::connect(&jobs, &PrintJobService::jobEnded, [&](PrintJobRecord r) { ended.push_back(r); });

    std::atomic<bool> stop{false};
    std::atomic<int> answers{0};
    // One list for each session, so the threads need no lock; the test reads them only after the
    // join.
    std::vector<std::string> faults[4];
    std::vector<std::thread> sessions;
    for (int i = 0; i < 4; ++i) {
        // i is captured by value because the loop changes it. The rest is captured by reference
        // and must stay alive until the threads are joined.
        sessions.emplace_back([&, i] {
            portclient::PortClient c;
            if (!c.open(server.port())) {
                faults[i].push_back("no connection");
                return;
            }
            // Parsed by hand: the sessions' answers are checked on these
            // threads, with nothing shared between them.
            const std::string statusHead = "CMD M119 Received.\r\nEndstop: X-max: 0 Y-max: 0 Z-min: 1\r\n";
            const std::string statusWords[] = {
                "MachineStatus: READY\r\nMoveMode: READY\r\n",
                "MachineStatus: BUILDING_FROM_SD\r\nMoveMode: MOVING\r\n",
                "MachineStatus: BUILDING_FROM_SD\r\nMoveMode: PAUSED\r\n",
            };
            int last = 0;
            while (!stop.load()) {
                const std::string r = c.command("~M27\r\n");
                int layer = -1, total = -1, used = 0;
                // %n stores how many characters were matched and does not count in the result,
                // hence 2. If the text after the numbers differs, used stays 0, and if more
                // follows, it is less than the size; both count as a fault.
                if (std::sscanf(r.c_str(), "CMD M27 Received.\r\nSD printing byte %d/%d\r\nok\r\n%n", &layer, &total,
                                &used) != 2 ||
                    size_t(used) != r.size()) {
                    faults[i].push_back("M27: " + r);
                    break;
                }
                // During the job the layer may only stay or rise: 5/12 followed by 4/12 is a
                // fault. Without a job the one valid answer is 0/1, so a mix such as 5/1 is
                // reported as torn.
                if (total == kLayers) {
                    if (layer < last || layer > total)
                        faults[i].push_back("M27 layer " + std::to_string(layer) + " after " + std::to_string(last));
                    last = layer;
                } else if (total != 1 || layer != 0) {
                    faults[i].push_back("M27 torn " + r);
                }
                const std::string s = c.command("~M119\r\n");
                bool whole = s.compare(0, statusHead.size(), statusHead) == 0;
                if (whole) {
                    std::string rest = s.substr(statusHead.size());
                    bool known = false;
                    // A match is cut off, and what is left begins with the file line, so no second
                    // entry can match. Status and file name are judged separately: any known
                    // status may go with either file line.
                    for (const std::string& w : statusWords) {
                        if (rest.compare(0, w.size(), w) == 0) {
                            rest.erase(0, w.size());
                            known = true;
                        }
                    }
                    whole = known && (rest == "CurrentFile: \r\nok\r\n" || rest == "CurrentFile: race.qsl\r\nok\r\n");
                }
                if (!whole)
                    faults[i].push_back("M119: " + s);
                // One for M27 and one for M119.
                answers.fetch_add(2);
            }
        });
    }

    // The sessions are already being started, so their questions can also fall into the change
    // from no job to a running one.
    ASSERT_TRUE(jobs.start(file, JobOrigin::Network, true).started());
    // The service's thread follows the job (snapshots, pause and resume,
    // the watch) while the sessions ask.
    ASSERT_TRUE(waitFor([&] { return jobs.snapshot().progress.currentLayer >= 3; }));
    ASSERT_EQ(0, jobs.pause());
    // Resume is refused while the job is still Pausing, so the test has to wait for Paused.
    ASSERT_TRUE(waitFor([&] { return jobs.snapshot().phase == JobPhase::Paused; }));
    ASSERT_EQ(0, jobs.resume());
    ASSERT_TRUE(waitFor([&] { return !ended.empty(); }, 120000));
    // Read before the stop, so answers given after the job do not count.
    const int during = answers.load();
    // The sessions finish before the server stops; the other way round, a command under way would
    // lose its answer and be recorded as a fault.
    stop.store(true);
    for (std::thread& t : sessions)
        t.join();
    server.stopComm();

    for (const auto& f : faults)
        EXPECT_TRUE(f.empty()) << f.front();
    // Shows that the sessions really were asking during the job; without it, an idle set of
    // threads would pass too.
    EXPECT_GT(during, 20);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].ending, PrintJobRecord::Completed);
    EXPECT_EQ(ended[0].fileName, "race.qsl");
    // After booking, the progress is back at 0 of 1, the same pair the sessions accept as no job.
    const JobSnapshot s = jobs.snapshot();
    EXPECT_EQ(s.machine, MachineState::Ready);
    EXPECT_EQ(s.progress.currentLayer, 0);
    EXPECT_EQ(s.progress.totalLayers, 1);
}
