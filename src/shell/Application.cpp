#include "shell/Application.h"

#include "remote/CloudBridge.h"
#include "remote/KVCloud.h"
#include "core/CommandRunner.h"
#include "system/HotPlug.h"
#include "uikit/KeyTone.h"
#include "engine/drivers/KeyToneBuzzer.h"
#include "netlib/KvsdkLog.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "shell/JobStartPresenter.h"
#include "shell/MainWindow.h"
#include "shell/LinkKeeper.h"
#include "shell/PrinterServers.h"
#include "shell/CoverWatch.h"
#include "shell/DebugModePopup.h"
#include "shell/JobEndPresenter.h"
#include "shell/LogMailPresenter.h"
#include "shell/StartChores.h"
#include "shell/StartupMovie.h"
#include "shell/StickPresenter.h"
#include "shell/TransferPresenter.h"
#include "shell/WindowScreenStack.h"
#include "core/SignalRepeater.h"
#include "remote/NetServer.h"
#include "system/HotspotDefaults.h"
#include "system/LanguageService.h"
#include "system/MachineName.h"
#include "uikit/PopupManager.h"
#include "uikit/StatusBar.h"
#include <QDebug>
#include "core/PathManager.h"
#include "engine/job/PrintJobService.h"
#include "engine/Printer.h"
#include "engine/job/PrinterJobEngine.h"
#include "engine/job/PrinterMachine.h"
#include "remote/RemoteJobBridge.h"
#include "shell/ScreenFactory.h"
#include "screens/print/ServiceScreenEngine.h"
#include "screens/print/WorkThreadJob.h"
#include "core/Singleton.h"
#include "uikit/StatusBar.h"
#include "system/StickImports.h"
#include "system/SystemManager.h"
#include "system/UsbStickPath.h"
#include "uikit/TankTable.h"
#include "core/Utils.h"
#include "system/VersionInfo.h"
#include "system/WorkThread.h"
#include "system/MachineNameNotice.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The static hooks: each lets a lower library call into a part above it
// that it cannot name. The program installs every one here, before the
// window and the services that call them exist; tests install their own.
//   KeyTone::setHandler (uikit)                    a button's key tone -> the buzzer
//   StatusBar::setMachineNameSource (uikit)        the bar's machine name -> the configuration
//   HotPlug::setStickPresenceHook (system)         a stick came or went -> the machine object
//   VersionInfo::setControlVersionSource (system)  the control (FPGA) version -> the machine object
// The print screens' engine, the folder-job maker and the cloud client's
// factory are not hooks: they are handed to their users below
// (CloudBridge::setFactory is a seam only tests set).
void installHooks()
{
    // The kit's buttons ask for a key tone on every click; the buzzer sounds
    // it when the configuration's key tone is on.
    KeyTone::setHandler([](int ms) { Singleton<KeyToneBuzzer>::instance()->keyTone(ms); });
    StatusBar::setMachineNameSource(
        [] { return QString::fromStdString(Singleton<MachineConfig>::instance()->MachineName.get()); });
    // The machine hears of every stick event (a stick gone during a job
    // beeps long).
    HotPlug::setStickPresenceHook([](unsigned present) {
        if (Singleton<Printer>::exists())
            Singleton<Printer>::instance()->setIsExistUdisk(present);
    });
    VersionInfo::setControlVersionSource([](std::string& version) {
        // The machine object is built once the FPGA is configured.
        if (!Singleton<Printer>::exists()) {
            version = "ERR";
            return -1;
        }
        return Singleton<Printer>::instance()->getFPGAVersion(version);
    });
}

