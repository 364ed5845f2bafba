// The serial number, terminal and test screens on the whole program on the
// simulated board, by taps through the display: a USB scanner listed at
// power-up (its key events through the board's input-device node), the
// on-screen keyboard after a "serial_flag" stick, the Serial file; the
// fixed-address Ethernet test by the system-call helper's journal on the
// board's real eth0, remote login with Debian's sshd reached from the LAN
// side with a test key; the update-server switch in General.json.
#include <gtest/gtest.h>

#include "shell/Application.h"
#include "BoardClient.h"
#include "BoardInput.h"
#include "BoardLan.h"
#include "DisplayTaps.h"
#include "EventWait.h"
#include "uikit/ImageButton.h"
#include "uikit/InputWidget.h"
#include "uikit/LineEdit.h"
#include "core/MachineConfig.h"
#include "shell/MainWindow.h"
#include "shell/StickPresenter.h"
#include "shell/PrinterServers.h"
#include "shell/WindowScreenStack.h"
#include "netlib/MulticastResponder.h"
#include "remote/NetServer.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "uikit/RotatableWidget.h"
#include "screens/tools/SerialNoWidget.h"
#include "ShellTestSupport.h"
#include "core/Singleton.h"
#include "ProgramAtHome.h"
#include "screens/tools/TerminalWidget.h"
#include "screens/tools/TestWidget.h"
#include "system/NetworkState.h"
#include "system/UsbStickPath.h"

#include <QLabel>
#include <QSettings>

#include <memory>
#include <sstream>
#include <string>

#include <signal.h>
#include <sys/stat.h>

namespace {
char arg0[] = "printer";
char* argvPlain[] = {arg0, nullptr};

const char* const kStaticAddress = "10.33.23.230";

using taps::shownPopups;
QString popupText(QWidget* popup)
{
    auto* l = popup ? popup->findChild<QLabel*>(QStringLiteral("popupText")) : nullptr;
    return l ? l->text() : QStringLiteral("<no text>");
}

// The stored settings as a fresh reader finds them in their files.
std::string storedSerial()
{
    MachineConfig c;
    c.loadSerial(Singleton<MachineConfig>::instance()->pathSerial);
    return c.machineSelrial.get();
}
bool storedTestNetFlag()
{
    MachineConfig c;
    c.loadGeneral(Singleton<MachineConfig>::instance()->pathGeneral);
    return c.TestNetFlag;
}

// Lets the program run for a while (for what must not happen).
void letRun(int ms)
{
    waitUntil([] { return false; }, ms);
}

int vmeRuns()
{
    return int(splitLines(readFile(kVmeRuns)).size());
}

// A process on the board's LAN: its exit status.
int onTheLan(std::vector<std::string> argv)
{
    argv.insert(argv.begin(), {"nsenter", "--net=/run/netns/lan"});
    return BoardLan::run(argv);
}


class SerialTerminal : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
        installVme(0);
        QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
        QCoreApplication::setApplicationName(QStringLiteral("Tessel6K"));
        freshFilm();
    }
    void TearDown() override
    {
        app.reset();
        BoardClient::command("rules clear");
        const std::string pid = readFile("/run/sshd.pid");
        if (!pid.empty())
            ::kill(std::atoi(pid.c_str()), SIGTERM);
    }

    void start()
    {
        app = std::make_unique<Application>(argc, argvPlain);
        w = app->mainWindow();
        w->setVisible(true);
    }
    void startAtHome()
    {
        start();
        ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_MAIN && w->screens().topWidget()->isVisible(); }, 60000));
    }

    int topType() const { return w->screens().topWidget() ? int(w->screens().topWidget()->widgetType()) : -1; }
    QGraphicsView* display() const { return w->scene()->view(); }
    template <class T>
    T* top() const
    {
        return qobject_cast<T*>(w->screens().topWidget());
    }
    void request(WidgetType type)
    {
        w->screens().slot_widgetChanged(type, QString());
        ASSERT_TRUE(waitFor([&] { return topType() == int(type) && w->screens().topWidget()->isEnabled(); }, 20000));
        taps::settle();
    }
    // The factory menu's screens, opened by their type.
    void openFactoryScreen(WidgetType type)
    {
        request(WIDGET_MAIN);
        request(WIDGET_FACTORY);
        request(type);
    }
    void tap(QWidget* surface, const char* name) { taps::tapNamed(display(), surface, name); }
    void tap(QAbstractButton* b)
    {
        ASSERT_NE(b, nullptr);
        std::string why;
        ASSERT_TRUE(taps::tapMiddle(display(), b, &why)) << why;
    }
    // Taps keys of the on-screen keyboard (a single letter is its letter key).
    void typeOnScreen(const char* keys)
    {
        for (const QString& k : QString::fromLatin1(keys).split(' ', Qt::SkipEmptyParts)) {
            const QByteArray name = (k.size() == 1 ? QStringLiteral("kbKey_") + k : k).toLatin1();
            tap(w->screens().topWidget(), name.constData());
        }
    }
    // The one popup on the display with this text (waits for it).
    QWidget* popupWith(const QString& text, int ms = 20000)
    {
        QWidget* found = nullptr;
        waitFor([&] {
            for (QWidget* p : shownPopups())
                if (popupText(p) == text)
                    found = p;
            return found != nullptr;
        }, ms);
        return found;
    }
    void closePopup(QWidget* popup)
    {
        ASSERT_NE(popup, nullptr);
        tap(popup, "popupButtonI");
        ASSERT_TRUE(waitFor([&] { return !shownPopups().contains(popup); }, 5000));
    }
    NetStatus netStatus() const { return programSystem().network().netStatus(); }

    int argc = 1;
    std::unique_ptr<Application> app;
    MainWindow* w = nullptr;
};

}  // namespace

