/*
 * Turns a peer's "~M<number>" lines into table lookups: the line is parsed, the handler registered
 * for the number runs, and its reply goes out through the send callback. What concerns the print
 * job is not done here but handed on with sig_CMD, mostly after the reply. Uploads, the direct
 * image mode and the hold on the machine are kept by helper objects that work on the same ports,
 * so setPorts() changes them together. An upload runs as M28, data packets, M29, and every
 * dispatched command closes the upload file first. endSession() undoes what the session left
 * behind and gives up the hold last.
 */
#include "remote/CommServer.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDebug>
#include <QFileInfo>
#include <QRegExp>
#include <QStringList>

#include "remote/Crc32.h"
#include "core/LogWrite.h"
#include "remote/ModelFileProbe.h"
#include "remote/ReplyText.h"
#include "remote/StandaloneCommHost.h"
#include "remote/StatusReplies.h"
#include "core/Utils.h"

namespace {

// One host for every server that is given no other ports. It is built at the first call, and the
// language makes that initialisation thread-safe.
MachineCommHost& defaultHost()
{
    static MachineCommHost host;
    return host;
}

CommServer::Sessions& loneSession()
{
    static CommServer::Sessions lone;
    return lone;
}

}  // namespace

// The helpers call back through lambdas that capture this, and the direct image mode also refers
// to m_hold, so both must outlive the helpers' last call. The direct mode gets two ways to answer:
// the plain send, and sendReply(), which logs as well.
CommServer::CommServer(Send send, Sessions* sessions, QObject* parent)
    : QObject(parent),
      m_send(std::move(send)),
      m_sessions(sessions ? sessions : &loneSession()),
      m_hold([this](const char* text) { return sendReply(text); }),
      m_direct([this](const char* text) { return m_send(text); }, [this](const char* text) { return sendReply(text); },
               [this](int code, const QString& text) { emit sig_CMD(code, text); }, m_hold),
      m_upload([this](const char* text) { return m_send(text); },
               [this](const QString& percent) { emit sig_CMD(CMD_UPLOAD_PROGRESS, percent); })
{
    setPorts(defaultPorts());
    registerCommands();
}

// Either pointer may be null when the caller wants only the other count.
void CommServer::Sessions::getSessionCount(int* current, int* max)
{
    if (current)
        *current = 1;
    if (max)
        *max = 1;
}

// The lone session takes no limit; getSessionCount() goes on reporting 1 of 1.
void CommServer::Sessions::setMaxSession(int) {}

std::string CommServer::Sessions::popupSubject()
{
    return "None";
}

CommPorts CommServer::defaultPorts()
{
    return CommPorts::of(defaultHost());
}

// An upload still waiting for its M29 ends with the server.
CommServer::~CommServer()
{
    discardUpload();
}

void CommServer::setPorts(const CommPorts& ports)
{
    // A session moved to other ports leaves what it held of the old machine.
    if (ports != m_ports)
        m_direct.leave();
    // Only after leave(), which still has to act on the old machine. All three helpers follow at
    // once, so none works on a machine the others have left.
    m_ports = ports;
    m_hold.setPort(ports.machine);
    m_direct.setPorts(ports.status, ports.machine);
    m_upload.setSink(ports.uploads);
}

void CommServer::registerCommands()
{
    // The table's functions return nothing, so a handler's int result is dropped here:
    // dispatchCommand() returns 0 for a refused command too.
    const auto add = [this](int number, int (CommServer::*handler)(const QString&)) {
        m_commands.add(number, [this, handler](const QString& args) { (this->*handler)(args); });
    };
    add(28, &CommServer::cmdBeginWrite);
    add(29, &CommServer::cmdEndWrite);
    add(801, &CommServer::cmdSessionInfo);
    add(27, &CommServer::cmdPrintProgress);
    add(105, &CommServer::cmdTemperature);
    add(114, &CommServer::cmdPosition);
    add(115, &CommServer::cmdMachineInfo);
    add(119, &CommServer::cmdMachineStatus);
    add(650, &CommServer::cmdScale);
    add(903, &CommServer::cmdLightStatus);
    add(23, &CommServer::cmdSelectFile);
    add(24, &CommServer::cmdResumePrint);
    add(25, &CommServer::cmdPausePrint);
    add(26, &CommServer::cmdStopPrint);
    add(601, &CommServer::cmdTakeControl);
    add(602, &CommServer::cmdReleaseControl);
    add(610, &CommServer::cmdSetMachineName);
    add(620, &CommServer::cmdPopupSubject);
    add(621, &CommServer::cmdPopupAction);
    add(901, &CommServer::cmdLightOn);
    add(902, &CommServer::cmdLightOff);
    add(904, &CommServer::cmdGrayImage);
    add(905, &CommServer::cmdNoAction);
    add(912, &CommServer::cmdLightCurrent);
    // The direct image mode adds its own numbers to the same table, so one run() call finds both
    // kinds.
    m_direct.registerCommands(m_commands);
}

