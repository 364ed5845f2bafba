// The network connection jobs, the Wi-Fi scan and the log archive on a
// simulated board: the commands the system-call helper receives, the files
// the daemons are handed (the stand-ins keep a copy of each), the links'
// addresses and what each job reports.
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "SystemCommandsFixture.h"
#include "BoardClient.h"
#include "core/CommandRunner.h"
#include "LogCapture.h"
#include "core/MachineConfig.h"
#include "core/PathManager.h"
#include "core/Singleton.h"
#include "support/TestSystem.h"
#include "system/SystemManager.h"
#include "EventWait.h"
#include "TempDir.h"
#include "core/Utils.h"
#include "system/WifiScanner.h"
#include "system/WorkThread.h"
#include "system/SystemCallHelper.h"

namespace {

// Runs network, scan and archive jobs on a WorkThread and checks the signal each one sends, the
// helper commands it caused, the files it wrote and the addresses the links ended up with.
// wifiConfig(), hotspot() and ethernet() set a job's inputs and hand it to runJob(), which
// brackets the run with a journal mark and gathers the outcome in a JobRun. The board's rules make
// programs fail, hang or print recorded text, and have to be set before the job starts. Rules,
// static address, scan tool and serial are shared state, so the fixture or the test resets them.
const std::string kScans = std::string(TEST_SOURCE_DIR) + "/scans/";
const std::string kWifiCfg = "/data/etc/wifi.cfg";
const std::string kHostapd = "/data/var/hostapd.conf";
// Compared as a whole string with the helper's journal, so a changed option or a changed order of
// options fails the tests.
const std::string kDhcpWlan = "udhcpc -i wlan0 -n -t 5 -T 3";

// The jobs wait for the board's helper and for DHCP.
const int kJobWaitMs = 60000;

std::string addressOf(const std::string& dev)
{
    return CommandRunner::run({"ip", "-4", "-o", "addr", "show", "dev", dev}, 5000).output;
}

// One job run to its end, with what it reported.
struct JobRun {
    // Counts reports of the three signals together. Tests expect 1, so a job that reports twice,
    // or sends a result of another kind as well, is noticed.
    int results = 0;
    // The starting value equals success, so this field means something only when results shows
    // that a report came.
    NetResult result = NET_RESULT_OK;
    NetType type = NET_TYPE_NONE;
    int scanResult = 0;
    std::list<wifi_ap_t> networks;
    // A value no test expects, so an archive job that never reports is not mistaken for one that
    // returned 0.
    int logStatus = -100;
    std::vector<std::string> helper;  // commands the helper received
};

// The order matters: the journal mark is set before the thread starts, so the slice read at the
// end holds this job's commands and not those of an earlier one. The inputs are set before the
// start as well, since the job may read them at once.
JobRun runJob(int job, const std::function<void(WorkThread&)>& setUp)
{
    JobRun run;
    const std::string m = BoardClient::mark("job");
    WorkThread t(testSystem().jobServices());
    setUp(t);
    QObject::connect(&t, &WorkThread::sig_NetConnectResult, [&](NetResult r, NetType ty) {
        ++run.results;
        run.result = r;
        run.type = ty;
    });
    QObject::connect(&t, &WorkThread::sig_wifiListDetected, [&](int r, std::list<wifi_ap_t> l) {
        ++run.results;
        run.scanResult = r;
        run.networks = l;
    });
    QObject::connect(&t, &WorkThread::sig_logSyncFinished, [&](int s) {
        ++run.results;
        run.logStatus = s;
    });
    t.startWork(job);
    // A job that runs over its time is recorded as a failure, but the function goes on, because an
    // ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(waitUntil([&]() { return t.isFinished(); }, kJobWaitMs));
    QCoreApplication::processEvents();
    // Read only after the thread has finished, so the last command of the job is in the journal.
    run.helper = BoardClient::helperCommands(BoardClient::journalSince(m));
    return run;
}

JobRun wifiConfig(const QString& ssid, const QString& pass, const QString& security)
{
    return runJob(WORK_WIFI_CONFIG, [&](WorkThread& t) {
        t.setNetworkInfo(ssid, pass, security);
        t.setNetType(NET_TYPE_WIFI);
    });
}

JobRun hotspot(const QString& ssid, const QString& pass)
{
    return runJob(WORK_HOTSPOT, [&](WorkThread& t) {
        t.setNetworkInfo(ssid, pass, QString());
        t.setNetType(NET_TYPE_HOTSPOT);
    });
}

// The type decides between DHCP and a fixed address. The fixed address itself is not passed here
// but set beforehand with WorkThread::setStaticAddress().
JobRun ethernet(NetType type)
{
    return runJob(WORK_ETH_CONNECT, [&](WorkThread& t) { t.setNetType(type); });
}

// Ends inside the opened network block, so each expected body has to bring the closing brace
// itself.
const std::string kWpaHead =
    "ctrl_interface=/var/run/wpa_supplicant\nupdate_config=1\nctrl_interface_group=root\nap_scan=1\n"
    "fast_reauth=1\nnetwork={\n";

class NetLinkJobs : public SystemCommands {
protected:
    // Set in the constructor because the base class's SetUp() runs after it and can then find the
    // longer time in place.
    NetLinkJobs() { helperAnswerMs = 20000; }

