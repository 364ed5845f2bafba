// The network screens on the whole program, on the simulated board: the
// network page, the Wi-Fi list and the hotspot screen tapped through the
// display, the board's radio stand-ins behind them, and what a slicer on the
// air side of wlan0 meets: the command port 8899 and the discovery answer
// while Wi-Fi is joined or the hotspot runs, and none of it afterwards.
#include <gtest/gtest.h>

#include "shell/Application.h"
#include "BoardClient.h"
#include "BoardLan.h"
#include "DisplayTaps.h"
#include "system/HotspotDefaults.h"
#include "screens/settings/HotspotWidget.h"
#include "uikit/InputWidget.h"
#include "uikit/LineEdit.h"
#include "core/MachineConfig.h"
#include "shell/MainWindow.h"
#include "shell/PrinterServers.h"
#include "shell/WindowScreenStack.h"
#include "netlib/MulticastResponder.h"
#include "screens/settings/NetWorkSelectWidget.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "PrintScreenTestSupport.h"
#include "uikit/RotatableWidget.h"
#include "ShellTestSupport.h"
#include "Slicer.h"
#include "core/Singleton.h"
#include "uikit/StatusBar.h"
#include "ProgramAtHome.h"
#include "core/Utils.h"
#include "screens/settings/WlanWidget.h"
#include "uikit/HLLabel.h"
#include "system/NetworkState.h"
#include "system/WifiPasswordStore.h"

#include <QAbstractButton>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

char arg0[] = "printer";
char* argvPlain[] = {arg0, nullptr};
int argc = 1;

const std::string kScans = std::string(SCANS_DIR) + "/";
const char kWifiCfg[] = "/data/etc/wifi.cfg";
const char kHostapd[] = "/data/var/hostapd.conf";

using taps::shownPopups;

QWidget* popupSaying(const QString& text)
{
    for (QWidget* p : shownPopups())
        if (popupText(p) == text)
            return p;
    return nullptr;
}

int count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A slicer in the air behind wlan0 (the network namespace "air"), or on
// the LAN behind eth0 ("lan"), with its network's broadcast address.
struct AirSlicer {
    std::string address;
    std::string broadcast;
    const char* network = "air";

    // One discovery query (multicast or broadcast): the status, or -1 when
    // nothing answered.
    int ask(bool multicast, int ms = 150) const
    {
        return Slicer{network, address}.ask(multicast, broadcast, nullptr, ms);
    }
    // A command client on host:8899, -1 when refused or unreachable.
    int connect(const std::string& host) const { return Slicer{network, address}.connect(host); }
};

unsigned modeOf(const char* path)
{
    struct stat st{};
    return ::stat(path, &st) == 0 ? st.st_mode & 0777 : 0;
}

// The Wi-Fi client configuration of a WPA network, as written for a join.
std::string wpaConfig(const std::string& ssid, const std::string& psk)
{
    return "ctrl_interface=/var/run/wpa_supplicant\nupdate_config=1\nctrl_interface_group=root\nap_scan=1\n"
           "fast_reauth=1\nnetwork={\nssid=\"" + ssid + "\"\npsk=" + psk + "\nkey_mgmt=WPA-PSK WPA-EAP NONE\n"
           "group=CCMP TKIP WEP104 WEP40\npairwise=CCMP TKIP\n}\n";
}

// PBKDF2-HMAC-SHA1 keys worked out beside the program (Python's hashlib).
const char kLabsecretKey[] = "0ffc1a5f76d947093329073e7aa3cf601bfb5fce5482dad8d27d2d06b6298f4b";

}  // namespace

