// Whole print jobs on the simulated board: the journal of the simulated FPGA
// proves what the machine did (homing, per layer the drop, the image shown,
// the light on for the layer's exposure, light off, lift; then the finish).
//
// The machine is small (64 x 40 pixels over 6.4 x 4 mm), the layers few and
// the times short; motion runs many times faster than real time.

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include <zlib.h>

#include <QImage>

#include "MachineFixtures.h"
#include "BoardClient.h"
#include "EngineTestSupport.h"
#include "core/MachineConfig.h"
#include "engine/drivers/MotorControl.h"
#include "PrintFileFixtures.h"
#include "engine/PrintThread.h"
#include "engine/Printer.h"
#include "engine/ProjectView.h"
#include "engine/files/SvgParser.h"
#include "TempDir.h"

using namespace enginetest;

namespace {

const int kW = 64, kH = 40;

// One journal line split in three. "1200 fpga light 27 27 27 27" becomes ms 1200, device "fpga"
// and the rest of the line in what.
struct Event {
    long long ms = 0;
    std::string device;
    std::string what;
};

std::vector<Event> events(const std::vector<std::string>& lines)
{
    std::vector<Event> out;
    for (const std::string& l : lines) {
        std::istringstream in(l);
        Event e;
        // A line that does not begin with a number and a word is no event and is skipped.
        if (!(in >> e.ms >> e.device))
            continue;
        std::getline(in, e.what);
        // getline keeps the blank after the device word. It has to go, because later checks
        // compare what for equality or by its first characters.
        if (!e.what.empty() && e.what[0] == ' ')
            e.what.erase(0, 1);
        out.push_back(e);
    }
    return out;
}

bool startsWith(const std::string& s, const std::string& p)
{
    // compare limits the length to what s has, so a prefix longer than s gives false and does not
    // throw.
    return s.compare(0, p.size(), p) == 0;
}

std::string crcText(const std::vector<uint8_t>& pixels)
{
    char text[16];
    // Eight upper-case digits with leading zeros, the form of the checksum in the journal's show
    // lines, so the two can be compared as text.
    std::snprintf(text, sizeof text, "%08lX", crc32(0L, pixels.data(), static_cast<uInt>(pixels.size())));
    return text;
}

// Both texts are compared with the whole event. A light event with any other set of four values
// therefore counts neither as on nor as off.
const std::string kLightOn = "light 27 27 27 27";
const std::string kLightOff = "light 17 17 17 17";

// What one layer looked like in the journal.
struct LayerSeen {
    std::string shownCrc;    // the image on the mask when the light went on
    // From light-on to the next light-off, in journal time; stays -1 when no light-off followed.
    long long exposureMs = -1;
    // A down move was seen since the previous light-off, or since homing for the first layer.
    bool droppedBefore = false;
    // An up move was seen while the light was off and before the next layer's light-on.
    bool liftedAfter = false;
};

struct JobSeen {
    bool homed = false;             // a down move that ended on the zero switch
    std::vector<LayerSeen> layers;
    bool finishLift = false;        // an up move after the last light-off
    bool screenOffAtEnd = false;
    bool lightOffLast = false;      // no light-on after the last light-off
};

// Walks the journal once in time order. shown, sawDown and onAt carry what happened before the
// current event, and each light-on after homing opens a new layer from them. A second pass from
// the last light-off looks for the finish.
JobSeen readJob(const std::vector<Event>& ev)
{
    JobSeen job;
    std::string shown;
    bool sawDown = false;
    long long onAt = -1;
    size_t lastOff = 0;
    for (size_t i = 0; i < ev.size(); ++i) {
        const Event& e = ev[i];
        // The zero switch counts as homing only until the first layer is lit. Clearing sawDown
        // here keeps the homing move from passing as the first layer's drop.
        if (e.device == "motor" && startsWith(e.what, "done") && e.what.find("zero 1") != std::string::npos &&
            job.layers.empty()) {
            job.homed = true;
            sawDown = false;
        }
        if (e.device == "motor" && startsWith(e.what, "move down"))
            sawDown = true;
        if (e.device == "motor" && startsWith(e.what, "move up")) {
            // onAt is negative while the light is off, so an up move under the light is not
            // credited as the layer's lift.
            if (!job.layers.empty() && onAt < 0)
                job.layers.back().liftedAfter = true;
        }
        if (e.device == "fpga" && startsWith(e.what, "show ")) {
            std::istringstream in(e.what);
            // The checksum is the fourth word of the event. It is only remembered here, because
            // the image belongs to a layer once the light goes on.
            std::string show, size, crcWord, crc;
            in >> show >> size >> crcWord >> crc;
            shown = crc;
        }
        // Light before homing belongs to no layer and is left out.
        if (e.device == "fpga" && e.what == kLightOn && job.homed) {
            LayerSeen l;
            l.shownCrc = shown;
            l.droppedBefore = sawDown;
            job.layers.push_back(l);
            onAt = e.ms;
        }
        if (e.device == "fpga" && e.what == kLightOff) {
            // On at 1000 and off at 1300 gives 300 ms. A repeated light-off finds onAt at -1 and
            // leaves the measured exposure alone.
            if (onAt >= 0 && !job.layers.empty())
                job.layers.back().exposureMs = e.ms - onAt;
            onAt = -1;
            // Every layer has to show a down move of its own; without this reset one drop would
            // count for all layers after it.
            sawDown = false;
            lastOff = i;
        }
    }
    job.lightOffLast = onAt < 0;
    // Starts at the last light-off, so earlier lifts do not count as the finish. Without any
    // light-off lastOff is 0 and the whole journal is searched.
    for (size_t i = lastOff; i < ev.size(); ++i) {
        if (ev[i].device == "motor" && startsWith(ev[i].what, "move up"))
            job.finishLift = true;
        if (ev[i].device == "fpga" && ev[i].what == "screen off")
            job.screenOffAtEnd = true;
    }
    return job;
}

// Every FPGA frame of the job got its full reply: no two threads mixed
// their exchanges on the link.
void expectCleanLink(const std::vector<Event>& ev)
{
    // Only uart events carry an exchange: first the frame sent, 16 characters long, then the
    // reply. A "-" in the place of the reply fails the check.
    for (const Event& e : ev) {
        if (e.device != "uart")
            continue;
        std::istringstream in(e.what);
        std::string frame, reply;
        in >> frame >> reply;
        EXPECT_EQ(16u, frame.size()) << e.what;
        EXPECT_NE("-", reply) << e.what;
    }
}

// Runs jobs on the singleton printer, which works on a thread of its own. The tests therefore wait
// by polling and judge a job afterwards from the journal, the log and the job record.
class PrintJob : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes the framework skip the test body, so no job is started
        // off the board.
        ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
        ASSERT_EQ("ok", BoardClient::command("pgm on"));
        // The platform a little above the zero switch: homing is short.
        ASSERT_EQ("ok", BoardClient::command("height 8000"));
        MachineConfig* c = Singleton<MachineConfig>::instance();
        c->XRes = kW;
        c->YRes = kH;
        // 64 pixels over 6.4 mm and 40 over 4 mm both give 0.1 mm, so the pixels are square.
        c->Width = 6.4f;
        c->Height = 4.0f;
        // With the mask off the LCD shows the file's own bytes, which the checksum comparisons
        // rely on. The configuration is a singleton, so a test that turns the mask on changes it
        // for everyone.
        c->MaskFlag = false;
        c->LightTime = 0;
        fixtures::fastMotion(c->printingPara);
        printer = Singleton<Printer>::instance();
    }

    // An ASSERT that fails in here leaves only this helper; the test is marked as failed but its
    // body goes on.
    void initialize()
    {
        ASSERT_EQ("", printer->initialize("", ""));
        ASSERT_TRUE(printer->isInitialized());
    }

    // Waits until the job has ended (bounded); false on time-out.
    bool waitFinished(int seconds = 60)
    {
        // The steady clock keeps the limit right even when the system time is changed during the
        // wait.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (printer->isPrintFinished())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Looks at the condition every 10 ms on the test's thread, so a state that lasts for less can
    // be missed. That is why the layer conditions ask for "at least" and not for an exact layer.
    bool waitFor(const std::function<bool()>& condition, int seconds = 30)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Job files in the machine's own resolution; a file of another width is refused by print().
    fixtures::QslFile qsl(int layers) { return fixtures::quickQsl(layers, kW, kH); }

    TempDir dir;
    Printer* printer = nullptr;
    // Built before SetUp runs, so the lines of initialize are captured too. A test that needs only
    // the job's lines has to take those first.
    LogCapture log;
};

