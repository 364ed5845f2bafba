/*
 * Brings files from a stick into the machine, turning back before any change when the path is
 * empty, the machine is not idle or the file is missing. The settings groups share importGroup,
 * which gets its load, save and path as member pointers; the mask is loaded, turned, measured and
 * converted in one call. The light calibration takes several calls tied together by m_offered:
 * offer, target, the caller's copy, then lightCalibrationCopied.
 */
#include "system/StickImports.h"

#include <unistd.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QThread>
#include <QTransform>
#include <QVector>

#include "engine/JobState.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "core/PathManager.h"
#include "engine/job/PrintJobService.h"
#include "core/Singleton.h"
#include "core/Utils.h"

namespace {

using Outcome = StickImports::Outcome;

// One settings group from the stick into the live configuration: saved only
// when the whole file was read.
StickImports::Result importGroup(const QString& stick, const char* prefix,
                                 int (MachineConfig::*load)(const std::string&), bool (MachineConfig::*save)(),
                                 std::string MachineConfig::*stored)
{
    StickImports::Result r;
    const QString file = QDir(stick).filePath(QString::fromLatin1(prefix) + QStringLiteral("RT7.json"));
    r.fileName = QFileInfo(file).fileName();
    if (!QFile::exists(file))
        return r;
    QThread::msleep(500);
    MachineConfig* config = Singleton<MachineConfig>::instance();
    // The count is not tied to one load, so only a change during this one matters: 3 before and 4
    // after turns a result of 0 into -2.
    const unsigned refusedBefore = MachineConfig::refusedValueCount();
    int result = (config->*load)(file.toStdString());
    // A stick's file with a mistyped value or one outside its range is
    // refused as a whole: nothing of it is saved, and the settings in use
    // are read back from their own file.
    if (result == 0 && MachineConfig::refusedValueCount() != refusedBefore)
        result = -2;
    // load and stored must belong to the same group, or another group's file would be read here.
    if (result == -2)
        (config->*load)(config->*stored);
    if (result == 0) {
        (config->*save)();
        // What came in, for the record (settings files hold no secrets).
        QFile f(file);
        // At most 4096 bytes, with line breaks folded to spaces, so the entry stays on one log
        // line; a file that cannot be reopened logs empty text and still counts as Loaded.
        QByteArray text;
        if (f.open(QIODevice::ReadOnly))
            text = f.read(4096).simplified();
        LOGI("Imported %s from the stick: %s", r.fileName.toUtf8().constData(), text.constData());
        r.outcome = Outcome::Loaded;
    } else {
        LOGW("Import of %s failed", r.fileName.toUtf8().constData());
        r.outcome = Outcome::Failed;
    }
    return r;
}

StickImports::Result notIdle()
{
    StickImports::Result r;
    r.outcome = Outcome::NotIdle;
    return r;
}

}  // namespace

StickImports::StickImports(PrintJobService& jobs) : m_jobs(jobs) {}

bool StickImports::machineIdle() const
{
    // One snapshot serves both tests, so they speak of the same moment.
    const JobSnapshot s = m_jobs.snapshot();
    return s.machine == MachineState::Ready && !s.active();
}

StickImports::Result StickImports::importPrintingPara(const QString& stick)
{
    if (stick.isEmpty())
        return Result();
    if (!machineIdle())
        return notIdle();
    return importGroup(stick, "PrintingPara_", &MachineConfig::loadPrintingPara, &MachineConfig::savePrintingPara,
                       &MachineConfig::pathPrintingPara);
}

StickImports::Result StickImports::importPrinterConfig(const QString& stick)
{
    if (stick.isEmpty())
        return Result();
    if (!machineIdle())
        return notIdle();
    const Result r =
        importGroup(stick, "PrinterConfig_", &MachineConfig::loadPrinterConfig, &MachineConfig::savePrinterConfig,
                    &MachineConfig::pathPrinterConfig);
    if (r.outcome == Outcome::Loaded) {
        // Without a hold the speed is not sent, but the outcome stays Loaded.
        if (auto hold = m_jobs.tryHoldMachine(QStringLiteral("stick import")))
            hold->machine().setSpeed(Singleton<MachineConfig>::instance()->ZMotor.MotorParaI);
    }
    return r;
}

