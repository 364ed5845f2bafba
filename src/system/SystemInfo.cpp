/*
 * Reads the memory size, kernel revision and CPU serial by running shell pipelines over /proc and
 * cutting their first output line to shape. Each reader goes through firstLineOf, returns a fixed
 * text when that fails, and otherwise hands the raw line to a static function that works on text
 * alone. The unique id is built from values the caller passes in; it is the only state kept here,
 * and m_lock guards it.
 */
#include "system/SystemInfo.h"

#include <cstdio>

#include "core/CommandRunner.h"
#include "core/LogWrite.h"

namespace {

const int kCommandTimeoutMs = 10000;

// Runs one of the fixed pipelines of the readers and gives its first line of
// standard output (at most 99 characters); false when it could not run.
bool firstLineOf(const char* pipeline, QString& line)
{
    // Standard error is not part of the answer (the readers want stdout only).
    const std::string command = std::string("exec 2>/dev/null; ") + pipeline;
    // The exec redirects the shell itself, so each stage of the pipeline inherits it; a redirect
    // at the end would cover only awk.
    CommandRunner::Result r = CommandRunner::shell(command, kCommandTimeoutMs);
    // A timeout, or empty output with a status of 0 or more, still counts as an answer, so callers
    // must cope with an empty line.
    if (r.status < 0 && !r.timedOut && r.output.empty())
        return false;
    std::string out = r.output;
    size_t nl = out.find('\n');
    // The newline itself stays in the line; the parsers below strip it.
    if (nl != std::string::npos)
        out.erase(nl + 1);
    if (out.size() > 99)
        out.erase(99);
    line = QString::fromLocal8Bit(out.c_str());
    return true;
}

}  // namespace

// "102400\n" gives 102400 and so "4.0.0"; an empty or non-numeric line ends in "2.0.0", not in the
// "3.0.0" of a failed read.
QString SystemInfo::hardwareFromMemTotal(const QString& line)
{
    bool ok = false;
    const long long kb = line.trimmed().toLongLong(&ok);
    return ok && kb >= 101000 ? QStringLiteral("4.0.0") : QStringLiteral("2.0.0");
}

// For "Linux version 4.9.118-svn1234 (...", awk splits at spaces and hyphens, field 4 is
// "svn1234", and "1234" is left here.
QString SystemInfo::revisionFromKernelField(const QString& line)
{
    QString text = line;
    text.remove(QLatin1Char('\n'));
    text.remove(QStringLiteral("svn"));
    return text;
}

// The newline must go first, or it would count as one of the 8 characters. A shorter serial stays
// short and is padded in makeUniqueID.
QString SystemInfo::serialFromCpuLine(const QString& line)
{
    QString text = line;
    text.remove(QLatin1Char('\n'));
    return text.right(8);
}

// "AB12" with "3c0o1" gives "12" + "3c0o1FFF", then "123C0O1FFF", then "123C0Q1FFF". Upper-casing
// comes before the replacement so that a small 'o' is caught too. A one-character serial is used
// as it is, and a CPU serial longer than 8 is not cut.
std::string SystemInfo::makeUniqueID(const std::string& serial, const QString& cpuSerial)
{
    std::string s = serial;
    if (s.empty())
        s = "00";
    else if (s.size() >= 2)
        s = s.substr(s.size() - 2);
    QString cpu = cpuSerial;
    while (cpu.size() < 8)
        cpu += QLatin1Char('F');
    QString id = (QString::fromStdString(s) + cpu).toUpper();
    id.replace(QLatin1Char('O'), QLatin1Char('Q'));
    return id.toStdString();
}

QString SystemInfo::getMemSize()
{
    QString line;
    if (!firstLineOf("cat /proc/meminfo  | grep  \"MemTotal:\" | awk '{print $2}'", line)) {
        perror("ERROR getMemSize\n");
        return QStringLiteral("3.0.0");
    }
    printf("%s, meminfo:%s\n", "getMemSize", line.toUtf8().constData());
    fflush(stdout);
    return hardwareFromMemTotal(line);
}

QString SystemInfo::getKernelRevision()
{
    QString line;
    if (!firstLineOf(" cat /proc/version  | awk -F '[- ]' '{print $4}' ", line)) {
        LOGE("%s error", "getKernelRevision");
        return QStringLiteral("000");
    }
    printf("%s procVersion:%s\n", "getKernelRevision", line.toUtf8().constData());
    fflush(stdout);
    return revisionFromKernelField(line);
}

QString SystemInfo::getCPUSerial()
{
    QString line;
    if (!firstLineOf("cat /proc/cpuinfo | grep 'Serial' | awk '{print $3}'", line)) {
        LOGE("%s error", "getCPUSerial");
        return QStringLiteral("00000000");
    }
    printf("%s :%s\n", "getCPUSerial", line.toUtf8().constData());
    fflush(stdout);
    return serialFromCpuLine(line);
}

// Neither argument is changed; the result is read back with uniqueId(), which is empty until this
// has run.
void SystemInfo::getUniqueID(std::string& serial, QString& cpuSerial)
{
    const std::string id = makeUniqueID(serial, cpuSerial);
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_uniqueId = id;
    }
    LOGI("%s [%s]", "getUniqueID", id.c_str());
}

std::string SystemInfo::uniqueId() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_uniqueId;
}

// The sync comes first because the kernel drops only clean pages; unwritten ones would stay in
// memory.
void SystemInfo::dropCaches()
{
    CommandRunner::shell("sync;echo 1 > /proc/sys/vm/drop_caches", kCommandTimeoutMs);
    printf("run: sync;echo 1 > /proc/sys/vm/drop_caches\n");
    fflush(stdout);
}