// Checks the layers in order against the expected milliseconds; an expected 100 accepts 75 to
// 1100.
void expectExposures(const JobSeen& job, const std::vector<long long>& expected)
{
    // Has to be fatal: with fewer layers seen than expected, the loop would read past the end of
    // job.layers.
    ASSERT_EQ(expected.size(), job.layers.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // Never shorter than the file says. On a loaded machine the light-off
        // frame can arrive hundreds of milliseconds late, so the upper bound
        // only catches a wrong unit or a light left on for a further layer.
        EXPECT_GE(job.layers[i].exposureMs, expected[i] - 25) << "layer " << i;
        EXPECT_LE(job.layers[i].exposureMs, expected[i] + 1000) << "layer " << i;
        // Layer 0 is exposed where homing ended and has no drop of its own; each later layer must
        // have one.
        EXPECT_EQ(i > 0, job.layers[i].droppedBefore) << "layer " << i;
        EXPECT_TRUE(job.layers[i].liftedAfter) << "layer " << i;
    }
}

TEST_F(PrintJob, QslJobRunsLayerByLayer)
{
    initialize();
    // The upper-case extension is deliberate input: the file type must be recognised in either
    // case.
    ASSERT_TRUE(fixtures::writeQsl(dir.file("cube.QSL"), qsl(5)));
    // The mark cuts off everything journalled before it, such as the start-up, so readJob sees
    // this job alone.
    std::string mark = BoardClient::mark("job");
    ASSERT_EQ(0, printer->print(QString::fromStdString(dir.file("cube.QSL"))));
    // The status must already be printing when print() returns, although the work goes on in
    // another thread.
    EXPECT_EQ(PrintStatusPrinting, printer->getPrintStatus());
    EXPECT_EQ("cube.QSL", printer->getPrintFileName().toStdString());
    ASSERT_TRUE(waitFinished());
    // Three outcomes are told apart: "0" after a completed job, a null pointer after an abort, and
    // an error code after a failure. The null check comes first because the text comparison needs
    // a string.
    ASSERT_NE(nullptr, printer->getErrorCode());
    EXPECT_STREQ("0", printer->getErrorCode());
    EXPECT_EQ(PrintStatusReady, printer->getPrintStatus());

    std::vector<Event> ev = events(BoardClient::journalSince(mark));
    expectCleanLink(ev);
    JobSeen job = readJob(ev);
    EXPECT_TRUE(job.homed);
    // Base layers ramp from 300 ms to 100 ms over attach + transition (3).
    expectExposures(job, {300, 233, 166, 100, 100});
    // Layer by layer, so a swapped or repeated image is found even though all the right images
    // were shown at some time.
    for (size_t i = 0; i < job.layers.size(); ++i)
        EXPECT_EQ(crcText(fixtures::layerImage(kW, kH, static_cast<int>(i))), job.layers[i].shownCrc) << i;
    EXPECT_TRUE(job.lightOffLast);
    EXPECT_TRUE(job.finishLift);
    EXPECT_TRUE(job.screenOffAtEnd);
    EXPECT_EQ("17", BoardClient::stateField("screen"));

    PrintJobRecord r = printer->getLastJob();
    EXPECT_EQ(PrintJobRecord::Completed, r.ending);
    // lastLayer counts from 0 and totalLayers is a count, so a complete job of 5 layers ends with
    // 4.
    EXPECT_EQ(4, r.lastLayer);
    EXPECT_EQ(5, r.totalLayers);
    EXPECT_EQ("0", r.errorCode);
    EXPECT_EQ("cube.QSL", r.fileName);
    // The last layer was the last one read.
    EXPECT_FALSE(containsPrefix(log.take(), "ERRO setNextLayerData failed"));
    // The job's image buffers are given back (the mask is off: none held).
    EXPECT_EQ(0u, printer->projectView()->bufferBytes());
    // Idle again.
    EXPECT_EQ(1, printer->getPrintProgress()->totalLayers);
    EXPECT_EQ("", printer->getPrintFileName().toStdString());
}

