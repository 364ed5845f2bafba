// Background jobs: model list order, delete all, the FPGA configuration job,
// the jobs that need the system services on a thread given none.
#include <gtest/gtest.h>

#include "core/LogWrite.h"
#include "PrintFileFixtures.h"
#include "core/PathManager.h"
#include "ShellTestSupport.h"
#include "core/Singleton.h"
#include "core/Utils.h"
#include "system/WorkThread.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>


namespace {
// The application object is main()'s (SystemTestMain.cpp).
struct Jobs : testing::Test {
    // A new fixture object is made for each test, so the jobs start in an empty folder.
    TempDir dir;

    void SetUp() override
    {
        // The log has to be open before a job runs, since the missing-folder case looks for its
        // message there.
        Singleton<LogWrite>::instance()->initialize("/data/var", "Tessel6K", 0, 0x100000, 2, false);
    }
    // A ".svgx" print file whose parameters carry sliceTime as "slicetime".
    void writeSliced(const char* name, const char* sliceTime)
    {
        fixtures::SvgxFile f = fixtures::SvgxFile::withLayers(1);
        fixtures::setAttribute(f.printParams, "slicetime", sliceTime);
        writeFile(dir.file(name), fixtures::buildSvgx(f));
    }

    // Runs one job to its end; the spy holds what it reported.
    void runJob(WorkThread& work, int job)
    {
        // The job runs on its own thread. A timeout fails the test but only leaves this helper, so
        // callers check the signal count themselves before reading arguments. processEvents
        // delivers what the job queued for this thread.
        work.startWork(job);
        ASSERT_TRUE(waitFor([&] { return work.isFinished(); }, 30000));
        QCoreApplication::processEvents();
    }
    QString path(const char* name) { return QString::fromStdString(dir.file(name)); }
};
}  // namespace

TEST_F(Jobs, ModelListNewestSliceFirstStableForTies)
{
    writeFile(dir.file("a.qsl"), "x");
    QDir().mkpath(path("sub"));
    writeSliced("old.svgx", "2020-01-01 00:00:00");
    writeSliced("new.svgx", "2024-06-01 12:00:00");
    writeSliced("tie1.svgx", "2022-01-01 00:00:00");
    writeSliced("tie2.svgx", "2022-01-01 00:00:00");
    writeSliced("bad.svgx", "not a time");
    WorkThread work;
    QSignalSpy spy(&work, &WorkThread::sig_modelListFound);
    work.setFolder(QString::fromStdString(dir.path()), {"*.svgx", "*.qsl"});
    runJob(work, WORK_MODEL_LIST);
    ASSERT_EQ(spy.count(), 1);
    const QStringList list = spy.at(0).at(1).toStringList();
    // Five .svgx files, one .qsl and the folder "sub", which is listed although no name filter
    // matches it.
    ASSERT_EQ(list.size(), 7);
    EXPECT_EQ(list[0], path("new.svgx"));
    // Equal times keep the directory's own order.
    const int t1 = list.indexOf(path("tie1.svgx")), t2 = list.indexOf(path("tie2.svgx"));
    // The directory's own order need not be the order of creation, so it is read back unsorted and
    // the two ties are only compared with each other.
    const QStringList order = QDir(QString::fromStdString(dir.path()))
                                  .entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    EXPECT_EQ(t1 < t2, order.indexOf("tie1.svgx") < order.indexOf("tie2.svgx"));
    // With "new" at 0, "old" at 3 and the three untimed entries at 4 or later, this leaves exactly
    // 1 and 2 for the ties.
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
        // Delete-all on a missing folder reports through the model list signal as well, with an
        // empty list, and never claims a deletion.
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
    // The filter does not limit the deletion: b.qsl and C.SVGX go as well. Only a folder that
    // still holds something survives, with its content.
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
        // Whether the reported status must be 0. Only the sign of success is fixed, so a nonzero
        // exit and a death by signal may report different numbers, but neither may read as 0.
        bool zero;
    } cases[] = {
        {"#!/bin/sh\necho ok\nexit 0\n", true},
        {"#!/bin/sh\necho broken >&2\nexit 1\n", false},
        {"#!/bin/sh\nkill -9 $$\n", false},
    };
    // A static setting shared by all WorkThread objects, which is why the test ends by setting
    // /opt/control/ctl.
    WorkThread::setHardwareConfigDir(QString::fromStdString(dir.path()));
    for (const Case& c : cases) {
        writeFile(dir.file("vme"), c.script);
        // The job executes this file, so it needs the execute bit.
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
    // The thread still has to start and finish; runJob fails if an unknown number leaves it
    // hanging.
    runJob(work, 99);
    EXPECT_EQ(a.count() + b.count(), 0);
}

// A job that needs the system services, started on a thread given none,
// runs no command, writes nothing and ends with its failure result.
TEST_F(Jobs, JobsThatNeedTheSystemServicesFailWithoutThem)
{
    // The spies keep signal arguments as QVariants, which needs these types registered under the
    // names used in the signal.
    qRegisterMetaType<NetResult>("NetResult");
    qRegisterMetaType<NetType>("NetType");
    const QString wifiConfig = Singleton<PathManager>::instance()->get(PATH_WIFI_CFG);
    // The machine may already have a configuration, so the test compares before and after instead
    // of expecting no file.
    const bool hadConfig = QFile::exists(wifiConfig);
    struct Row {
        int job;
        NetType type;
    };
    // Each job is paired with its own network type, because the failure signal must carry back the
    // type that was set.
    for (const Row& row : {Row{WORK_WIFI_CONFIG, NET_TYPE_WIFI}, Row{WORK_WIFI_CONNECT, NET_TYPE_WIFI},
                           Row{WORK_HOTSPOT, NET_TYPE_HOTSPOT}, Row{WORK_ETH_CONNECT, NET_TYPE_ETH_DHCP}}) {
        WorkThread work;
        work.setNetworkInfo(QStringLiteral("Lab"), QStringLiteral("password1"), QStringLiteral("WPA2"));
        work.setNetType(row.type);
        QSignalSpy result(&work, &WorkThread::sig_NetConnectResult);
        runJob(work, row.job);
        ASSERT_EQ(result.count(), 1) << row.job;
        EXPECT_EQ(result.at(0).at(0).value<NetResult>(), NET_RESULT_ERROR) << row.job;
        EXPECT_EQ(result.at(0).at(1).value<NetType>(), row.type) << row.job;
    }
    EXPECT_EQ(hadConfig, QFile::exists(wifiConfig));

    WorkThread scan;
    QSignalSpy networks(&scan, &WorkThread::sig_wifiListDetected);
    runJob(scan, WORK_WIFI_SCAN);
    ASSERT_EQ(networks.count(), 1);
    EXPECT_EQ(networks.at(0).at(0).toInt(), -1);

    WorkThread mail;
    QSignalSpy sent(&mail, &WorkThread::sig_sendMailFinished);
    runJob(mail, WORK_SEND_MAIL);
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.at(0).at(0).toInt(), -1);

    WorkThread clock;
    QSignalSpy synced(&clock, &WorkThread::sig_syncNTPTimeFinished);
    runJob(clock, WORK_SYNC_NTP_TIME);
    // The clock job shows its failure by staying silent; there is no result to read.
    EXPECT_EQ(synced.count(), 0);

    // Called directly, without starting the thread. The command "true" would end with 0 if it ran,
    // so -1 shows it was not run.
    EXPECT_EQ(-1, WorkThread().runCommand(QStringLiteral("true")));
}
