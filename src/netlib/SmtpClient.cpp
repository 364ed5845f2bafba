/*
 * Conducts one SMTP delivery as blocking calls on the caller's thread and builds the MIME text it
 * sends. start() reaches connectToHost(), which opens the socket, reads the greeting and emits
 * sendLine, a direct signal that runs sendMail() in place; failures emit sendError, which runs
 * quit() the same way. Each step goes through command(), which leaves the reply in m_reply and
 * m_replyCode for expect() to judge, while surplus bytes wait in m_pending. The result signal goes
 * out before quit() drops the socket and emits sig_finished.
 */
#include "netlib/SmtpClient.h"

#include "core/LogWrite.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLocale>
#include <QSslConfiguration>
#include <QSslSocket>

namespace {
// A fixed boundary works because each part's content is Base64, whose alphabet has no '-', so no
// content line can look like a "--" delimiter. A part sent unencoded would break that.
const char kBoundary[] = "MultiPartSplit7";
constexpr int kConnectMs = 5000;
// Also the wait for the reply to QUIT, when the result has already been reported.
constexpr int kGreetingMs = 5000;
// Limits after the greeting: a command's reply, and the reply to the end of
// the message, which a server that scans mail may give late.
constexpr int kReplyMs = 2 * 60 * 1000;
constexpr int kFinalReplyMs = 10 * 60 * 1000;
// A reply longer than this is not an SMTP reply.
constexpr int kMaxReply = 64 * 1024;

// Text that goes into a header between quotes: printable ASCII only, without
// quote or backslash (a name from a typed serial must not add header lines).
QByteArray headerSafe(const QString& text)
{
    // The check runs per UTF-8 byte, so a two-byte letter such as "ä" becomes two underscores.
    QByteArray out = text.toUtf8();
    for (char& c : out) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7e || c == '"' || c == '\\')
            c = '_';
    }
    return out;
}

// An address for the envelope and the header: one line, no angle brackets.
QByteArray addressText(const QString& address)
{
    // Trimming comes first, so a trailing line break disappears instead of turning into '_'. A
    // line break left inside would end the MAIL FROM or RCPT TO command early, and a '>' would
    // close the address.
    QByteArray out = address.trimmed().toUtf8();
    for (char& c : out) {
        if (c == '\r' || c == '\n' || c == '<' || c == '>')
            c = '_';
    }
    return out;
}

// Base64 also hides line breaks in the text, so a subject cannot start a new header line.
QByteArray encodedWord(const QString& text)
{
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}
}  // namespace

SmtpClient::SmtpClient(QObject* parent, const QString& host, int port, const QString& user, const QString& password,
                       const QString& from, const QString& to, const QString& subject, const QString& body,
                       const QStringList& attachments)
    : QObject(parent),
      m_host(host),
      m_port(port),
      m_user(user),
      m_password(password),
      m_from(from),
      m_to(to),
      m_subject(subject),
      m_body(body),
      m_attachments(attachments)
{
}

SmtpClient::~SmtpClient()
{
    delete m_socket;
}

// Call it before start(), since startTls() reads the list. The separate flag makes even an empty
// list replace the system's authorities.
void SmtpClient::setCaCertificates(const QList<QSslCertificate>& certificates)
{
    m_caCertificates = certificates;
    m_customCa = true;
}

void SmtpClient::start()
{
    qDebug() << __FILE__ << __func__ << __LINE__;
    awake();
}

void SmtpClient::awake()
{
    qDebug() << __FILE__ << __func__ << __LINE__;
    connectToHost(m_host, m_port);
}

