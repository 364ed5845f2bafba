// The print job's rules: how every event moves every phase, and the checks
// before a print in their order.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include <QString>

#include "TempDir.h"
#include "core/MachineConfig.h"
#include "engine/job/JobRules.h"
#include "PrintFileFixtures.h"

namespace {

// The order is that of the rows in the table below; change both together.
const JobPhase kPhases[] = {JobPhase::Idle,     JobPhase::Printing, JobPhase::Pausing, JobPhase::Paused,
                            JobPhase::Resuming, JobPhase::Aborting, JobPhase::Ending};
// The order is that of the table's columns.
const JobEvent kEvents[] = {JobEvent::Start,        JobEvent::Pause,    JobEvent::Resume,    JobEvent::Abort,
                            JobEvent::ReachedPause, JobEvent::BackDown, JobEvent::Completed, JobEvent::Aborted,
                            JobEvent::Failed,       JobEvent::Booked};

// One letter per outcome: '-' refused (the phase stays), else the next
// phase: I idle, P printing, G pausing, W paused (waiting), R resuming,
// A aborting, E ending.
JobPhase phaseOf(char c)
{
    // The caller handles '-' before it gets here. Any letter without a case of its own counts as
    // E, so a typing mistake in the table would read as Ending.
    switch (c) {
    case 'I': return JobPhase::Idle;
    case 'P': return JobPhase::Printing;
    case 'G': return JobPhase::Pausing;
    case 'W': return JobPhase::Paused;
    case 'R': return JobPhase::Resuming;
    case 'A': return JobPhase::Aborting;
    default: return JobPhase::Ending;
    }
}

}  // namespace

// Runs all 70 pairs of 7 phases and 10 events. For example, row Printing, column Pause holds 'G',
// so a pause while printing must lead to Pausing; row Pausing, column Resume holds '-', so a
// resume is refused until the pause position is reached. Once Aborting, only the three events that
// end a job are accepted.
TEST(JobRules, EveryEventFromEveryPhase)
{
    // Columns: Start Pause Resume Abort ReachedPause BackDown Completed
    // Aborted Failed Booked.
    const char* const table[] = {
        /* Idle     */ "P---------",
        /* Printing */ "-G-AW-EEE-",
        /* Pausing  */ "---AW-EEE-",
        /* Paused   */ "--RA-PEEE-",
        /* Resuming */ "---A-PEEE-",
        /* Aborting */ "------EEE-",
        /* Ending   */ "P--------I",
    };
    for (size_t p = 0; p < sizeof kPhases / sizeof kPhases[0]; ++p) {
        for (size_t e = 0; e < sizeof kEvents / sizeof kEvents[0]; ++e) {
            const char want = table[p][e];
            const JobStep step = JobRules::next(kPhases[p], kEvents[e]);
            SCOPED_TRACE(std::string(jobPhaseName(kPhases[p])) + " + " + jobEventName(kEvents[e]));
            EXPECT_EQ(step.accepted, want != '-');
            // A refused event must still return a usable phase: next has to be the one the job was
            // in, not a default.
            EXPECT_EQ(jobPhaseName(step.next), jobPhaseName(want == '-' ? kPhases[p] : phaseOf(want)));
        }
    }
}

