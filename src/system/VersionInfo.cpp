/*
 * Finds out which versions are installed and turns their texts into numeric records. getVersion()
 * reads one package's text from the system reader, the installed control source or a version
 * folder, passes it to the matching record function and keeps the text in a member. The plain
 * readers return that kept text, so it is empty until a read has filled it. Slow reads run before
 * m_lock is taken; the lock covers just the copy of a field. The control source is shared by the
 * whole process and has a lock of its own.
 */
#include "system/VersionInfo.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QRegExp>
#include <QStringList>

#include "core/LogWrite.h"
#include "core/PathManager.h"
#include "core/Singleton.h"
#include "system/SystemInfo.h"
#include "core/Utils.h"

using namespace kvupserver;

namespace {

std::mutex g_controlSourceLock;
std::function<int(std::string&)> g_controlSource;

// A position past the end or a character that is no digit counts as 0, so the record functions
// need no checks of their own.
int digitAt(const QString& text, int i)
{
    if (i >= text.size() || !text.at(i).isDigit())
        return 0;
    return text.at(i).digitValue();
}

// Leading decimal digits of a version part (0 when none).
long long partValue(const QString& part)
{
    long long v = 0;
    for (QChar c : part) {
        if (!c.isDigit())
            break;
        v = v * 10 + c.digitValue();
        // Stopping above 1000000000 keeps v at 10000000009 or less, so a very long run of digits
        // cannot overflow.
        if (v > 1000000000LL)
            break;
    }
    return v;
}

// Two dots are the minimum, so "1.2.3" passes and "lib" or "1.2" does not. A leading dot rules out
// hidden folders.
bool isVersionName(const QString& name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && name.count(QLatin1Char('.')) >= 2;
}

}  // namespace

VersionInfo::VersionInfo(SystemInfo& system) : m_system(system) {}

void VersionInfo::setControlVersionSource(std::function<int(std::string&)> source)
{
    std::lock_guard<std::mutex> g(g_controlSourceLock);
    g_controlSource = std::move(source);
}

QString VersionInfo::readControlVersion()
{
    // The function is copied under the lock and called after its release, so a slow query does not
    // block setControlVersionSource(), and the source may itself call that setter without a
    // deadlock.
    std::function<int(std::string&)> source;
    {
        std::lock_guard<std::mutex> g(g_controlSourceLock);
        source = g_controlSource;
    }
    std::string text;
    if (source)
        source(text);
    else
        text = "ERR";
    return QString::fromStdString(text);
}

QString VersionInfo::controlVersion(bool reread)
{
    // The guard inside this block ends with it. That matters because std::mutex is not recursive
    // and the lock is taken again below.
    if (reread) {
        const QString text = readControlVersion();
        std::lock_guard<std::mutex> g(m_lock);
        m_controlVersion = text;
    }
    std::lock_guard<std::mutex> g(m_lock);
    return m_controlVersion;
}

QString VersionInfo::firmwareVersion() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_firmwareVersion;
}

QString VersionInfo::libraryVersion() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_libraryVersion;
}

QString VersionInfo::kernelVersion() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_kernelVersion;
}

QString VersionInfo::hardwareVersion() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_hardwareVersion;
}

void VersionInfo::kernelRecord(const QString& text, PkgVersionInfo& info)
{
    // With three characters or more each digit is one field: "419" gives 4, 1, 9.
    if (text.size() < 3) {
        info.major = info.minor = info.patch = 0;
        return;
    }
    info.major = digitAt(text, 0);
    info.minor = digitAt(text, 1);
    info.patch = digitAt(text, 2);
}

void VersionInfo::controlRecord(const QString& text, PkgVersionInfo& info)
{
    // The text "ERR", used when no source is installed, has three characters and so gives 1.0.0. A
    // text such as "V1.2" gives 1.2.0 from its characters 1 and 3.
    if (text.size() < 4) {
        info.major = 1;
        info.minor = 0;
        info.patch = 0;
        return;
    }
    info.major = digitAt(text, 1);
    info.minor = digitAt(text, 3);
    info.patch = 0;
}

bool VersionInfo::dottedRecord(const QString& text, PkgVersionInfo& info)
{
    // Empty parts are dropped before the count, so "1.2.3." still has three parts. A part that is
    // not a number becomes 0 through toInt() and the result stays true.
    const QStringList parts = text.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.size() != 3) {
        info.major = info.minor = info.patch = 0;
        return false;
    }
    info.major = parts[0].toInt();
    info.minor = parts[1].toInt();
    info.patch = parts[2].toInt();
    return true;
}

