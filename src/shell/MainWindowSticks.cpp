// The main window's USB stick handling: the stick found at start, the
// monitor's stick events, and the settings and mask imports from a stick.
#include "MainWindow.h"

#include <cstdio>
#include <functional>

#include <unistd.h>

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QRegExp>
#include <QThread>
#include <QTransform>

#include "CopyWidget.h"
#include "HotPlug.h"
#include "LogWrite.h"
#include "MachineConfig.h"
#include "MountDevice.h"
#include "PathManager.h"
#include "PopupDialog.h"
#include "PopupManager.h"
#include "PrintJobService.h"
#include "Printer.h"
#include "Singleton.h"
#include "StatusBar.h"
#include "SystemManager.h"
#include "Utils.h"
#include "WorkThread.h"

namespace {

// The light-calibration file on the stick waiting for the user's answer.
QString g_pendingBrellis;

// Imports change the machine only while it is idle: ready (not printing,
// paused, busy, homing or in error) with no job under way. The print-job
// service owns that state.
bool machineIdle(const PrintJobService& jobs)
{
    const JobSnapshot s = jobs.snapshot();
    return s.machine == MachineState::Ready && !s.active();
}

}  // namespace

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
    m_monitor->stop();
    delete m_monitor;
    m_monitor = nullptr;
    const QString path = Singleton<SystemManager>::instance()->usbPath();
    if (!path.isEmpty())
        unmountDevice(QFileInfo(path).fileName());
}

void MainWindow::scanUsbDisk()
{
    QString dev;
    const QRegExp partition(QStringLiteral("sd[a-z][1-9]"));
    for (const QString& name :
         QDir(QStringLiteral("/dev")).entryList({QStringLiteral("sd*")}, QDir::System)) {
        std::printf("USB Disk: %s\n", name.toUtf8().constData());
        if (partition.indexIn(name) >= 0) {
            dev = partition.cap(0);
            break;
        }
    }
    QString mountPoint;
    if (!dev.isEmpty() && !mountDevice(dev, mountPoint))
        mountPoint.clear();
    slot_usbDiskDetected(mountPoint);
}

