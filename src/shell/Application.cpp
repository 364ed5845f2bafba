#include "shell/Application.h"

#include "remote/CloudBridge.h"
#include "core/CommandRunner.h"
#include "system/HotPlug.h"
#include "uikit/KeyTone.h"
#include "engine/drivers/KeyToneBuzzer.h"
#include "netlib/KvsdkLog.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "shell/JobStartPresenter.h"
#include "shell/MainWindow.h"
#include "shell/NetworkServices.h"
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
#include "system/StickImports.h"
#include "system/SystemManager.h"
#include "engine/files/SvgSliceTime.h"
#include "uikit/TankTable.h"
#include "core/Utils.h"
#include "system/VersionInfo.h"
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

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    initialize(argc, argv);
    LOGI("Enter Application");
    installStopSignals();
    // The kit's buttons ask for a key tone on every click; the buzzer sounds
    // it when the configuration's key tone is on.
    KeyTone::setHandler([](int ms) { Singleton<KeyToneBuzzer>::instance()->keyTone(ms); });
    // The machine hears of every stick event (a stick gone during a job
    // beeps long).
    HotPlug::setStickPresenceHook([](unsigned present) {
        if (Singleton<Printer>::exists())
            Singleton<Printer>::instance()->setIsExistUdisk(present);
    });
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
    // The control (FPGA) version comes from the machine object.
    VersionInfo::setControlVersionSource([](std::string& version) {
        // The machine object is built once the FPGA is configured.
        if (!Singleton<Printer>::exists()) {
            version = "ERR";
            return -1;
        }
        return Singleton<Printer>::instance()->getFPGAVersion(version);
    });
    m_network = std::make_unique<NetworkServices>(*m_jobs, *m_remoteJobs);
    m_cloud = std::make_unique<CloudBridge>(*m_jobs, *m_remoteJobs);
    // The screens' services: the job, the cloud's state for the settings
    // page, the machine's sound for the factory test screen, the system
    // services each screen uses and the settings the screens write.
    SystemManager* system = Singleton<SystemManager>::instance();
    CloudBridge* cloud = m_cloud.get();
    ScreenServices screens{*m_jobs,
                           [cloud] {
                               if (cloud->isOnline())
                                   return MainSetting::Cloud::Online;
                               return cloud->isSwitchedOn() ? MainSetting::Cloud::Connecting
                                                            : MainSetting::Cloud::Off;
                           },
                           &Application::playSound,
                           system->network(),
                           *m_screenEngine,
                           system->usbStick(),
                           system->languages(),
                           system->systemInfo(),
                           system->versions(),
                           system->updates(),
                           system->wifiPasswords(),
                           system->machineName(),
                           *Singleton<MachineConfig>::instance(),
                           []() -> FolderJob* { return new WorkThreadJob; }};
    m_mainWindow = new MainWindow(*m_jobs, *m_network, *m_cloud, *m_sticks, std::move(screens), nullptr);
    // The start-up animation's configuration ends on the event loop, after
    // this connection.
    connect(m_mainWindow, &MainWindow::sig_machineConfigured, this, &Application::startMachine);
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
        code = Singleton<Printer>::instance()->initialize(mask, calibration);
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

Application::~Application()
{
    m_jobStart.reset();
    delete m_mainWindow;
    m_mainWindow = nullptr;
    // The network's clients go before the machine object they reach.
    m_cloud.reset();
    m_network.reset();
    // The machine stops after the window and its screens.
    if (Singleton<Printer>::exists())
        Singleton<Printer>::instance()->destroy();
    m_sticks.reset();
    m_remoteJobs.reset();
    m_steering.reset();
    m_screenEngine.reset();
    m_jobs.reset();
    m_jobEngine.reset();
    m_machine.reset();
    KeyTone::setHandler(KeyTone::Handler());
    HotPlug::setStickPresenceHook(nullptr);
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

    // Slice times of print files are read through the print-file parser.
    installSliceTimeReader();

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
