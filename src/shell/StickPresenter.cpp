/*
 * Turns the arrival and removal of a USB stick into a stored path, a status icon, popups and
 * background work. The scan at start and the monitor's events both end in slot_usbDiskDetected(),
 * so a stick is treated alike however it was found. An arrival leads to the log copy and then the
 * imports; a removal clears the stick's thumbnails. The light-calibration file takes a separate
 * path through a question, a copy popup and a result popup, with the offered file held by
 * m_imports between these steps.
 */
#include "shell/StickPresenter.h"

#include <cstdio>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegExp>
#include <QThread>
#include <QWidget>

#include "uikit/CopyWidget.h"
#include "system/HotPlug.h"
#include "system/LanguageService.h"
#include "core/LogWrite.h"
#include "system/MountDevice.h"
#include "core/PathManager.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "core/Singleton.h"
#include "uikit/StatusBar.h"
#include "system/StickImports.h"
#include "system/UsbStickPath.h"
#include "system/WorkThread.h"

StickPresenter::StickPresenter(const Services& services, PopupManager& popups, QWidget& window,
                               StatusBar* statusBar, QObject* parent)
    : QObject(parent),
      m_imports(services.imports),
      m_monitor(services.monitor),
      m_stick(services.stick),
      m_language(services.language),
      m_popups(popups),
      m_window(window),
      m_statusBar(statusBar)
{
    connect(&m_monitor, &Monitor::emit_GetUsb, this, &StickPresenter::slot_usbDiskDetected);
}

StickPresenter::~StickPresenter()
{
    stop();
}

void StickPresenter::addPopup(int kind, const QString& text)
{
    // The manager is handed a new dialog parented to the window. Code that needs this dialog
    // afterwards fetches it with lastDialog() straight away, before another popup is added.
    m_popups.addPopup(new PopupDialog(kind, text, &m_window));
}

void StickPresenter::start()
{
    // Set before the scan, so monitor() already returns the monitor while the scan reports a
    // stick.
    m_started = true;
    scanUsbDisk();
}

void StickPresenter::run()
{
    if (m_started)
        m_monitor.start();
}

void StickPresenter::stop()
{
    // A second call does nothing, so the destructor can call stop() whether or not the owner has
    // done so.
    if (!m_started)
        return;
    m_started = false;
    m_monitor.stop();
    const QString path = m_stick.usbPath();
    // The last part of the mount path is used as the device name: a path ending in "/sda1"
    // unmounts "sda1". This relies on the mount folder being named after the device.
    if (!path.isEmpty())
        unmountDevice(QFileInfo(path).fileName());
}

void StickPresenter::scanUsbDisk()
{
    QString dev;
    // A digit is required, so the whole disk "sda" is passed over and its partition "sda1" is
    // taken. The first match in name order wins.
    const QRegExp partition(QStringLiteral("sd[a-z][1-9]"));
    // Device nodes are neither regular files nor folders; QDir::System is what makes entryList()
    // return them.
    for (const QString& name :
         QDir(QStringLiteral("/dev")).entryList({QStringLiteral("sd*")}, QDir::System)) {
        std::printf("USB Disk: %s\n", name.toUtf8().constData());
        if (partition.indexIn(name) >= 0) {
            dev = partition.cap(0);
            break;
        }
    }
    QString mountPoint;
    // A failed mount is reported as an empty path, the same as no stick. The slot below runs in
    // both cases, so the stored path and the icon are set at start either way.
    if (!dev.isEmpty() && !mountDevice(dev, mountPoint, m_language.codePage()))
        mountPoint.clear();
    slot_usbDiskDetected(mountPoint);
}

