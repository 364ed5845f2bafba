#include "remote/AtomicFileSink.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <QFileInfo>

#include "core/LogWrite.h"

namespace {

void syncDirectory(const QString& dir)
{
    int fd = ::open(dir.toUtf8().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

AtomicFileSink::~AtomicFileSink()
{
    discard();
}

bool AtomicFileSink::open(const QString& dir)
{
    discard();
    QByteArray part = (dir + QLatin1Char('/') + temporaryPrefix() + QStringLiteral("XXXXXX")).toUtf8();
    const int fd = ::mkostemp(part.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    m_file.setFileName(QString::fromUtf8(part));
    if (!m_file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ::unlink(part.constData());
        return false;
    }
    m_partPath = QString::fromUtf8(part);
    m_written = 0;
    m_kicked = 0;
    return true;
}

bool AtomicFileSink::write(const char* data, int length)
{
    if (m_file.write(data, length) != length) {
        m_file.resize(m_written);
        m_file.seek(m_written);
        return false;
    }
    m_written += length;
    writeBehind();
    return true;
}

void AtomicFileSink::writeBehind()
{
    // The file goes to disk while it arrives: each whole window is handed
    // to writeback at once, and the one before it is waited for, so at most
    // two windows are ever dirty and the flush at the end has only the tail
    // left (not the whole file behind every other writer's data).
    const int fd = m_file.handle();
    while (m_written - m_kicked >= kWriteBehindWindow) {
        ::sync_file_range(fd, m_kicked, kWriteBehindWindow, SYNC_FILE_RANGE_WRITE);
        if (m_kicked >= kWriteBehindWindow)
            ::sync_file_range(fd, m_kicked - kWriteBehindWindow, kWriteBehindWindow,
                              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        m_kicked += kWriteBehindWindow;
    }
}

void AtomicFileSink::close()
{
    if (m_file.isOpen()) {
        ::fsync(m_file.handle());
        m_file.close();
    }
}

qint64 AtomicFileSink::sizeOnDisk() const
{
    return m_partPath.isEmpty() ? -1 : QFileInfo(m_partPath).size();
}

bool AtomicFileSink::commit(const QString& target, const QString& dir)
{
    close();
    if (::rename(m_partPath.toUtf8().constData(), target.toUtf8().constData()) != 0) {
        LOGE("Rename upload to %s failed: %s", target.toUtf8().constData(), std::strerror(errno));
        discard();
        return false;
    }
    syncDirectory(dir);
    m_partPath.clear();
    return true;
}

void AtomicFileSink::discard()
{
    close();
    if (m_partPath.isEmpty())
        return;
    ::unlink(m_partPath.toUtf8().constData());
    m_partPath.clear();
}