void removeHooks()
{
    KeyTone::setHandler(KeyTone::Handler());
    StatusBar::setMachineNameSource(nullptr);
    HotPlug::setStickPresenceHook(nullptr);
    VersionInfo::setControlVersionSource(nullptr);
}
}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    initialize(argc, argv);
    LOGI("Enter Application");
    installStopSignals();
    installHooks();
    m_jobEngine = std::make_unique<PrinterJobEngine>();
    m_machine = std::make_unique<PrinterMachine>();
    m_jobs = std::make_unique<PrintJobService>(*m_jobEngine, *m_machine,
                                               [](int layers) { updateTankCount(layers, true); });
    // The print screens read the machine's state and files through the job.
    m_screenEngine = std::make_unique<ServiceScreenEngine>(*m_jobs);
    // The command port and the cloud steer the job through their bridge.
    m_steering = std::make_unique<PrintJobSteering>(*m_jobs);
    m_remoteJobs = std::make_unique<RemoteJobBridge>(*m_steering);
    m_sticks = std::make_unique<StickImports>(*m_jobs);
    // The system services, handed to whoever uses them.
    m_system = Singleton<SystemManager>::instance();
    SystemManager& system = *m_system;
    // The hot-plug monitor mounts sticks with the language's code page; its
    // watcher starts with the services.
    const LanguageService& language = system.languages();
    m_monitor = std::make_unique<Monitor>([&language] { return language.codePage(); });
    m_servers = std::make_unique<PrinterServers>(*m_jobs, *m_remoteJobs, system.network(), system.updates(),
                                                 system.versions(), system.usbStick());
    m_links = std::make_unique<LinkKeeper>(system.network(), *m_monitor, system.jobServices());
    // The program's cloud client reads the installed versions and the
    // network state.
    m_cloud = std::make_unique<CloudBridge>(*m_jobs, *m_remoteJobs, [jobs = m_jobs.get(), services = &system] {
        return makeProgramCloud(*jobs, services->versions(), services->network());
    });
    // The screens' services: the job, the cloud's state for the settings
    // page, the machine's sound for the factory test screen, the system
    // services each screen uses and the settings the screens write.
    CloudBridge* cloud = m_cloud.get();
    ScreenServices screens{*m_jobs,
                           [cloud] {
                               if (cloud->isOnline())
                                   return MainSetting::Cloud::Online;
                               return cloud->isSwitchedOn() ? MainSetting::Cloud::Connecting
                                                            : MainSetting::Cloud::Off;
                           },
                           &Application::playSound,
                           system.network(),
                           *m_screenEngine,
                           system.usbStick(),
                           system.languages(),
                           system.systemInfo(),
                           system.versions(),
                           system.updates(),
                           system.wifiPasswords(),
                           system.machineName(),
                           *Singleton<MachineConfig>::instance(),
                           [stick = &system.usbStick()]() -> FolderJob* { return new WorkThreadJob(*stick); },
                           system.jobServices(),
                           system.kernelInstaller()};
    // Start steps before the window: its texts are made in the
    // configuration's language; the Ethernet link stays down until the
    // link keeper brings it up.
    StartChores::loadLanguage(system.languages());
    StartChores::disableEthernet();
    m_mainWindow = new MainWindow(*m_jobs, StickPresenter::Services{*m_sticks, *m_monitor, system.usbStick(), language},
                                  system.languages(), system.versions(), std::move(screens), nullptr);
    showOnWindow();
    // The start-up animation's configuration ends on the event loop, after
    // this connection; its screen starts the services.
    connect(&m_mainWindow->screens(), &WindowScreenStack::startupMovieMade, this, [this](StartupMovie* movie) {
        connect(movie, &StartupMovie::sig_configured, this, &Application::startMachine);
        startServices();
    });
    showFirstScreen();
    StartChores::removeLeftoverPrintFiles();
    m_memoryLog = std::make_unique<MemoryLog>();
    m_memoryLog->start();
    // A started job is shown on the window's screens, whoever asked for it;
    // a peer's start that waits for the user is asked there.
    m_jobStart = std::make_unique<JobStartPresenter>(*m_jobs, *m_remoteJobs, m_mainWindow->screens(),
                                                     *m_mainWindow->popups());
    // A fault of the start (the log could not be opened) is shown at once.
    m_mainWindow->showStartupFault(startupFault());
}