    void SetUp() override
    {
        SystemCommands::SetUp();
        // A fatal failure in the base SetUp() returns only from that function, so it is asked for
        // here before the board is used.
        if (HasFatalFailure())
            return;
        // Rules are kept by the board and not by the fixture, so they are cleared before a test as
        // well as after it, in case an earlier run ended halfway.
        BoardClient::command("rules clear");
        ::unlink(kWifiCfg.c_str());
        // The address is static in WorkThread and the Ethernet test changes it, so each test
        // starts from the same one.
        WorkThread::setStaticAddress("10.33.23.230", "255.255.255.0");
    }
    void TearDown() override
    {
        BoardClient::command("rules clear");
        // Both modes are stopped whichever one the test used, so that no daemon or address on
        // wlan0 reaches the next test.
        Utils::disableWiFiAP();
        Utils::disableWiFi();
    }
};

}  // namespace

// ---- Wi-Fi client ----

TEST_F(NetLinkJobs, WifiConfigurationFormsBySecurityKind)
{
    struct Case {
        QString ssid, pass, security;
        std::string body;  // the lines after the fixed head
    };
    // The network key of "password123" on each name (worked out beside the
    // program with Python's hashlib.pbkdf2_hmac).
    auto wpa = [](const char* psk) {
        // Builds the part after the name that is the same for each WPA case; only the key differs.
        // The key stands without quotes, which marks it as 64 hex digits and not as a passphrase.
        return std::string("psk=") + psk +
               "\nkey_mgmt=WPA-PSK WPA-EAP NONE\ngroup=CCMP TKIP WEP104 WEP40\npairwise=CCMP TKIP\n}\n";
    };
    // Used for two rows: an empty security kind has to give the same block as "WPA2".
    const char* home = "74dfa27d6f7e778056bc49bf723a36a9231df7024f73dcc69e84ece1c94e0a5b";
    // The kinds are matched without regard to case, as "OpEn" and "WeP" show, and an open network
    // ignores a password it is given. Hex values are the plain bytes: a"b is 61 22 62, and the
    // quote inside it is why the quoted form is not used.
    const Case cases[] = {
        {"HomeNet", "password123", "WPA2", "ssid=\"HomeNet\"\n" + wpa(home)},
        {"HomeNet", "password123", "", "ssid=\"HomeNet\"\n" + wpa(home)},
        // The IEEE 802.11i test vector.
        {"IEEE", "password", "wpa",
         "ssid=\"IEEE\"\n" + wpa("f42c6fc52df0ebef9ebb4b90b38a5f902e83fe1b135a70e23aed762e9710a12e")},
        // Any printable passphrase: the key holds no character of it.
        {"OfficeWPA", "a\"b\\c d~1", "wpa",
         "ssid=\"OfficeWPA\"\n" + wpa("a49585f11e7fc75aad1bea36d474efc7012f6693ece980097b93a669ece4363f")},
        {"Cafe Open", "ignored", "open", "ssid=\"Cafe Open\"\nkey_mgmt=NONE\n}\n"},
        {"Cafe", "", "OpEn", "ssid=\"Cafe\"\nkey_mgmt=NONE\n}\n"},
        {"Old", "12345", "WeP", "ssid=\"Old\"\nkey_mgmt=NONE\nwep_key0=\"12345\"\nwep_tx_keyidx=0\n}\n"},
        {"Old", "", "wep", "ssid=\"Old\"\nkey_mgmt=NONE\nwep_key0=\"\"\nwep_tx_keyidx=0\n}\n"},
        // A WEP key a quoted value cannot hold: the hex of the same bytes.
        {"Old", "a\"b\\c", "wep", "ssid=\"Old\"\nkey_mgmt=NONE\nwep_key0=6122625c63\nwep_tx_keyidx=0\n}\n"},
        // Names a quoted value cannot hold go in hex: no added lines.
        {"a\"b", "password123", "wpa",
         "ssid=612262\n" + wpa("551e7045cd5161806d1f9650e3ca832536a7868252415721e00e1376582cba86")},
        {"x\"\nkey_mgmt=NONE", "password123", "wpa",
         "ssid=78220a6b65795f6d676d743d4e4f4e45\n" + wpa("10cd7735505a2d762986ae334758c6eabec303015d1ff0813235581c4d42c918")},
        {QString::fromUtf8("Caf\xc3\xa9"), "password123", "wpa",
         "ssid=436166c3a9\n" + wpa("110a83b162759f7d49ef00ad91ff9e4c88b1c2af571e0004c3b20a419d075098")},
        {"back\\slash", "password123", "wpa",
         "ssid=6261636b5c736c617368\n" + wpa("970c48925d25aa136d2f797c81b243689d0e8df7ced47ae3ba9b9631832e242d")},
    };
    for (const Case& c : cases) {
        // Only the text is built here; no job runs and the board's own configuration is not
        // touched.
        const QStringList lines = WorkThread::wifiConfigLines(c.ssid, c.pass, c.security);
        EXPECT_EQ(kWpaHead + c.body, (lines.join('\n') + '\n').toStdString()) << c.ssid.toStdString();
        // The window reads the same name back.
        writeFile(tmp.file("cfg"), (lines.join('\n') + '\n').toStdString());
        // Covers both spellings of a name: the quoted one has its quotes taken off, the hex one is
        // turned back into bytes and read as UTF-8.
        EXPECT_EQ(c.ssid, WorkThread::storedWifiSsid(QString::fromStdString(tmp.file("cfg"))));
    }
}

