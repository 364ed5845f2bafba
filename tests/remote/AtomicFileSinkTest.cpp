// The file of an upload (AtomicFileSink) on its own: what the upload
// session's tests do not reach through it (a short write resent, files
// longer than the write-behind windows, a rename that fails).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "ProtocolFixture.h"
#include "remote/AtomicFileSink.h"
#include "support/QtFromStd.h"
#include "TempDir.h"

// A write cut short (the disk full) leaves the file as it was before the
// call: the same block sent again continues it exactly.
TEST(AtomicFileSink, AShortWriteIsUndoneAndTheResentBlockContinuesExactly)
{
    TempDir dir;
    const std::string first = randomBytes(4000, 21);
    const std::string second = randomBytes(4000, 22);
    AtomicFileSink sink;
    ASSERT_TRUE(sink.open(q(dir.path())));
    ASSERT_TRUE(sink.write(first.data(), int(first.size())));
    {
        FileSizeLimit limit(6000);
        EXPECT_FALSE(sink.write(second.data(), int(second.size())));
    }
    EXPECT_EQ(4000, sink.sizeOnDisk());
    ASSERT_TRUE(sink.write(second.data(), int(second.size())));
    ASSERT_TRUE(sink.commit(q(dir.file("a.svgx")), q(dir.path())));
    EXPECT_EQ(first + second, readFile(dir.file("a.svgx")));
    EXPECT_EQ(std::vector<std::string>{"a.svgx"}, listDir(dir.path()));
}

// Until the commit only a hidden temporary file exists beside the old file;
// a file of several write-behind windows arrives byte for byte and replaces
// it.
TEST(AtomicFileSink, TheFileAppearsWholeOnlyAtTheCommit)
{
    TempDir dir;
    writeFile(dir.file("a.svgx"), "old contents");
    const std::string data = randomBytes(3 * (1 << 20) + 12345, 23);
    AtomicFileSink sink;
    ASSERT_TRUE(sink.open(q(dir.path())));
    for (size_t off = 0; off < data.size(); off += 4096)
        ASSERT_TRUE(sink.write(data.data() + off, int(std::min<size_t>(4096, data.size() - off))));
    sink.close();
    EXPECT_EQ(qint64(data.size()), sink.sizeOnDisk());
    EXPECT_EQ("old contents", readFile(dir.file("a.svgx")));
    const std::vector<std::string> names = listDir(dir.path());
    ASSERT_EQ(2u, names.size());
    for (const std::string& n : names)
        EXPECT_TRUE(n == "a.svgx" || n.rfind(AtomicFileSink::temporaryPrefix().toStdString(), 0) == 0) << n;

    ASSERT_TRUE(sink.commit(q(dir.file("a.svgx")), q(dir.path())));
    EXPECT_FALSE(sink.hasTemporary());
    EXPECT_EQ(data, readFile(dir.file("a.svgx")));
    EXPECT_EQ(std::vector<std::string>{"a.svgx"}, listDir(dir.path()));
}

// A folder that is not there takes no file; a rename that fails removes the
// temporary file and leaves the target as it was.
TEST(AtomicFileSink, FailuresLeaveNoTemporaryFile)
{
    TempDir dir;
    AtomicFileSink sink;
    EXPECT_FALSE(sink.open(q(dir.file("missing"))));
    EXPECT_FALSE(sink.hasTemporary());
    EXPECT_EQ(-1, sink.sizeOnDisk());

    ASSERT_TRUE(sink.open(q(dir.path())));
    ASSERT_TRUE(sink.write("abc", 3));
    EXPECT_FALSE(sink.commit(q(dir.file("missing/a.svgx")), q(dir.path())));
    EXPECT_FALSE(sink.hasTemporary());
    EXPECT_TRUE(listDir(dir.path()).empty());
}
