/*
 * Runs the HTTP client against a scripted local server and checks downloads, retries, cancelling,
 * plain requests and TLS. A test describes the answers as a JSON table of routes, hands it to the
 * server before the client asks, and then compares the return code, the response, the files on
 * disk and the requests the server recorded. Downloaded bytes gather in a ".part" file beside the
 * target, and the target changes only on success, so the tests plant and look for both. A download
 * returns 0 for success, 1 when it was cancelled and -1 when it failed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "netlib/HttpClient.h"
#include "NetPeers.h"
#include "TempDir.h"

using namespace netpeers;
using kvsdk::HttpClient;
using kvsdk::HttpOptions;
using kvsdk::HttpResponse;

namespace {

// The steady clock is used because a change of the system time must not upset the limits checked
// with it.
double secondsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Records each progress call and can cancel the transfer from within one. The client gets cb as a
// plain function with this object as user, so the object must outlive the download.
struct ProgressLog {
    std::vector<std::pair<double, double>> calls;
    int abortAfter = -1;  // abort on this call (0-based); -1 never
    static int cb(void* user, double total, double now)
    {
        auto* p = static_cast<ProgressLog*>(user);
        p->calls.push_back({total, now});
        // The call is already in the list when this is tested: with abortAfter 0 the first call
        // makes the size 1, 1 > 0 holds, and the answer is 1, cancel. With -1 the first condition
        // stops it.
        return (p->abortAfter >= 0 && static_cast<int>(p->calls.size()) > p->abortAfter) ? 1 : 0;
    }
};

// The server sends the named file. Tests add keys such as drop_after or stall_after to the result
// to disturb the transfer.
Json::Value fileRoute(const std::string& path)
{
    Json::Value r;
    r["file"] = path;
    return r;
}

Json::Value reply(int status, const std::string& body)
{
    Json::Value r;
    r["status"] = status;
    r["body"] = body;
    return r;
}

// The server is checked in SetUp because the fatal assertions of the framework cannot be used in a
// constructor.
class HttpClientTest : public ::testing::Test {
protected:
    TempDir tmp;
    FakeHttpServer server;
    void SetUp() override { ASSERT_TRUE(server.ok()); }
};

// A file of 5000 bytes with a drop after each 1000 takes five requests: the first without a Range,
// then from 1000, 2000, 3000 and 4000.
TEST_F(HttpClientTest, DownloadResumesFromThePartFileAfterEveryDroppedConnection)
{
    const std::string data = randomBytes(5000, 1);
    writeFile(tmp.file("src.bin"), data);
    Json::Value r = fileRoute(tmp.file("src.bin"));
    r["drop_after"] = 1000;
    Json::Value routes;
    routes["/pkg.bin"] = r;
    server.setRoutes(routes);

    ProgressLog progress;
    HttpOptions o;
    // Far more than the four resumptions needed, so the retry limit plays no part here.
    o.retries = 50;
    o.progress = &ProgressLog::cb;
    o.user = &progress;
    HttpResponse resp;
    HttpClient client;
    const std::string local = tmp.file("out.bin");
    ASSERT_EQ(0, client.download(server.baseUrl() + "/pkg.bin", local, o, resp)) << resp.text;
    // The code is that of the last attempt. That one asked for a range, so it is 206 and not 200,
    // though the file is whole.
    EXPECT_EQ(206, resp.code);
    // Comparing hashes keeps a failure readable, where comparing the data would print 5000 random
    // bytes.
    EXPECT_EQ(sha256Hex(data), sha256Hex(readFile(local)));
    EXPECT_FALSE(fileExists(local + ".part"));

    auto reqs = server.requestsTo("/pkg.bin");
    ASSERT_EQ(5u, reqs.size());
    EXPECT_FALSE(reqs[0]["headers"].isMember("Range"));
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ("bytes=" + std::to_string(i * 1000) + "-", reqs[i]["headers"]["Range"].asString());
    for (const auto& h : {"Content-Type", "Connection"})
        EXPECT_FALSE(reqs[0]["headers"].isMember(h)) << h << " is sent by the caller only";

    ASSERT_FALSE(progress.calls.empty());
    double last = 0;
    for (const auto& c : progress.calls) {
        // A resumed reply carries only the rest, 4000 bytes the second time, so the client must
        // add what it already holds to report the same total on every call.
        EXPECT_EQ(5000, c.first);
        EXPECT_GE(c.second, last) << "progress never goes back";
        last = c.second;
    }
    // every resumed attempt is reported, up to the end
    EXPECT_EQ(5000, progress.calls.back().second);
}

TEST_F(HttpClientTest, ResumingAnExistingPartReportsTheWholeFile)
{
    const std::string data = randomBytes(5000, 2);
    writeFile(tmp.file("src.bin"), data);
    Json::Value routes;
    routes["/pkg.bin"] = fileRoute(tmp.file("src.bin"));
    server.setRoutes(routes);
    const std::string local = tmp.file("out.bin");
    // A part left by an earlier run, holding the true first 1000 bytes. The client goes on behind
    // them, so the result is right only because they match the source.
    writeFile(local + ".part", data.substr(0, 1000));

    ProgressLog progress;
    HttpOptions o;
    o.progress = &ProgressLog::cb;
    o.user = &progress;
    HttpResponse resp;
    HttpClient client;
    ASSERT_EQ(0, client.download(server.baseUrl() + "/pkg.bin", local, o, resp));
    EXPECT_EQ(data, readFile(local));
    ASSERT_FALSE(progress.calls.empty());
    // Already the first report covers the whole file, with the 1000 bytes held counted as done;
    // otherwise the display would begin at nothing out of 4000.
    EXPECT_EQ(5000, progress.calls.front().first);
    EXPECT_GE(progress.calls.front().second, 1000);
    EXPECT_EQ("bytes=1000-", server.requestsTo("/pkg.bin").at(0)["headers"]["Range"].asString());
}

TEST_F(HttpClientTest, ServerThatIgnoresTheRangeStartsTheFileAgain)
{
    // A plain 200 reply to a range request carries the whole file: it must
    // not be appended to the bytes already held.
    const std::string body(3000, 'b');
    Json::Value routes;
    routes["/plain.bin"] = reply(200, body);
    server.setRoutes(routes);
    const std::string local = tmp.file("out.bin");
    // Filled with another letter than the body, so appending would show at once: 4000 bytes
    // beginning with x in place of 3000 times b.
    writeFile(local + ".part", std::string(1000, 'x'));
    HttpOptions o;
    HttpResponse resp;
    HttpClient client;
    ASSERT_EQ(0, client.download(server.baseUrl() + "/plain.bin", local, o, resp));
    EXPECT_EQ(body, readFile(local));
}

// The error page goes into the response text, and the good file stays. A part from before is
// dropped too, so the next download starts from the beginning.
TEST_F(HttpClientTest, ErrorReplyNeverReachesTheFile)
{
    struct Case {
        int status;
        bool partBefore;
    } cases[] = {{404, false}, {500, true}, {403, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        const std::string page = "error page " + std::to_string(c.status);
        Json::Value routes;
        routes["/pkg.bin"] = reply(c.status, page);
        server.setRoutes(routes);
        TempDir dir;
        const std::string local = dir.file("out.bin");
        writeFile(local, "the good file");
        if (c.partBefore)
            writeFile(local + ".part", "12345");
        // The server goes on counting over all the cases, so only the difference is meaningful.
        size_t before = server.requestsTo("/pkg.bin").size();

        HttpOptions o;
        // Leaves room for repeats, without which the single request counted below would prove
        // nothing.
        o.retries = 5;
        HttpResponse resp;
        HttpClient client;
        EXPECT_EQ(-1, client.download(server.baseUrl() + "/pkg.bin", local, o, resp));
        EXPECT_EQ(c.status, resp.code);
        EXPECT_EQ(page, resp.text);
        EXPECT_EQ("the good file", readFile(local));
        EXPECT_FALSE(fileExists(local + ".part"));
        EXPECT_EQ(before + 1, server.requestsTo("/pkg.bin").size()) << "an HTTP error is not retried";
    }
}

TEST_F(HttpClientTest, AbortByCallbackKeepsTheOldFile)
{
    writeFile(tmp.file("src.bin"), randomBytes(200000, 3));
    Json::Value r = fileRoute(tmp.file("src.bin"));
    // The server pauses after 1000 of 200000 bytes, so the transfer cannot be complete when the
    // first progress call cancels it.
    r["stall_after"] = 1000;
    r["stall_s"] = 2;
    Json::Value routes;
    routes["/pkg.bin"] = r;
    server.setRoutes(routes);
    const std::string local = tmp.file("out.bin");
    writeFile(local, "old");
    ProgressLog progress;
    progress.abortAfter = 0;
    HttpOptions o;
    // A cancel has to win over the retries still left; it must not be taken for a dropped
    // connection.
    o.retries = 50;
    o.progress = &ProgressLog::cb;
    o.user = &progress;
    HttpResponse resp;
    HttpClient client;
    EXPECT_EQ(1, client.download(server.baseUrl() + "/pkg.bin", local, o, resp));
    EXPECT_EQ("download aborted by callback", resp.text);
    EXPECT_EQ("old", readFile(local));
    EXPECT_FALSE(fileExists(local + ".part"));
    EXPECT_EQ(1u, server.requestsTo("/pkg.bin").size()) << "no retry after an abort";
}

// After 500 bytes nothing more arrives for 60 s, and the time-out is as long. The client therefore
// has to look at the flag even while no data comes in.
TEST_F(HttpClientTest, CancelIsHonouredWhileTheServerStalls)
{
    writeFile(tmp.file("src.bin"), randomBytes(100000, 4));
    Json::Value r = fileRoute(tmp.file("src.bin"));
    r["stall_after"] = 500;
    r["stall_s"] = 60;
    Json::Value routes;
    routes["/pkg.bin"] = r;
    server.setRoutes(routes);

    std::atomic<int> cancel{0};
    HttpOptions o;
    o.timeout = 60;
    o.retries = 50;
    o.abort = &cancel;
    std::thread canceller([&] {
        // Time enough for the transfer to reach the stall before the flag is set.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        cancel = 1;
    });
    auto t0 = std::chrono::steady_clock::now();
    HttpResponse resp;
    HttpClient client;
    int rc = client.download(server.baseUrl() + "/pkg.bin", tmp.file("out.bin"), o, resp);
    double took = secondsSince(t0);
    // Joined before the checks, as the thread holds a reference to the local flag.
    canceller.join();
    EXPECT_EQ(1, rc);
    EXPECT_LT(took, 15.0) << "cancel must not wait for the 60 s time-out";
    EXPECT_FALSE(fileExists(tmp.file("out.bin.part")));
}

TEST(HttpClientRetries, BackOffGrowsAndCancelStopsTheRetries)
{
    TempDir tmp;
    // The port is a free one with no server behind it, so each attempt is refused at once and the
    // time measured is nearly all pauses.
    const std::string url = "http://127.0.0.1:" + std::to_string(freePort()) + "/pkg.bin";
    {
        // refused four times: pauses of 0.5, 1 and 2 s in between
        HttpOptions o;
        o.retries = 4;
        auto t0 = std::chrono::steady_clock::now();
        HttpResponse resp;
        HttpClient client;
        EXPECT_EQ(-1, client.download(url, tmp.file("a.bin"), o, resp));
        double took = secondsSince(t0);
        // The pauses add up to 3.5 s, and the limit leaves some slack. The retries value counts
        // all attempts: four of them have three pauses between.
        EXPECT_GE(took, 3.0);
        EXPECT_LT(took, 30.0);
        // There was no HTTP reply, so the text holds the reason for the failure instead of a body.
        EXPECT_FALSE(resp.text.empty());
        EXPECT_FALSE(fileExists(tmp.file("a.bin.part")));
        EXPECT_FALSE(fileExists(tmp.file("a.bin")));
    }
    {
        std::atomic<int> cancel{0};
        HttpOptions o;
        o.retries = 50;
        o.abort = &cancel;
        std::thread canceller([&] {
            // The first pause ends at about 0.5 s and the second at about 1.5 s, so the flag is
            // set in the middle of a pause. The wait itself must notice it, and the result is 1,
            // not the -1 of a failed attempt.
            std::this_thread::sleep_for(std::chrono::milliseconds(1200));
            cancel = 1;
        });
        auto t0 = std::chrono::steady_clock::now();
        HttpResponse resp;
        HttpClient client;
        int rc = client.download(url, tmp.file("b.bin"), o, resp);
        double took = secondsSince(t0);
        canceller.join();
        EXPECT_EQ(1, rc);
        EXPECT_LT(took, 10.0);
        EXPECT_FALSE(fileExists(tmp.file("b.bin.part")));
    }
}

// The response object is used again for each call, so a call must replace what the one before left
// in it.
TEST_F(HttpClientTest, PostAndGetReplies)
{
    Json::Value routes;
    routes["/echo"] = reply(201, "{\"ok\":1}");
    routes["/empty"] = reply(200, "");
    server.setRoutes(routes);
    HttpOptions o;
    o.timeout = 10;
    o.cookie = "SessionID=s1";
    // The empty entry stands in the middle so that the header after it is seen to arrive all the
    // same.
    o.headers = {"Content-Type: application/json", "", "Connection: keep-alive"};
    HttpResponse resp;
    {
        HttpClient c;
        ASSERT_EQ(0, c.post(server.baseUrl() + "/echo", "{\"a\":\"b\"}\n", o, resp));
        EXPECT_EQ(201, resp.code);
        EXPECT_EQ("{\"ok\":1}", resp.text);
    }
    auto r = server.requestsTo("/echo").at(0);
    EXPECT_EQ("POST", r["method"].asString());
    // The body arrives byte for byte, with its final line end.
    EXPECT_EQ("{\"a\":\"b\"}\n", r["body"].asString());
    EXPECT_EQ("SessionID=s1", r["headers"]["Cookie"].asString());
    EXPECT_EQ("application/json", r["headers"]["Content-Type"].asString());
    EXPECT_EQ("keep-alive", r["headers"]["Connection"].asString());

    // Turns the same post() call into a PUT; the other options stay.
    o.put = true;
    {
        HttpClient c;
        ASSERT_EQ(0, c.post(server.baseUrl() + "/echo", "x", o, resp));
    }
    EXPECT_EQ("PUT", server.requestsTo("/echo").at(1)["method"].asString());

    {
        HttpClient c;
        EXPECT_EQ(-1, c.post(server.baseUrl() + "/empty", "x", HttpOptions(), resp))
            << "a POST without reply body fails";
        EXPECT_FALSE(resp.text.empty());
    }
    {
        HttpClient c;
        EXPECT_EQ(0, c.get(server.baseUrl() + "/empty", HttpOptions(), resp));
        // The failed POST just before left an error text, so an empty string here shows that it
        // was cleared. Unlike a POST, a GET may have an empty reply.
        EXPECT_EQ("", resp.text);
        EXPECT_EQ(200, resp.code);
        // No route is set for this path. A 404 still returns 0 here, whereas a download turns it
        // into -1, so callers of get() must look at the code.
        EXPECT_EQ(0, c.get(server.baseUrl() + "/nothing-here", HttpOptions(), resp));
        EXPECT_EQ(404, resp.code) << "GET reports the status, the caller judges it";
    }
}

// One client makes all these calls, first with the test CA and then without it, so the trust given
// for one call must not last into the next.
TEST(HttpClientTls, PeerIsVerifiedAndProtocolsCanBeRestricted)
{
    TempDir dir;
    TestCA ca(dir.path());
    ASSERT_TRUE(ca.ok);
    FakeHttpServer tls(&ca);
    ASSERT_TRUE(tls.ok());
    Json::Value routes;
    routes["/x"] = reply(200, "hello");
    tls.setRoutes(routes);

    HttpOptions o;
    o.caFile = ca.caFile;
    o.protocols = "https";
    HttpResponse resp;
    HttpClient c;
    ASSERT_EQ(0, c.get(tls.baseUrl() + "/x", o, resp)) << resp.text;
    EXPECT_EQ("hello", resp.text);

    // without the test CA the server is a stranger
    EXPECT_EQ(-1, c.get(tls.baseUrl() + "/x", HttpOptions(), resp));
    // an https-only transfer refuses plain http and file URLs
    EXPECT_EQ(-1, c.get("http://127.0.0.1:" + std::to_string(tls.port()) + "/x", o, resp));
    // The file does exist, so the refusal comes from the limit on protocols and not from a missing
    // source.
    writeFile(dir.file("secret"), "s");
    EXPECT_EQ(-1, c.download("file://" + dir.file("secret"), dir.file("copy"), o, resp));
    EXPECT_FALSE(fileExists(dir.file("copy")));
}

}  // namespace