// Splits "~M23 0:/user/a.svgx" into "M", 23 and " 0:/user/a.svgx"; the blank before the arguments
// stays, which is why the handlers' patterns start with optional blanks. Without a match the
// result is -1 and the three outputs keep their values. A number too large for int becomes 0, as
// toInt() returns on failure.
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
    // Any command ends the data phase, even one that turns out to be unknown. M29 therefore checks
    // and renames a file that is already closed.
    closeUploadFile();
    // The parser lets G lines through, but they end here without a reply.
    if (letter != QLatin1String("M"))
        return 0;
    if (!m_commands.run(number, args))
        replyDefault(letter, number);
    return 0;
}

int CommServer::runLine(const QString& text)
{
    QString letter;
    int number = 0;
    QString args;
    const int r = parseCommand(text, letter, number, args);
    if (r == 0)
        dispatchCommand(letter, number, args);
    return r;
}

// An M number without a handler is still acknowledged, so a peer that waits for an answer gets
// one: M999 yields "CMD M999 Received." and the ok.
int CommServer::replyDefault(const QString& letter, int number)
{
    ReplyText reply;
    reply.line("CMD %s%i Received.", letter.toLatin1().constData(), number);
    reply.ok();
    sendReply(reply.c_str());
    return 0;
}

// The text must be non-null and zero-terminated, because its length is taken with strlen. The
// reply is sent whole; only its log line is cut, at 512 bytes.
int CommServer::sendReply(const char* text)
{
    int r = m_send(text);
    LOGI("ack: %s", loggable(text, static_cast<int>(std::strlen(text)), 512).c_str());
    return r;
}

// Makes peer data fit for a single log line: line ends, control characters and invisible
// characters become visible escapes. A backslash is doubled, so a real line end (\n) can be told
// from a typed backslash and n (\\n).
std::string CommServer::loggable(const char* data, int length, int limit)
{
    if (!data || length <= 0)
        return std::string();
    const int shown = std::min(length, std::max(limit, 0));
    const QString text = QString::fromUtf8(data, shown);
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const ushort u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append(c);
            out.append(text.at(++i));
        } else if (u == '\\') {
            out.append(QLatin1String("\\\\"));
        } else if (u == '\r') {
            out.append(QLatin1String("\\r"));
        } else if (u == '\n') {
            out.append(QLatin1String("\\n"));
        } else if (u == '\t') {
            out.append(QLatin1String("\\t"));
        } else if (u < 0x20 || (u >= 0x7F && u < 0xA0)) {
            // Two hex digits are enough for this range: ESC (0x1B) becomes \x1b, and 0x7F to 0x9F
            // are DEL and the C1 controls.
            out.append(QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0')));
        } else if (c.isSurrogate() || u == 0xFFFD || u == 0x2028 || u == 0x2029
                   || c.category() == QChar::Other_Format) {
            out.append(QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0')));
        } else {
            out.append(c);
        }
    }
    std::string result = out.toUtf8().toStdString();
    // The note gives the full length: 600 bytes with a limit of 512 end in "...(600 bytes)".
    if (shown < length)
        result += "...(" + std::to_string(length) + " bytes)";
    return result;
}

std::string CommServer::loggable(const QString& text, int limit)
{
    const QByteArray bytes = text.toUtf8();
    return loggable(bytes.constData(), bytes.size(), limit);
}