class NetScreens : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
        installVme(0);
        ::mkdir("/data/etc", 0755);
    }
    // The program started with the Wi-Fi switch as given (no cable).
    void start(bool wifiOn)
    {
        app = std::make_unique<Application>(argc, argvPlain);
        w = app->mainWindow();
        Singleton<MachineConfig>::instance()->WifiFlag = wifiOn;
        w->setVisible(true);
        ASSERT_TRUE(waitFor([&] { return w->screens().topWidget() && w->screens().topWidget()->widgetType() == WIDGET_MAIN; }, 60000));
    }
    void TearDown() override
    {
        app.reset();
        BoardClient::command("rules clear");
    }

    SystemManager* sm() const { return &programSystem(); }
    NetStatus status() const { return sm()->network().netStatus(); }
    int topType() const { return w->screens().topWidget() ? int(w->screens().topWidget()->widgetType()) : -1; }
    template <typename T>
    T* top() const
    {
        return qobject_cast<T*>(w->screens().topWidget());
    }

    QGraphicsView* display() const { return w->scene()->view(); }
    // A finger's tap on the named control of the surface (DisplayTaps.h).
    void tap(QWidget* surface, const QString& name)
    {
        // A popup over a screen takes the taps until it goes.
        if (surface && surface->objectName() != QLatin1String("BasePopupWidget")) {
            ASSERT_TRUE(waitFor([] { return shownPopups().isEmpty(); }, 30000)) << name.toStdString();
        }
        QAbstractButton* b = taps::control(surface, name.toLatin1().constData(), 30000);
        ASSERT_NE(b, nullptr) << name.toStdString();
        ASSERT_TRUE(waitFor([&] { return b->window()->isEnabled(); }, 30000)) << name.toStdString();
        std::string why;
        ASSERT_TRUE(taps::tapMiddle(display(), b, &why)) << name.toStdString() << ": " << why;
    }
    // Types lower-case letters on the keyboard and taps OK.
    void type(const char* letters)
    {
        ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_INPUT; }));
        InputWidget* kb = top<InputWidget>();
        for (const char* c = letters; *c; ++c)
            tap(kb, QStringLiteral("kbKey_") + QLatin1Char(*c));
        tap(kb, QStringLiteral("kbOk"));
    }
    QWidget* waitPopup(const QString& text, int ms = 60000)
    {
        QWidget* p = nullptr;
        EXPECT_TRUE(waitFor([&] { return (p = popupSaying(text)) != nullptr; }, ms)) << text.toStdString();
        return p;
    }
    // Home -> network page -> Wi-Fi list, by taps.
    WlanWidget* openWifiList()
    {
        tap(w->screens().topWidget(), QStringLiteral("home.network"));
        EXPECT_TRUE(waitFor([&] { return topType() == WIDGET_NETWORK_SELECT; }));
        tap(w->screens().topWidget(), QStringLiteral("network.wifi"));
        tap(w->screens().topWidget(), QStringLiteral("network.open"));
        EXPECT_TRUE(waitFor([&] { return topType() == WIDGET_WLAN; }));
        return top<WlanWidget>();
    }
    // Waits until the scan's rows are up.
    bool scanned(WlanWidget* list)
    {
        return waitFor([&] { return list->backButton()->isEnabled() && shownPopups().isEmpty(); }, 60000);
    }
    QString rowText(WlanWidget* list, int r) const
    {
        auto* l = list->findChild<HLLabel*>(QStringLiteral("wlan.ssid%1").arg(r));
        return l ? l->text() : QString();
    }
    // The row showing the network, -1 when none does.
    int rowOf(WlanWidget* list, const char* name) const
    {
        for (int r = 0; r < WlanWidget::kRows; ++r)
            if (rowText(list, r) == QLatin1String(name))
                return r;
        return -1;
    }
    void tapNetwork(WlanWidget* list, const char* name)
    {
        const int r = rowOf(list, name);
        ASSERT_GE(r, 0) << name;
        tap(list, QStringLiteral("wlan.row%1").arg(r));
    }
    QString pageText(WlanWidget* list) const
    {
        auto* l = list->findChild<HLLabel*>(QStringLiteral("wlan.page"));
        return l && l->isVisible() ? l->text() : QString();
    }
    // The air behind wlan0 with an access point (or a client of the
    // printer's hotspot) at the address.
    void air(const std::string& cidr)
    {
        ASSERT_EQ(0, BoardLan::run({"ip", "-n", "air", "addr", "add", cidr, "dev", "air0"}));
    }
    int waitStatus(const AirSlicer& s, bool multicast, int wanted)
    {
        int got = -1;
        waitFor(
            [&] {
                got = s.ask(multicast);
                return got == wanted;
            },
            15000);
        return got;
    }
    // A slicer in the air finds the printer, connects (status 2 while it is
    // there) and talks to it.
    void slicerMeetsThePrinter(const AirSlicer& slicer, const std::string& printer)
    {
        EXPECT_EQ(0, waitStatus(slicer, true, 0));
        const int client = slicer.connect(printer);
        ASSERT_GE(client, 0) << "port 8899 not open on " << printer;
        EXPECT_NE(std::string::npos, command(client, "~M115\r\n").find("ok\r\n"));
        EXPECT_EQ(2, waitStatus(slicer, true, 2));
        EXPECT_EQ(2, waitStatus(slicer, false, 2));
        ::close(client);
        EXPECT_EQ(0, waitStatus(slicer, true, 0));
    }
    // The Wi-Fi list opened by taps and the open network "CafeOpen" of the
    // recorded scan joined from it; the list has scanned again.
    void joinCafeOpen(WlanWidget** shown)
    {
        WlanWidget* list = openWifiList();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(scanned(list));
        tapNetwork(list, "CafeOpen");
        ASSERT_TRUE(waitFor([&] { return status() == NET_STATUS_WIFI; }, 60000));
        ASSERT_TRUE(scanned(list));
        *shown = list;
    }
    // A slicer on the board's LAN, behind eth0.
    static AirSlicer lanSlicer() { return AirSlicer{BoardLan::lanAddress(), BoardLan::broadcastAddress(), "lan"}; }
    // eth0 reached from the LAN: its address, the command port answering
    // ~M115 and the discovery answer (no client: status 0).
    void lanReachesThePrinter()
    {
        const AirSlicer lan = lanSlicer();
        EXPECT_EQ(BoardLan::boardAddress(), Utils::getEthIp().toStdString());
        EXPECT_EQ(0, waitStatus(lan, true, 0)) << "no discovery answer on the LAN";
        const int client = lan.connect(BoardLan::boardAddress());
        ASSERT_GE(client, 0) << "port 8899 closed to the LAN";
        EXPECT_NE(std::string::npos, command(client, "~M115\r\n").find("ok\r\n"));
        ::close(client);
    }
    // Ethernet by DHCP is the network, as it was before what is named.
    void ethernetAsItWas(const char* after)
    {
        SCOPED_TRACE(after);
        sm()->network().waitNetToolsStopped();
        EXPECT_TRUE(waitFor([&] { return status() == NET_STATUS_ETH_DHCP; }, 20000)) << status();
        EXPECT_NE(nullptr, w->statusBar()->icon(BUTTON_ETH));
        EXPECT_TRUE(app->servers().discoveryResponder().isRunning());
        lanReachesThePrinter();
    }
    // Nothing of the printer is left on the network.
    void offTheNetwork(const AirSlicer& slicer, const std::string& printer)
    {
        EXPECT_TRUE(waitFor([&] { return status() == NET_STATUS_NONE && !portOpenOnTheBoard(); }, 20000));
        EXPECT_FALSE(app->servers().discoveryResponder().isRunning());
        EXPECT_EQ(-1, slicer.ask(true, 400));
        EXPECT_EQ(-1, slicer.connect(printer));
    }

    std::unique_ptr<Application> app;
    MainWindow* w = nullptr;
};