// What the screen accepts as a serial: it becomes part of file and archive
// names.
TEST(SerialNumberRule, LettersDigitsAndDashesOneTo32)
{
    const struct {
        const char* serial;
        bool ok;
    } cases[] = {
        {"A", true},
        {"SN-2024-000123", true},
        {"abcDEF0123456789", true},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", true},  // 32
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", false},  // 33
        {"", false},
        {"a b", false},
        {"../etc", false},
        {"a/b", false},
        {"a;reboot", false},
        {"$(id)", false},
        {"a\nb", false},
        {"SN1\n", false},
        {"S\xC3\xA9rie", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SerialNoWidget::isValidSerial(QString::fromUtf8(c.serial)), c.ok) << c.serial;
}

// A scanner listed at power-up: the serial screen comes first (no start-up
// animation yet), each scanned line replaces the field, an empty line is
// refused at Ok, and Ok with a serial stores it and continues the start-up
// to the home screen, where the screen and its reader are gone.
TEST_F(SerialTerminal, ScannerAtPowerUp)
{
    ASSERT_TRUE(BoardInput::plugKeyboard("event3"));
    BoardInput::Keys scanner("event3");
    ASSERT_TRUE(scanner.isOpen());
    const std::string before = "BEFORE-1";
    ::mkdir("/data/etc", 0755);
    writeFile("/data/etc/Serial", "{\"machineSelrial\" : \"" + before + "\"}\n");
    start();
    ASSERT_TRUE(waitFor([&] { return top<SerialNoWidget>() != nullptr; }));
    auto* serial = top<SerialNoWidget>();
    EXPECT_TRUE(serial->hasHardwareReader());
    EXPECT_EQ(serial->serialField()->storedText().toStdString(), before);
    EXPECT_TRUE(logHas("Serial Device Exist"));
    letRun(300);
    EXPECT_EQ(vmeRuns(), 0) << "the start-up waits for the serial";
    EXPECT_EQ(w->screens().findWidget(WIDGET_STARTUP_MOVIE), nullptr);

    ASSERT_TRUE(scanner.typeLine("SN1"));
    ASSERT_TRUE(waitFor([&] { return serial->serialField()->storedText() == "SN1"; }));
    ASSERT_TRUE(scanner.typeLine("AB1"));
    ASSERT_TRUE(waitFor([&] { return serial->serialField()->storedText() == "AB1"; }));

    // An empty scan empties the field; Ok refuses it and stores nothing.
    ASSERT_TRUE(scanner.typeLine(""));
    ASSERT_TRUE(waitFor([&] { return serial->serialField()->storedText().isEmpty(); }));
    tap(serial->backButton());
    closePopup(popupWith("The serial number must be 1 to 32 letters, digits or '-'."));
    EXPECT_EQ(storedSerial(), before);
    EXPECT_EQ(topType(), WIDGET_SERIAL_NO);

    ASSERT_TRUE(scanner.typeLine("AB1"));
    ASSERT_TRUE(waitFor([&] { return serial->serialField()->storedText() == "AB1"; }));
    QPointer<SerialNoWidget> gone = serial;
    tap(serial->backButton());
    EXPECT_EQ(storedSerial(), "AB1");
    EXPECT_EQ(Singleton<MachineConfig>::instance()->machineSelrial.get(), "AB1");
    // No flag stick: the start-up animation, the FPGA configuration, home.
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_MAIN; }, 60000));
    EXPECT_EQ(vmeRuns(), 1);
    EXPECT_TRUE(waitFor([&] { return gone.isNull(); }, 5000)) << "the serial screen stays behind home";
    EXPECT_TRUE(logHas("Leave SerialNoWidget"));
}

