/*
 * Exercises the library's log writer, its process and thread helpers, and its Base64 coder against
 * real files, child processes and threads. The log tests write through a writer object or the
 * process-wide facade, let the writer go out of scope, and compare the resulting files byte for
 * byte. Facade calls run in forked children, because initialising it changes state that would
 * otherwise stay in the test process. Files live in a temporary directory made anew for the test,
 * so file lists can be compared whole. The thread tests use gates, joins and bounded polling, so
 * they do not depend on one lucky moment.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "netlib/Base64.h"
#include "netlib/KvsdkLog.h"
#include "netlib/KvsdkUtils.h"
#include "NetPeers.h"
#include "TempDir.h"

using namespace kvsdk;

namespace {

// Directory order is unspecified, so the names are sorted before a whole-list comparison.
// "kvsdk.log" comes before "kvsdk_1.log" because '.' sorts before '_'.
std::vector<std::string> sortedDir(const std::string& dir)
{
    auto names = listDir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Runs fn in a child process with its standard output going to outFile;
// returns fn's result as the child's exit code.
int inChild(const std::string& outFile, const std::function<int()>& fn)
{
    // Text still buffered here would be copied by fork and then flushed by the child into outFile,
    // spoiling the exact comparisons.
    fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        int rc = fn();
        fflush(stdout);
        // _exit skips stdio flushing, static destructors and exit handlers: hence the fflush just
        // before it, and hence no closing line from a log still open in the child.
        _exit(rc & 0xff);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    // An exit code has only 8 bits, so -1 arrives as 255 and the cast to signed char turns it back
    // into -1. A child that ended by a signal gives -100.
    return WIFEXITED(st) ? static_cast<signed char>(WEXITSTATUS(st)) : -100;
}

TEST(KvsdkLog, RotatesKeepingMaxFilesEachAboutMaxSize)
{
    TempDir tmp;
    const std::string dir = tmp.file("var/log");  // created on the way, usable
    // Each line takes 113 bytes: 8 for "[INFOR] ", 4 digits, a space, 99 'x' and the line end.
    // 2000 lines make 226000 bytes, more than five files of 20000 can hold, so the oldest lines
    // must be dropped.
    const int maxSize = 20000;
    const std::string line(99, 'x');
    {
        LogWrite w;
        ASSERT_EQ(0, w.init(dir, "kvsdk", 0, maxSize, 5, false));
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(0, w.log(LogWrite::INFOR, "%04d %s\n", i, line.c_str()));
    }
    // The limit of 5 counts the current file, which leaves numbers 1 to 4 for the older ones.
    EXPECT_EQ((std::vector<std::string>{"kvsdk.log", "kvsdk_1.log", "kvsdk_2.log", "kvsdk_3.log",
                                        "kvsdk_4.log"}),
              sortedDir(dir));
    for (const auto& n : sortedDir(dir)) {
        auto size = LogWrite::fileSize(dir + "/" + n);
        // A file may pass the limit by the line that reaches it, and 120 leaves room for one line
        // of 113 bytes.
        EXPECT_LE(size, maxSize + 120) << n;
        EXPECT_GT(size, 0) << n;
    }
    // newest in kvsdk.log, older lines in the higher numbers
    auto current = splitLines(readFile(dir + "/kvsdk.log"));
    auto older = splitLines(readFile(dir + "/kvsdk_1.log"));
    // Written when the writer is destroyed at the end of its block, so the files must not be read
    // before that.
    EXPECT_EQ("[INFOR] Leave LogWrite", current.back());
    EXPECT_EQ("[INFOR] 1999 " + line, current[current.size() - 2]);
    // The prefix is 8 characters long, so substr(8, 4) is the line number. If the current file
    // starts at 1947, the one before must end with 1946: nothing is lost or doubled at the change,
    // and no start or closing line is written there.
    EXPECT_EQ("[INFOR] " + std::to_string(std::stoi(current[0].substr(8, 4)) - 1) + " " + line,
              older.back());
    struct stat st;
    ASSERT_EQ(0, stat(dir.c_str(), &st));
    EXPECT_EQ(0755u, st.st_mode & 0777) << "the log folder needs its search bit";
}

TEST(KvsdkLog, StartShiftsAnOldFileAndMaxFilesZeroKeepsOne)
{
    TempDir tmp;
    writeFile(tmp.file("kvsdk.log"), "from the last run\n");
    {
        LogWrite w;
        ASSERT_EQ(0, w.init(tmp.path(), "kvsdk", 1, 1000, 0, false));
        // A line below the level is dropped yet counts as success.
        EXPECT_EQ(0, w.log(LogWrite::DEBUG, "below the level\n"));
        EXPECT_EQ(0, w.log(LogWrite::WARNING, "kept\n"));
    }
    EXPECT_EQ("from the last run\n", readFile(tmp.file("kvsdk_1.log")));
    EXPECT_EQ("[INFOR] Log File Initialize Success: Level (INFOR)\n[WARNING] kept\n[INFOR] Leave LogWrite\n",
              readFile(tmp.file("kvsdk.log")));
    // maxFiles 0 is 1: the next start leaves the current file and number 1
    {
        LogWrite w;
        ASSERT_EQ(0, w.init(tmp.path(), "kvsdk", 1, 1000, 0, false));
    }
    // This start moves the file holding "kept" to number 1, in place of the text from the last
    // run. No number 2 appears.
    EXPECT_EQ((std::vector<std::string>{"kvsdk.log", "kvsdk_1.log"}), sortedDir(tmp.path()));
    EXPECT_NE(std::string::npos, readFile(tmp.file("kvsdk_1.log")).find("kept"));
}

TEST(KvsdkLog, LinesAreCutAndTextIsVerbatim)
{
    TempDir tmp;
    LogWrite w;
    ASSERT_EQ(0, w.init(tmp.path(), "t", 0, 1 << 20, 2, false));
    // Closing and deleting the file gets rid of the start line. The next log call opens the file
    // again, so it holds only the two texts written below.
    w.close();
    ::unlink(tmp.file("t.log").c_str());
    const std::string longText(3000, 'y');
    w.log(LogWrite::ERROR, "%s", longText.c_str());
    w.log(LogWrite::DEBUG, std::string("100%d%s\n"));
    auto text = readFile(tmp.file("t.log"));
    // A formatted line is cut to 1022 bytes with its prefix: 8 for "[ERROR] " and 1014 of the 3000
    // 'y'. No line end is added, so the next entry follows directly.
    EXPECT_EQ("[ERROR] " + std::string(1022 - 8, 'y') + "[DEBUG] 100%d%s\n", text);
    // "%" in a text handed to the facade is not read as a format
}

// A child inherits the facade's state through fork, so the first three children see it
// uninitialised only as long as this process itself has not called Log::init.
TEST(KvsdkLog, FacadeBeforeAndAfterInit)
{
    TempDir tmp;
    const std::string out = tmp.file("stdout");
    // before init: DEBUG dropped, INFOR and above printed, -1 either way
    EXPECT_EQ(-1, inChild(out, [] { return Log::log(0, "debug line\n"); }));
    EXPECT_EQ("", readFile(out));
    EXPECT_EQ(-1, inChild(out, [] { return Log::log(1, "%s", "info line\n"); }));
    EXPECT_EQ("info line\n", readFile(out));
    EXPECT_EQ(-1, inChild(out, [] { return Log::close(); }));

    // after init, with echo: the file and standard output get the same line
    const std::string dir = tmp.file("logs");
    EXPECT_EQ(0, inChild(out, [&] {
                  if (Log::init(dir, "kvsdk", 0, 1048576, 5, true) != 0)
                      return 1;
                  std::thread t([] { Log::log(3, "%s %d%%\n", "from a thread", 5); });
                  t.join();
                  return Log::log(0, std::string("50%s done\n")) | Log::close();
              }));
    // a second init on the same files: the old writer's last line is in the
    // shifted file, the new file starts clean
    EXPECT_EQ(0, inChild(tmp.file("stdout2"), [&] {
                  // Each init shifts the existing files up by one. The earlier child's file goes
                  // to number 1 and then to number 2, while the file of the first init here,
                  // closed by the second, ends as number 1.
                  Log::init(dir, "kvsdk", 1, 1048576, 5, false);
                  Log::init(dir, "kvsdk", 1, 1048576, 5, false);
                  return Log::log(1, "second\n");
              }));
    EXPECT_EQ("[INFOR] Log File Initialize Success: Level (INFOR)\n[INFOR] second\n", readFile(dir + "/kvsdk.log"));
    EXPECT_EQ("[INFOR] Log File Initialize Success: Level (INFOR)\n[INFOR] Leave LogWrite\n",
              readFile(dir + "/kvsdk_1.log"));
    auto fileText = readFile(dir + "/kvsdk_2.log");
    EXPECT_EQ("[DEBUG] Log File Initialize Success: Level (DEBUG)\n[ERROR] from a thread 5%\n"
              "[DEBUG] 50%s done\n",
              fileText);
    // The start line is echoed too, so both texts match in full. The later child writes to
    // "stdout2" because reusing this file would truncate it.
    EXPECT_EQ(fileText, readFile(out));
}

TEST(KvsdkUtils, TextHelpers)
{
    // An empty folder becomes ".", an empty name returns the folder unchanged, and a slash already
    // at the end is not doubled.
    struct J {
        const char* dir;
        const char* name;
        const char* joined;
    } joins[] = {{"", "a", "./a"}, {"d/", "a", "d/a"}, {"d", "", "d"}, {"d", "a", "d/a"}, {"/", "x", "/x"}};
    for (const auto& j : joins)
        EXPECT_EQ(j.joined, Utils::joinPath(j.dir, j.name)) << j.dir << "+" << j.name;

    // An empty affix matches at both ends, and one longer than the text matches at neither. With
    // caseSensitive false, ".svgx" matches the end of "Tessel.SVGX".
    struct A {
        const char* text;
        const char* affix;
        bool caseSensitive;
        bool starts;
        bool ends;
    } affixes[] = {
        {"Tessel6K.svgx", "", true, true, true},        {"abc", "abc", true, true, true},
        {"abc", "abcd", true, false, false},            {"Tessel.SVGX", ".svgx", false, false, true},
        {"Tessel.SVGX", ".svgx", true, false, false},    {"TESSEL.svgx", "tes", false, true, false},
        {"", "a", false, false, false},
    };
    for (const auto& a : affixes) {
        EXPECT_EQ(a.starts, Utils::startsWith(a.text, a.affix, a.caseSensitive)) << a.text << " " << a.affix;
        EXPECT_EQ(a.ends, Utils::endsWith(a.text, a.affix, a.caseSensitive)) << a.text << " " << a.affix;
    }

    EXPECT_EQ("a b", Utils::trim(" \t a b \n"));
    EXPECT_EQ("a b \n", Utils::trimLeft(" \t a b \n"));
    EXPECT_EQ(" \t a b", Utils::trimRight(" \t a b \n"));
    EXPECT_EQ("ABC1", Utils::toUpper("aBc1"));
    EXPECT_EQ("abc1", Utils::toLower("aBc1"));
    EXPECT_EQ((std::vector<std::string>{"a", "bb", "c"}), Utils::split("  a\tbb \n c "));
    // Pieces are trimmed, so " b" gives "b". The last argument decides whether the empty piece
    // between the two commas is kept.
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), Utils::splitByRegex("a, b,,c", "[,;]", false));
    EXPECT_EQ((std::vector<std::string>{"a", "b", "", "c"}), Utils::splitByRegex("a, b,,c", "[,;]", true));
    EXPECT_EQ((std::vector<std::string>{"key", "value"}), Utils::splitByRegex("key = value", "=", false));
    // The error is passed negated, as a call returning -errno would give it.
    EXPECT_EQ(strerror(ENOENT), Utils::errorText(-ENOENT));
}

TEST(KvsdkUtils, CommandsRunWithoutAShell)
{
    TempDir tmp;
    // One path containing a semicolon. A shell would split it and run touch on "pwned"; passed as
    // a single argument, it only names nested folders.
    const std::string hostile = tmp.file("a; touch ") + tmp.file("pwned");
    EXPECT_EQ(0, Utils::runCommand({"mkdir", "-p", hostile}));
    EXPECT_TRUE(fileExists(hostile));
    EXPECT_FALSE(fileExists(tmp.file("pwned")));
    // A failing command gives -1, not its own exit code, the same result as a program that cannot
    // be started.
    EXPECT_EQ(-1, Utils::runCommand({"sh", "-c", "exit 3"}));
    EXPECT_EQ(-1, Utils::runCommand({"/no/such/program"}));
    // 100000 bytes are more than the 65536 a Linux pipe holds by default, so without a reader the
    // child would block on its write and never end.
    EXPECT_EQ(0, Utils::runCommand({"sh", "-c", "head -c 100000 /dev/zero"})) << "output is drained";
    EXPECT_EQ(0, Utils::runCommand({}));
}

TEST(KvsdkUtils, KillByNameAndThreadsWithAStack)
{
    TempDir tmp;
    // a process with a name nobody else uses
    char name[16];
    // At most 8 characters, well within the 15 that Linux keeps of a process name; pid 123456
    // gives "kvk23456".
    snprintf(name, sizeof name, "kvk%d", static_cast<int>(getpid() % 100000));
    const std::string prog = tmp.file(name);
    // A hard link fails when the temporary directory is on another file system, and then the
    // program is copied.
    ASSERT_EQ(0, ::link("/bin/sleep", prog.c_str()) == 0 ? 0 : netpeers::run({"cp", "/bin/sleep", prog}));
    netpeers::Child child;
    ASSERT_TRUE(child.start({prog, "30"}, ""));
    // Until the child has executed the program it still carries the test's name, and a kill by
    // name would miss it. The wait is limited to about a second.
    for (int i = 0; i < 100; ++i) {
        if (readFile("/proc/" + std::to_string(child.pid()) + "/status").find(name) != std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(0, Utils::killProcessByName(name));
    bool gone = false;
    // The program would sleep for 30 seconds, so an end within these two seconds comes from the
    // kill.
    for (int i = 0; i < 200 && !gone; ++i) {
        gone = !child.alive();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone);

    pthread_t t;
    // Static, so that the lambda can write it without a capture; only a lambda without captures
    // converts to the plain function pointer a thread start takes.
    static size_t seen = 0;
    auto fn = [](void*) -> void* {
        pthread_attr_t a;
        // Reads the attributes of the running thread, so the size checked is the one really in
        // force and not just the one asked for.
        pthread_getattr_np(pthread_self(), &a);
        pthread_attr_getstacksize(&a, &seen);
        pthread_attr_destroy(&a);
        return nullptr;
    };
    ASSERT_EQ(0, Utils::createThread(&t, fn, nullptr, 1 << 20));
    pthread_join(t, nullptr);
    EXPECT_EQ(static_cast<size_t>(1 << 20), seen);
}

// Liveness of the library's threads is kept by the threads themselves: no
// handle is ever signalled, so a joined or detached thread that is gone
// cannot be mistaken for a live one or crash the test.
TEST(KvsdkUtils, ThreadLivenessWithoutSignals)
{
    EXPECT_FALSE(Utils::isThreadAlive(pthread_t()));
    // The calling thread counts as alive although the library did not start it.
    EXPECT_TRUE(Utils::isThreadAlive(pthread_self()));

    // The mutex guards both flags. The thread uses this object on the test's stack, so it must be
    // joined before the test returns.
    struct Gate {
        std::mutex m;
        std::condition_variable cv;
        bool open = false;
        bool selfAlive = false;
    } gate;
    auto waiter = [](void* p) -> void* {
        auto* g = static_cast<Gate*>(p);
        std::unique_lock<std::mutex> l(g->m);
        g->selfAlive = Utils::isThreadAlive(pthread_self());
        // The predicate covers a gate opened before the wait begins; a bare wait would miss that
        // notification and block for good.
        g->cv.wait(l, [g] { return g->open; });
        return nullptr;
    };
    // Polls for up to about 5 seconds, since a detached thread cannot be joined.
    auto waitUntilGone = [](pthread_t t) {
        for (int i = 0; i < 5000 && Utils::isThreadAlive(t); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return !Utils::isThreadAlive(t);
    };

    // Joinable: alive while it waits, not after it ended and was joined.
    pthread_t t;
    ASSERT_EQ(0, Utils::createThread(&t, waiter, &gate, 1 << 20));
    // The new thread may not have run yet, so it has to be known by the time createThread returns.
    EXPECT_TRUE(Utils::isThreadAlive(t));
    {
        std::lock_guard<std::mutex> l(gate.m);
        gate.open = true;
    }
    gate.cv.notify_all();
    pthread_join(t, nullptr);
    EXPECT_FALSE(Utils::isThreadAlive(t));
    EXPECT_TRUE(gate.selfAlive);

    // Detached: it ends on its own.
    pthread_t d;
    ASSERT_EQ(0, Utils::createThread(&d, [](void*) -> void* { return nullptr; }, nullptr, 1 << 20));
    pthread_detach(d);
    EXPECT_TRUE(waitUntilGone(d));

    // Cancelled inside a wait.
    pthread_t c;
    // Cancellation ends the thread inside pause, a cancellation point, so the start function never
    // returns. Recording the end must therefore not depend on that return.
    ASSERT_EQ(0, Utils::createThread(&c, [](void*) -> void* {
        for (;;)
            ::pause();
        return nullptr;
    }, nullptr, 1 << 20));
    EXPECT_TRUE(Utils::isThreadAlive(c));
    pthread_cancel(c);
    pthread_join(c, nullptr);
    EXPECT_FALSE(Utils::isThreadAlive(c));

    // A thread the library did not start is not known to it.
    std::thread other([] {});
    // Taken before the join, because a joined std::thread no longer holds its handle.
    pthread_t foreign = other.native_handle();
    other.join();
    EXPECT_FALSE(Utils::isThreadAlive(foreign));

    // Many short threads in a row: the table does not keep their ends.
    for (int i = 0; i < 200; ++i) {
        pthread_t s;
        ASSERT_EQ(0, Utils::createThread(&s, [](void*) -> void* { return nullptr; }, nullptr, 1 << 16));
        pthread_join(s, nullptr);
        // A new thread can be given the same handle value as one already joined, so an entry left
        // behind would soon be taken for another thread.
        EXPECT_FALSE(Utils::isThreadAlive(s));
    }
}

TEST(KvsdkUtils, VersionRecord)
{
    Version v;
    EXPECT_EQ(1, v.majorVersion);
    EXPECT_EQ(0, v.minorVersion);
    EXPECT_EQ(0, v.patchVersion);
    EXPECT_EQ(20200225, v.date);
}

TEST(Base64, Rfc4648VectorsAndDecodingStops)
{
    // The lengths 0 to 6 cover each remainder by 3: one byte left over gives two characters and
    // "==", two give three characters and "=".
    struct V {
        const char* plain;
        const char* coded;
    } vectors[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                   {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& v : vectors) {
        // Starts with other text to show that the result replaces the string and is not appended.
        std::string out = "old";
        EXPECT_EQ(0, base64Encode(v.plain, static_cast<int>(strlen(v.plain)), out));
        EXPECT_EQ(v.coded, out);
        EXPECT_EQ(0, base64Decode(v.coded, out));
        EXPECT_EQ(v.plain, out);
    }
    std::string out;
    // Decoding ends at the first character outside the alphabet and keeps the bytes before it, so
    // the second group is ignored.
    base64Decode("Zm9v!Zm9v", out);
    EXPECT_EQ("foo", out);
    base64Decode("Zm8", out);  // a final group of 3 without padding
    EXPECT_EQ("fo", out);
    base64Decode("Zm9vY", out);  // a lone last character carries no byte
    EXPECT_EQ("foo", out);
    base64Decode("Zg==Zm9v", out);  // nothing after "=" counts
    EXPECT_EQ("f", out);
    EXPECT_TRUE(isBase64Char('+'));
    EXPECT_TRUE(isBase64Char('/'));
    EXPECT_TRUE(isBase64Char('z'));
    EXPECT_FALSE(isBase64Char('='));
    EXPECT_FALSE(isBase64Char('-'));
}

TEST(Base64, RoundTripAgreesWithCoreutils)
{
    TempDir tmp;
    // 1048576 bytes leave a remainder of 1 when divided by 3, so the coded text ends in "==".
    const std::string data = netpeers::randomBytes(1 << 20, 42);
    writeFile(tmp.file("data"), data);
    // The paths go in as $1 and $2, so the shell does not parse them; the second "sh" fills $0.
    // -w0 turns off line wrapping, which would otherwise make the texts differ.
    ASSERT_EQ(0, netpeers::run({"sh", "-c", "base64 -w0 \"$1\" > \"$2\"", "sh", tmp.file("data"),
                                tmp.file("coded")}));
    std::string coded;
    base64Encode(data.data(), static_cast<int>(data.size()), coded);
    // Compared inside EXPECT_TRUE so that a mismatch does not print more than a megabyte of text.
    EXPECT_TRUE(coded == readFile(tmp.file("coded")));
    std::string back;
    base64Decode(coded, back);
    EXPECT_TRUE(back == data);
}

TEST(Base64, CloudSnapshotFollowsTheCallbacksFile)
{
    TempDir tmp;
    writeFile(tmp.file("snap.png"), "foobar");
    CloudSnapshot snap;
    EXPECT_EQ(0, snap.refresh());  // no callback: empty
    EXPECT_EQ("", snap.get());

    // Static, so the callback can read it without a capture; changing it between refreshes shows
    // that the callback is asked again each time.
    static std::string path;
    snap.setCallback([](void*, std::string& p) -> std::string* {
        p = path;
        return &p;
    }, nullptr);
    path = tmp.file("snap.png");
    EXPECT_EQ(0, snap.refresh());
    EXPECT_EQ("Zm9vYmFy", snap.get());
    path = tmp.file("missing.png");
    // A missing file still returns 0 but clears the earlier text, so an old picture is not served
    // again.
    EXPECT_EQ(0, snap.refresh());
    EXPECT_EQ("", snap.get());
    path = "";
    EXPECT_EQ(0, snap.refresh());
    EXPECT_EQ("", snap.get());
}

}  // namespace