// The order matters: the upload and the direct image mode are wound up first, then the light, and
// the hold goes last because the light is switched off through the machine it gives.
void CommServer::endSession()
{
    discardUpload();
    m_direct.endSession();
    // Light is marked only by this session's own M901, so a light lit by others stays on. While a
    // job prints, the mark is dropped but the light is left to the job.
    if (m_hold.isKept(SessionHold::Light)) {
        m_hold.keep(SessionHold::Light, false);
        Machine* machine = m_hold.machine();
        if (machine && !m_ports.status->isPrinting()) {
            LOGW("Session ended with the UV light it switched on: light off");
            machine->closeUVLight();
            machine->powerOffUVLight();
        }
    }
    m_hold.release();
}

// Keeps what follows the last slash: "sub/a.svgx" gives "a.svgx" and "sub/" gives "". Folders
// named by the peer are thus ignored, but "." and ".." come through and the callers have to refuse
// them.
QString CommServer::modelFileName(const QString& name)
{
    int slash = name.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? name : name.mid(slash + 1);
}

int CommServer::uploadsInProgress()
{
    return UploadSession::inProgress();
}

// ---------------------------------------------------------------- upload

int CommServer::closeUploadFile()
{
    m_upload.close();
    return 0;
}

void CommServer::discardUpload()
{
    m_upload.discard();
}

int CommServer::cmdBeginWrite(const QString& args)
{
    // "1024 0:/user/a.svgx" gives the size 1024, the shown name "0:/user/a.svgx" and the file name
    // "a.svgx". The name runs up to the line feed, so it may contain blanks; it also takes in the
    // CR, which trimmed() removes.
    QRegExp rx(QStringLiteral("^\\s*(\\d+)\\s+(0:/user/([^\\n]+))"), Qt::CaseSensitive, QRegExp::RegExp2);
    if (rx.indexIn(args) != 0) {
        LOGE("invalid args: %s", loggable(args).c_str());
        m_upload.refuse();
        return -1;
    }
    // An earlier upload of this peer that never got its M29 ends here; the
    // packets that follow are refused unless this upload begins.
    discardUpload();
    m_upload.refuse();

    bool sizeOk = false;
    const qint64 size = rx.cap(1).toLongLong(&sizeOk);
    const QString shown = rx.cap(2).trimmed();
    const QString name = modelFileName(rx.cap(3).trimmed());
    const QByteArray shownUtf8 = shown.toUtf8();
    const QString dir = m_ports.uploads->modelDir();
    // A size beyond qint64 counts as the largest possible one here and is answered with "out of
    // space" below.
    const qint64 announced = sizeOk ? size : LLONG_MAX;
    m_upload.setSize(announced);

    ReplyText reply(28);
    // A name with a line end or another control character would make a file
    // no list or log shows as it is.
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.category() == QChar::Other_Control) {
            LOGW("Upload refused, control character in the file name: %s", loggable(name).c_str());
            // The name is escaped in the reply as well, or its control character would break up
            // the reply line.
            reply.line("open failed, File: %s", loggable(shown).c_str());
            reply.ok();
            sendReply(reply.c_str());
            return -1;
        }
    }
    // The running job reads its file to the end: an upload must not
    // replace it (the end of the job would book the new file).
    if (isRunningJobFile(name)) {
        LOGW("Upload refused, %s is the file of the running job", loggable(name).c_str());
        reply.line("It's printing");
        reply.ok();
        sendReply(reply.c_str());
        return -1;
    }
    // With no byte free not even an empty file can be made.
    const qint64 space = m_ports.uploads->freeSpace(dir);
    // A negative free space means it could not be read and does not refuse the upload. An exact
    // fit is accepted: 1000 bytes free take a file of 1000, but not one of 1001.
    if (!sizeOk || (space >= 0 && (space == 0 || space < size))) {
        reply.line("out of space");
        reply.ok();
        sendReply(reply.c_str());
        return -1;
    }

    // The data goes to a hidden temporary file in the same folder; only a
    // confirmed M29 gives it its name, so nothing partial is ever listed.
    const bool nameOk = !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
                        && name.toUtf8().size() <= NAME_MAX;
    // The length limit counts UTF-8 bytes, not characters: 100 characters of three bytes make 300,
    // more than the 255 that Linux allows. A bad name stops the test before begin() touches the
    // folder.
    if (!nameOk || !m_upload.begin(dir, QStringLiteral("%1/%2").arg(dir, name), announced)) {
        reply.line("open failed, File: %s", shownUtf8.constData());
        reply.ok();
        sendReply(reply.c_str());
        return -1;
    }
    reply.line("Writing to file: %s", shownUtf8.constData());
    reply.ok();
    sendReply(reply.c_str());
    // Handed on as "a.svgx,1024". The name itself may contain commas, so the size is what follows
    // the last one.
    emit sig_CMD(CMD_BEGIN_WRITE, name + QStringLiteral(",%1").arg(size));
    return 0;
}

