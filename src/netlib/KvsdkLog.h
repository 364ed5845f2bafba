#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "netlib/KvsdkMutex.h"

// The network library's own log, beside the program's log: plain lines
// "[LEVEL] text" without time stamps in rotating files <dir>/<name>.log,
// <name>_1.log ... <name>_<maxFiles-1>.log.
namespace kvsdk {

class LogWrite {
public:
    enum Level { DEBUG = 0, INFOR = 1, WARNING = 2, ERROR = 3 };

    LogWrite() = default;
    ~LogWrite();
    LogWrite(const LogWrite&) = delete;
    LogWrite& operator=(const LogWrite&) = delete;

    // 0, or a negative errno when the file cannot be opened.
    int init(const std::string& dir, const std::string& name, int level, int maxSize, int maxFiles,
             bool echo);
    // printf-style; the line (prefix included) is cut to 1022 characters.
    int log(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // A ready text, written unchanged.
    int log(int level, const std::string& text);
    int write(const char* data, size_t length);
    void closeLog();  // caller holds the lock, or no other thread logs
    void close();     // closeLog under the writer's lock

    static const char* levelName(int level);
    bool isLevelEnabled(int level) const { return level >= m_level; }
    static long long fileSize(const std::string& path);

private:
    int openLog();
    int checkDirectory();
    int shiftLogFiles();
    std::string numbered(int i) const;

    std::string m_dir;
    std::string m_name;
    std::string m_path;
    int m_level = 1;
    bool m_echo = true;
    FILE* m_file = nullptr;
    int m_maxSize = 1048576;
    int m_maxFiles = 10;
    char m_buffer[1024] = {};
    Mutex m_mutex;
};

// Process-wide facade over one LogWrite. Callable from any thread; the
// holder lives until the process ends (nothing is torn down by static
// destructors, so logging stays safe during exit).
class Log {
public:
    static int init(const std::string& dir, const std::string& name, int level, int maxSize,
                    int maxFiles, bool echo);
    static int log(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static int log(int level, const std::string& text);
    // Closes the writer's file; -1 when there is no writer.
    static int close();

private:
    static std::shared_ptr<LogWrite> writer();
};

}  // namespace kvsdk