TEST_F(NetLinkJobs, WifiConnectWritesTheFileRunsTheCommandsAndGetsALease)
{
    const JobRun r = wifiConfig("HomeNet", "password123", "WPA2");
    EXPECT_EQ(1, r.results);
    EXPECT_EQ(NET_RESULT_OK, r.result);
    EXPECT_EQ(NET_TYPE_WIFI, r.type);
    // The order is part of the check: the link has to be up before the daemon starts on it, and
    // the DHCP client comes last because it needs the joined network.
    const std::vector<std::string> want = {
        "ifconfig wlan0 up", "wpa_supplicant -d -Dnl80211 -i wlan0 -c /data/etc/wifi.cfg -B", kDhcpWlan};
    EXPECT_EQ(want, r.helper);
    const std::string file = kWpaHead +
                             "ssid=\"HomeNet\"\npsk=74dfa27d6f7e778056bc49bf723a36a9231df7024f73dcc69e84ece1c94e0a5b\n"
                             "key_mgmt=WPA-PSK WPA-EAP NONE\n"
                             "group=CCMP TKIP WEP104 WEP40\npairwise=CCMP TKIP\n}\n";
    EXPECT_EQ(file, readFile(kWifiCfg));
    struct stat st{};
    ASSERT_EQ(0, ::stat(kWifiCfg.c_str(), &st));
    // The mask drops the file type bits and leaves the permissions. 0600 lets the owner alone read
    // the file, which holds the network key.
    EXPECT_EQ(0600u, st.st_mode & 0777) << "the key is readable by others";
    EXPECT_NE(std::string::npos, addressOf("wlan0").find("192.168.50.2/24"));
    // The password never reaches the log.
    for (const std::string& l : log.take())
        EXPECT_EQ(std::string::npos, l.find("password123")) << l;

    // The stored file alone: the automatic connection at start.
    const JobRun again = runJob(WORK_WIFI_CONNECT, [](WorkThread& t) {
        // No password and no kind are given, so the connection can work only from the stored file.
        // The same commands must follow, and the file must stay as it was.
        t.setNetworkInfo("HomeNet", "", "");
        t.setNetType(NET_TYPE_WIFI);
    });
    EXPECT_EQ(NET_RESULT_OK, again.result);
    EXPECT_EQ(want, again.helper);
    EXPECT_EQ(file, readFile(kWifiCfg));
}