// The next layer is read, decoded and masked while the current one is
// exposed, and goes over the link only once the light is off: the image on
// the mask never changes under the light, each layer shows exactly its own
// masked bytes, and the job's buffers are given back at its end.
TEST_F(PrintJob, NextLayerIsPreparedUnderTheLightAndSentOnlyInTheDark)
{
    MachineConfig* c = Singleton<MachineConfig>::instance();
    // The greys run from 120 to 255, so no mask pixel is black, and they change from column to
    // column. An image shown without the mask would have another checksum.
    QImage maskImage(kW, kH, QImage::Format_Grayscale8);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            maskImage.scanLine(y)[x] = static_cast<uint8_t>(120 + (x * 7 + y * 3) % 136);
    ASSERT_TRUE(maskImage.save(QString::fromStdString(dir.file("mask.png")), "PNG"));
    c->MaskFlag = true;
    // Called directly and not through the fixture's helper, because this start needs the path of
    // the mask.
    ASSERT_EQ("", printer->initialize(QString::fromStdString(dir.file("mask.png")), ""));
    // Brings the spi writes into the journal; the check for image bytes under the light is built
    // on them.
    ASSERT_EQ("ok", BoardClient::command("spi-log on"));
    const int layers = 5;
    ASSERT_TRUE(fixtures::writeQsl(dir.file("masked.qsl"), qsl(layers)));
    // Drops the lines captured so far, so only this job's preparations are counted at the end.
    log.take();
    std::string mark = BoardClient::mark("job");
    ASSERT_EQ(0, printer->print(QString::fromStdString(dir.file("masked.qsl"))));
    ASSERT_TRUE(waitFinished());
    EXPECT_STREQ("0", printer->getErrorCode());
    ASSERT_EQ("ok", BoardClient::command("spi-log off"));
    // Set back before the checks, since an ASSERT among them may leave the test early.
    c->MaskFlag = false;

    std::vector<Event> ev = events(BoardClient::journalSince(mark));
    JobSeen job = readJob(ev);
    ASSERT_EQ(static_cast<size_t>(layers), job.layers.size());
    for (int i = 0; i < layers; ++i) {
        std::vector<uint8_t> image = fixtures::layerImage(kW, kH, i);
        std::vector<uint8_t> masked(image.size());
        std::vector<uint8_t> maskBytes;
        for (int y = 0; y < kH; ++y)
            maskBytes.insert(maskBytes.end(), maskImage.scanLine(y), maskImage.scanLine(y) + kW);
        // Uses the engine's own multiplication, so this test proves that each layer met the mask
        // once and in the right order, not that the arithmetic is right.
        ProjectView::multiplyMask(maskBytes.data(), image.data(), masked.data(), image.size());
        EXPECT_EQ(crcText(masked), job.layers[i].shownCrc) << "layer " << i;
    }
    // Not one image byte while the light is on.
    bool lit = false;
    int writesInTheDark = 0;
    // Replays the journal in order with lit following the light. Every write is checked against
    // the state at that moment.
    for (const Event& e : ev) {
        if (e.device == "fpga" && e.what == kLightOn)
            lit = true;
        if (e.device == "fpga" && e.what == kLightOff)
            lit = false;
        if (e.device == "spi" && startsWith(e.what, "write")) {
            EXPECT_FALSE(lit) << "image bytes on the link under the light: " << e.what;
            ++writesInTheDark;
        }
    }
    // Two writes for each row of each layer: 5 * 40 * 2 = 400. The exact count also shows that the
    // loop above did see the writes, as with none it would pass without checking anything.
    EXPECT_EQ(layers * kH * 2, writesInTheDark);
    // Each later layer was made ready between its predecessor's light-on
    // and light-off.
    std::vector<std::string> lines = log.take();
    // Here the engine's log gives the order, because preparing a layer is no event of the board. A
    // preparation counts only between the start of an exposure and the light's closing.
    int preparedUnderLight = 0;
    bool exposing = false;
    for (const std::string& l : lines) {
        if (startsWith(l, "INFO waitExpose"))
            exposing = true;
        if (startsWith(l, "INFO Printer UVLight Is Closed"))
            exposing = false;
        if (startsWith(l, "INFO ImageMaker Prepared") && exposing)
            ++preparedUnderLight;
    }
    // The first layer is prepared before any light is on, so 4 of the 5 layers count.
    EXPECT_EQ(layers - 1, preparedUnderLight);
    // The mask stays while it is on; the job's send and decode buffers went.
    EXPECT_EQ(static_cast<size_t>(kW * kH), printer->projectView()->bufferBytes());
}

