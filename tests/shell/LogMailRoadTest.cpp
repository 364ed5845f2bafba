// The error-log mail on the whole program: the service screen's "Send error
// logs" and the print-error popup's offer, tapped through the display, deliver
// one mail with the log archive to Debian's aiosmtpd on the board's loopback;
// the faults end in one result and the offer to try again.
#include <gtest/gtest.h>

#include "shell/Application.h"
#include "BoardClient.h"
#include "core/CommandRunner.h"
#include "DisplayTaps.h"
#include "shell/JobEndPresenter.h"
#include "shell/MainWindow.h"
#include "shell/LogMailPresenter.h"
#include "shell/WindowScreenStack.h"
#include "uikit/PopupDialog.h"
#include "PrintScreenTestSupport.h"
#include "uikit/RotatableWidget.h"
#include "ShellTestSupport.h"
#include "SmtpPeer.h"

#include <QAbstractButton>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <set>

namespace {
char arg0[] = "printer";
// The argument strings sit in writable arrays because argv is a char**, and the list ends in a
// null pointer as argv must. The fixture's argc of 1 counts arg0 alone.
char* argvPlain[] = {arg0, nullptr};

const char kQuestion[] = "Do you want to send error log to Korvane?";
const char kFailed[] = "Error logs sending failed.";

using taps::shownPopups;

// A null popup or a button that isn't found gives an empty string, so a comparison with the
// expected label fails instead of crashing the test.
QString buttonOf(QWidget* popup, const char* name)
{
    auto* b = popup ? popup->findChild<QAbstractButton*>(QLatin1String(name)) : nullptr;
    return b ? b->text() : QString();
}

// The whole text must match, and null means no such popup is shown. The tests use it both ways: to
// wait for a popup to appear and to wait for it to be gone.
QWidget* popupSaying(const char* text)
{
    for (QWidget* p : shownPopups())
        if (popupText(p) == QLatin1String(text))
            return p;
    return nullptr;
}

void writeMailSettings(int port)
{
    writeFile("/data/etc/logmail.cfg", "[LogMail]\nServer=127.0.0.1\nPort=" + std::to_string(port) +
                                           "\nMailbox=" + SmtpPeer::kUser + "\nAuthCode=" + SmtpPeer::kPassword + "\n");
}

// Counts plain substring hits over the whole log. "slot_mailLogFinished:" therefore counts results
// of every code, while the same text with a code appended counts just that result.
int countInLog(const std::string& text)
{
    const std::string log = readFile("/data/var/Tessel6K.log");
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++n;
    return n;
}

// A test writes the mail settings, taps an offer, then follows the job through its popups and the
// result lines in the program's log. Those line counts are totals since the log began, so a test
// that gets the same result twice has to ask for the second one by its count.
class MailRoad : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
        installVme(0);
        // This file and the registration code below exist so that the archive test can show they
        // are left out; without them their absence would prove nothing.
        writeFile("/data/etc/wifi.cfg", "network={\nssid=\"Home\"\npsk=\"secret\"\n}\n");
        writeFile("/data/etc/KVCloudRegCode.txt", "123456");
        app = std::make_unique<Application>(argc, argvPlain);
        w = app->mainWindow();
        w->setVisible(true);
        ASSERT_TRUE(waitFor([&] { return w->screens().topWidget() && w->screens().topWidget()->widgetType() == WIDGET_MAIN; }, 60000));
    }
    void TearDown() override
    {
        // Every mail job started has given one result; let each end.
        const int started = countInLog("slot_mailLogFinished:") - countInLog("slot_mailLogFinished:-4");
        // Result -4 comes without a job, so it is subtracted. The faults test ends with 0, -1, -3,
        // -5, -1 and 0, which makes six jobs to see leaving; the test without settings has one
        // result, -4, and expects none.
        EXPECT_TRUE(waitFor([&] { return countInLog("Leave WorkThread (8)") == started; }, 30000));
        app.reset();
        ::unlink("/data/etc/logmail.cfg");
    }

    QGraphicsView* display() const { return w->scene()->view(); }
    // A finger's tap on the named control of the surface.
    void tap(QWidget* surface, const char* name) { taps::tapNamed(display(), surface, name); }
    QWidget* waitPopup(const char* text)
    {
        QWidget* p = nullptr;
        // EXPECT is used because ASSERT can't be used in a function that returns a value. After a
        // timeout the caller gets null.
        EXPECT_TRUE(waitFor([&] { return (p = popupSaying(text)) != nullptr; }, 60000)) << text;
        return p;
    }
    // The print-error popup, its offer tapped.
    void sendFromPrintError()
    {
        app->logMail().slot_printerErrored(QStringLiteral("Print Error Code 00020003\rYou can send error logs to report the problem."));
        QWidget* offer = nullptr;
        // The popup is found by its prefix, since its text goes on after the code. A failed ASSERT
        // here leaves only this helper, and the calling test carries on to its next check.
        ASSERT_TRUE(waitFor([&] {
            for (QWidget* p : shownPopups())
                if (popupText(p).startsWith(QLatin1String("Print Error Code")))
                    offer = p;
            return offer != nullptr;
        }));
        tap(offer, "popupButtonI");
    }
    // times is the total for this code in the log, not the number since the last call. A count
    // already past it never matches, and the wait times out.
    bool mailResult(int code, int times = 1)
    {
        const std::string line = "slot_mailLogFinished:" + std::to_string(code);
        return waitFor([&] { return countInLog(line) == times; }, 60000);
    }

    int argc = 1;
    std::unique_ptr<Application> app;
    MainWindow* w = nullptr;
};

