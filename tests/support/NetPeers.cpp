/*
 * Runs the servers a network test talks to as child processes on loopback, and builds the
 * certificates and JSON replies they need. Everything starts through one fork-and-exec helper:
 * short commands are waited for, while long-lived servers are held by a Child that ends them. A
 * TestCA must have succeeded first, since nginx and the https form of the Python fake read its
 * files. The fake is driven through files in its own folder: it announces its port there, takes
 * its routes from there and logs requests there, so the test reads results by parsing that log
 * again.
 */
#include "NetPeers.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef NET_PEERS_DIR
#error NET_PEERS_DIR must name the folder of fake_http_server.py
#endif

namespace netpeers {

namespace {

// Returns the child's pid, or -1 when fork fails. A program that can't be executed still yields a
// valid pid and shows up only as exit status 127, so callers learn of it by waiting or polling.
pid_t spawn(const std::vector<std::string>& argv, const std::string& logFile)
{
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    // A process group of its own keeps signals meant for the test's group, such as Ctrl-C in a
    // terminal, from reaching the child; ending it is left to Child::stop().
    setpgid(0, 0);
    int in = open("/dev/null", O_RDONLY);
    // Append mode lets a restarted server add to the same log, as the retries in Nginx do, instead
    // of wiping the output of the failed attempt.
    int out = open(logFile.empty() ? "/dev/null" : logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (in >= 0)
        dup2(in, 0);
    if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
    }
    // The pointers refer to the strings in argv, which stay alive until exec replaces the process;
    // the list must end with a null pointer.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // nginx and ip live in the system folders, which a user's PATH may lack
    const char* path = getenv("PATH");
    // The system folders go last, so a program found in the user's own PATH still wins.
    std::string full = std::string(path ? path : "/usr/bin:/bin") + ":/usr/sbin:/sbin";
    setenv("PATH", full.c_str(), 1);
    execvp(args[0], args.data());
    // Reached only when exec failed. _exit skips the exit handlers and buffered output copied from
    // the test process, which exit() would run or write a second time.
    _exit(127);
}

std::string digestHex(const EVP_MD* md, const std::string& data)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(data.data(), data.size(), out, &len, md, nullptr);
    static const char hex[] = "0123456789abcdef";
    std::string s;
    for (unsigned i = 0; i < len; ++i) {
        // High half of the byte first: 0xaf gives hex[10] and hex[15], so "af".
        s += hex[out[i] >> 4];
        s += hex[out[i] & 15];
    }
    return s;
}

}  // namespace

int run(const std::vector<std::string>& argv)
{
    pid_t pid = spawn(argv, "");
    if (pid < 0)
        return -1;
    int st = 0;
    while (waitpid(pid, &st, 0) < 0) {
    }
    // A program killed by a signal gives -1, the same as a failed fork, so 0 means a normal,
    // successful exit and nothing else.
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

Child::~Child() { stop(); }

bool Child::start(const std::vector<std::string>& argv, const std::string& logFile)
{
    m_pid = spawn(argv, logFile);
    return m_pid > 0;
}

// Polls without blocking. Noticing the end also reaps the process, and m_pid is then cleared so
// that a later stop() can't signal an unrelated process that was given the same pid.
bool Child::alive()
{
    if (m_pid <= 0)
        return false;
    int st;
    if (waitpid(m_pid, &st, WNOHANG) == m_pid) {
        m_pid = -1;
        return false;
    }
    return true;
}

// Asks politely with SIGTERM, polls for about 2 seconds (100 times 20 ms), then kills. The child
// is reaped either way, and a second call does nothing because m_pid is -1 by then.
void Child::stop()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        int st;
        if (waitpid(m_pid, &st, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(m_pid, SIGKILL);
    int st;
    waitpid(m_pid, &st, 0);
    m_pid = -1;
}

TestCA::TestCA(const std::string& dir)
{
    caFile = dir + "/ca.pem";
    certFile = dir + "/server.pem";
    keyFile = dir + "/server.key";
    const std::string caKey = dir + "/ca.key", csr = dir + "/server.csr", ext = dir + "/ext.cnf";
    writeFile(ext,
              "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
              "extendedKeyUsage=serverAuth\n");
    // Three steps, each needing the files of the one before: a self-signed CA, a server key with
    // its signing request, and the server certificate signed by that CA. The chain stops at the
    // first failure, leaving ok false. -nodes leaves the keys unencrypted, so servers start
    // without asking for a passphrase.
    ok = run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
              "-nodes", "-keyout", caKey, "-out", caFile, "-days", "2", "-subj", "/CN=Printer Test CA",
              "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
              "keyUsage=critical,keyCertSign,cRLSign"})
             == 0
         && run({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                 "-keyout", keyFile, "-out", csr, "-subj", "/CN=127.0.0.1"})
                == 0
         && run({"openssl", "x509", "-req", "-in", csr, "-CA", caFile, "-CAkey", caKey, "-set_serial",
                 "1001", "-days", "2", "-out", certFile, "-extfile", ext})
                == 0;
}

