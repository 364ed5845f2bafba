// Runs the TCP command server on its own, the way the window does, for the
// protocol tests: a model folder and port from the command line, every code
// forwarded to the window printed as "@cmd CODE TEXT" (TEXT percent-escaped),
// and a few window actions read from standard input:
//   cancel | stop | start | status | setstatus N | sessions | quit
// Without --model-dir the program's own path table and configuration are
// used ("/data/model"), as on the simulated board.
//
// With --machine (on the simulated board only) the server answers from the
// real machine: the printer is connected, the system manager reads the
// installed versions, and the codes the window would act on start, pause,
// resume and abort print jobs the way the window does. More actions then:
//   makeqsl PATH LAYERS | firmware | currents | job
// A small machine (64 x 40 pixels) keeps the jobs short.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include "MachineFixtures.h"
#include "remote/StandaloneCommHost.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "remote/NetServer.h"
#include "core/PathManager.h"
#include "PrintFileFixtures.h"
#include "engine/Printer.h"
#include "engine/job/PrintJobService.h"
#include "remote/PrinterCommHost.h"
#include "engine/job/PrinterJobEngine.h"
#include "engine/job/PrinterMachine.h"
#include "system/SystemManager.h"
#include "system/UsbStickPath.h"
#include "system/VersionInfo.h"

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

// A job of layers short ones on the small machine.
fixtures::QslFile smallJob(int layers)
{
    fixtures::QslFile f = fixtures::quickQsl(layers, 64, 40);
    f.block.buildInLayer = 1;
    f.block.attachTime = 20;
    f.block.baseTime = 20;
    return f;
}

// The system's stick once the system is made (the hosts come first); no
// stick before.
class SystemStick : public StickPath {
public:
    explicit SystemStick(SystemManager*& system) : m_system(system) {}
    QString usbPath() const override { return m_system ? m_system->usbStick().usbPath() : QString(); }

private:
    SystemManager*& m_system;
};

void smallMachine(MachineConfig* c)
{
    c->XRes = 64;
    c->YRes = 40;
    c->MaskFlag = false;
    fixtures::fastMotion(c->printingPara);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString modelDir;
    int port = NetServer::DEFAULT_PORT;
    bool withMachine = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--machine"))
            withMachine = true;
        else if (!std::strcmp(argv[i], "--model-dir") && i + 1 < argc)
            modelDir = QString::fromLocal8Bit(argv[++i]);
        else if (!std::strcmp(argv[i], "--port") && i + 1 < argc)
            port = std::atoi(argv[++i]);
    }

    StandaloneCommHost standalone(modelDir);
    MachineCommHost machine;
    PrinterJobEngine jobEngine;
    PrinterMachine machineDevices;
    PrintJobService jobs(jobEngine, machineDevices);
    Printer* printer = nullptr;
    std::unique_ptr<SystemManager> systemServices;
    SystemManager* system = nullptr;
    SystemStick stick(system);
    PrinterCommHost printerHost(jobs, [&system] { return system ? system->versions().firmwareVersion() : QString(); },
                                &stick);
    // The status a test reads and sets: the stand-alone host's, or the job
    // service's (which owns it: set is refused) with the machine.
    StandaloneCommHost* local = &standalone;
    CommPorts host = CommPorts::of(standalone);
    if (modelDir.isEmpty()) {
        MachineConfig* config = Singleton<MachineConfig>::instance();
        config->initialize(Singleton<PathManager>::instance()->get(PATH_ETC).toStdString());
        host = CommPorts::of(machine);
        local = &machine;
        if (withMachine) {
            smallMachine(config);
            printer = Singleton<Printer>::instance();
            printer->setStickPath(&stick);
            VersionInfo::setControlVersionSource(
                [printer](std::string& text) { return printer->getFPGAVersion(text); });
            const std::string code = printer->initialize("", "");
            if (!code.empty()) {
                out("@error printer " + code);
                return 3;
            }
            systemServices = std::make_unique<SystemManager>();
            system = systemServices.get();
            kvupserver::PkgVersionInfo info;
            system->versions().getVersion(kvupserver::PACKAGE_SOFTWARE, info);
            host = CommPorts::of(printerHost);
        }
    }
    auto* server = new NetServer;
    server->setPorts(host);
    const auto printStatus = [&] { return printer ? int(jobs.snapshot().machine) : local->printStatus(); };
    server->setPort(static_cast<uint16_t>(port));
    QObject::connect(server, &NetServer::sig_CMD, [](int code, QString text) {
        out("@cmd " + std::to_string(code) + " " + escape(text));
    });
    if (printer) {
        // What the window does with the print codes, on the GUI thread.
        QObject::connect(server, &NetServer::sig_CMD, &app, [&jobs](int code, QString text) {
            int r = 0;
            switch (code) {
            case CMD_SELECT_FILE:
                r = jobs.start(text, JobOrigin::Network, true).started() ? 0 : -1;
                break;
            case CMD_RESUME_PRINT:
                r = jobs.resume();
                break;
            case CMD_PAUSE_PRINT:
                r = jobs.pause();
                break;
            case CMD_STOP_PRINT:
                r = jobs.abort();
                break;
            case CMD_SET_MACHINE_NAME: {
                MachineConfig* c = Singleton<MachineConfig>::instance();
                c->MachineName = text.toStdString();
                c->saveGeneral();
                break;
            }
            default:
                return;
            }
            out("@window " + std::to_string(code) + " " + std::to_string(r));
        });
    }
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
                out("@status " + std::to_string(printStatus()));
            } else if (cmd.rfind("setstatus ", 0) == 0) {
                if (printer)
                    LOGW("PrinterCommHost: status %d not set (the print job owns it)", std::atoi(cmd.c_str() + 10));
                else
                    local->setPrintStatus(std::atoi(cmd.c_str() + 10));
                out("@status " + std::to_string(printStatus()));
            } else if (cmd == "sessions") {
                int cur = 0;
                int max = 0;
                server->getSessionCount(&cur, &max);
                out("@sessions " + std::to_string(cur) + " " + std::to_string(max));
            } else if (cmd.rfind("makeqsl ", 0) == 0) {
                std::string path = cmd.substr(8);
                int layers = 1;
                size_t space = path.rfind(' ');
                if (space != std::string::npos) {
                    layers = std::atoi(path.c_str() + space + 1);
                    path.erase(space);
                }
                out(std::string("@made ") + (fixtures::writeQsl(path, smallJob(layers)) ? "1" : "0"));
            } else if (cmd == "firmware") {
                out("@firmware " + (system ? system->versions().firmwareVersion().toStdString() : std::string()));
            } else if (cmd == "currents") {
                int c[4] = {-1, -1, -1, -1};
                if (printer)
                    printer->getLightCurrent(&c[0], &c[1], &c[2], &c[3]);
                MachineConfig* m = Singleton<MachineConfig>::instance();
                out("@currents " + std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2])
                    + " " + std::to_string(c[3]) + " " + std::to_string(m->LightCurrent) + " "
                    + std::to_string(m->LightCurrentI) + " " + std::to_string(m->LightCurrentII) + " "
                    + std::to_string(m->LightCurrentIII));
            } else if (cmd == "job") {
                std::string state = "none";
                if (printer) {
                    PrintJobRecord r = printer->getLastJob();
                    state = std::to_string(static_cast<int>(r.ending)) + " " + std::to_string(r.lastLayer);
                }
                out("@job " + state);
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