// Thirteen networks page as 1 / 3 ... 3 / 3; the last page has one row and
// five blank, disabled ones; duplicates and hidden networks give no row.
TEST_F(NetScreens, ThirteenNetworksPageInThrees)
{
    TempDir tmp;
    std::string out = "wlan0     Scan completed :\n";
    for (int i = 0; i < 13; ++i)
        out += "          Cell " + std::to_string(i + 1) + " - Address: 00:11:22:33:55:" + std::to_string(10 + i) +
               "\n                    Signal level=" + std::to_string(-30 - i * 4) +
               " dBm\n                    Encryption key:on\n                    ESSID:\"Net" + std::to_string(i + 1) +
               "\"\n                        Authentication Suites (1) : PSK\n";
    // The same name again, weaker, and a hidden network: no rows of their own.
    out += "          Cell 14 - Address: 00:11:22:33:55:99\n                    Signal level=-90 dBm\n"
           "                    Encryption key:off\n                    ESSID:\"Net1\"\n"
           "          Cell 15 - Address: 00:11:22:33:55:98\n                    Signal level=-10 dBm\n"
           "                    Encryption key:on\n                    ESSID:\"\"\n";
    writeFile(tmp.file("thirteen.txt"), out);
    BoardClient::rule("iwlist", "wlan0 scan", "out=" + tmp.file("thirteen.txt"));
    start(true);
    WlanWidget* list = openWifiList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(scanned(list));
    EXPECT_EQ(13u, list->networks().size());
    EXPECT_EQ("1 / 3", pageText(list).toStdString());
    EXPECT_EQ("Net1", rowText(list, 0).toStdString());
    auto* previous = list->findChild<QAbstractButton*>(QStringLiteral("wlan.previous"));
    EXPECT_FALSE(previous->isEnabled());
    tap(list, QStringLiteral("wlan.next"));
    EXPECT_EQ("2 / 3", pageText(list).toStdString());
    tap(list, QStringLiteral("wlan.next"));
    EXPECT_EQ("3 / 3", pageText(list).toStdString());
    EXPECT_EQ("Net13", rowText(list, 0).toStdString());
    EXPECT_FALSE(list->findChild<QAbstractButton*>(QStringLiteral("wlan.next"))->isEnabled());
    EXPECT_TRUE(list->findChild<QAbstractButton*>(QStringLiteral("wlan.row0"))->isEnabled());
    for (int r = 1; r < WlanWidget::kRows; ++r) {
        EXPECT_FALSE(list->findChild<QAbstractButton*>(QStringLiteral("wlan.row%1").arg(r))->isEnabled()) << r;
        EXPECT_TRUE(rowText(list, r).isEmpty()) << r;
    }
    tap(list, QStringLiteral("wlan.previous"));
    EXPECT_EQ("2 / 3", pageText(list).toStdString());
    // Back leads to the network page.
    tap(list, QStringLiteral("btnBack"));
    EXPECT_TRUE(waitFor([&] { return topType() == WIDGET_NETWORK_SELECT; }));
}

// A scan with no usable network (empty, or hidden networks only): no pages,
// the first row says so and no row can be tapped.
TEST_F(NetScreens, NoNetworkFound)
{
    BoardClient::rule("iwlist", "wlan0 scan", "out=" + kScans + "empty.txt");
    start(true);
    WlanWidget* list = openWifiList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(scanned(list));
    EXPECT_EQ(0, list->pageCount());
    EXPECT_TRUE(pageText(list).isEmpty()) << "page label shown";
    EXPECT_EQ("WiFi network not found", rowText(list, 0).toStdString());
    for (const char* name : {"wlan.previous", "wlan.next", "wlan.row0"})
        EXPECT_FALSE(list->findChild<QAbstractButton*>(QLatin1String(name))->isEnabled()) << name;

    // The switch off hides the rows; on again scans again.
    tap(list, QStringLiteral("wlan.switch"));
    EXPECT_FALSE(Singleton<MachineConfig>::instance()->WifiFlag);
    EXPECT_FALSE(list->findChild<QAbstractButton*>(QStringLiteral("wlan.row0"))->isVisible());
    EXPECT_NE(std::string::npos, readFile("/data/etc/General.json").find("\"WifiFlag\" : false"));
}

// Joining a secured network without a saved password: the keyboard opens,
// the typed password joins it, the configuration is written and the password
// saved; the network page names the network joined. A slicer in the air then
// finds the printer and uses its command port; "Forget" takes it all down
// and forgets the password.
TEST_F(NetScreens, JoinByKeyboardServeSlicersThenForget)
{
    BoardClient::rule("iwlist", "wlan0 scan", "out=" + kScans + "basic.txt");
    // Another network saved before: the page must not show it as joined.
    start(true);
    sm()->wifiPasswords().save("AAA-saved-first", QStringLiteral("otherpass1"));
    air("192.168.50.1/24");
    WlanWidget* list = openWifiList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(scanned(list));
    ASSERT_EQ("OfficeWPA", rowText(list, 2).toStdString()) << "rows by falling signal";
    tap(list, QStringLiteral("wlan.row2"));
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_INPUT; }));
    type("labsecret");
    ASSERT_TRUE(waitFor([&] { return status() == NET_STATUS_WIFI; }, 60000));
    EXPECT_EQ("ctrl_interface=/var/run/wpa_supplicant\nupdate_config=1\nctrl_interface_group=root\nap_scan=1\n"
              "fast_reauth=1\nnetwork={\nssid=\"OfficeWPA\"\npsk=" + std::string(kLabsecretKey) +
                  "\nkey_mgmt=WPA-PSK WPA-EAP NONE\ngroup=CCMP TKIP WEP104 WEP40\npairwise=CCMP TKIP\n}\n",
              readFile(kWifiCfg));
    EXPECT_EQ(0600u, modeOf(kWifiCfg));
    EXPECT_EQ("labsecret", sm()->wifiPasswords().load("OfficeWPA").toStdString());
    EXPECT_EQ("OfficeWPA", sm()->network().currentWifi().ssid);
    EXPECT_EQ("OfficeWPA", sm()->network().wifiName().toStdString());

    // The list scans again: the joined network first, with the mark.
    ASSERT_TRUE(scanned(list));
    EXPECT_EQ("OfficeWPA", rowText(list, 0).toStdString());
    EXPECT_TRUE(list->findChild<QLabel*>(QStringLiteral("wlan.mark0"))->isVisible());
    for (int r = 1; r < WlanWidget::kRows; ++r)
        EXPECT_FALSE(list->findChild<QLabel*>(QStringLiteral("wlan.mark%1").arg(r))->isVisible()) << r;

    const AirSlicer slicer{"192.168.50.1", "192.168.50.255"};
    slicerMeetsThePrinter(slicer, "192.168.50.2");

    // The network page names the network joined, not the first saved one.
    tap(list, QStringLiteral("btnBack"));
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_NETWORK_SELECT; }));
    auto* page = top<NetWorkSelectWidget>();
    EXPECT_EQ(0, page->currentTab());
    EXPECT_EQ("State : connected\nSSID: OfficeWPA\nIP: 192.168.50.2:8899\n", page->infoText().toStdString());

    // Tapping the joined network asks Forget / Cancel; Forget takes it down.
    tap(page, QStringLiteral("network.open"));
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_WLAN; }));
    list = top<WlanWidget>();
    ASSERT_TRUE(scanned(list));
    tap(list, QStringLiteral("wlan.row0"));
    QWidget* forget = waitPopup(QStringLiteral("OfficeWPA"));
    ASSERT_NE(forget, nullptr);
    tap(forget, QStringLiteral("popupButtonI"));
    offTheNetwork(slicer, "192.168.50.2");
    EXPECT_TRUE(sm()->wifiPasswords().load("OfficeWPA").isEmpty());
    EXPECT_NE(0, ::access(kWifiCfg, F_OK)) << "the forgotten network would be joined at the next start";
    EXPECT_EQ("otherpass1", sm()->wifiPasswords().load("AAA-saved-first").toStdString());
    // The list stays, without the mark.
    EXPECT_EQ("OfficeWPA", rowText(list, 0).toStdString());
    EXPECT_FALSE(list->findChild<QLabel*>(QStringLiteral("wlan.mark0"))->isVisible());
}

