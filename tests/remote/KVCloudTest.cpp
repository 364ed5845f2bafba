// The cloud bridge against the cloud stand-in: nginx in front (https with a
// test CA, verification on) serving the job files and passing "/printer/"
// to the Python stand-in, which plays the scripted replies and records every
// request body.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <sys/stat.h>

#include "remote/CloudHost.h"
#include "remote/KVCloud.h"
#include "FakeCloud.h"
#include "NetPeers.h"
#include "TempDir.h"

using namespace netpeers;

namespace {

// Polls done() while running the calling thread's Qt event loop in short slices, so queued events
// are delivered during the wait. The condition is tested before the clock, so one that already
// holds succeeds at once even with ms at 0. It runs again each round and must bear repetition.
bool waitUntil(const std::function<bool()>& done, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The condition never holds, so this runs the event loop for the full time. Tests use it before
// asserting that nothing more has happened.
void spin(int ms)
{
    waitUntil([] { return false; }, ms);
}

// Supplies the fixed identity that the tests look for in the recorded request bodies. base and ca
// are filled in by the fixture once the front server is up.
class TestHost : public CloudHost {
public:
    std::string base, ca;
    std::vector<std::string> removed;
    std::string baseUrl() override { return base; }
    std::string caFile() override { return ca; }
    std::string machineName() override { return "My Tessel 6K"; }
    std::string serial() override { return "SN0001"; }
    std::string firmwareVersion() override { return "1.2.3"; }
    std::string macAddress() override { return "AA:BB:CC:DD:EE:FF"; }
    std::string ipAddress() override { return "10.0.0.5"; }
    // The half minute is deliberate input: the job test expects the reported Duration to be the
    // whole number 42.
    bool jobEstimateMinutes(const std::string&, float* minutes) override
    {
        *minutes = 42.5f;
        return true;
    }
    // Notes the path and really deletes the file, so a listing of the download folder shows the
    // effect.
    void removeModelFile(const std::string& path) override
    {
        removed.push_back(path);
        unlink(path.c_str());
    }
};

class Bridge : public testing::Test, protected FakeCloud {
protected:
    TempDir tmp, www, etc, model;
    TestHost* host = nullptr;
    std::unique_ptr<KVCloud> cloud;
    std::string job = randomBytes(200000, 11);

    void SetUp() override
    {
        ASSERT_TRUE(startCloud(tmp.path(), www.path(), "100k", "My Tessel 6K"));
        ::mkdir((www.path() + "/jobs").c_str(), 0755);
        ::mkdir((www.path() + "/slow").c_str(), 0755);
        writeFile(www.path() + "/jobs/cube.svgx", job);
        // Larger than the normal job, so that the cancel test can catch the download after its
        // first percents and before its end.
        writeFile(www.path() + "/slow/big.svgx", randomBytes(3000000, 12));
        host = new TestHost;
        // The address and the CA file come from the servers started above, so startCloud has to
        // succeed first.
        host->base = front->url("");
        host->ca = ca->caFile;
        cloud.reset(new KVCloud(host, 1));
        // The registration code and the downloads get separate folders; otherwise the code file
        // would appear in the listings that must hold job files only.
        cloud->setRegCodeDir(etc.path());
        cloud->setDownloadDir(model.path());
        QObject::connect(cloud.get(), &ICloud::sig_cloud_event,
                         [this](int e, QString t) { events.emplace_back(e, t); });
    }
    // Ends the bridge while the servers, the folders and this fixture still exist; its signal
    // handler writes to events through this.
    void TearDown() override { cloud.reset(); }

    // Switches on and waits for the success event and the first status post. It asks for exactly
    // one success event, so it fits only the first switch-on of a test. A failed ASSERT here
    // leaves this helper, not the test that called it.
    void connected()
    {
        ASSERT_EQ(cloud->connect(), 0);
        ASSERT_TRUE(waitUntil([&] { return count(CLOUD_EVENT_CONNECT, "0") == 1 && posts().size() >= 1; }));
    }
};

TEST_F(Bridge, SwitchOnRegistersKeepsTheCodeAndPostsTheStatus)
{
    // Capturing starts before the switch-on, so that output from the registration and from the
    // first posts is searched for the code.
    testing::internal::CaptureStdout();
    ASSERT_EQ(cloud->connect(), 0);
    EXPECT_EQ(cloud->connect(), 0) << "a second switch-on starts nothing more";
    // Waiting for three posts shows that the status is sent repeatedly, and gives a wrongly
    // started second registration time to show up in the count below.
    ASSERT_TRUE(waitUntil([&] { return posts().size() >= 3; }));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("ABC123"), std::string::npos) << "the code is a secret: " << out;

    const auto regs = registrations();
    ASSERT_EQ(regs.size(), 1u);
    // The code folder starts empty, so the first registration has no code to send; the service's
    // answer provides it.
    EXPECT_EQ(regs[0]["RegistrationCode"].asString(), "");
    EXPECT_EQ(regs[0]["SN"].asString(), "SN0001");
    EXPECT_EQ(regs[0]["MAC"].asString(), "AA:BB:CC:DD:EE:FF");
    EXPECT_EQ(regs[0]["Pid"].asString(), "010F");
    EXPECT_EQ(regs[0]["Vid"].asString().size(), 4u);
    const std::string codeFile = etc.file("KVCloudRegCode.txt");
    EXPECT_EQ(readFile(codeFile), "ABC123");
    struct stat st;
    ASSERT_EQ(stat(codeFile.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(count(CLOUD_EVENT_CONNECT, "0"), 1);
    EXPECT_TRUE(cloud->isConnected());

    const Json::Value p = posts().front();
    EXPECT_EQ(p["Status"].asString(), "ready");
    // The code belongs in the post twice, at the top level and inside Detail, while the token from
    // the registration's answer is checked at the top level.
    EXPECT_EQ(p["RegistrationCode"].asString(), "ABC123");
    EXPECT_EQ(p["AuthToken"].asString(), "t1");
    EXPECT_EQ(p["Detail"]["RegistrationCode"].asString(), "ABC123");
    EXPECT_EQ(p["Detail"]["IPAddress"].asString(), "10.0.0.5");
    EXPECT_EQ(p["Detail"]["FirmwareVersion"].asString(), "1.2.3");
    EXPECT_DOUBLE_EQ(p["Detail"]["CumulativeVolume"].asDouble(), 120.5);

    // Switched off: the loop stops, the window hears of it; switched on
    // again, the stored code is sent.
    ASSERT_EQ(cloud->disconnect(), 0);
    EXPECT_FALSE(cloud->isConnected());
    EXPECT_TRUE(waitUntil([&] { return count(CLOUD_EVENT_DISCONNECT) == 1; }));
    // Counted only after the disconnect event, so posts made before the switch-off do not disturb
    // the comparison after the pause.
    const size_t after = posts().size();
    spin(2500);
    EXPECT_EQ(posts().size(), after);
    ASSERT_EQ(cloud->connect(), 0);
    // The total of two registrations includes the one from the first switch-on; the post count
    // must pass its old value to prove that the loop runs again.
    ASSERT_TRUE(waitUntil([&] { return registrations().size() == 2 && posts().size() > after; }));
    EXPECT_EQ(registrations()[1]["RegistrationCode"].asString(), "ABC123");
}

TEST_F(Bridge, WithoutATokenRegistrationIsTriedThreeTimesThenTheLoopStarts)
{
    // The answer carries a code but no AuthToken, which makes the bridge ask again without
    // treating the registration as failed.
    route("/printer/register", routeReply(R"({"ErrorCode":200,"RegistrationCode":"ABC123"})"));
    ASSERT_EQ(cloud->connect(), 0);
    ASSERT_TRUE(waitUntil([&] { return posts().size() >= 2; }, 60000));
    // In the order the service saw them: three tries, then only the loop.
    std::vector<std::string> order;
    for (const auto& r : service->requests())
        order.push_back(r["path"].asString());
    // Five requests are three registrations and two status posts. The first four fix the order;
    // the count of registrations over the whole list then rules out a later fourth.
    ASSERT_GE(order.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 4),
              (std::vector<std::string>{"/printer/register", "/printer/register", "/printer/register",
                                        "/printer/status"}));
    EXPECT_EQ(std::count(order.begin(), order.end(), "/printer/register"), 3);
    // Each try and the loop's start wait for the interval after the answer
    // before: never sooner (a busy machine only makes the waits longer).
    const auto regs = service->requestsTo("/printer/register");
    const auto first = service->requestsTo("/printer/status").front();
    for (size_t i = 1; i < regs.size(); ++i)
        EXPECT_GE(regs[i]["time"].asDouble() - regs[i - 1]["time"].asDouble(), 4.5) << i;
    EXPECT_GE(first["time"].asDouble() - regs.back()["time"].asDouble(), 4.5);
    // Running out of tries still counts as connected: one success event, no failure event, and
    // posts that carry an empty token.
    EXPECT_EQ(count(CLOUD_EVENT_CONNECT, "0"), 1);
    EXPECT_EQ(count(CLOUD_EVENT_CONNECT, "-1"), 0);
    EXPECT_EQ(posts().front()["AuthToken"].asString(), "");
}

TEST_F(Bridge, AFailedRegistrationIsReportedAndTheSwitchTriesAgain)
{
    route("/printer/register", routeReply(R"({"ErrorCode":403,"Message":"unknown printer"})"));
    ASSERT_EQ(cloud->connect(), 0);
    ASSERT_TRUE(waitUntil([&] { return count(CLOUD_EVENT_CONNECT, "-1") == 1; }));
    // A refused registration must leave no code behind, or the next switch-on would send it.
    EXPECT_FALSE(fileExists(etc.file("KVCloudRegCode.txt")));
    spin(1500);
    EXPECT_TRUE(posts().empty());
    // Switched on again (without an off between): a new registration.
    route("/printer/register", routeReply(R"({"ErrorCode":200,"RegistrationCode":"ABC123","AuthToken":"t1"})"));
    // Unlike a second connect() while the bridge is running, this one starts a new registration,
    // because the failure ended the first attempt.
    ASSERT_EQ(cloud->connect(), 0);
    ASSERT_TRUE(waitUntil([&] { return count(CLOUD_EVENT_CONNECT, "0") == 1 && !posts().empty(); }));
    EXPECT_EQ(registrations().size(), 2u);
}

TEST_F(Bridge, AJobIsDownloadedWholeThenHandedToTheWindowOnce)
{
    connected();
    // The route keeps this answer, so each later status post is offered j1 again. The folder in
    // the job name is not used for the stored file, which is cube.svgx, but the name is reported
    // back in full.
    route("/printer/status", routeReply(cloudStatusReply("newjob", "j1", "/jobs/cube.svgx", "dir/cube.svgx")));
    ASSERT_TRUE(waitUntil([&] { return count(CLOUD_EVENT_PRINT) == 1; }));
    const QString path = QString::fromStdString(model.file("cube.svgx"));
    // The print event has to be the last one so far, which puts it behind all download progress.
    EXPECT_EQ(events.back(), std::make_pair(int(CLOUD_EVENT_PRINT), path));
    EXPECT_EQ(readFile(model.file("cube.svgx")), job);
    EXPECT_EQ(listDir(model.path()), std::vector<std::string>{"cube.svgx"}) << "no hidden leftovers";
    // Progress in whole percents, from 0 to 100, in order.
    std::vector<int> percents;
    for (const auto& e : events)
        if (e.first == CLOUD_EVENT_DOWNLOAD) {
            // toInt clears the flag for text that is not an integer, such as "12.5", which would
            // otherwise pass as 0.
            bool whole = false;
            percents.push_back(e.second.toInt(&whole));
            EXPECT_TRUE(whole) << e.second.toStdString();
        }
    ASSERT_GE(percents.size(), 2u);
    EXPECT_EQ(percents.front(), 0);
    EXPECT_EQ(percents.back(), 100);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));