int CommServer::writeUploadData(const QByteArray& data)
{
    return writeUploadData(data.constData(), data.size());
}

int CommServer::writeUploadData(const char* data, int length)
{
    return m_upload.write(data, length);
}

int CommServer::processPacket(const char* block, bool cancelRequested)
{
    return m_upload.processPacket(block, cancelRequested);
}

int CommServer::cmdEndWrite(const QString& args)
{
    ReplyText reply(29);
    // Three conditions stand before success: the upload is complete, its name is not that of the
    // running job's file, and commit() works. Each failure answers "failed" without the closing ok
    // and emits no CMD_END_WRITE.
    if (!m_upload.complete()) {
        LOGE("File Is Not Aviable");
        discardUpload();
        reply.line("failed");
        sendReply(reply.c_str());
        return -1;
    }
    const QString target = m_upload.targetPath();
    if (isRunningJobFile(QFileInfo(target).fileName())) {
        // A job of the same name started while the data came.
        LOGW("Upload not stored, %s is the file of the running job", loggable(target).c_str());
        discardUpload();
        reply.line("failed");
        sendReply(reply.c_str());
        return -1;
    }
    if (!m_upload.commit()) {
        reply.line("failed");
        sendReply(reply.c_str());
        return -1;
    }
    reply.line("Done saving file.");
    reply.ok();
    sendReply(reply.c_str());
    // The text is whatever followed M29, not the file name; the name went out with
    // CMD_BEGIN_WRITE.
    emit sig_CMD(CMD_END_WRITE, args);
    return 0;
}

// ---------------------------------------------------------------- sessions

int CommServer::cmdSessionInfo(const QString& args)
{
    // All digits are joined, whatever stands between them: " S5" gives 5, and "1 2" gives 12. A
    // minus sign is lost, so -3 counts as 3. Without a digit the command only reads the counts.
    QString digits = args;
    digits.remove(QRegExp(QStringLiteral("\\D+")));
    ReplyText reply(801);
    if (!digits.isEmpty()) {
        bool ok = false;
        const qulonglong value = digits.toULongLong(&ok);
        // Values too large for int are capped at INT_MAX, and 0 is raised to 1, so the limit
        // passed on is at least one session.
        int n = (!ok || value > static_cast<qulonglong>(INT_MAX)) ? INT_MAX : static_cast<int>(value);
        if (n == 0)
            n = 1;
        m_sessions->setMaxSession(n);
        reply.line("update MaxSession: %d", n);
    }
    int current = 0;
    int max = 0;
    // Read after the change, so the reply shows the limit in force and not merely the one asked
    // for.
    m_sessions->getSessionCount(&current, &max);
    reply.line("Session : %d", current);
    reply.line("MaxSession : %d", max);
    sendReply(reply.c_str());
    return 0;
}

// ---------------------------------------------------------------- status

int CommServer::replyPlain(int number)
{
    ReplyText reply(number);
    reply.ok();
    return sendReply(reply.c_str());
}

bool CommServer::isRunningJobFile(const QString& name) const
{
    // An empty name must not match, since the snapshot's file name is empty without a job. That
    // also covers a job that ends between the two reads: its empty name equals no real one.
    if (!m_ports.status->isPrinting() || name.isEmpty())
        return false;
    // Only the last path component is compared, so it makes no difference whether the job gives a
    // full path or a bare name. The comparison is case-sensitive.
    return QFileInfo(m_ports.status->jobSnapshot().fileName).fileName() == name;
}

// One snapshot feeds the whole reply, so the layer and the total belong to the same moment even if
// the job moves on meanwhile.
int CommServer::cmdPrintProgress(const QString&)
{
    ReplyText reply(27);
    StatusReplies::printProgress(m_ports.status->jobSnapshot(), reply);
    sendReply(reply.c_str());
    return 0;
}

