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
#include <QRegExp>
#include <QThread>
#include <QTransform>

#include "HotPlug.h"
#include "LogWrite.h"
#include "MachineConfig.h"
#include "MountDevice.h"
#include "PathManager.h"
#include "PopupDialog.h"
#include "Printer.h"
#include "Singleton.h"
#include "StatusBar.h"
#include "SystemManager.h"
#include "Utils.h"

namespace {

// Imports change the machine only while it is ready (not printing, paused,
// busy, homing or in error).
bool printerReady()
{
    return Singleton<Printer>::exists()
           && Singleton<Printer>::instance()->getPrintStatus() == PrintStatusReady;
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
    if (path.isEmpty() || !printerReady())
        return;
    const int r = importGroup(path, "PrintingPara_", &MachineConfig::loadPrintingPara, &MachineConfig::savePrintingPara);
    if (r != 1)
        addWindowPopup(POPUP_OK, r == 0 ? tr("Printing parameter successfully loaded.")
                                        : tr("Printing parameter failed to load."));
}

void MainWindow::importPrinterConfig(const QString& path)
{
    if (path.isEmpty() || !printerReady())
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
    if (path.isEmpty() || !printerReady())
        return;
    const int r = importGroup(path, "General_", &MachineConfig::loadGeneral, &MachineConfig::saveGeneral);
    if (r != 1)
        addWindowPopup(POPUP_OK, r == 0 ? tr("General config successfully loaded.") : tr("General config failed to load."));
}

void MainWindow::importMaskImage(const QString& path)
{
    if (path.isEmpty() || !printerReady())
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
    addWindowPopup(POPUP_OK, result);
}
