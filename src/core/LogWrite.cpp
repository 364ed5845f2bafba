/*
 * Turns messages into single timestamped lines and appends them to a file that is rotated by size.
 * The log overloads drop messages below the configured level, build the prefix in a per-thread
 * buffer, escape the text and pass the finished line to writeLog, which takes m_lock for the
 * output. An empty m_path sends lines to standard error instead. Rotation has a fixed order: close
 * the file, shift the numbered names, open a new one.
 */
#include "core/LogWrite.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include <pthread.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <QString>

namespace {
constexpr int kLineSize = 1024;
// One buffer per thread, so prefixes and messages are formatted without holding m_lock.
thread_local char t_line[kLineSize];

bool pathExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}
}  // namespace

LogWrite::LogWrite() = default;

LogWrite::~LogWrite()
{
    // Must come before the lock: log reaches writeLog, which takes m_lock itself, and one thread
    // cannot lock a std::mutex twice.
    log(INFO, "Leave LogWrite");
    std::lock_guard<std::mutex> g(m_lock);
    closeLog();
}

const char* LogWrite::levelName(int level)
{
    switch (level) {
    case DBUG: return "DBUG";
    case INFO: return "INFO";
    case WARN: return "WARN";
    case ERRO: return "ERRO";
    case TEST: return "TEST";
    default: return "";
    }
}

int LogWrite::initialize(const std::string& dir, const std::string& name, int level,
                         int maxSize, int maxCount, bool stdOutput)
{
    m_level = level;
    m_directory = dir;
    m_baseName = name;
    m_path = dir + "/" + name + ".log";
    m_maxCount = maxCount < 1 ? 1 : maxCount;
    m_stdOutput = stdOutput;
    m_maxSize = maxSize;

    try {
        checkDirectory();
        // Opening truncates, so a log left by an earlier run is moved to _1 first.
        if (pathExists(m_path)) {
            std::printf("shift log files\n");
            std::fflush(stdout);
            shiftLogFiles();
        }
        std::lock_guard<std::mutex> g(m_lock);
        if (!openLog())
            throw std::runtime_error("Open Log File Error");
    } catch (...) {
        // Back to the unconfigured state: later lines go to standard error.
        m_path.clear();
        throw;
    }
    log(m_level, "Log File Initialize Success: Level (%s), %sSTD-Output", levelName(m_level),
        m_stdOutput ? "" : "No-");
    // The held lines are taken out under the lock but written after its release, because writeLog
    // locks m_lock again. Setting m_opened in the same step ends the holding of lines.
    std::vector<std::string> held;
    size_t dropped = 0;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_opened = true;
        held.swap(m_held);
        dropped = m_heldDropped;
        m_heldDropped = 0;
    }
    if (!held.empty())
        log(WARN, "Lines written before the log was open (%zu, %zu more not kept):", held.size(), dropped);
    // Straight to writeLog: these lines already end in a newline and carry their prefix, with the
    // time they were first logged.
    for (const std::string& line : held)
        writeLog(line.data(), static_cast<int>(line.size()));
    return 0;
}

int LogWrite::formatPrefix(char* buffer, int level) const
{
    struct timeval tv;
    ::gettimeofday(&tv, nullptr);
    struct tm tmv;
    ::localtime_r(&tv.tv_sec, &tmv);
    int n = std::snprintf(buffer, kLineSize - 1, "[%d-%d-%d %02d:%02d:%02d.%06d]",
                          tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday, tmv.tm_hour,
                          tmv.tm_min, tmv.tm_sec, static_cast<int>(tv.tv_usec));
    if (n < 0)
        n = 0;
    unsigned long tid = static_cast<unsigned long>(pthread_self());
    int m = std::snprintf(buffer + n, kLineSize - 1 - n, "[%s] [%04d]", levelName(level),
                          static_cast<int>(tid % 10000));
    if (m < 0)
        m = 0;
    int total = n + m;
    return total < kLineSize - 1 ? total : kLineSize - 1;
}