std::set<std::string> zipMembers(const std::string& data)
{
    TempDir dir;
    writeFile(dir.file("a.zip"), data);
    std::set<std::string> out;
    // zipinfo -1 prints one member name per line. Names ending in a slash are directories and are
    // skipped.
    for (const std::string& l : splitLines(CommandRunner::run({"zipinfo", "-1", dir.file("a.zip")}, 10000).output))
        if (!l.empty() && l.back() != '/')
            out.insert(l);
    return out;
}
}  // namespace

// The service screen: "No" sends nothing, "Yes" one mail with the archive.
TEST_F(MailRoad, ServiceScreenSendsTheLogs)
{
    SmtpPeer peer;
    ASSERT_TRUE(peer.ok());
    writeMailSettings(peer.port());
    w->screens().slot_widgetChanged(WIDGET_STATUS_INFO, QString());
    ASSERT_TRUE(waitFor([&] { return w->screens().topWidget()->widgetType() == WIDGET_STATUS_INFO; }));
    BaseWidget* service = w->screens().topWidget();

    tap(service, "service.sendLogs");
    tap(waitPopup(kQuestion), "popupButtonII");
    // The first question must be gone before the next tap, or the second waitPopup could return
    // the old popup.
    ASSERT_TRUE(waitFor([] { return popupSaying(kQuestion) == nullptr; }));

    tap(service, "service.sendLogs");
    tap(waitPopup(kQuestion), "popupButtonI");
    ASSERT_TRUE(mailResult(0));
    // The count covers both rounds, so it also shows that the earlier "No" sent nothing.
    EXPECT_EQ(peer.mails(), 1) << "one mail for one yes";
    EXPECT_EQ(peer.mail(1, "subject"), "打印机日志");
    const std::vector<std::string> names = peer.attachmentNames(1);
    ASSERT_EQ(names.size(), 1u);
    // "Tessel6K-" is nine characters long; the rest of the name is left open.
    EXPECT_EQ(names[0].substr(0, 9), "Tessel6K-");
    const std::set<std::string> members = zipMembers(peer.mail(1, "att." + names[0]));
    EXPECT_TRUE(members.count("data/var/Tessel6K.log"));
    EXPECT_TRUE(members.count("data/etc/General.json"));
    for (const char* secret : {"data/etc/wifi.cfg", "data/etc/KVCloudRegCode.txt", "data/etc/logmail.cfg"})
        EXPECT_FALSE(members.count(secret)) << secret;
    EXPECT_EQ(popupSaying(kFailed), nullptr);

    tap(service, "btnBack");
    EXPECT_TRUE(waitFor([&] { return w->screens().topWidget()->widgetType() == WIDGET_MAIN_SETTING; }));
}