TEST_F(NetLinkJobs, WifiOutcomesOfTheDaemonAndTheDhcpClient)
{
    struct Case {
        const char* name;
        // A program and what it shall do; the test adds "*" so that the rule holds whatever the
        // arguments are.
        std::vector<std::pair<std::string, std::string>> rules;  // program, actions (any arguments)
        NetResult result;
        // How often the DHCP command reached the helper. One failed try is followed by a second,
        // and no third.
        int dhcpRuns;
        bool fileKept;
    };
    // The result tells the two stages apart: a daemon that does not start is an error and DHCP is
    // never tried, while a missing lease is a time-out. A single failed DHCP run is made good by
    // the second, so that row ends in success and keeps its file.
    const Case cases[] = {
        {"fail once", {{"udhcpc", "exit=1 once"}}, NET_RESULT_OK, 2, true},
        {"daemon fails", {{"wpa_supplicant", "exit=1"}}, NET_RESULT_ERROR, 0, false},
        {"no lease twice", {{"udhcpc", "exit=1"}}, NET_RESULT_TIMEOUT, 2, false},
        // The helper gives up on the first run and is still busy with it at
        // the second; the failure's clean-up ends the client.
        {"client never ends", {{"udhcpc", "hang"}}, NET_RESULT_TIMEOUT, 1, false},
    };
    for (const Case& c : cases) {
        // No network joined before: a failure leaves no configuration.
        ::unlink(kWifiCfg.c_str());
        BoardClient::command("rules clear");
        for (const auto& rule : c.rules)
            ASSERT_EQ(0u, BoardClient::rule(rule.first, "*", rule.second).find("ok")) << c.name;
        // Shortened for this row so the wait for the hanging client ends after 1.5 s instead of 20
        // s.
        if (c.rules[0].second == "hang")
            sm->systemCalls().setHelperTimeouts(1500, 1500);
        const JobRun r = wifiConfig("HomeNet", "password123", "wpa");
        // Put back before the checks, so the next row starts with the usual times whatever this
        // one showed.
        sm->systemCalls().setHelperTimeouts(1500, 20000);
        EXPECT_EQ(1, r.results) << c.name;
        EXPECT_EQ(c.result, r.result) << c.name;
        EXPECT_EQ(c.dhcpRuns, std::count(r.helper.begin(), r.helper.end(), kDhcpWlan)) << c.name;
        EXPECT_EQ(c.fileKept, ::access(kWifiCfg.c_str(), F_OK) == 0) << c.name;
        // After a failure the link must not keep an address either, or it would look connected
        // without a configuration.
        if (!c.fileKept) {
            EXPECT_EQ(std::string::npos, addressOf("wlan0").find("inet ")) << c.name;
        }
    }
}

TEST_F(NetLinkJobs, PassphrasesNoAccessPointTakesAreRefusedWithoutTouchingAnything)
{
    // Stands for a working configuration. If a refused passphrase reached the point of writing,
    // this text would be gone.
    writeFile(kWifiCfg, "the old configuration\n");
    // In turn: a line break, a tab, 7 characters, 64 characters, nothing at all, and a letter
    // outside ASCII. The last one has 8 characters, so it is refused for its content and not for
    // its length.
    const QString refused[] = {"pass\nword1", "pass\tword1", "short7!", QString(64, 'a'), "",
                               QString::fromUtf8("p\xc3\xa4sswort")};
    for (const QString& p : refused) {
        const JobRun r = wifiConfig("HomeNet", p, "WPA2");
        EXPECT_EQ(1, r.results) << p.toStdString();
        EXPECT_EQ(NET_RESULT_ERROR, r.result);
        EXPECT_TRUE(r.helper.empty()) << p.toStdString();
        EXPECT_EQ("the old configuration\n", readFile(kWifiCfg));
    }
    // An empty list of lines is how a refusal shows. A line break is refused in a WEP key too,
    // although other odd characters there are written in hex.
    EXPECT_TRUE(WorkThread::wifiConfigLines("HomeNet", "x\ny", "wep").isEmpty());
    // The accepted lengths run from 8 to 63, both ends included; this line and the next stand on
    // the two limits.
    EXPECT_FALSE(WorkThread::wifiConfigLines("HomeNet", QString(63, 'a'), "wpa").isEmpty());
    EXPECT_FALSE(WorkThread::wifiConfigLines("HomeNet", "12345678", "wpa").isEmpty());
    EXPECT_FALSE(WorkThread::wifiConfigLines("HomeNet", "pass\"word\\1", "wpa").isEmpty());
}

