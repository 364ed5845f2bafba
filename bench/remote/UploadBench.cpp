// Upload throughput of the command server over loopback: a file sent with
// the protocol's stop-and-wait packets beside a bare stop-and-wait exchange
// of the same 4112-byte blocks (each written to a file and answered with one
// short line, fsync at the end of both), alternated pair by pair so a busy
// machine slows both alike; the figure is bare time / protocol time per
// pair (1.0: the protocol costs nothing beyond the exchange). Also a plain
// TCP copy of the same bytes once, and the resident memory before, during
// and after, which stays flat (nothing buffers the whole file).
//
//   upload_bench [MiB per run=32] [pairs=5] [dir=/tmp]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>

#include "remote/StandaloneCommHost.h"
#include "remote/Crc32.h"
#include "remote/NetServer.h"
#include "core/Socket.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

long statusValue(const std::string& file, const char* key)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + std::strlen(key));
    return -1;
}

long statusKb(const char* key)
{
    return statusValue("/proc/self/status", key);
}

// Context switches of the window's (the main) thread so far.
long windowSwitches()
{
    const std::string file = "/proc/self/task/" + std::to_string(::getpid()) + "/status";
    return statusValue(file, "voluntary_ctxt_switches:") + statusValue(file, "nonvoluntary_ctxt_switches:");
}

// The same bytes for both runs: blocks cut from a 1 MiB random pool with
// the block number mixed in, so no two blocks are alike.
struct Source {
    std::string pool;
    uint64_t counter = 0;
    Source()
    {
        std::mt19937 gen(42);
        pool.resize(1 << 20);
        for (auto& c : pool)
            c = static_cast<char>(gen());
    }
    void fill(char* block, int n)
    {
        const size_t off = (counter * PACKET_PAYLOAD) % pool.size();
        std::memcpy(block, pool.data() + off, static_cast<size_t>(n));
        std::memcpy(block, &counter, std::min<size_t>(sizeof counter, static_cast<size_t>(n)));
        ++counter;
    }
};

// Reply lines, read through a small buffer.
bool readLine(TcpSocket& s, std::string& line)
{
    static thread_local std::string pending;
    line.clear();
    for (;;) {
        size_t eol = pending.find('\n');
        if (eol != std::string::npos) {
            line = pending.substr(0, eol + 1);
            pending.erase(0, eol + 1);
            return true;
        }
        char buf[512];
        int n = s.recv(buf, sizeof buf, false);
        if (n <= 0)
            return false;
        pending.append(buf, static_cast<size_t>(n));
    }
}

bool readUntilOk(TcpSocket& s, std::string& all)
{
    std::string line;
    all.clear();
    while (readLine(s, line)) {
        all += line;
        if (line == "ok\r\n" || line == "failed\r\n")
            return true;
    }
    return false;
}