// Most cases break two things at once and expect the reason that is checked first, which pins the
// order: fault, busy, missing, not printable, unreadable, resolution, version, layer format,
// range.
TEST(JobRules, ChecksBeforeAPrintInTheirOrder)
{
    PrintFileFacts svgx;
    svgx.exists = svgx.printable = svgx.readable = true;
    // The resolution, version and layer-format facts keep their defaults here, and the plain "qsl"
    // case expects that to be enough to start.
    PrintFileFacts qsl = svgx;
    qsl.qsl = true;

    struct Case {
        const char* name;
        PrintFileFacts facts;
        bool busy;
        bool confirmed;
        StartVerdict verdict;
        JobRefusal reason;
        // Defaults to false, so only the machine-fault case has to name it.
        bool fault = false;
    };
    // Takes the facts by value, so each case changes a copy and the two base sets stay intact for
    // the next one.
    auto with = [](PrintFileFacts f, auto change) {
        change(f);
        return f;
    };
    // The fault and busy cases share the same facts and flags except for the fault itself, so the
    // pair shows that a fault outranks busy. The "layer format" case is confirmed and still
    // refused: a confirmation answers the range question and lifts no other refusal.
    const Case cases[] = {
        {"svgx", svgx, false, false, StartVerdict::Started, JobRefusal::None},
        {"qsl", qsl, false, false, StartVerdict::Started, JobRefusal::None},
        {"a machine fault before anything", with(qsl, [](auto& f) { f.exists = false; }), true, true,
         StartVerdict::Refused, JobRefusal::Fault, true},
        {"busy before anything", with(qsl, [](auto& f) { f.exists = false; }), true, true, StartVerdict::Refused,
         JobRefusal::Busy},
        {"missing", with(svgx, [](auto& f) { f.exists = false; f.printable = false; }), false, false,
         StartVerdict::Refused, JobRefusal::NotFound},
        {"not a print file", with(svgx, [](auto& f) { f.printable = false; }), false, false, StartVerdict::Refused,
         JobRefusal::NotPrintable},
        {"unreadable before the resolution",
         with(qsl, [](auto& f) { f.readable = false; f.resolutionOk = false; }), false, false,
         StartVerdict::Refused, JobRefusal::Unreadable},
        {"resolution before the version", with(qsl, [](auto& f) { f.resolutionOk = false; f.versionOk = false; }),
         false, false, StartVerdict::Refused, JobRefusal::Resolution},
        {"version before the layer format", with(qsl, [](auto& f) { f.versionOk = false; f.decodable = false; }),
         false, false, StartVerdict::Refused, JobRefusal::Version},
        {"layer format", with(qsl, [](auto& f) { f.decodable = false; }), false, true, StartVerdict::Refused,
         JobRefusal::Undecodable},
        {"out of range asks", with(svgx, [](auto& f) { f.outOfRange = true; }), false, false,
         StartVerdict::NeedsConfirmation, JobRefusal::OutOfRange},
        {"out of range confirmed", with(svgx, [](auto& f) { f.outOfRange = true; }), false, true,
         StartVerdict::Started, JobRefusal::None},
        {"unreadable model is never asked about", with(svgx, [](auto& f) { f.readable = false; f.outOfRange = true; }),
         false, false, StartVerdict::Refused, JobRefusal::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StartResult r = JobRules::check(c.facts, c.busy, c.confirmed, c.fault);
        EXPECT_EQ(int(r.verdict), int(c.verdict));
        EXPECT_EQ(int(r.reason), int(c.reason));
    }
}

// A model fits when its print range stays inside the build volume; a file
// that cannot be read never counts as fitting.
TEST(JobRules, ModelRangeAgainstTheBuildVolume)
{
    TempDir tmp;
    // A configuration of the test's own, not the shared singleton, so these dimensions do not
    // reach other tests.
    auto config = std::make_unique<MachineConfig>();
    MachineConfig* cfg = config.get();

    // X and Y are measured from the centre, so a width of 200 allows -100 to 100 and a height of
    // 120 allows -60 to 60. Z starts at 0.
    cfg->Width = 200;
    cfg->Height = 120;
    cfg->ZLength = 200;
    cfg->ZOffset = 0;
    cfg->printingPara.LiftI.X = 2;
    cfg->printingPara.LiftII.X = 4;  // usable Z: 200 - 6 = 194

    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> range;
        // The expected return value: 0 when the model fits, 1 when it does not.
        int out;
    };
    // The bounds themselves still fit: maxz 194 passes and 194.01 does not. Each failing case
    // moves a single bound and leaves the others at the fixture's values, which the "inside" case
    // shows to fit, so the result can come only from that bound.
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
        // Overrides only attributes the fixture already has; a name it lacks would change nothing.
        for (auto& attr : *f.printRange)
            for (const auto& r : c.range)
                if (attr.first == r.first)
                    attr.second = r.second;
        const std::string path = tmp.file(std::string("m-") + c.what + ".svgx");
        // Has to stop the test on failure: an unreadable file also returns 1, so the out-of-range
        // cases would pass without their range being looked at.
        ASSERT_TRUE(fixtures::writeSvgx(path, f));
        EXPECT_EQ(c.out, JobRules::modelFileOutOfRange(QString::fromStdString(path), *cfg)) << c.what;
    }

    // A file that cannot be read never counts as fitting.
    EXPECT_EQ(1, JobRules::modelFileOutOfRange(QString::fromStdString(tmp.file("missing.svgx")), *cfg));
    {
        // The inner block closes the stream, which puts the text on disk before the file is read
        // below.
        std::ofstream junk(tmp.file("junk.svgx"));
        junk << "not a print file";
    }
    EXPECT_EQ(1, JobRules::modelFileOutOfRange(QString::fromStdString(tmp.file("junk.svgx")), *cfg));
}

