// The main window's USB stick handling: the stick found at start, the
// monitor's stick events, and the popups of the imports from a stick (the
// imports themselves are StickImports').
#include "MainWindow.h"

#include <cstdio>

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegExp>
#include <QThread>

#include "CopyWidget.h"
#include "HotPlug.h"
#include "LogWrite.h"
#include "MountDevice.h"
#include "PathManager.h"
#include "PopupDialog.h"
#include "PopupManager.h"
#include "Singleton.h"
#include "StatusBar.h"
#include "StickImports.h"
#include "SystemManager.h"
#include "WorkThread.h"

// Handles a stick that is already plugged in, then makes the monitor for later ones without
// starting it; runStickMonitor() does that. A second call scans again but keeps the existing
// monitor, so its signal is not connected twice.
void MainWindow::startStickMonitor()
{
    scanUsbDisk();
    if (!m_monitor) {
        m_monitor = new Monitor;
        connect(m_monitor, &Monitor::emit_GetUsb, this, &MainWindow::slot_usbDiskDetected);
    }
}

void MainWindow::runStickMonitor()
{
    if (m_monitor)
        m_monitor->start();
}

void MainWindow::stopStickMonitor()
{
    if (!m_monitor)
        return;
    // The monitor stops before the stick is unmounted, so it no longer watches while the mount
    // goes away. The null pointer afterwards lets startStickMonitor() make a new one.
    m_monitor->stop();
    delete m_monitor;
    m_monitor = nullptr;
    const QString path = Singleton<SystemManager>::instance()->usbPath();
    // Only the last part of the mount path is passed on as the device: a path ending in "/sda1"
    // unmounts "sda1".
    if (!path.isEmpty())
        unmountDevice(QFileInfo(path).fileName());
}

void MainWindow::scanUsbDisk()
{
    QString dev;
    // A digit is required after the letter, so the whole disk "sda" is passed over and its
    // partition "sda1" is taken.
    const QRegExp partition(QStringLiteral("sd[a-z][1-9]"));
    // QDir::System is needed because device files are not listed as ordinary files. The loop ends
    // at the first partition found, so one stick at most is mounted.
    for (const QString& name :
         QDir(QStringLiteral("/dev")).entryList({QStringLiteral("sd*")}, QDir::System)) {
        std::printf("USB Disk: %s\n", name.toUtf8().constData());
        if (partition.indexIn(name) >= 0) {
            dev = partition.cap(0);
            break;
        }
    }
    QString mountPoint;
    // No partition and a failed mount both leave the path empty, which the slot below treats as
    // "no stick". It is called in either case, so the stored path and the icon match what the scan
    // found.
    if (!dev.isEmpty() && !mountDevice(dev, mountPoint))
        mountPoint.clear();
    slot_usbDiskDetected(mountPoint);
}

