#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

class QSslSocket;

// Sends one mail with file attachments over SMTP and logs in with AUTH LOGIN.
// The log mail job creates it on its own thread and calls start(), which runs
// the whole dialogue there with blocking waits and returns when it is over.
// The outcome leaves by sig_sendMailRes(int) (exactly once per start), the
// end of the connection by sig_finished().
//
// Results: 0 the server accepted the message; -1 a reply lacked its expected
// code (or the server went away, or TLS could not be set up); -3 the greeting
// was not 220; -5 no connection or no greeting within 5 s.
//
// The dialogue: greeting, EHLO (HELO when EHLO is refused), STARTTLS with the
// server's certificate verified when the server offers it (then EHLO again),
// AUTH LOGIN, MAIL FROM, RCPT TO, DATA, the message, QUIT. Every reply is read
// up to its final "NNN " line. The message has CRLF line ends and Base64 lines
// of 76 characters; the reply to its end is awaited for minutes, since
// servers that scan mail answer late.
//
// Everything of one connection lives in the object: two clients on two
// threads do not disturb each other.
class SmtpClient : public QObject {
    Q_OBJECT
public:
    SmtpClient(QObject* parent, const QString& host, int port, const QString& user, const QString& password,
               const QString& from, const QString& to, const QString& subject, const QString& body,
               const QStringList& attachments);
    ~SmtpClient() override;

    // Certificates to trust for STARTTLS in place of the system's
    // authorities (a mail server with a private authority).
    void setCaCertificates(const QList<QSslCertificate>& certificates);

    // Runs the dialogue; returns when it has ended, successfully or not.
    void start();

    // One attachment as it goes into the message.
    struct Attachment {
        QString name;  // file name without directory
        QByteArray data;
    };
    // The message text after DATA, up to and without the terminating
    // ".\r\n": header, a Base64 text part and one Base64 part per attachment,
    // every line ending in CRLF. Lines never begin with a dot.
    static QByteArray messageText(const QString& from, const QString& to, const QString& subject,
                                  const QString& body, const QList<Attachment>& attachments,
                                  const QDateTime& date);
    // Base64 of the data in lines of at most 76 characters, each + CRLF.
    static QByteArray base64Lines(const QByteArray& data);
    // Whether the text holds a complete reply: one or more lines "NNN-..."
    // ended by a line "NNN ..." (or just "NNN"). The code of the final line
    // goes to *code.
    static bool completeReply(const QByteArray& text, int* code);

signals:
    void sendLine();
    void sendError();
    void sig_sendMailRes(int res);
    void sig_finished();

public slots:
    void awake();
    void sendMail();
    void quit();
    void deleteThis();

private:
    void connectToHost(const QString& host, int port);
    bool isHostReady();
    // Writes one command line (CRLF added) and reads its whole reply.
    bool command(const QByteArray& line, int timeoutMs, const char* label);
    bool readReply(int timeoutMs);
    bool writeAll(const QByteArray& bytes);
    bool expect(std::initializer_list<int> codes) const;
    bool hello();
    bool startTls();
    void fail(int line);

    QString m_host;
    int m_port;
    QString m_user;
    QString m_password;
    QString m_from;
    QString m_to;
    QString m_subject;
    QString m_body;
    QStringList m_attachments;
    QList<QSslCertificate> m_caCertificates;
    bool m_customCa = false;

    QSslSocket* m_socket = nullptr;
    // The reply to the last command: its final code and all its lines.
    int m_replyCode = 0;
    QByteArray m_reply;
    QByteArray m_pending;  // bytes received after the last complete reply
    bool m_reported = false;
};