int VersionInfo::compareVersions(const QString& a, const QString& b)
{
    const QStringList pa = a.split(QLatin1Char('.'));
    const QStringList pb = b.split(QLatin1Char('.'));
    const int n = std::max(pa.size(), pb.size());
    for (int i = 0; i < n; ++i) {
        // A missing part counts as -1, below a written 0, so "1.2" sorts before "1.2.0". Parts
        // compare as numbers: "1.10.0" is greater than "1.9.0" because 10 > 9.
        const long long va = i < pa.size() ? partValue(pa[i]) : -1;
        const long long vb = i < pb.size() ? partValue(pb[i]) : -1;
        if (va != vb)
            return va < vb ? -1 : 1;
    }
    // Reached when the numbers are equal, as in "1.02.0" and "1.2.0". The text comparison gives
    // these a fixed order, so 0 means identical texts.
    return QString::compare(a, b);
}

QString VersionInfo::installedVersion(const QString& dir, const QString& link)
{
    // The link names the version that runs.
    const QFileInfo linkInfo(Utils::joinPath(dir, link));
    if (linkInfo.isSymLink()) {
        const QString target = QFileInfo(linkInfo.symLinkTarget()).fileName();
        // isDir() follows the link, so a link whose target folder is gone falls through to the
        // search below.
        if (isVersionName(target) && linkInfo.isDir())
            return target;
    }
    // Without it: the numerically greatest version directory.
    QString best;
    const QStringList names = QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : names) {
        // Links are left out so that a version counts only by a real folder.
        if (!isVersionName(name) || QFileInfo(Utils::joinPath(dir, name)).isSymLink())
            continue;
        if (best.isEmpty() || compareVersions(name, best) > 0)
            best = name;
    }
    return best;
}

void VersionInfo::getVersion(PackageType type, PkgVersionInfo& info)
{
    // Type and build time are set for every type, before the switch; a type without a case leaves
    // major, minor and patch as the caller had them.
    info.type = type;
    info.buildTime = 0;
    PathManager* paths = Singleton<PathManager>::instance();
    switch (type) {
    case PACKAGE_KERNEL: {
        const QString text = m_system.getKernelRevision();
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_kernelVersion = text;
        }
        kernelRecord(text, info);
        if (text.size() < 3)
            LOGI("Error Kernel Revision: %s", text.toUtf8().constData());
        else
            LOGI("Kernel Version: %s", text.toUtf8().constData());
        break;
    }
    case PACKAGE_CONTROL: {
        const QString text = readControlVersion();
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_controlVersion = text;
        }
        controlRecord(text, info);
        if (text.size() < 4)
            LOGI("Error Control Version: %s", text.toUtf8().constData());
        else
            LOGI("Control Version: %s", text.toUtf8().constData());
        break;
    }
    case PACKAGE_LIBRARY: {
        QString text = installedVersion(paths->get(PATH_LIBRARY), QStringLiteral("lib"));
        // The kept text is replaced together with the record, so both say 0.0.0 when the folder
        // name has more than three parts or no version was found.
        if (!dottedRecord(text, info))
            text = QStringLiteral("0.0.0");
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_libraryVersion = text;
        }
        LOGI("Library Version: %s", text.toUtf8().constData());
        break;
    }
    case PACKAGE_SOFTWARE: {
        QString text = installedVersion(paths->get(PATH_SOFTWARE), QStringLiteral("sof"));
        // Letters and hyphens go before the split, so a folder named "1.2.3-rc" is read and kept
        // as "1.2.3".
        text.remove(QRegExp(QStringLiteral("[a-zA-Z-]")));
        if (!dottedRecord(text, info))
            text = QStringLiteral("0.0.0");
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_firmwareVersion = text;
        }
        LOGI("Firmware Version: %s", text.toUtf8().constData());
        break;
    }
    default:
        break;
    }
}

void VersionInfo::getHardwareVersion(PkgVersionInfo& info)
{
    QString text = m_system.getMemSize();
    // The fallback text is stored too, so hardwareVersion() agrees with the record.
    // readHardwareText() stores the same source's text without this fallback; whichever ran last
    // decides what hardwareVersion() returns.
    if (!dottedRecord(text, info)) {
        info.major = 2;
        info.minor = 0;
        info.patch = 0;
        text = QStringLiteral("2.0.0");
    }
    info.buildTime = 0;
    std::lock_guard<std::mutex> g(m_lock);
    m_hardwareVersion = text;
}

void VersionInfo::readHardwareText()
{
    const QString text = m_system.getMemSize();
    std::lock_guard<std::mutex> g(m_lock);
    m_hardwareVersion = text;
}

void VersionInfo::setPrintFileVersion(const QString& version)
{
    LOGI("Print File Version: %s", version.toUtf8().constData());
    std::lock_guard<std::mutex> g(m_lock);
    m_printFileVersion = version;
}

QString VersionInfo::printFileVersion() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_printFileVersion;
}