    // The window starts and ends the print; the service keeps sending the
    // same job, which is never fetched again.
    cloud->syncLocalPrinterStatus(1);
    cloud->syncPrintProgress(5, 10, 1.5f, 20.f);
    cloud->syncLocalPrinterStatus(5);
    // The status list also begins with an empty entry, so an empty last entry proves the end of
    // the job only together with the length of six.
    ASSERT_TRUE(waitUntil([&] { return jobStatuses().back() == "" && jobStatuses().size() >= 6; }));
    spin(3000);
    EXPECT_EQ(count(CLOUD_EVENT_PRINT), 1);
    EXPECT_EQ(jobGets("/jobs/cube.svgx"), 1);
    EXPECT_EQ(jobStatuses(),
              (std::vector<std::string>{"", "received", "downloading", "printing", "completed", ""}));
    Json::Value printing, completed;
    for (const auto& p : posts()) {
        // Keeps the first printing post but the last completed one, since a status can be posted
        // more than once.
        if (p["Detail"]["JobStatus"] == "printing" && printing.isNull())
            printing = p;
        if (p["Detail"]["JobStatus"] == "completed")
            completed = p;
    }
    EXPECT_EQ(printing["Status"].asString(), "busy");
    EXPECT_EQ(printing["Detail"]["JobID"].asString(), "j1");
    EXPECT_EQ(printing["Detail"]["JobName"].asString(), "dir/cube.svgx");
    EXPECT_EQ(printing["Detail"]["Duration"].asInt(), 42);
    EXPECT_EQ(completed["Status"].asString(), "busy");
    const Json::Value last = posts().back();
    EXPECT_EQ(last["Status"].asString(), "ready");
    EXPECT_EQ(last["Detail"]["JobID"].asString(), "");

