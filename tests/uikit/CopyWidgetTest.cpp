// The copy popup, the update-package copier and the display scene, copying
// real files between temporary directories; a directory plays the stick.
#include <gtest/gtest.h>

#include <QGraphicsView>
#include <QPointer>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>

#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <csignal>
#include <thread>

#include "uikit/CopyWidget.h"
#include "uikit/FileDownloador.h"
#include "uikit/HLLabel.h"
#include "core/LogWrite.h"
#include "uikit/RotatableWidget.h"
#include "TempDir.h"
#include "UiTestSupport.h"
#include "core/StickPath.h"
#include "core/Utils.h"

namespace {

// The byte at i is i * 131 plus the number of its 4096-byte page, cut to 8 bits. Since 4096 * 131
// is a multiple of 256, the first term alone would make all pages alike; the page number sets them
// apart, so a lost or swapped page shows. Byte 4096 is 1 where byte 0 is 0. The pattern repeats
// after 256 pages, that is 1 MiB.
std::string pattern(size_t size)
{
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i)
        s[i] = char((i * 131 + i / 4096) & 0xff);
    return s;
}

// A stick mounted at a path that can be pulled after a number of looks at
// the mount path, or at once; each look can be made slow, so a copy is
// caught in the middle for certain. Looked at from the copy's thread.
class PullableStick : public StickPath {
public:
    // An empty string means that the stick is gone. The count starts at 1, so with pullAfter at
    // 300 the looks 1 to 300 still get the path and look 301 gets nothing. A value of -1 switches
    // a limit off, and slowFrom at 0 slows each look.
    QString usbPath() const override
    {
        const long n = ++looks;
        if (slowFrom >= 0 && n > slowFrom)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        if (pulled || (pullAfter >= 0 && n > pullAfter))
            return QString();
        return path;
    }

    QString path;  // set before any copy starts
    // Mutable because the const usbPath() counts in it, and atomic because the test reads and
    // resets these values while the copy's thread may be looking. The path above is a plain
    // string, hence the rule to set it beforehand.
    mutable std::atomic<long> looks{0};
    std::atomic<long> pullAfter{-1};
    std::atomic<long> slowFrom{-1};
    std::atomic<bool> pulled{false};
};

// The stick mounted at <tmp>/usb, the printer's storage at <tmp>/data.
class Copying : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test, so each one starts with empty folders, an
    // unlimited stick and its own log.
    void SetUp() override
    {
        Singleton<LogWrite>::instance()->initialize(m_dir.path(), "ui", LogWrite::DBUG, 1 << 20, 2, false);
        usb = QString::fromStdString(m_dir.file("usb"));
        data = QString::fromStdString(m_dir.file("data"));
        ::mkdir(usb.toUtf8().constData(), 0755);
        ::mkdir(data.toUtf8().constData(), 0755);
        stick.path = usb;
    }

    std::string onStick(const char* name, const std::string& content)
    {
        const std::string p = (usb + "/" + name).toStdString();
        writeFile(p, content);
        return p;
    }
    QString target(const char* name) const { return data + "/" + name; }
    std::vector<std::string> dataFiles() const { return listDir(data.toStdString()); }
    std::string log() const { return readFile(m_dir.file("ui.log")); }

    // Runs one copy popup to its result; the bar's values on the way.
    struct Run {
        // 1000 marks a result that never came; the results seen in these tests are 0 or negative.
        int result = 1000;
        std::vector<int> bar;
        QString amount;
        double total = 0;
    };
    Run copy(const QString& from, const QString& to)
    {
        Run run;
        auto* w = new CopyWidget(from, to, stick);
        // The lambda writes into run by reference, which holds because the popup is deleted before
        // this method returns.
        QObject::connect(w->progressBar(), &QProgressBar::valueChanged, [&](int v) { run.bar.push_back(v); });
        EXPECT_EQ(1, w->progressBar()->value()) << "the popup opens at 1 %";
        QSignalSpy done(w, &CopyWidget::copyResult);
        // wait() runs the event loop until the signal arrives, and returns false after 30 seconds
        // without it.
        EXPECT_TRUE(done.wait(30000));
        run.result = done.isEmpty() ? 1000 : done.first().at(0).toInt();
        run.amount = w->amountLabel()->text();
        run.total = w->total();
        // The popup does not close itself when the copy ends. Its label and total can still be
        // read, and the owner has to delete it.
        EXPECT_TRUE(w->isVisible());
        delete w;
        return run;
    }

    QString usb, data;
    PullableStick stick;
    TempDir m_dir;
};

