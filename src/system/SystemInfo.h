#pragma once

#include <mutex>
#include <string>

#include <QString>

// The readers of the machine's /proc files (fixed shell pipelines, their
// standard output only) and the machine's unique id made from the serial
// number and the CPU serial; also the page-cache drop. Owns the unique id.
// Any thread; the readers block for at most 10 s each.
class SystemInfo {
public:
    // The hardware version from the memory size: "4.0.0" from 101000 kB
    // on, else "2.0.0"; "3.0.0" when /proc/meminfo cannot be read.
    QString getMemSize();
    // The kernel revision field of /proc/version without "svn"; "000" when
    // it cannot be read.
    QString getKernelRevision();
    // The last 8 characters of the CPU serial; "00000000" when it cannot
    // be read.
    QString getCPUSerial();
    // Makes the unique id (makeUniqueID) and keeps it.
    void getUniqueID(std::string& serial, QString& cpuSerial);
    std::string uniqueId() const;
    // Flushes the file systems and drops the page cache.
    void dropCaches();

    // Pure parts of the readers, for the same texts the pipelines print.
    static QString hardwareFromMemTotal(const QString& line);
    static QString revisionFromKernelField(const QString& line);
    static QString serialFromCpuLine(const QString& line);
    // The last two characters of serial ("00" when empty) and the CPU
    // serial padded with 'F' to 8, upper case, 'O' written as 'Q'.
    static std::string makeUniqueID(const std::string& serial, const QString& cpuSerial);

private:
    std::string m_uniqueId;
    mutable std::mutex m_lock;
};
