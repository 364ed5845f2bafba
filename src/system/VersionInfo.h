#pragma once

#include <functional>
#include <mutex>
#include <string>

#include <QString>

#include "netlib/UpdateServer.h"

class SystemInfo;

// The one owner of the installed software versions: the kernel (from
// /proc/version), the control (FPGA) version (from the source the print
// engine installs), the library and the software (the version folders of
// their install directories), the hardware (from the memory size), and
// the version of the print file last opened. getVersion() reads a version
// again and keeps its text; the text readers return what was read last.
//
// Threads: any; the fields are copied under a lock. The readers of the
// system go through the SystemInfo handed in, which must outlive this.
class VersionInfo {
public:
    explicit VersionInfo(SystemInfo& system);

    // Reads the version of a package and fills its record (type, major,
    // minor, patch; build time 0). Unreadable versions give the records of
    // kernelRecord, controlRecord, and "0.0.0" for library and software.
    void getVersion(kvupserver::PackageType type, kvupserver::PkgVersionInfo& info);
    // The hardware record ("2.0.0" when the text is not dotted).
    void getHardwareVersion(kvupserver::PkgVersionInfo& info);
    // Sets the hardware text straight from the memory-size reader.
    void readHardwareText();
    QString firmwareVersion() const;
    QString libraryVersion() const;
    QString kernelVersion() const;
    QString hardwareVersion() const;
    // With reread, asks the FPGA again first.
    QString controlVersion(bool reread = false);
    QString readControlVersion();
    // Where the control (FPGA) version comes from: the print engine installs
    // its version query here (0 and the text, or -1). Without one the
    // version is "ERR". Process-wide.
    static void setControlVersionSource(std::function<int(std::string&)> source);

    void setPrintFileVersion(const QString& version);
    QString printFileVersion() const;

    // Version records from the texts: the kernel's first three digits, the
    // control's characters 1 and 3 (1.0.0 when shorter than 4), a dotted
    // text of three parts (false and 0.0.0 otherwise).
    static void kernelRecord(const QString& text, kvupserver::PkgVersionInfo& info);
    static void controlRecord(const QString& text, kvupserver::PkgVersionInfo& info);
    static bool dottedRecord(const QString& text, kvupserver::PkgVersionInfo& info);
    // The installed version in dir: the target of the link (when it names a
    // version directory), else the numerically greatest version directory;
    // "" when there is none.
    static QString installedVersion(const QString& dir, const QString& link);
    // Numeric comparison of dotted versions (<0, 0, >0).
    static int compareVersions(const QString& a, const QString& b);

private:
    SystemInfo& m_system;
    QString m_firmwareVersion;
    QString m_libraryVersion;
    QString m_controlVersion;
    QString m_kernelVersion;
    QString m_hardwareVersion;
    QString m_printFileVersion;
    mutable std::mutex m_lock;
};