TEST_F(Copying, OneMebibyteIsCopiedWithProgress)
{
    const std::string content = pattern(1 << 20);
    const std::string src = onStick("cube.svgx", content);
    writeFile(target("cube.svgx").toStdString(), "an older file of that name");
    Run run = copy(QString::fromStdString(src), target("cube.svgx"));
    EXPECT_EQ(0, run.result);
    EXPECT_TRUE(readFile(target("cube.svgx").toStdString()) == content);
    // The older file was replaced and no other name is left in the folder, so whatever the copier
    // wrote to on the way is gone too.
    EXPECT_EQ(std::vector<std::string>{"cube.svgx"}, dataFiles());
    ASSERT_FALSE(run.bar.empty());
    EXPECT_EQ(99, run.bar.back()) << "the bar runs one percent behind and stops at 99";
    EXPECT_TRUE(std::is_sorted(run.bar.begin(), run.bar.end()));
    EXPECT_EQ(QStringLiteral("0.99/1.00M"), run.amount);
    // The total is in units of 1 << 20 bytes, so this file gives exactly 1.0, and the label stays
    // at 0.99 of 1.00 like the bar.
    EXPECT_DOUBLE_EQ(1.0, run.total);
    EXPECT_NE(std::string::npos, log().find("Enter CopyWidget"));
    EXPECT_NE(std::string::npos, log().find("Leave CopyWidget"));
}

TEST_F(Copying, AnEmptySourceGivesAnEmptyCopy)
{
    const std::string src = onStick("empty.svgx", "");
    Run run = copy(QString::fromStdString(src), target("empty.svgx"));
    EXPECT_EQ(0, run.result);
    // QProgressBar emits valueChanged only when the value changes, so an empty list means that it
    // never moved from its first value.
    EXPECT_TRUE(run.bar.empty()) << "the bar stays at 1 %";
    EXPECT_TRUE(fileExists(target("empty.svgx").toStdString()));
    EXPECT_EQ("", readFile(target("empty.svgx").toStdString()));
}

TEST_F(Copying, PullingTheStickLeavesNoPartialFile)
{
    const std::string src = onStick("big.svgx", pattern(8 << 20));
    writeFile(target("big.svgx").toStdString(), "kept");
    stick.pullAfter = 300;  // a few hundred blocks in
    Run run = copy(QString::fromStdString(src), target("big.svgx"));
    EXPECT_EQ(-3, run.result);
    // The old file survives a broken copy with its content, so the target is replaced only by a
    // complete one.
    EXPECT_EQ(std::vector<std::string>{"big.svgx"}, dataFiles()) << "no temporary file is left";
    EXPECT_EQ("kept", readFile(target("big.svgx").toStdString()));

    // Pulled from the screen's side, at the first progress it shows.
    ::unlink(target("big.svgx").toUtf8().constData());
    // The counter still holds the looks of the first copy. The pull limit has to go off as well,
    // or the stick would vanish at look 301 before the screen decides.
    stick.looks = 0;
    stick.pullAfter = -1;
    stick.slowFrom = 0;
    auto* w = new CopyWidget(QString::fromStdString(src), target("big.svgx"), stick);
    QSignalSpy done(w, &CopyWidget::copyResult);
    // The popup opens at 1, so a value above that is real progress. This runs in the screen's
    // thread while the copy goes on; the slowed looks keep the copy from ending before the flag is
    // set.
    QObject::connect(w->progressBar(), &QProgressBar::valueChanged, [&](int v) {
        if (v > 1)
            stick.pulled = true;
    });
    ASSERT_TRUE(done.wait(30000));
    EXPECT_EQ(-3, done.first().at(0).toInt());
    // The old target was removed first, so an empty folder means that neither a target nor a
    // temporary file was left.
    EXPECT_TRUE(dataFiles().empty());
    delete w;
}

