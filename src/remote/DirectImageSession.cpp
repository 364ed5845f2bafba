/*
 * Lets a peer write an image straight into the machine's mask buffer and show it, or drive a mask
 * grid, through the commands registered below. M910 takes the machine, gets the buffer and creates
 * the image maker and the grid; M913 opens a raw transfer, whose blocks takeImageBytes() stores
 * one behind the other; M915 asks the image maker to show the result. M911 or endSession() takes
 * it all down again. The handlers and the stored blocks share the video memory, the raw mode flag
 * and the byte count, and the hold on the machine is kept from enter() to leave().
 */
#include "remote/DirectImageSession.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <QStringList>

#include "core/LogWrite.h"
#include "remote/CmdCode.h"
#include "remote/CommPorts.h"
#include "remote/CommandTable.h"
#include "remote/ReplyText.h"
#include "remote/SessionHold.h"

namespace {

// The grid commands' numbers: comma-separated decimal parts, empty parts
// dropped, missing ones 0.
std::vector<int> gridParts(const QString& args, int count)
{
    // An empty part does not keep its place: "3,,5" with count 2 gives 3 and 5. Text that is no
    // number gives 0, and the result has exactly count entries, so callers index it without a
    // check.
    const QStringList parts = args.split(QLatin1Char(','), Qt::SkipEmptyParts);
    std::vector<int> values(static_cast<size_t>(count), 0);
    for (int i = 0; i < count && i < parts.size(); ++i)
        values[static_cast<size_t>(i)] = parts.at(i).trimmed().toInt();
    return values;
}

}  // namespace

DirectImageSession::DirectImageSession(Send sendRaw, Send sendReply, Code code, SessionHold& hold)
    : m_send(std::move(sendRaw)), m_reply(std::move(sendReply)), m_code(std::move(code)), m_hold(hold)
{
}

DirectImageSession::~DirectImageSession()
{
    // Only the image maker and the grid go here; switching the mask off and reporting the end of
    // the mode take endSession() beforehand.
    release();
}

bool DirectImageSession::isActive() const
{
    // One remaining part is enough, so a mode entered without a working image maker is still ended
    // by endSession().
    return m_debugMode || m_imageMaker || m_maskGrid;
}

void DirectImageSession::release()
{
    // The image maker was created on the video memory, so it is stopped and destroyed before the
    // pointer is dropped; from then on storeVideoMemory() stores nothing. A second call finds
    // nothing to do.
    if (m_imageMaker) {
        m_imageMaker->stop();
        m_imageMaker.reset();
        m_videoMemory = nullptr;
        m_videoSize = 0;
    }
    m_maskGrid.reset();
}

void DirectImageSession::registerCommands(CommandTable& table)
{
    // The handlers capture this, so the table must not run them once this object is gone. Commands
    // that only build a reply go through replyWith(); M919 sends its own text because its length
    // is not fixed.
    table.add(910, [this](const QString& args) { cmdEnterDebug(args); });
    table.add(911, [this](const QString& args) { cmdLeaveDebug(args); });
    table.add(913, [this](const QString& args) { cmdReadDataStart(args); });
    table.add(914, [this](const QString& args) { cmdReadDataEnd(args); });
    table.add(915, [this](const QString&) { replyWith(915, &DirectImageSession::showVideo); });
    table.add(916, [this](const QString&) { replyWith(916, &DirectImageSession::lcdStatus); });
    table.add(917, [this](const QString& args) { replyWith(917, args, &DirectImageSession::setMaskCount); });
    table.add(918, [this](const QString& args) { replyWith(918, args, &DirectImageSession::showMaskBlock); });
    table.add(919, [this](const QString& args) { m_reply(showMaskImage(args).constData()); });
    table.add(920, [this](const QString& args) { replyWith(920, args, &DirectImageSession::saveMaskImage); });
}

void DirectImageSession::replyWith(int number, void (DirectImageSession::*build)(ReplyText&))
{
    ReplyText reply(number);
    (this->*build)(reply);
    m_reply(reply.c_str());
}

void DirectImageSession::replyWith(int number, const QString& args,
                                   void (DirectImageSession::*build)(const QString&, ReplyText&))
{
    ReplyText reply(number);
    (this->*build)(args, reply);
    m_reply(reply.c_str());
}

