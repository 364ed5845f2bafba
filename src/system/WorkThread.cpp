/*
 * Runs one system job per start on a thread of its own. The caller sets the inputs, then calls
 * startWork(), which stores the job type and starts the thread; run() picks the job by that type,
 * and the jobs report through signals. The inputs are plain members without a lock, so they must
 * be set before the start and left alone until the job ends. Only the hardware folder is shared
 * between objects, under g_dirMutex.
 */
#include "system/WorkThread.h"

#include "core/CommandRunner.h"
#include "system/ClockSync.h"
#include "system/LogArchive.h"
#include "system/LogMail.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "netlib/SmtpClient.h"
#include "core/Singleton.h"
#include "system/SystemCallHelper.h"
#include "core/Utils.h"
#include "engine/files/PrintFiles.h"
#include "system/VersionInfo.h"

#include <QDebug>

#include <QDir>
#include <QFileInfo>
#include <QSslCertificate>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include <unistd.h>

namespace {
std::mutex g_dirMutex;
QString g_hardwareConfigDir = QStringLiteral("/opt/control/ctl");

// Dot and dot-dot must stay excluded: deleteAllModels() removes what this returns and would
// otherwise reach the folder itself and its parent. Hidden entries are not listed.
QFileInfoList folderEntries(const QString& folder)
{
    QDir dir(folder);
    return dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
}
}  // namespace

WorkThread::WorkThread()
{
    // Queued signals between threads can carry these types only once they are registered by name.
    qRegisterMetaType<wifi_ap_t>("wifi_ap_t");
    qRegisterMetaType<std::list<wifi_ap_t>>("std::list<wifi_ap_t>");
    qRegisterMetaType<NetResult>("NetResult");
    qRegisterMetaType<NetType>("NetType");
    LOGI("Enter WorkThread (%i)", m_type);
}

// Only pointers are kept, so the services must outlive the jobs. An object built without them can
// still run the jobs that do not use them, such as the model list.
WorkThread::WorkThread(const SystemJobServices& services) : WorkThread()
{
    m_calls = &services.calls;
    m_network = &services.network;
    m_clock = &services.clock;
    m_versions = &services.versions;
}

WorkThread::~WorkThread()
{
    LOGI("Leave WorkThread (%i)", m_type);
}

void WorkThread::setFolder(const QString& path) { m_folder = path; }

void WorkThread::setFolder(const QString& path, const QStringList& nameFilters)
{
    m_folder = path;
    m_nameFilters = nameFilters;
}

void WorkThread::setNetworkInfo(const QString& ssid, const QString& password, const QString& security)
{
    m_ssid = ssid;
    m_password = password;
    m_security = security;
}

void WorkThread::setNetType(NetType type) { m_netType = type; }

void WorkThread::startWork(int type)
{
    // The type must be stored before start(), because run() reads it on the new thread.
    // QThread::start() does nothing while the thread is still running, so wait for the previous
    // job to end.
    m_type = type;
    start(QThread::InheritPriority);
}

void WorkThread::setHardwareConfigDir(const QString& dir)
{
    std::lock_guard<std::mutex> lock(g_dirMutex);
    g_hardwareConfigDir = dir;
}

void WorkThread::run()
{
    switch (m_type) {
    case WORK_MODEL_LIST:
        listModels();
        break;
    case WORK_DELETE_ALL:
        deleteAllModels();
        break;
    case WORK_HARDWARE_CONFIG:
        hardwareConfig();
        break;
    case WORK_SYNC_NTP_TIME:
        syncNTPTime();
        break;
    case WORK_WIFI_SCAN:
        scanWifi();
        break;
    case WORK_WIFI_CONFIG:
        writeWifiConfig();
        break;
    case WORK_WIFI_CONNECT:
        connectWifi();
        break;
    case WORK_HOTSPOT:
        startHotspot();
        break;
    case WORK_ETH_CONNECT:
        connectEthernet();
        break;
    case WORK_LOG_SYNC:
        syncLogs();
        break;
    case WORK_SEND_MAIL:
        mailLogs();
        break;
    default:
        break;
    }
}

int WorkThread::runCommand(const QString& cmd)
{
    qDebug() << "Process: " << cmd;
    if (missingServices())
        return -1;
    // The command has to be Latin-1 text; other characters do not survive the conversion.
    return m_calls->ipcSystem(cmd.toLatin1().toStdString());
}

void WorkThread::syncNTPTime()
{
    if (missingServices())
        return;
    // The hardware clock is set only after the network time was obtained, so a failed update does
    // not touch it. A failure is logged and emits no signal.
    if (m_clock->updateNTPTime() != 0) {
        LOGE("%s failed", "updateNTPTime");
        return;
    }
    m_clock->syncHardwareClock();
    emit sig_syncNTPTimeFinished();
}