// A saved password is used after a yes; a join that fails shows "WiFi
// connection failed" (wpa_supplicant refuses) or "WiFi connection timed out"
// (no lease), leaves the printer off the network and forgets the password,
// so the next tap asks for it on the keyboard.
TEST_F(NetScreens, FailedJoinForgetsThePassword)
{
    BoardClient::rule("iwlist", "wlan0 scan", "out=" + kScans + "basic.txt");
    BoardClient::rule("wpa_supplicant", "*", "exit=1 once");
    start(true);
    sm()->wifiPasswords().save("OfficeWPA", QStringLiteral("password123"));
    WlanWidget* list = openWifiList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(scanned(list));
    tap(list, QStringLiteral("wlan.row2"));
    QWidget* question = waitPopup(QStringLiteral("connection to OfficeWPA ?"));
    ASSERT_NE(question, nullptr);
    tap(question, QStringLiteral("popupButtonI"));
    QWidget* failed = waitPopup(QStringLiteral("WiFi connection failed"));
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(NET_STATUS_NONE, status());
    EXPECT_FALSE(portOpenOnTheBoard());
    EXPECT_TRUE(sm()->wifiPasswords().load("OfficeWPA").isEmpty());
    EXPECT_TRUE(sm()->network().currentWifi().ssid.empty());
    EXPECT_EQ(0, list->pageIndex());
    tap(failed, QStringLiteral("popupButtonI"));

    // No lease: timed out.
    BoardClient::rule("udhcpc", "-i wlan0*", "exit=1");
    tap(list, QStringLiteral("wlan.row2"));
    type("labsecret");
    QWidget* timedOut = waitPopup(QStringLiteral("WiFi connection timed out"));
    ASSERT_NE(timedOut, nullptr);
    EXPECT_EQ(NET_STATUS_NONE, status());
    EXPECT_FALSE(portOpenOnTheBoard());
    EXPECT_TRUE(sm()->wifiPasswords().load("OfficeWPA").isEmpty());
}

// A hostile name from the air (a newline and a configuration line in it):
// shown decoded, joined, and written into wifi.cfg as one hex value: the file
// holds exactly one network block and nothing ran.
TEST_F(NetScreens, HostileScanLeavesOneNetworkBlock)
{
    BoardClient::rule("iwlist", "wlan0 scan", "out=" + kScans + "injection.txt");
    start(true);
    WlanWidget* list = openWifiList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(scanned(list));
    const QString name = QString::fromUtf8("$(touch /tmp/pwned);\nnetwork={\"");
    EXPECT_EQ(name, rowText(list, 0));
    tap(list, QStringLiteral("wlan.row0"));
    type("labsecret");
    ASSERT_TRUE(waitFor([&] { return status() == NET_STATUS_WIFI; }, 60000));
    const std::string cfg = readFile(kWifiCfg);
    EXPECT_EQ(1, count(cfg, "network={")) << cfg;
    EXPECT_EQ(1, count(cfg, "}")) << cfg;
    EXPECT_EQ(1, count(cfg, "\nssid=")) << cfg;
    EXPECT_NE(std::string::npos, cfg.find("\nssid=" + name.toUtf8().toHex().toStdString() + "\n")) << cfg;
    EXPECT_EQ(1, count(cfg, "psk=")) << cfg;
    EXPECT_NE(0, ::access("/tmp/pwned", F_OK));
    // The password is kept under the scanner's form of the name.
    EXPECT_EQ("labsecret", sm()->wifiPasswords().load("$(touch /tmp/pwned);\\x0Anetwork={\\x22").toStdString());
    EXPECT_EQ(std::string::npos, readFile("/data/var/Tessel6K.log").find("\nnetwork={")) << "the log took the line";
}