// Tries a fresh socket every 20 ms until something accepts on loopback. The probe connection is
// closed at once without sending data. With a timeout of 0 no attempt is made and the result is
// false.
bool waitForPort(int port, int timeoutMs)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        close(s);
        if (ok)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Binding to port 0 makes the kernel pick an unused port, which getsockname then reads back; 0
// means the bind failed. The port is released again on return, so another process may take it
// before the caller does, which is why Nginx makes several attempts.
int freePort()
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        socklen_t len = sizeof a;
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    close(s);
    return port;
}

FakeHttpServer::FakeHttpServer(const TestCA* ca) : m_tls(ca != nullptr)
{
    std::vector<std::string> argv = {access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3", std::string(NET_PEERS_DIR) + "/fake_http_server.py",
                                     "--dir", m_dir.path()};
    if (ca) {
        argv.insert(argv.end(), {"--cert", ca->certFile, "--key", ca->keyFile});
    }
    if (!m_child.start(argv, m_dir.file("server.log")))
        return;
    // Waits up to about 10 seconds for the port file, but gives up as soon as the process has
    // died, for instance because Python is missing.
    for (int i = 0; i < 500 && m_child.alive(); ++i) {
        if (fileExists(m_dir.file("port"))) {
            m_port = std::stoi(readFile(m_dir.file("port")));
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Stopped here, before any member is destroyed, so the server is gone while its folder still
// exists.
FakeHttpServer::~FakeHttpServer() { m_child.stop(); }

std::string FakeHttpServer::baseUrl() const
{
    return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port);
}

// Replaces the whole table, so a caller changing one route must pass the others too. Writing aside
// and renaming within one folder is atomic: the server reads either the old table or the new one,
// never half a file.
void FakeHttpServer::setRoutes(const Json::Value& routes)
{
    Json::StreamWriterBuilder b;
    const std::string tmp = m_dir.file("routes.json.tmp");
    writeFile(tmp, Json::writeString(b, routes));
    rename(tmp.c_str(), m_dir.file("routes.json").c_str());
}

std::vector<Json::Value> FakeHttpServer::requests() const
{
    std::vector<Json::Value> out;
    for (const auto& line : splitLines(readFile(m_dir.file("requests.jsonl")))) {
        Json::Value v;
        Json::CharReaderBuilder b;
        std::string err;
        std::istringstream in(line);
        // A line that doesn't parse is skipped, such as a last one still being written; a later
        // call reads the file afresh and picks it up.
        if (Json::parseFromStream(b, in, &v, &err))
            out.push_back(v);
    }
    return out;
}

std::vector<Json::Value> FakeHttpServer::requestsTo(const std::string& path) const
{
    std::vector<Json::Value> out;
    for (const auto& r : requests())
        if (r["path"].asString() == path)
            out.push_back(r);
    return out;
}

Nginx::Nginx(const TestCA& ca, const std::string& wwwDir, const std::string& limitRate, int proxyPort,
             const std::string& proxyPrefix)
{
    const std::string d = m_dir.path();
    ::mkdir((d + "/tmp").c_str(), 0700);
    // Each attempt takes a new port and writes a new configuration, since the port may have been
    // taken in the meantime.
    for (int attempt = 0; attempt < 5 && m_port == 0; ++attempt) {
        int port = freePort();
        std::ostringstream conf;
        // Staying in the foreground as a single process makes the pid held by m_child nginx
        // itself, so stopping it leaves no workers behind. The pid, log and temp paths all lie in
        // the test's folder, so no root rights are needed.
        conf << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
             << "pid " << d << "/nginx.pid;\nerror_log " << d << "/error.log warn;\n"
             << "events { worker_connections 64; }\n"
             << "http {\n"
             << "  log_format t '$request_method $uri $status range=$http_range cookie=$http_cookie';\n"
             << "  access_log " << d << "/access.log t;\n"
             << "  client_body_temp_path " << d << "/tmp/body;\n"
             << "  proxy_temp_path " << d << "/tmp/proxy;\n"
             << "  fastcgi_temp_path " << d << "/tmp/fastcgi;\n"
             << "  uwsgi_temp_path " << d << "/tmp/uwsgi;\n"
             << "  scgi_temp_path " << d << "/tmp/scgi;\n"
             << "  default_type application/octet-stream;\n"
             << "  server {\n"
             << "    listen 127.0.0.1:" << port << " ssl;\n"
             << "    ssl_certificate " << ca.certFile << ";\n"
             << "    ssl_certificate_key " << ca.keyFile << ";\n"
             << "    root " << wwwDir << ";\n"
             << "    location /slow/ { limit_rate " << limitRate << "; }\n"
             // A JSON service's fixed replies: a POST to a file under
             // /posted/ gets the file (nginx turns the 405 into a GET of it).
             << "    location /posted/ { error_page 405 =200 $uri; }\n";
        if (proxyPort > 0)
            conf << "    location " << proxyPrefix << " { proxy_pass http://127.0.0.1:" << proxyPort
                 << "; proxy_read_timeout 300s; }\n";
        conf
             << "  }\n}\n";
        writeFile(d + "/nginx.conf", conf.str());
        if (!m_child.start({"nginx", "-p", d, "-c", d + "/nginx.conf", "-e", d + "/error.log"},
                           d + "/stdout.log"))
            return;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end && m_child.alive()) {
            // Short waits of 100 ms let the loop recheck alive(), so an nginx that quits at once
            // costs a fraction of a second, not the full 10.
            if (waitForPort(port, 100)) {
                m_port = port;
                break;
            }
        }
        if (m_port == 0)
            m_child.stop();
    }
}

// Keeps one entry per request even when a body isn't valid JSON, so positions match those of
// requestsTo().
std::vector<Json::Value> bodiesTo(const FakeHttpServer& server, const std::string& path)
{
    std::vector<Json::Value> out;
    for (const auto& r : server.requestsTo(path))
        out.push_back(parseJson(r["body"].asString()));
    return out;
}

// Counts every request since the server started, not just new ones. The count is checked before
// the clock, so requests already logged succeed even with a timeout of 0.
bool waitForRequests(const FakeHttpServer& server, const std::string& path, size_t n, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (server.requestsTo(path).size() < n) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

Nginx::~Nginx() { m_child.stop(); }

std::string Nginx::url(const std::string& path) const
{
    return "https://127.0.0.1:" + std::to_string(m_port) + path;
}

// nginx logs a request when it has finished, so a download still running is absent. Lines begin
// with method and path, which callers may match as a prefix.
std::vector<std::string> Nginx::accessLog() const
{
    return splitLines(readFile(m_dir.file("access.log")));
}

std::string md5Hex(const std::string& data) { return digestHex(EVP_md5(), data); }
std::string sha256Hex(const std::string& data) { return digestHex(EVP_sha256(), data); }

// The same seed gives the same bytes on every platform, as the standard fixes the output of
// mt19937; a test can rebuild the expected content instead of storing it.
std::string randomBytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s)
        c = static_cast<char>(rng() & 0xff);
    return s;
}