// ---- hotspot ----

TEST_F(NetLinkJobs, HotspotWithAndWithoutPassphrase)
{
    const std::string open =
        "ssid=PrinterAP\nhw_mode=g\nchannel=1\ninterface=wlan0\n#bridge=br0\n#driver=nl80211\n"
        "ignore_broadcast_ssid=0\nmacaddr_acl=0\n";
    // Follows the open part when there is a passphrase. Without one these lines are absent, and
    // that alone makes the hotspot open.
    const std::string wpa =
        "wpa_passphrase=12345678\nwpa=2\nwpa_key_mgmt=WPA-PSK\n#wpa_pairwise=TKIP CCMP\nrsn_pairwise=TKIP CCMP\n";
    // The address is set before udhcpd starts, and hostapd comes last, so clients can get an
    // address as soon as the network appears.
    const std::vector<std::string> commands = {"ifconfig wlan0 up", "ifconfig wlan0 up", "ifconfig wlan0 192.168.0.1",
                                               "udhcpd /etc/udhcpd.conf", "hostapd /data/var/hostapd.conf -B"};
    struct Case {
        QString pass;
        std::string file;
    };
    for (const Case& c : {Case{"12345678", open + wpa}, Case{"", open}}) {
        // A mark of its own, because runJob() keeps its mark to itself and returns only the
        // helper's commands, while this test also needs the hostapd call.
        const std::string m = BoardClient::mark("hotspot");
        const JobRun r = hotspot("PrinterAP", c.pass);
        EXPECT_EQ(1, r.results);
        EXPECT_EQ(NET_RESULT_OK, r.result);
        EXPECT_EQ(NET_TYPE_HOTSPOT, r.type);
        EXPECT_EQ(commands, r.helper);
        EXPECT_EQ(c.file, readFile(kHostapd));
        const auto runs = BoardClient::calls(BoardClient::journalSince(m), "hostapd");
        // The counts are asserted because the next lines index into these lists.
        ASSERT_EQ(1u, runs.size());
        ASSERT_EQ(1u, runs[0].files.size());
        // Compares the copy taken when hostapd was called, which shows that the file was complete
        // by then and not merely at the end of the job.
        EXPECT_EQ(c.file, readFile(runs[0].files[0].second));
        EXPECT_NE(std::string::npos, addressOf("wlan0").find("192.168.0.1/"));
        // Ends this hotspot so the second round starts from a free link.
        Utils::disableWiFiAP();
    }
}

TEST_F(NetLinkJobs, HotspotFailureStopsTheServersAndBadValuesAreRefused)
{
    BoardClient::rule("hostapd", "*", "exit=1");
    const JobRun failed = hotspot("PrinterAP", "12345678");
    EXPECT_EQ(NET_RESULT_ERROR, failed.result);
    // hostapd is the last command the helper received, so no further command was sent through it
    // after the failure.
    EXPECT_EQ("hostapd /data/var/hostapd.conf -B", failed.helper.back());
    // The address and udhcpd were already in place when hostapd failed, so both have to be taken
    // back.
    EXPECT_EQ(std::string::npos, addressOf("wlan0").find("inet "));
    // pidof returns a status other than 0 when no such process runs.
    EXPECT_NE(0, CommandRunner::shell("pidof udhcpd", 5000).status);

    // A name or passphrase that would add lines to the file, or a
    // passphrase hostapd would not take: nothing is written or run.
    writeFile(kHostapd, "old\n");
    // The pairs are name and passphrase. Besides line breaks they cover an empty name, a name of
    // 33 bytes where 32 is the limit, and passphrases of 7 and 64 characters, one outside the
    // range at each end.
    const std::pair<QString, QString> refused[] = {
        {"AP\nwpa=0", ""}, {"AP", "12345678\nwpa=0"}, {"", "12345678"}, {"AP", "1234567"},
        {"AP", QString(64, 'k')}, {QString(33, 's'), ""}, {"AP\r", ""}};
    for (const auto& v : refused) {
        const JobRun r = hotspot(v.first, v.second);
        EXPECT_EQ(1, r.results);
        EXPECT_EQ(NET_RESULT_ERROR, r.result);
        EXPECT_TRUE(r.helper.empty()) << v.first.toStdString() << "/" << v.second.toStdString();
        EXPECT_EQ("old\n", readFile(kHostapd));
    }
    // Quotes are plain characters in hostapd's file.
    EXPECT_EQ(0, WorkThread::hotspotConfigText("Lab \"A\"", "pa\"ss\\word").indexOf("ssid=Lab \"A\"\n"));
}