// The hotspot from its screen: the default passphrase of this printer, the
// name typed, started by the switch: hostapd's file, the stored texts, the
// network page, and a slicer among the hotspot's clients meeting the printer
// at 192.168.0.1; the switch again takes it all down.
TEST_F(NetScreens, HotspotServesSlicersUntilSwitchedOff)
{
    start(false);
    // Made at the first start: eight digits, readable by root only.
    const std::string stored = readFile(HotspotDefaults::filePath().toStdString());
    ASSERT_EQ(9u, stored.size()) << stored;
    EXPECT_TRUE(std::all_of(stored.begin(), stored.begin() + 8, ::isdigit)) << stored;
    struct stat st{};
    ASSERT_EQ(0, ::stat(HotspotDefaults::filePath().toUtf8().constData(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    const std::string passphrase = stored.substr(0, 8);
    air("192.168.0.10/24");

    tap(w->screens().topWidget(), QStringLiteral("home.network"));
    tap(w->screens().topWidget(), QStringLiteral("network.hotspot"));
    tap(w->screens().topWidget(), QStringLiteral("network.open"));
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_HOTSPOT; }));
    auto* screen = top<HotspotWidget>();
    EXPECT_EQ("WiFi", screen->name().toStdString());
    EXPECT_EQ(passphrase, screen->password().toStdString());
    EXPECT_EQ(QString::fromStdString(passphrase),
              screen->findChild<LineEdit*>(QStringLiteral("hotspot.password"))->storedText());

    // The name on the keyboard (opened with the current name).
    tap(screen, QStringLiteral("hotspot.name"));
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_INPUT; }));
    EXPECT_EQ("WiFi", top<InputWidget>()->text().toStdString());
    tap(top<InputWidget>(), QStringLiteral("kbDelete"));
    tap(top<InputWidget>(), QStringLiteral("kbDelete"));
    tap(top<InputWidget>(), QStringLiteral("kbDelete"));
    tap(top<InputWidget>(), QStringLiteral("kbDelete"));
    type("printerap");
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_HOTSPOT; }));
    EXPECT_EQ("printerap", screen->name().toStdString());
    EXPECT_TRUE(shownPopups().isEmpty());

    const std::string mark = BoardClient::mark("hotspot on");
    tap(screen, QStringLiteral("hotspot.switch"));
    ASSERT_TRUE(waitFor([&] { return status() == NET_STATUS_HOTSPOT; }, 60000));
    EXPECT_TRUE(waitFor([&] { return HotspotWidget::hotspotOn(); }));
    EXPECT_EQ("ssid=printerap\nhw_mode=g\nchannel=1\ninterface=wlan0\n#bridge=br0\n#driver=nl80211\n"
              "ignore_broadcast_ssid=0\nmacaddr_acl=0\nwpa_passphrase=" + passphrase +
                  "\nwpa=2\nwpa_key_mgmt=WPA-PSK\n#wpa_pairwise=TKIP CCMP\nrsn_pairwise=TKIP CCMP\n",
              readFile(kHostapd));
    EXPECT_EQ(0600u, modeOf(kHostapd)) << "the passphrase's file is readable by others";
    const std::string json = readFile("/data/etc/WiFiConfig.json");
    EXPECT_NE(std::string::npos, json.find("\"HotspotSSID\" : \"printerap\"")) << json;
    EXPECT_NE(std::string::npos, json.find("\"HotspotPWD\" : \"" + passphrase + "\"")) << json;
    EXPECT_EQ("192.168.0.1", sm()->network().ipAddress().toStdString());
    EXPECT_EQ(1u, BoardClient::calls(BoardClient::journalSince(mark), "hostapd").size());

    const AirSlicer slicer{"192.168.0.10", "192.168.0.255"};
    slicerMeetsThePrinter(slicer, "192.168.0.1");

    // The network page shows the hotspot's tab with its name, passphrase and
    // address.
    tap(screen, QStringLiteral("btnBack"));
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_NETWORK_SELECT; }));
    auto* page = top<NetWorkSelectWidget>();
    EXPECT_EQ(1, page->currentTab());
    EXPECT_EQ("State : connected\nSSID: printerap\nPassword: " + passphrase + "\nIP: 192.168.0.1:8899\n",
              page->infoText().toStdString());

    // Off by the switch.
    tap(page, QStringLiteral("network.open"));
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_HOTSPOT; }));
    tap(w->screens().topWidget(), QStringLiteral("hotspot.switch"));
    offTheNetwork(slicer, "192.168.0.1");
    EXPECT_FALSE(HotspotWidget::hotspotOn());
}

// An empty passphrase gives an open hotspot; a failing hostapd shows "Hotspot
// start failed" and leaves the network state cleared.
TEST_F(NetScreens, OpenHotspotAndAFailingStart)
{
    start(false);
    w->screens().slot_widgetChanged(WIDGET_NETWORK_SELECT, QString());
    w->screens().slot_widgetChanged(WIDGET_HOTSPOT, QString());
    auto* screen = top<HotspotWidget>();
    ASSERT_NE(screen, nullptr);
    tap(screen, QStringLiteral("hotspot.password"));
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_INPUT; }));
    // Cleared on the keyboard.
    for (int i = 0; i < 8; ++i)
        tap(top<InputWidget>(), QStringLiteral("kbDelete"));
    tap(top<InputWidget>(), QStringLiteral("kbOk"));
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_HOTSPOT; }));
    EXPECT_TRUE(screen->password().isEmpty());
    tap(screen, QStringLiteral("hotspot.switch"));
    ASSERT_TRUE(waitFor([&] { return status() == NET_STATUS_HOTSPOT; }, 60000));
    const std::string conf = readFile(kHostapd);
    EXPECT_EQ(std::string::npos, conf.find("wpa")) << conf;
    EXPECT_TRUE(portOpenOnTheBoard());
    tap(screen, QStringLiteral("hotspot.switch"));
    ASSERT_TRUE(waitFor([&] { return status() == NET_STATUS_NONE && !portOpenOnTheBoard(); }, 20000));

    // hostapd refuses: the failure, nothing left up.
    BoardClient::rule("hostapd", "*", "exit=1");
    tap(screen, QStringLiteral("hotspot.switch"));
    ASSERT_NE(waitPopup(QStringLiteral("Hotspot start failed")), nullptr);
    EXPECT_EQ(NET_STATUS_NONE, status());
    EXPECT_FALSE(portOpenOnTheBoard());
    EXPECT_TRUE(screen->backButton()->isEnabled());
    EXPECT_FALSE(HotspotWidget::hotspotOn());
}

// The hotspot's checks, on the switch and after the keyboard: each refused
// text shows its message and starts nothing.
TEST_F(NetScreens, HotspotChecks)
{
    start(false);
    w->screens().slot_widgetChanged(WIDGET_NETWORK_SELECT, QString());
    w->screens().slot_widgetChanged(WIDGET_HOTSPOT, QString());
    ASSERT_NE(top<HotspotWidget>(), nullptr);
    struct Row {
        int field;  // 1 name, 2 password
        QString text;
        const char* afterKeyboard;
        const char* onSwitch;
    };
    const QString sixteen = QStringLiteral("abcdefghijklmnop");
    const Row rows[] = {
        {1, QString(), "Hotspot name required", "Hotspot name is empty"},
        {1, sixteen + QStringLiteral("q"), "Hotspot name must be less than 16 characters",
         "Hotspot name is greater than 16"},
        {1, QString::fromUtf8("Drucker-Straße"), "Hotspot name may only hold English letters, digits and signs",
         "Hotspot name may only hold English letters, digits and signs"},
        {2, QStringLiteral("1234567"), "Password must contain more than 8 characters", "Password is less than 8"},
        {2, QString(64, QLatin1Char('a')), "Password must contain at most 63 characters",
         "Password is greater than 63"},
        {2, QString::fromUtf8("pässwörter"), "Password may only hold English letters, digits and signs",
         "Password may only hold English letters, digits and signs"},
        {1, sixteen, nullptr, nullptr},
        {2, QStringLiteral("12345678"), nullptr, nullptr},
        {2, QString(63, QLatin1Char('a')), nullptr, nullptr},
    };
    const std::string json = readFile("/data/etc/WiFiConfig.json");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text.toStdString());
        w->screens().slot_widgetChanged(WIDGET_NETWORK_SELECT, QString());
        w->screens().slot_widgetChanged(WIDGET_HOTSPOT, QString());
        auto* screen = top<HotspotWidget>();
        ASSERT_NE(screen, nullptr);
        tap(screen, r.field == 1 ? QStringLiteral("hotspot.name") : QStringLiteral("hotspot.password"));
        ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_INPUT; }));
        // What the keyboard hands back.
        w->screens().slot_widgetChanged(WIDGET_HOTSPOT, r.text);
        ASSERT_EQ(screen, top<HotspotWidget>());
        if (r.afterKeyboard) {
            EXPECT_NE(popupSaying(QLatin1String(r.afterKeyboard)), nullptr);
            for (QWidget* p : shownPopups())
                tap(p, QStringLiteral("popupButtonI"));
            tap(screen, QStringLiteral("hotspot.switch"));
            EXPECT_NE(popupSaying(QLatin1String(r.onSwitch)), nullptr);
            for (QWidget* p : shownPopups())
                tap(p, QStringLiteral("popupButtonI"));
            EXPECT_EQ(NET_STATUS_NONE, status());
            EXPECT_EQ(json, readFile("/data/etc/WiFiConfig.json")) << "a refused text was stored";
        } else {
            EXPECT_TRUE(shownPopups().isEmpty());
        }
    }
}

