/*
 * Writes log lines to a file that is rotated by size, and can echo them to stdout. Log hands each
 * call to the current LogWrite, which drops lines below its level, takes its lock, adds the prefix
 * and calls write() to rotate, open and output. write() and the private helpers take no lock,
 * since the mutex is not recursive. The holder's lock guards only the pointer to the writer; the
 * writer's own lock guards its file and buffer.
 */
#include "netlib/KvsdkLog.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace kvsdk {

// ---- LogWrite ----

LogWrite::~LogWrite()
{
    // Goes through log(), so the farewell obeys the level and opens the file again if close() had
    // closed it. log() has released the lock before closeLog() runs.
    log(INFOR, std::string("Leave LogWrite\n"));
    closeLog();
}

const char* LogWrite::levelName(int level)
{
    switch (level) {
    case DEBUG:
        return "DEBUG";
    case INFOR:
        return "INFOR";
    case WARNING:
        return "WARNING";
    case ERROR:
        return "ERROR";
    default:
        return "UNKNOWN";
    }
}

long long LogWrite::fileSize(const std::string& path)
{
    struct stat st;
    // A missing file counts as empty and any other error gives -1; with a limit of 0 or more,
    // neither makes write() rotate.
    if (stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? 0 : -1;
    return static_cast<long long>(st.st_size);
}

std::string LogWrite::numbered(int i) const
{
    char buf[512];
    snprintf(buf, sizeof buf, "%s/%s_%i.log", m_dir.c_str(), m_name.c_str(), i);
    return buf;
}

int LogWrite::init(const std::string& dir, const std::string& name, int level, int maxSize,
                   int maxFiles, bool echo)
{
    MutexLocker lock(&m_mutex);
    // The open file belongs to the old m_path. If it stayed open, openLog() would find m_file set
    // and go on writing there.
    closeLog();
    m_level = level;
    m_dir = dir;
    m_name = name;
    m_path = dir + "/" + name + ".log";
    m_echo = echo;
    m_maxSize = maxSize;
    m_maxFiles = maxFiles <= 0 ? 1 : maxFiles;
    checkDirectory();
    struct stat st;
    if (stat(m_path.c_str(), &st) == 0) {
        printf("Log: file exist (%s)\n", m_path.c_str());
        shiftLogFiles();
    }
    int rc = openLog();
    if (rc == 0 && isLevelEnabled(m_level)) {
        char line[128];
        int n = snprintf(line, sizeof line, "[%s] Log File Initialize Success: Level (%s)\n",
                         levelName(m_level), levelName(m_level));
        // write() and not log(), which would lock the mutex this thread already holds.
        write(line, static_cast<size_t>(n));
    }
    return rc;
}

int LogWrite::checkDirectory()
{
    if (m_dir.empty())
        return 0;
    // Created with the search bit, so that the directory can be used.
    std::string partial;
    size_t pos = 0;
    // Creates one level after the other: for /a/b/c it tries /a, then /a/b, then, once find gives
    // npos, the whole path. A level that exists already is no error.
    while (pos != std::string::npos) {
        pos = m_dir.find('/', pos + 1);
        partial = m_dir.substr(0, pos);
        if (partial.empty())
            continue;
        if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
            int e = errno;
            printf("Log: create folder(%s) failed, %s\n", m_dir.c_str(), strerror(e));
            return -e;
        }
    }
    if (access(m_dir.c_str(), W_OK) != 0) {
        int e = errno;
        printf("Log: Directory(%s) is not Writable\n", m_dir.c_str());
        return -e;
    }
    return 0;
}

int LogWrite::openLog()
{
    if (m_file)
        return 0;
    // Older content was shifted away before; appending keeps what a
    // reopening after close() would otherwise wipe.
    m_file = fopen(m_path.c_str(), "a");
    if (!m_file) {
        int e = errno;
        printf("Log: fopen file (%s), msg (%s)\n", m_path.c_str(), strerror(e));
        return -e;
    }
    return 0;
}

void LogWrite::closeLog()
{
    if (m_file) {
        fclose(m_file);
        m_file = nullptr;
    }
}

void LogWrite::close()
{
    MutexLocker lock(&m_mutex);
    closeLog();
}