// The print-error popup's offer; each fault gives its result once and the
// offer to try again, whose Retry then delivers.
TEST_F(MailRoad, PrintErrorOfferAndTheFaults)
{
    {
        SmtpPeer peer;
        ASSERT_TRUE(peer.ok());
        writeMailSettings(peer.port());
        sendFromPrintError();
        ASSERT_TRUE(mailResult(0));
        ASSERT_EQ(peer.mails(), 1);
        const std::vector<std::string> names = peer.attachmentNames(1);
        ASSERT_EQ(names.size(), 1u);
        EXPECT_TRUE(zipMembers(peer.mail(1, "att." + names[0])).count("data/var/Tessel6K.log"));
    }
    struct Case {
        const char* fault;  // "" for nobody listening
        int result;
    } cases[] = {{"mail550", -1}, {"greet554", -3}, {"", -5}};
    // The three result codes differ, so each can be expected exactly once in the log.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        std::unique_ptr<SmtpPeer> peer;
        if (*c.fault) {
            peer = std::make_unique<SmtpPeer>(std::string(c.fault));
            ASSERT_TRUE(peer->ok());
            writeMailSettings(peer->port());
        } else {
            // No peer is created in this branch, so the settings point at a port where nobody
            // answers.
            writeMailSettings(netpeers::freePort());
        }
        sendFromPrintError();
        QWidget* failed = waitPopup(kFailed);
        ASSERT_NE(failed, nullptr);
        EXPECT_TRUE(mailResult(c.result));
        EXPECT_EQ(buttonOf(failed, "popupButtonI"), "Retry");
        tap(failed, "popupButtonII");
        // The next round searches for the same text, so this popup has to be gone first.
        ASSERT_TRUE(waitFor([] { return popupSaying(kFailed) == nullptr; }));
        // Counted again after the popup is declined: a second attempt started by that button would
        // raise the count if it failed the same way.
        EXPECT_EQ(countInLog("slot_mailLogFinished:" + std::to_string(c.result)), 1);
    }

    // Retry against a server that takes the mail (late: it scans it first).
    SmtpPeer slow{std::string("slowfinal")};
    ASSERT_TRUE(slow.ok());
    SmtpPeer refusing{std::string("mail550")};
    ASSERT_TRUE(refusing.ok());
    writeMailSettings(refusing.port());
    sendFromPrintError();
    QWidget* failed = waitPopup(kFailed);
    // The first -1 came from the mail550 case above, so this refusal is the second.
    ASSERT_TRUE(mailResult(-1, 2));
    // The settings change while the failure popup is still open. The mail reaches the slow server
    // only if Retry reads them afresh.
    writeMailSettings(slow.port());
    tap(failed, "popupButtonI");
    // The first 0 was the delivery at the start of this test.
    ASSERT_TRUE(mailResult(0, 2));
    EXPECT_EQ(slow.mails(), 1);
    EXPECT_EQ(popupSaying(kFailed), nullptr);
}

// Without the mail settings the offer says so and nothing is sent.
TEST_F(MailRoad, NotSetUpSaysSo)
{
    ::unlink("/data/etc/logmail.cfg");
    sendFromPrintError();
    ASSERT_NE(waitPopup("Error log mail is not set up."), nullptr);
    EXPECT_TRUE(mailResult(-4));
    // Result -4 alone doesn't show where the attempt stopped; the absence of this log line is what
    // tells that no job was started.
    EXPECT_EQ(countInLog("log mail is not set up"), 0) << "a mail job was started";
}