void putBe(char* p, uint32_t v)
{
    p[0] = static_cast<char>(v >> 24);
    p[1] = static_cast<char>(v >> 16);
    p[2] = static_cast<char>(v >> 8);
    p[3] = static_cast<char>(v);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const long long mib = argc > 1 ? std::atoll(argv[1]) : 32;
    const int pairs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::string base = argc > 3 ? argv[3] : "/tmp";
    const long long total = mib * 1024 * 1024;

    char tmpl[4096];
    std::snprintf(tmpl, sizeof tmpl, "%s/upload-bench-XXXXXX", base.c_str());
    if (!::mkdtemp(tmpl)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = tmpl;

    StandaloneCommHost host(QString::fromStdString(dir));
    NetServer server;
    server.setPorts(CommPorts::of(host));
    // The window's slot: every progress code arrives and is read; the last
    // one of each upload must be 100.
    long long progressCodes = 0;
    long long uploadsEndingAt100 = 0;
    long long endCodes = 0;
    QString lastPercent;
    QObject::connect(&server, &NetServer::sig_CMD, [&](int code, const QString& text) {
        if (code == CMD_UPLOAD_PROGRESS && !text.isEmpty()) {
            ++progressCodes;
            lastPercent = text;
        } else if (code == CMD_END_WRITE) {
            ++endCodes;
            if (lastPercent == QLatin1String("100"))
                ++uploadsEndingAt100;
            lastPercent.clear();
        }
    });
    long switches = 0;
    server.setPort(0);
    if (server.startComm() != 0) {
        std::fprintf(stderr, "server did not start\n");
        return 1;
    }
    const uint16_t port = server.port();
    const long rssBefore = statusKb("VmRSS:");
    long rssDuring = 0;

    // Where one protocol upload spent its time: the M28 exchange, the
    // slowest packet's round trip (and its number), the M29 exchange.
    struct Steps {
        double m28 = 0, slowest = 0, m29 = 0;
        uint32_t slowestPacket = 0;
    } steps;

    // --- one protocol upload: seconds, or -1 when it failed
    auto protocolRun = [&]() -> double {
        steps = Steps();
        double uploadSeconds = -1;
        QEventLoop window;
        std::thread client([&] {
            struct Done {
                QEventLoop& loop;
                ~Done() { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); }
            } done{window};
            TcpSocket s;
            if (s.connect(InetAddress("127.0.0.1", port)) != 0)
                return;
            int one = 1;
            ::setsockopt(s.fd(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            std::string reply;
            // The block source is made before the clock starts, as in the
            // bare run.
            Source source;
            char packet[PACKET_SIZE] = {0};
            auto t0 = Clock::now();
            std::string m28 = "~M28 " + std::to_string(total) + " 0:/user/bench.svgx\r\n";
            s.send(m28.data(), static_cast<int>(m28.size()));
            if (!readUntilOk(s, reply) || reply.find("Writing") == std::string::npos)
                return;
            steps.m28 = seconds(t0);
            std::string line;
            uint32_t number = 1;
            for (long long sent = 0; sent < total; ++number) {
                const int n = static_cast<int>(std::min<long long>(PACKET_PAYLOAD, total - sent));
                source.fill(packet + PACKET_HEADER, n);
                putBe(packet + 4, number);
                putBe(packet + 8, static_cast<uint32_t>(n));
                putBe(packet + 12, Crc32::compute(packet + PACKET_HEADER, n));
                const auto sentAt = Clock::now();
                if (s.send(packet, PACKET_SIZE) != PACKET_SIZE)
                    return;
                if (!readLine(s, line) || line.find(" ok.") == std::string::npos)
                    return;
                const double roundTrip = seconds(sentAt);
                if (roundTrip > steps.slowest) {
                    steps.slowest = roundTrip;
                    steps.slowestPacket = number;
                }
                sent += n;
                if (number == 4096)
                    rssDuring = std::max(rssDuring, statusKb("VmRSS:"));
            }
            const auto endAt = Clock::now();
            s.send("~M29\r\n", 6);
            readUntilOk(s, reply);
            steps.m29 = seconds(endAt);
            if (reply.find("Done saving file.") != std::string::npos)
                uploadSeconds = seconds(t0);
            s.close();
        });
        // The window's side: its thread sleeps in its event loop and takes
        // the forwarded codes as they come, as the program's does (a loop
        // that polled for events would take a core from the session).
        const long switchesBefore = windowSwitches();
        const long long endsBefore = endCodes;
        window.exec();
        client.join();
        // The server hands its end code on after the reply the client saw:
        // wait for it (outside the timing) so each upload's codes are read.
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (uploadSeconds > 0 && endCodes == endsBefore && Clock::now() < deadline)
            app.processEvents(QEventLoop::WaitForMoreEvents, 50);
        switches += windowSwitches() - switchesBefore;
        return uploadSeconds;
    };

    // --- the same stop-and-wait exchange with no protocol work at all: each
    // 4112-byte block written to a file and answered with one short line.
    auto bareRun = [&]() -> double {
        TcpSocket listener;
        listener.bind(InetAddress("127.0.0.1", 0), true);
        listener.listen(1);
        InetAddress addr;
        listener.getSockName(addr);
        std::thread echo([&] {
            TcpSocket conn;
            if (listener.accept(conn) != 0)
                return;
            int one = 1;
            ::setsockopt(conn.fd(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            int fd = ::open((dir + "/pingpong.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            char buf[PACKET_SIZE];
            while (conn.recv(buf, PACKET_SIZE, true) == PACKET_SIZE) {
                if (::write(fd, buf + PACKET_HEADER, PACKET_PAYLOAD) < 0)
                    break;
                conn.send("N00012 ok.\r\n", 12);
            }
            ::fsync(fd);
            ::close(fd);
            conn.send("k", 1);
            conn.close();
        });
        TcpSocket s;
        s.connect(addr);
        int one = 1;
        ::setsockopt(s.fd(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        Source source;
        char packet[PACKET_SIZE] = {0};
        std::string line;
        auto t0 = Clock::now();
        for (long long sent = 0; sent < total; sent += PACKET_PAYLOAD) {
            source.fill(packet + PACKET_HEADER, PACKET_PAYLOAD);
            if (s.send(packet, PACKET_SIZE) != PACKET_SIZE || !readLine(s, line))
                break;
        }
        ::shutdown(s.fd(), SHUT_WR);
        readLine(s, line);  // "k" and the close after the fsync
        const double t = seconds(t0);
        s.close();
        echo.join();
        listener.close();
        return t;
    };

    std::vector<double> ratios, protocolTimes, bareTimes;
    bool ok = true;
    for (int i = 0; i < pairs; ++i) {
        double p, b;
        Steps where;
        // Alternate which goes first, so neither always gets the warm cache.
        if (i % 2 == 0) {
            p = protocolRun();
            where = steps;
            b = bareRun();
        } else {
            b = bareRun();
            p = protocolRun();
            where = steps;
        }
        if (p <= 0) {
            ok = false;
            std::printf("  pair %d: upload FAILED\n", i + 1);
            continue;
        }
        protocolTimes.push_back(p);
        bareTimes.push_back(b);
        ratios.push_back(b / p);
        std::printf("  pair %d: protocol %.3f s, bare stop-and-wait %.3f s, ratio %.3f"
                    " (M28 %.1f ms, slowest packet %u %.1f ms, M29 %.1f ms)\n",
                    i + 1, p, b, b / p, where.m28 * 1e3, where.slowestPacket, where.slowest * 1e3, where.m29 * 1e3);
    }
    const long rssAfter = statusKb("VmRSS:");
    server.stopComm();

    // --- raw loopback copy of the same bytes into a file, once
    TcpSocket listener;
    listener.bind(InetAddress("127.0.0.1", 0), true);
    listener.listen(1);
    InetAddress local;
    listener.getSockName(local);
    double rawSeconds = 0;
    std::thread sink([&] {
        TcpSocket conn;
        if (listener.accept(conn) != 0)
            return;
        int fd = ::open((dir + "/raw.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        char buf[65536];
        int n;
        while ((n = conn.recv(buf, sizeof buf, false)) > 0)
            if (::write(fd, buf, static_cast<size_t>(n)) != n)
                break;
        ::fsync(fd);
        ::close(fd);
        conn.send("k", 1);
        conn.close();
    });
    {
        TcpSocket s;
        s.connect(local);
        Source source;
        char block[PACKET_PAYLOAD];
        auto t0 = Clock::now();
        for (long long sent = 0; sent < total;) {
            const int n = static_cast<int>(std::min<long long>(PACKET_PAYLOAD, total - sent));
            source.fill(block, n);
            for (int off = 0; off < n;) {
                int w = s.send(block + off, n - off);
                if (w <= 0)
                    break;
                off += w;
            }
            sent += n;
        }
        ::shutdown(s.fd(), SHUT_WR);
        char k;
        s.recv(&k, 1, false);
        rawSeconds = seconds(t0);
        s.close();
    }
    sink.join();
    listener.close();

    auto stats = [](std::vector<double> v, double& lo, double& mid, double& hi) {
        std::sort(v.begin(), v.end());
        lo = v.empty() ? 0 : v.front();
        mid = v.empty() ? 0 : v[v.size() / 2];
        hi = v.empty() ? 0 : v.back();
    };
    double lo, mid, hi, plo, pmid, phi, blo, bmid, bhi;
    stats(ratios, lo, mid, hi);
    stats(protocolTimes, plo, pmid, phi);
    stats(bareTimes, blo, bmid, bhi);
    const double mb = static_cast<double>(total) / (1024.0 * 1024.0);
    std::printf("upload of %.0f MiB over loopback, %d alternated pairs (%s)\n", mb, pairs, ok ? "all saved" : "FAILED");
    std::printf("  protocol:               %7.1f MiB/s median (%.3f / %.3f / %.3f s min/median/max)\n", mb / pmid, plo,
                pmid, phi);
    std::printf("  bare stop-and-wait:     %7.1f MiB/s median (%.3f / %.3f / %.3f s)\n", mb / bmid, blo, bmid, bhi);
    std::printf("  protocol / bare, paired: min %.3f  median %.3f  max %.3f\n", lo, mid, hi);
    std::printf("  raw TCP copy of the same bytes to a file (once): %.1f MiB/s (%.2f s)\n", mb / rawSeconds,
                rawSeconds);
    const long long blocks = (total + PACKET_PAYLOAD - 1) / PACKET_PAYLOAD * static_cast<long long>(protocolTimes.size());
    std::printf("  progress codes the window received: %lld for %lld blocks; uploads whose last code was 100: %lld of "
                "%zu\n",
                progressCodes, blocks, uploadsEndingAt100, protocolTimes.size());
    std::printf("  window thread context switches during the uploads: %ld (%.1f per MiB)\n", switches,
                protocolTimes.empty() ? 0.0 : double(switches) / (mb * double(protocolTimes.size())));
    std::printf("  resident memory: before %ld KiB, mid-upload %ld KiB, after %ld KiB\n", rssBefore, rssDuring,
                rssAfter);

    QDir(QString::fromStdString(dir)).removeRecursively();
    return ok ? 0 : 1;
}
