// The log mail client against real SMTP peers on loopback: Debian's aiosmtpd
// (plain and with STARTTLS) whose received mail is taken apart by Python's
// MIME parser, and a scripted server for the faults.
#include <gtest/gtest.h>

#include "netlib/SmtpClient.h"
#include "SmtpPeer.h"

#include <QCoreApplication>
#include <QFile>
#include <QSslCertificate>
#include <QThread>

#include <algorithm>
#include <memory>
#include <random>
#include <set>

namespace {
char arg0[] = "smtp";
char* argvPlain[] = {arg0, nullptr};

const QString kSubject = QString::fromUtf8("打印机日志");
const QString kBody = QString::fromUtf8("机器型号(machine type):\tTessel6K\r\n"
                                        "-----------------------------------------\r\n"
                                        "以上信息通过打印机邮件服务提供．");

struct Result {
    QList<int> results;
    int finished = 0;
};

struct Smtp : testing::Test {
    int argc = 1;
    QCoreApplication app{argc, argvPlain};
    TempDir dir;

    std::string attachment(const char* name, size_t size)
    {
        std::mt19937 rng(static_cast<unsigned>(size));
        std::string data(size, '\0');
        for (char& c : data)
            c = static_cast<char>(rng());
        writeFile(dir.file(name), data);
        return data;
    }

    // Sends one mail to 127.0.0.1:port and reports what the client said.
    Result send(int port, const QStringList& files, const QList<QSslCertificate>* ca = nullptr,
                const QString& password = QString::fromLatin1(SmtpPeer::kPassword))
    {
        SmtpClient client(nullptr, QStringLiteral("127.0.0.1"), port, QString::fromLatin1(SmtpPeer::kUser), password,
                          QString::fromLatin1(SmtpPeer::kUser), QString::fromLatin1(SmtpPeer::kUser), kSubject, kBody,
                          files);
        if (ca)
            client.setCaCertificates(*ca);
        Result r;
        QObject::connect(&client, &SmtpClient::sig_sendMailRes, [&](int res) { r.results << res; });
        QObject::connect(&client, &SmtpClient::sig_finished, [&] { ++r.finished; });
        client.start();
        return r;
    }
};

QList<QSslCertificate> caOf(const netpeers::TestCA& ca)
{
    return QSslCertificate::fromPath(QString::fromStdString(ca.caFile));
}
}  // namespace

// The mail as the real server records it: subject, body and attachments
// byte for byte after MIME decoding, and lines a strict server takes.
TEST_F(Smtp, RealServerReceivesTheMailWhole)
{
    SmtpPeer peer;
    ASSERT_TRUE(peer.ok());
    const std::string a = attachment("Tessel6K-SN01.zip", 7000);
    const std::string b = attachment("exact.bin", 57 * 40);  // Base64 of whole lines only
    const Result r = send(peer.port(), {QString::fromStdString(dir.file("Tessel6K-SN01.zip")),
                                        QString::fromStdString(dir.file("exact.bin"))});
    EXPECT_EQ(r.results, QList<int>{0});
    EXPECT_EQ(r.finished, 1);
    ASSERT_EQ(peer.mails(), 1);
    EXPECT_EQ(peer.mail(1, "subject"), kSubject.toStdString());
    EXPECT_EQ(peer.mail(1, "body"), kBody.toStdString());
    EXPECT_EQ(peer.mail(1, "att.Tessel6K-SN01.zip"), a);
    EXPECT_EQ(peer.mail(1, "att.exact.bin"), b);
    EXPECT_EQ(peer.mail(1, "login"), SmtpPeer::kUser);
    EXPECT_EQ(peer.mail(1, "tls"), "0");
    // Every line ends in CRLF and stays within 78 characters.
    const std::string raw = peer.mail(1, "eml");
    size_t start = 0;
    while (start < raw.size()) {
        const size_t end = raw.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "last line without a line end";
        ASSERT_GT(end, start) << "bare line feed at " << end;
        EXPECT_EQ(raw[end - 1], '\r') << "bare line feed at " << end;
        EXPECT_LE(end - start - 1, 78u) << raw.substr(start, end - start);
        start = end + 1;
    }
}

// A wrong password is refused by the server and reported once.
TEST_F(Smtp, WrongPasswordIsOneFailure)
{
    SmtpPeer peer;
    ASSERT_TRUE(peer.ok());
    const Result r = send(peer.port(), {}, nullptr, QStringLiteral("WRONGWRONGWRONGW"));
    EXPECT_EQ(r.results, QList<int>{-1});
    EXPECT_EQ(r.finished, 1);
    EXPECT_EQ(peer.mails(), 0);
}