// ---- Ethernet ----

TEST_F(NetLinkJobs, EthernetFixedAddressIsParsedBeforeItReachesTheCommand)
{
    struct Case {
        QString address, netmask;
        NetType type;
        NetResult result;
        std::vector<std::string> commands;
    };
    // The link is brought up before the address is looked at, so the refused rows still show that
    // one command. What must be missing is the second command, which would carry the text of the
    // address or the netmask.
    const Case cases[] = {
        {"10.33.23.230", "255.255.255.0", NET_TYPE_ETH_STATIC, NET_RESULT_OK,
         {"ifconfig eth0 up", "ifconfig eth0 10.33.23.230 netmask 255.255.255.0"}},
        {"192.168.7.9", "255.255.0.0", NET_TYPE_ETH_STATIC, NET_RESULT_OK,
         {"ifconfig eth0 up", "ifconfig eth0 192.168.7.9 netmask 255.255.0.0"}},
        {"10.0.0.5; reboot", "255.255.255.0", NET_TYPE_ETH_STATIC, NET_RESULT_ERROR, {"ifconfig eth0 up"}},
        {"10.0.0.5", "255.255.255.0 && reboot", NET_TYPE_ETH_STATIC, NET_RESULT_ERROR, {"ifconfig eth0 up"}},
        {"", "", NET_TYPE_ETH_STATIC, NET_RESULT_ERROR, {"ifconfig eth0 up"}},
        // A kind that is not Ethernet has no address command: nothing is
        // handed to the helper for it.
        {"10.33.23.230", "255.255.255.0", NET_TYPE_WIFI, NET_RESULT_ERROR, {"ifconfig eth0 up"}},
    };
    for (const Case& c : cases) {
        // Set before the job is started, because the job takes the address from this static
        // setting and not from its own inputs.
        WorkThread::setStaticAddress(c.address, c.netmask);
        const JobRun r = ethernet(c.type);
        EXPECT_EQ(1, r.results);
        EXPECT_EQ(c.result, r.result) << c.address.toStdString();
        // The report names the type that was asked for even when it was refused.
        EXPECT_EQ(c.type, r.type);
        EXPECT_EQ(c.commands, r.helper) << c.address.toStdString();
        if (c.result == NET_RESULT_OK) {
            EXPECT_NE(std::string::npos, addressOf("eth0").find(c.address.toStdString() + "/"));
        }
    }
}

TEST_F(NetLinkJobs, EthernetDhcpWithoutALeaseIsATimeOut)
{
    // The pattern limits the rule to runs for eth0; a DHCP client on wlan0 would be left alone.
    BoardClient::rule("udhcpc", "-i eth0*", "exit=1");
    const JobRun r = ethernet(NET_TYPE_ETH_DHCP);
    EXPECT_EQ(NET_RESULT_TIMEOUT, r.result);
    // One DHCP run and no second try, unlike the Wi-Fi job.
    EXPECT_EQ((std::vector<std::string>{"ifconfig eth0 up", "udhcpc -i eth0 -n -t 5 -T 3"}), r.helper);
}

// ---- the scan ----

