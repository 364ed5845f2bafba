/*
 * Links the cloud client to the printer's jobs: cloud events start downloaded jobs or become
 * signals, and job changes go back to the cloud as numbered states. The client exists only after
 * create(), so until then the calls and slots do nothing with it. Start and end are reported from
 * the job service's signals, while pause, resume and layer progress come from a timer that runs
 * while connected.
 */
#include "remote/CloudBridge.h"

#include "remote/ICloud.h"
#include "core/LogWrite.h"
#include "core/PathManager.h"
#include "engine/job/PrintJobService.h"
#include "remote/RemoteJobBridge.h"
#include "core/SignalRepeater.h"
#include "core/Singleton.h"

#include <QDebug>

namespace {
// A local static is built on first use, so setFactory() works even during static initialisation,
// in whatever order the files are set up.
CloudBridge::Factory& factory()
{
    static CloudBridge::Factory f;
    return f;
}
}  // namespace

CloudBridge::CloudBridge(PrintJobService& jobs, RemoteJobBridge& remoteJobs, Factory programCloud, QObject* parent)
    : QObject(parent), m_jobs(jobs), m_remoteJobs(remoteJobs), m_programCloud(std::move(programCloud))
{
    m_statusTimer.setInterval(2500);
    connect(&m_statusTimer, &QTimer::timeout, this, &CloudBridge::statusTick);
    connect(Singleton<SignalRepeater>::instance(), &SignalRepeater::transStateChanged, this,
            &CloudBridge::slot_StateChanged);
}

// The bridge owns the client that the factory returned.
CloudBridge::~CloudBridge()
{
    m_statusTimer.stop();
    delete m_cloud;
    m_cloud = nullptr;
}

// Takes effect at the next create() that has no client yet; an empty factory brings back the
// program's own.
void CloudBridge::setFactory(Factory f)
{
    factory() = std::move(f);
}

void CloudBridge::create()
{
    // A second call must not connect the signals again, or each job event would be reported twice.
    if (m_cloud)
        return;
    // The program's cloud client unless another one was set.
    if (factory())
        m_cloud = factory()();
    else if (m_programCloud)
        m_cloud = m_programCloud();
    if (!m_cloud)
        return;
    PathManager* paths = Singleton<PathManager>::instance();
    m_cloud->setDownloadDir(paths->get(PATH_MODEL).toUtf8().toStdString());
    m_cloud->setRegCodeDir(paths->get(PATH_ETC).toUtf8().toStdString());
    connect(m_cloud, &ICloud::sig_cloud_event, this, &CloudBridge::slot_cloudEvent);
    connect(m_cloud, &ICloud::sig_cloud_event, &m_remoteJobs, &RemoteJobBridge::slot_cloudEvent);
    // Connected now, after the window: the cloud hears of a job's end once
    // the screens have shown it.
    connect(&m_jobs, &PrintJobService::jobStarted, this, &CloudBridge::slot_jobStarted);
    connect(&m_jobs, &PrintJobService::jobEnded, this, &CloudBridge::slot_jobEnded);
}

bool CloudBridge::isOnline() const
{
    return m_cloud && m_cloud->isConnected();
}

bool CloudBridge::isSwitchedOn() const
{
    return m_cloud && m_cloud->isSwitchedOn();
}

void CloudBridge::cancelDownload()
{
    if (m_cloud)
        m_cloud->cancelDownload();
}

void CloudBridge::reportPrintRefused()
{
    if (m_cloud)
        m_cloud->syncLocalPrinterStatus(4);
}

void CloudBridge::slot_StateChanged(int state)
{
    LOGI("%s %d", "slot_StateChanged", state);
    if (!m_cloud)
        return;
    if (state != 0)
        m_cloud->connect();
    else
        m_cloud->disconnect();
}

void CloudBridge::slot_cloudEvent(int event, QString text)
{
    switch (event) {
    case CLOUD_EVENT_PRINT: {
        // The downloaded job (its local path) starts through the remote-job
        // bridge; one that cannot print at all is over for the cloud too.
        const StartResult result = m_remoteJobs.startJob(text, JobOrigin::Cloud);
        // A job that needs confirmation has not started either, but it is not reported as refused.
        if (!result.started() && result.verdict != StartVerdict::NeedsConfirmation)
            reportPrintRefused();
        break;
    }
    case CLOUD_EVENT_PAUSE:
    case CLOUD_EVENT_RESUME:
    case CLOUD_EVENT_CANCEL:
        // The remote-job bridge steers the job.
        break;
    case CLOUD_EVENT_DOWNLOAD:
        emit sig_downloadProgress(text);
        break;
    case CLOUD_EVENT_CONNECT:
        qDebug() << "cloud connect" << "args:" << text.toInt();
        // The text carries the result, with 0 for connected. The timer is started only when idle,
        // because starting a running QTimer again would put off its next tick.
        if (text.toInt() != 0) {
            m_statusTimer.stop();
            emit sig_connectFailed();
        } else if (!m_statusTimer.isActive()) {
            m_statusTimer.start();
        }
        break;
    case CLOUD_EVENT_DISCONNECT:
        qDebug() << "cloud disconnect";
        m_statusTimer.stop();
        break;
    default:
        break;
    }
}

// Compares the job with the previous tick: printing to paused sends 2, paused to printing sends 3,
// and other changes send nothing here. A pause and resume between two ticks, 2.5 seconds apart,
// goes unseen.
void CloudBridge::statusTick()
{
    if (!m_cloud)
        return;
    const JobSnapshot job = m_jobs.snapshot();
    const int current = int(job.machine);
    if (m_lastStatus == PrintStatusPrinting && current == PrintStatusPaused)
        m_cloud->syncLocalPrinterStatus(2);
    else if (m_lastStatus == PrintStatusPaused && current == PrintStatusPrinting)
        m_cloud->syncLocalPrinterStatus(3);
    m_lastStatus = current;

    const PrintProgress progress = job.progress;
    // Progress goes out only when the layer changes, so a layer that lasts ten ticks is sent once.
    // Times are sent in minutes: 90 seconds become 1.5.
    if (progress.currentLayer != m_lastLayer) {
        m_cloud->syncPrintProgress(progress.currentLayer, progress.totalLayers, progress.elapsedSeconds / 60.0f,
                                   progress.remainingSeconds / 60.0f);
        m_lastLayer = progress.currentLayer;
    }
}

void CloudBridge::slot_jobStarted()
{
    if (m_cloud)
        m_cloud->syncLocalPrinterStatus(1);
}

// An aborted job sends 4, the same state as a refused one; any other ending sends 5.
void CloudBridge::slot_jobEnded(PrintJobRecord record)
{
    if (m_cloud)
        m_cloud->syncLocalPrinterStatus(record.ending == PrintJobRecord::Aborted ? 4 : 5);
}
