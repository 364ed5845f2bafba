#pragma once

#include <QObject>
#include <QString>

class Monitor;
class PopupManager;
class StatusBar;
class StickImports;
class QWidget;

// What the window shows of USB sticks: the stick found at start, the
// hot-plug monitor's stick events, the log copy onto a stick that asks for
// it, the popups of the imports and the light-calibration file offer.
//
// - start() mounts the stick present at start and reports it, then makes
//   the hot-plug monitor (its watcher is not running yet: run() starts it,
//   so that the network services can connect to its link events first);
//   stop() ends the watcher and unmounts the stick.
// - slot_usbDiskDetected(path): path is the mount point, empty when the
//   stick went. The system manager's stick path follows it, the status-bar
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
    StickPresenter(StickImports& imports, PopupManager& popups, QWidget& window, StatusBar* statusBar,
                   QObject* parent = nullptr);
    ~StickPresenter() override;

    Monitor* start();
    void run();
    void stop();
    Monitor* monitor() const { return m_monitor; }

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
    PopupManager& m_popups;
    QWidget& m_window;
    StatusBar* m_statusBar;
    Monitor* m_monitor = nullptr;
};
