/*
 * Runs the log writer against real files in temporary directories and checks what ends up in them.
 * A test makes a fresh writer, calls initialize with directory, base name, level, size limit,
 * number of old files and echo flag, logs some lines, then reads the file back. A successful
 * initialize writes a start line of its own, so the logged text begins at index 1 of the lines
 * read. Until initialize succeeds, lines go to standard error and are also held for the file,
 * which is why those tests capture that stream.
 */
#include <regex>
#include <stdexcept>

#include <gtest/gtest.h>

#include <QString>

#include "core/LogWrite.h"
#include "TempDir.h"

namespace {

// Group 1 is the level tag, which may be empty, and group 2 is the text after the four-digit
// field. Month and day may have one digit, while the time is padded and carries six decimals. In
// this regex grammar a dot matches neither CR nor LF, so a line holding a raw one fails the match.
const std::regex kPrefix(R"(^\[\d{4}-\d{1,2}-\d{1,2} \d\d:\d\d:\d\d\.\d{6}\]\[([A-Z]*)\] \[\d{4}\](.*)$)");

std::vector<std::string> logLines(const TempDir& dir, const std::string& name = "Tessel6K.log")
{
    return splitLines(readFile(dir.file(name)));
}

TEST(LogWrite, InitialisationLineHasTheExactLayout)
{
    struct Case {
        int level;
        bool echo;
        const char* text;
    } cases[] = {
        {1, false, "Log File Initialize Success: Level (INFO), No-STD-Output"},
        {0, false, "Log File Initialize Success: Level (DBUG), No-STD-Output"},
        {3, true, "Log File Initialize Success: Level (ERRO), STD-Output"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        LogWrite log;
        // The capture has to begin before initialize, because the start line is echoed from inside
        // that call.
        testing::internal::CaptureStdout();
        ASSERT_EQ(0, log.initialize(dir.path(), "Tessel6K", c.level, 5242880, 15, c.echo));
        std::string out = testing::internal::GetCapturedStdout();
        auto lines = logLines(dir);
        ASSERT_EQ(1u, lines.size());
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[0], m, kPrefix)) << lines[0];
        EXPECT_EQ(LogWrite::levelName(c.level), m[1].str());
        EXPECT_EQ(c.text, m[2].str());
        // The echo prints the line as written, and nothing else.
        EXPECT_EQ(c.echo ? lines[0] + "\n" : std::string(), out);
    }
}

TEST(LogWrite, LevelsFilterAndTag)
{
    // A line is written when its level is at least the configured one: 1 against 1 passes, 2
    // against 3 does not. Levels outside the named range, such as 5 and -1, are still written when
    // they pass the filter, but with an empty tag.
    struct Case {
        int configured;
        int level;
        bool written;
        const char* tag;
    } cases[] = {
        {1, 0, false, ""},     {1, 1, true, "INFO"}, {1, 2, true, "WARN"}, {1, 3, true, "ERRO"},
        {1, 4, true, "TEST"},  {1, 5, true, ""},     {0, 0, true, "DBUG"}, {-3, -1, true, ""},
        {3, 2, false, ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        LogWrite log;
        ASSERT_EQ(0, log.initialize(dir.path(), "t", c.configured, 1 << 20, 3, false));
        int r = log.log(c.level, "value %d", 42);
        auto lines = logLines(dir, "t.log");
        SCOPED_TRACE(testing::Message() << "configured " << c.configured << " level " << c.level);
        if (!c.written) {
            EXPECT_EQ(0, r);
            EXPECT_EQ(1u, lines.size());
            continue;
        }
        EXPECT_EQ(1, r);
        ASSERT_EQ(2u, lines.size());
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[1], m, kPrefix)) << lines[1];
        EXPECT_EQ(c.tag, m[1].str());
        EXPECT_EQ("value 42", m[2].str());
    }
}