void DirectImageSession::cmdEnterDebug(const QString& args)
{
    // The video memory is the mask buffer the running job shows its layers
    // from, and the mask a screen's test shows: the mode holds the machine
    // until it ends.
    Machine* machine = m_hold.machineFor(910);
    if (!machine)
        return;
    enter(*machine);
    machine->enableScreen(1);
    ReplyText reply(910);
    reply.line("Inter Debug Mode.");
    reply.ok();
    m_reply(reply.c_str());
    m_code(CMD_ENTER_DEBUG, args);
}

void DirectImageSession::cmdLeaveDebug(const QString& args)
{
    // The mask goes off: only this session's (or nobody's).
    Machine* machine = m_hold.machineFor(911);
    if (!machine)
        return;
    ReplyText reply(911);
    reply.line("Leave Debug Mode.");
    reply.ok();
    m_reply(reply.c_str());
    // leave() comes first because it drops the mark that keeps the hold; releaseIfIdle() would
    // otherwise find the mode still alive. The mask is switched off in between, while the machine
    // is still held.
    leave();
    machine->enableScreen(0);
    m_hold.releaseIfIdle();
    m_code(CMD_LEAVE_DEBUG, args);
}

void DirectImageSession::cmdReadDataStart(const QString& args)
{
    if (!m_hold.machineFor(913))
        return;
    ReplyText reply(913);
    // reply is filled only on a refusal; a started transfer is acknowledged by a separate plain
    // ok. The raw mode is already set when that ok goes out, so the block the peer sends next is
    // taken as image bytes.
    const bool started = readDataStart(args, reply);
    m_hold.releaseIfIdle();
    if (started) {
        m_code(CMD_READ_DATA_START, args);
        ReplyText plain(913);
        plain.ok();
        m_reply(plain.c_str());
        return;
    }
    m_reply(reply.c_str());
}

void DirectImageSession::cmdReadDataEnd(const QString& args)
{
    ReplyText reply(914);
    reply.line("End translate.");
    reply.ok();
    m_reply(reply.c_str());
    readDataEnd();
    m_code(CMD_READ_DATA_END, args);
}

void DirectImageSession::endSession()
{
    // A peer that leaves in the direct image mode ends it as M911 would:
    // the image maker stops, the mask goes off and the window takes the
    // popup away.
    if (!isActive())
        return;
    LOGW("Session ended in debug mode: leaving it");
    leave();
    // The hold may have no machine; the end of the mode is reported all the same. The hold itself
    // is not given back here but by the session that owns it.
    if (Machine* machine = m_hold.machine())
        machine->enableScreen(0);
    m_code(CMD_LEAVE_DEBUG, QString());
}

void DirectImageSession::enter(Machine& machine)
{
    const int xRes = m_machine->xRes();
    const int yRes = m_machine->yRes();
    // A repeated M910 keeps the image maker and the grid it already has.
    if (!m_imageMaker) {
        std::printf("imageMaker\n");
        std::fflush(stdout);
        int size = 0;
        m_videoMemory = machine.maskBuffer(&size);
        m_videoSize = m_videoMemory ? size : 0;
        // One byte per pixel, limited to what the buffer holds: 1920 by 1080 asks for 2073600
        // bytes, but a buffer of 2000000 gives the image maker 2000000.
        if (m_videoMemory)
            m_imageMaker = machine.createImageMaker(m_videoMemory, std::min(xRes * yRes, m_videoSize));
        // Without an image maker the mode goes on with the grid alone, and M915 and M916 answer
        // "No DEBUG mode".
        if (m_imageMaker && m_imageMaker->start() != 0) {
            LOGE("Debug mode: image maker not started");
            m_imageMaker.reset();
        }
    }
    if (!m_maskGrid)
        m_maskGrid = m_machine->createMaskGrid(xRes, yRes, 24, machine);
    m_rawTotal = xRes * yRes;
    m_debugMode = true;
    // Keeps the machine between commands; without this mark the releaseIfIdle() after an M913
    // could give it up in the middle of the mode.
    m_hold.keep(SessionHold::DirectImage, true);
}

