#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <pthread.h>

namespace kvsdk {

// The library's version: 1.0.0 of 2020-02-25 (the date as yyyymmdd).
struct Version {
    int majorVersion = 1;
    int minorVersion = 0;
    int patchVersion = 0;
    int date = 20200225;
};

// String, process and thread helpers of the network library.
class Utils {
public:
    static std::string trimLeft(const std::string& text);
    static std::string trimRight(const std::string& text);
    static std::string trim(const std::string& text);
    static std::string toUpper(const std::string& text);
    static std::string toLower(const std::string& text);
    // Words of the text, split at runs of white space.
    static std::vector<std::string> split(const std::string& text);
    // Pieces between matches of a regular expression, each trimmed; empty
    // pieces only when keepEmpty.
    static std::vector<std::string> splitByRegex(const std::string& text, const std::string& regex,
                                                 bool keepEmpty);
    static std::string joinPath(const std::string& dir, const std::string& name);
    // caseSensitive false compares without regard to case.
    static bool startsWith(const std::string& text, const std::string& prefix, bool caseSensitive);
    static bool endsWith(const std::string& text, const std::string& suffix, bool caseSensitive);
    // SIGKILL to every process with this name (from /proc/<pid>/status);
    // 0, or the negative errno of the last failed kill.
    static int killProcessByName(const std::string& name);
    // Runs argv[0] with the arguments as they are (no shell), discards its
    // output and waits: 0 when it exited with status 0, else -1. An empty
    // vector returns 0 at once.
    static int runCommand(const std::vector<std::string>& argv);
    // A POSIX thread with the given stack size; pthread_create's result.
    // Every thread of this library is started here, with its size stated by
    // its owner (the library stands without the core's PThread).
    static int createThread(pthread_t* thread, void* (*start)(void*), void* arg, size_t stackSize);
    // Whether the thread is still running. Known are the calling thread and
    // the threads started with createThread, which mark their own end (also
    // when cancelled); false for a zero handle, a finished thread and any
    // other handle. No signal is sent: a handle of a thread that is gone
    // may not be handed to pthread_kill.
    static bool isThreadAlive(pthread_t thread);
    static std::string errorText(int code);
};

}  // namespace kvsdk
