#include "remote/UploadSession.h"

#include <cstdio>
#include <mutex>

#include <QDebug>

#include "remote/CommPorts.h"
#include "remote/Crc32.h"
#include "core/LogWrite.h"

namespace {

// Uploads begun and not yet ended, over every endpoint of the process, and
// the lock that keeps the busy status in step with that count.
std::atomic<int> g_uploads{0};
std::mutex g_statusLock;

uint32_t readBigEndian(const char* p)
{
    const auto* u = reinterpret_cast<const uint8_t*>(p);
    return uint32_t(u[0]) << 24 | uint32_t(u[1]) << 16 | uint32_t(u[2]) << 8 | uint32_t(u[3]);
}

}  // namespace

PacketHeader parsePacketHeader(const char* block)
{
    PacketHeader h;
    h.number = readBigEndian(block + 4);
    h.length = static_cast<int32_t>(readBigEndian(block + 8));
    h.crc = readBigEndian(block + 12);
    return h;
}

UploadSession::UploadSession(Send send, Progress progress) : m_send(std::move(send)), m_progress(std::move(progress))
{
}

UploadSession::~UploadSession()
{
    discard();
}

int UploadSession::inProgress()
{
    return g_uploads.load();
}

bool UploadSession::begin(const QString& dir, const QString& target, qint64 size)
{
    discard();
    if (!m_sink.open(dir))
        return false;
    m_refused = false;
    m_dir = dir;
    m_targetPath = target;
    m_size = size;
    m_written = 0;
    m_pending = true;
    m_open.store(true);
    // Busy before the peer hears back, so whoever asks next sees it.
    std::lock_guard<std::mutex> g(g_statusLock);
    ++g_uploads;
    m_files->setUploadBusy(true);
    return true;
}

void UploadSession::endBusy()
{
    std::lock_guard<std::mutex> g(g_statusLock);
    if (g_uploads.load() > 0)
        --g_uploads;
    if (g_uploads.load() == 0)
        m_files->setUploadBusy(false);
}

void UploadSession::close()
{
    m_sink.close();
    m_open.store(false);
}

void UploadSession::discard()
{
    close();
    if (!m_pending)
        return;
    m_pending = false;
    m_sink.discard();
    endBusy();
}

bool UploadSession::complete() const
{
    return m_pending && m_sink.sizeOnDisk() == m_size;
}

bool UploadSession::commit()
{
    close();
    if (!m_sink.commit(m_targetPath, m_dir)) {
        m_pending = false;
        endBusy();
        return false;
    }
    m_pending = false;
    m_lastUpload = m_targetPath;
    m_files->uploadCompleted(m_targetPath);
    endBusy();
    return true;
}

int UploadSession::write(const char* data, int length)
{
    if (!m_sink.isOpen()) {
        LOGE("File Not Open");
        return -1;
    }
    if (!m_sink.write(data, length)) {
        LOGE("Write To File Fail");
        return -1;
    }
    m_written += length;
    if (m_written >= m_size)
        close();
    // An announced size of 0 counts as complete.
    const qint64 percent = m_size > 0 ? m_written * 100 / m_size : 100;
    if (percent != m_progressPercent) {
        m_progressPercent = percent;
        m_progressText = QString::number(percent);
    }
    m_progress(m_progressText);
    return 0;
}

bool UploadSession::answerStrayPacket(const char* block)
{
    if (isOpen() || !(m_refused || m_pending))
        return false;
    const PacketHeader h = parsePacketHeader(block);
    LOGW("Packet %u refused: %s", h.number, m_refused ? "its upload was refused" : "its upload has all its bytes");
    char reply[64];
    std::snprintf(reply, sizeof reply, "N000%u error.\r\n", h.number);
    m_send(reply);
    return true;
}

int UploadSession::processPacket(const char* block, bool cancelRequested)
{
    const PacketHeader h = parsePacketHeader(block);
    char reply[64];
    // The upload ends here: the part received goes and the peer is told
    // once, with the reply that stops it from sending again.
    const auto endUpload = [&] {
        discard();
        std::snprintf(reply, sizeof reply, "N000%u cancel.\r\n", h.number);
        qDebug() << "ack = " << reply;
        LOGW("%s", reply);
        m_send(reply);
        return -1;
    };
    if (cancelRequested)
        return endUpload();
    // The length comes from the peer: only 1..4096 counted bytes exist.
    bool accepted = h.length >= 1 && h.length <= PACKET_PAYLOAD;
    if (accepted) {
        const uint32_t crc = Crc32::compute(block + PACKET_HEADER, h.length);
        if (crc != h.crc) {
            qDebug() << "crc fail " << crc;
            accepted = false;
        }
    } else {
        LOGW("Bad packet length: %d", h.length);
    }
    if (accepted && !m_sink.isOpen()) {
        LOGE("File Not Open");
        accepted = false;
    }
    // The file never grows past the size the peer announced.
    if (accepted && m_written + h.length > m_size) {
        LOGW("Packet %u refused: %d bytes past the announced size of %lld", h.number,
             static_cast<int>(m_written + h.length - m_size), static_cast<long long>(m_size));
        accepted = false;
    }
    // A payload that could not be stored (a full disk) cannot be helped by
    // sending it again: the upload ends as after a cancel.
    if (accepted && write(block + PACKET_HEADER, h.length) != 0)
        return endUpload();
    if (!accepted) {
        std::snprintf(reply, sizeof reply, "N000%u error.\r\n", h.number);
        qDebug() << "ack = " << reply;
        m_send(reply);
        return -1;
    }
    std::snprintf(reply, sizeof reply, "N000%u ok.\r\n", h.number);
    m_send(reply);
    return 0;
}