TEST_F(PrintJob, SvgxJobShowsEachRenderedLayer)
{
    initialize();
    fixtures::SvgxFile f = fixtures::SvgxFile::withLayers(4);
    // The times in this file are in seconds: 0.4 and 0.15 are the 400 and 150 ms expected below.
    fixtures::setAttribute(*f.projectionTime, "attachlayer", "1");
    fixtures::setAttribute(*f.projectionTime, "buildinlayer", "1");
    fixtures::setAttribute(*f.projectionTime, "attachtime", "0.4");
    fixtures::setAttribute(*f.projectionTime, "basetime", "0.15");
    ASSERT_TRUE(fixtures::writeSvgx(dir.file("part.svgx"), f));

    // The expected images: each layer rendered by a renderer of its own.
    std::vector<std::string> expected;
    {
        SvgParser reader(dir.file("part.svgx"), 4048);
        ASSERT_EQ(0, reader.open());
        ProjectView view;
        for (int i = 0; i < 4; ++i) {
            // The reader hands out its layers one after the other, so the loop has to run from 0
            // upwards without skipping any.
            ASSERT_EQ(0, view.renderSvg(reader.getNextLayer()));
            // Cairo may hold back drawing; the surface must be flushed before its bytes are read
            // directly.
            cairo_surface_flush(view.surface());
            const uint8_t* data = cairo_image_surface_get_data(view.surface());
            const int stride = cairo_image_surface_get_stride(view.surface());
            std::vector<uint8_t> pixels;
            // A row in memory can be longer than the image is wide. Only the first kW bytes are
            // taken from each, so the padding stays out of the checksum.
            for (int y = 0; y < kH; ++y)
                pixels.insert(pixels.end(), data + y * stride, data + y * stride + kW);
            expected.push_back(crcText(pixels));
        }
        // If all layers looked alike, the comparison below could not notice a wrong order.
        EXPECT_NE(expected[0], expected[3]);
    }

    std::string mark = BoardClient::mark("job");
    ASSERT_EQ(0, printer->print(QString::fromStdString(dir.file("part.svgx"))));
    ASSERT_TRUE(waitFinished());
    EXPECT_STREQ("0", printer->getErrorCode());
    JobSeen job = readJob(events(BoardClient::journalSince(mark)));
    EXPECT_TRUE(job.homed);
    // attach 1 + transition 1: 400, 275, then 150.
    expectExposures(job, {400, 275, 150, 150});
    for (size_t i = 0; i < job.layers.size(); ++i)
        EXPECT_EQ(expected[i], job.layers[i].shownCrc) << i;
    EXPECT_TRUE(job.lightOffLast);
    EXPECT_TRUE(job.finishLift);
    EXPECT_TRUE(job.screenOffAtEnd);
    EXPECT_EQ(PrintJobRecord::Completed, printer->getLastJob().ending);
}

