// The cloud client against the Python stand-in of the cloud service (https
// with a test CA, verification on) and nginx serving job files.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <initializer_list>
#include <memory>
#include <thread>

#include <sys/stat.h>

#include "netlib/CloudClient.h"
#include "NetPeers.h"
#include "TempDir.h"
#include "Waiter.h"

using namespace netpeers;
using namespace kvsdk;

namespace {

// The status is the HTTP one and is separate from the ErrorCode inside the body, so a reply can be
// a good 200 in HTTP and still be a refusal by the service.
Json::Value reply(const std::string& body, int status = 200)
{
    return routeReply(body, status);
}

// Answers given in turn, the last one repeating.
Json::Value inTurn(std::initializer_list<Json::Value> answers)
{
    // Typed as an array from the start, so even an empty list is an array and not null.
    Json::Value list(Json::arrayValue);
    for (const auto& a : answers)
        list.append(a);
    return list;
}

// Returns false when n requests have not come within ms, so callers assert on it before they index
// into the recorded posts.
bool waitForPosts(const FakeHttpServer& s, const std::string& path, size_t n, int ms = 30000)
{
    return waitForRequests(s, path, n, ms);
}

// RegistrationCode and AuthToken are left unset on purpose: the registration test reads them back
// as empty strings to see that a refused answer filled in nothing.
CloudPrinterInfo printerInfo()
{
    CloudPrinterInfo i;
    i.PrinterName = "My Tessel 6K";
    i.Vid = "ABCD";
    i.Pid = "010F";
    i.SN = "SN0001";
    i.MAC = "AA:BB:CC:DD:EE:FF";
    i.Version = "1.2.3";
    return i;
}

// The values suit the JSON checks: 120.5 is exact in binary, while 0.1f is not and shows how a
// float is widened. Fields not set here are expected in the posted record with their zero
// defaults. The token "t1" is the one later answers either repeat or replace.
CloudPrinterStatus readyStatus()
{
    CloudPrinterStatus s;
    s.RegistrationCode = "A1B2C3";
    s.SN = "SN0001";
    s.AuthToken = "t1";
    s.Status = "ready";
    s.Detail.PrinterName = "My Tessel 6K";
    s.Detail.RegistrationCode = "A1B2C3";
    s.Detail.FirmwareVersion = "1.2.3";
    s.Detail.CumulativeVolume = 120.5f;
    s.Detail.PrintProgress = 0.1f;
    s.Detail.Duration = 20;
    return s;
}

// Collects what the client reports through its callbacks. These are plain function pointers with a
// user pointer, hence the static functions that cast back to the Recorder. It must outlive any
// client that was given its address.
struct Recorder {
    Waiter<CloudReply> replies;
    Waiter<bool> states;
    static void onCommand(void* user, const CloudReply& r) { static_cast<Recorder*>(user)->replies.push(r); }
    // The user pointer comes last here but first in onCommand, so the two cannot be written after
    // the same pattern.
    static void onState(bool c, void* user) { static_cast<Recorder*>(user)->states.push(c); }
};

// Member order matters: ca is built from tmp's path, so tmp must be declared first, and cloud is
// given a pointer to ca, so it is declared after it and destroyed before it. Clients are locals of
// the test bodies and are gone before rec and cloud are.
class CloudClientTest : public ::testing::Test {
protected:
    TempDir tmp;
    TestCA ca{tmp.path()};
    std::unique_ptr<FakeHttpServer> cloud;
    Recorder rec;

    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so no test runs without a CA and a
        // listening server.
        ASSERT_TRUE(ca.ok);
        cloud.reset(new FakeHttpServer(&ca));
        ASSERT_TRUE(cloud->ok());
    }
    // Adds one path to the routes set so far and hands the server the whole table again. Other
    // paths keep their answers, and a repeated path gets the new one, which lets a test change an
    // answer while the server runs.
    void route(const std::string& path, const Json::Value& answer)
    {
        Json::Value routes = m_routes;
        routes[path] = answer;
        m_routes = routes;
        cloud->setRoutes(routes);
    }
    std::unique_ptr<CloudClient> client(int interval = 1, int timeout = 10)
    {
        std::unique_ptr<CloudClient> c(new CloudClient(cloud->baseUrl(), interval, timeout, ca.caFile));
        c->setCommandCallback(&Recorder::onCommand, &rec);
        c->setConnectStateCallback(&Recorder::onState, &rec);
        return c;
    }

private:
    Json::Value m_routes{Json::objectValue};
};