// The reply is filled without any port, so no reading of the machine is made here; M114 and M650
// work the same way.
int CommServer::cmdTemperature(const QString&)
{
    ReplyText reply(105);
    StatusReplies::temperature(reply);
    sendReply(reply.c_str());
    return 0;
}

int CommServer::cmdPosition(const QString&)
{
    ReplyText reply(114);
    StatusReplies::position(reply);
    sendReply(reply.c_str());
    return 0;
}

int CommServer::cmdMachineInfo(const QString&)
{
    ReplyText reply(115);
    StatusReplies::machineInfo(m_ports.status->identity(), reply);
    sendReply(reply.c_str());
    return 0;
}

int CommServer::cmdMachineStatus(const QString&)
{
    ReplyText reply(119);
    StatusReplies::machineStatus(m_ports.status->jobSnapshot(), reply);
    sendReply(reply.c_str());
    return 0;
}

int CommServer::cmdScale(const QString&)
{
    ReplyText reply(650);
    StatusReplies::scale(reply);
    sendReply(reply.c_str());
    return 0;
}

// Only reads the state and takes no hold, so it also answers while a job or a screen has the
// machine.
int CommServer::cmdLightStatus(const QString&)
{
    ReplyText reply(903);
    StatusReplies::lightStatus(m_ports.status->isUVLightOpened(), reply);
    sendReply(reply.c_str());
    return 0;
}

// ---------------------------------------------------------------- control

int CommServer::cmdSelectFile(const QString& args)
{
    const QString dir = m_ports.uploads->modelDir();
    // The drive number may be any digits here, while M28 insists on 0: "1:/user/sub/a.svgx"
    // selects "a.svgx" in the model folder. Arguments that do not match leave the name empty.
    QRegExp rx(QStringLiteral("^\\s*(\\d+)(:/user/([^\\n]+))"), Qt::CaseSensitive, QRegExp::RegExp2);
    QString name;
    if (rx.indexIn(args) == 0)
        name = modelFileName(rx.cap(3).trimmed());

    ReplyText reply(23);
    // A machine that failed to start prints nothing: the job service
    // refuses the start (the selection still goes to it); the client
    // learns why here.
    const QString fault = m_ports.machine->startFault();
    if (!fault.isEmpty()) {
        reply.line("Error Code [%s]", fault.toLatin1().constData());
        reply.ok();
        sendReply(reply.c_str());
        emit sig_CMD(CMD_SELECT_FILE, Utils::joinPath(dir, name));
        return 0;
    }
    // Here and for a tool's hold the selection ends with the reply and no CMD_SELECT_FILE goes
    // out, unlike with the start-up fault above.
    if (m_ports.status->isPrinting()) {
        reply.line("It's printing");
        reply.ok();
        sendReply(reply.c_str());
        return 0;
    }
    // A tool screen moves the axis or lights the UV itself: a print would
    // fight it (and the screen's leaving would undo the print's light and
    // mask).
    if (m_ports.machine->isHeldByTool()) {
        reply.line("It's busy");
        reply.ok();
        sendReply(reply.c_str());
        return 0;
    }
    // "." and ".." name folders (the model folder or the one above it),
    // never a print file: refused without handing anything on.
    if (name == QLatin1String(".") || name == QLatin1String("..")) {
        reply.line("File open failed.");
        reply.ok();
        sendReply(reply.c_str());
        return -1;
    }
    // Without a name: the last file that arrived completely.
    const QString path = name.isEmpty() ? uploadFileName() : Utils::joinPath(dir, name);
    const QByteArray pathUtf8 = path.toUtf8();
    const ModelFileFacts file = ModelFileProbe::probe(path);
    if (file.exists) {
        reply.line("File opened: %s Size: %ld", pathUtf8.constData(), file.size);
        reply.line("File selected");
    } else {
        reply.line("File open failed.");
    }
    reply.ok();
    sendReply(reply.c_str());
    // The window does its own checks, also for a file that is not there.
    emit sig_CMD(CMD_SELECT_FILE, path);
    return 0;
}

