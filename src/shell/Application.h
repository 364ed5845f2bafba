#pragma once

#include <QApplication>

#include <memory>
#include <string>

class CloudBridge;
class CoverWatch;
class DebugModePopup;
class JobEndPresenter;
class LogMailPresenter;
class MachineName;
class MemoryLog;
class TransferPresenter;
class JobStartPresenter;
class LinkKeeper;
class MainWindow;
class Monitor;
class PrinterServers;
class PrintJobService;
class PrinterJobEngine;
class PrintJobSteering;
class PrinterMachine;
class RemoteJobBridge;
class ServiceScreenEngine;
class StickImports;
class SystemManager;

// The process: brings up configuration and logs in a fixed order, creates
// the long-lived services (the print-job service, the printer's servers, the
// link keeper, the hot-plug monitor, the cloud bridge, the stick imports)
// and the main window with the job-start
// presenter over its screens, and hands the services to whoever needs them. Starts and stops the machine object.
// Installs the kit's key-tone hook on the buzzer.
// The start runs in steps, in this order: the language loaded and the
// Ethernet link down (StartChores), the window, the presenters of what the
// window shows beside its screens (showOnWindow), the first screen, whose
// start-up animation starts the services (startServices), the leftover
// print files removed, the memory log. At the end the services stop and
// the presenters go before the window (stopServices).
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override;

    bool notify(QObject* receiver, QEvent* event) override;
    MainWindow* mainWindow() const { return m_mainWindow; }
    PrintJobService& printJobs() const { return *m_jobs; }
    // The command server, discovery and the update check.
    PrinterServers& servers() const { return *m_servers; }
    // The automatic link, the DHCP and Wi-Fi join results, the clock sync.
    LinkKeeper& links() const { return *m_links; }
    // The cloud client and what the machine tells it.
    CloudBridge& cloudBridge() const { return *m_cloud; }
    // What the window shows beside its screens: the job's end and the film
    // life, the error-log mail, the cover, the transfer popup, the
    // debug-mode popup; and the machine name's announcements.
    JobEndPresenter& jobEnd() const { return *m_jobEnd; }
    LogMailPresenter& logMail() const { return *m_logMail; }
    CoverWatch& coverWatch() const { return *m_cover; }
    TransferPresenter& transfers() const { return *m_transfers; }
    DebugModePopup& debugMode() const { return *m_debugMode; }
    MachineName& machineName() const { return *m_machineName; }
    // The system services (network state, stick path, languages, versions,
    // the update client ...), the one set the program hands out.
    SystemManager& systemServices() const { return *m_system; }

    // Machine start: the start-up animation's FPGA configuration ended with
    // errorCode. "" initialises the machine object (with the settings
    // folder's light mask and calibration); a device fault's 8-digit code
    // (the configuration's or the initialisation's) leaves the machine in
    // the error state, booked with the print-job service, and the window
    // shows it. Machine stop: the machine object is destroyed when the
    // application ends, after the window.
    void startMachine(const std::string& errorCode);
    // The test screen's sounds, on the machine object.
    static void playSound(int kind);

    // TERM, INT and HUP end the program in order: the machine is stopped
    // (job aborted, UV light and its power off, motor stopped) on the GUI
    // thread, then the event loop ends. The handler only writes the signal
    // number to a socket the event loop watches.
    void installStopSignals();
    // The number of the stop signal that ended the program, 0 when none.
    int stopSignal() const { return m_stopSignal; }

    // Loads the configuration and opens the logs (before any window).
    static void initialize(int argc, char** argv);
    // What went wrong at start and must be shown on the screen (the log
    // could not be opened, e.g. on a read-only "/data"); empty when nothing.
    static QString startupFault() { return startupFaultText(); }

private slots:
    void slot_stopSignal();

private:
    static QString& startupFaultText();
    // Start steps: the presenters of the window made and connected; the
    // first screen (the serial number with a USB keyboard listed, else the
    // start-up animation); the services started once the start-up animation is up (the sticks, the
    // leftover uploads removed, the hotspot's default passphrase, the
    // network services, the cloud client); and at the end stopped, the
    // thumbnails removed and the presenters gone, before the window.
    void showOnWindow();
    void showFirstScreen();
    void startServices();
    void stopServices();

private:
    // Lives in its holder until exit, after every user it was handed to.
    SystemManager* m_system = nullptr;
    std::unique_ptr<PrinterJobEngine> m_jobEngine;
    // The machine's devices: handed out by the job service through holds.
    std::unique_ptr<PrinterMachine> m_machine;
    std::unique_ptr<PrintJobService> m_jobs;
    std::unique_ptr<PrintJobSteering> m_steering;
    std::unique_ptr<RemoteJobBridge> m_remoteJobs;
    // Sticks and eth0's link events, handed to the stick presenter and the
    // link keeper.
    std::unique_ptr<Monitor> m_monitor;
    std::unique_ptr<PrinterServers> m_servers;
    std::unique_ptr<LinkKeeper> m_links;
    std::unique_ptr<CloudBridge> m_cloud;
    // What the print screens read of the machine and its files.
    std::unique_ptr<ServiceScreenEngine> m_screenEngine;
    // The stick imports and their way to the machine.
    std::unique_ptr<StickImports> m_sticks;
    MainWindow* m_mainWindow = nullptr;
    // Shows a started job on the window's screens.
    std::unique_ptr<JobStartPresenter> m_jobStart;
    std::unique_ptr<JobEndPresenter> m_jobEnd;
    std::unique_ptr<LogMailPresenter> m_logMail;
    std::unique_ptr<CoverWatch> m_cover;
    std::unique_ptr<TransferPresenter> m_transfers;
    std::unique_ptr<DebugModePopup> m_debugMode;
    std::unique_ptr<MachineName> m_machineName;
    std::unique_ptr<MemoryLog> m_memoryLog;
    bool m_servicesStarted = false;
    class QSocketNotifier* m_stopNotifier = nullptr;
    int m_stopSignal = 0;
};

// Arithmetic-fault handler: reports the signal and restores the default
// action, so a repeated fault ends the process with a core file.
void fatalSignalHandler(int sig);
// Run at exit: blanks the frame buffer and re-mounts the USB gadget file
// system, where the board has them.
void exitCleanup();
// Raises the core-dump limit to 500 MiB (messages on standard output).
void raiseCoreLimit();
// True when the program may start here: on the printer's own board, or on a
// PC only inside the simulated board.
bool runningOnBoard();