TEST_F(Copying, ClosingThePopupMidCopyAbandonsIt)
{
    const std::string src = onStick("big.svgx", pattern(4 << 20));
    stick.slowFrom = 0;  // about a millisecond per block: the copy takes seconds
    auto* w = new CopyWidget(QString::fromStdString(src), target("big.svgx"), stick);
    QSignalSpy done(w, &CopyWidget::copyResult);
    bool progressed = false;
    QObject::connect(w->progressBar(), &QProgressBar::valueChanged, [&](int v) { progressed = progressed || v > 1; });
    // Turns the event loop in small steps until progress shows. The limit of 3000 turns makes a
    // copy that never starts fail below instead of hanging.
    for (int i = 0; i < 3000 && !progressed; ++i)
        spin(1);
    ASSERT_TRUE(progressed);
    const auto t0 = std::chrono::steady_clock::now();
    // The destructor has to stop the copy and be done with its clean-up, because the folder is
    // checked right after it with no turn of the event loop in between.
    delete w;
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5)) << "the copy stops, not runs on";
    EXPECT_TRUE(done.isEmpty());
    EXPECT_TRUE(dataFiles().empty());
}

TEST_F(Copying, FailuresReportTheirResult)
{
    // Source missing, target folder missing.
    EXPECT_EQ(-1, copy(usb + "/missing.svgx", target("a.svgx")).result);
    const std::string src = onStick("a.svgx", pattern(100000));
    // A source that cannot be opened gives -1 and a target that cannot be created -2. A pulled
    // stick gave -3 above, and a refused write gives -5 below.
    EXPECT_EQ(-2, copy(QString::fromStdString(src), data + "/no/such/dir/a.svgx").result);
    EXPECT_TRUE(dataFiles().empty());

    // The target's file system refuses more data: nothing is left.
    ::signal(SIGXFSZ, SIG_IGN);
    // A write beyond RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the
    // signal ignored the write fails with an error instead, and the copier can report it.
    struct rlimit old;
    ::getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    // Lowers only the soft limit, since a lowered hard limit could not be raised again without
    // privileges. The source has 100000 bytes, so the copy runs into the limit of 32768 part of
    // the way.
    small.rlim_cur = 32768;
    ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &small));
    // The result is kept in a variable so that the old limit can be put back before anything is
    // checked. The limit holds for the whole process, the log file included.
    const int res = copy(QString::fromStdString(src), target("a.svgx")).result;
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(-5, res);
    EXPECT_TRUE(dataFiles().empty());
    // The log names the target the caller asked for.
    EXPECT_NE(std::string::npos, log().find("Fail to write data to file (" + target("a.svgx").toStdString() + ")"));
}

TEST_F(Copying, AnEmptyPathStartsNothing)
{
    for (const auto& paths : {std::make_pair(usb + "/a.svgx", QString()), std::make_pair(QString(), data + "/a")}) {
        auto* w = new CopyWidget(paths.first, paths.second, stick);
        // The spy is connected after the constructor has run and still hears the result, so even
        // this early failure has to be sent later, from the event loop.
        QSignalSpy done(w, &CopyWidget::copyResult);
        ASSERT_TRUE(done.wait(5000));
        EXPECT_EQ(-10, done.first().at(0).toInt());
        delete w;
    }
    EXPECT_NE(std::string::npos, log().find("Copy file fail: invalid file"));
}