void MainWindow::slot_usbDiskDetected(QString path)
{
    qDebug() << "MainWindow::USB Path:" << path;
    Singleton<SystemManager>::instance()->setUsbPath(path);
    if (!path.isEmpty()) {
        LOGI("USB Device Exist (%s)", path.toUtf8().constData());
        copyLogsToUsb(path, true);
        importPrintingPara(path);
        importPrinterConfig(path);
        importGeneral(path);
        importMaskImage(path);
    } else {
        LOGI("USB Device Not Exist");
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
    if (needFlag && !QFile::exists(QDir(path).filePath(QStringLiteral("sync_flag"))))
        return;
    addWindowPopup(POPUP_MESSAGE, QStringLiteral("copy log"));
    const QPointer<PopupDialog> popup = m_popupManager->lastDialog();
    QThread::msleep(100);
    auto* work = new WorkThread();
    work->setFolder(path);
    connect(work, &WorkThread::sig_logSyncFinished, this, &MainWindow::slot_logSyncFinished);
    connect(work, &QThread::finished, work, &QObject::deleteLater);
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

// One settings group from the stick into the live configuration: saved only
// when the whole file was read; its popup either way.
static int importGroup(const QString& path, const char* prefix, int (MachineConfig::*load)(const std::string&),
                       void (MachineConfig::*save)())
{
    const QString file = QDir(path).filePath(QString::fromLatin1(prefix) + QStringLiteral("RT7.json"));
    if (!QFile::exists(file))
        return 1;
    QThread::msleep(500);
    MachineConfig* config = Singleton<MachineConfig>::instance();
    const unsigned refusedBefore = MachineConfig::refusedValueCount();
    int result = (config->*load)(file.toStdString());
    // A stick's file with a mistyped value is refused as a whole: nothing
    // of it is saved.
    if (result == 0 && MachineConfig::refusedValueCount() != refusedBefore)
        result = -2;
    if (result == 0) {
        (config->*save)();
        // What came in, for the record (settings files hold no secrets).
        QFile f(file);
        QByteArray text;
        if (f.open(QIODevice::ReadOnly))
            text = f.read(4096).simplified();
        LOGI("Imported %s from the stick: %s", QFileInfo(file).fileName().toUtf8().constData(), text.constData());
    } else {
        LOGW("Import of %s failed", QFileInfo(file).fileName().toUtf8().constData());
    }
    return result == 0 ? 0 : -1;
}

void MainWindow::importPrintingPara(const QString& path)
{
    if (path.isEmpty() || !machineIdle(m_jobs))
        return;
    const int r = importGroup(path, "PrintingPara_", &MachineConfig::loadPrintingPara, &MachineConfig::savePrintingPara);
    if (r != 1)
        addWindowPopup(POPUP_OK, r == 0 ? tr("Printing parameter successfully loaded.")
                                        : tr("Printing parameter failed to load."));
}

void MainWindow::importPrinterConfig(const QString& path)
{
    if (path.isEmpty() || !machineIdle(m_jobs))
        return;
    const int r =
        importGroup(path, "PrinterConfig_", &MachineConfig::loadPrinterConfig, &MachineConfig::savePrinterConfig);
    if (r == 0)
        Singleton<Printer>::instance()->setMotorSpeed(Singleton<MachineConfig>::instance()->ZMotor.MotorParaI);
    if (r != 1)
        addWindowPopup(POPUP_OK, r == 0 ? tr("Printer config successfully loaded.") : tr("Printer config failed to load."));
}

void MainWindow::importGeneral(const QString& path)
{
    if (path.isEmpty() || !machineIdle(m_jobs))
        return;
    const int r = importGroup(path, "General_", &MachineConfig::loadGeneral, &MachineConfig::saveGeneral);
    if (r == 1)
        return;
    addWindowPopup(POPUP_OK, r == 0 ? tr("General config successfully loaded.") : tr("General config failed to load."));
    // The Italian text of this popup is set in a face of 25 pixels.
    if (Singleton<SystemManager>::instance()->language() == QLatin1String("it_IT"))
        m_popupManager->lastDialog()->setTextPixelSize(25);
}

void MainWindow::importMaskImage(const QString& path)
{
    if (path.isEmpty() || !machineIdle(m_jobs))
        return;
    const QString file = Utils::getMaskPath(path);
    if (!QFile::exists(file))
        return;
    const QString name = QFileInfo(file).fileName();
    const MachineConfig* config = Singleton<MachineConfig>::instance();
    QString result;
    QImage image;
    if (!image.load(file)) {
        result = QStringLiteral("load %1 failed").arg(name);
    } else {
        qDebug() << "depth:" << image.depth();
        QTransform matrix;
        matrix.rotate(config->Rotate);
        QImage turned = image.transformed(matrix, Qt::SmoothTransformation);
        // The size is checked in the machine's orientation: a machine that
        // turns its images by 90 or 270 degrees takes its mask turned.
        if (static_cast<unsigned>(turned.width()) != config->XRes
            || static_cast<unsigned>(turned.height()) != config->YRes) {
            result = QStringLiteral("%1 Resolution error").arg(name);
        } else {
            const QString target = QDir(Singleton<PathManager>::instance()->get(PATH_ETC)).filePath(name);
            bool saved = false;
            if (turned.depth() == 8) {
                saved = turned.save(target);
            } else if (turned.depth() == 24 || turned.depth() == 32) {
                QVector<QRgb> grey(256);
                for (int i = 0; i < 256; ++i)
                    grey[i] = qRgba(i, i, i, 255);
                saved = turned.convertToFormat(QImage::Format_Indexed8, grey).save(target);
            } else {
                result = QStringLiteral("%1 depth error").arg(name);
            }
            if (saved) {
                Utils::removeFile(file);
                ::sync();
                result = tr("%1 Load successful").arg(name);
            } else if (result.isEmpty()) {
                result = QStringLiteral("save %1 failed").arg(name);
            }
        }
    }
    qDebug() << result;
    LOGI("Mask import: %s", result.toUtf8().constData());
    addWindowPopup(POPUP_OK, result);
}

void MainWindow::askLoadBrellisFile(const QString& path)
{
    if (path.isEmpty() || !machineIdle(m_jobs))
        return;
    g_pendingBrellis = Utils::findBrellisFile(path);
    if (g_pendingBrellis.isEmpty() || !QFile::exists(g_pendingBrellis))
        return;
    addWindowPopup(POPUP_YES_NO, tr("Load Brellis File ?"));
    connect(m_popupManager->lastDialog(), &PopupDialog::sig_popupClosed, this, &MainWindow::slot_loadBrellisFile);
}

void MainWindow::slot_loadBrellisFile(bool load)
{
    if (!load || g_pendingBrellis.isEmpty())
        return;
    const QString etc = Singleton<PathManager>::instance()->get(PATH_ETC);
    // The copy replaces a file of the same name only once it is complete;
    // an older file of another name goes once the new one is in place.
    auto* copy = new CopyWidget(g_pendingBrellis, QDir(etc).filePath(QFileInfo(g_pendingBrellis).fileName()), this);
    m_popupManager->addPopup(copy);
    connect(copy, &CopyWidget::copyResult, this, &MainWindow::slot_fileCopyResult);
}

void MainWindow::slot_fileCopyResult(int result)
{
    if (auto* copy = qobject_cast<CopyWidget*>(sender()))
        copy->slot_Close();
    if (result != 0) {
        addWindowPopup(POPUP_OK, tr("Copy file fail"));
        return;
    }
    const QDir etc(Singleton<PathManager>::instance()->get(PATH_ETC));
    const QString name = QFileInfo(g_pendingBrellis).fileName();
    for (const QString& old : etc.entryList({QStringLiteral("*.brellis")}, QDir::Files | QDir::Hidden))
        if (old != name)
            Utils::removeFile(etc.filePath(old));
    const QString copied = Utils::findBrellisFile(etc.path());
    LOGI("Light calibration %s imported from the stick", name.toUtf8().constData());
    if (Singleton<Printer>::exists())
        Singleton<Printer>::instance()->setDLPCorrectData(copied);
    Utils::removeFile(g_pendingBrellis);
    g_pendingBrellis.clear();
    addWindowPopup(POPUP_OK, tr("The file has been copied"));
}