// The file must hold six bytes and nothing else: "A1B2C3" plus a line end is seven bytes and is
// refused, not trimmed. Saving therefore has to write the bare code, or the client could not read
// back its own file.
TEST(CloudRegistrationCode, OnlyExactlySixBytesCount)
{
    TempDir d;
    struct Row {
        const char* content;
        int result;
    } rows[] = {{"A1B2C3", 0}, {"A1B2C3\n", -1}, {"A1B2C", -1}, {"", -1}, {"A1B2C3D4E5F6G7H8I9J0K1L2M3N4O5P6Q7", -1}};
    for (const Row& r : rows) {
        writeFile(d.file("code"), r.content);
        // A marker value, to show that a failed read leaves the caller's string as it was.
        std::string code = "keep";
        EXPECT_EQ(CloudClient::readRegistrationCode(d.file("code"), code), r.result) << r.content;
        EXPECT_EQ(code, r.result == 0 ? std::string(r.content) : "keep");
    }
    std::string code = "keep";
    EXPECT_EQ(CloudClient::readRegistrationCode(d.file("missing"), code), -1);

    // Saved without a line end, for the owner's eyes only, over an older one.
    writeFile(d.file("saved"), "OLDOLDOLD");
    // The older file is made readable for others first, so the 0600 found below must come from the
    // save and cannot be inherited from the owner's default mask.
    chmod(d.file("saved").c_str(), 0644);
    ASSERT_EQ(CloudClient::saveRegistrationCode(d.file("saved"), "Z9Y8X7"), 0);
    EXPECT_EQ(readFile(d.file("saved")), "Z9Y8X7");
    struct stat st;
    ASSERT_EQ(stat(d.file("saved").c_str(), &st), 0);
    // st_mode also holds the file type, so only the permission bits are compared.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(fileExists(d.file("saved.tmp")));
    // The directory above this path does not exist, so there is nowhere to write, and the save
    // must report that.
    EXPECT_EQ(CloudClient::saveRegistrationCode(d.file("no/such/dir"), "Z9Y8X7"), -1);
}

