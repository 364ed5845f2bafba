/*
 * Helpers for strings, processes and threads. The string functions return new values and leave
 * their arguments alone; the process functions use /proc, fork and exec and report errors on
 * stderr. createThread() files a shared end flag for each new thread in a process-wide table,
 * threadEntry() sees to it that the flag is set at the end, and isThreadAlive() looks it up. A
 * lock guards the table; the flags are atomic because ending threads set them without it.
 */
#include "netlib/KvsdkUtils.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

#include <boost/regex.hpp>
#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kvsdk {

namespace {

// The cast is needed because isspace is undefined for negative values other than EOF, and bytes
// from 0x80 up are negative where char is signed.
bool isSpace(char c) { return isspace(static_cast<unsigned char>(c)) != 0; }

// Compares b with the part of a that starts at from. No length is checked here: a must hold at
// least from + b.size() characters, which startsWith() and endsWith() test first.
bool sameChars(const std::string& a, size_t from, const std::string& b, bool caseSensitive)
{
    for (size_t i = 0; i < b.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[from + i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (caseSensitive ? x != y : tolower(x) != tolower(y))
            return false;
    }
    return true;
}

}  // namespace

std::string Utils::trimLeft(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    return text.substr(i);
}

std::string Utils::trimRight(const std::string& text)
{
    size_t n = text.size();
    while (n > 0 && isSpace(text[n - 1]))
        --n;
    return text.substr(0, n);
}

std::string Utils::trim(const std::string& text) { return trimLeft(trimRight(text)); }

std::string Utils::toUpper(const std::string& text)
{
    std::string s = text;
    for (auto& c : s)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Utils::toLower(const std::string& text)
{
    std::string s = text;
    for (auto& c : s)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}

std::vector<std::string> Utils::split(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

std::vector<std::string> Utils::splitByRegex(const std::string& text, const std::string& regex,
                                             bool keepEmpty)
{
    std::vector<std::string> pieces;
    boost::regex re(regex);
    // The -1 selects the text between the matches. "a, ,b" split at "," gives a, an empty piece
    // and b, or only a and b without keepEmpty, since the test follows the trimming.
    boost::sregex_token_iterator it(text.begin(), text.end(), re, -1), end;
    for (; it != end; ++it) {
        std::string piece = trim(*it);
        if (!piece.empty() || keepEmpty)
            pieces.push_back(piece);
    }
    return pieces;
}

// An empty dir stands for the current directory: "" and "x" give "./x", while "/a" and "/a/" both
// give "/a/x". An empty name returns a non-empty dir unchanged.
std::string Utils::joinPath(const std::string& dir, const std::string& name)
{
    if (dir.empty())
        return "./" + name;
    if (dir.back() != '/' && !name.empty())
        return dir + "/" + name;
    return dir + name;
}

bool Utils::startsWith(const std::string& text, const std::string& prefix, bool caseSensitive)
{
    if (prefix.empty())
        return true;
    if (text.size() < prefix.size())
        return false;
    return sameChars(text, 0, prefix, caseSensitive);
}

bool Utils::endsWith(const std::string& text, const std::string& suffix, bool caseSensitive)
{
    if (suffix.empty())
        return true;
    if (text.size() < suffix.size())
        return false;
    return sameChars(text, text.size() - suffix.size(), suffix, caseSensitive);
}

int Utils::killProcessByName(const std::string& name)
{
    DIR* d = opendir("/proc");
    if (!d) {
        int e = errno;
        fprintf(stderr, "src/Utils[%d]: Utils: opendir '/proc' error, %s\n", __LINE__, strerror(e));
        return -e;
    }
    int result = 0;
    while (dirent* entry = readdir(d)) {
        const char* pidText = entry->d_name;
        if (!isdigit(static_cast<unsigned char>(pidText[0])))
            continue;
        char path[300];
        snprintf(path, sizeof path, "/proc/%s/status", pidText);
        // A process may end between readdir() and this call, so a file that does not open is
        // skipped and not reported.
        FILE* f = fopen(path, "r");
        if (!f)
            continue;
        char line[4096] = {};
        bool got = fgets(line, sizeof line, f) != nullptr;
        fclose(f);
        if (!got)
            continue;
        // The first line is "Name:", a tab and the name, so words[1] is the name. The kernel keeps
        // at most 15 characters of it, and the comparison is with that form.
        std::vector<std::string> words = split(line);
        if (words.size() < 2 || words[1] != name)
            continue;
        if (kill(static_cast<pid_t>(atoi(pidText)), SIGKILL) != 0) {
            int e = errno;
            fprintf(stderr, "src/Utils[%d]: Utils: kill SIGKILL %s error, %s\n", __LINE__, pidText,
                    strerror(e));
            result = -e;
        }
    }
    closedir(d);
    return result;
}

int Utils::runCommand(const std::vector<std::string>& argv)
{
    if (argv.empty())
        return 0;
    int pipeFd[2];
    if (pipe2(pipeFd, O_CLOEXEC) != 0) {
        fprintf(stderr, "src/Utils[%d]: system: popen error, %s\n", __LINE__, strerror(errno));
        return -1;
    }
    // Built before fork(): in a threaded process the child should not allocate, as another thread
    // may have held the allocator's lock at that moment. The pointers lead into argv's own
    // strings.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        fprintf(stderr, "src/Utils[%d]: system: popen error, %s\n", __LINE__, strerror(errno));
        close(pipeFd[0]);
        close(pipeFd[1]);
        return -1;
    }
    if (pid == 0) {
        dup2(pipeFd[1], STDOUT_FILENO);
        execvp(args[0], args.data());
        // Reached only when execvp failed. _exit does not flush the stdio buffers copied from the
        // parent; 127 is the shell's code for a command not found.
        _exit(127);
    }
    // While the parent holds a write end, read() would never report end of file.
    close(pipeFd[1]);
    char buf[4096];
    // Draining keeps the child from blocking on a full pipe. The loop ends when the last copy of
    // the write end is closed.
    while (true) {
        ssize_t n = read(pipeFd[0], buf, sizeof buf);
        if (n > 0 || (n < 0 && errno == EINTR))
            continue;
        break;
    }
    close(pipeFd[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            fprintf(stderr, "src/Utils[%d]: system: pclose error, %s\n", __LINE__, strerror(errno));
            return -1;
        }
    }
    // This is the raw wait status: exit code 3 arrives as 768 and prints as return value 3, while
    // death by signal 9 arrives as 9 and prints as 0. Both give -1.
    if (status != 0) {
        fprintf(stderr, "src/Utils[%d]: system: cmd (%s) return status (%d), return value(%d)\n", __LINE__,
                argv[0].c_str(), status, (status >> 8) & 0xff);
        return -1;
    }
    return 0;
}

namespace {

// Threads started by createThread, each with the flag it sets when it ends.
// Never destroyed: threads may still end while the process exits.
struct ThreadTable {
    std::mutex lock;
    std::map<pthread_t, std::shared_ptr<std::atomic<bool>>> ended;
};

ThreadTable& threadTable()
{
    static ThreadTable* table = new ThreadTable;
    return *table;
}

struct ThreadStart {
    void* (*start)(void*);
    void* arg;
    std::shared_ptr<std::atomic<bool>> ended;
};

// Sets the flag when the thread leaves its start routine, by returning, by
// pthread_exit or by cancellation (all of which unwind the stack).
struct EndMark {
    std::shared_ptr<std::atomic<bool>> ended;
    ~EndMark() { ended->store(true); }
};

// Takes ownership of the start block and frees it before calling start, so it does not stay
// allocated for the thread's whole life. mark keeps its own reference to the flag.
void* threadEntry(void* p)
{
    std::unique_ptr<ThreadStart> s(static_cast<ThreadStart*>(p));
    EndMark mark{s->ended};
    void* (*start)(void*) = s->start;
    void* arg = s->arg;
    s.reset();
    return start(arg);
}

}  // namespace

int Utils::createThread(pthread_t* thread, void* (*start)(void*), void* arg, size_t stackSize)
{
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // A refused size is only logged; the thread then gets the default stack size.
    int rc = pthread_attr_setstacksize(&attr, stackSize);
    if (rc != 0)
        fprintf(stderr, "src/Utils[%d]: pthread_attr_setstacksize error %d\n", __LINE__, rc);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    auto* s = new ThreadStart{start, arg, ended};
    ThreadTable& table = threadTable();
    // Held across the creation so that no lookup sees the handle before its
    // flag is in the table.
    std::lock_guard<std::mutex> guard(table.lock);
    rc = pthread_create(thread, &attr, threadEntry, s);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete s;
        return rc;
    }
    // Dropping finished threads keeps the table from growing with each start. It comes before the
    // new entry, as the system may reuse a finished thread's handle.
    for (auto it = table.ended.begin(); it != table.ended.end();) {
        if (it->second->load())
            it = table.ended.erase(it);
        else
            ++it;
    }
    table.ended[*thread] = ended;
    return rc;
}

bool Utils::isThreadAlive(pthread_t thread)
{
    if (thread == pthread_t())
        return false;
    if (pthread_equal(thread, pthread_self()))
        return true;
    ThreadTable& table = threadTable();
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.ended.find(thread);
    return it != table.ended.end() && !it->second->load();
}

std::string Utils::errorText(int code)
{
    return strerror(code < 0 ? -code : code);
}

}  // namespace kvsdk