void Application::startMachine(const std::string& errorCode)
{
    std::string code = errorCode;
    if (code.empty()) {
        const QString etc = Singleton<PathManager>::instance()->get(PATH_ETC);
        QString mask = Utils::getMaskPath(etc);
        if (!QFileInfo::exists(mask))
            mask.clear();
        QString calibration = Utils::findBrellisFile(etc);
        if (!calibration.isEmpty() && !QFileInfo::exists(calibration))
            calibration.clear();
        Printer* printer = Singleton<Printer>::instance();
        // The machine object is made on first use, so it cannot take the
        // stick in its constructor: it gets it here, before it starts, and
        // gives it back when this application ends (it may outlive it).
        printer->setStickPath(&m_system->usbStick());
        code = printer->initialize(mask, calibration);
    }
    if (code.size() != 8)
        return;
    LOGE("Install Printer ErrorCode(%s)", code.c_str());
    m_jobs->setFault(code);
    if (m_mainWindow)
        m_mainWindow->showInstallError(code);
}

void Application::playSound(int kind)
{
    if (Singleton<Printer>::exists())
        Singleton<Printer>::instance()->playSound(kind);
}

void Application::showOnWindow()
{
    SystemManager& system = *m_system;
    MainWindow& window = *m_mainWindow;
    PopupManager& popups = *window.popups();
    // The job's end and the film life; a failed job's error popup offers the
    // log mail (so does the status screen's button).
    m_jobEnd = std::make_unique<JobEndPresenter>(*m_jobs, window.screens(), popups, window);
    m_logMail = std::make_unique<LogMailPresenter>(system.jobServices(), popups, window);
    m_cover = std::make_unique<CoverWatch>(*m_jobs, popups, window);
    connect(m_jobEnd.get(), &JobEndPresenter::printerErrored, m_logMail.get(), &LogMailPresenter::slot_printerErrored);
    connect(Singleton<SignalRepeater>::instance(), &SignalRepeater::transSendErrorLogToMail, m_logMail.get(),
            &LogMailPresenter::slot_mailLog);
    NetServer& server = m_servers->netServer();
    connect(m_jobEnd.get(), &JobEndPresenter::popupSubjectChanged, &server, &NetServer::setPopupSubject);
    // What comes in over the command port and from the cloud.
    m_transfers = std::make_unique<TransferPresenter>(server, *m_cloud, popups, *window.statusBar(), window);
    m_debugMode = std::make_unique<DebugModePopup>(popups, window);
    connect(&server, &NetServer::sig_CMD, m_debugMode.get(), &DebugModePopup::slot_portCode);
    connect(&server, &NetServer::sig_CMD, m_jobEnd.get(), &JobEndPresenter::slot_portCode);
    connect(m_cloud.get(), &CloudBridge::sig_connectFailed, &window, &MainWindow::slot_cloudConnectFailed);
    // The machine name: a peer's rename is stored and announced; the
    // settings screen's and the factory reset's are announced. The status
    // bar and the discovery answer follow.
    m_machineName = std::make_unique<MachineName>();
    MachineName* names = m_machineName.get();
    connect(&server, &NetServer::sig_CMD, names, [names](int cmd, const QString& text) {
        if (cmd == CMD_SET_MACHINE_NAME)
            names->rename(text);
    });
    connect(&system.machineName(), &MachineNameNotice::sig_machineNameChange, names, &MachineName::announce);
    connect(names, &MachineName::renamed, &window, &MainWindow::slot_Machinename);
    PrinterServers* servers = m_servers.get();
    connect(names, &MachineName::renamed, servers, [servers](const QString& name) { servers->setMachineName(name); });
    // The servers' and the link keeper's reports, on the window.
    connect(servers, &PrinterServers::sig_updatesDownloaded, &window, &MainWindow::slot_downloadedMsg);
    LinkKeeper* links = m_links.get();
    connect(links, &LinkKeeper::sig_netStatusFollowed, &window, &MainWindow::slot_netStatusFollowed);
    connect(links, &LinkKeeper::sig_wifiJoining, &window, &MainWindow::slot_wifiJoining);
    connect(links, &LinkKeeper::sig_wifiJoined, &window, &MainWindow::slot_wifiJoined);
    connect(links, &LinkKeeper::sig_ethernetFailed, &window, &MainWindow::slot_ethernetFailed);
    connect(links, &LinkKeeper::sig_ethernetConnected, &window, &MainWindow::slot_ethernetConnected);
}