// Each row gets a fresh client and a fresh info, so nothing carries over from the row before. An
// answer is accepted when its ErrorCode is 200 or absent and its RegistrationCode is a string; the
// number 123456 is refused. A refused answer leaves info's code, token and name untouched.
TEST_F(CloudClientTest, RegistrationSendsTheEightKeysAndTakesTheServicesAnswer)
{
    struct Row {
        const char* reply;
        int result;
        const char* code;   // info's code afterwards
        const char* token;
        const char* name;
    } rows[] = {
        {R"({"ErrorCode":200,"Message":"","RegistrationCode":"A1B2C3","AuthToken":"t1","PrinterName":"Cloud Name"})", 0,
         "A1B2C3", "t1", "Cloud Name"},
        // no ErrorCode is no error; no token and no name keep what was there
        {R"({"RegistrationCode":"Q1W2E3"})", 0, "Q1W2E3", "", "My Tessel 6K"},
        {R"({"ErrorCode":201,"Message":"refused","RegistrationCode":"A1B2C3"})", -1, "", "", "My Tessel 6K"},
        {R"({"ErrorCode":200,"AuthToken":"t1"})", -1, "", "", "My Tessel 6K"},
        {R"({"ErrorCode":200,"RegistrationCode":123456})", -1, "", "", "My Tessel 6K"},
        {"not json", -1, "", "", "My Tessel 6K"},
    };
    for (const Row& r : rows) {
        route("/printer/register", reply(r.reply));
        auto c = client();
        CloudPrinterInfo info = printerInfo();
        EXPECT_EQ(c->registerPrinter(info), r.result) << r.reply;
        EXPECT_EQ(info.RegistrationCode, r.code) << r.reply;
        EXPECT_EQ(info.AuthToken, r.token) << r.reply;
        EXPECT_EQ(info.PrinterName, r.name) << r.reply;
        // Registration alone already sets the connection state, without start(): true after an
        // accepted answer, false after a refused one.
        bool connected = false;
        c->getConnectState(connected);
        EXPECT_EQ(connected, r.result == 0) << r.reply;
    }
    const auto bodies = bodiesTo(*cloud, "/printer/register");
    // One request per row, six in all: a refused registration is not tried again by itself.
    ASSERT_EQ(bodies.size(), std::size(rows));
    const Json::Value& b = bodies.front();
    // JsonCpp gives member names in sorted order, so the list is alphabetical. Comparing the whole
    // list also catches a key too many.
    EXPECT_EQ(b.getMemberNames(), (std::vector<std::string>{"AuthToken", "MAC", "Pid", "PrinterName",
                                                            "RegistrationCode", "SN", "Version", "Vid"}));
    for (const auto& k : b.getMemberNames())
        EXPECT_TRUE(b[k].isString()) << k;
    // A value not known yet is sent as an empty string and its key is not left out.
    EXPECT_EQ(b["RegistrationCode"].asString(), "");
    EXPECT_EQ(b["Pid"].asString(), "010F");
    const auto req = cloud->requestsTo("/printer/register").front();
    EXPECT_EQ(req["headers"]["Content-Type"].asString(), "application/json");

    // The printer must be named by its serial or its MAC: without both no
    // request leaves.
    auto c = client();
    CloudPrinterInfo info = printerInfo();
    info.SN.clear();
    info.MAC.clear();
    EXPECT_EQ(c->registerPrinter(info), -1);
    // The MAC alone is enough. The count at the end is the six rows plus this one request, which
    // shows that the call without serial and MAC sent nothing.
    info.MAC = "AA:BB:CC:DD:EE:FF";
    route("/printer/register", reply(R"({"RegistrationCode":"A1B2C3"})"));
    EXPECT_EQ(c->registerPrinter(info), 0);
    EXPECT_EQ(cloud->requestsTo("/printer/register").size(), std::size(rows) + 1);
}

// The record is checked twice: parsed, for its keys and values, and as raw text, for the way its
// numbers are written.
TEST_F(CloudClientTest, StatusLoopPostsTheRecordWithItsJsonTypes)
{
    route("/printer/status", reply(R"({"ErrorCode":200,"Message":"","Command":""})"));
    auto c = client(1);
    // With false the record is only stored for the loop to post; true queues a post of its own.
    // Storing it before start() makes the first post carry it.
    c->setStatus(readyStatus(), false);
    ASSERT_EQ(c->start(), 0);
    ASSERT_TRUE(waitForPosts(*cloud, "/printer/status", 3));
    ASSERT_TRUE(rec.states.waitFor(1));
    // Three posts went well, yet there is one entry: the callback reports changes of state and not
    // each post.
    EXPECT_EQ(rec.states.values(), std::vector<bool>{true});
    c->stop();
    // A copy, because the vector returned by bodiesTo is gone at the end of this statement and a
    // reference into it would dangle.
    const Json::Value b = bodiesTo(*cloud, "/printer/status").front();
    EXPECT_EQ(b.getMemberNames(), (std::vector<std::string>{"AuthToken", "Detail", "ErrorCode", "MAC", "Message",
                                                            "RegistrationCode", "SN", "Snapshot", "Status"}));
    EXPECT_TRUE(b["ErrorCode"].isInt());
    EXPECT_EQ(b["Status"].asString(), "ready");
    const Json::Value& d = b["Detail"];
    EXPECT_EQ(d.getMemberNames(),
              (std::vector<std::string>{"CumulativeVolume", "DownloadProgress", "Duration", "EstimateTime",
                                        "EstimateVolume", "FirmwareVersion", "IPAddress", "JobErrorCode", "JobID",
                                        "JobName", "JobStatus", "PrintProgress", "PrinterName", "RegistrationCode",
                                        "SlicePath"}));
    // JsonCpp's isInt() may also accept a real with a whole value such as 20.0, so this cannot
    // tell the two apart; the raw text below does.
    for (const char* k : {"JobErrorCode", "Duration"})
        EXPECT_TRUE(d[k].isInt()) << k;
    EXPECT_DOUBLE_EQ(d["CumulativeVolume"].asDouble(), 120.5);
    EXPECT_FLOAT_EQ(d["PrintProgress"].asFloat(), 0.1f);
    EXPECT_EQ(d["Duration"].asInt(), 20);
    EXPECT_FALSE(d.isMember("ModelName"));
    // The raw text: the counts as integers, the other numbers as reals.
    const std::string raw = cloud->requestsTo("/printer/status").front()["body"].asString();
    // The comma after each number is part of the check: "20," does not match a number written as
    // 20.0. 0.1f becomes 0.10000000149011612 because the float is widened to double before it is
    // written.
    for (const char* text : {"\"CumulativeVolume\":120.5,", "\"Duration\":20,", "\"JobErrorCode\":0,",
                             "\"ErrorCode\":0,", "\"DownloadProgress\":0.0,", "\"EstimateTime\":0.0,",
                             "\"EstimateVolume\":0.0,", "\"PrintProgress\":0.10000000149011612,"})
        EXPECT_NE(raw.find(text), std::string::npos) << text << " in " << raw;
}

