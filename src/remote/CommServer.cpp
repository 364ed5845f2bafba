#include "CommServer.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

#include <QDebug>
#include <QFileInfo>
#include <QRegExp>

#include "Crc32.h"
#include "LogWrite.h"
#include "ReplyText.h"

namespace {

MachineCommHost& defaultHost()
{
    static MachineCommHost host;
    return host;
}

// Uploads announced and not yet ended, over every endpoint of the process,
// and the lock that keeps the busy status in step with that count.
std::atomic<int> g_uploads{0};
std::mutex g_statusLock;

constexpr int STATUS_READY = 1;
constexpr int STATUS_PRINTING = 3;
constexpr int STATUS_PAUSED = 4;
constexpr int STATUS_BUSY = 5;

uint32_t readBigEndian(const char* p)
{
    const auto* u = reinterpret_cast<const uint8_t*>(p);
    return uint32_t(u[0]) << 24 | uint32_t(u[1]) << 16 | uint32_t(u[2]) << 8 | uint32_t(u[3]);
}

void syncDirectory(const QString& dir)
{
    int fd = ::open(dir.toUtf8().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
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

CommServer::CommServer(QObject* parent) : QObject(parent), m_host(&defaultHost()) {}

CommServer::~CommServer()
{
    discardUpload();
}

void CommServer::getSessionCount(int* current, int* max)
{
    if (current)
        *current = 1;
    if (max)
        *max = 1;
}

void CommServer::setMaxSession(int) {}

std::string CommServer::popupSubject()
{
    return "None";
}

std::map<int, CommServer::Handler>& CommServer::commandTable()
{
    static std::map<int, Handler> table;
    return table;
}

void CommServer::buildCommandTable()
{
    auto& table = commandTable();
    table[28] = &CommServer::cmdBeginWrite;
    table[29] = &CommServer::cmdEndWrite;
    table[801] = &CommServer::cmdSessionInfo;
}

int CommServer::parseCommand(const QString& text, QString& letter, int& number, QString& args)
{
    // QRegExp: '.' also matches line ends, so args keep the CR LF and
    // whatever followed it.
    QRegExp rx(QStringLiteral("^\\s*~(G|M)(\\d+)(.*)"), Qt::CaseSensitive, QRegExp::RegExp2);
    if (rx.indexIn(text) != 0)
        return -1;
    letter = rx.cap(1);
    number = rx.cap(2).toInt();
    args = rx.cap(3);
    return 0;
}

int CommServer::dispatchCommand(const QString& letter, int number, const QString& args)
{
    closeUploadFile();
    if (letter != QLatin1String("M"))
        return 0;
    const auto& table = commandTable();
    auto it = table.find(number);
    if (it != table.end())
        (this->*(it->second))(args);
    else
        replyDefault(letter, number);
    return 0;
}

int CommServer::replyDefault(const QString& letter, int number)
{
    ReplyText reply;
    reply.line("CMD %s%i Received.", letter.toLatin1().constData(), number);
    reply.ok();
    sendReply(reply.c_str());
    return 0;
}

int CommServer::sendReply(const char* text)
{
    int r = replyInfo(text);
    LOGI("ack: %s", text);
    return r;
}

QString CommServer::modelFileName(const QString& name)
{
    int slash = name.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? name : name.mid(slash + 1);
}

int CommServer::uploadsInProgress()
{
    return g_uploads.load();
}

// ---------------------------------------------------------------- upload

void CommServer::resetUpload()
{
    uploadSize = 0;
    uploadWritten = 0;
}

void CommServer::beginBusy()
{
    std::lock_guard<std::mutex> g(g_statusLock);
    ++g_uploads;
    // A running print keeps its status: the upload is tracked on its own.
    int status = m_host->printStatus();
    if (status != STATUS_PRINTING && status != STATUS_PAUSED)
        m_host->setPrintStatus(STATUS_BUSY);
}

void CommServer::endBusy()
{
    std::lock_guard<std::mutex> g(g_statusLock);
    if (g_uploads.load() > 0)
        --g_uploads;
    if (g_uploads.load() == 0 && m_host->printStatus() == STATUS_BUSY)
        m_host->setPrintStatus(STATUS_READY);
}

int CommServer::closeUploadFile()
{
    if (uploadFile.isOpen()) {
        ::fsync(uploadFile.handle());
        uploadFile.close();
    }
    m_uploadOpen.store(false);
    return 0;
}

void CommServer::discardUpload()
{
    closeUploadFile();
    if (!m_uploadPending)
        return;
    m_uploadPending = false;
    ::unlink(m_partPath.toUtf8().constData());
    uploadFile.setFileName(m_lastUpload);
    endBusy();
}

int CommServer::cmdBeginWrite(const QString& args)
{
    QRegExp rx(QStringLiteral("^\\s*(\\d+)\\s+(0:/user/([^\\n]+))"), Qt::CaseSensitive, QRegExp::RegExp2);
    if (rx.indexIn(args) != 0) {
        LOGE("invalid args: %s", args.toUtf8().constData());
        return -1;
    }
    // An earlier upload of this peer that never got its M29 ends here.
    discardUpload();

    bool sizeOk = false;
    const qint64 size = rx.cap(1).toLongLong(&sizeOk);
    const QString shown = rx.cap(2).trimmed();
    const QString name = modelFileName(rx.cap(3).trimmed());
    const QByteArray shownUtf8 = shown.toUtf8();
    const QString dir = m_host->modelDir();
    uploadSize = sizeOk ? size : LLONG_MAX;

    ReplyText reply(28);
    const qint64 space = m_host->freeSpace(dir);
    if (!sizeOk || (space >= 0 && space < size)) {
        reply.line("out of space");
        reply.ok();
        sendReply(reply.c_str());
        return -1;
    }

    // The data goes to a hidden temporary file in the same folder; only a
    // confirmed M29 gives it its name, so nothing partial is ever listed.
    const QByteArray nameUtf8 = name.toUtf8();
    int fd = -1;
    QByteArray part = (dir + QStringLiteral("/.upload-XXXXXX")).toUtf8();
    if (!name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && nameUtf8.size() <= NAME_MAX)
        fd = ::mkostemp(part.data(), O_CLOEXEC);
    if (fd >= 0) {
        m_partPath = QString::fromUtf8(part);
        uploadFile.setFileName(m_partPath);
        if (!uploadFile.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            ::unlink(part.constData());
            fd = -1;
        }
    }
    if (fd < 0) {
        uploadFile.setFileName(m_lastUpload);
        reply.line("open failed, File: %s", shownUtf8.constData());
        reply.ok();
        sendReply(reply.c_str());
        return -1;
    }

    m_targetPath = QStringLiteral("%1/%2").arg(dir, name);
    m_uploadPending = true;
    m_uploadOpen.store(true);
    uploadWritten = 0;
    // Busy before the peer hears back, so whoever asks next sees it.
    beginBusy();
    reply.line("Writing to file: %s", shownUtf8.constData());
    reply.ok();
    sendReply(reply.c_str());
    emit sig_CMD(CMD_BEGIN_WRITE, name + QStringLiteral(",%1").arg(size));
    return 0;
}

int CommServer::writeUploadData(const QByteArray& data)
{
    return writeUploadData(data.constData(), data.size());
}

int CommServer::writeUploadData(const char* data, int length)
{
    if (!uploadFile.isOpen()) {
        LOGE("File Not Open");
        return -1;
    }
    if (uploadFile.write(data, length) != length) {
        LOGE("Write To File Fail");
        // Leave the file as it was before this block, so a resent block
        // continues it exactly.
        uploadFile.resize(uploadWritten);
        uploadFile.seek(uploadWritten);
        return -1;
    }
    uploadWritten += length;
    if (uploadWritten >= uploadSize)
        closeUploadFile();
    // An announced size of 0 counts as complete.
    const qint64 percent = uploadSize > 0 ? uploadWritten * 100 / uploadSize : 100;
    emit sig_CMD(CMD_UPLOAD_PROGRESS, QStringLiteral("%1").arg(percent));
    return 0;
}

int CommServer::processPacket(const char* block, bool cancelRequested)
{
    const PacketHeader h = parsePacketHeader(block);
    char reply[64];
    if (cancelRequested) {
        discardUpload();
        std::snprintf(reply, sizeof reply, "N000%u cancel.\r\n", h.number);
        qDebug() << "ack = " << reply;
        LOGW("%s", reply);
        replyInfo(reply);
        return -1;
    }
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
    if (accepted && writeUploadData(block + PACKET_HEADER, h.length) != 0)
        accepted = false;
    if (!accepted) {
        std::snprintf(reply, sizeof reply, "N000%u error.\r\n", h.number);
        qDebug() << "ack = " << reply;
        replyInfo(reply);
        return -1;
    }
    std::snprintf(reply, sizeof reply, "N000%u ok.\r\n", h.number);
    replyInfo(reply);
    return 0;
}

int CommServer::cmdEndWrite(const QString& args)
{
    ReplyText reply(29);
    const qint64 onDisk = m_uploadPending ? QFileInfo(m_partPath).size() : -1;
    if (!m_uploadPending || onDisk != uploadSize) {
        LOGE("File Is Not Aviable");
        discardUpload();
        reply.line("failed");
        sendReply(reply.c_str());
        return -1;
    }
    if (::rename(m_partPath.toUtf8().constData(), m_targetPath.toUtf8().constData()) != 0) {
        LOGE("Rename upload to %s failed: %s", m_targetPath.toUtf8().constData(), std::strerror(errno));
        discardUpload();
        reply.line("failed");
        sendReply(reply.c_str());
        return -1;
    }
    syncDirectory(m_host->modelDir());
    m_uploadPending = false;
    m_lastUpload = m_targetPath;
    uploadFile.setFileName(m_targetPath);
    m_host->uploadCompleted(m_targetPath);
    endBusy();
    reply.line("Done saving file.");
    reply.ok();
    sendReply(reply.c_str());
    emit sig_CMD(CMD_END_WRITE, args);
    return 0;
}

// ---------------------------------------------------------------- sessions

int CommServer::cmdSessionInfo(const QString& args)
{
    QString digits = args;
    digits.remove(QRegExp(QStringLiteral("\\D+")));
    ReplyText reply(801);
    if (!digits.isEmpty()) {
        bool ok = false;
        const qulonglong value = digits.toULongLong(&ok);
        int n = (!ok || value > static_cast<qulonglong>(INT_MAX)) ? INT_MAX : static_cast<int>(value);
        if (n == 0)
            n = 1;
        setMaxSession(n);
        reply.line("update MaxSession: %d", n);
    }
    int current = 0;
    int max = 0;
    getSessionCount(&current, &max);
    reply.line("Session : %d", current);
    reply.line("MaxSession : %d", max);
    sendReply(reply.c_str());
    return 0;
}