// The network page per network state: the tab selected, the button, the
// text; back leads home.
TEST_F(NetScreens, NetworkPageFollowsTheNetwork)
{
    start(false);
    tap(w->screens().topWidget(), QStringLiteral("home.network"));
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_NETWORK_SELECT; }));
    auto* page = top<NetWorkSelectWidget>();
    auto* button = page->findChild<QAbstractButton*>(QStringLiteral("network.open"));
    EXPECT_EQ(0, page->currentTab());
    EXPECT_EQ("State : disconnected\n", page->infoText().toStdString());
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ("WiFi", button->text().toStdString());
    EXPECT_TRUE(page->findChild<QAbstractButton*>(QStringLiteral("network.wifi"))->isDown());

    const QString cable = QStringLiteral("State : disconnected\nConnection method: Insert the network cable into the "
                                         "network cable interface on the side of the machine.\n");
    tap(page, QStringLiteral("network.ethernet"));
    EXPECT_EQ(2, page->currentTab());
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(cable, page->infoText());
    tap(page, QStringLiteral("network.hotspot"));
    EXPECT_EQ(1, page->currentTab());
    EXPECT_EQ("Hotspot", button->text().toStdString());
    EXPECT_TRUE(page->findChild<QAbstractButton*>(QStringLiteral("network.hotspot"))->isDown());
    EXPECT_FALSE(page->findChild<QAbstractButton*>(QStringLiteral("network.wifi"))->isDown());

    // The cable in: Ethernet by DHCP selects its tab.
    ASSERT_TRUE(BoardLan::cable(true));
    ASSERT_TRUE(waitFor([&] { return status() == NET_STATUS_ETH_DHCP; }, 60000));
    ASSERT_TRUE(waitFor([&] { return page->currentTab() == 2; }));
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ("State : connected\nIP: " + BoardLan::boardAddress() + ":8899\n", page->infoText().toStdString());

    // The fixed test address counts as no Ethernet on this page.
    sm()->network().setNetStatus(QString::fromStdString(BoardLan::boardAddress()), NET_TYPE_ETH_STATIC);
    ASSERT_TRUE(waitFor([&] { return status() == NET_STATUS_ETH_STATIC; }));
    EXPECT_EQ(2, page->currentTab());
    EXPECT_EQ(cable, page->infoText());

    tap(page, QStringLiteral("btnBack"));
    EXPECT_TRUE(waitFor([&] { return topType() == WIDGET_MAIN; }));
}

// The tab a change of the network selects.
TEST(NetworkPage, TabPerChange)
{
    struct Row {
        NetStatus ns, old;
        int tab;
    };
    const Row rows[] = {
        {NET_STATUS_WIFI, NET_STATUS_ETH_DHCP, 0},   {NET_STATUS_HOTSPOT, NET_STATUS_NONE, 1},
        {NET_STATUS_ETH_DHCP, NET_STATUS_WIFI, 2},   {NET_STATUS_ETH_STATIC, NET_STATUS_ETH_DHCP, 2},
        {NET_STATUS_ETH_STATIC, NET_STATUS_NONE, -1}, {NET_STATUS_NONE, NET_STATUS_NONE, 0},
        {NET_STATUS_NONE, NET_STATUS_HOTSPOT, 1},    {NET_STATUS_NONE, NET_STATUS_ETH_DHCP, 2},
        {NET_STATUS_NONE, NET_STATUS_WIFI, -1},      {NET_STATUS_NONE, NET_STATUS_ETH_STATIC, -1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.tab, NetWorkSelectWidget::tabFor(r.ns, r.old)) << r.ns << " " << r.old;
}

// The scanner's form read back, cut escapes included, and written again.
TEST(WifiList, SsidForms)
{
    struct Row {
        std::string raw;
        QString name;
    };
    const Row rows[] = {
        {"HomeNet", QStringLiteral("HomeNet")},
        {"\\x41\\x42", QStringLiteral("AB")},
        {"caf\\xC3\\xA9", QString::fromUtf8("café")},
        {"a\\x0Ab", QStringLiteral("a\nb")},
        {"end\\", QStringLiteral("end\\")},
        {"end\\x", QStringLiteral("end\\x")},
        {"end\\x4", QStringLiteral("end\\x4")},
        {"\\xZZ", QStringLiteral("\\xZZ")},
        {"", QString()},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.name, WlanWidget::decodeSsid(r.raw)) << r.raw;
        EXPECT_EQ(r.name, WlanWidget::decodeSsid(WlanWidget::encodeSsid(r.name))) << r.raw;
    }
    // A cut escape at the very end of a buffer: nothing past it is read.
    const std::string cut = "x\\x4";
    EXPECT_EQ(QStringLiteral("x\\x4"), WlanWidget::decodeSsid(std::string(cut.data(), cut.size())));
    EXPECT_EQ("a\\x0Ab", WlanWidget::encodeSsid(QStringLiteral("a\nb")));
    EXPECT_EQ("caf\\xC3\\xA9", WlanWidget::encodeSsid(QString::fromUtf8("café")));
}