    // A new JobID is a new job.
    route("/printer/status", routeReply(cloudStatusReply("newjob", "j2", "/jobs/cube.svgx", "cube.svgx")));
    // Same file, different JobID: the second print event shows that jobs are told apart by their
    // ID and not by their path.
    ASSERT_TRUE(waitUntil([&] { return count(CLOUD_EVENT_PRINT) == 2; }));
}

TEST_F(Bridge, ACommandIsObeyedOnceAndNotAfterSwitchOff)
{
    connected();
    route("/printer/status", routeReply(cloudStatusReply("pause")));
    ASSERT_TRUE(waitUntil([&] { return count(CLOUD_EVENT_PAUSE) == 1; }));
    // Counting from here, three further posts are each answered with the same pause, so a bridge
    // that obeyed repeats would have several chances to show it.
    const size_t n = posts().size();
    ASSERT_TRUE(waitUntil([&] { return posts().size() >= n + 3; }));
    spin(200);
    EXPECT_EQ(count(CLOUD_EVENT_PAUSE), 1) << "a repeated pause is the one already obeyed";

    // A stale cancel aborts one print, not the next.
    route("/printer/status", routeReply(cloudStatusReply("cancel")));
    ASSERT_TRUE(waitUntil([&] { return count(CLOUD_EVENT_CANCEL) == 1; }));
    const size_t m = posts().size();
    ASSERT_TRUE(waitUntil([&] { return posts().size() >= m + 3; }));
    spin(200);
    EXPECT_EQ(count(CLOUD_EVENT_CANCEL), 1);
    // Cleared by the service, then sent again: a new command.
    route("/printer/status", routeReply(cloudStatusReply("")));
    // The posts in between let the bridge take in the empty command; without that gap the next
    // cancel would be a repeat and be ignored.
    const size_t k = posts().size();
    ASSERT_TRUE(waitUntil([&] { return posts().size() >= k + 2; }));
    route("/printer/status", routeReply(cloudStatusReply("cancel")));
    ASSERT_TRUE(waitUntil([&] { return count(CLOUD_EVENT_CANCEL) == 2; }));

    // Camera commands only reach the log.
    route("/printer/status", routeReply(cloudStatusReply("opencamera")));
    const size_t c = posts().size();
    ASSERT_TRUE(waitUntil([&] { return posts().size() >= c + 2; }));
    // The sum of 1 is the single pause from the start of the test; the camera command has added
    // nothing.
    EXPECT_EQ(count(CLOUD_EVENT_PRINT) + count(CLOUD_EVENT_PAUSE) + count(CLOUD_EVENT_RESUME), 1);

    // Switched off: a command still on its way is dropped, none follows.
    route("/printer/status", routeReply(cloudStatusReply("resume")));
    // The switch-off follows the new route directly, so an answer with resume may already be on
    // its way; it must not become an event.
    cloud->disconnect();
    const size_t off = posts().size();
    spin(3000);
    EXPECT_EQ(posts().size(), off);
    EXPECT_EQ(count(CLOUD_EVENT_RESUME), 0);
}

