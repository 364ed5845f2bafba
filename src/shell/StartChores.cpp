/*
 * Small steps run once around the program's start and end, plus a periodic memory log. Reading is
 * split from parsing: keyboardEvent() and logMemoryUsage() fetch text from /proc, while
 * keyboardEventFromDevices() and memoryUsageLine() work on a plain string and can be called with
 * any text. The two leftover clean-ups differ only in the folder, name patterns and filters they
 * pass to removeAll(). Paths come from the PathManager singleton, and the language setting from
 * the MachineConfig singleton.
 */
#include "shell/StartChores.h"

#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "core/PathManager.h"
#include "core/Singleton.h"
#include "core/Utils.h"
#include "remote/AtomicFileSink.h"
#include "system/LanguageService.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QRegExp>
#include <QStringList>

#include <unistd.h>

namespace StartChores {

int loadLanguage(LanguageService& languages)
{
    const QString language = QString::fromStdString(Singleton<MachineConfig>::instance()->Language.get());
    const int result = languages.loadLanguage(language);
    // Only a result of 0 is logged here; any other code goes back to the caller unlogged.
    if (result == 0)
        LOGI("Install Language Success: %s", language.toUtf8().constData());
    return result;
}

void disableEthernet()
{
    Utils::disableEth();
}

QString keyboardEvent()
{
    QFile file(QStringLiteral("/proc/bus/input/devices"));
    // An unreadable list gives the same "null" as a list without a USB keyboard, so the caller has
    // one case to handle.
    if (!file.open(QIODevice::ReadOnly)) {
        LOGE("Fail to read \"/proc/bus/input/devices\"");
        return QStringLiteral("null");
    }
    QByteArray text = file.readAll();
    // The text is cut at the first NUL byte, so nothing behind it reaches the parser.
    const int nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    return keyboardEventFromDevices(QString::fromUtf8(text));
}

QString keyboardEventFromDevices(const QString& devices)
{
    QString result = QStringLiteral("null");
    if (devices.isEmpty())
        return result;
    // Each device block of the list has one "Bus=" in its first line, so splitting there gives one
    // part per device, with that device's Phys and Handlers lines together.
    const QStringList parts = devices.split(QStringLiteral("Bus="), Qt::SkipEmptyParts, Qt::CaseSensitive);
    for (const QString& part : parts) {
        // In QRegExp the dot also matches newlines and the star is greedy, so the capture runs
        // from "Handlers=" to the last newline of the part, not just to the end of the line.
        QRegExp handlers(QStringLiteral("Handlers=(.*)\n"));
        if (handlers.indexIn(part) < 0)
            continue;
        const QString handlerText = handlers.cap(1);
        QRegExp event(QStringLiteral("(event\\d*)"));
        // Both "kbd" and an event name are required. For "Handlers=sysrq kbd event3" the result
        // becomes "event3"; a mouse with "mouse0 event2" is skipped.
        if (!handlerText.contains(QLatin1String("kbd")) || event.indexIn(handlerText) < 0)
            continue;
        result = event.cap(1);
        qDebug() << "input event: " << result;
        QRegExp phys(QStringLiteral("Phys=(.*)\n"));
        if (phys.indexIn(part) >= 0) {
            QString physPath = phys.cap(1);
            // The greedy capture holds the lines after Phys too, so it is cut at its first
            // newline. Otherwise a "usb" in a later line, such as the Sysfs path, would count as
            // well.
            physPath = physPath.left(physPath.indexOf(QLatin1Char('\n')) < 0 ? physPath.size()
                                                                              : physPath.indexOf(QLatin1Char('\n')));
            qDebug() << "Phys: " << physPath;
            if (physPath.contains(QLatin1String("usb"), Qt::CaseInsensitive))
                return result;
        }
        // A keyboard that is not on USB must not be the answer, so the result goes back to "null"
        // before the next device is tried.
        result = QStringLiteral("null");
    }
    return result;
}

namespace {
void removeAll(const QString& dir, const QStringList& patterns, QDir::Filters filters)
{
    // entryList() returns a finished list, so deleting files inside the loop does not disturb the
    // iteration.
    for (const QString& name : QDir(dir).entryList(patterns, filters, QDir::Name)) {
        const QString path = QDir(dir).filePath(name);
        Utils::removeFile(path);
        LOGW("Del File: %s", path.toUtf8().constData());
    }
}
}  // namespace

void removeLeftoverPrintFiles()
{
    removeAll(Singleton<PathManager>::instance()->get(PATH_DATA_VAR),
              {QStringLiteral("*.svgx"), QStringLiteral("*.qsl")}, QDir::NoFilter);
}

// QDir::Hidden is needed because names matching ".cloud-*" start with a dot, and entryList() would
// leave them out without it.
void removeLeftoverUploads()
{
    // Uploads the command server and cloud jobs the cloud bridge had not
    // finished when the program ended; removed before new ones come.
    removeAll(Singleton<PathManager>::instance()->get(PATH_MODEL),
              {AtomicFileSink::temporaryPrefix() + QLatin1Char('*'), QStringLiteral(".cloud-*")},
              QDir::Files | QDir::Hidden | QDir::System);
}

void removeThumbnails()
{
    PathManager* paths = Singleton<PathManager>::instance();
    Utils::removeDir(paths->get(PATH_THUMB_INTERNAL));
    Utils::removeDir(paths->get(PATH_THUMB_UDISK));
}

}  // namespace StartChores

MemoryLog::MemoryLog(QObject* parent) : QObject(parent)
{
    // 300000 ms are five minutes. The timer is only set up here; the first line comes five minutes
    // after start(), not at once.
    m_timer.setInterval(300000);
    connect(&m_timer, &QTimer::timeout, this, &MemoryLog::logMemoryUsage);
}

void MemoryLog::start()
{
    m_timer.start();
}

QString MemoryLog::memoryUsageLine(const QString& status)
{
    static const char* const keys[] = {"VmPeak", "VmSize", "VmLck", "VmPin", "VmHWM",  "VmRSS", "VmData",
                                       "VmStk",  "VmExe",  "VmLib", "VmPTE", "VmPMD", "VmSwap"};
    QString line = QStringLiteral("Memory Information");
    for (const char* key : keys) {
        // The colon ends the key and \s* skips the padding, so "VmRSS:   10240 kB" adds ", VmRSS
        // (10240 kB)". A missing key or an empty number gives 0, which keeps the same fields in
        // the same order in every line.
        QRegExp rx(QStringLiteral("%1:\\s*(\\d*)").arg(QLatin1String(key)), Qt::CaseSensitive);
        const QString kb = rx.indexIn(status) >= 0 && !rx.cap(1).isEmpty() ? rx.cap(1) : QStringLiteral("0");
        line += QStringLiteral(", %1 (%2 kB)").arg(QLatin1String(key), kb);
    }
    return line;
}

void MemoryLog::logMemoryUsage()
{
    QFile file(QStringLiteral("/proc/%1/status").arg(getpid()));
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray text = file.readAll();
    file.close();
    const int nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    LOGI("%s", memoryUsageLine(QString::fromLatin1(text)).toUtf8().constData());
}