TEST(LogWrite, PrintfLinesAreCutAt1023BytesTextLinesAreNot)
{
    TempDir dir;
    LogWrite log;
    ASSERT_EQ(0, log.initialize(dir.path(), "t", 1, 1 << 20, 3, false));
    std::string longText(5000, 'x');
    // The same 5000 characters go in twice: through the printf form, which cuts them, and through
    // the std::string form, which keeps them all. The std::string form also takes percent signs as
    // plain text, as the next call shows.
    log.log(1, "%s", longText.c_str());
    log.log(1, longText);
    log.log(1, std::string("100% sure %s %d"));
    log.log(1, QString::fromUtf8("打印机 Ünïcode"));

    std::string data = readFile(dir.file("t.log"));
    auto lines = splitLines(data);
    ASSERT_EQ(5u, lines.size());
    EXPECT_EQ(1022u, lines[1].size());  // 1023 with its newline
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[1], m, kPrefix));
    EXPECT_EQ(std::string(m[2].length(), 'x'), m[2].str());
    EXPECT_NE(std::string::npos, lines[2].find(longText));
    EXPECT_EQ("100% sure %s %d", lines[3].substr(lines[3].size() - 15));
    EXPECT_NE(std::string::npos, lines[4].find("打印机 Ünïcode"));
}

// Whatever text a line carries (a file name from a client, a stick or the
// cloud, an SSID), through any of the writer's entries, it stays one line:
// control characters are written escaped, a trailing line end is dropped.
TEST(LogWrite, OutsideTextCannotEndOrForgeALine)
{
    struct Row {
        std::string text;
        std::string shown;
    } rows[] = {
        {"name\r[2026-1-1 00:00:00.000000][ERRO] [0001]forged", "name\\r[2026-1-1 00:00:00.000000][ERRO] [0001]forged"},
        {"a\nb", "a\\nb"},
        {"tab\there", "tab\\there"},
        {std::string("esc\x1b[2J vt\x0b ff\x0c nul") + '\0' + "x", "esc\\x1B[2J vt\\x0B ff\\x0C nul\\x00x"},
        {"del\x7f", "del\\x7F"},
        {"next line \xc2\x85 csi \xc2\x9b", "next line \\u0085 csi \\u009B"},
        {"Ünïcode é \\n stays", "Ünïcode é \\n stays"},
        {"ends with its own line end\n", "ends with its own line end"},
        {"and CR LF\r\n", "and CR LF"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.shown, LogWrite::printable(r.text.data(), r.text.size())) << r.shown;

    TempDir dir;
    LogWrite log;
    ASSERT_EQ(0, log.initialize(dir.path(), "t", 1, 1 << 20, 3, false));
    // This text holds a CR followed by what looks like a complete log prefix. It goes through the
    // printf, std::string and QString forms, which with the start line makes four lines.
    const std::string name = rows[0].text;
    log.log(1, "PrintJob: start of %s not made (%d)", name.c_str(), 3);
    log.log(1, name);
    log.log(1, QString::fromStdString(name));
    const std::vector<std::string> lines = splitLines(readFile(dir.file("t.log")));
    ASSERT_EQ(4u, lines.size());
    EXPECT_NE(std::string::npos, lines[1].find("PrintJob: start of " + rows[0].shown + " not made (3)"));
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_TRUE(std::regex_match(lines[i], kPrefix)) << lines[i];
        EXPECT_EQ(std::string::npos, lines[i].find('\r')) << lines[i];
        EXPECT_NE(std::string::npos, lines[i].find(rows[0].shown)) << lines[i];
    }
}