void Application::showFirstScreen()
{
    // A USB keyboard (a serial scanner) asks for the serial number first,
    // else the start-up animation comes (and starts the services).
    const QString keyboard = QStringLiteral("/dev/input/%1").arg(StartChores::keyboardEvent());
    qDebug() << "Serial device: " << keyboard;
    if (QFileInfo::exists(keyboard)) {
        LOGI("Serial Device Exist");
        m_mainWindow->screens().slot_widgetChanged(WIDGET_SERIAL_NO, keyboard);
    } else {
        LOGI("Serial Device Not Exist");
        m_mainWindow->screens().slot_widgetChanged(WIDGET_STARTUP_MOVIE, QString());
    }
}

void Application::startServices()
{
    if (m_servicesStarted)
        return;
    m_servicesStarted = true;
    m_mainWindow->stickPresenter().start();
    // Uploads cut short by the last run go before the printer's servers
    // start following the network (the command server starts with one).
    StartChores::removeLeftoverUploads();
    // Each printer's own default hotspot passphrase, made at its first start.
    HotspotDefaults::passphrase();
    m_servers->start();
    m_links->start();
    m_cloud->create();
    m_mainWindow->stickPresenter().run();
}

void Application::stopServices()
{
    if (!m_mainWindow)
        return;
    m_mainWindow->stickPresenter().stop();
    m_servers->stop();
    StartChores::removeThumbnails();
    // What shows on the window goes before it.
    m_memoryLog.reset();
    m_machineName.reset();
    m_debugMode.reset();
    m_transfers.reset();
    m_cover.reset();
    m_logMail.reset();
    m_jobEnd.reset();
}

Application::~Application()
{
    m_jobStart.reset();
    stopServices();
    delete m_mainWindow;
    m_mainWindow = nullptr;
    // The network's clients go before the machine object they reach.
    m_cloud.reset();
    m_links.reset();
    m_servers.reset();
    // The watcher ends after its users.
    m_monitor.reset();
    // The machine stops after the window and its screens.
    if (Singleton<Printer>::exists()) {
        Singleton<Printer>::instance()->destroy();
        Singleton<Printer>::instance()->setStickPath(nullptr);
    }
    m_sticks.reset();
    m_remoteJobs.reset();
    m_steering.reset();
    m_screenEngine.reset();
    m_jobs.reset();
    m_jobEngine.reset();
    m_machine.reset();
    removeHooks();
    LOGI("Leave Application");
}

QString& Application::startupFaultText()
{
    static QString text;
    return text;
}

namespace {
// Written by the stop-signal handler, read by the event loop.
int g_stopSocket[2] = {-1, -1};

void stopSignalHandler(int sig)
{
    const int saved = errno;
    const unsigned char c = static_cast<unsigned char>(sig);
    ssize_t r = ::write(g_stopSocket[1], &c, 1);
    (void)r;
    errno = saved;
}
}  // namespace

void Application::installStopSignals()
{
    if (m_stopNotifier)
        return;
    // One socket for the process (an application made again reuses it).
    if (g_stopSocket[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_stopSocket) != 0) {
            LOGE("Stop signals not handled: %s", std::strerror(errno));
            return;
        }
        ::fcntl(g_stopSocket[1], F_SETFL, ::fcntl(g_stopSocket[1], F_GETFL) | O_NONBLOCK);
    }
    m_stopNotifier = new QSocketNotifier(g_stopSocket[0], QSocketNotifier::Read, this);
    connect(m_stopNotifier, &QSocketNotifier::activated, this, &Application::slot_stopSignal);
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = stopSignalHandler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
}

void Application::slot_stopSignal()
{
    unsigned char c = 0;
    if (::read(g_stopSocket[0], &c, 1) != 1 || m_stopSignal != 0)
        return;
    m_stopSignal = c;
    LOGW("Catch sig %d: stopping the machine and ending the program", m_stopSignal);
    if (Singleton<Printer>::exists())
        Singleton<Printer>::instance()->shutdown();
    quit();
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    return QApplication::notify(receiver, event);
}