// Opened from the home screen by a "serial_flag" stick, with no scanner
// reader. With the stick pulled before Ok, Ok leads home without running
// the start-up again. With the stick in: the on-screen keyboard starts from
// the field's text and hands the typed text back, a serial with a blank is
// refused, and Ok stores the serial, then blocks with the message.
TEST_F(SerialTerminal, OnScreenKeyboardWithTheFlagStick)
{
    const std::string before = "BEFORE-2";
    ::mkdir("/data/etc", 0755);
    writeFile("/data/etc/Serial", "{\"machineSelrial\" : \"" + before + "\"}\n");
    startAtHome();
    EXPECT_TRUE(logHas("Serial Device Not Exist"));
    const int runs = vmeRuns();
    const std::string media = BoardClient::stickMedia("sdb1");
    ASSERT_FALSE(media.empty());
    writeFile(media + "/serial_flag", "");
    ASSERT_TRUE(waitFor([&] { return w->stickPresenter().monitor() != nullptr; }));
    ASSERT_TRUE(waitFor(monitorListens));
    const auto plugged = [&] {
        EXPECT_EQ("ok", BoardClient::plugStick("sdb1"));
        EXPECT_TRUE(waitFor([&] { return top<SerialNoWidget>() != nullptr && w->screens().topWidget()->isVisible(); }));
        return top<SerialNoWidget>();
    };

    // Pulled before Ok.
    SerialNoWidget* serial = plugged();
    ASSERT_NE(serial, nullptr);
    EXPECT_FALSE(serial->hasHardwareReader());
    EXPECT_EQ(serial->serialField()->storedText().toStdString(), before);
    ASSERT_EQ("ok", BoardClient::pullStick("sdb1"));
    ASSERT_TRUE(waitFor([&] { return programSystem().usbStick().usbPath().isEmpty(); }));
    tap(serial->backButton());
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_MAIN; }));
    letRun(500);
    EXPECT_EQ(topType(), WIDGET_MAIN);
    EXPECT_EQ(w->screens().findWidget(WIDGET_STARTUP_MOVIE), nullptr);
    EXPECT_EQ(vmeRuns(), runs) << "the start-up ran again";
    EXPECT_TRUE(shownPopups().isEmpty());

    // Plugged again, and typed on the on-screen keyboard.
    serial = plugged();
    ASSERT_NE(serial, nullptr);
    tap(serial, "serial.clear");
    EXPECT_TRUE(serial->serialField()->storedText().isEmpty());
    tap(serial, "serial.field");
    ASSERT_TRUE(waitFor([&] { return top<InputWidget>() != nullptr; }));
    typeOnScreen("a kbSpace b kbOk");
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_SERIAL_NO; }));
    EXPECT_EQ(serial->serialField()->storedText(), "a b");
    tap(serial->backButton());
    closePopup(popupWith("The serial number must be 1 to 32 letters, digits or '-'."));
    EXPECT_EQ(storedSerial(), before);

    // The keyboard opens with the field's text.
    tap(serial, "serial.field");
    ASSERT_TRUE(waitFor([&] { return top<InputWidget>() != nullptr; }));
    EXPECT_EQ(top<InputWidget>()->text(), "a b");
    typeOnScreen("kbDelete kbDelete kbDelete kbShift s n kbNumber kbItem0 kbItem1 kbItem2 kbOk");
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_SERIAL_NO; }));
    EXPECT_EQ(serial->serialField()->storedText(), "SN123");

    // The flag is on the stick: stored, then the screen stays for good.
    tap(serial->backButton());
    EXPECT_EQ(storedSerial(), "SN123");
    QWidget* blocked = popupWith("Remove 'serial_flag' file and restart");
    ASSERT_NE(blocked, nullptr);
    const auto* way = blocked->findChild<QAbstractButton*>(QStringLiteral("popupButtonI"));
    EXPECT_TRUE(way == nullptr || !way->isVisible()) << "the message offers no way out";
    letRun(300);
    EXPECT_EQ(topType(), WIDGET_SERIAL_NO);
    EXPECT_TRUE(logHas("SerialNoWidget::slot_btnBackClicked(): H "));
    EXPECT_EQ(vmeRuns(), runs);
}