TEST(WifiList, SignalBarsAndLevels)
{
    const std::pair<float, int> bars[] = {{-90, 1}, {-1, 1}, {0, 1}, {24.9f, 1}, {25, 2},
                                          {44, 2},  {45, 3}, {64, 3}, {65, 4},   {100, 4}};
    for (const auto& b : bars)
        EXPECT_EQ(b.second, WlanWidget::signalIcon(b.first)) << b.first;
    EXPECT_EQ("[-45 dbm]", WlanWidget::levelText(-45).toStdString());
    EXPECT_EQ("[-45.5 dbm]", WlanWidget::levelText(-45.5f).toStdString());
}

// Wi-Fi joined at start from a stored configuration: the list marks that
// network (not the first one of the password store), and the Wi-Fi switch
// turned off while joined takes the printer off the network and hides the
// rows.
TEST_F(NetScreens, SwitchOffWhileJoinedAtStart)
{
    BoardClient::rule("iwlist", "wlan0 scan", "out=" + kScans + "basic.txt");
    writeFile(kWifiCfg, "ctrl_interface=/var/run/wpa_supplicant\nnetwork={\nssid=\"CafeOpen\"\nkey_mgmt=NONE\n}\n");
    air("192.168.50.1/24");
    start(true);
    sm()->wifiPasswords().save("AAA-saved-first", QStringLiteral("otherpass1"));
    ASSERT_TRUE(waitFor([&] { return status() == NET_STATUS_WIFI; }, 60000));
    WlanWidget* list = openWifiList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(scanned(list));
    EXPECT_EQ("CafeOpen", rowText(list, 0).toStdString());
    EXPECT_TRUE(list->findChild<QLabel*>(QStringLiteral("wlan.mark0"))->isVisible());
    EXPECT_TRUE(portOpenOnTheBoard());

    tap(list, QStringLiteral("wlan.switch"));
    const AirSlicer slicer{"192.168.50.1", "192.168.50.255"};
    offTheNetwork(slicer, "192.168.50.2");
    EXPECT_FALSE(Singleton<MachineConfig>::instance()->WifiFlag);
    for (int r = 0; r < WlanWidget::kRows; ++r)
        EXPECT_FALSE(list->findChild<QAbstractButton*>(QStringLiteral("wlan.row%1").arg(r))->isVisible()) << r;
}

// With the cable in, a Wi-Fi join that is refused (a passphrase no access
// point takes) or fails (wpa_supplicant gives up) leaves Ethernet as it
// was: its address, the command port and the discovery answer on the LAN,
// the Ethernet icon and the network state.
TEST_F(NetScreens, RefusedOrFailedJoinLeavesEthernetUp)
{
    BoardClient::rule("iwlist", "wlan0 scan", "out=" + kScans + "basic.txt");
    ASSERT_TRUE(BoardLan::cable(true));
    start(true);
    ASSERT_TRUE(waitFor([&] { return status() == NET_STATUS_ETH_DHCP; }, 60000));
    ASSERT_EQ(0, waitStatus(lanSlicer(), true, 0));
    WlanWidget* list = openWifiList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(scanned(list));

    // Six characters: refused with the reason before anything runs.
    std::string mark = BoardClient::mark("six characters");
    tapNetwork(list, "OfficeWPA");
    type("abcdef");
    QWidget* refused = waitPopup(QStringLiteral("Password must contain 8 to 63 characters"));
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(nullptr, popupSaying(QStringLiteral("WiFi connection failed")));
    EXPECT_TRUE(BoardClient::helperCommands(BoardClient::journalSince(mark)).empty());
    EXPECT_NE(0, ::access(kWifiCfg, F_OK));
    ethernetAsItWas("six characters");
    tap(refused, QStringLiteral("popupButtonI"));

    // A character outside printable ASCII, as the keyboard hands it back.
    mark = BoardClient::mark("umlaut");
    tapNetwork(list, "OfficeWPA");
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_INPUT; }));
    w->screens().slot_widgetChanged(WIDGET_WLAN, QString::fromUtf8("pässwörter"));
    refused = waitPopup(QStringLiteral("Password may only hold English letters, digits and signs"));
    ASSERT_NE(refused, nullptr);
    EXPECT_TRUE(BoardClient::helperCommands(BoardClient::journalSince(mark)).empty());
    ethernetAsItWas("umlaut");
    tap(refused, QStringLiteral("popupButtonI"));

    // A valid passphrase the network does not take.
    BoardClient::rule("wpa_supplicant", "*", "exit=1");
    tapNetwork(list, "OfficeWPA");
    type("labsecret");
    QWidget* failed = waitPopup(QStringLiteral("WiFi connection failed"));
    ASSERT_NE(failed, nullptr);
    ethernetAsItWas("failed join");
    EXPECT_NE(0, ::access(kWifiCfg, F_OK));
    EXPECT_TRUE(sm()->wifiPasswords().load("OfficeWPA").isEmpty());
    EXPECT_EQ(nullptr, w->statusBar()->icon(BUTTON_WIFI));
}

// Joined to one network, a join of another that fails gives the first one
// back: its address, its configuration for the next start, the command
// port and the discovery answer in its air.
TEST_F(NetScreens, FailedJoinGivesBackTheNetworkJoinedBefore)
{
    BoardClient::rule("iwlist", "wlan0 scan", "out=" + kScans + "basic.txt");
    air("192.168.50.1/24");
    start(true);
    WlanWidget* list = nullptr;
    ASSERT_NO_FATAL_FAILURE(joinCafeOpen(&list));
    const std::string joined = readFile(kWifiCfg);
    ASSERT_NE(std::string::npos, joined.find("ssid=\"CafeOpen\"")) << joined;

    BoardClient::rule("wpa_supplicant", "*", "exit=1 once");
    tapNetwork(list, "OfficeWPA");
    type("labsecret");
    QWidget* failed = waitPopup(QStringLiteral("WiFi connection failed"));
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(NET_STATUS_WIFI, status());
    EXPECT_EQ("CafeOpen", sm()->network().currentWifi().ssid);
    EXPECT_EQ("CafeOpen", sm()->network().wifiName().toStdString());
    EXPECT_EQ("192.168.50.2", Utils::getWlanIp().toStdString());
    EXPECT_EQ(joined, readFile(kWifiCfg)) << "the working network would not be joined at the next start";
    EXPECT_NE(nullptr, w->statusBar()->icon(BUTTON_WIFI));
    tap(failed, QStringLiteral("popupButtonI"));
    EXPECT_EQ("CafeOpen", rowText(list, 0).toStdString());
    EXPECT_TRUE(list->findChild<QLabel*>(QStringLiteral("wlan.mark0"))->isVisible());
    slicerMeetsThePrinter(AirSlicer{"192.168.50.1", "192.168.50.255"}, "192.168.50.2");
}