void DirectImageSession::leave()
{
    release();
    m_debugMode = false;
    // A transfer left unfinished ends here: otherwise the next session of
    // the mode would take its commands for image bytes.
    m_rawMode = false;
    m_hold.keep(SessionHold::DirectImage, false);
}

bool DirectImageSession::readDataStart(const QString& args, ReplyText& reply)
{
    const int xRes = m_machine->xRes();
    const int yRes = m_machine->yRes();
    // Text that is no number, or a negative one, becomes 0 and is refused like any other wrong
    // count. For 1920 by 1080 only 2073600 starts a transfer; 2073599 gets the failure lines and
    // leaves a running transfer as it was.
    const qulonglong count = args.trimmed().toULongLong();
    // Widened before multiplying, so the product is not formed in int.
    const qulonglong total = static_cast<qulonglong>(xRes) * static_cast<qulonglong>(yRes);
    if (count == total) {
        m_rawMode = true;
        // Each accepted M913 starts again at the beginning of the video memory, also when the last
        // transfer was not finished.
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
    // The order of the tests matters: a running job shows its layers from the same buffer, so
    // printing is ruled out before an image is requested, and a new request waits until the image
    // maker is ready again.
    if (!m_imageMaker) {
        reply.line("No DEBUG mode");
    } else if (m_status->isPrinting()) {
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
    // Without a grid the answer is NG even during a print. The third number is cut to its low
    // byte: 255 stays 255, 256 becomes 0 and 300 becomes 44.
    if (m_maskGrid && m_status->isPrinting()) {
        reply.line("It's printing");
    } else {
        const bool ok = m_maskGrid && m_maskGrid->showMaskBlock(v[0], v[1], static_cast<unsigned>(v[2]) & 0xFFu) == 0;
        reply.line(ok ? "Show Mask Block: OK" : "Show Mask Block: NG");
    }
}

QByteArray DirectImageSession::showMaskImage(const QString& args)
{
    // A missing or unreadable mode counts as 0 and picks the block image; any other number picks
    // the bilinear one.
    const int mode = gridParts(args, 1)[0];
    // The grid text grows with the grid: this reply is not held to the
    // fixed reply buffer.
    QByteArray reply("CMD M919 Received.\r\n");
    if (!m_maskGrid) {
        reply += "Show Image: NG\r\n";
    } else if (m_status->isPrinting()) {
        reply += "It's printing\r\n";
    } else {
        if (mode == 0)
            reply += m_maskGrid->showBlockImage() == 0 ? "Show Block Image: OK\r\n" : "Show Image: NG\r\n";
        else
            reply += m_maskGrid->showBilinearImage() == 0 ? "Show Bilinear Image: OK\r\n" : "Show Image: NG\r\n";
        // The grid's text follows whether or not the image could be shown.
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
    // False sends the block to the command parser. The raw mode flag may still be set once the
    // image is full, so the byte count has to be tested as well.
    return m_rawMode && m_videoMemory && m_rawCount < rawLimit();
}

int DirectImageSession::takeImageBytes(const char* data, int length)
{
    // The result can be less than length, and the caller reads the rest as a command. With a limit
    // of 100 and 90 bytes stored, a block of 16 stores 10, and the other 6 are left over.
    const int stored = storeVideoMemory(m_rawCount, data, length);
    m_rawCount += stored;
    return stored;
}

int DirectImageSession::storeVideoMemory(int offset, const char* data, int len)
{
    const int limit = rawLimit();
    // A refused block sends no answer. Past this test limit - offset is at least 1, so the size
    // copied below is positive and ends within the limit.
    if (!m_videoMemory || !data || offset < 0 || offset >= limit || len <= 0)
        return 0;
    const int stored = std::min(len, limit - offset);
    std::memcpy(m_videoMemory + offset, data, static_cast<size_t>(stored));
    char reply[96];
    // The offset reported is the end of the block, where the next one belongs: 10 bytes stored at
    // 90 report 100.
    std::snprintf(reply, sizeof reply, "get: %d Byte.Video Memory Offset:%d \r\n", stored, offset + stored);
    m_send(reply);
    return stored;
}