// The ok goes out before the signal, so it confirms that the command arrived, not that the job
// resumed. Pause and stop do the same.
int CommServer::cmdResumePrint(const QString& args)
{
    replyPlain(24);
    emit sig_CMD(CMD_RESUME_PRINT, args);
    return 0;
}

int CommServer::cmdPausePrint(const QString& args)
{
    replyPlain(25);
    emit sig_CMD(CMD_PAUSE_PRINT, args);
    return 0;
}

int CommServer::cmdStopPrint(const QString& args)
{
    replyPlain(26);
    emit sig_CMD(CMD_STOP_PRINT, args);
    return 0;
}

// No hold on the machine is taken here: the success is answered first, whatever the followers of
// the signal then do.
int CommServer::cmdTakeControl(const QString& args)
{
    ReplyText reply(601);
    reply.line("Control Success.");
    reply.ok();
    sendReply(reply.c_str());
    emit sig_CMD(CMD_TAKE_CONTROL, args);
    return 0;
}

int CommServer::cmdReleaseControl(const QString& args)
{
    ReplyText reply(602);
    reply.line("Control Release.");
    reply.ok();
    sendReply(reply.c_str());
    emit sig_CMD(CMD_RELEASE_CONTROL, args);
    return 0;
}

QString CommServer::cleanMachineName(const QString& args)
{
    // Everything after the first line end belongs to no name.
    QString name = args;
    const int end = name.indexOf(QRegExp(QStringLiteral("[\\r\\n]")));
    if (end >= 0)
        name.truncate(end);
    QString kept;
    kept.reserve(name.size());
    for (const QChar c : name) {
        // Removed rather than replaced by a blank: "Lab", a tab and "1" become "Lab1". The halves
        // of a surrogate pair have a category of their own and are kept.
        if (c.category() != QChar::Other_Control)
            kept.append(c);
    }
    // Trimmed after the control characters are gone, so blanks they had enclosed at either end go
    // too.
    kept = kept.trimmed();
    // Cut whole characters (surrogate pairs stay together) until the UTF-8
    // form fits the name field.
    while (kept.toUtf8().size() > kMachineNameBytes) {
        int cut = kept.size() - 1;
        // A character outside the basic plane takes two QChars, so the cut moves back by two; half
        // a pair would not be valid text. Each pass shortens the name, so the loop ends.
        if (cut > 0 && kept.at(cut).isLowSurrogate() && kept.at(cut - 1).isHighSurrogate())
            --cut;
        kept.truncate(cut);
    }
    return kept;
}

int CommServer::cmdSetMachineName(const QString& args)
{
    replyPlain(610);
    // Nothing is stored here. A name made up only of blanks or control characters is handed on as
    // an empty text.
    emit sig_CMD(CMD_SET_MACHINE_NAME, cleanMachineName(args));
    return 0;
}

int CommServer::cmdPopupSubject(const QString& args)
{
    const std::string subject = m_sessions->popupSubject();
    ReplyText reply(620);
    reply.line("Popup Subject:%s", subject.c_str());
    reply.ok();
    sendReply(reply.c_str());
    emit sig_CMD(CMD_POPUP_SUBJECT, args);
    return 0;
}

int CommServer::cmdPopupAction(const QString& args)
{
    replyPlain(621);
    emit sig_CMD(CMD_POPUP_ACTION, args);
    return 0;
}

int CommServer::cmdLightOn(const QString&)
{
    // The light would spoil the layer of a job and the test of a screen; a
    // machine that failed to start lights nothing.
    Machine* machine = m_hold.machineFor(901);
    if (!machine)
        return -1;
    machine->openUVLight();
    machine->powerOnUVLight();
    // This mark makes endSession() switch the light off if the peer leaves without M902.
    m_hold.keep(SessionHold::Light, true);
    replyPlain(901);
    return 0;
}

int CommServer::cmdLightOff(const QString&)
{
    // Only a light of this session's (or nobody's) goes off.
    Machine* machine = m_hold.machineFor(902);
    if (!machine)
        return -1;
    machine->closeUVLight();
    machine->powerOffUVLight();
    // The mark has to go before releaseIfIdle(), which otherwise would still find the light in
    // use.
    m_hold.keep(SessionHold::Light, false);
    m_hold.releaseIfIdle();
    replyPlain(902);
    return 0;
}