TEST(LogWrite, RotatesIntoANumberedSeries)
{
    TempDir dir;
    LogWrite log;
    // A log line here takes at least 46 bytes, so 100 of them need more than 4600, while the live
    // file and three old ones of about 1000 bytes hold less. The earliest lines must therefore be
    // gone, which is why the check below fixes the last number but not the first.
    ASSERT_EQ(0, log.initialize(dir.path(), "N", 1, 1000, 3, false));
    for (int i = 1; i <= 100; ++i)
        log.log(1, "line %d", i);

    auto names = listDir(dir.path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"N.log", "N_1.log", "N_2.log", "N_3.log"}), names);

    // Reading the oldest to the newest gives contiguous numbers ending at 100.
    std::vector<int> numbers;
    for (const char* f : {"N_3.log", "N_2.log", "N_1.log", "N.log"}) {
        std::string data = readFile(dir.file(f));
        // The size is tested before a line is written, so a file can pass the limit by one line;
        // 80 bytes are allowed for it.
        EXPECT_LE(data.size(), 1000u + 80u) << f;
        for (const auto& line : splitLines(data)) {
            auto pos = line.find("]line ");
            if (pos != std::string::npos)
                numbers.push_back(std::stoi(line.substr(pos + 6)));
        }
    }
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(100, numbers.back());
    for (size_t i = 1; i < numbers.size(); ++i)
        EXPECT_EQ(numbers[i - 1] + 1, numbers[i]);
}

TEST(LogWrite, RotationBoundaryGapsAndCount)
{
    // A file of exactly the limit stays; one byte more rotates before the next line.
    for (int extra : {0, 1}) {
        TempDir dir;
        LogWrite log;
        ASSERT_EQ(0, log.initialize(dir.path(), "N", 1, 1 << 20, 3, false));
        // The start line is measured with one writer and its size becomes the limit of a second,
        // whose start line is equally long. With extra 0 the file equals its limit and stays; with
        // extra 1 the limit is one byte lower, so the next line causes the shift.
        long size = static_cast<long>(readFile(dir.file("N.log")).size());
        LogWrite sized;
        ASSERT_EQ(0, sized.initialize(dir.path(), "M", 1, static_cast<int>(size) - extra, 3, false));
        sized.log(1, "next");
        EXPECT_EQ(extra == 1, fileExists(dir.file("M_1.log"))) << "extra " << extra;
    }

    // With a full series present, the oldest goes, a gap is skipped.
    TempDir dir;
    // Numbers 1 to 15 exist except 3. On opening, 15 is dropped and the others move up one: 14
    // becomes 15, 2 becomes 3, and the missing 3 leaves 4 empty. The live file becomes 1 although
    // it is far below the size limit.
    for (int i = 1; i <= 15; ++i)
        if (i != 3)
            writeFile(dir.file("N_" + std::to_string(i) + ".log"), "old " + std::to_string(i) + "\n");
    writeFile(dir.file("N.log"), "previous run\n");
    LogWrite log;
    testing::internal::CaptureStdout();
    ASSERT_EQ(0, log.initialize(dir.path(), "N", 1, 1 << 20, 15, false));
    EXPECT_EQ("shift log files\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ("previous run\n", readFile(dir.file("N_1.log")));
    EXPECT_EQ("old 1\n", readFile(dir.file("N_2.log")));
    EXPECT_EQ("old 2\n", readFile(dir.file("N_3.log")));
    EXPECT_FALSE(fileExists(dir.file("N_4.log")));  // the gap moved up by one
    EXPECT_EQ("old 4\n", readFile(dir.file("N_5.log")));
    EXPECT_EQ("old 14\n", readFile(dir.file("N_15.log")));
    EXPECT_FALSE(fileExists(dir.file("N_16.log")));

    // A count of 0 is taken as 1.
    TempDir one;
    LogWrite single;
    ASSERT_EQ(0, single.initialize(one.path(), "S", 1, 200, 0, false));
    for (int i = 0; i < 20; ++i)
        single.log(1, "line %d", i);
    auto names = listDir(one.path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"S.log", "S_1.log"}), names);
}