TEST_F(Bridge, AFailedDownloadIsReportedAndTheNextJobIsTaken)
{
    connected();
    struct Row {
        const char* id;
        const char* path;
        const char* name;
        bool fetched;   // a request reaches the file server
    } rows[] = {
        {"j404", "/jobs/missing.svgx", "missing.svgx", true},
        {"jhost", "@127.0.0.2/jobs/cube.svgx", "cube.svgx", false},
        {"jrel", "jobs/cube.svgx", "cube.svgx", false},
        {"jdots", "/jobs/cube.svgx", "a/..", false},
        {"jhidden", "/jobs/cube.svgx", ".cube.svgx", false},
    };
    for (const Row& r : rows) {
        // Posts and failure events are counted before the route changes, so that results of
        // earlier rows cannot satisfy this one.
        const size_t before = posts().size();
        const int failures = count(CLOUD_EVENT_DOWNLOAD, "-1");
        route("/printer/status", routeReply(cloudStatusReply("newjob", r.id, r.path, r.name)));
        // error, then ready again
        ASSERT_TRUE(waitUntil([&] {
            const auto p = posts();
            bool error = false;
            for (size_t i = before; i < p.size(); ++i) {
                // Order matters: a ready post counts only after an error post of the same row,
                // since the bridge may still post ready before it takes the job.
                if (p[i]["Detail"]["JobStatus"] == "error") {
                    error = true;
                    EXPECT_EQ(p[i]["Detail"]["JobErrorCode"].asInt(), 1);
                } else if (error && p[i]["Status"] == "ready") {
                    return true;
                }
            }
            return false;
        })) << r.id;
        if (r.fetched) {
            EXPECT_TRUE(waitUntil([&] { return count(CLOUD_EVENT_DOWNLOAD, "-1") == failures + 1; })) << r.id;
        }
        EXPECT_EQ(count(CLOUD_EVENT_PRINT), 0) << r.id;
        EXPECT_TRUE(listDir(model.path()).empty()) << r.id;
    }
    // One request although the service kept offering j404 until the route changed: a failed job is
    // not fetched again under the same ID.
    EXPECT_EQ(jobGets("/jobs/missing.svgx"), 1);
    EXPECT_EQ(jobGets("/jobs/cube.svgx"), 0);

    route("/printer/status", routeReply(cloudStatusReply("newjob", "jok", "/jobs/cube.svgx", "cube.svgx")));
    ASSERT_TRUE(waitUntil([&] { return count(CLOUD_EVENT_PRINT) == 1; }));
    EXPECT_EQ(readFile(model.file("cube.svgx")), job);
}

