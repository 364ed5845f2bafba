/*
 * Installs update packages by driving external programs and a few system calls. work() walks the
 * kinds in a fixed order; each installer first calls unpackChecked(), which unpacks, inspects and
 * verifies, and the versioned kinds then call putInPlace(), which moves the folder and switches
 * the link. An empty QString means success all the way up, and any other text is the failure shown
 * on screen. m_members carries the inspected archive listing from unpackPackage() to
 * verifyPackage(), so those two must run in that order for the same package. Commands go through
 * run(), which reports to step().
 */
#include "system/UpdateWork.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/CommandRunner.h"
#include "core/LogWrite.h"
#include "core/PathManager.h"
#include "system/KernelInstaller.h"
#include "core/Singleton.h"
#include "system/TarRepack.h"
#include "core/Utils.h"
#include "system/VersionInfo.h"

using kvupserver::DownloadItem;
using kvupserver::PackageType;

namespace {

// A word of an echoed command, quoted the way a shell would read it back.
std::string quoted(const std::string& word)
{
    // Words made only of these characters stay bare. An empty word falls through and becomes '',
    // so it still shows up in the echoed command.
    if (!word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-/+=:,")
                             == std::string::npos)
        return word;
    std::string out = "'";
    for (char c : word) {
        // A single quote cannot be escaped inside single quotes, so it closes the quoting, adds an
        // escaped quote and opens it again: it's becomes 'it'\''s'.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// The text is for the echo and the observer only; programs are started from argv itself, so the
// quoting here has no effect on what runs.
std::string commandText(const std::vector<std::string>& argv)
{
    std::string text;
    for (const std::string& a : argv) {
        if (!text.empty())
            text += ' ';
        text += quoted(a);
    }
    return text;
}

std::string str(const QString& s)
{
    return s.toUtf8().toStdString();
}

// The tar file unxz leaves: the package path less its last three characters.
QString tarFileOf(const QString& package)
{
    // Relies on the name ending in ".xz": "a.tar.xz" gives "a.tar", which is where unxz writes its
    // result.
    return package.left(package.size() - 3);
}

// Folder that stands in for a version while that version is rebuilt: "1.2.3" gives ".new-1.2.3" in
// the same dir. replaceDirectory() creates it and putInPlace() removes it, so both must build the
// name here.
QString staged(const QString& dir, const QString& version)
{
    return Utils::joinPath(dir, QStringLiteral(".new-") + version);
}

}  // namespace

UpdateWork::UpdateWork(const PackageSet& packages, const QString& mode, KernelInstaller& kernel,
                       const VersionInfo& versions)
    : QObject(nullptr), m_packages(packages), m_mode(mode), m_kernel(kernel), m_versions(versions)
{
    // workMsg carries a std::string; a queued connection to another thread can only deliver
    // argument types registered with Qt under the name used in the signal.
    qRegisterMetaType<std::string>("std::string");
}

UpdateWork::~UpdateWork() = default;

// Answers from the set handed in, not from what was installed, so it is also true before work()
// runs and after a failure.
bool UpdateWork::controlInstalled() const
{
    return m_packages.count(kvupserver::PACKAGE_CONTROL) > 0;
}

void UpdateWork::step(const std::string& text, int status, bool echo)
{
    // With echo off only the standard output line is dropped; the observer is still called.
    if (echo) {
        std::printf("--run: %s, ret: %d\n", text.c_str(), status);
        // Flushed at once so that the line is out even if the process is killed during the next
        // step.
        std::fflush(stdout);
    }
    if (m_observer)
        m_observer(text);
}

// Success means exit status 0. The program's output is logged only when it fails.
bool UpdateWork::run(const std::vector<std::string>& argv, bool echo)
{
    const CommandRunner::Result r = CommandRunner::run(argv, 0, true);
    step(commandText(argv), r.status, echo);
    if (r.status != 0 && !r.output.empty())
        LOGE("%s: %s", argv[0].c_str(), r.output.c_str());
    return r.status == 0;
}

void UpdateWork::work()
{
    // The array order is the install order, whatever order the map's keys have.
    static const struct {
        PackageType type;
        const char* heading;
        QString (UpdateWork::*install)(const DownloadItem&);
    } kinds[] = {
        {kvupserver::PACKAGE_KERNEL, "****update kernel", &UpdateWork::installKernel},
        {kvupserver::PACKAGE_LIBRARY, "****update library", &UpdateWork::installLibrary},
        {kvupserver::PACKAGE_SOFTWARE, "****update software", &UpdateWork::installSoftware},
        {kvupserver::PACKAGE_CONTROL, "****update control", &UpdateWork::installControl},
    };
    for (const auto& kind : kinds) {
        auto it = m_packages.find(kind.type);
        if (it == m_packages.end())
            continue;
        const DownloadItem& item = it->second;
        qDebug() << kind.heading << item.version.c_str() << item.localPath.c_str();
        const QString failure = (this->*kind.install)(item);
        if (!failure.isEmpty()) {
            LOGE("Update: %s (%s)", str(failure).c_str(), item.localPath.c_str());
            // Returning right after this signal keeps updateEnd() from following it.
            emit workMsg(failure, item.localPath);
            return;
        }
    }
    emit updateEnd();
}

// ---------------------------------------------------------------- kinds

namespace {

QString path(PathId id)
{
    return Singleton<PathManager>::instance()->get(id);
}

}  // namespace

// The version is tested before any program runs, because it later becomes a folder name in rm and
// mv arguments. A refused archive and a failed checksum share the "check" text, while a program
// that failed during unpacking gives "unzip".
QString UpdateWork::unpackChecked(const DownloadItem& item, const QString& dir, const QString& kind)
{
    if (!UpdatePackages::isUsableVersion(item.version)) {
        LOGE("Update: %s version \"%s\" refused: not a plain version", str(kind).c_str(), item.version.c_str());
        return kind + QStringLiteral(" version refused");
    }
    const Unpack u = unpackPackage(QString::fromStdString(item.localPath), dir);
    if (u == Unpack::Failed)
        return QStringLiteral("unzip ") + kind + QStringLiteral(" failed");
    if (u == Unpack::Refused || !verifyPackage(dir))
        return QStringLiteral("check ") + kind + QStringLiteral(" failed");
    return QString();
}

// The staged copy may go only after switchLink(), because during a reinstall of the linked version
// the link leads to it. If no copy was staged, removeDirectory() finds nothing and runs no
// command. Its result is ignored, since the new version is already in use by then.
QString UpdateWork::putInPlace(const QString& temp, const QString& root, const QString& version,
                               const QString& link, const QString& kind)
{
    if (!replaceDirectory(temp, Utils::joinPath(root, version), root, link))
        return QStringLiteral("rename ") + kind + QStringLiteral(" failed");
    if (!switchLink(version, link, root))
        return QStringLiteral("link ") + kind + QStringLiteral(" failed");
    removeDirectory(staged(root, version));
    return QString();
}

// The kernel has no version folder or link: the installer reads straight from the unpack folder,
// which stays until the next unpack clears it.
QString UpdateWork::installKernel(const DownloadItem& item)
{
    const QString dir = Utils::joinPath(path(PATH_PACKAGE), QStringLiteral("temp-kernel"));
    const QString failure = unpackChecked(item, dir, QStringLiteral("kernel"));
    if (!failure.isEmpty())
        return failure;
    const int installed = m_kernel.installKernel(str(dir) + "/");
    // The installer returns nonzero for success, the reverse of a command status, so it is turned
    // round for the echo.
    step("installKernel " + quoted(str(dir) + "/"), installed ? 0 : 1, true);
    if (installed == 0)
        return QStringLiteral("install kernel failed");
    ::sync();
    return QString();
}

QString UpdateWork::installLibrary(const DownloadItem& item)
{
    const QString package = QString::fromStdString(item.localPath);
    const QString root = path(PATH_LIBRARY);
    const QString temp = Utils::joinPath(root, QStringLiteral("temp"));
    QString failure = unpackChecked(item, temp, QStringLiteral("library"));
    if (failure.isEmpty())
        failure = putInPlace(temp, root, QString::fromStdString(item.version), QStringLiteral("lib"),
                             QStringLiteral("library"));
    if (!failure.isEmpty())
        return failure;
    // The version that ran before goes; only a plain version folder other
    // than the new one (never the library folder itself).
    const std::string previous = str(m_versions.libraryVersion());
    // Runs after the link has moved to the new folder. A failed removal leaves the old folder
    // behind but does not fail the install.
    if (UpdatePackages::isUsableVersion(previous) && previous != item.version)
        removeDirectory(Utils::joinPath(root, QString::fromStdString(previous)));
    // Only the unpacked tar goes; the .tar.xz stays. After a failure the tar is left, and the next
    // unxz -f overwrites it.
    Utils::removeFile(tarFileOf(package));
    return QString();
}

QString UpdateWork::installSoftware(const DownloadItem& item)
{
    const QString package = QString::fromStdString(item.localPath);
    const QString root = path(PATH_SOFTWARE);
    const QString temp = Utils::joinPath(path(PATH_PACKAGE), QStringLiteral("tmp-software"));
    QString failure = unpackChecked(item, temp, QStringLiteral("software"));
    if (!failure.isEmpty())
        return failure;

    // The copy of the last installed package is replaced only now that the
    // new one passed its checks; its status does not stop the install.
    const QString backup = path(PATH_SOFTWARE2);
    const QString name = QFileInfo(package).fileName();
    // The name starts with a dot and ends in ".part", so the "*.tar.xz" filter below does not pick
    // up the copy in progress.
    const QString part = Utils::joinPath(backup, QStringLiteral(".") + name + QStringLiteral(".part"));
    run({"mkdir", "-p", "--", str(backup)});
    // If the copy fails, the block is skipped and the earlier backup stays as it was.
    if (run({"cp", "-f", "--", str(package), str(part)})) {
        // The new copy is flushed to disk before the older ones are deleted, so a power cut does
        // not cost both.
        run({"sync"});
        for (const QString& old : QDir(backup).entryList({QStringLiteral("*.tar.xz")}, QDir::Files | QDir::System)) {
            // A backup of the same name is left for the mv below to replace in one step.
            if (old != name)
                run({"rm", "-rf", "--", str(Utils::joinPath(backup, old))});
        }
        run({"mv", "-f", "--", str(part), str(Utils::joinPath(backup, name))});
        run({"sync"});
    }

    failure = putInPlace(temp, root, QString::fromStdString(item.version), QStringLiteral("sof"),
                         QStringLiteral("software"));
    if (!failure.isEmpty())
        return failure;

    if (m_mode == QLatin1String("UDisk")) {
        // An older version from a stick: the running one is set aside as
        // "0.0.0" (compared byte by byte, as the version folders are read).
        const std::string running = str(m_versions.firmwareVersion());
        // Text order decides: "1.2.0" is less than "1.3.0", so 1.3.0 is set aside. A running
        // "0.0.0" is excluded because source and target would be the same folder, and
        // replaceDirectory() removes its target first.
        if (item.version.compare(running) < 0 && UpdatePackages::isUsableVersion(running) && running != "0.0.0") {
            if (!replaceDirectory(Utils::joinPath(root, QString::fromStdString(running)),
                                  Utils::joinPath(root, QStringLiteral("0.0.0")), root, QStringLiteral("sof")))
                return QStringLiteral("rename new software failed");
            LOGI("Udisk upgrade, new dir rename to 0.0.0");
        }
    }
    Utils::removeFile(tarFileOf(package));
    return QString();
}

// Unlike the library, earlier control versions are left in place.
QString UpdateWork::installControl(const DownloadItem& item)
{
    const QString root = path(PATH_CONTROL);
    const QString temp = Utils::joinPath(root, QStringLiteral("temp"));
    QString failure = unpackChecked(item, temp, QStringLiteral("control"));
    if (!failure.isEmpty()) {
        // What the failed unpack wrote reaches the disk before the failure
        // is shown.
        ::sync();
        return failure;
    }
    failure = putInPlace(temp, root, QString::fromStdString(item.version), QStringLiteral("ctl"),
                         QStringLiteral("control"));
    if (!failure.isEmpty())
        return failure;
    Utils::removeFile(tarFileOf(QString::fromStdString(item.localPath)));
    return QString();
}

// ---------------------------------------------------------------- steps

UpdateWork::Unpack UpdateWork::unpackPackage(const QString& package, const QString& dir)
{
    // Cleared first, so a failed unpack cannot leave the previous package's members for
    // verifyPackage().
    m_members.clear();
    const QString tar = tarFileOf(package);
    // Leftovers of an earlier unpack never mix with this package.
    if (!run({"rm", "-rf", "--", str(dir)}))
        return Unpack::Failed;
    // -k keeps the .tar.xz, which installSoftware() copies to the backup afterwards; -f overwrites
    // a tar left by an earlier attempt.
    if (!run({"unxz", "-k", "-f", "--", str(package)}))
        return Unpack::Failed;
    if (!run({"mkdir", "-p", "--", str(dir)}))
        return Unpack::Failed;
    // The members are looked at before anything is written.
    std::vector<UpdatePackages::Member> members;
    QString why;
    // The listing must succeed before the paths are judged; whichever check fails fills why.
    if (!UpdatePackages::listTar(tar, members, &why) || !UpdatePackages::membersStayInside(members, &why)) {
        LOGE("Update: package %s refused: %s", str(package).c_str(), str(why).c_str());
        step("tar -tf " + quoted(str(tar)) + ": refused, " + str(why), 1, true);
        return Unpack::Refused;
    }
    // tar extracts a copy of exactly the members checked, put in place of
    // the archive as it came.
    const QString checked = tar + QStringLiteral(".checked");
    // The rename happens only after a complete copy, so tar below does not meet a half-written
    // archive.
    if (!UpdatePackages::repackTar(tar, members, checked, &why)
        || ::rename(str(checked).c_str(), str(tar).c_str()) != 0) {
        LOGE("Update: package %s not copied: %s", str(package).c_str(), str(why).c_str());
        Utils::removeFile(checked);
        return Unpack::Failed;
    }
    if (!run({"tar", "-xf", str(tar), "-C", str(dir)}))
        return Unpack::Failed;
    m_members = members;
    return Unpack::Ok;
}

// Two checks are needed: md5sum alone would pass a file that the list does not mention, so the
// list is first compared with m_members.
bool UpdateWork::verifyPackage(const QString& dir)
{
    // The list must name every file of the package, and only files inside it.
    QFile list(Utils::joinPath(dir, QStringLiteral("md5sum.list")));
    std::vector<std::string> listed;
    QString why;
    // Opening follows links, so a list that is itself a symbolic link is turned away separately.
    if (!list.open(QIODevice::ReadOnly) || QFileInfo(list.fileName()).isSymLink()) {
        why = QStringLiteral("no md5sum.list");
    } else if (UpdatePackages::readChecksumList(list.readAll(), listed, &why)
               && UpdatePackages::listCoversMembers(m_members, listed, &why)) {
        why.clear();
    }
    if (!why.isEmpty()) {
        LOGE("Update: check of %s failed: %s", str(dir).c_str(), str(why).c_str());
        step("md5sum -c md5sum.list: " + str(why), 1, false);
        return false;
    }
    // md5sum reads the list's names relative to the folder; the folder is
    // handed over as an argument, never spliced into the line.
    return run({"/bin/sh", "-c", "cd \"$1\" && exec md5sum -c md5sum.list", "verify", str(dir)}, false);
}

bool UpdateWork::removeDirectory(const QString& dir)
{
    // exists() follows links and is false for a dangling one, so the link test is needed to have
    // that removed too.
    if (!QFileInfo(dir).exists() && !QFileInfo(dir).isSymLink())
        return true;
    return run({"rm", "-rf", "--", str(dir)});
}

bool UpdateWork::replaceDirectory(const QString& from, const QString& to, const QString& linkDir, const QString& link)
{
    const QString name = QFileInfo(to).fileName();
    // symLinkTarget() gives an absolute path even for a relative link, which makes it comparable
    // with to; it is empty when there is no link.
    const QString current = QFileInfo(Utils::joinPath(linkDir, link)).symLinkTarget();
    const bool linked = !current.isEmpty() && QDir::cleanPath(current) == QDir::cleanPath(to);
    if (!linked) {
        // Nothing runs from the folder: replace it outright.
        return run({"rm", "-rf", "--", str(to)}) && run({"mv", "--", str(from), str(to)});
    }
    // The link points at the folder being replaced (the same version again):
    // the link leads to a complete staged copy while the folder is rebuilt.
    const QString stage = staged(QFileInfo(to).absolutePath(), name);
    // Reinstalling 1.2.0: from becomes .new-1.2.0, the link moves there, the old 1.2.0 is removed
    // and a copy becomes the new 1.2.0. It is copied rather than moved because the link still
    // leads to the staged folder; the caller switches it back. The chain stops at the first
    // failure.
    return run({"rm", "-rf", "--", str(stage)}) && run({"mv", "--", str(from), str(stage)})
           && switchLink(QFileInfo(stage).fileName(), link, linkDir) && run({"rm", "-rf", "--", str(to)})
           && run({"cp", "-a", "--", str(stage), str(to)});
}

// The target is a bare folder name, so the link resolves relative to dir. A leftover fresh link is
// unlinked first, since symlink() fails on an existing name.
bool UpdateWork::switchLink(const QString& target, const QString& link, const QString& dir)
{
    // The new link is made beside the old one and renamed over it: the link
    // always exists and leads to one folder or the other.
    const std::string fresh = str(Utils::joinPath(dir, QStringLiteral(".") + link + QStringLiteral(".new")));
    const std::string name = str(Utils::joinPath(dir, link));
    ::unlink(fresh.c_str());
    int status = 0;
    if (::symlink(str(target).c_str(), fresh.c_str()) != 0 || ::rename(fresh.c_str(), name.c_str()) != 0) {
        // Falls back to 1 so that a failure cannot be reported as status 0.
        status = errno ? errno : 1;
        LOGE("Update: link %s -> %s: %s", name.c_str(), str(target).c_str(), std::strerror(status));
        ::unlink(fresh.c_str());
    }
    // The switch is flushed to disk before callers delete the folder the link pointed at before.
    if (status == 0)
        ::sync();
    // The text shows equivalent shell commands; the work was done by the system calls above.
    step("ln -s " + quoted(str(target)) + " " + quoted(fresh) + " && mv -T " + quoted(fresh) + " " + quoted(name),
         status, true);
    return status == 0;
}