void WorkThread::listModels()
{
    // A path that is no folder still answers with an empty list, so a waiting receiver gets its
    // signal.
    if (!QFileInfo(m_folder).isDir()) {
        emit sig_modelListFound(m_folder, QStringList());
        LOGE("showFileList error!");
        return;
    }
    struct Entry {
        QString path;
        quint32 time;
    };
    std::vector<Entry> entries;
    for (const QFileInfo& info : folderEntries(m_folder)) {
        const QString path = info.absoluteFilePath();
        // The slice time is read once per entry here; reading it in the comparison would repeat
        // the work many times during the sort.
        entries.push_back({path, static_cast<quint32>(PrintFiles::getSliceTime(path))});
    }
    // Newest first. Times 5, 9, 5 come out as 9, then the two fives in the order the folder gave
    // them.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.time > b.time; });
    QStringList list;
    for (const Entry& e : entries) {
        list << e.path;
        PrintFiles::getThumbPath(e.path, m_stick);
    }
    emit sig_modelListFound(m_folder, list);
}

void WorkThread::deleteAllModels()
{
    // Here the answer is an empty model list and not sig_deletedAll, so a receiver has to handle
    // both signals.
    if (!QFileInfo(m_folder).isDir()) {
        emit sig_modelListFound(m_folder, QStringList());
        LOGE("showFileList error!");
        return;
    }
    for (const QFileInfo& info : folderEntries(m_folder)) {
        const QString path = info.absoluteFilePath();
        // Model files go through PrintFiles, everything else through the plain removal. The suffix
        // test is case-sensitive.
        if (path.endsWith(QLatin1String(".svgx")))
            PrintFiles::removeModelFile(path, m_stick);
        else
            Utils::removeFile(path);
    }
    emit sig_deletedAll();
}

void WorkThread::hardwareConfig()
{
    LOGI("vme download lattice bin");
    QString dir;
    {
        // The folder is copied so that the lock is not held while the player runs, and
        // setHardwareConfigDir() does not have to wait for it.
        std::lock_guard<std::mutex> lock(g_dirMutex);
        dir = g_hardwareConfigDir;
    }
    // The player runs in its own directory; the directory is passed as an
    // argument so no text of it reaches a shell line.
    CommandRunner::Result r = CommandRunner::run(
        {"/bin/sh", "-c", "cd \"$1\" && exec ./vme lattice.vme", "vme", dir.toStdString()});
    if (r.waitStatus == -1) {
        // errno may be 0 here, which strerror() would report as success, so ENOENT stands in for
        // it.
        LOGE("%s, %d: %s", "hardwareConfig", __LINE__, std::strerror(errno ? errno : ENOENT));
        emit sig_hardwareConfig(-1);
        return;
    }
    // Limits what goes to the log to 2047 bytes; the status sent by the signal does not depend on
    // the text.
    std::string output = r.output.substr(0, 2047);
    LOGI("hardwareConfig Result: %d\n %s", r.waitStatus, output.c_str());
    emit sig_hardwareConfig(r.waitStatus);
}

void WorkThread::mailLogs()
{
    // Each early exit emits sig_sendMailFinished with its own code: -1 without services,
    // kLogMailNotSetUp without settings, -2 when the archive fails.
    if (missingServices()) {
        emit sig_sendMailFinished(-1);
        return;
    }
    const LogMailSettings settings = LogMailSettings::load();
    if (!settings.isSetUp()) {
        LOGW("log mail is not set up (%s)", LogMailSettings::defaultPath().toUtf8().constData());
        emit sig_sendMailFinished(kLogMailNotSetUp);
        return;
    }
    const QString path = Utils::joinPath(QStringLiteral("/tmp"), LogArchive::archiveName());
    if (LogArchive::make(path, {QStringLiteral("/data/var/*.log"), QStringLiteral("/data/etc/*")}) != 0) {
        // A failed attempt may leave part of an archive in /tmp, so it is removed before
        // reporting.
        Utils::removeFile(path);
        emit sig_sendMailFinished(-2);
        return;
    }
    ::sync();
    VersionInfo& v = *m_versions;
    // Only the control version is read afresh; the others are the texts kept by earlier reads and
    // are empty if there were none. With 1.2.3, V1.2, 419, 1.0.4 and 2.0.0 the text is "S1.2.3
    // CV1.2 K419L1.0.4H2.0.0".
    const QString versions = QStringLiteral("S") + v.firmwareVersion() + QStringLiteral(" C") +
                             v.controlVersion(true) + QStringLiteral(" K") + v.kernelVersion() +
                             QStringLiteral("L") + v.libraryVersion() + QStringLiteral("H") + v.hardwareVersion();
    const QString body = logMailBody(*Singleton<MachineConfig>::instance(), versions);

    auto* client = new SmtpClient(nullptr, settings.server, settings.port, settings.mailbox, settings.authCode,
                                  settings.mailbox, settings.mailbox, QString::fromUtf8("打印机日志"), body, {path});
    // Without a configured file the client keeps its own default certificates.
    if (!settings.caFile.isEmpty())
        client->setCaCertificates(QSslCertificate::fromPath(settings.caFile));
    connect(client, &SmtpClient::sig_finished, client, &SmtpClient::deleteThis);
    // Connected before start(), so the result cannot be missed; it is passed on unchanged as this
    // object's own signal.
    connect(client, &SmtpClient::sig_sendMailRes, this, &WorkThread::sig_sendMailFinished);
    client->start();
    // The archive has gone out (or will be made again for a retry).
    Utils::removeFile(path);
}
