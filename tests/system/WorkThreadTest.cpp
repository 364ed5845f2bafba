// Background jobs: model list order, delete all, the FPGA configuration job.
#include <gtest/gtest.h>

#include "core/LogWrite.h"
#include "ShellTestSupport.h"
#include "core/Singleton.h"
#include "core/Utils.h"
#include "system/WorkThread.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>

#include <map>

namespace {
// The application object is main()'s (SystemTestMain.cpp).
struct Jobs : testing::Test {
    TempDir dir;
    std::map<QString, QString> times;  // file name -> slice time text

    void SetUp() override
    {
        Singleton<LogWrite>::instance()->initialize("/data/var", "Tessel6K", 0, 0x100000, 2, false);
        Utils::setSliceTimeReader([this](const QString& path) {
            auto it = times.find(QFileInfo(path).fileName());
            return it == times.end() ? QString() : it->second;
        });
    }
    void TearDown() override { Utils::setSliceTimeReader(nullptr); }

    // Runs one job to its end; the spy holds what it reported.
    void runJob(WorkThread& work, int job)
    {
        work.startWork(job);
        ASSERT_TRUE(waitFor([&] { return work.isFinished(); }, 30000));
        QCoreApplication::processEvents();
    }
    QString path(const char* name) { return QString::fromStdString(dir.file(name)); }
};
}  // namespace

TEST_F(Jobs, ModelListNewestSliceFirstStableForTies)
{
    for (const char* f : {"a.qsl", "old.svgx", "new.svgx", "tie1.svgx", "tie2.svgx", "bad.svgx"})
        writeFile(dir.file(f), "x");
    QDir().mkpath(path("sub"));
    times = {{"old.svgx", "2020-01-01 00:00:00"}, {"new.svgx", "2024-06-01 12:00:00"},
             {"tie1.svgx", "2022-01-01 00:00:00"}, {"tie2.svgx", "2022-01-01 00:00:00"},
             {"bad.svgx", "not a time"}};
    WorkThread work;
    QSignalSpy spy(&work, &WorkThread::sig_modelListFound);
    work.setFolder(QString::fromStdString(dir.path()), {"*.svgx", "*.qsl"});
    runJob(work, WORK_MODEL_LIST);
    ASSERT_EQ(spy.count(), 1);
    const QStringList list = spy.at(0).at(1).toStringList();
    ASSERT_EQ(list.size(), 7);
    EXPECT_EQ(list[0], path("new.svgx"));
    // Equal times keep the directory's own order.
    const int t1 = list.indexOf(path("tie1.svgx")), t2 = list.indexOf(path("tie2.svgx"));
    const QStringList order = QDir(QString::fromStdString(dir.path()))
                                  .entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    EXPECT_EQ(t1 < t2, order.indexOf("tie1.svgx") < order.indexOf("tie2.svgx"));
    EXPECT_EQ(std::min(t1, t2), 1);
    EXPECT_EQ(list[3], path("old.svgx"));
    // Untimed entries (a .qsl, an unreadable time, a folder) come last.
    for (const char* f : {"a.qsl", "bad.svgx", "sub"})
        EXPECT_GE(list.indexOf(path(f)), 4) << f;
}

TEST_F(Jobs, MissingFolderIsAnEmptyList)
{
    for (int job : {WORK_MODEL_LIST, WORK_DELETE_ALL}) {
        WorkThread work;
        QSignalSpy found(&work, &WorkThread::sig_modelListFound);
        QSignalSpy deleted(&work, &WorkThread::sig_deletedAll);
        work.setFolder(path("missing"), {});
        runJob(work, job);
        ASSERT_EQ(found.count(), 1) << job;
        EXPECT_TRUE(found.at(0).at(1).toStringList().isEmpty());
        EXPECT_EQ(deleted.count(), 0) << job;
    }
    EXPECT_TRUE(logHas("showFileList error!"));
}

TEST_F(Jobs, DeleteAllRemovesFilesAndEmptyFolders)
{
    for (const char* f : {"a.svgx", "b.qsl", "C.SVGX"})
        writeFile(dir.file(f), "x");
    QDir().mkpath(path("empty"));
    QDir().mkpath(path("full"));
    writeFile(dir.file("full/keep.txt"), "x");
    WorkThread work;
    QSignalSpy deleted(&work, &WorkThread::sig_deletedAll);
    work.setFolder(QString::fromStdString(dir.path()), {"*.svgx"});
    runJob(work, WORK_DELETE_ALL);
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_EQ(listDir(dir.path()), (std::vector<std::string>{"full"}));
    EXPECT_TRUE(fileExists(dir.file("full/keep.txt")));
}

TEST_F(Jobs, HardwareConfigReportsThePlayersStatus)
{
    struct Case {
        std::string script;
        bool zero;
    } cases[] = {
        {"#!/bin/sh\necho ok\nexit 0\n", true},
        {"#!/bin/sh\necho broken >&2\nexit 1\n", false},
        {"#!/bin/sh\nkill -9 $$\n", false},
    };
    WorkThread::setHardwareConfigDir(QString::fromStdString(dir.path()));
    for (const Case& c : cases) {
        writeFile(dir.file("vme"), c.script);
        chmod(dir.file("vme").c_str(), 0755);
        WorkThread work;
        QSignalSpy spy(&work, &WorkThread::sig_hardwareConfig);
        runJob(work, WORK_HARDWARE_CONFIG);
        ASSERT_EQ(spy.count(), 1) << c.script;
        EXPECT_EQ(spy.at(0).at(0).toInt() == 0, c.zero) << c.script;
    }
    // A directory with no player at all.
    WorkThread::setHardwareConfigDir(path("nothing-here"));
    WorkThread work;
    QSignalSpy spy(&work, &WorkThread::sig_hardwareConfig);
    runJob(work, WORK_HARDWARE_CONFIG);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_NE(spy.at(0).at(0).toInt(), 0);
    WorkThread::setHardwareConfigDir("/opt/control/ctl");
}

TEST_F(Jobs, UnknownJobRunsNothing)
{
    WorkThread work;
    QSignalSpy a(&work, &WorkThread::sig_modelListFound), b(&work, &WorkThread::sig_hardwareConfig);
    runJob(work, 99);
    EXPECT_EQ(a.count() + b.count(), 0);
}