// "Stastic IP" on the board's real eth0 with its cable in: the helper gets
// eth0 up and the fixed address, the popup shows it, the network is the
// fixed-address Ethernet and the command server listens. Remote login is
// closed until "Open sshd": then sshd answers and a service laptop on the
// LAN (in the fixed address's network) logs in with its key; the telnet
// service was restarted.
TEST_F(SerialTerminal, StaticEthernetThenRemoteLoginFromTheLan)
{
    ASSERT_TRUE(BoardLan::cable(true));
    startAtHome();
    ASSERT_TRUE(waitFor([&] { return netStatus() == NET_STATUS_ETH_DHCP; }, 60000)) << "no lease";
    // The address popup of the lease closes by itself.
    ASSERT_TRUE(waitFor([] { return shownPopups().isEmpty(); }, 10000));

    openFactoryScreen(WIDGET_TERMINAL);
    auto* terminal = top<TerminalWidget>();
    ASSERT_NE(terminal, nullptr);
    EXPECT_EQ(terminal->buttons()[0]->text(), "Stastic IP");
    EXPECT_EQ(terminal->buttons()[1]->text(), "Open sshd");
    const std::string mark = BoardClient::mark("static");
    tap(terminal, "terminal.staticIp");
    QWidget* popup = popupWith(QString::fromLatin1(kStaticAddress), 60000);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(netStatus(), NET_STATUS_ETH_STATIC);
    EXPECT_EQ(programSystem().network().ethName(), kStaticAddress);
    EXPECT_TRUE(logHas("eth0 Connect Result (0)"));
    const std::vector<std::string> commands = BoardClient::helperCommands(BoardClient::journalSince(mark));
    const auto up = std::find(commands.begin(), commands.end(), "ifconfig eth0 up");
    ASSERT_NE(up, commands.end());
    EXPECT_NE(std::find(up, commands.end(), "ifconfig eth0 10.33.23.230 netmask 255.255.255.0"), commands.end());
    ASSERT_TRUE(waitFor([&] { return app->servers().netServer().port() != 0; }));
    closePopup(popup);

    // A laptop on the LAN in the fixed address's network, with a test key
    // the board's root accepts and the board's host key as the only known one.
    ASSERT_EQ(0, onTheLan({"ip", "addr", "add", "10.33.23.1/24", "dev", "br0"}));
    ASSERT_EQ(0, BoardLan::run({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", "/tmp/service_key"}));
    ::mkdir("/root/.ssh", 0700);
    writeFile("/root/.ssh/authorized_keys", readFile("/tmp/service_key.pub"));
    ::chmod("/root/.ssh/authorized_keys", 0600);
    writeFile("/tmp/known_hosts",
              std::string(kStaticAddress) + " " + readFile("/etc/ssh/ssh_host_ed25519_key.pub"));
    const std::vector<std::string> ssh = {"ssh", "-F", "/dev/null", "-i", "/tmp/service_key", "-o", "BatchMode=yes",
                                          "-o", "StrictHostKeyChecking=yes", "-o",
                                          "UserKnownHostsFile=/tmp/known_hosts", "-o", "ConnectTimeout=5",
                                          std::string("root@") + kStaticAddress, "touch /tmp/logged-in-over-ssh"};
    EXPECT_EQ(255, onTheLan(ssh)) << "remote login is closed before Open sshd";

    const std::string login = BoardClient::mark("sshd");
    tap(terminal, "terminal.sshd");
    const auto telnet = BoardClient::calls(BoardClient::journalSince(login), "S50telnet");
    ASSERT_EQ(1u, telnet.size());
    EXPECT_EQ((std::vector<std::string>{"/etc/init.d/S50telnet", "restart"}), telnet[0].argv);
    int status = -1;
    ASSERT_TRUE(waitFor([&] { return (status = onTheLan(ssh)) == 0; }, 30000)) << "ssh exit status " << status;
    struct stat st;
    EXPECT_EQ(0, ::stat("/tmp/logged-in-over-ssh", &st)) << "the command ran on the board";
    EXPECT_EQ(topType(), WIDGET_TERMINAL);
}

// A failed Ethernet test records no network: the command server and the
// discovery responder stay off, and the popup shows eth0 without address.
TEST_F(SerialTerminal, FailedEthernetTestRecordsNoNetwork)
{
    startAtHome();
    ASSERT_EQ(netStatus(), NET_STATUS_NONE);
    ASSERT_EQ(0u, BoardClient::rule("helper", "ifconfig eth0 10.33.23.230*", "reply=256").rfind("ok", 0));
    openFactoryScreen(WIDGET_TERMINAL);
    std::vector<int> statuses;
    QObject::connect(&programSystem().network(), &NetworkState::sig_netStatusChanged, w,
                     [&](NetStatus now, NetStatus) { statuses.push_back(int(now)); });
    tap(top<TerminalWidget>(), "terminal.staticIp");
    QWidget* popup = popupWith(QString(), 60000);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(logHas("eth0 Connect Result (1)"));
    EXPECT_EQ(netStatus(), NET_STATUS_NONE);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), int(NET_STATUS_ETH_STATIC)), 0);
    letRun(500);
    EXPECT_EQ(app->servers().netServer().port(), 0) << "the command server started on a dead link";
    EXPECT_FALSE(app->servers().discoveryResponder().isRunning());
    // Either button only closes the popup.
    auto* no = popup->findChild<QAbstractButton*>(QStringLiteral("popupButtonII"));
    tap(no);
    EXPECT_TRUE(waitFor([&] { return !shownPopups().contains(popup); }, 5000));
    EXPECT_EQ(topType(), WIDGET_TERMINAL);
    tap(top<TerminalWidget>()->backButton());
    EXPECT_TRUE(waitFor([&] { return topType() == WIDGET_FACTORY; }));
}

