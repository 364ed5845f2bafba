#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class LanguageService;

// The chores of the program's start and end, as steps the application runs
// in a fixed order (each a plain function; none keeps state but the
// memory log's timer).
//
// Before the window: loadLanguage() installs the configuration's language
// (its texts are made in it), then disableEthernet() takes the Ethernet
// link down until the network services bring it up.
// The first screen: keyboardEvent() names the event handler of a USB
// keyboard (a serial-number scanner) listed in /proc/bus/input/devices, or
// "null"; with its device node present the serial-number screen comes
// first, else the start-up animation.
// After the first screen: removeLeftoverPrintFiles() deletes the print
// files the last run left in the data folder ("*.svgx", "*.qsl"); the
// MemoryLog logs the program's memory every five minutes.
// Once the start-up animation is up, before the network services start:
// removeLeftoverUploads() deletes the uploads and cloud downloads the last
// run had not finished.
// At the end: removeThumbnails() deletes the thumbnail folders.
// Every deleted file is logged "Del File: <path>". GUI thread.
namespace StartChores {
// Loads the configuration's language; logs "Install Language Success: ..."
// when it is active. 0 when loaded.
int loadLanguage(LanguageService& languages);
void disableEthernet();

// The keyboard's event handler ("event3"), or "null" when no USB keyboard
// is listed (or the list cannot be read).
QString keyboardEvent();
// The same over the text of /proc/bus/input/devices.
QString keyboardEventFromDevices(const QString& devices);

void removeLeftoverPrintFiles();
void removeLeftoverUploads();
void removeThumbnails();
}  // namespace StartChores

// Logs "Memory Information, VmPeak (n kB), ..." from /proc/<pid>/status
// every five minutes, from its start until it is destroyed.
class MemoryLog : public QObject {
    Q_OBJECT
public:
    explicit MemoryLog(QObject* parent = nullptr);

    void start();
    // Logs the line now.
    static void logMemoryUsage();
    // The line from the text of /proc/<pid>/status (a missing field is 0).
    static QString memoryUsageLine(const QString& status);

private:
    QTimer m_timer;
};