std::string LogWrite::printable(const char* text, size_t length)
{
    // The writer ends the line itself: a message's own line end goes.
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
        --length;
    std::string out;
    out.reserve(length);
    char hex[8];
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else if (c == 0xC2 && i + 1 < length && static_cast<unsigned char>(text[i + 1]) >= 0x80
                   && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // A control character of the second range (NEL, CSI, ...) in UTF-8.
            std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned char>(text[i + 1]));
            out += hex;
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int LogWrite::log(int level, const char* format, ...)
{
    if (level < m_level)
        return 0;
    std::memset(t_line, 0, sizeof t_line);
    int prefix = formatPrefix(t_line, level);
    // Room for the message, its NUL included: a message is cut at 1023
    // bytes less the prefix before its control characters are escaped.
    int room = kLineSize - 1 - prefix;
    // With a 40-byte prefix room is 983, so vsnprintf stores at most 982 message bytes and the
    // NUL.
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(t_line + prefix, room, format, ap);
    va_end(ap);
    std::string line(t_line, prefix);
    line += printable(t_line + prefix, std::strlen(t_line + prefix));
    line += '\n';
    return writeLog(line.data(), static_cast<int>(line.size()));
}

// The text is taken literally, so a % in it has no effect, and t_line holds only the prefix, so a
// long text is not cut.
int LogWrite::log(int level, const std::string& text)
{
    if (level < m_level)
        return 0;
    int prefix = formatPrefix(t_line, level);
    std::string line(t_line, prefix);
    line += printable(text.data(), text.size());
    line += '\n';
    return writeLog(line.data(), static_cast<int>(line.size()));
}

int LogWrite::log(int level, const QString& text)
{
    // UTF-8, so machine names and translated texts survive.
    return log(level, text.toUtf8().toStdString());
}

// Zero for a file that does not exist and -1 for another stat error; neither exceeds a
// non-negative limit, so neither starts a rotation.
long LogWrite::logFileSize() const
{
    struct stat st;
    if (::stat(m_path.c_str(), &st) != 0)
        return errno == ENOENT ? 0 : -1;
    return static_cast<long>(st.st_size);
}

int LogWrite::writeLog(const char* text, int length)
{
    std::lock_guard<std::mutex> g(m_lock);
    if (m_path.empty()) {
        // Not set up (or already gone): never lose the line silently, never
        // throw from a log call.
        std::fwrite(text, 1, length, stderr);
        if (!m_opened) {
            if (m_held.size() < kHeldLines)
                m_held.emplace_back(text, static_cast<size_t>(length));
            else
                ++m_heldDropped;
        }
        return 0;
    }
    long size = logFileSize();
    // The size is tested before the write, so a file may pass the limit by its last line: at
    // 1048570 bytes with a limit of 1048576, a 100-byte line still goes in and the next line
    // rotates.
    if (size > m_maxSize) {
        // An open stream would follow the renamed file, and openLog does nothing while m_file is
        // set.
        closeLog();
        int r = shiftLogFiles();
        if (r < 0) {
            std::printf("LogWrite, Shift Log File Fail\n");
            return r;
        }
        openLog();
    }
    if (!m_file && !openLog())
        return 0;
    size_t items = std::fwrite(text, length, 1, m_file);
    if (items == 1) {
        // The flush makes the line visible to stat, on which the next call's size check depends.
        std::fflush(m_file);
    } else {
        std::printf("LogWriter, Fail to write log(%s)\n", text);
    }
    if (m_stdOutput) {
        std::fwrite(text, 1, length, stdout);
        std::fflush(stdout);
    }
    return static_cast<int>(items);
}

int LogWrite::shiftLogFiles()
{
    char from[512];
    char to[512];
    // From the highest number down, so that each target name is already free: with m_maxCount 3,
    // _3 is deleted, _2 becomes _3 and _1 becomes _2. Gaps are skipped. The current file then
    // takes _1.
    for (int i = m_maxCount; i >= 1; --i) {
        std::snprintf(from, sizeof from, "%s/%s_%i.log", m_directory.c_str(), m_baseName.c_str(), i);
        if (!pathExists(from))
            continue;
        if (i == m_maxCount) {
            if (::unlink(from) != 0) {
                std::printf("LogWriter, unlink file (%s) error\n", from);
                return -errno;
            }
        } else {
            std::snprintf(to, sizeof to, "%s/%s_%i.log", m_directory.c_str(), m_baseName.c_str(), i + 1);
            if (::rename(from, to) != 0) {
                std::printf("LogWriter, rename file (%s) error\n", from);
                return -errno;
            }
        }
    }
    if (pathExists(m_path)) {
        std::snprintf(to, sizeof to, "%s/%s_%i.log", m_directory.c_str(), m_baseName.c_str(), 1);
        if (::rename(m_path.c_str(), to) != 0)
            return -errno;
    }
    return 0;
}

bool LogWrite::openLog()
{
    if (m_file)
        return true;
    m_file = std::fopen(m_path.c_str(), "w");
    if (!m_file) {
        std::printf("LogWriter::openLog, Fail to open log file(%s)\n", m_path.c_str());
        return false;
    }
    return true;
}

// The caller holds m_lock. Clearing m_file lets openLog open again and makes a second call do
// nothing.
void LogWrite::closeLog()
{
    if (m_file) {
        std::fflush(m_file);
        std::fclose(m_file);
        m_file = nullptr;
    }
}

void LogWrite::checkDirectory()
{
    if (m_directory.empty())
        return;
    char msg[128];
    if (!pathExists(m_directory)) {
        // mkdir makes one level only, so the parent directory must already exist.
        if (::mkdir(m_directory.c_str(), 0755) != 0) {
            std::snprintf(msg, sizeof msg, "LogWriter: create folder(%s) failed\n", m_directory.c_str());
            throw std::runtime_error(msg);
        }
    }
    if (::access(m_directory.c_str(), W_OK) != 0) {
        std::snprintf(msg, sizeof msg, "LogWriter: Directory(%s) is not Writable\n", m_directory.c_str());
        throw std::runtime_error(msg);
    }
}