// InsideNet/OutsideNet on both screens flips General.json "TestNetFlag"
// and the text; the terminal asks for a restart, the test screen does not.
// The test screen's four empty buttons take taps and do nothing; its sound
// button plays sound 50; both screens lead back to the factory menu.
TEST_F(SerialTerminal, UpdateServerChoiceAndTheTestScreen)
{
    startAtHome();
    ASSERT_FALSE(Singleton<MachineConfig>::instance()->TestNetFlag);
    openFactoryScreen(WIDGET_TERMINAL);
    auto* terminal = top<TerminalWidget>();
    ASSERT_NE(terminal, nullptr);
    EXPECT_TRUE(logHas("Enter TerminalWidget"));
    for (bool flag : {true, false}) {
        tap(terminal, "terminal.netFlag");
        EXPECT_EQ(storedTestNetFlag(), flag);
        EXPECT_EQ(terminal->buttons()[2]->text(), flag ? "InsideNet" : "OutsideNet");
        closePopup(popupWith("Need reboot!"));
    }
    tap(terminal->backButton());
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_FACTORY; }));
    EXPECT_TRUE(waitFor([] { return logHas("Leave TerminalWidget"); }, 5000));

    request(WIDGET_TEST);
    auto* test = top<TestWidget>();
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->buttons()[1]->text(), "OutsideNet");
    EXPECT_EQ(test->buttons()[5]->text(), "sound");
    for (bool flag : {true, false}) {
        tap(test, "test.button1");
        EXPECT_EQ(storedTestNetFlag(), flag);
        EXPECT_EQ(test->buttons()[1]->text(), flag ? "InsideNet" : "OutsideNet");
        EXPECT_TRUE(shownPopups().isEmpty());
    }
    const std::string general = readFile(Singleton<MachineConfig>::instance()->pathGeneral);
    for (const char* name : {"test.button0", "test.button2", "test.button3", "test.button4", "test.button5"}) {
        tap(test, name);
        EXPECT_EQ(topType(), WIDGET_TEST) << name;
        EXPECT_TRUE(shownPopups().isEmpty()) << name;
    }
    EXPECT_EQ(readFile(Singleton<MachineConfig>::instance()->pathGeneral), general);

    // The sound button's request, on a screen of its own.
    std::vector<int> sounds;
    TestWidget alone(*Singleton<MachineConfig>::instance(), [&](int kind) { sounds.push_back(kind); });
    alone.buttons()[5]->click();
    alone.buttons()[0]->click();
    EXPECT_EQ(sounds, (std::vector<int>{50}));

    tap(test->backButton());
    EXPECT_TRUE(waitFor([&] { return topType() == WIDGET_FACTORY; }));
}