TEST_F(PrintJob, PauseLiftsAndWaitsResumeComesBackAbortEnds)
{
    initialize();
    // Long enough that the job is still running after the pause, the resume and two more layers.
    fixtures::QslFile f = qsl(40);
    ASSERT_TRUE(fixtures::writeQsl(dir.file("long.qsl"), f));
    ASSERT_EQ(0, printer->print(QString::fromStdString(dir.file("long.qsl"))));
    ASSERT_TRUE(waitFor([&] { return printer->printThread()->getLayer() >= 2; }));
    // A second job is refused while this one runs.
    EXPECT_EQ(-1, printer->print(QString::fromStdString(dir.file("long.qsl"))));
    // This only asks for the pause; the thread reaches it later, which is why the resume right
    // after it is refused.
    ASSERT_EQ(0, printer->pausePrint());
    EXPECT_EQ(-1, printer->resumePrint());   // not paused yet
    ASSERT_TRUE(waitFor([&] { return printer->getPrintStatus() == PrintStatusPaused; }));
    EXPECT_EQ(11, printer->printThread()->getStep());
    EXPECT_EQ(-1, printer->pausePrint());
    const int pausedAt = printer->printThread()->getLayer();
    // Read only once the pause is reached, so the pause lift is already contained in it.
    const std::string heightPaused = BoardClient::stateField("height");
    std::string mark = BoardClient::mark("paused");
    // A normal layer is exposed for 100 ms and motion is fast, so a job that had not really
    // stopped would show in this time.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    // Held: nothing moves and the light stays off.
    EXPECT_EQ(pausedAt, printer->printThread()->getLayer());
    EXPECT_EQ(heightPaused, BoardClient::stateField("height"));
    EXPECT_EQ("17,17,17,17", BoardClient::stateField("light")) << "the light is off while paused";
    for (const Event& e : events(BoardClient::journalSince(mark)))
        EXPECT_NE(kLightOn, e.what);

    ASSERT_EQ(0, printer->resumePrint());
    // Two layers further on, at least one layer has been lit since the resume, so the journal
    // holds the light-on at which the search below stops.
    ASSERT_TRUE(waitFor([&] { return printer->printThread()->getLayer() >= pausedAt + 2; }));
    EXPECT_EQ(PrintStatusPrinting, printer->getPrintStatus());
    // Still counted from the mark set during the pause, so the move back down cannot be missed.
    std::vector<Event> resumed = events(BoardClient::journalSince(mark));
    // Back down by the pause lift (5 mm = 8000 steps) before the next light.
    bool cameBack = false;
    // Ends at the first light-on: a down move after it belongs to a later layer and proves nothing
    // about the resume.
    for (const Event& e : resumed) {
        if (e.what == kLightOn)
            break;
        if (startsWith(e.what, "move down 8000 steps"))
            cameBack = true;
    }
    EXPECT_TRUE(cameBack);

    std::string abortMark = BoardClient::mark("abort");
    ASSERT_EQ(0, printer->abortPrint());
    ASSERT_TRUE(waitFinished(20));
    EXPECT_EQ(nullptr, printer->getErrorCode());
    EXPECT_EQ(PrintStatusReady, printer->getPrintStatus());
    std::vector<Event> endEvents = events(BoardClient::journalSince(abortMark));
    expectCleanLink(endEvents);
    JobSeen end = readJob(endEvents);
    EXPECT_TRUE(end.lightOffLast);
    EXPECT_TRUE(end.finishLift);
    EXPECT_EQ("17", BoardClient::stateField("screen"));
    PrintJobRecord r = printer->getLastJob();
    EXPECT_EQ(PrintJobRecord::Aborted, r.ending);
    EXPECT_EQ(40, r.totalLayers);
    // The job had reached layer pausedAt + 2 before the abort, so the one before it was certainly
    // finished.
    EXPECT_GE(r.lastLayer, pausedAt + 1);
    EXPECT_LT(r.lastLayer, 40);
    EXPECT_EQ("", r.errorCode);
}