TEST_F(NetLinkJobs, ScanParsesRecordedOutputs)
{
    // iwlist prints the recorded file instead of scanning, so the expected list below is fixed.
    BoardClient::rule("iwlist", "wlan0 scan", "out=" + kScans + "basic.txt");
    const JobRun r = runJob(WORK_WIFI_SCAN, [](WorkThread&) {});
    EXPECT_EQ(1, r.results);
    EXPECT_EQ(0, r.scanResult);
    // Only bringing the link up goes through the helper; the scan tool itself does not appear
    // among its commands.
    EXPECT_EQ(std::vector<std::string>{"ifconfig wlan0 up"}, r.helper);
    struct Want {
        std::string ssid;
        float signal;
        std::string security, auth;
        bool key;
    };
    // Strongest first; the hidden cell is left out; equal signals keep
    // their order; the cell without a signal is last.
    const Want want[] = {
        {"OldWep", -45, "wep", "None", true},
        {"CafeOpen", -60, "open", "None", false},
        {"OfficeWPA", -70, "wpa", "PSK", true},
        {"OfficeWPA", -70, "wpa", "PSK 802.1x", true},
        {"NoSignal", -130, "wpa", "PSK", false},
    };
    // Asserted because the loop moves an iterator along the list without looking for its end.
    ASSERT_EQ(5u, r.networks.size());
    auto it = r.networks.begin();
    for (const Want& w : want) {
        EXPECT_EQ(w.ssid, it->ssid);
        EXPECT_FLOAT_EQ(w.signal, it->signal) << w.ssid;
        EXPECT_EQ(w.security, it->security) << w.ssid;
        EXPECT_EQ(w.auth, it->authSuites) << w.ssid;
        EXPECT_EQ(w.key, it->encryptionKey) << w.ssid;
        ++it;
    }
}

TEST_F(NetLinkJobs, AnEmptyScanIsRepeatedOnce)
{
    // The first rule is used up after one call, so the second scan falls through to the next rule
    // and finds networks.
    BoardClient::rule("iwlist", "wlan0 scan", "out=" + kScans + "empty.txt once");
    BoardClient::rule("iwlist", "wlan0 scan", "out=" + kScans + "basic.txt");
    const std::string m = BoardClient::mark("scan");
    const JobRun r = runJob(WORK_WIFI_SCAN, [](WorkThread&) {});
    EXPECT_EQ(0, r.scanResult);
    EXPECT_EQ(5u, r.networks.size());
    // Without this count the test would also pass if the first scan had found the networks.
    EXPECT_EQ(2u, BoardClient::calls(BoardClient::journalSince(m), "iwlist").size());

    // Always empty: two scans, an empty list.
    BoardClient::command("rules clear");
    // A new mark keeps the two scans of the first job out of the second count.
    const std::string m2 = BoardClient::mark("scan2");
    const JobRun none = runJob(WORK_WIFI_SCAN, [](WorkThread&) {});
    // Finding nothing is not a failure: the status is 0 and the list is empty, where a tool that
    // cannot run gives -1.
    EXPECT_EQ(0, none.scanResult);
    EXPECT_TRUE(none.networks.empty());
    EXPECT_EQ(2u, BoardClient::calls(BoardClient::journalSince(m2), "iwlist").size());
}

TEST_F(NetLinkJobs, ThirteenNetworksComeStrongestFirst)
{
    std::string out = "wlan0     Scan completed :\n";
    // The level at index i belongs to "Net" and i + 1: -35 at index 1 makes Net2 the first, -90 at
    // index 3 makes Net4 the last. No level occurs twice, so just one order is right.
    const int levels[13] = {-80, -35, -62, -90, -41, -55, -77, -68, -49, -83, -58, -72, -38};
    for (int i = 0; i < 13; ++i)
        out += "          Cell " + std::string(i < 9 ? "0" : "") + std::to_string(i + 1) +
               " - Address: 00:11:22:33:55:" + std::to_string(10 + i) + "\n                    Quality=1/70  Signal level=" +
               std::to_string(levels[i]) + " dBm\n                    Encryption key:on\n                    ESSID:\"Net" +
               std::to_string(i + 1) + "\"\n                    IE: WPA Version 1\n"
               "                        Authentication Suites (1) : PSK\n";
    writeFile(tmp.file("thirteen.txt"), out);
    BoardClient::rule("iwlist", "wlan0 scan", "out=" + tmp.file("thirteen.txt"));
    // The scanner is used directly, without a job, so that its count() can be compared with the
    // list.
    WifiScanner scanner("/sbin/iwlist", "wlan0");
    std::list<wifi_ap_t> list;
    ASSERT_EQ(0, scanner.scan(list));
    EXPECT_EQ(13, scanner.count());
    ASSERT_EQ(13u, list.size());
    std::vector<std::string> names;
    for (const auto& ap : list)
        names.push_back(ap.ssid);
    EXPECT_EQ((std::vector<std::string>{"Net2", "Net13", "Net5", "Net9", "Net6", "Net11", "Net3", "Net8", "Net12",
                                        "Net7", "Net1", "Net10", "Net4"}),
              names);
}