StickImports::Result StickImports::importGeneral(const QString& stick)
{
    if (stick.isEmpty())
        return Result();
    if (!machineIdle())
        return notIdle();
    return importGroup(stick, "General_", &MachineConfig::loadGeneral, &MachineConfig::saveGeneral,
                       &MachineConfig::pathGeneral);
}

StickImports::Result StickImports::importMaskImage(const QString& stick)
{
    if (stick.isEmpty())
        return Result();
    if (!machineIdle())
        return notIdle();
    Result r;
    const QString file = Utils::getMaskPath(stick);
    r.fileName = QFileInfo(file).fileName();
    if (!QFile::exists(file))
        return r;
    const MachineConfig* config = Singleton<MachineConfig>::instance();
    QImage image;
    if (!image.load(file)) {
        r.outcome = Outcome::Unreadable;
        return r;
    }
    qDebug() << "depth:" << image.depth();
    QTransform matrix;
    matrix.rotate(config->Rotate);
    // The result takes the turned size: 300 by 200 at 90 degrees becomes 200 by 300. The depth is
    // tested on this image too, as a transformation may change the format.
    QImage turned = image.transformed(matrix, Qt::SmoothTransformation);
    // The size is checked in the machine's orientation: a machine that
    // turns its images by 90 or 270 degrees takes its mask turned.
    if (static_cast<unsigned>(turned.width()) != config->XRes
        || static_cast<unsigned>(turned.height()) != config->YRes) {
        r.outcome = Outcome::WrongSize;
        return r;
    }
    const QString target = QDir(Singleton<PathManager>::instance()->get(PATH_ETC)).filePath(r.fileName);
    bool saved = false;
    if (turned.depth() == 8) {
        saved = turned.save(target);
    } else if (turned.depth() == 24 || turned.depth() == 32) {
        // Entry i is grey i, so a pixel's index is its brightness: a grey of 128 is stored as 128.
        QVector<QRgb> grey(256);
        for (int i = 0; i < 256; ++i)
            grey[i] = qRgba(i, i, i, 255);
        saved = turned.convertToFormat(QImage::Format_Indexed8, grey).save(target);
    } else {
        r.outcome = Outcome::WrongDepth;
        return r;
    }
    if (!saved) {
        r.outcome = Outcome::NotSaved;
        return r;
    }
    // Reached only after the save succeeded; the earlier returns leave the stick's file in place.
    // sync then pushes cached writes out.
    Utils::removeFile(file);
    ::sync();
    r.outcome = Outcome::Loaded;
    return r;
}

QString StickImports::offerLightCalibration(const QString& stick)
{
    // An earlier offer ends first, so a call that finds nothing leaves none behind for
    // lightCalibrationCopied to act on.
    m_offered.clear();
    if (stick.isEmpty() || !machineIdle())
        return QString();
    const QString file = Utils::findBrellisFile(stick);
    if (file.isEmpty() || !QFile::exists(file))
        return QString();
    m_offered = file;
    return m_offered;
}

QString StickImports::lightCalibrationTarget() const
{
    if (m_offered.isEmpty())
        return QString();
    // The file keeps its name, by which lightCalibrationCopied tells it from the older ones.
    return QDir(Singleton<PathManager>::instance()->get(PATH_ETC)).filePath(QFileInfo(m_offered).fileName());
}

// Call it only once the copy to lightCalibrationTarget is complete, since older files and the
// stick's own are deleted here.
bool StickImports::lightCalibrationCopied()
{
    if (m_offered.isEmpty())
        return false;
    const QDir etc(Singleton<PathManager>::instance()->get(PATH_ETC));
    const QString name = QFileInfo(m_offered).fileName();
    // An older file of another name goes once the new one is in place.
    for (const QString& old : etc.entryList({QStringLiteral("*.brellis")}, QDir::Files | QDir::Hidden))
        if (old != name)
            Utils::removeFile(etc.filePath(old));
    // Searched after the clean-up, so that the older files no longer compete with the new one.
    const QString copied = Utils::findBrellisFile(etc.path());
    LOGI("Light calibration %s imported from the stick", name.toUtf8().constData());
    if (auto hold = m_jobs.tryHoldMachine(QStringLiteral("stick import")))
        hold->machine().setLightCorrection(copied);
    // The path is needed up to here; clearing it afterwards makes a second call return false.
    Utils::removeFile(m_offered);
    m_offered.clear();
    return true;
}
