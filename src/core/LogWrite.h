#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "core/Singleton.h"

class QString;

// The program's log writer. Lines look like
//   [2023-1-13 15:27:11.004211][INFO] [0713]Enter Application
// and go to <dir>/<name>.log, which is rotated into <name>_1.log ...
// <name>_<maxCount>.log once it grows past the size limit.
//
// Every line is one line: whatever a message carries (a file name from the
// network, a stick or the cloud, an SSID, a machine name), its control
// characters are written escaped (\r, \n, \t, \xNN; U+0080..U+009F as
// \uNNNN), so no outside text can end a line or forge one. A message's own
// trailing line end is dropped (the writer ends each line).
//
// Until initialize() has run (and after the exit-time deletion) the writer
// has no file: lines then go to standard error and nothing throws. The
// lines written before the first successful initialize() (warnings of the
// settings loaded before the log) are also held, up to kHeldLines, and
// written into the file once it is open.
class LogWrite {
public:
    enum Level { DBUG = 0, INFO = 1, WARN = 2, ERRO = 3, TEST = 4 };

    LogWrite();
    ~LogWrite();
    LogWrite(const LogWrite&) = delete;
    LogWrite& operator=(const LogWrite&) = delete;

    // Set-up: once, before other threads log. Throws std::runtime_error when
    // the directory cannot be created, is not writable, or the current file
    // cannot be opened.
    int initialize(const std::string& dir, const std::string& name, int level,
                   int maxSize, int maxCount, bool stdOutput);

    int log(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    int log(int level, const std::string& text);
    int log(int level, const QString& text);

    static const char* levelName(int level);
    // The message as the log writes it: control characters escaped, a
    // trailing line end dropped.
    static std::string printable(const char* text, size_t length);
    static constexpr size_t kHeldLines = 200;
    bool isLevelEnabled(int level) const { return level >= m_level; }

    // The current file's path ("" before set-up).
    const std::string& path() const { return m_path; }

private:
    bool openLog();
    void closeLog();
    void checkDirectory();
    int shiftLogFiles();
    long logFileSize() const;
    int writeLog(const char* text, int length);
    int formatPrefix(char* buffer, int level) const;

    std::string m_directory;
    std::string m_baseName;
    std::string m_path;
    int m_level = INFO;
    FILE* m_file = nullptr;
    int m_maxSize = 1048576;
    int m_maxCount = 10;
    bool m_stdOutput = false;
    bool m_opened = false;  // initialize() has succeeded once
    std::vector<std::string> m_held;
    size_t m_heldDropped = 0;
    std::mutex m_lock;
};

template <>
struct SingletonTraits<LogWrite> {
    static constexpr bool destroyLast = true;
};

// Short forms used across the program.
#define LOG_AT(level, ...) Singleton<LogWrite>::instance()->log((level), __VA_ARGS__)
#define LOGD(...) LOG_AT(LogWrite::DBUG, __VA_ARGS__)
#define LOGI(...) LOG_AT(LogWrite::INFO, __VA_ARGS__)
#define LOGW(...) LOG_AT(LogWrite::WARN, __VA_ARGS__)
#define LOGE(...) LOG_AT(LogWrite::ERRO, __VA_ARGS__)
// "<function signature>: H <line>" for an unexpected path.
#define LOG_HERE(level) LOG_AT((level), "%s: H %d", __PRETTY_FUNCTION__, __LINE__)