void Application::initialize(int argc, char** argv)
{
    MachineConfig* config = Singleton<MachineConfig>::instance();
    PathManager* paths = Singleton<PathManager>::instance();
    config->initialize(paths->get(PATH_ETC).toLocal8Bit().toStdString());

    bool echo = config->ConsoleOutput;
    if (argc >= 2 && std::strcmp(argv[1], "DEBUG") == 0)
        echo = true;
    const int level = config->LogLevel;
    const std::string logDir = paths->get(PATH_LOG).toStdString();
    try {
        Singleton<LogWrite>::instance()->initialize(logDir, "Tessel6K", level, 0x500000, 15, echo);
    } catch (const std::exception& e) {
        // The printer still comes up: its lines go to standard error and the
        // window shows the fault.
        startupFaultText() = QString::fromLocal8Bit(e.what()).trimmed();
        std::fprintf(stderr, "Log not available, logging to standard error: %s\n", e.what());
    }
    kvsdk::Log::init(logDir, "kvsdk", 0, 0x100000, 5, echo);

    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessel6K"));
    QSettings settings;
    QDir().mkpath(QFileInfo(settings.fileName()).absoluteDir().absolutePath());
}

namespace {
// Writes a text and a small number with write(2) only.
void writeSignalLine(int fd, const char* prefix, int sig)
{
    char buf[64];
    size_t n = 0;
    for (const char* p = prefix; *p && n < sizeof(buf) - 16; ++p)
        buf[n++] = *p;
    char digits[12];
    int d = 0;
    unsigned v = sig < 0 ? 0u : static_cast<unsigned>(sig);
    do {
        digits[d++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v && d < 11);
    while (d)
        buf[n++] = digits[--d];
    buf[n++] = '\n';
    ssize_t r = ::write(fd, buf, n);
    (void)r;
}
}  // namespace

void fatalSignalHandler(int sig)
{
    // Only async-signal-safe calls here: the fault may have struck inside
    // the log writer or the allocator.
    writeSignalLine(STDERR_FILENO, "Catch sig ", sig);
    writeSignalLine(STDOUT_FILENO, "Catch sig ", sig);
    signal(SIGFPE, SIG_DFL);
}

void exitCleanup()
{
    LOGI("clearup");
    struct stat st;
    // Only a real frame buffer device is blanked: dd would otherwise leave a
    // plain file of that name behind.
    if (::stat("/dev/fb0", &st) == 0 && S_ISCHR(st.st_mode))
        CommandRunner::run({"dd", "if=/dev/zero", "of=/dev/fb0", "bs=1229760", "count=1"}, 10000);
    if (::stat("/dev/gadget", &st) == 0 && S_ISDIR(st.st_mode)) {
        CommandRunner::run({"umount", "/dev/gadget"}, 10000);
        CommandRunner::run({"mount", "-t", "gadgetfs", "none", "/dev/gadget"}, 10000);
    }
}

void raiseCoreLimit()
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_CORE, &limit) != 0)
        return;
    std::printf("Before set rlimit CORE dump current is:%d, max is:%d\n", static_cast<int>(limit.rlim_cur),
                static_cast<int>(limit.rlim_max));
    limit.rlim_cur = limit.rlim_max = 0x1f400000;
    if (setrlimit(RLIMIT_CORE, &limit) != 0 || getrlimit(RLIMIT_CORE, &limit) != 0)
        return;
    std::printf("After set rlimit CORE dump current is:%d, max is:%d\n", static_cast<int>(limit.rlim_cur),
                static_cast<int>(limit.rlim_max));
}

bool runningOnBoard()
{
#if defined(__x86_64__) || defined(__i386__)
    // A PC: only inside the simulated board, whose directory the launcher
    // binds at /board. The window tears network links down at start.
    const char* dir = std::getenv("BOARD_DIR");
    return dir && *dir && QFileInfo(QString::fromLocal8Bit(dir) + QStringLiteral("/journal")).exists();
#else
    return true;
#endif
}