// Offered STARTTLS is taken and the certificate verified: with the server's
// authority the mail goes encrypted; without it nothing, not even the
// credential, is sent.
TEST_F(Smtp, StartTlsWithVerifiedCertificate)
{
    netpeers::TestCA ca(dir.path());
    ASSERT_TRUE(ca.ok);
    SmtpPeer peer(&ca);
    ASSERT_TRUE(peer.ok());
    attachment("logs.zip", 3000);
    const QStringList files{QString::fromStdString(dir.file("logs.zip"))};

    const QList<QSslCertificate> trusted = caOf(ca);
    ASSERT_FALSE(trusted.isEmpty());
    Result r = send(peer.port(), files, &trusted);
    EXPECT_EQ(r.results, QList<int>{0});
    ASSERT_EQ(peer.mails(), 1);
    EXPECT_EQ(peer.mail(1, "tls"), "1");
    EXPECT_EQ(peer.mail(1, "att.logs.zip"), readFile(dir.file("logs.zip")));

    // The system's authorities do not know the test CA.
    r = send(peer.port(), files);
    EXPECT_EQ(r.results, QList<int>{-1});
    EXPECT_EQ(r.finished, 1);
    EXPECT_EQ(peer.mails(), 1);
}

// The faults: each gives its result once, then the end of the connection;
// a late final reply and replies in pieces are successes, sent once.
TEST_F(Smtp, FaultsGiveTheirResultOnce)
{
    attachment("logs.zip", 5000);
    const QStringList files{QString::fromStdString(dir.file("logs.zip"))};
    struct Case {
        const char* fault;
        int result;
        int accepted;
    } cases[] = {
        {"mail550", -1, 0},
        {"greet554", -3, 0},
        {"slowfinal", 0, 1},
        {"pieces", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        SmtpPeer peer{std::string(c.fault)};
        ASSERT_TRUE(peer.ok());
        const Result r = send(peer.port(), files);
        EXPECT_EQ(r.results, QList<int>{c.result});
        EXPECT_EQ(r.finished, 1);
        EXPECT_EQ(peer.mails(), c.accepted);
        const std::vector<std::string> cmds = peer.commands();
        if (c.result == 0) {
            ASSERT_FALSE(cmds.empty());
            EXPECT_EQ(cmds.front().substr(0, 6), "EHLO [");
            // Nothing but QUIT follows the end of the message.
            const auto dot = std::find(cmds.begin(), cmds.end(), ".");
            ASSERT_NE(dot, cmds.end());
            EXPECT_EQ(std::vector<std::string>(dot + 1, cmds.end()), std::vector<std::string>{"QUIT"});
        }
        if (std::string(c.fault) == "mail550") {
            EXPECT_EQ(std::count(cmds.begin(), cmds.end(), "DATA"), 0);
        }
    }

    // Nobody listening.
    const int port = netpeers::freePort();
    const Result r = send(port, files);
    EXPECT_EQ(r.results, QList<int>{-5});
    EXPECT_EQ(r.finished, 1);
}

// Two clients on two threads at once: each keeps its own dialogue.
TEST_F(Smtp, TwoClientsAtOnceKeepTheirOwnState)
{
    SmtpPeer peer;
    ASSERT_TRUE(peer.ok());
    attachment("a.zip", 20000);
    attachment("b.zip", 30000);
    int results[2] = {1, 1};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < 2; ++i) {
        const QString file = QString::fromStdString(dir.file(i == 0 ? "a.zip" : "b.zip"));
        threads.emplace_back(QThread::create([&, i, file] {
            SmtpClient client(nullptr, QStringLiteral("127.0.0.1"), peer.port(), QString::fromLatin1(SmtpPeer::kUser),
                              QString::fromLatin1(SmtpPeer::kPassword), QString::fromLatin1(SmtpPeer::kUser),
                              QString::fromLatin1(SmtpPeer::kUser), kSubject, kBody, {file});
            QObject::connect(&client, &SmtpClient::sig_sendMailRes, [&, i](int res) { results[i] = res; });
            client.start();
        }));
    }
    for (auto& t : threads)
        t->start();
    for (auto& t : threads)
        ASSERT_TRUE(t->wait(60000));
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(results[1], 0);
    ASSERT_EQ(peer.mails(), 2);
    std::set<std::string> got{peer.mail(1, "att.a.zip") + peer.mail(1, "att.b.zip"),
                              peer.mail(2, "att.a.zip") + peer.mail(2, "att.b.zip")};
    EXPECT_EQ(got, (std::set<std::string>{readFile(dir.file("a.zip")), readFile(dir.file("b.zip"))}));
}

// Replies: complete only with their final "NNN " line.
TEST(SmtpReply, CompleteOnlyWithTheFinalLine)
{
    struct Row {
        const char* text;
        bool complete;
        int code;
    } rows[] = {
        {"250 ok\r\n", true, 250},
        {"250-first\r\n250-AUTH LOGIN\r\n250 SIZE 100\r\n", true, 250},
        {"250-first\r\n250-AUTH LOG", false, 0},
        {"250-first\r\n", false, 0},
        {"354\r\n", true, 354},
        {"250 ok", false, 0},
        {"", false, 0},
    };
    for (const Row& r : rows) {
        int code = 0;
        EXPECT_EQ(SmtpClient::completeReply(r.text, &code), r.complete) << r.text;
        EXPECT_EQ(code, r.code) << r.text;
    }
}