// Works from the highest number down, so that no rename hits a file still to be moved. With
// m_maxFiles 3, _2 is deleted, _1 becomes _2 and the live file becomes _1. The live file must be
// closed first, because an open stream would follow it to its new name. The first failure ends the
// shift with a negative errno.
int LogWrite::shiftLogFiles()
{
    for (int i = m_maxFiles - 1; i >= 1; --i) {
        const std::string from = numbered(i);
        if (access(from.c_str(), F_OK) != 0)
            continue;
        if (i + 1 == m_maxFiles) {
            if (unlink(from.c_str()) != 0) {
                int e = errno;
                printf("Log: unlink file (%s) error, %s\n", from.c_str(), strerror(e));
                return -e;
            }
        } else if (rename(from.c_str(), numbered(i + 1).c_str()) != 0) {
            int e = errno;
            printf("Log: rename file (%s) error, %s\n", from.c_str(), strerror(e));
            return -e;
        }
    }
    if (access(m_path.c_str(), F_OK) == 0) {
        const std::string to = numbered(1);
        if (rename(m_path.c_str(), to.c_str()) != 0) {
            int e = errno;
            printf("Log: rename file (%s) to (%s) error, %s\n", m_path.c_str(), to.c_str(), strerror(e));
            return -e;
        }
    }
    return 0;
}

int LogWrite::write(const char* data, size_t length)
{
    if (!m_path.empty()) {
        // The size is checked before the line is added, so a file can pass the limit by one line:
        // at 1000 bytes with a limit of 1000 the line still goes in, and the next call rotates.
        if (fileSize(m_path) > m_maxSize) {
            closeLog();
            int rc = shiftLogFiles();
            if (rc != 0) {
                printf("Log: shift log file error\n");
                return rc;
            }
            rc = openLog();
            if (rc != 0)
                return rc;
        }
        if (!m_file) {
            int rc = openLog();
            if (rc != 0)
                return rc;
        }
        if (fwrite(data, 1, length, m_file) == length)
            fflush(m_file);
        else
            printf("Log: fail to write log(%.*s)\n", static_cast<int>(length), data);
    }
    if (m_echo) {
        fwrite(data, 1, length, stdout);
        fflush(stdout);
    }
    return 0;
}

int LogWrite::log(int level, const char* format, ...)
{
    if (!isLevelEnabled(level))
        return 0;
    MutexLocker lock(&m_mutex);
    memset(m_buffer, 0, sizeof m_buffer);
    const size_t limit = 1022;  // characters of one line, prefix included
    // The prefix takes n characters and the text gets the rest: "[INFOR] " makes n 8, which leaves
    // 1014 characters for the text and one byte for the terminator.
    int n = snprintf(m_buffer, limit + 1, "[%s] ", levelName(level));
    if (n < 0)
        return -1;
    va_list ap;
    va_start(ap, format);
    vsnprintf(m_buffer + n, limit + 1 - static_cast<size_t>(n), format, ap);
    va_end(ap);
    return write(m_buffer, strlen(m_buffer));
}

int LogWrite::log(int level, const std::string& text)
{
    if (!isLevelEnabled(level))
        return 0;
    MutexLocker lock(&m_mutex);
    std::string line = std::string("[") + levelName(level) + "] " + text;
    return write(line.data(), line.size());
}

// ---- Log ----

namespace {

// Never destroyed: a thread or a static destructor that logs during exit
// finds the holder and its lock intact.
struct Holder {
    Mutex mutex;
    std::shared_ptr<LogWrite> writer;
};

Holder& holder()
{
    static Holder* h = new Holder;
    return *h;
}

}  // namespace

// Hands out a shared copy, so a writer replaced by init() lives until the calls already using it
// are done.
std::shared_ptr<LogWrite> Log::writer()
{
    Holder& h = holder();
    MutexLocker lock(&h.mutex);
    return h.writer;
}

int Log::init(const std::string& dir, const std::string& name, int level, int maxSize, int maxFiles,
              bool echo)
{
    Holder& h = holder();
    std::shared_ptr<LogWrite> old;
    {
        MutexLocker lock(&h.mutex);
        // Only the pointer moves under the lock; the old writer's last file access happens outside
        // it. Until the new writer is set, log() finds none and falls back to stdout.
        old.swap(h.writer);
    }
    // The old writer says goodbye in its own file before the new one shifts
    // the files (they may be the same).
    old.reset();
    auto w = std::make_shared<LogWrite>();
    int rc = w->init(dir, name, level, maxSize, maxFiles, echo);
    {
        MutexLocker lock(&h.mutex);
        // Installed even when its init failed: write() then tries to open the file again for each
        // line.
        h.writer = w;
    }
    return rc;
}

int Log::log(int level, const std::string& text)
{
    auto w = writer();
    if (!w) {
        if (level > 0) {
            fputs(text.c_str(), stdout);
            fflush(stdout);
        }
        return -1;
    }
    return w->log(level, text);
}

int Log::log(int level, const char* format, ...)
{
    char buf[1024];
    va_list ap;
    va_start(ap, format);
    vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    return log(level, std::string(buf));
}

int Log::close()
{
    auto w = writer();
    if (!w)
        return -1;
    w->close();
    return 0;
}

}  // namespace kvsdk
