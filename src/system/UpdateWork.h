#pragma once

#include <functional>
#include <string>

#include <QObject>
#include <QString>

#include "system/UpdatePackages.h"

class KernelInstaller;
class VersionInfo;

// Installs a set of update packages, on the update screen's install thread.
// Order: kernel, library, software, control; a kind the set does not hold is
// skipped. Each package is unpacked into its unpack folder, its members
// checked before extraction, its files verified against its checksum list,
// then moved into a folder named after its version and the kind's link
// ("lib", "sof", "ctl") switched to it; the kernel goes to the boot
// partition through the kernel installer it is given, and the running
// library and software versions come from the version owner it is given
// (both must outlive it). work() ends with exactly
// one of updateEnd() or workMsg(text, package path) for the first failing
// step; nothing after a failing step runs, and packages installed before it
// stay installed.
//
// Safety of the steps:
// - every program runs with an argument vector (CommandRunner), never a
//   shell line built from names or versions; a version that cannot name a
//   folder refuses the package;
// - a link is switched by making the new link beside it and renaming it
//   over the old one, and a version folder the link points at is never
//   removed while the link points there: a failure or a power cut at any
//   step leaves every link on a complete version;
// - the backup copy of the software package is replaced only after the new
//   package passed its checks;
// - the worker touches nothing the GUI uses: re-reading the control version
//   and releasing the machine after a control package are the screen's (on
//   the GUI thread, see controlInstalled()).
//
// Each step is echoed on standard output as "--run: <command>, ret: <status>".
class UpdateWork : public QObject {
    Q_OBJECT
public:
    typedef UpdatePackages::PackageSet PackageSet;

    UpdateWork(const PackageSet& packages, const QString& mode, KernelInstaller& kernel, const VersionInfo& versions);
    ~UpdateWork() override;

    // Called after every step with its command text (tests stop or kill the
    // installer between steps with it). Set before work() runs.
    void setStepObserver(std::function<void(const std::string&)> observer) { m_observer = std::move(observer); }

    // True when the set holds a control package: after updateEnd() the GUI
    // thread re-reads the control version and releases the machine.
    bool controlInstalled() const;

signals:
    void workMsg(QString msg, std::string packageName);
    void updateEnd();

public slots:
    void work();

private:
    enum class Unpack { Ok, Failed, Refused };
    // Each returns "" on success, else the failure text.
    QString installKernel(const kvupserver::DownloadItem& item);
    QString installLibrary(const kvupserver::DownloadItem& item);
    QString installSoftware(const kvupserver::DownloadItem& item);
    QString installControl(const kvupserver::DownloadItem& item);

    // The first steps of every kind: the version is a plain one, the package
    // unpacks into dir, its files match its checksum list. "" or the failure
    // text ("<kind> version refused", "unzip <kind> failed", "check <kind>
    // failed").
    QString unpackChecked(const kvupserver::DownloadItem& item, const QString& dir, const QString& kind);
    // The last steps of a versioned kind: temp becomes root/version, the link
    // is switched to it, the staged copy goes. "" or "rename <kind> failed",
    // "link <kind> failed".
    QString putInPlace(const QString& temp, const QString& root, const QString& version, const QString& link,
                       const QString& kind);
    Unpack unpackPackage(const QString& package, const QString& dir);
    bool verifyPackage(const QString& dir);
    // Moves from into the folder to (in linkDir); when link points at to,
    // the link is first led to the staged copy, so it never dangles.
    bool replaceDirectory(const QString& from, const QString& to, const QString& linkDir, const QString& link);
    bool removeDirectory(const QString& dir);
    bool switchLink(const QString& target, const QString& link, const QString& dir);

    bool run(const std::vector<std::string>& argv, bool echo = true);
    void step(const std::string& text, int status, bool echo);

    PackageSet m_packages;
    QString m_mode;
    KernelInstaller& m_kernel;
    const VersionInfo& m_versions;
    std::function<void(const std::string&)> m_observer;
    std::vector<UpdatePackages::Member> m_members;  // of the package being installed
};
