#include "remote/DirectImageSession.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <QStringList>

#include "remote/CommHost.h"
#include "core/LogWrite.h"
#include "remote/ReplyText.h"

namespace {

// The grid commands' numbers: comma-separated decimal parts, empty parts
// dropped, missing ones 0.
std::vector<int> gridParts(const QString& args, int count)
{
    const QStringList parts = args.split(QLatin1Char(','), Qt::SkipEmptyParts);
    std::vector<int> values(static_cast<size_t>(count), 0);
    for (int i = 0; i < count && i < parts.size(); ++i)
        values[static_cast<size_t>(i)] = parts.at(i).trimmed().toInt();
    return values;
}

}  // namespace

DirectImageSession::DirectImageSession(Send send) : m_send(std::move(send)) {}

DirectImageSession::~DirectImageSession()
{
    release();
}

bool DirectImageSession::isActive() const
{
    return m_debugMode || m_imageMaker || m_maskGrid;
}

void DirectImageSession::release()
{
    if (m_imageMaker) {
        m_imageMaker->stop();
        m_imageMaker.reset();
        m_videoMemory = nullptr;
        m_videoSize = 0;
    }
    m_maskGrid.reset();
}

void DirectImageSession::enter(Machine& machine)
{
    const int xRes = m_host->xRes();
    const int yRes = m_host->yRes();
    if (!m_imageMaker) {
        std::printf("imageMaker\n");
        std::fflush(stdout);
        int size = 0;
        m_videoMemory = machine.maskBuffer(&size);
        m_videoSize = m_videoMemory ? size : 0;
        if (m_videoMemory)
            m_imageMaker = machine.createImageMaker(m_videoMemory, std::min(xRes * yRes, m_videoSize));
        if (m_imageMaker && m_imageMaker->start() != 0) {
            LOGE("Debug mode: image maker not started");
            m_imageMaker.reset();
        }
    }
    if (!m_maskGrid)
        m_maskGrid = m_host->createMaskGrid(xRes, yRes, 24, machine);
    m_rawTotal = xRes * yRes;
    m_debugMode = true;
}

void DirectImageSession::leave()
{
    release();
    m_debugMode = false;
    // A transfer left unfinished ends here: otherwise the next session of
    // the mode would take its commands for image bytes.
    m_rawMode = false;
}

bool DirectImageSession::readDataStart(const QString& args, ReplyText& reply)
{
    const int xRes = m_host->xRes();
    const int yRes = m_host->yRes();
    const qulonglong count = args.trimmed().toULongLong();
    const qulonglong total = static_cast<qulonglong>(xRes) * static_cast<qulonglong>(yRes);
    if (count == total) {
        m_rawMode = true;
        m_rawCount = 0;
        m_rawTotal = static_cast<int>(total);
        return true;
    }
    reply.line("failed! ");
    reply.line("Data Count is %llu", count);
    reply.line("Machine Config is %d*%d = %llu", xRes, yRes, total);
    return false;
}

void DirectImageSession::showVideo(ReplyText& reply)
{
    if (!m_imageMaker) {
        reply.line("No DEBUG mode");
    } else if (m_host->isPrinting()) {
        reply.line("It's printing");
    } else if (m_imageMaker->waitImageReady(50)) {
        m_imageMaker->requestImage();
        reply.line("Start Transfer Data to LCD.");
    } else {
        reply.line("Transfering Data Now");
    }
}

void DirectImageSession::lcdStatus(ReplyText& reply)
{
    if (!m_imageMaker)
        reply.line("No DEBUG mode");
    else
        reply.line(m_imageMaker->waitImageReady(50) ? "LCD Status: OK" : "LCD Status: TD");
}

void DirectImageSession::setMaskCount(const QString& args, ReplyText& reply)
{
    const std::vector<int> v = gridParts(args, 2);
    const bool ok = m_maskGrid && m_maskGrid->setMaskCount(v[0], v[1]) == 0;
    reply.line(ok ? "Set Mask Count: OK" : "Set Mask Count: NG");
}

void DirectImageSession::showMaskBlock(const QString& args, ReplyText& reply)
{
    const std::vector<int> v = gridParts(args, 3);
    if (m_maskGrid && m_host->isPrinting()) {
        reply.line("It's printing");
    } else {
        const bool ok = m_maskGrid && m_maskGrid->showMaskBlock(v[0], v[1], static_cast<unsigned>(v[2]) & 0xFFu) == 0;
        reply.line(ok ? "Show Mask Block: OK" : "Show Mask Block: NG");
    }
}

QByteArray DirectImageSession::showMaskImage(const QString& args)
{
    const int mode = gridParts(args, 1)[0];
    // The grid text grows with the grid: this reply is not held to the
    // fixed reply buffer.
    QByteArray reply("CMD M919 Received.\r\n");
    if (!m_maskGrid) {
        reply += "Show Image: NG\r\n";
    } else if (m_host->isPrinting()) {
        reply += "It's printing\r\n";
    } else {
        if (mode == 0)
            reply += m_maskGrid->showBlockImage() == 0 ? "Show Block Image: OK\r\n" : "Show Image: NG\r\n";
        else
            reply += m_maskGrid->showBilinearImage() == 0 ? "Show Bilinear Image: OK\r\n" : "Show Image: NG\r\n";
        reply += m_maskGrid->toText().toUtf8();
    }
    return reply;
}

void DirectImageSession::saveMaskImage(const QString& args, ReplyText& reply)
{
    const int target = gridParts(args, 1)[0];
    const bool ok = m_maskGrid && m_maskGrid->saveMaskImage(target != 0) == 0;
    reply.line(ok ? "Save Mask Image: OK" : "Save Mask Image: NG");
}

bool DirectImageSession::expectsImageBytes() const
{
    return m_rawMode && m_videoMemory && m_rawCount < rawLimit();
}

int DirectImageSession::takeImageBytes(const char* data, int length)
{
    const int stored = storeVideoMemory(m_rawCount, data, length);
    m_rawCount += stored;
    return stored;
}

int DirectImageSession::storeVideoMemory(int offset, const char* data, int len)
{
    const int limit = rawLimit();
    if (!m_videoMemory || !data || offset < 0 || offset >= limit || len <= 0)
        return 0;
    const int stored = std::min(len, limit - offset);
    std::memcpy(m_videoMemory + offset, data, static_cast<size_t>(stored));
    char reply[96];
    std::snprintf(reply, sizeof reply, "get: %d Byte.Video Memory Offset:%d \r\n", stored, offset + stored);
    m_send(reply);
    return stored;
}