TEST_F(NetLinkJobs, AHostileNameFromTheAirStaysOneValue)
{
    // The recorded name holds a shell command, a line break, a brace and a quote, each of which
    // would mean something in a command line or in the configuration file.
    BoardClient::rule("iwlist", "wlan0 scan", "out=" + kScans + "injection.txt");
    const JobRun scan = runJob(WORK_WIFI_SCAN, [](WorkThread&) {});
    ASSERT_EQ(1u, scan.networks.size());
    const std::string name = scan.networks.front().ssid;
    // The scanner passes the tool's escapes on as text: the line break is still the four
    // characters \x0A here, and decoding is left to the caller.
    EXPECT_EQ("$(touch /tmp/pwned);\\x0Anetwork={\\x22", name);
    // The screen decodes the escapes into the raw bytes and connects.
    const QString raw = QString::fromUtf8("$(touch /tmp/pwned);\nnetwork={\"");
    const JobRun r = wifiConfig(raw, "password123", "wpa");
    EXPECT_EQ(NET_RESULT_OK, r.result);
    const std::string cfg = readFile(kWifiCfg);
    // The line breaks on both sides tie the match to a whole line, so the hex value is all that
    // stands there.
    EXPECT_NE(std::string::npos, cfg.find("\nssid=" + QByteArray(raw.toUtf8()).toHex().toStdString() + "\n"));
    // The one brace is that of the network block. The brace in the name is written as 7b, so it
    // opens no second block.
    EXPECT_EQ(1, std::count(cfg.begin(), cfg.end(), '{'));
    EXPECT_NE(0, ::access("/tmp/pwned", F_OK));
    // The name reaches wpa_supplicant through the file alone and is not part of a command.
    for (const std::string& c : r.helper)
        EXPECT_EQ(std::string::npos, c.find("pwned")) << c;
}

TEST_F(NetLinkJobs, AToolThatCannotRunIsReported)
{
    const std::string tool = tmp.file("iwlist");
    // The script would run if it could; the mode of 0644 set next has no execute bit, which stops
    // root as well.
    writeFile(tool, "#!/bin/sh\necho unused\n");
    ::chmod(tool.c_str(), 0644);
    WifiScanner scanner(tool, "wlan0");
    // Starts with one entry to show that a failed scan empties the list, so old networks are not
    // taken for new ones.
    std::list<wifi_ap_t> list = {wifi_ap_t()};
    EXPECT_EQ(-1, scanner.scan(list));
    EXPECT_TRUE(list.empty());

    // The tool's path is static in WorkThread and would hold for later jobs too, so it is set back
    // right after the run and before the checks.
    WorkThread::setScanTool(QString::fromStdString(tool));
    const JobRun r = runJob(WORK_WIFI_SCAN, [](WorkThread&) {});
    WorkThread::setScanTool("/sbin/iwlist");
    // The job passes the scanner's -1 on, so a broken tool can be told from a place without
    // networks.
    EXPECT_EQ(-1, r.scanResult);
    EXPECT_TRUE(r.networks.empty());
}

// ---- log archive ----

TEST_F(NetLinkJobs, LogArchiveRunsZipWithoutAShell)
{
    writeFile("/data/var/printer.log", "a log line\n");
    // The serial becomes part of the file name, so it brings in a shell command, a space and two
    // slashes at once.
    Singleton<MachineConfig>::instance()->machineSelrial = "SN$(touch /tmp/pwned)";
    const std::string stick = tmp.file("my stick");
    ::mkdir(stick.c_str(), 0755);
    const JobRun r = runJob(WORK_LOG_SYNC, [&](WorkThread& t) { t.setFolder(QString::fromStdString(stick)); });
    // Emptied before the checks, since the configuration is shared with the tests that follow.
    Singleton<MachineConfig>::instance()->machineSelrial = "";
    EXPECT_EQ(1, r.results);
    EXPECT_EQ(0, r.logStatus);
    // A slash of the serial cannot lead the archive out of the stick.
    const std::string zip = stick + "/Tessel6K-SN$(touch _tmp_pwned).zip";
    const std::string listing = CommandRunner::run({"unzip", "-l", zip}, 10000).output;
    EXPECT_NE(std::string::npos, listing.find("data/var/printer.log")) << listing;
    EXPECT_NE(std::string::npos, listing.find("data/etc/")) << listing;
    // The file would exist if a shell had expanded the serial on its way to zip.
    EXPECT_NE(0, ::access("/tmp/pwned", F_OK));
}