TEST_F(PrintJob, AbortWhilePausedLiftsFromThePausePosition)
{
    initialize();
    ASSERT_TRUE(fixtures::writeQsl(dir.file("a.qsl"), qsl(20)));
    ASSERT_EQ(0, printer->print(QString::fromStdString(dir.file("a.qsl"))));
    ASSERT_TRUE(waitFor([&] { return printer->printThread()->getLayer() >= 1; }));
    ASSERT_EQ(0, printer->pausePrint());
    ASSERT_TRUE(waitFor([&] { return printer->getPrintStatus() == PrintStatusPaused; }));
    std::string mark = BoardClient::mark("abort");
    // Taken before the abort, as the start from which the finish lift is measured.
    const long long before = std::stoll(BoardClient::stateField("height"));
    ASSERT_EQ(0, printer->abortPrint());
    ASSERT_TRUE(waitFinished(20));
    EXPECT_EQ(nullptr, printer->getErrorCode());
    EXPECT_TRUE(printer->isPrintFinished());
    std::vector<Event> ev = events(BoardClient::journalSince(mark));
    bool lift = false;
    for (const Event& e : ev) {
        EXPECT_NE(kLightOn, e.what);
        // The finish lift: 10 mm = 16000 steps up from the pause position.
        if (startsWith(e.what, "move up 16000 steps"))
            lift = true;
    }
    EXPECT_TRUE(lift);
    // The journal line shows only that the move was ordered. The height proves that it was carried
    // out, and it gets up to 10 s to arrive.
    ASSERT_TRUE(waitFor([&] { return std::stoll(BoardClient::stateField("height")) >= before + 16000; }, 10));
    EXPECT_EQ(PrintJobRecord::Aborted, printer->getLastJob().ending);
}

// Signals landing on the job's threads (a key tone timer, say) must not
// shorten any wait: the exposures stay what the file says.
void onSignal(int) {}

TEST_F(PrintJob, SignalsDoNotShortenExposures)
{
    struct sigaction sa {};
    // The handler does nothing but has to exist, because SIGUSR1 would otherwise end the process.
    // Without SA_RESTART an interrupted wait can return early with EINTR, which is the condition
    // under test.
    sa.sa_handler = onSignal;   // no SA_RESTART
    sigemptyset(&sa.sa_mask);
    ASSERT_EQ(0, sigaction(SIGUSR1, &sa, nullptr));
    initialize();
    ASSERT_TRUE(fixtures::writeQsl(dir.file("s.qsl"), qsl(4)));
    std::string mark = BoardClient::mark("job");
    ASSERT_EQ(0, printer->print(QString::fromStdString(dir.file("s.qsl"))));
    std::atomic<bool> done{false};
    // Sends a signal about every 7 ms, so even the shortest exposure of 100 ms is interrupted some
    // 14 times.
    std::thread pester([&] {
        while (!done.load()) {
            pthread_t t = printer->printThread()->handle();
            if (printer->printThread()->isRunning() && t)
                pthread_kill(t, SIGUSR1);
            std::this_thread::sleep_for(std::chrono::milliseconds(7));
        }
    });
    // The result is only kept here and asserted after the join. Leaving the test while the thread
    // is still joinable would terminate the program.
    bool finished = waitFinished();
    done.store(true);
    pester.join();
    ASSERT_TRUE(finished);
    EXPECT_STREQ("0", printer->getErrorCode());
    JobSeen job = readJob(events(BoardClient::journalSince(mark)));
    expectExposures(job, {300, 233, 166, 100});
}