Json::Value parseJson(const std::string& text)
{
    Json::Value v;
    Json::CharReaderBuilder b;
    std::string err;
    std::unique_ptr<Json::CharReader> r(b.newCharReader());
    r->parse(text.data(), text.data() + text.size(), &v, &err);
    return v;
}

std::string toJson(const Json::Value& value)
{
    Json::StreamWriterBuilder b;
    // Without indentation the writer puts everything on one line.
    b["indentation"] = "";
    return Json::writeString(b, value);
}

Json::Value routeReply(const std::string& body, int status)
{
    Json::Value r;
    r["status"] = status;
    // The body is kept as text, not as nested JSON, so a route can also answer with something
    // malformed.
    r["body"] = body;
    return r;
}

Json::Value packageOffer(const std::string& version, const std::string& md5, const std::string& url)
{
    Json::Value p;
    p["Version"] = version;
    p["BuildTime"] = "2023-01-13 15:27:11";
    p["MD5"] = md5;
    p["URL"] = url;
    return p;
}

Json::Value updateRoutes(const Json::Value& checkBody)
{
    Json::Value routes;
    routes["/update"] = routeReply(toJson(checkBody));
    routes["/download/feedback"] = routeReply("{\"ErrorCode\":200,\"Message\":\"\"}");
    return routes;
}

std::string cloudStatusReply(const std::string& command, const std::string& jobId, const std::string& path,
                             const std::string& name, double estimateMinutes)
{
    Json::Value v;
    v["ErrorCode"] = 200;
    v["Message"] = "";
    v["AuthToken"] = "t1";
    v["Command"] = command;
    // Without a job id the reply has no Data at all, and path, name and estimate are ignored.
    if (!jobId.empty()) {
        v["Data"]["JobID"] = jobId;
        v["Data"]["SlicePath"] = path;
        v["Data"]["JobName"] = name;
        v["Data"]["EstimateTime"] = estimateMinutes;
        v["Data"]["EstimateVolume"] = 3.2;
    }
    return toJson(v);
}

}  // namespace netpeers