void StickPresenter::slot_usbDiskDetected(QString path)
{
    qDebug() << "MainWindow::USB Path:" << path;
    // The path is stored first, so code reached from the steps below already finds the new value
    // in m_stick.
    m_stick.setUsbPath(path);
    if (!path.isEmpty()) {
        LOGI("USB Device Exist (%s)", path.toUtf8().constData());
        copyLogsToUsb(path, true);
        showImports(path);
    } else {
        LOGI("USB Device Not Exist");
        // This branch also runs when the start scan finds no stick, which clears thumbnails left
        // from an earlier run. Only the PNG files go, at any depth; the folders stay.
        const QString thumbs = Singleton<PathManager>::instance()->get(PATH_THUMB_UDISK);
        QDirIterator it(thumbs, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            QFile::remove(it.next());
    }
    // The status bar is passed as a pointer and may be null; the rest works without it.
    if (m_statusBar)
        m_statusBar->setStatus(BUTTON_UDISK, !path.isEmpty());
}

// The logs onto a stick that carries the "sync_flag" marker, while a
// "copy log" popup shows; the archive job runs on its own thread, the popup
// closes when it ends. Runs whatever the machine is doing.
void StickPresenter::copyLogsToUsb(const QString& path, bool needFlag)
{
    if (path.isEmpty())
        return;
    // With needFlag false the logs are copied to any non-empty path, without looking for the
    // marker.
    if (needFlag && !QFile::exists(QDir(path).filePath(QStringLiteral("sync_flag"))))
        return;
    addPopup(POPUP_MESSAGE, QStringLiteral("copy log"));
    // The job may outlast the popup. QPointer becomes null when the dialog is deleted, so the
    // handler below then does nothing.
    const QPointer<PopupDialog> popup = m_popups.lastDialog();
    QThread::msleep(100);
    auto* work = new WorkThread();
    work->setFolder(path);
    connect(work, &WorkThread::sig_logSyncFinished, this, &StickPresenter::slot_logSyncFinished);
    connect(work, &QThread::finished, work, &QObject::deleteLater);
    // With this as the context object, the handler runs in the presenter's thread, where widgets
    // may be touched, and is dropped if the presenter is destroyed first.
    connect(work, &QThread::finished, this, [popup] {
        if (popup)
            popup->slot_Close();
    });
    work->startWork(WORK_LOG_SYNC);
}

void StickPresenter::slot_logSyncFinished(int count)
{
    LOGI("Sync %i logs to U disk", count);
}

// The imports from the stick (each idle-gated by StickImports), each with
// its popup when there was a file.
void StickPresenter::showImports(const QString& path)
{
    // The four imports run one after another and do not depend on each other's outcome. One whose
    // result is not shown() adds no popup, so a stick can bring from none to four.
    const StickImports::Result para = m_imports.importPrintingPara(path);
    if (para.shown())
        addPopup(POPUP_OK, para.outcome == StickImports::Outcome::Loaded
                                     ? QCoreApplication::translate("MainWindow", "Printing parameter successfully loaded.")
                                     : QCoreApplication::translate("MainWindow", "Printing parameter failed to load."));
    const StickImports::Result config = m_imports.importPrinterConfig(path);
    if (config.shown())
        addPopup(POPUP_OK, config.outcome == StickImports::Outcome::Loaded
                                     ? QCoreApplication::translate("MainWindow", "Printer config successfully loaded.")
                                     : QCoreApplication::translate("MainWindow", "Printer config failed to load."));
    const StickImports::Result general = m_imports.importGeneral(path);
    if (general.shown()) {
        addPopup(POPUP_OK, general.outcome == StickImports::Outcome::Loaded
                                     ? QCoreApplication::translate("MainWindow", "General config successfully loaded.")
                                     : QCoreApplication::translate("MainWindow", "General config failed to load."));
        // The Italian text of this popup is set in a face of 25 pixels.
        if (m_language.language() == QLatin1String("it_IT"))
            m_popups.lastDialog()->setTextPixelSize(25);
    }
    const StickImports::Result mask = m_imports.importMaskImage(path);
    if (mask.shown()) {
        const QString& name = mask.fileName;
        QString result;
        // Each outcome has its own text around the file name: for "a.png", WrongSize gives "a.png
        // Resolution error". Outcomes without a case of their own are reported as a failed save.
        switch (mask.outcome) {
        case StickImports::Outcome::Loaded:
            result = QCoreApplication::translate("MainWindow", "%1 Load successful").arg(name);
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
        default:
            result = QStringLiteral("save %1 failed").arg(name);
            break;
        }
        qDebug() << result;
        LOGI("Mask import: %s", result.toUtf8().constData());
        addPopup(POPUP_OK, result);
    }
}

void StickPresenter::askLoadBrellisFile(const QString& path)
{
    // An empty answer means there is nothing to offer, so no question is asked. Otherwise
    // m_imports keeps the file's path until the popup is answered.
    if (m_imports.offerLightCalibration(path).isEmpty())
        return;
    addPopup(POPUP_YES_NO, QCoreApplication::translate("MainWindow", "Load Brellis File ?"));
    connect(m_popups.lastDialog(), &PopupDialog::sig_popupClosed, this, &StickPresenter::slot_loadBrellisFile);
}

void StickPresenter::slot_loadBrellisFile(bool load)
{
    // The answer comes later than the offer, so the offer is checked again before a copy starts.
    if (!load || m_imports.offeredLightCalibration().isEmpty())
        return;
    // The copy replaces a file of the same name only once it is complete;
    // an older file of another name goes once the new one is in place.
    auto* copy = new CopyWidget(m_imports.offeredLightCalibration(), m_imports.lightCalibrationTarget(), m_stick,
                                &m_window);
    m_popups.addPopup(copy);
    connect(copy, &CopyWidget::copyResult, this, &StickPresenter::slot_fileCopyResult);
}

void StickPresenter::slot_fileCopyResult(int result)
{
    // sender() is the copy popup only when its signal called this slot; on a direct call there is
    // no popup to close and the cast gives null.
    if (auto* copy = qobject_cast<CopyWidget*>(sender()))
        copy->slot_Close();
    if (result != 0) {
        addPopup(POPUP_OK, QCoreApplication::translate("MainWindow", "Copy file fail"));
        return;
    }
    // Reached only with result 0. After a failed copy m_imports is not told of a new file, so the
    // step that follows a finished copy does not run.
    m_imports.lightCalibrationCopied();
    addPopup(POPUP_OK, QCoreApplication::translate("MainWindow", "The file has been copied"));
}
