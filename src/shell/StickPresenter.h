#pragma once

#include <QObject>
#include <QString>

class LanguageService;
class Monitor;
class PopupManager;
class StatusBar;
class StickImports;
class UsbStickPath;
class QWidget;

// What the window shows of USB sticks: the stick found at start, the
// hot-plug monitor's stick events, the log copy onto a stick that asks for
// it, the popups of the imports and the light-calibration file offer.
//
// - It takes the stick events of the hot-plug monitor it is given (the
//   application makes the monitor and hands it to the link keeper too).
//   start() mounts the stick present at start (with the language's code
//   page) and reports it; run() then starts the monitor's watcher; stop()
//   ends the watcher and unmounts the stick.
// - slot_usbDiskDetected(path): path is the mount point, empty when the
//   stick went. The stick path it is given follows it, the status-bar
//   icon too; a stick that came gets the log copy (only with "sync_flag" on
//   it) and then its imports, each with its popup; a stick that went takes
//   its thumbnails with it.
// - The imports themselves (idle-gated, the files checked) are
//   StickImports'; this class only shows their outcome.
// - askLoadBrellisFile(path): when the stick carries a light-calibration
//   file, asks "Load Brellis File ?"; Yes copies it (a popup with progress)
//   and says how the copy ended.
//
// Popups go through the window's popup manager, parented to the window; the
// texts keep the window's translation context ("MainWindow").
class StickPresenter : public QObject {
    Q_OBJECT
public:
    // What the presenter works with besides the window; each outlives it.
    struct Services {
        StickImports& imports;
        Monitor& monitor;
        UsbStickPath& stick;
        const LanguageService& language;
    };

    StickPresenter(const Services& services, PopupManager& popups, QWidget& window, StatusBar* statusBar,
                   QObject* parent = nullptr);
    ~StickPresenter() override;

    void start();
    void run();
    void stop();
    // The monitor it was given, from start() (the window's start-up hooks)
    // to stop(); null outside.
    Monitor* monitor() const { return m_started ? &m_monitor : nullptr; }

    void scanUsbDisk();
    void copyLogsToUsb(const QString& path, bool needFlag);
    void askLoadBrellisFile(const QString& path);

public slots:
    void slot_usbDiskDetected(QString path);
    void slot_logSyncFinished(int count);
    void slot_loadBrellisFile(bool load);
    void slot_fileCopyResult(int result);

private:
    void showImports(const QString& path);
    void addPopup(int kind, const QString& text);

    StickImports& m_imports;
    Monitor& m_monitor;
    UsbStickPath& m_stick;
    const LanguageService& m_language;
    PopupManager& m_popups;
    QWidget& m_window;
    StatusBar* m_statusBar;
    bool m_started = false;  // start() ran; stop() undoes it
};
