// Runs the TCP command server on its own, the way the window does, for the
// protocol tests: a model folder and port from the command line, every code
// forwarded to the window printed as "@cmd CODE TEXT" (TEXT percent-escaped),
// and a few window actions read from standard input:
//   cancel | stop | start | status | setstatus N | sessions | quit
// Without --model-dir the program's own path table and configuration are
// used ("/data/model"), as on the simulated board.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include "CommHost.h"
#include "MachineConfig.h"
#include "PathManager.h"
#include "NetServer.h"

namespace {

void out(const std::string& line)
{
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

std::string escape(const QString& text)
{
    std::string s;
    for (unsigned char c : text.toUtf8()) {
        if (c <= ' ' || c == '%' || c >= 0x7F) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            s += hex;
        } else {
            s += static_cast<char>(c);
        }
    }
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString modelDir;
    int port = NetServer::DEFAULT_PORT;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--model-dir"))
            modelDir = QString::fromLocal8Bit(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--port"))
            port = std::atoi(argv[i + 1]);
    }

    StandaloneCommHost standalone(modelDir);
    MachineCommHost machine;
    CommHost* host = &standalone;
    if (modelDir.isEmpty()) {
        Singleton<MachineConfig>::instance()->initialize(
            Singleton<PathManager>::instance()->get(PATH_ETC).toStdString());
        host = &machine;
    }
    auto* server = new NetServer;
    server->setHost(host);
    server->setPort(static_cast<uint16_t>(port));
    QObject::connect(server, &CommServer::sig_CMD, [](int code, QString text) {
        out("@cmd " + std::to_string(code) + " " + escape(text));
    });
    if (server->startComm() != 0) {
        out("@error bind");
        delete server;
        return 2;
    }
    out("@port " + std::to_string(server->port()));
    // A restart binds the same port again.
    server->setPort(server->port());

    std::string pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&](int) {
        char buf[256];
        ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            input.setEnabled(false);
            app.quit();
            return;
        }
        pending.append(buf, static_cast<size_t>(n));
        size_t eol;
        while ((eol = pending.find('\n')) != std::string::npos) {
            std::string cmd = pending.substr(0, eol);
            pending.erase(0, eol + 1);
            if (cmd == "cancel") {
                out("@cancel " + std::to_string(server->cancelFileTransfer()));
            } else if (cmd == "stop") {
                server->stopComm();
                out("@stopped");
            } else if (cmd == "start") {
                int r = server->startComm();
                out("@started " + std::to_string(r) + " " + std::to_string(server->port()));
            } else if (cmd == "status") {
                out("@status " + std::to_string(host->printStatus()));
            } else if (cmd.rfind("setstatus ", 0) == 0) {
                host->setPrintStatus(std::atoi(cmd.c_str() + 10));
                out("@status " + std::to_string(host->printStatus()));
            } else if (cmd == "sessions") {
                int cur = 0;
                int max = 0;
                server->getSessionCount(&cur, &max);
                out("@sessions " + std::to_string(cur) + " " + std::to_string(max));
            } else if (cmd == "quit") {
                app.quit();
            }
        }
    });

    int rc = app.exec();
    // Closes every session and waits for each before the server goes.
    delete server;
    out("@exit");
    return rc;
}