void SmtpClient::connectToHost(const QString& host, int port)
{
    // Both run at once on the calling thread: the dialogue is over when
    // start() returns.
    connect(this, &SmtpClient::sendLine, this, &SmtpClient::sendMail,
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    // UniqueConnection matters when start() is called again: a second connection would run
    // sendMail() or quit() twice per signal.
    connect(this, &SmtpClient::sendError, this, &SmtpClient::quit,
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    m_reported = false;
    m_pending.clear();
    delete m_socket;
    // The socket has no parent: quit(), the destructor or the next connectToHost() deletes it. It
    // connects unencrypted, and startTls() later upgrades the same socket.
    m_socket = new QSslSocket();
    m_socket->connectToHost(host.isEmpty() ? QStringLiteral("localhost") : host, static_cast<quint16>(port));
    if (!m_socket->waitForConnected(kConnectMs) || !readReply(kGreetingMs)) {
        m_reported = true;
        // The result goes out before sendError, because quit() emits sig_finished and a receiver
        // may treat that as the end.
        emit sig_sendMailRes(-5);
        emit sendError();
        return;
    }
    if (!isHostReady()) {
        m_reported = true;
        emit sig_sendMailRes(-3);
        emit sendError();
        return;
    }
    emit sendLine();
}

bool SmtpClient::isHostReady()
{
    return m_replyCode == 220;
}

bool SmtpClient::writeAll(const QByteArray& bytes)
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    if (m_socket->write(bytes) != bytes.size())
        return false;
    // write() may only queue the bytes, so this loop pushes them out. The time limit applies to
    // each wait, not to the whole message, so a large mail may take longer as long as data keeps
    // moving.
    while (m_socket->bytesToWrite() > 0) {
        if (!m_socket->waitForBytesWritten(kReplyMs))
            return false;
    }
    return true;
}

// The final line must also be the end of the text: "250-A\r\n250 B\r\n" gives 250, but "250
// B\r\n354" gives false because another line has begun. readReply() passes one line at a time, so
// there a final line is accepted whatever follows it in the buffer.
bool SmtpClient::completeReply(const QByteArray& text, int* code)
{
    int start = 0;
    while (start < text.size()) {
        const int end = text.indexOf('\n', start);
        if (end < 0)
            return false;  // the last line is not complete yet
        QByteArray line = text.mid(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        start = end + 1;
        const bool digits = line.size() >= 3 && isdigit(static_cast<unsigned char>(line[0])) &&
                            isdigit(static_cast<unsigned char>(line[1])) &&
                            isdigit(static_cast<unsigned char>(line[2]));
        if (digits && (line.size() == 3 || line[3] == ' ')) {
            if (start != text.size())
                continue;  // more lines follow (a reply and the next one's start)
            if (code)
                *code = line.left(3).toInt();
            return true;
        }
    }
    return false;
}

// Moves lines from m_pending to m_reply until a final line arrives. False means timeout, lost
// connection or an oversized reply, and m_replyCode is then 0.
bool SmtpClient::readReply(int timeoutMs)
{
    m_reply.clear();
    m_replyCode = 0;
    QElapsedTimer timer;
    timer.start();
    QByteArray& buf = m_pending;
    for (;;) {
        // Take whole lines up to and with the first final line.
        int start = 0;
        while (true) {
            const int end = buf.indexOf('\n', start);
            if (end < 0)
                break;
            const QByteArray line = buf.mid(start, end + 1 - start);
            m_reply += line;
            start = end + 1;
            int code = 0;
            if (completeReply(line, &code)) {
                m_replyCode = code;
                buf.remove(0, start);
                return true;
            }
        }
        // The whole lines are already in m_reply, so just an unfinished line stays and is
        // completed by the next read.
        buf.remove(0, start);
        if (m_reply.size() + buf.size() > kMaxReply)
            return false;
        // The limit covers the whole reply: each wait gets what is left, so a server sending
        // single bytes cannot extend it.
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0 || !m_socket)
            return false;
        // Bytes may already sit in the socket's buffer from an earlier wait. waitForReadyRead()
        // waits for new data, so calling it then could block although the reply is here.
        if (m_socket->bytesAvailable() == 0 && !m_socket->waitForReadyRead(static_cast<int>(left)))
            return false;
        buf += m_socket->readAll();
    }
}

// If the write fails, no reply is read and m_replyCode keeps the previous code. Callers must
// therefore test this result before expect(). The label is logged in place of the line, which
// during AUTH LOGIN carries the user name or password.
bool SmtpClient::command(const QByteArray& line, int timeoutMs, const char* label)
{
    const bool ok = writeAll(line + "\r\n") && readReply(timeoutMs);
    const QByteArray shown = m_reply.trimmed();
    qDebug() << __FILE__ << __func__ << __LINE__ << label << shown;
    LOGI("%s response:%s", label, shown.constData());
    return ok;
}

bool SmtpClient::expect(std::initializer_list<int> codes) const
{
    for (int c : codes)
        if (m_replyCode == c)
            return true;
    return false;
}

bool SmtpClient::hello()
{
    // The address literal of this end of the connection names the client.
    const QHostAddress local = m_socket->localAddress();
    // An IPv4 address mapped into IPv6 has a nonzero toIPv4Address() and is written in the plain
    // IPv4 form.
    QString literal = local.protocol() == QAbstractSocket::IPv6Protocol && !local.toIPv4Address()
                          ? QStringLiteral("[IPv6:%1]").arg(local.toString())
                          : QStringLiteral("[%1]").arg(QHostAddress(local.toIPv4Address()).toString());
    if (command("EHLO " + literal.toLatin1(), kReplyMs, "SMTP_EHLO") && expect({250}))
        return true;
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    // A server without the extensions: the plain greeting.
    return command("HELO " + literal.toLatin1(), kReplyMs, "SMTP_HELO") && expect({250});
}

bool SmtpClient::startTls()
{
    if (!command("STARTTLS", kReplyMs, "SMTP_STARTTLS") || !expect({220}))
        return false;
    if (!QSslSocket::supportsSsl())
        return false;
    QSslConfiguration conf = m_socket->sslConfiguration();
    // The verification mode and certificates must be set before startClientEncryption(), as the
    // handshake uses the configuration in force then.
    conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (m_customCa)
        conf.setCaCertificates(m_caCertificates);
    m_socket->setSslConfiguration(conf);
    // Nothing the server sent before the handshake may count as a reply
    // after it.
    m_pending.clear();
    m_socket->readAll();
    m_socket->startClientEncryption();
    if (!m_socket->waitForEncrypted(kReplyMs)) {
        LOGE("SMTP TLS failed: %s", m_socket->errorString().toUtf8().constData());
        return false;
    }
    return true;
}

// Takes the caller's line number for the log. It ends in quit(), which deletes the socket, so
// callers must return at once.
void SmtpClient::fail(int line)
{
    LOGI("%s: H %d", "void SmtpClient::sendMail()", line);
    if (!m_reported) {
        m_reported = true;
        emit sig_sendMailRes(-1);
    }
    emit sendError();
}

// Needs the connected socket and the consumed greeting that connectToHost() provides. Each failing
// step leaves through fail().
void SmtpClient::sendMail()
{
    if (!hello())
        return fail(__LINE__);
    // The extensions the server names, one per line after the first.
    bool tlsOffered = false;
    for (const QByteArray& l : m_reply.split('\n')) {
        // Cuts the code and its separator: "250-STARTTLS\r" becomes "STARTTLS".
        const QByteArray word = l.mid(4).trimmed().toUpper();
        if (word == "STARTTLS")
            tlsOffered = true;
    }
    if (tlsOffered) {
        // Once TLS is offered, its failure ends the dialogue rather than sending the login
        // unencrypted.
        if (!startTls())
            return fail(__LINE__);
        // The server forgets the first EHLO after the handshake, so the client must introduce
        // itself again.
        if (!hello())
            return fail(__LINE__);
    }

    if (!command("AUTH LOGIN", kReplyMs, "SMTP_AUTHLOGIN") || !expect({334}))
        return fail(__LINE__);
    if (!command(m_user.toLatin1().toBase64(), kReplyMs, "SMTP_AUTHLOGIN-userName") || !expect({334}))
        return fail(__LINE__);
    if (!command(m_password.toLatin1().toBase64(), kReplyMs, "SMTP_AUTHLOGIN-password") || !expect({235}))
        return fail(__LINE__);
    if (!command("MAIL FROM:<" + addressText(m_from) + ">", kReplyMs, "SMTP_MAIL") || !expect({250}))
        return fail(__LINE__);
    // 251 is also acceptance: the server will forward the mail.
    if (!command("RCPT TO:<" + addressText(m_to) + ">", kReplyMs, "SMTP_RCPT") || !expect({250, 251}))
        return fail(__LINE__);
    if (!command("DATA", kReplyMs, "SMTP_DATA") || !expect({354}))
        return fail(__LINE__);

    QList<Attachment> parts;
    for (const QString& path : m_attachments) {
        QFile f(path);
        Attachment a;
        a.name = QFileInfo(path).fileName();
        // A file that cannot be read goes as an empty part.
        if (f.open(QIODevice::ReadOnly))
            a.data = f.readAll();
        parts.append(a);
    }
    const QByteArray text = messageText(m_from, m_to, m_subject, m_body, parts, QDateTime::currentDateTime());
    if (!writeAll(text))
        return fail(__LINE__);
    // The text ends in CRLF, so this line completes the CRLF "." CRLF that ends DATA.
    if (!command(".", kFinalReplyMs, "SMTP_END") || !expect({250}))
        return fail(__LINE__);
    m_reported = true;
    emit sig_sendMailRes(0);

    // The outcome is ignored, since the message is already accepted.
    command("QUIT", kGreetingMs, "SMTP_QUIT");
    quit();
}

// Ends both the successful and the failed path. sig_finished is emitted even when there is no
// socket.
void SmtpClient::quit()
{
    if (m_socket) {
        qDebug("SmtpClient::quit, last-error is: %s\r\n", m_socket->errorString().toLocal8Bit().constData());
        m_socket->abort();
        delete m_socket;
        m_socket = nullptr;
    }
    emit sig_finished();
}

// Deletion waits for the event loop, so a sig_finished handler may call this while start() is
// still on the stack.
void SmtpClient::deleteThis()
{
    deleteLater();
}

QByteArray SmtpClient::base64Lines(const QByteArray& data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    // 100 bytes give 136 characters, so lines of 76 and 60; 136 + 2 + 2 reserves exactly the 140
    // bytes needed. Empty data gives no line.
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (int i = 0; i < b64.size(); i += 76) {
        out += b64.mid(i, 76);
        out += "\r\n";
    }
    return out;
}

QByteArray SmtpClient::messageText(const QString& from, const QString& to, const QString& subject,
                                   const QString& body, const QList<Attachment>& attachments, const QDateTime& date)
{
    const QByteArray b(kBoundary);
    QByteArray m;
    // Minutes from UTC, with the sign handled apart from the digits: -210 gives "-0330".
    const int offset = date.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
    // The C locale keeps day and month names English whatever the system language.
    m += "Date: " + QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1() +
         zone.toLatin1() + "\r\n";
    m += "From: <" + addressText(from) + ">\r\n";
    m += "To: <" + addressText(to) + ">\r\n";
    m += "Subject: " + encodedWord(subject) + "\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/mixed; boundary=\"" + b + "\"\r\n";
    m += "\r\n";
    m += "--" + b + "\r\n";
    m += "Content-Type: text/plain; charset=\"UTF-8\"\r\n";
    m += "Content-Transfer-Encoding: base64\r\n\r\n";
    m += base64Lines(body.toUtf8());
    for (const Attachment& a : attachments) {
        const QByteArray name = headerSafe(a.name);
        // MIME counts the line break before "--" as part of the delimiter, so it is added even
        // though the Base64 text ends in one.
        m += "\r\n--" + b + "\r\n";
        m += "Content-Type: application/octet-stream; name=\"" + name + "\"\r\n";
        m += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n";
        m += "Content-Transfer-Encoding: base64\r\n\r\n";
        m += base64Lines(a.data);
    }
    m += "\r\n--" + b + "--\r\n";
    return m;
}