TEST_F(Copying, PopupLayout)
{
    // The popup is on the stack, so it must not be closed here: WA_DeleteOnClose would then delete
    // memory that was not allocated with new. The empty target keeps a copy from starting.
    CopyWidget w(usb + "/none", QString(), stick);
    EXPECT_EQ(QRect(0, 0, 1024, 600), w.geometry());
    // 819 is 80 % of 1024, and (1024 - 819) / 2 gives the left edge of 102.
    EXPECT_EQ(QRect(102, 300, 819, 15), w.progressBar()->geometry());
    EXPECT_EQ(QRect(0, 316, 819, 59), w.amountLabel()->geometry());
    EXPECT_EQ(30, w.amountLabel()->pixelSize());
    EXPECT_TRUE(w.testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(w.progressBar()->isTextVisible());
    EXPECT_EQ(QStringLiteral("BasePopupWidget"), w.objectName());
}

TEST_F(Copying, UpdatePackageCopy)
{
    const std::string content = pattern(300000);
    const std::string src = onStick("update.tar.xz", content);
    writeFile(target("update.tar.xz").toStdString(), "old package");
    FileDownloador d(stick);
    QSignalSpy percent(&d, &FileDownloador::sig_downloadProgress);
    QSignalSpy finished(&d, &FileDownloador::sig_downloadFinished);
    QElapsedTimer t;
    t.start();
    // download() returns when the copy is complete, so the target can be compared at once. Only
    // the finished signal comes later.
    EXPECT_TRUE(d.download(QString::fromStdString(src), target("update.tar.xz")));
    EXPECT_TRUE(readFile(target("update.tar.xz").toStdString()) == content);
    std::vector<int> seen;
    for (const auto& args : percent)
        seen.push_back(args.at(0).toInt());
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(0, seen.front());
    EXPECT_EQ(100, seen.back());
    // The search for equal neighbours begins at the second value, so the opening 0 may be reported
    // twice.
    EXPECT_TRUE(std::adjacent_find(seen.begin() + 1, seen.end()) == seen.end()) << "each percent once";
    EXPECT_TRUE(finished.isEmpty());
    // The signal was not yet there when download() returned; it needs the event loop and comes at
    // least 500 ms after the start.
    ASSERT_TRUE(finished.wait(3000));
    EXPECT_GE(t.elapsed(), 500);
    EXPECT_TRUE(finished.first().at(0).toBool());

    // Failures return false and send no finished signal; no partial target.
    EXPECT_FALSE(d.download(usb + "/missing", target("x")));
    // The looks of the earlier downloads are still counted, so the limit is set relative to them:
    // 20 more looks, then the stick is gone.
    stick.pullAfter = stick.looks + 20;
    EXPECT_FALSE(d.download(QString::fromStdString(src), target("update2.tar.xz")));
    EXPECT_FALSE(fileExists(target("update2.tar.xz").toStdString()));
    // Waits longer than the 500 ms delay of a success, so a finished signal sent by mistake would
    // be caught.
    EXPECT_FALSE(finished.wait(800));
    EXPECT_EQ(1, finished.count());

    // 50 of 200 is reported as 25 percent.
    d.slot_requestProgress(50, 200);
    EXPECT_EQ(25, percent.last().at(0).toInt());
}

TEST(RotatableWidget, ViewIsCentredAndPlain)
{
    for (const QSize& s : {QSize(1024, 600), QSize(800, 480)}) {
        auto* scene = new RotatableWidget(s.width(), s.height());
        QGraphicsView* v = scene->view();
        EXPECT_EQ(scene, v->scene());
        EXPECT_EQ(QStringLiteral("RotatableWidget"), v->objectName());
        // A scene of 800 x 480 is placed at (112, 60) on the 1024 x 600 display; one of full size
        // at (0, 0).
        EXPECT_EQ(QRect((1024 - s.width()) / 2, (600 - s.height()) / 2, s.width(), s.height()), v->geometry());
        EXPECT_EQ(Qt::ScrollBarAlwaysOff, v->horizontalScrollBarPolicy());
        EXPECT_EQ(Qt::ScrollBarAlwaysOff, v->verticalScrollBarPolicy());
        EXPECT_EQ(Qt::NoFocus, v->focusPolicy());
        EXPECT_TRUE(v->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(v->isVisible());
        // A QGraphicsScene does not own its views, so the view goes away only if RotatableWidget
        // sees to it.
        QPointer<QGraphicsView> gone(v);
        delete scene;
        spin();
        EXPECT_TRUE(gone.isNull());
    }
}

}  // namespace
