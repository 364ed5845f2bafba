/*
 * Adapts a WorkThread to the FolderJob interface: calls are passed down to the thread and its
 * signals are passed up as the job's own.
 */
#include "screens/print/WorkThreadJob.h"

#include "system/WorkThread.h"

#include <climits>

WorkThreadJob::WorkThreadJob(const StickPath& stick) : m_thread(new WorkThread)
{
    m_thread->setStickPath(&stick);
    connect(m_thread, &WorkThread::sig_modelListFound, this, &FolderJob::sig_modelListFound);
    connect(m_thread, &WorkThread::sig_deletedAll, this, &FolderJob::sig_deletedAll);
    // Queued: the job is over for the GUI thread only once its results
    // (queued before) have been delivered.
    connect(m_thread, &QThread::finished, this, &FolderJob::finished, Qt::QueuedConnection);
}

WorkThreadJob::~WorkThreadJob()
{
    // Destroying a QThread that still runs is fatal, so the destructor blocks until the work has
    // ended.
    m_thread->wait();
    delete m_thread;
}

void WorkThreadJob::setFolder(const QString& path)
{
    m_thread->setFolder(path, {QStringLiteral("*") + QStringLiteral(".svgx"), QStringLiteral("*") + QStringLiteral(".qsl")});
}

void WorkThreadJob::startWork(int kind)
{
    // Any kind other than DeleteAll lists the models.
    m_thread->startWork(kind == DeleteAll ? WORK_DELETE_ALL : WORK_MODEL_LIST);
}

bool WorkThreadJob::isRunning() const
{
    return m_thread->isRunning();
}

bool WorkThreadJob::wait(int ms)
{
    // A negative time means no limit, which QThread takes as ULONG_MAX.
    return m_thread->wait(ms < 0 ? ULONG_MAX : static_cast<unsigned long>(ms));
}