TEST(LogWrite, CreatesItsDirectoryUsableByOthers)
{
    TempDir dir;
    std::string sub = dir.file("var");
    LogWrite log;
    ASSERT_EQ(0, log.initialize(sub, "t", 1, 1000, 3, false));
    struct stat st;
    ASSERT_EQ(0, ::stat(sub.c_str(), &st));
    EXPECT_EQ(0755u, st.st_mode & 0777);

    // Only the last directory level is created; a path whose parents are absent makes initialize
    // throw.
    LogWrite bad;
    EXPECT_THROW(bad.initialize(dir.file("no/such/dir"), "t", 1, 1000, 3, false), std::runtime_error);
}

TEST(LogWrite, UnconfiguredWriterNeverThrows)
{
    LogWrite log;
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(log.log(1, "before set-up %d", 1));
    EXPECT_NO_THROW(log.log(1, std::string("text before set-up")));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("]before set-up 1\n"));
    EXPECT_NE(std::string::npos, err.find("]text before set-up\n"));

    // A failed set-up leaves the writer usable in the same way.
    LogWrite failed;
    // /proc refuses new directories even to root, so this set-up fails whatever user runs the
    // tests.
    EXPECT_THROW(failed.initialize("/proc/no-log-here", "t", 1, 1000, 3, false), std::runtime_error);
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(failed.log(1, "after failure"));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("after failure"));
}

// Warnings logged before the log opens (the settings load first) reach the
// file once it is open, after its first line and in their order; the count
// held is bounded, and a failed first set-up keeps them for a later one.
TEST(LogWrite, LinesBeforeSetUpAreWrittenOnceTheFileIsOpen)
{
    TempDir dir;
    LogWrite log;
    testing::internal::CaptureStderr();
    log.log(LogWrite::WARN, "Config /data/etc/a.json: value of \"%s\" is out of range", "XRes");
    log.log(LogWrite::DBUG, "below the level");
    log.log(LogWrite::ERRO, std::string("second"));
    EXPECT_THROW(log.initialize(dir.file("no/such/dir"), "t", 1, 100000, 3, false), std::runtime_error);
    log.log(LogWrite::WARN, "after a failed set-up");
    testing::internal::GetCapturedStderr();
    // Three lines were held: the first warning, the error and the one after the failed attempt.
    // The DBUG line is below the configured level 1 and is left out of the count. With the start
    // line, the count line and the last INFO line the file has six.
    ASSERT_EQ(0, log.initialize(dir.path(), "t", 1, 100000, 3, false));
    log.log(LogWrite::INFO, "after set-up");
    const auto lines = logLines(dir, "t.log");
    ASSERT_EQ(6u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("Log File Initialize Success"));
    EXPECT_NE(std::string::npos, lines[1].find("before the log was open (3, 0 more not kept)"));
    EXPECT_NE(std::string::npos, lines[2].find("[WARN]"));
    EXPECT_NE(std::string::npos, lines[2].find("value of \"XRes\" is out of range"));
    EXPECT_NE(std::string::npos, lines[3].find("[ERRO] [")) << lines[3];
    EXPECT_NE(std::string::npos, lines[3].find("]second"));
    EXPECT_NE(std::string::npos, lines[4].find("after a failed set-up"));
    EXPECT_NE(std::string::npos, lines[5].find("after set-up"));

    TempDir many;
    LogWrite flood;
    testing::internal::CaptureStderr();
    // 205 lines meet room for 200: the first 200, numbered 0 to 199, are kept and the last five
    // are only counted. The file then has 202 lines, the start line and the count line included.
    for (size_t i = 0; i < LogWrite::kHeldLines + 5; ++i)
        flood.log(LogWrite::WARN, "line %zu", i);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(0, flood.initialize(many.path(), "t", 1, 1000000, 3, false));
    const auto kept = logLines(many, "t.log");
    ASSERT_EQ(LogWrite::kHeldLines + 2, kept.size());
    EXPECT_NE(std::string::npos, kept[1].find("(200, 5 more not kept)"));
    EXPECT_NE(std::string::npos, kept.back().find("]line 199"));
}

}  // namespace
