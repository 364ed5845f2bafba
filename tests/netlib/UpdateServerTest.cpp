/*
 * Runs an UpdateServer client through checks and downloads against local HTTPS peers, and compares
 * what the caller is told with what those peers logged. The fixture makes a test CA and starts the
 * fake update server before a test body runs; nginx is started on demand by tests that fetch real
 * package files. A typical test sets the replies, builds a client, checks, downloads, and then
 * looks at return codes, callbacks, files on disk and posted feedback. The check has to come
 * before a download whose feedback is examined, because it decides which server gets that
 * feedback. Asynchronous results are collected in Waiter objects, which the test waits on with a
 * time limit.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "NetPeers.h"
#include "TempDir.h"
#include "netlib/UpdateServer.h"
#include "Waiter.h"

using namespace netpeers;
using namespace kvupserver;

namespace {

// A code with its message, the shape of both the error callback and the download's completion
// callback, so one EXPECT_EQ can compare the two together.
typedef std::pair<int, std::string> CodeText;

// Until the server has received a request for the path (up to 20 s).
bool waitForRequest(const FakeHttpServer& server, const std::string& path)
{
    return waitForRequests(server, path, 1, 20000);
}

// Tests may add keys such as delay_ms to the returned value before they use it as a route.
Json::Value reply(int status, const std::string& body)
{
    return routeReply(body, status);
}

// The installed list has software 1.2.3 and control 1.3.0 but no kernel. The request and feedback
// bodies compared as text further down are built from these values, so a change here has to be
// repeated there.
CheckUpdateParams checkParams()
{
    CheckUpdateParams p;
    p.sn = "Unknown";
    p.vid = "ABCD";
    p.pid = "010F";
    p.name = "Tessel6K";
    p.oemName = "";
    p.hardwareVersion = {PACKAGE_KERNEL, 4, 0, 0, 0};
    p.packageVersions = {{PACKAGE_SOFTWARE, 1, 2, 3, 0}, {PACKAGE_CONTROL, 1, 3, 0, 0}};
    return p;
}

// A test CA, the Python fake as update server (HTTPS) and nginx serving the
// package folder (HTTPS, /slow/ at 50 KiB/s).
class UpdateServerTest : public ::testing::Test {
protected:
    TempDir tmp;
    TempDir www;
    TempDir out;
    // Built from tmp's path, so tmp has to stay declared above it: members are initialised in
    // declaration order. Destruction runs backwards, which ends nginx and the fake before the CA
    // and the folders go away.
    TestCA ca{tmp.path()};
    std::unique_ptr<FakeHttpServer> fake;
    std::unique_ptr<Nginx> nginx;
    // Collects the error callbacks of the clients made by client(). GoogleTest builds a new
    // fixture for each test, so it starts empty every time.
    Waiter<CodeText> errors;

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use fake
        // without a null check.
        ASSERT_TRUE(ca.ok);
        fake.reset(new FakeHttpServer(&ca));
        ASSERT_TRUE(fake->ok());
        Json::Value routes;
        routes["/download/feedback"] = reply(200, "{\"ErrorCode\":200,\"Message\":\"\"}");
        fake->setRoutes(routes);
    }

    // Has to run before addPackage, which asks nginx for the package's URL.
    void startNginx()
    {
        nginx.reset(new Nginx(ca, www.path()));
        ASSERT_TRUE(nginx->ok());
    }

    // The production and test addresses are the same, so the tests reach the same fake whichever
    // value of testNet they pass. The twin stays empty except in the test of the server choice.
    ServerSettings settings(const std::string& production, const std::string& twin = "")
    {
        ServerSettings s;
        s.productionUrl = production;
        s.twinUrl = twin;
        s.testUrl = production;
        s.caFile = ca.caFile;
        return s;
    }

    // The error callback captures the fixture, so the client must not outlive it; the tests keep
    // it in a local variable. The server choice test is the one that leaves testNet false.
    std::unique_ptr<UpdateServer> client(const ServerSettings& s, bool testNet = false)
    {
        std::unique_ptr<UpdateServer> c(new UpdateServer(10, testNet, s));
        c->setErrorCallback([this](int code, const std::string& text) { errors.push({code, text}); });
        return c;
    }

    void setUpdateReply(const Json::Value& body) { fake->setRoutes(updateRoutes(body)); }

    // Puts a package into nginx's folder; returns its download item.
    DownloadItem addPackage(PackageType type, const std::string& name, size_t size, unsigned seed)
    {
        const std::string data = randomBytes(size, seed);
        std::string rel = name;
        // rfind with position 0 can match only at the start, so this is a prefix test: it accepts
        // slow/second.tar.xz and refuses second.tar.xz. The folder must exist before the file is
        // written into it.
        if (rel.rfind("slow/", 0) == 0)
            ::mkdir(www.file("slow").c_str(), 0755);
        writeFile(www.file(rel), data);
        DownloadItem item;
        item.type = type;
        // Fixed whatever the file name says: a kernel package named 1.0.1 is still reported as
        // 1.2.4 in the feedback.
        item.version = "1.2.4";
        item.url = nginx->url("/" + rel);
        // Keeps the part after the last slash: for slow/second.tar.xz the slash is at 4, and
        // substr(5) gives second.tar.xz. Without a slash rfind returns npos, npos + 1 wraps to 0,
        // and the whole name is used.
        item.localPath = out.file(rel.substr(rel.rfind('/') + 1));
        item.md5 = md5Hex(data);
        return item;
    }

    // The feedback goes to the server the last check chose: check first, as
    // the printer does.
    std::unique_ptr<UpdateServer> checkedClient()
    {
        Json::Value body;
        body["ErrorCode"] = 200;
        body["SessionID"] = "s1";
        fake->setRoutes(updateRoutes(body));
        auto c = client(settings(fake->baseUrl()), true);
        PackageUpdateInfo info;
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
        // function that returns one.
        EXPECT_EQ(0, c->checkUpdate(checkParams(), info));
        return c;
    }

    std::vector<Json::Value> feedbacks() { return bodiesTo(*fake, "/download/feedback"); }
};

// Four packages are offered and three of them have a defect in the MD5 or the version. The reply
// as a whole still counts as a success.
TEST_F(UpdateServerTest, CheckSendsTheMachineAndReadsTheOfferedPackages)
{
    Json::Value body;
    body["ErrorCode"] = 200;
    body["Message"] = "";
    body["SessionID"] = "s1";
    body["SoftwarePackage"] =
        packageOffer("1.2.4", std::string(32, 'a'), "https://127.0.0.1:1/Tessel6K-software-1.2.4-20230113.tar.xz");
    body["KernelPackage"] = packageOffer("1.0.1", "", "https://127.0.0.1:1/k.tar.xz");            // no MD5
    body["ControlPackage"] = packageOffer("../../etc", std::string(32, 'b'), "https://h/c.tar.xz");  // not a version
    body["LibraryPackage"] = packageOffer("1.0.1", "not-hex", "https://127.0.0.1:1/l.tar.xz");
    setUpdateReply(body);
    auto c = client(settings(fake->baseUrl()), true);

    PackageUpdateInfo info;
    ASSERT_EQ(0, c->checkUpdate(checkParams(), info));
    EXPECT_EQ(0, info.errorCode);
    EXPECT_EQ("s1", info.sessionId);
    // The software offer alone has both a plain version and an MD5 of 32 hex digits. The other
    // three are left out of the result without turning the check into an error.
    ASSERT_EQ(1u, info.packages.size());
    EXPECT_EQ(PACKAGE_SOFTWARE, info.packages[0].type);
    EXPECT_EQ("1.2.4", info.packages[0].version);
    EXPECT_EQ(std::string(32, 'a'), info.packages[0].md5);
    EXPECT_EQ("https://127.0.0.1:1/Tessel6K-software-1.2.4-20230113.tar.xz", info.packages[0].url);

    auto reqs = fake->requestsTo("/update");
    ASSERT_EQ(1u, reqs.size());
    EXPECT_EQ("POST", reqs[0]["method"].asString());
    EXPECT_EQ("application/json", reqs[0]["headers"]["Content-Type"].asString());
    EXPECT_EQ("keep-alive", reqs[0]["headers"]["Connection"].asString());
    // The session ID arrives with the reply to this request, so there is no cookie to send yet;
    // package and feedback requests do carry it.
    EXPECT_FALSE(reqs[0]["headers"].isMember("Cookie"));
    // Compared as text, so the alphabetical key order and the final newline are part of what is
    // expected. Software and control appear because checkParams lists them as installed; there is
    // no kernel entry.
    EXPECT_EQ("{\"ControlVersion\":{\"BuildTime\":\"1970-01-01 00:00:00\",\"Version\":\"1.3.0\"},"
              "\"HardwareVersion\":{\"BuildTime\":\"1970-01-01 00:00:00\",\"Version\":\"4.0.0\"},"
              "\"Name\":\"Tessel6K\",\"OEMName\":\"\",\"PID\":\"010F\",\"SN\":\"Unknown\","
              "\"SoftwareVersion\":{\"BuildTime\":\"1970-01-01 00:00:00\",\"Version\":\"1.2.3\"},"
              "\"VID\":\"ABCD\"}\n",
              reqs[0]["body"].asString());
}

TEST_F(UpdateServerTest, RefusedRepliesAreNeverSuccess)
{
    // result is expected both as the return value and as info.errorCode. With callback false no
    // error may be reported at all, and cbCode and cbText are not looked at.
    struct Case {
        const char* name;
        std::string body;
        int result;
        bool callback;
        int cbCode;
        const char* cbText;
    } cases[] = {
        {"404 without message", "{\"ErrorCode\":404,\"Message\":\"\"}", 404, true, 404, "unknown error"},
        {"500 with message", "{\"ErrorCode\":500,\"Message\":\"busy\"}", 500, true, 500, "busy"},
        {"ErrorCode 0", "{\"ErrorCode\":0,\"Message\":\"\",\"SessionID\":\"s\"}", -1, true, -1, "unknown error"},
        {"no ErrorCode", "{\"SessionID\":\"s\"}", -1, true, -1, "unknown error"},
        {"not JSON", "<html>oops</html>", -1, false, 0, ""},
        {"empty body", "", -1, true, -1, "post check data error"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Json::Value routes;
        routes["/update"] = reply(200, k.body);
        fake->setRoutes(routes);
        // A new waiter and client for each case let the count start at zero. They also keep the
        // fixture's errors empty for the unreachable server below, where exactly one entry is
        // expected.
        Waiter<CodeText> errs;
        UpdateServer c(10, true, settings(fake->baseUrl()));
        c.setErrorCallback([&](int code, const std::string& text) { errs.push({code, text}); });
        PackageUpdateInfo info;
        EXPECT_EQ(k.result, c.checkUpdate(checkParams(), info));
        EXPECT_EQ(k.result, info.errorCode);
        ASSERT_EQ(k.callback ? 1u : 0u, errs.values().size());
        if (k.callback) {
            EXPECT_EQ(k.cbCode, errs.values()[0].first);
            EXPECT_EQ(k.cbText, errs.values()[0].second);
        }
    }

    // a server that does not answer at all
    ServerSettings s = settings("https://127.0.0.1:" + std::to_string(freePort()));
    auto c = client(s, true);
    PackageUpdateInfo info;
    EXPECT_EQ(-1, c->checkUpdate(checkParams(), info));
    ASSERT_EQ(1u, errors.values().size());
    // No connection at all is reported with the same code and text as an empty body.
    EXPECT_EQ(CodeText(-1, "post check data error"), errors.values()[0]);
}

TEST_F(UpdateServerTest, MissingIdentityIsRefusedWithoutTraffic)
{
    auto c = client(settings(fake->baseUrl()), true);
    for (int field = 0; field < 4; ++field) {
        // Starts from a complete set each round and empties one field, so the refusal can come
        // from that field alone.
        CheckUpdateParams p = checkParams();
        if (field == 0) p.sn.clear();
        if (field == 1) p.vid.clear();
        if (field == 2) p.pid.clear();
        if (field == 3) p.packageVersions.clear();
        PackageUpdateInfo info;
        EXPECT_EQ(-1, c->checkUpdate(p, info));
        EXPECT_EQ("invalid params(sn|vid|pid|packageVersions)", info.message);
    }
    DownloadParams d;
    d.vid = "ABCD";
    d.pid = "010F";
    // The item itself is complete; what the download is refused for is the session ID, which was
    // left empty.
    d.items.push_back({PACKAGE_SOFTWARE, "1.2.4", fake->baseUrl() + "/p", out.file("p"), std::string(32, 'a')});
    EXPECT_EQ(-1, c->download(d, nullptr)) << "empty sessionId";
    // Looks at requests to any path, not just the update one. The refusal is told through the
    // return value and info.message, so the error callback stays silent as well.
    EXPECT_TRUE(fake->requests().empty());
    EXPECT_TRUE(errors.values().empty());
}

TEST_F(UpdateServerTest, EveryAsynchronousCheckRunsAndCallsBack)
{
    Json::Value body;
    body["ErrorCode"] = 200;
    body["SessionID"] = "s1";
    setUpdateReply(body);
    auto c = client(settings(fake->baseUrl()), true);

    Waiter<int> results;
    for (int round = 0; round < 3; ++round) {
        // The return value 0 means that the check was started; its outcome comes through the
        // callback. The waiter counts over all rounds, hence round + 1.
        ASSERT_EQ(0, c->checkUpdate(checkParams(), [&](PackageUpdateInfo info) { results.push(info.errorCode); }));
        ASSERT_TRUE(results.waitFor(round + 1)) << "check " << round + 1 << " never called back";
    }
    // a check started from inside the callback of the one before
    Waiter<int> chained;
    UpdateServer* raw = c.get();
    // The inner check starts before the outer callback has returned. By then the client must
    // already treat the outer check as finished, or the inner one would join it and send no
    // request of its own.
    ASSERT_EQ(0, c->checkUpdate(checkParams(), [&, raw](PackageUpdateInfo) {
        raw->checkUpdate(checkParams(), [&](PackageUpdateInfo info) { chained.push(info.errorCode); });
    }));
    ASSERT_TRUE(chained.waitFor(1));
    // Three rounds, the outer check and the one started inside its callback make five requests.
    EXPECT_EQ(5u, fake->requestsTo("/update").size());
    for (int r : results.values())
        EXPECT_EQ(0, r);
}

TEST_F(UpdateServerTest, ACheckStartedWhileOneRunsReportsToTheNewCallback)
{
    Json::Value body;
    body["ErrorCode"] = 200;
    body["SessionID"] = "s1";
    Json::Value routes;
    Json::Value slow = reply(200, toJson(body));
    // Holds the first check open long enough for the second call to arrive while it is still
    // running.
    slow["delay_ms"] = 800;
    routes["/update"] = slow;
    fake->setRoutes(routes);
    auto c = client(settings(fake->baseUrl()), true);
    Waiter<int> first, second;
    ASSERT_EQ(0, c->checkUpdate(checkParams(), [&](PackageUpdateInfo i) { first.push(i.errorCode); }));
    ASSERT_EQ(0, c->checkUpdate(checkParams(), [&](PackageUpdateInfo i) { second.push(i.errorCode); }));
    ASSERT_TRUE(second.waitFor(1));
    // Gives a late call of the first callback time to show up before its absence is tested.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(first.values().empty());
    // The second call joined the running check and took over its result; it did not send another
    // request.
    EXPECT_EQ(1u, fake->requestsTo("/update").size());
}

TEST_F(UpdateServerTest, DestroyingTheClientEndsItsThreadsPromptly)
{
    // a server that takes half a minute to answer the check and sends a
    // package at a trickle
    writeFile(tmp.file("stall.bin"), randomBytes(100000, 9));
    Json::Value routes;
    Json::Value slowCheck = reply(200, "{\"ErrorCode\":200}");
    // Three times the 10 seconds allowed for the destruction below, as is the stall of the
    // package. A destructor that waited for either answer would miss the limit.
    slowCheck["delay_ms"] = 30000;
    routes["/update"] = slowCheck;
    Json::Value stall;
    stall["file"] = tmp.file("stall.bin");
    stall["stall_after"] = 10;
    stall["stall_s"] = 30;
    routes["/stall.bin"] = stall;
    fake->setRoutes(routes);

    auto c = client(settings(fake->baseUrl()), true);
    Waiter<int> checked;
    Waiter<CodeText> done;
    ASSERT_EQ(0, c->checkUpdate(checkParams(), [&](PackageUpdateInfo i) { checked.push(i.errorCode); }));
    DownloadParams d;
    d.vid = "ABCD";
    d.pid = "010F";
    d.sessionId = "s1";
    d.items.push_back({PACKAGE_SOFTWARE, "1.2.4", fake->baseUrl() + "/stall.bin", out.file("s.bin"),
                       std::string(32, 'a')});
    ASSERT_EQ(0, c->download(d, [&](int r, const std::string& t) { done.push({r, t}); }, nullptr));
    // Both are under way: the server holds the check and trickles the package.
    ASSERT_TRUE(waitForRequest(*fake, "/update"));
    ASSERT_TRUE(waitForRequest(*fake, "/stall.bin"));
    auto t0 = std::chrono::steady_clock::now();
    c.reset();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 10.0);
    // Read without waiting: both callbacks must have been made by the time the destructor returns,
    // since the client's threads have ended then. The download reports 1, the code for a cancelled
    // one.
    ASSERT_EQ(1u, checked.values().size());
    EXPECT_NE(0, checked.values()[0]);
    ASSERT_EQ(1u, done.values().size());
    EXPECT_EQ(1, done.values()[0].first);
    EXPECT_FALSE(fileExists(out.file("s.bin.part")));
}

// Two fakes play production and twin. Which of them the check chose is seen from where the
// feedback of a later download arrives.
TEST_F(UpdateServerTest, ServerChoicePrefersSuccessThenSpeed)
{
    FakeHttpServer twin(&ca);
    ASSERT_TRUE(twin.ok());
    Json::Value offer;
    offer["ErrorCode"] = 200;
    offer["SessionID"] = "twin-session";
    offer["SoftwarePackage"] = packageOffer("1.2.4", std::string(32, 'a'), "https://127.0.0.1:1/s.tar.xz");
    Json::Value okReply = reply(200, toJson(offer));
    Json::Value feedbackOk = reply(200, "{\"ErrorCode\":200,\"Message\":\"\"}");

    struct Case {
        const char* name;
        Json::Value production;
        Json::Value twin;
        int result;
        bool twinChosen;
    };
    // The HTTP status is 200 in every case; failure is expressed by the ErrorCode in the body.
    Json::Value failFast = reply(200, "{\"ErrorCode\":500,\"Message\":\"down\"}");
    Json::Value okSlow = okReply;
    okSlow["delay_ms"] = 1000;
    Json::Value prodOkSlow = okReply;
    prodOkSlow["delay_ms"] = 1000;
    Json::Value prodFailSlow = failFast;
    prodFailSlow["delay_ms"] = 1000;
    // A success wins even if it comes a second after a failure, and of two successes the faster
    // one wins. When both fail, production stays chosen although the twin's failure arrives first.
    std::vector<Case> cases = {
        {"first fails fast, second succeeds slowly", failFast, okSlow, 0, true},
        {"both succeed, second faster", prodOkSlow, okReply, 0, true},
        {"both succeed, first faster", okReply, okSlow, 0, false},
        {"both fail", prodFailSlow, failFast, 500, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Json::Value r1, r2;
        r1["/update"] = k.production;
        r1["/download/feedback"] = feedbackOk;
        r2["/update"] = k.twin;
        r2["/download/feedback"] = feedbackOk;
        fake->setRoutes(r1);
        twin.setRoutes(r2);
        // The fakes live through all cases and keep their logs, so the test compares growth and
        // not totals.
        size_t prodFeedbacks = fake->requestsTo("/download/feedback").size();
        size_t twinFeedbacks = twin.requestsTo("/download/feedback").size();

        auto c = client(settings(fake->baseUrl(), twin.baseUrl()));
        PackageUpdateInfo info;
        EXPECT_EQ(k.result, c->checkUpdate(checkParams(), info));
        // the feedback of a download goes to the chosen server
        DownloadParams d;
        d.vid = "ABCD";
        d.pid = "010F";
        d.sessionId = "s";
        // Nothing is expected to listen on this port, so no package arrives and the download goes
        // on until it is cancelled. Its feedback is all that matters here.
        d.items.push_back({PACKAGE_SOFTWARE, "1.2.4", "https://127.0.0.1:" + std::to_string(freePort()) + "/x",
                           out.file("x"), std::string(32, 'a')});
        std::atomic<int> done{0};
        // This form of download blocks the caller, so the cancel has to come from another thread.
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            c->cancelDownload();
        });
        EXPECT_NE(0, c->download(d, nullptr));
        // Joined before c goes out of scope, because the thread uses the client through a
        // reference.
        canceller.join();
        EXPECT_EQ(k.twinChosen ? twinFeedbacks + 1 : twinFeedbacks, twin.requestsTo("/download/feedback").size());
        EXPECT_EQ(k.twinChosen ? prodFeedbacks : prodFeedbacks + 1, fake->requestsTo("/download/feedback").size());
    }
}

TEST_F(UpdateServerTest, TwoPackagesArriveIntactWithTwoFeedbacks)
{
    startNginx();
    Json::Value body;
    body["ErrorCode"] = 200;
    body["SessionID"] = "s1";
    setUpdateReply(body);
    auto c = client(settings(fake->baseUrl()), true);
    PackageUpdateInfo info;
    ASSERT_EQ(0, c->checkUpdate(checkParams(), info));

    DownloadParams d;
    d.vid = "ABCD";
    d.pid = "010F";
    d.sessionId = "s1";
    d.items.push_back(addPackage(PACKAGE_KERNEL, "Tessel6K-kernel-1.0.1-1.tar.xz", 150000, 11));
    d.items.push_back(addPackage(PACKAGE_SOFTWARE, "Tessel6K-software-1.2.4-2.tar.xz", 300000, 12));
    Waiter<CodeText> done;
    Waiter<std::pair<int, double>> progress;
    ASSERT_EQ(0, c->download(
                     d, [&](int r, const std::string& t) { done.push({r, t}); },
                     [&](PackageType type, double total, double now) {
                         // Keeps just the reports that show a complete package. The list compared
                         // below has one entry per package, so the full size must be reported once
                         // and in the order of the items.
                         if (now == total)
                             progress.push({type, total});
                     }));
    ASSERT_TRUE(done.waitFor(1));
    EXPECT_EQ(CodeText(0, "download success"), done.values()[0]);
    for (const auto& item : d.items) {
        EXPECT_EQ(item.md5, md5Hex(readFile(item.localPath)));
        EXPECT_FALSE(fileExists(item.localPath + ".part"));
    }
    EXPECT_EQ((std::vector<std::pair<int, double>>{{PACKAGE_KERNEL, 150000}, {PACKAGE_SOFTWARE, 300000}}),
              progress.values());

    auto fbs = fake->requestsTo("/download/feedback");
    // Read straight after the completion callback, so the feedback of both packages has to be
    // posted before that callback is made.
    ASSERT_EQ(2u, fbs.size());
    for (const auto& r : fbs)
        EXPECT_EQ("SessionID=s1", r["headers"]["Cookie"].asString());
    // the kernel had no installed entry in the check: no client version
    EXPECT_EQ("{\"ClientHardware\":\"4.0.0\",\"ClientName\":\"Tessel6K\",\"ClientOEM\":\"\","
              "\"ClientSN\":\"Unknown\",\"PID\":\"010F\",\"Result\":0,\"Type\":0,\"VID\":\"ABCD\","
              "\"Version\":\"1.2.4\"}\n",
              fbs[0]["body"].asString());
    // Software was in the installed list, so its version 1.2.3 and build time are sent along,
    // unlike for the kernel above.
    EXPECT_EQ("{\"ClientBuildTime\":\"1970-01-01 00:00:00\",\"ClientHardware\":\"4.0.0\","
              "\"ClientName\":\"Tessel6K\",\"ClientOEM\":\"\",\"ClientSN\":\"Unknown\","
              "\"ClientVersion\":\"1.2.3\",\"PID\":\"010F\",\"Result\":0,\"Type\":3,\"VID\":\"ABCD\","
              "\"Version\":\"1.2.4\"}\n",
              fbs[1]["body"].asString());
    for (const auto& line : nginx->accessLog())
        EXPECT_NE(std::string::npos, line.find("cookie=SessionID=s1")) << line;

    // a second download in the same process starts and calls back as well
    for (const auto& item : d.items)
        ::unlink(item.localPath.c_str());
    // The old files were removed, so the MD5 below is that of a newly fetched file. A null
    // progress callback is allowed.
    ASSERT_EQ(0, c->download(d, [&](int r, const std::string& t) { done.push({r, t}); }, nullptr));
    ASSERT_TRUE(done.waitFor(2));
    EXPECT_EQ(CodeText(0, "download success"), done.values()[1]);
    EXPECT_EQ(d.items[1].md5, md5Hex(readFile(d.items[1].localPath)));
}

TEST_F(UpdateServerTest, NotFoundStopsTheDownloadAndLeavesNoFile)
{
    startNginx();
    auto c = checkedClient();
    DownloadParams d;
    d.vid = "ABCD";
    d.pid = "010F";
    d.sessionId = "s1";
    // Adding the package and then deleting its file gives a well-formed item for which nginx
    // answers 404.
    DownloadItem missing = addPackage(PACKAGE_KERNEL, "gone.tar.xz", 1000, 1);
    ::unlink(www.file("gone.tar.xz").c_str());
    d.items.push_back(missing);
    d.items.push_back(addPackage(PACKAGE_SOFTWARE, "second.tar.xz", 1000, 2));
    Waiter<CodeText> done;
    ASSERT_EQ(0, c->download(d, [&](int r, const std::string& t) { done.push({r, t}); }, nullptr));
    ASSERT_TRUE(done.waitFor(1));
    EXPECT_EQ(CodeText(-1, "download error"), done.values()[0]);
    ASSERT_EQ(1u, errors.values().size());
    EXPECT_EQ(-1, errors.values()[0].first);
    EXPECT_NE(std::string::npos, errors.values()[0].second.find("404 Not Found")) << "the error page's body";
    EXPECT_FALSE(fileExists(missing.localPath));
    EXPECT_FALSE(fileExists(missing.localPath + ".part"));
    // The first failure ends the whole download: the second package exists on the server but is
    // not fetched.
    EXPECT_FALSE(fileExists(d.items[1].localPath));
    auto fbs = feedbacks();
    ASSERT_EQ(1u, fbs.size());
    EXPECT_EQ(-1, fbs[0]["Result"].asInt());
    EXPECT_EQ(0, fbs[0]["Type"].asInt());
    auto log = nginx->accessLog();
    // One line in the log means that the 404 was not retried and the second package was not
    // requested.
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(0u, log[0].find("GET /gone.tar.xz 404"));
}

TEST_F(UpdateServerTest, CancelDuringTheSecondPackage)
{
    startNginx();
    auto c = checkedClient();
    DownloadParams d;
    d.vid = "ABCD";
    d.pid = "010F";
    d.sessionId = "s1";
    d.items.push_back(addPackage(PACKAGE_KERNEL, "first.tar.xz", 20000, 1));
    // 2000000 bytes at 50 KiB/s take about 39 seconds, so the 20 second wait below cannot be met
    // by a transfer that simply finishes.
    d.items.push_back(addPackage(PACKAGE_SOFTWARE, "slow/second.tar.xz", 2000000, 2));
    Waiter<CodeText> done;
    std::atomic<bool> cancelled{false};
    UpdateServer* raw = c.get();
    ASSERT_EQ(0, c->download(
                     d, [&](int r, const std::string& t) { done.push({r, t}); },
                     [&, raw](PackageType type, double, double now) {
                         // Waits for the first bytes of the second package. The exchange lets one
                         // call through, however often progress is reported. The cancel is issued
                         // from inside the client's own callback, so it must not wait for the
                         // download to end.
                         if (type == PACKAGE_SOFTWARE && now > 0 && !cancelled.exchange(true))
                             raw->cancelDownload();
                     }));
    ASSERT_TRUE(done.waitFor(1, 20000)) << "the cancel must end the slow transfer";
    EXPECT_EQ(CodeText(1, "download canceled"), done.values()[0]);
    // A cancel removes the unfinished package but keeps the one already completed, and the
    // feedback reports them separately, as 0 and 1.
    EXPECT_EQ(d.items[0].md5, md5Hex(readFile(d.items[0].localPath)));
    EXPECT_FALSE(fileExists(d.items[1].localPath));
    EXPECT_FALSE(fileExists(d.items[1].localPath + ".part"));
    auto fbs = feedbacks();
    ASSERT_EQ(2u, fbs.size());
    EXPECT_EQ(0, fbs[0]["Result"].asInt());
    EXPECT_EQ(1, fbs[1]["Result"].asInt());
    EXPECT_EQ(3, fbs[1]["Type"].asInt());
}

TEST_F(UpdateServerTest, CancelWhileTheServerStallsAndBetweenRetries)
{
    // the package server sends a little and then nothing for a minute
    writeFile(tmp.file("stall.bin"), randomBytes(100000, 5));
    Json::Value routes;
    Json::Value stall;
    stall["file"] = tmp.file("stall.bin");
    stall["stall_after"] = 100;
    stall["stall_s"] = 60;
    routes["/stall.bin"] = stall;
    routes["/download/feedback"] = reply(200, "{\"ErrorCode\":200,\"Message\":\"\"}");
    fake->setRoutes(routes);
    auto c = client(settings(fake->baseUrl()), true);
    // An address where the connection fails at once, so a download spends its time between
    // attempts and not in a transfer.
    const std::string refused = "https://127.0.0.1:" + std::to_string(freePort()) + "/x.bin";
    for (const std::string& url : {fake->baseUrl() + "/stall.bin", refused}) {
        SCOPED_TRACE(url);
        DownloadParams d;
        d.vid = "ABCD";
        d.pid = "010F";
        d.sessionId = "s1";
        d.items.push_back({PACKAGE_SOFTWARE, "1.2.4", url, out.file("p.bin"), std::string(32, 'a')});
        Waiter<CodeText> done;
        ASSERT_EQ(0, c->download(d, [&](int r, const std::string& t) { done.push({r, t}); }, nullptr));
        // A refused connection leaves no request in the fake's log to wait for, so a fixed pause
        // is used here.
        if (url == refused)
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // among its retries
        else
            ASSERT_TRUE(waitForRequest(*fake, "/stall.bin"));  // the package is trickling
        c->cancelDownload();
        // Ten seconds are far less than the 60 second stall, so the cancel has to interrupt the
        // wait for data.
        ASSERT_TRUE(done.waitFor(1, 10000));
        EXPECT_EQ(CodeText(1, "download canceled"), done.values()[0]);
        EXPECT_FALSE(fileExists(out.file("p.bin.part")));
    }
}

TEST_F(UpdateServerTest, CutTransferResumesWithARange)
{
    const std::string data = randomBytes(300000, 7);
    writeFile(tmp.file("pkg.bin"), data);
    Json::Value routes;
    Json::Value cut;
    cut["file"] = tmp.file("pkg.bin");
    // The fake cuts each response after 120000 bytes. The 300000 bytes therefore need three
    // requests, starting at 0, 120000 and 240000, and the last brings the remaining 60000.
    cut["drop_after"] = 120000;
    routes["/Tessel6K-software-1.2.4-3.tar.xz"] = cut;
    routes["/download/feedback"] = reply(200, "{\"ErrorCode\":200,\"Message\":\"\"}");
    fake->setRoutes(routes);
    auto c = client(settings(fake->baseUrl()), true);
    DownloadParams d;
    d.vid = "ABCD";
    d.pid = "010F";
    d.sessionId = "s1";
    d.items.push_back({PACKAGE_SOFTWARE, "1.2.4", fake->baseUrl() + "/Tessel6K-software-1.2.4-3.tar.xz",
                       out.file("Tessel6K-software-1.2.4-3.tar.xz"), md5Hex(data)});
    // The cuts stay hidden from the caller: the download returns 0, and the joined pieces must
    // equal the original data.
    EXPECT_EQ(0, c->download(d, nullptr));
    EXPECT_EQ(data, readFile(d.items[0].localPath));
    auto reqs = fake->requestsTo("/Tessel6K-software-1.2.4-3.tar.xz");
    ASSERT_EQ(3u, reqs.size());
    EXPECT_FALSE(reqs[0]["headers"].isMember("Range"));
    EXPECT_EQ("bytes=120000-", reqs[1]["headers"]["Range"].asString());
    EXPECT_EQ("bytes=240000-", reqs[2]["headers"]["Range"].asString());
    EXPECT_EQ("SessionID=s1", reqs[2]["headers"]["Cookie"].asString());
}

TEST_F(UpdateServerTest, PackageThatIsNotTheAnnouncedOneIsThrownAway)
{
    startNginx();
    auto c = checkedClient();
    DownloadParams d;
    d.vid = "ABCD";
    d.pid = "010F";
    d.sessionId = "s1";
    d.items.push_back(addPackage(PACKAGE_SOFTWARE, "tampered.tar.xz", 5000, 3));
    // A well-formed MD5 of other content, so the item is accepted and fetched, and the mismatch
    // shows only when the received file is compared.
    d.items[0].md5 = md5Hex("something else");
    d.items.push_back(addPackage(PACKAGE_KERNEL, "next.tar.xz", 5000, 4));
    Waiter<CodeText> done;
    ASSERT_EQ(0, c->download(d, [&](int r, const std::string& t) { done.push({r, t}); }, nullptr));
    ASSERT_TRUE(done.waitFor(1));
    EXPECT_EQ(CodeText(-1, "download error"), done.values()[0]);
    EXPECT_FALSE(fileExists(d.items[0].localPath));
    EXPECT_FALSE(fileExists(d.items[1].localPath));
    auto fbs = feedbacks();
    // One feedback, with result -1: the mismatch stops the download just as a 404 does, so the
    // second package is not tried.
    ASSERT_EQ(1u, fbs.size());
    EXPECT_EQ(-1, fbs[0]["Result"].asInt());
    ASSERT_EQ(1u, errors.values().size());
    EXPECT_EQ(CodeText(-1, "package md5 mismatch"), errors.values()[0]);
}

TEST_F(UpdateServerTest, OnlyHttpsPackagesAndPlainVersionsAreFetched)
{
    auto c = checkedClient();
    struct Case {
        const char* name;
        std::string url;
        std::string version;
        int result;
        bool fed;  // a feedback was posted (the item was tried)
    } cases[] = {
        {"plain http", "http://127.0.0.1:" + std::to_string(fake->port()) + "/p", "1.2.4", -1, true},
        {"file URL", "file:///etc/hostname", "1.2.4", -1, true},
        {"version with a path", fake->baseUrl() + "/p", "1.2.4/../../x", -1, false},
        {"version not numeric", fake->baseUrl() + "/p", "latest", -1, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        size_t before = fake->requestsTo("/download/feedback").size();
        DownloadParams d;
        d.vid = "ABCD";
        d.pid = "010F";
        d.sessionId = "s1";
        d.items.push_back({PACKAGE_SOFTWARE, k.version, k.url, out.file("p"), std::string(32, 'a')});
        EXPECT_EQ(k.result, c->download(d, nullptr));
        EXPECT_FALSE(fileExists(out.file("p")));
        EXPECT_EQ(before + (k.fed ? 1 : 0), fake->requestsTo("/download/feedback").size());
    }
    EXPECT_TRUE(fake->requestsTo("/p").empty());

    // Three numbers joined by dots are required, and a suffix such as -rc1 or _b.7 may follow. Two
    // numbers, a leading letter, an empty part, a slash, a space or an empty text are refused.
    struct V {
        const char* text;
        bool plain;
    } versions[] = {{"1.2.4", true},   {"10.0.12-rc1", true}, {"1.2.4_b.7", true}, {"1.2", false},
                    {"v1.2.4", false}, {"1.2.4/x", false},    {"1..2.4", false},   {"", false},
                    {"1.2.4 x", false}};
    for (const auto& v : versions)
        EXPECT_EQ(v.plain, isPlainVersion(v.text)) << v.text;
}

}  // namespace