// Start-up failures of the FPGA link give their codes and leave the machine
// uninitialised.
TEST_F(PrintJob, FpgaFailuresAtStartGiveTheirCodes)
{
    struct Case {
        const char* name;
        std::string setup;  // a simulator command, or "unplug"
        std::string code;
    };
    const Case cases[] = {
        {"faulty", "version E 0 0", "00020010"},
        {"silent", "fault none cmd=01 count=-1", "00020009"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ("ok", BoardClient::command(c.setup));
        // A printer of its own for each case, so no state of an earlier start can hide the
        // failure.
        Printer p;
        EXPECT_EQ(c.code, p.initialize("", ""));
        EXPECT_FALSE(p.isInitialized());
        EXPECT_EQ(PrintStatusUninitialized, p.getPrintStatus());
        EXPECT_TRUE(contains(log.take(), "ERRO Printer Open Device Fail: " + c.code));
        // Both the fault and the version are put back, or the next case could fail for the reason
        // of this one.
        ASSERT_EQ("ok", BoardClient::command("clear"));
        ASSERT_EQ("ok", BoardClient::command("version V 1 3"));
    }
    // Takes the device node away, so there is nothing to open. The test does not put it back,
    // which is why this case comes last.
    ASSERT_EQ(0, ::system("umount -l /dev/ttyS2 && rm /dev/ttyS2"));
    Printer missing;
    EXPECT_EQ("00020008", missing.initialize("", ""));
    EXPECT_FALSE(missing.isInitialized());
}

TEST_F(PrintJob, LayerNotPreparedInTimeEndsWithItsCode)
{
    initialize();
    fixtures::QslFile f = qsl(4);
    // Layer 2 holds a broken zlib stream.
    f.layerData = [](int n) {
        // The length is given because the data contains null bytes, at which a plain C string
        // would end: 4 bytes and 17 characters make 21.
        if (n == 2)
            return std::string("\x40\x0a\x00\x00not a zlib stream", 21);
        return fixtures::encodeLayer(fixtures::layerImage(kW, kH, n));
    };
    ASSERT_TRUE(fixtures::writeQsl(dir.file("bad.qsl"), f));
    std::string mark = BoardClient::mark("job");
    auto begin = std::chrono::steady_clock::now();
    ASSERT_EQ(0, printer->print(QString::fromStdString(dir.file("bad.qsl"))));
    ASSERT_TRUE(waitFinished(40));
    // The image thread's long failure wait does not hold the job's end.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(30));
    ASSERT_NE(nullptr, printer->getErrorCode());
    EXPECT_STREQ("00020003", printer->getErrorCode());
    EXPECT_TRUE(contains(log.take(), "ERRO Make Image Timeout"));
    JobSeen job = readJob(events(BoardClient::journalSince(mark)));
    // Layers 0 and 1 were lit; the broken layer 2 never got any light.
    EXPECT_EQ(2u, job.layers.size());
    EXPECT_TRUE(job.lightOffLast);
    EXPECT_TRUE(job.finishLift);
    PrintJobRecord r = printer->getLastJob();
    EXPECT_EQ(PrintJobRecord::Failed, r.ending);
    EXPECT_EQ(1, r.lastLayer);
    EXPECT_EQ("00020003", r.errorCode);
}

TEST_F(PrintJob, LightFailureEndsWithItsCodeAndTheLightOff)
{
    initialize();
    ASSERT_TRUE(fixtures::writeQsl(dir.file("l.qsl"), qsl(4)));
    ASSERT_EQ(0, printer->print(QString::fromStdString(dir.file("l.qsl"))));
    // Waits until the job is past its first layer, so the fault meets a running job and not the
    // homing.
    ASSERT_TRUE(waitFor([&] { return printer->printThread()->getLayer() >= 1; }));
    // The next switch-on gets a short reply.
    ASSERT_EQ("ok", BoardClient::command("fault short 3 cmd=29 count=1"));
    ASSERT_TRUE(waitFinished());
    ASSERT_NE(nullptr, printer->getErrorCode());
    EXPECT_STREQ("00020001", printer->getErrorCode());
    // A short reply leaves open whether the light went on, so the board itself is asked for its
    // state.
    EXPECT_EQ("17,17,17,17", BoardClient::stateField("light"));
    EXPECT_EQ(PrintJobRecord::Failed, printer->getLastJob().ending);
}

TEST_F(PrintJob, DeadZeroSwitchEndsWithTheMotorCode)
{
    initialize();
    // Shortened so that homing gives up well within the 40 s this test waits.
    printer->motorControl()->setZeroTimeout(1500);
    ASSERT_EQ("ok", BoardClient::command("fault byte 3 00 cmd=09 count=-1"));
    ASSERT_TRUE(fixtures::writeQsl(dir.file("m.qsl"), qsl(3)));
    ASSERT_EQ(0, printer->print(QString::fromStdString(dir.file("m.qsl"))));
    ASSERT_TRUE(waitFinished(40));
    ASSERT_NE(nullptr, printer->getErrorCode());
    EXPECT_STREQ("00020002", printer->getErrorCode());
    PrintJobRecord r = printer->getLastJob();
    EXPECT_EQ(PrintJobRecord::Failed, r.ending);
    // -1 means that no layer was completed, as 0 would stand for the first one.
    EXPECT_EQ(-1, r.lastLayer);
}

TEST_F(PrintJob, AbortDuringHomingLiftsOneMillimetre)
{
    initialize();
    // The zero switch never closes: homing goes on until the abort.
    ASSERT_EQ("ok", BoardClient::command("fault byte 3 00 cmd=09 count=-1"));
    ASSERT_TRUE(fixtures::writeQsl(dir.file("h.qsl"), qsl(3)));
    ASSERT_EQ(0, printer->print(QString::fromStdString(dir.file("h.qsl"))));
    // Step 15 is the one in which the job stays while the zero switch does not close.
    ASSERT_TRUE(waitFor([&] { return printer->printThread()->getStep() == 15; }));
    // Gives the down move time to get going, so the abort interrupts a real movement.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::string mark = BoardClient::mark("abort");
    auto begin = std::chrono::steady_clock::now();
    ASSERT_EQ(0, printer->abortPrint());
    ASSERT_TRUE(waitFinished(20));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
    EXPECT_EQ(nullptr, printer->getErrorCode());
    bool lift = false;
    for (const Event& e : events(BoardClient::journalSince(mark))) {
        EXPECT_NE(kLightOn, e.what);
        // At 1600 steps per millimetre this is the 1 mm lift. The word after the number matters:
        // without it the 16000 steps of the ordinary finish lift would match as well.
        if (startsWith(e.what, "move up 1600 steps"))
            lift = true;
    }
    EXPECT_TRUE(lift);
    PrintJobRecord r = printer->getLastJob();
    EXPECT_EQ(PrintJobRecord::Aborted, r.ending);
    EXPECT_EQ(-1, r.lastLayer);
}

TEST_F(PrintJob, FilesThatCannotPrintAreRefusedBeforeAnythingMoves)
{
    initialize();
    fixtures::QslFile other = qsl(2);
    other.comprFormat = 2;
    ASSERT_TRUE(fixtures::writeQsl(dir.file("other.qsl"), other));
    fixtures::QslFile wide = qsl(2);
    // Only the width stated in the file differs from the machine's 64 pixels.
    wide.block.xRes = 128;
    ASSERT_TRUE(fixtures::writeQsl(dir.file("wide.qsl"), wide));
    fixtures::SvgxFile empty = fixtures::SvgxFile::withLayers(0);
    ASSERT_TRUE(fixtures::writeSvgx(dir.file("empty.svgx"), empty));
    ASSERT_TRUE(fixtures::writeQsl(dir.file("empty.qsl"), qsl(0)));
    // Cut short before its last layers and its end.
    const std::string whole = fixtures::buildSvgx(fixtures::SvgxFile::withLayers(4));
    // Cut where layer 2 begins, so two whole layers remain but the end of the document is gone.
    writeFile(dir.file("cut.svgx"), whole.substr(0, whole.rfind("<g id=\"layer-2\"")));
    writeFile(dir.file("a.txt"), "text");

    std::string mark = BoardClient::mark("refuse");
    EXPECT_EQ(-1, printer->print(QString::fromStdString(dir.file("other.qsl"))));
    // A resolution that does not fit has a result of its own, -2; the other refusals here give -1.
    EXPECT_EQ(-2, printer->print(QString::fromStdString(dir.file("wide.qsl"))));
    EXPECT_EQ(-1, printer->print(QString::fromStdString(dir.file("empty.svgx"))));
    EXPECT_EQ(-1, printer->print(QString::fromStdString(dir.file("empty.qsl"))));
    EXPECT_EQ(-1, printer->print(QString::fromStdString(dir.file("cut.svgx"))));
    EXPECT_EQ(-1, printer->print(QString::fromStdString(dir.file("a.txt"))));
    std::vector<std::string> lines = log.take();
    EXPECT_TRUE(containsPrefix(lines, "ERRO Print File Incomplete (" + dir.file("cut.svgx") + ")"));
    EXPECT_TRUE(contains(lines, "ERRO Machine Res(64*40)"));
    EXPECT_TRUE(contains(lines, "ERRO Invalid Layer Count (0)"));
    EXPECT_TRUE(containsPrefix(lines, "ERRO Invalid Print File Type (" + dir.file("a.txt") + ")"));
    EXPECT_EQ(PrintStatusReady, printer->getPrintStatus());
    // Other devices may be spoken to during the checks of a file, but the motor must not appear at
    // all.
    for (const Event& e : events(BoardClient::journalSince(mark)))
        EXPECT_NE("motor", e.device) << e.what;
    EXPECT_EQ(-1, printer->pausePrint());
    EXPECT_EQ(-1, printer->abortPrint());
    EXPECT_EQ(1, printer->getPrintProgress()->totalLayers);
    EXPECT_EQ(0, printer->getPrintProgress()->currentLayer);
    // getModelInfo still reads the wide file.
    ModelInfo info;
    // Reading a file's data does not depend on the machine's resolution, so a file refused for
    // printing can still be described.
    EXPECT_EQ(0, printer->getModelInfo(QString::fromStdString(dir.file("wide.qsl")), &info));
    EXPECT_EQ(2u, info.layerCount);
}

// The machine object goes while the device layer's tables still exist, as
// the program's main does before it returns.
class ShutdownSingletons : public ::testing::Environment {
public:
    // The framework calls this after the last test and still inside main, so before static objects
    // are destroyed.
    void TearDown() override { Singletons::shutdown(); }
};
// The initialiser registers the environment before main runs. The framework takes ownership of the
// object, so it must not be deleted here.
const auto* const kShutdown = ::testing::AddGlobalTestEnvironment(new ShutdownSingletons);

}  // namespace
