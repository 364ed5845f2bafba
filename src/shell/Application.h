#pragma once

#include <QApplication>

#include <memory>
#include <string>

class CloudBridge;
class JobStartPresenter;
class MainWindow;
class NetworkServices;
class PrintJobService;
class PrinterJobEngine;
class PrintJobSteering;
class PrinterMachine;
class RemoteJobBridge;
class ServiceScreenEngine;
class StickImports;

// The process: brings up configuration and logs in a fixed order, creates
// the long-lived services (the print-job service, the network services, the
// cloud bridge, the stick imports) and the main window with the job-start
// presenter over its screens, and hands the services to whoever needs them. Starts and stops the machine object.
// Installs the kit's key-tone hook on the buzzer.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override;

    bool notify(QObject* receiver, QEvent* event) override;
    MainWindow* mainWindow() const { return m_mainWindow; }
    PrintJobService& printJobs() const { return *m_jobs; }
    // The command server, discovery, the automatic link and the update check.
    NetworkServices& network() const { return *m_network; }
    // The cloud client and what the machine tells it.
    CloudBridge& cloudBridge() const { return *m_cloud; }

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

private:
    std::unique_ptr<PrinterJobEngine> m_jobEngine;
    // The machine's devices: handed out by the job service through holds.
    std::unique_ptr<PrinterMachine> m_machine;
    std::unique_ptr<PrintJobService> m_jobs;
    std::unique_ptr<PrintJobSteering> m_steering;
    std::unique_ptr<RemoteJobBridge> m_remoteJobs;
    std::unique_ptr<NetworkServices> m_network;
    std::unique_ptr<CloudBridge> m_cloud;
    // What the print screens read of the machine and its files.
    std::unique_ptr<ServiceScreenEngine> m_screenEngine;
    // The stick imports and their way to the machine.
    std::unique_ptr<StickImports> m_sticks;
    MainWindow* m_mainWindow = nullptr;
    // Shows a started job on the window's screens.
    std::unique_ptr<JobStartPresenter> m_jobStart;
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