// Three answers tell apart a command, no Command key and an empty Command. Text is empty in the
// last two cases, and only hasCommand separates them. "pause" must not linger in the later
// replies, or a printer would be paused again every cycle.
TEST_F(CloudClientTest, EveryReplyIsAFreshRecordHandedOverOnce)
{
    // The token in the first answer equals the one already held, so it does not set off the extra
    // post that a new token causes.
    route("/printer/status",
          inTurn({reply(R"({"ErrorCode":200,"Command":"pause","AuthToken":"t1","PrinterName":"Cloud Name"})"),
                  reply(R"({"ErrorCode":200})"), reply(R"({"ErrorCode":200,"Command":""})")}));
    auto c = client(1);
    c->setStatus(readyStatus(), false);
    ASSERT_EQ(c->start(), 0);
    // The fourth reply repeats the third answer, as the list has run out by then.
    ASSERT_TRUE(rec.replies.waitFor(4));
    ASSERT_TRUE(waitForPosts(*cloud, "/printer/status", 4));
    c->stop();
    const auto replies = rec.replies.values();
    EXPECT_EQ(replies[0].Command, "pause");
    EXPECT_TRUE(replies[0].hasCommand);
    for (size_t i = 1; i < replies.size(); ++i) {
        EXPECT_EQ(replies[i].Command, "") << i;
        EXPECT_EQ(replies[i].ErrorCode, 200) << i;
    }
    EXPECT_FALSE(replies[1].hasCommand);
    EXPECT_TRUE(replies[2].hasCommand);
    // A reply without a name or a token changed neither.
    const auto bodies = bodiesTo(*cloud, "/printer/status");
    // The last post was built after replies without a token, so it shows that the missing key did
    // not clear the stored one.
    EXPECT_EQ(bodies.back()["AuthToken"].asString(), "t1");
    CloudPrinterInfo info;
    c->getPrinterInfo(info);
    // The name given by the service ends up in two places, the printer info and the Detail of the
    // status record, and both are read back.
    EXPECT_EQ(info.PrinterName, "Cloud Name");
    CloudPrinterStatus st;
    c->getStatus(st);
    EXPECT_EQ(st.Detail.PrinterName, "Cloud Name");
}