// Any legal passphrase joins, quotes and backslashes included: the file
// holds the network key worked out from it, readable by root only, which
// the board's wpa_supplicant takes. The network is joined again from that
// file at the next start, and from the password store after the switch was
// off and on.
TEST_F(NetScreens, EveryLegalPassphraseJoinsAndIsJoinedAgain)
{
    BoardClient::rule("iwlist", "wlan0 scan", "out=" + kScans + "basic.txt");
    air("192.168.50.1/24");
    start(true);
    WlanWidget* list = openWifiList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(scanned(list));
    const QString passphrase = QStringLiteral("a\"b\\c d~1");
    const std::string file =
        wpaConfig("OfficeWPA", "a49585f11e7fc75aad1bea36d474efc7012f6693ece980097b93a669ece4363f");
    tapNetwork(list, "OfficeWPA");
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_INPUT; }));
    w->screens().slot_widgetChanged(WIDGET_WLAN, passphrase);
    ASSERT_TRUE(waitFor([&] { return status() == NET_STATUS_WIFI; }, 60000));
    EXPECT_EQ(file, readFile(kWifiCfg));
    EXPECT_EQ(0600u, modeOf(kWifiCfg));
    EXPECT_EQ(passphrase, sm()->wifiPasswords().load("OfficeWPA"));
    EXPECT_EQ(std::string::npos, readFile("/data/var/Tessel6K.log").find("d~1")) << "the passphrase was logged";

    // The next start joins it from the file.
    app.reset();
    start(true);
    ASSERT_TRUE(waitFor([&] { return status() == NET_STATUS_WIFI; }, 60000));
    EXPECT_EQ("192.168.50.2", Utils::getWlanIp().toStdString());

    // Off and on: the stored passphrase joins it again after a yes.
    list = openWifiList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(scanned(list));
    tap(list, QStringLiteral("wlan.switch"));
    ASSERT_TRUE(waitFor([&] { return status() == NET_STATUS_NONE; }, 20000));
    tap(list, QStringLiteral("wlan.switch"));
    ASSERT_TRUE(scanned(list));
    tapNetwork(list, "OfficeWPA");
    QWidget* question = waitPopup(QStringLiteral("connection to OfficeWPA ?"));
    ASSERT_NE(question, nullptr);
    tap(question, QStringLiteral("popupButtonI"));
    ASSERT_TRUE(waitFor([&] { return status() == NET_STATUS_WIFI; }, 60000));
    EXPECT_EQ(file, readFile(kWifiCfg));
}

// With the cable in, the hotspot switched on, off, and a start that fails
// take wlan0 alone: eth0 keeps its address, the command port answers ~M115
// on the LAN and slicers there still find the printer, while the hotspot's
// clients meet it at 192.168.0.1; afterwards Ethernet is the network again.
TEST_F(NetScreens, HotspotBesideEthernetLeavesTheLanAsItWas)
{
    ASSERT_TRUE(BoardLan::cable(true));
    start(false);
    ASSERT_TRUE(waitFor([&] { return status() == NET_STATUS_ETH_DHCP; }, 60000));
    air("192.168.0.10/24");
    lanReachesThePrinter();

    tap(w->screens().topWidget(), QStringLiteral("home.network"));
    tap(w->screens().topWidget(), QStringLiteral("network.hotspot"));
    tap(w->screens().topWidget(), QStringLiteral("network.open"));
    ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_HOTSPOT; }));
    auto* screen = top<HotspotWidget>();
    tap(screen, QStringLiteral("hotspot.switch"));
    ASSERT_TRUE(waitFor([&] { return status() == NET_STATUS_HOTSPOT && screen->backButton()->isEnabled(); }, 60000));
    sm()->network().waitNetToolsStopped();
    {
        SCOPED_TRACE("hotspot on");
        lanReachesThePrinter();
        slicerMeetsThePrinter(AirSlicer{"192.168.0.10", "192.168.0.255"}, "192.168.0.1");
    }

    tap(screen, QStringLiteral("hotspot.switch"));
    ethernetAsItWas("hotspot off");
    EXPECT_FALSE(HotspotWidget::hotspotOn());
    EXPECT_EQ(-1, AirSlicer({"192.168.0.10", "192.168.0.255"}).ask(true, 400)) << "the hotspot still answers";

    BoardClient::rule("hostapd", "*", "exit=1");
    tap(screen, QStringLiteral("hotspot.switch"));
    ASSERT_NE(waitPopup(QStringLiteral("Hotspot start failed")), nullptr);
    ethernetAsItWas("failed hotspot start");
    EXPECT_FALSE(HotspotWidget::hotspotOn());
}

// With the cable in, a Wi-Fi network joined and then forgotten: the Wi-Fi
// client goes, Ethernet stays (its address, the command port, discovery on
// the LAN) and is the network again.
TEST_F(NetScreens, ForgetBesideEthernetLeavesTheLanAsItWas)
{
    BoardClient::rule("iwlist", "wlan0 scan", "out=" + kScans + "basic.txt");
    ASSERT_TRUE(BoardLan::cable(true));
    air("192.168.50.1/24");
    start(true);
    ASSERT_TRUE(waitFor([&] { return status() == NET_STATUS_ETH_DHCP; }, 60000));
    lanReachesThePrinter();
    WlanWidget* list = nullptr;
    ASSERT_NO_FATAL_FAILURE(joinCafeOpen(&list));
    slicerMeetsThePrinter(AirSlicer{"192.168.50.1", "192.168.50.255"}, "192.168.50.2");

    tap(list, QStringLiteral("wlan.row0"));
    QWidget* forget = waitPopup(QStringLiteral("CafeOpen"));
    ASSERT_NE(forget, nullptr);
    tap(forget, QStringLiteral("popupButtonI"));
    ethernetAsItWas("forget");
    EXPECT_TRUE(Utils::getWlanIp().isEmpty());
    EXPECT_EQ(nullptr, w->statusBar()->icon(BUTTON_WIFI));
    EXPECT_NE(0, ::access(kWifiCfg, F_OK));
}