// Both the start-up scan and the monitor's events end here; an empty path means the stick is gone
// or was never there.
void MainWindow::slot_usbDiskDetected(QString path)
{
    qDebug() << "MainWindow::USB Path:" << path;
    // Stored ahead of the log copy and the imports, and read back by stopStickMonitor() to know
    // what to unmount.
    Singleton<SystemManager>::instance()->setUsbPath(path);
    if (!path.isEmpty()) {
        LOGI("USB Device Exist (%s)", path.toUtf8().constData());
        copyLogsToUsb(path, true);
        showStickImports(path);
    } else {
        LOGI("USB Device Not Exist");
        // The previews made for the stick's files have no use once it is gone. Only *.png files
        // are removed, in subfolders too; the folders themselves stay.
        const QString thumbs = Singleton<PathManager>::instance()->get(PATH_THUMB_UDISK);
        QDirIterator it(thumbs, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            QFile::remove(it.next());
    }
    if (m_statusBar)
        m_statusBar->setStatus(BUTTON_UDISK, !path.isEmpty());
}

// The logs onto a stick that carries the "sync_flag" marker, while a
// "copy log" popup shows; the archive job runs on its own thread, the popup
// closes when it ends. Runs whatever the machine is doing.
void MainWindow::copyLogsToUsb(const QString& path, bool needFlag)
{
    if (path.isEmpty())
        return;
    // With needFlag false the marker is not looked for and the logs go onto whatever stick is at
    // path.
    if (needFlag && !QFile::exists(QDir(path).filePath(QStringLiteral("sync_flag"))))
        return;
    addWindowPopup(POPUP_MESSAGE, QStringLiteral("copy log"));
    // The popup may be closed and deleted while the job still runs; the QPointer then reads null
    // in the lambda below.
    const QPointer<PopupDialog> popup = m_popupManager->lastDialog();
    QThread::msleep(100);
    auto* work = new WorkThread();
    work->setFolder(path);
    connect(work, &WorkThread::sig_logSyncFinished, this, &MainWindow::slot_logSyncFinished);
    connect(work, &QThread::finished, work, &QObject::deleteLater);
    // Bound to the thread's end and not to the log count, so the popup closes even if the job
    // reports none. With the window as context, the lambda runs on the window's thread and is
    // dropped if the window goes first.
    connect(work, &QThread::finished, this, [popup] {
        if (popup)
            popup->slot_Close();
    });
    work->startWork(WORK_LOG_SYNC);
}

void MainWindow::slot_logSyncFinished(int count)
{
    LOGI("Sync %i logs to U disk", count);
}

// The imports from the stick (each idle-gated by StickImports), each with
// its popup when there was a file.
void MainWindow::showStickImports(const QString& path)
{
    // The four imports run one after the other, each adding its popup before the next starts. One
    // that fails does not keep the following ones from being tried.
    const StickImports::Result para = m_sticks.importPrintingPara(path);
    if (para.shown())
        addWindowPopup(POPUP_OK, para.outcome == StickImports::Outcome::Loaded
                                     ? tr("Printing parameter successfully loaded.")
                                     : tr("Printing parameter failed to load."));
    const StickImports::Result config = m_sticks.importPrinterConfig(path);
    if (config.shown())
        addWindowPopup(POPUP_OK, config.outcome == StickImports::Outcome::Loaded
                                     ? tr("Printer config successfully loaded.")
                                     : tr("Printer config failed to load."));
    const StickImports::Result general = m_sticks.importGeneral(path);
    if (general.shown()) {
        addWindowPopup(POPUP_OK, general.outcome == StickImports::Outcome::Loaded
                                     ? tr("General config successfully loaded.")
                                     : tr("General config failed to load."));
        // The Italian text of this popup is set in a face of 25 pixels.
        if (Singleton<SystemManager>::instance()->language() == QLatin1String("it_IT"))
            m_popupManager->lastDialog()->setTextPixelSize(25);
    }
    const StickImports::Result mask = m_sticks.importMaskImage(path);
    if (mask.shown()) {
        const QString& name = mask.fileName;
        QString result;
        switch (mask.outcome) {
        case StickImports::Outcome::Loaded:
            result = tr("%1 Load successful").arg(name);
            break;
        case StickImports::Outcome::Unreadable:
            result = QStringLiteral("load %1 failed").arg(name);
            break;
        case StickImports::Outcome::WrongSize:
            result = QStringLiteral("%1 Resolution error").arg(name);
            break;
        case StickImports::Outcome::WrongDepth:
            result = QStringLiteral("%1 depth error").arg(name);
            break;
        // Outcomes not named above are reported as a failure to save, so a new one needs its own
        // case if that text does not fit.
        default:
            result = QStringLiteral("save %1 failed").arg(name);
            break;
        }
        qDebug() << result;
        LOGI("Mask import: %s", result.toUtf8().constData());
        addWindowPopup(POPUP_OK, result);
    }
}

void MainWindow::askLoadBrellisFile(const QString& path)
{
    // An empty answer means the stick offers no such file and nothing is asked. Otherwise m_sticks
    // keeps the offer, which is why the slot for the popup's answer needs no path.
    if (m_sticks.offerLightCalibration(path).isEmpty())
        return;
    addWindowPopup(POPUP_YES_NO, tr("Load Brellis File ?"));
    connect(m_popupManager->lastDialog(), &PopupDialog::sig_popupClosed, this, &MainWindow::slot_loadBrellisFile);
}

void MainWindow::slot_loadBrellisFile(bool load)
{
    // The offer is looked up again because the question can stand open for a while before it is
    // answered.
    if (!load || m_sticks.offeredLightCalibration().isEmpty())
        return;
    // The copy replaces a file of the same name only once it is complete;
    // an older file of another name goes once the new one is in place.
    auto* copy = new CopyWidget(m_sticks.offeredLightCalibration(), m_sticks.lightCalibrationTarget(), this);
    m_popupManager->addPopup(copy);
    connect(copy, &CopyWidget::copyResult, this, &MainWindow::slot_fileCopyResult);
}

void MainWindow::slot_fileCopyResult(int result)
{
    // The copy popup is reached as the signal's sender and closed before the result is shown,
    // whether the copy worked or not.
    if (auto* copy = qobject_cast<CopyWidget*>(sender()))
        copy->slot_Close();
    if (result != 0) {
        addWindowPopup(POPUP_OK, tr("Copy file fail"));
        return;
    }
    // Reached only for result 0, so m_sticks never counts a failed copy as done.
    m_sticks.lightCalibrationCopied();
    addWindowPopup(POPUP_OK, tr("The file has been copied"));
}