// Post 1 carries t1 and its reply brings t2. Post 2 goes out at once with t2, and post 3 is the
// next cycle, begun without the pause. Its reply names t2 again, which is no change, so the loop
// then sleeps.
TEST_F(CloudClientTest, ANewTokenIsPostedAtOnceAndTheNextCycleFollowsWithoutAPause)
{
    route("/printer/status", inTurn({reply(R"({"ErrorCode":200,"AuthToken":"t2"})"),
                                     reply(R"({"ErrorCode":200,"AuthToken":"t2","Command":""})")}));
    // A long interval: posts that come close together are the token's.
    auto c = client(60);
    c->setStatus(readyStatus(), false);
    ASSERT_EQ(c->start(), 0);
    // The limit of 20 s is shorter than the interval of 60, so the third post cannot be one that
    // merely waited its turn.
    ASSERT_TRUE(waitForPosts(*cloud, "/printer/status", 3, 20000));
    const auto bodies = bodiesTo(*cloud, "/printer/status");
    EXPECT_EQ(bodies[0]["AuthToken"].asString(), "t1");
    EXPECT_EQ(bodies[1]["AuthToken"].asString(), "t2");
    EXPECT_EQ(bodies[2]["AuthToken"].asString(), "t2");
    c->stop();
    EXPECT_EQ(cloud->requestsTo("/printer/status").size(), 3u) << "then it sleeps the interval";
}

// The answers run good, bad three times, then good for the rest. That gives true, false, true,
// with no repeats for the second and third failure, and stop() adds the final false.
TEST_F(CloudClientTest, ConnectionStateFollowsThePostsOnce)
{
    // A reply without a body counts as a failed post.
    const Json::Value ok = reply(R"({"ErrorCode":200,"Command":""})");
    route("/printer/status", inTurn({ok, reply(""), reply(""), reply(""), ok}));
    auto c = client(1);
    ASSERT_EQ(c->start(), 0);
    // The sixth post starts only after the fifth is done, so by then the return to a good
    // connection has been seen.
    ASSERT_TRUE(waitForPosts(*cloud, "/printer/status", 6));
    ASSERT_TRUE(rec.states.waitFor(3));
    c->stop();
    EXPECT_EQ(rec.states.values(), (std::vector<bool>{true, false, true, false}));
    // Failed posts hand no reply over.
    const size_t posts = cloud->requestsTo("/printer/status").size();
    // Three posts fail, and the last one may be cut by stop(). With six posts there are thus three
    // replies, or two if the sixth was cut: 3 + 3 <= 6 and 2 + 4 >= 6. Adding on the left also
    // avoids subtracting unsigned sizes.
    EXPECT_LE(rec.replies.values().size() + 3, posts);
    EXPECT_GE(rec.replies.values().size() + 4, posts);
}