int CommServer::cmdGrayImage(const QString& args)
{
    // The grey image would replace the layer or the test image on the mask.
    Machine* machine = m_hold.machineFor(904);
    if (!machine)
        return -1;
    bool ok = false;
    unsigned level = args.trimmed().toUInt(&ok);
    // Text that is no unsigned number, such as "-1" or nothing at all, shows level 0.
    if (!ok)
        level = 0;
    machine->showGrayImage(level);
    // Gives back a hold taken just for this command; one still needed, for example by a light from
    // M901, stays.
    m_hold.releaseIfIdle();
    replyPlain(904);
    return 0;
}

int CommServer::cmdNoAction(const QString&)
{
    replyPlain(905);
    return 0;
}

int CommServer::cmdLightCurrent(const QString& args)
{
    // New currents in the middle of a job or a screen's exposure would
    // change it; a machine that failed to start saves nothing.
    Machine* machine = m_hold.machineFor(912);
    if (!machine)
        return -1;
    const QString text = args.trimmed();
    // Without values the command changes nothing and is simply acknowledged, but the hold taken
    // above still has to be given back.
    if (text.isEmpty()) {
        m_hold.releaseIfIdle();
        replyPlain(912);
        return 0;
    }
    // Empty parts are skipped, so later values move up: "10,,20" means 10, 20, 0, 0. A missing or
    // unreadable value counts as 0, not as unchanged, and a fifth one is ignored.
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    qlonglong values[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < parts.size(); ++i) {
        bool ok = false;
        const qlonglong v = parts.at(i).trimmed().toLongLong(&ok);
        values[i] = ok ? v : 0;
    }
    // The currents are duties in percent: nothing outside 0..100 is stored.
    for (qlonglong v : values) {
        if (v < 0 || v > 100) {
            m_hold.releaseIfIdle();
            LOGW("Light current out of range: %s", loggable(text).c_str());
            ReplyText reply(912);
            reply.line("Light current out of range (0-100)");
            reply.ok();
            sendReply(reply.c_str());
            return -1;
        }
    }
    const int c[4] = {static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                      static_cast<int>(values[3])};
    m_ports.machine->storeLightCurrents(c[0], c[1], c[2], c[3]);
    machine->setLightCurrent(c[0], c[1], c[2], c[3]);
    m_hold.releaseIfIdle();
    replyPlain(912);
    return 0;
}

// ---------------------------------------------------------------- direct image

int CommServer::storeVideoMemory(int offset, const char* data, int len)
{
    return m_direct.storeVideoMemory(offset, data, len);
}

bool CommServer::handleDebugBlock(const char* data, int length)
{
    // A block may hold the end of an image and a command behind it: with 100 image bytes missing,
    // a block of 130 stores 100 and the other 30 are read as text. The result tells whether
    // anything in the block was used.
    bool progress = false;
    while (length > 0) {
        if (m_direct.expectsImageBytes()) {
            if (m_ports.status->isPrinting()) {
                LOGW("Raw image data refused: a print job runs");
                m_send("It's printing\r\n");
                return false;
            }
            // The loop relies on at least one byte being taken while image bytes are expected;
            // with 0 it would not move on.
            const int stored = m_direct.takeImageBytes(data, length);
            data += stored;
            length -= stored;
            progress = true;
            continue;  // what follows the image's last byte
        }
        // The block need not be zero-terminated, so the search stops at its length. Text ends at
        // the first zero byte, which leaves out any padding.
        const int textLength = static_cast<int>(::strnlen(data, static_cast<size_t>(length)));
        QString letter;
        int number = 0;
        QString args;
        if (textLength > 0 && parseCommand(QString::fromUtf8(data, textLength), letter, number, args) == 0) {
            dispatchCommand(letter, number, args);
            // One command uses up the block, because parseCommand() puts everything after the
            // number into the arguments.
            return true;
        }
        if (!m_direct.hasVideoMemory())
            qDebug() << "pData is NULL";
        else if (m_direct.isRawMode())
            LOGI("Data overrun");
        else
            LOGI("Invalid Command");
        // Unusable text is logged without a reply. The result is still true if image bytes were
        // stored before it.
        return progress;
    }
    return progress;
}
