#pragma once

// Real peers for the network library's tests, all on 127.0.0.1 and started
// and stopped by the test itself: a test CA with a server certificate made
// with the openssl tool, nginx serving package files, and the Python fake
// for JSON endpoints (fake_http_server.py).

#include <string>
#include <vector>

#include <sys/types.h>

#include <json/json.h>

#include "TempDir.h"

namespace netpeers {

// Runs argv quietly and returns its exit status (-1 when it could not run).
int run(const std::vector<std::string>& argv);

// A started program, stopped (SIGTERM, then SIGKILL) when destroyed.
class Child {
public:
    Child() = default;
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    bool start(const std::vector<std::string>& argv, const std::string& logFile);
    void stop();
    bool alive();
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

// A throw-away CA and a certificate for 127.0.0.1 / localhost signed by it.
struct TestCA {
    explicit TestCA(const std::string& dir);
    bool ok = false;
    std::string caFile;
    std::string certFile;
    std::string keyFile;
};

// Waits until something accepts on 127.0.0.1:port.
bool waitForPort(int port, int timeoutMs);
// A port that was free a moment ago.
int freePort();

class FakeHttpServer {
public:
    // With a CA it speaks HTTPS with the CA's server certificate.
    explicit FakeHttpServer(const TestCA* ca = nullptr);
    ~FakeHttpServer();
    bool ok() const { return m_port > 0; }
    int port() const { return m_port; }
    std::string baseUrl() const;
    // routes.json content (see fake_http_server.py)
    void setRoutes(const Json::Value& routes);
    std::vector<Json::Value> requests() const;
    std::vector<Json::Value> requestsTo(const std::string& path) const;
    void stop() { m_child.stop(); }

private:
    TempDir m_dir;
    Child m_child;
    int m_port = 0;
    bool m_tls = false;
};

// The JSON bodies of the requests the fake took for a path, in order.
std::vector<Json::Value> bodiesTo(const FakeHttpServer& server, const std::string& path);
// Until the fake has taken n requests for the path (false at the time-out).
bool waitForRequests(const FakeHttpServer& server, const std::string& path, size_t n, int timeoutMs);

class Nginx {
public:
    // Serves dir's files over HTTPS; paths under /slow/ are sent at
    // limitRate (nginx syntax, e.g. "50k"); a POST to a file under /posted/
    // is answered with the file (fixed replies of a JSON service). With a proxy port, paths under
    // proxyPrefix are passed to http://127.0.0.1:proxyPort (a JSON service
    // behind the same https front as its files).
    Nginx(const TestCA& ca, const std::string& wwwDir, const std::string& limitRate = "50k", int proxyPort = 0,
          const std::string& proxyPrefix = "/printer/");
    ~Nginx();
    bool ok() const { return m_port > 0; }
    int port() const { return m_port; }
    std::string url(const std::string& path) const;
    // Lines "METHOD URI STATUS range=<Range> cookie=<Cookie>", one per
    // finished request.
    std::vector<std::string> accessLog() const;

private:
    TempDir m_dir;
    Child m_child;
    int m_port = 0;
};

std::string md5Hex(const std::string& data);
std::string sha256Hex(const std::string& data);
std::string randomBytes(size_t n, unsigned seed);

// A JSON service's side of a scripted exchange: the JSON of a request body,
// a value as one line of JSON text, and one FakeHttpServer route answering
// with a status (200 unless given) and a body.
Json::Value parseJson(const std::string& text);
std::string toJson(const Json::Value& value);
Json::Value routeReply(const std::string& body, int status = 200);

// The update service's: a package the check reply offers (its build time
// fixed), and the routes that answer the check with a body as it stands and
// the download feedback with success.
Json::Value packageOffer(const std::string& version, const std::string& md5, const std::string& url);
Json::Value updateRoutes(const Json::Value& checkBody);

// The cloud service's: the status reply that carries a command (and, for
// "newjob", the job).
std::string cloudStatusReply(const std::string& command, const std::string& jobId = "", const std::string& path = "",
                             const std::string& name = "", double estimateMinutes = 12.5);

}  // namespace netpeers