// The server holds its answer for 120 s and the client's time-out is 300, so neither can end the
// post within the 60 s allowed below. Only stop() breaking off the transfer can.
TEST_F(CloudClientTest, StopEndsAStalledPostAndASecondStartStartsNothingMore)
{
    Json::Value slow = reply(R"({"ErrorCode":200})");
    slow["delay_ms"] = 120000;
    route("/printer/status", slow);
    auto c = client(1, 300);
    ASSERT_EQ(c->start(), 0);
    // A start() on a running client succeeds and changes nothing, so callers need not ask
    // isRunning() first.
    ASSERT_EQ(c->start(), 0);
    EXPECT_TRUE(c->isRunning());
    // The request must be under way before the clock starts, otherwise stop() might find nothing
    // to break off.
    ASSERT_TRUE(waitForPosts(*cloud, "/printer/status", 1));
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(c->stop(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(60))
        << "stop waited for the stalled request";
    EXPECT_FALSE(c->isRunning());

    // Queued records go nowhere while stopped; a restart posts again, and a
    // stop leaves no second poster behind.
    route("/printer/status", reply(R"({"ErrorCode":200})"));
    c->setStatus(readyStatus(), true);
    ASSERT_EQ(c->start(), 0);
    ASSERT_TRUE(waitForPosts(*cloud, "/printer/status", 3));
    c->stop();
    const size_t after = cloud->requestsTo("/printer/status").size();
    // Longer than two intervals of 1 s, so a poster that survived stop() would have added to the
    // count.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_EQ(cloud->requestsTo("/printer/status").size(), after);
    EXPECT_TRUE(rec.replies.values().size() >= 1);
}

// Each answer takes 300 ms, so the records set below queue up behind a post still under way. The
// interval of 60 keeps the regular cycle out of it: posts 2 to 4 can only come from the queue.
TEST_F(CloudClientTest, PostNowGoesOutInOrderWithoutWaitingForTheCaller)
{
    Json::Value slow = reply(R"({"ErrorCode":200,"Command":""})");
    slow["delay_ms"] = 300;
    route("/printer/status", slow);
    auto c = client(60);
    c->setStatus(readyStatus(), false);
    ASSERT_EQ(c->start(), 0);
    // Waits until the first, plain ready record has gone out, so that it is post 0 and can be left
    // out of the comparison.
    ASSERT_TRUE(waitForPosts(*cloud, "/printer/status", 1));
    // One record is changed and set again three times. The expected order holds only if each call
    // keeps its own state of it, and if a newer record does not replace one still waiting.
    CloudPrinterStatus s = readyStatus();
    for (const char* job : {"printing", "canceled"}) {
        s.Status = "busy";
        s.Detail.JobStatus = job;
        c->setStatus(s, true);
    }
    s.Status = "ready";
    s.Detail.JobStatus = "";
    c->setStatus(s, true);
    ASSERT_TRUE(waitForPosts(*cloud, "/printer/status", 4));
    c->stop();
    const auto bodies = bodiesTo(*cloud, "/printer/status");
    std::vector<std::string> seen;
    for (size_t i = 1; i < bodies.size(); ++i)
        seen.push_back(bodies[i]["Detail"]["JobStatus"].asString());
    EXPECT_EQ(seen, (std::vector<std::string>{"printing", "canceled", ""}));
}

TEST_F(CloudClientTest, AnUntrustedServiceIsNotSpokenTo)
{
    route("/printer/register", reply(R"({"RegistrationCode":"A1B2C3"})"));
    // The system's store does not know the test CA.
    CloudClient c(cloud->baseUrl(), 1, 10);
    CloudPrinterInfo info = printerInfo();
    EXPECT_EQ(c.registerPrinter(info), -1);
    // The TLS handshake fails before any HTTP is sent, so the serial and the MAC never leave the
    // client.
    EXPECT_TRUE(cloud->requestsTo("/printer/register").empty());
}

// The URL is the base with the path put straight behind it, so the path must begin with a slash.
// Without one, "@" would turn the service's address into a user name and what follows into the
// host, and a dot or a colon would alter the host or the port. Spaces, line ends and backslashes
// are refused as well, since a line end could begin a new header.
TEST(CloudJobUrl, TheSlicePathStaysOnTheServicesHost)
{
    const std::string base = "https://127.0.0.1:8443";
    struct Row {
        const char* path;
        bool ok;
    } rows[] = {
        {"/jobs/cube.svgx", true},
        {"/a/b%20c.qsl", true},
        {"jobs/cube.svgx", false},
        {"@evil.example/x", false},
        {".evil.example/x", false},
        {":9999/x", false},
        {"", false},
        {"/a b", false},
        {"/a\r\nHost: evil", false},
        {"/a\\b", false},
    };
    for (const Row& r : rows) {
        // A refused path gives an empty string, which callers must test for before using the
        // result.
        const std::string url = cloudJobUrl(base, r.path);
        EXPECT_EQ(!url.empty(), r.ok) << r.path;
        if (r.ok) {
            // The path is taken as it stands: "%20" is neither decoded nor encoded a second time.
            EXPECT_EQ(url, base + r.path);
        }
    }
    // The first two characters stay and the rest become stars, one for one. A value of only two
    // characters is hidden whole, since otherwise all of it would show.
    EXPECT_EQ(maskedSecret("A1B2C3"), "A1****");
    EXPECT_EQ(maskedSecret("ab"), "**");
}

class CloudDownloadTest : public CloudClientTest {
protected:
    TempDir www;
    TempDir out;
    std::unique_ptr<Nginx> nginx;
    std::string job = randomBytes(300000, 7);
    void SetUp() override
    {
        // Only the most derived SetUp is called by the framework, so the base one is called here,
        // and first, because nginx needs the CA.
        CloudClientTest::SetUp();
        ::mkdir((www.path() + "/jobs").c_str(), 0755);
        ::mkdir((www.path() + "/slow").c_str(), 0755);
        writeFile(www.path() + "/jobs/cube.svgx", job);
        writeFile(www.path() + "/slow/big.svgx", randomBytes(2000000, 8));
        nginx.reset(new Nginx(ca, www.path(), "100k"));
        ASSERT_TRUE(nginx->ok());
    }
    // No callbacks are set and start() is never called on it: a download works without the status
    // loop.
    std::unique_ptr<CloudClient> jobClient()
    {
        return std::unique_ptr<CloudClient>(new CloudClient(nginx->url(""), 5, 10, ca.caFile));
    }
};

struct Progress {
    std::vector<std::pair<double, double>> calls;
    static int cb(void* user, double total, double now)
    {
        // Returning 0 lets the transfer go on.
        static_cast<Progress*>(user)->calls.push_back({total, now});
        return 0;
    }
};

TEST_F(CloudDownloadTest, AJobArrivesWholeOrNotAtAll)
{
    auto c = jobClient();
    Progress p;
    ASSERT_EQ(c->download("/jobs/cube.svgx", out.file("cube.svgx"), &Progress::cb, &p), 0);
    EXPECT_EQ(readFile(out.file("cube.svgx")), job);
    ASSERT_FALSE(p.calls.empty());
    // The last report must be the complete one, 300000 of 300000, or a progress display would stop
    // short of the end.
    EXPECT_EQ(p.calls.back().first, double(job.size()));
    EXPECT_EQ(p.calls.back().second, double(job.size()));

    // 404: failure, no file, no part file, the older file untouched.
    writeFile(out.file("gone.svgx"), "older");
    EXPECT_EQ(c->download("/jobs/gone.svgx", out.file("gone.svgx"), nullptr, nullptr), -1);
    EXPECT_EQ(readFile(out.file("gone.svgx")), "older");
    EXPECT_FALSE(fileExists(out.file("gone.svgx.part")));

    // A path that is not ours is never asked for.
    const size_t before = nginx->accessLog().size();
    EXPECT_EQ(c->download("jobs/cube.svgx", out.file("x.svgx"), nullptr, nullptr), -1);
    EXPECT_EQ(c->download("@127.0.0.2/jobs/cube.svgx", out.file("x.svgx"), nullptr, nullptr), -1);
    EXPECT_EQ(nginx->accessLog().size(), before);
    EXPECT_FALSE(fileExists(out.file("x.svgx")));
}

TEST_F(CloudDownloadTest, ACutTransferIsResumedAndAnAbortLeavesNothing)
{
    // The stand-in drops the connection after every 50000 bytes.
    writeFile(tmp.file("job.qsl"), job);
    Json::Value r;
    r["file"] = tmp.file("job.qsl");
    r["drop_after"] = 50000;
    route("/jobs/job.qsl", r);
    auto c = client();
    ASSERT_EQ(c->download("/jobs/job.qsl", out.file("job.qsl"), nullptr, nullptr), 0);
    EXPECT_EQ(readFile(out.file("job.qsl")), job);
    const auto gets = cloud->requestsTo("/jobs/job.qsl");
    // 300000 bytes in pieces of 50000 make six requests; the second asks for what follows the
    // first 50000.
    ASSERT_EQ(gets.size(), 6u);
    EXPECT_EQ(gets[1]["headers"]["Range"].asString(), "bytes=50000-");

    // The abort flag ends a slow transfer; nothing is left behind.
    auto d = jobClient();
    // Atomic because another thread sets it while download() is busy reading it.
    std::atomic<int> abort{0};
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        abort = 1;
    });
    // 1 means given up on request, as distinct from -1 for a failure.
    EXPECT_EQ(d->download("/slow/big.svgx", out.file("big.svgx"), nullptr, nullptr, &abort), 1);
    // The thread uses the local flag by reference and must be joined before both go out of scope;
    // destroying a joinable thread ends the process.
    stopper.join();
    EXPECT_FALSE(fileExists(out.file("big.svgx")));
    EXPECT_FALSE(fileExists(out.file("big.svgx.part")));
}

}  // namespace