TEST_F(Bridge, CancelStopsTheDownloadAndKeepsTheOlderFile)
{
    // The older file has the name of the coming job, so the test can tell whether a partial
    // download touches it.
    writeFile(model.file("big.svgx"), "older job");
    connected();
    route("/printer/status", routeReply(cloudStatusReply("newjob", "jbig", "/slow/big.svgx", "big.svgx")));
    // A percentage above 0 means data has arrived; the starting "0" and the failure's "-1" both
    // fail the test.
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& e : events)
            if (e.first == CLOUD_EVENT_DOWNLOAD && e.second.toInt() > 0)
                return true;
        return false;
    }));
    cloud->cancelDownload();
    ASSERT_TRUE(waitUntil([&] { return count(CLOUD_EVENT_DOWNLOAD, "-1") == 1; }));
    EXPECT_EQ(count(CLOUD_EVENT_PRINT), 0);
    // The listing proves that the partial download is gone, and the contents below that the old
    // file was not replaced.
    EXPECT_EQ(listDir(model.path()), std::vector<std::string>{"big.svgx"});
    EXPECT_EQ(readFile(model.file("big.svgx")), "older job");
    ASSERT_TRUE(waitUntil([&] { return posts().back()["Status"] == "ready"; }));
}

TEST_F(Bridge, AnUnreachableServiceNeverHoldsTheCaller)
{
    // Every post hangs until the request's time-out; the bridge counts as
    // connected (the registration was answered) until the client gives up
    // on the first one.
    Json::Value slow = routeReply(cloudStatusReply(""));
    slow["delay_ms"] = 60000;
    // Routed before the switch-on so that the very first post hangs. connected() still returns,
    // because it needs only the arrival of that post at the service and not its answer.
    route("/printer/status", slow);
    connected();
    const double hungAt = service->requestsTo("/printer/status").front()["time"].asDouble();
    // Many reports in a row, as a print would make: if each waited for the service, the first
    // would already use up the client's time-out and the connected state would be lost.
    for (int layer = 0; layer < 50; ++layer)
        cloud->syncPrintProgress(layer, 50, layer / 10.f, 5.f);
    cloud->syncLocalPrinterStatus(1);
    cloud->syncLocalPrinterStatus(4);
    // Order, not time: the reports came back while that post still hung.
    EXPECT_TRUE(cloud->isConnected()) << "the reports waited for the service";
    cloud->disconnect();
    // Switch-off came back before the hanging post's own time-out, on the
    // service's monotonic clock, which is the test's.
    const double back = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    EXPECT_LT(back, hungAt + 10.0) << "switch-off waited for the hanging post";
    EXPECT_FALSE(cloud->isConnected());
    // Still the one hanging post: neither the 52 reports nor the switch-off led to another
    // request.
    EXPECT_EQ(service->requestsTo("/printer/status").size(), 1u);
}

}  // namespace

// The tests need a main of their own because the event loop run by waitUntil needs a
// QCoreApplication, which must exist before the first test and outlive the last.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
