#pragma once

#include <QString>

class MachineConfig;

// The settings of the log mail: where the printer's error logs are mailed.
// They live in "logmail.cfg" in the settings folder ("/data/etc"), an INI
// file with the group [LogMail]:
//   Server=smtp.example.com   the mail server (host name or address)
//   Port=25                   its SMTP port (STARTTLS is used when offered)
//   Mailbox=logs@example.com  the mailbox; the mail goes from it to itself
//   AuthCode=...              the mailbox's authorisation code (AUTH LOGIN)
//   CaFile=/path/ca.pem       optional: authorities to trust for STARTTLS in
//                             place of the system's
// Nothing is built in: without the file (or with any of the first four
// missing) the log mail is not set up and nothing is sent. The file never
// goes into a log archive.
struct LogMailSettings {
    QString server;
    int port = 25;
    QString mailbox;
    QString authCode;
    QString caFile;

    // Server, mailbox and code present, each a single line, the mailbox an
    // address, the port a port.
    bool isSetUp() const;

    static QString defaultPath();
    static LogMailSettings load(const QString& path = defaultPath());
};

// The text of the log mail: the machine's type, name, serial, versions and
// counters, lines ending in CR LF.
QString logMailBody(const MachineConfig& config, const QString& versionLine);

// The result of the log mail job when the mail is not set up (nothing sent).
constexpr int kLogMailNotSetUp = -4;
