/*
 * Runs a blocking file copy on the caller's thread and turns its block callback into percent
 * signals, letting queued events run after each block so that the screen keeps up. m_busy stays
 * set through the copy because those events can lead back into download(). The outcome is kept in
 * m_failed, which the delayed slot turns into the result signal.
 */
#include "uikit/FileDownloador.h"

#include "uikit/FileCopy.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

FileDownloador::FileDownloador(const StickPath& stick, QObject* parent) : QObject(parent), m_stick(stick)
{
}

FileDownloador::~FileDownloador()
{
    if (m_reply)
        m_reply->deleteLater();
}

bool FileDownloador::download(const QString& from, const QString& to)
{
    // The events processed between blocks could start a second download.
    if (m_busy)
        return false;
    m_busy = true;
    emit sig_downloadProgress(0);

    // The source is opened before the old target goes: a missing source
    // leaves the target as it was.
    if (!QFile(from).open(QIODevice::ReadOnly)) {
        qCritical("open fromfile failed！！！");
        m_busy = false;
        return false;
    }
    QFile::remove(to);
    int last = 0;
    const FileCopy::Result res = FileCopy::copy(
        from, to, &m_stick,
        [&](qint64 done, qint64 size) {
            // percent() gives -1 for a source that was empty when opened, and many 4096-byte
            // blocks share one percent, so both cases are filtered out before a signal is sent.
            const int p = FileCopy::percent(done, size);
            if (p >= 0 && p != last) {
                emit sig_downloadProgress(p);
                last = p;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        },
        nullptr);
    m_failed = res != FileCopy::Copied;
    m_busy = false;
    if (!m_failed)
        QTimer::singleShot(500, this, &FileDownloador::slot_downloadFinished);
    return !m_failed;
}

void FileDownloador::slot_downloadFinished()
{
    emit sig_downloadFinished(!m_failed);
}

void FileDownloador::slot_requestProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    if (bytesTotal <= 0)
        return;
    emit sig_downloadProgress(int((bytesReceived * 100) / bytesTotal));
}
