#pragma once

#include <QApplication>

class MainWindow;

// The process: brings up configuration and logs in a fixed order and owns
// the main window.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override;

    bool notify(QObject* receiver, QEvent* event) override;
    MainWindow* mainWindow() const { return m_mainWindow; }

    // Loads the configuration and opens the logs (before any window).
    static void initialize(int argc, char** argv);

private:
    MainWindow* m_mainWindow = nullptr;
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
