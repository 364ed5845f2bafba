// The system manager on a simulated board: the /proc readers and the network
// tools run for real (with canned /proc files bound in where a value
// matters), the update client talks to a real HTTPS fake and nginx on the
// board's loopback, and every signal is checked to arrive on the thread that
// owns the manager (the test's main thread plays the GUI thread).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>

#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "BoardClient.h"
#include "BoardLan.h"
#include "core/CommandRunner.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "NetPeers.h"
#include "core/PathManager.h"
#include "PrintFileFixtures.h"
#include "system/SystemManager.h"
#include "TempDir.h"
#include "core/Utils.h"

using namespace kvupserver;

namespace {

// Lets queued calls run until pred holds (false at the time-out).
bool spinUntil(const std::function<bool()>& pred, int timeoutMs = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void spinFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

int sh(const std::string& line)
{
    return CommandRunner::shell(line, 10000).status;
}

// Starts exe with the given argv; the caller reaps it.
pid_t spawn(const std::string& exe, const std::vector<std::string>& argv)
{
    pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> a;
        for (const auto& s : argv)
            a.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        ::execv(exe.c_str(), a.data());
        ::_exit(127);
    }
    return pid;
}

// True when the child ended by a signal within the time.
bool diedBySignal(pid_t pid, int timeoutMs = 5000)
{
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFSIGNALED(status);
        ::usleep(20000);
    }
    return false;
}

bool alive(pid_t pid)
{
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == 0;
}

void stop(pid_t pid)
{
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

std::string ipv4Of(const std::string& dev)
{
    return CommandRunner::run({"ip", "-4", "-o", "addr", "show", "dev", dev}, 5000).output;
}

typedef std::pair<int, int> StatusPair;

class SystemBoard : public ::testing::Test {
protected:
    TempDir tmp;
    MachineConfig* cfg = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(BoardClient::onBoard()) << "run under board/run";
        Singleton<LogWrite>::instance()->initialize(tmp.file("log"), "printer", 0, 1 << 20, 3, false);
        // The path table makes the directories; the settings live in one.
        Singleton<PathManager>::instance();
        cfg = Singleton<MachineConfig>::instance();
        cfg->initialize("/data/etc");
    }

    std::string logText() { return readFile(Singleton<LogWrite>::instance()->path()); }

    // Lines of the program log that contain text, in order, from "text" on.
    std::vector<std::string> logLinesWith(const std::string& text)
    {
        std::vector<std::string> out;
        for (const auto& l : splitLines(logText())) {
            size_t at = l.find(text);
            if (at != std::string::npos)
                out.push_back(l.substr(at));
        }
        return out;
    }

    // Binds a file with the given content over target (this board only).
    void bindOver(const std::string& target, const std::string& content)
    {
        static int n = 0;
        const std::string src = tmp.file("bind" + std::to_string(++n));
        writeFile(src, content);
        ASSERT_EQ(0, ::mount(src.c_str(), target.c_str(), nullptr, MS_BIND, nullptr))
            << target << ": " << strerror(errno);
    }
};

}  // namespace

TEST_F(SystemBoard, ReadersTakeTheMachineFromProcAndTheSettings)
{
    bindOver("/proc/meminfo", "MemTotal:         101000 kB\nMemFree:           50000 kB\n");
    bindOver("/proc/version",
             "Linux version 3.4.39-svn1234 (builder@host) (gcc version 4.6.3) #1 PREEMPT\n");
    bindOver("/proc/cpuinfo", "Processor\t: ARMv7 Processor rev 5 (v7l)\nHardware\t: sun8i\n"
                              "Serial\t\t: 123456780a1b2c3o\n");
    writeFile("/data/etc/serial", "[General]\nMachine=SN-0042\n");
    cfg->machineSelrial = "AB12";
    SystemManager::setControlVersionSource([](std::string& text) {
        text = "V1.3";
        return 0;
    });

    {
        SystemManager sm;
        EXPECT_EQ("4.0.0", sm.hardwareVersion());
        EXPECT_EQ("1234", sm.kernelVersion());
        EXPECT_EQ("V1.3", sm.controlVersion());
        EXPECT_EQ("120A1B2C3Q", sm.uniqueId());
        // No version directories beside the test program.
        EXPECT_EQ("0.0.0", sm.firmwareVersion());

        const CheckUpdateParams p = sm.checkUpdateParams();
        EXPECT_EQ("SN-0042", p.sn);
        EXPECT_EQ("010F", p.pid);
        EXPECT_EQ("Tessel6K", p.name);
        EXPECT_EQ(4u, p.vid.size());
        EXPECT_EQ(4, p.hardwareVersion.major);
        ASSERT_EQ(4u, p.packageVersions.size());
        const int expect[4][3] = {{1, 2, 3}, {1, 3, 0}, {0, 0, 0}, {0, 0, 0}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(i, p.packageVersions[i].type);
            EXPECT_EQ(expect[i][0], p.packageVersions[i].major) << i;
            EXPECT_EQ(expect[i][1], p.packageVersions[i].minor) << i;
            EXPECT_EQ(expect[i][2], p.packageVersions[i].patch) << i;
        }

        // Asking again reads the FPGA again.
        SystemManager::setControlVersionSource([](std::string& text) {
            text = "V2.1";
            return 0;
        });
        EXPECT_EQ("V1.3", sm.controlVersion());
        EXPECT_EQ("V2.1", sm.controlVersion(true));
    }
    SystemManager::setControlVersionSource(nullptr);

    const std::string log = logText();
    EXPECT_NE(std::string::npos, log.find("getUniqueID [120A1B2C3Q]"));
    EXPECT_NE(std::string::npos, log.find("Kernel Version: 1234"));
    EXPECT_NE(std::string::npos, log.find("Enter SystemManager"));
    EXPECT_NE(std::string::npos, log.find("Leave SystemManager"));
}

TEST_F(SystemBoard, ReadersFallBackWithoutAnFpgaOrASerial)
{
    bindOver("/proc/meminfo", "MemTotal:         100999 kB\n");
    bindOver("/proc/version", "Linux version 6.1.0-18-amd64 (debian)\n");
    bindOver("/proc/cpuinfo", "processor\t: 0\n");
    ::unlink("/data/etc/serial");
    cfg->machineSelrial = "";

    SystemManager sm;
    EXPECT_EQ("2.0.0", sm.hardwareVersion());
    EXPECT_EQ("18", sm.kernelVersion());
    EXPECT_EQ("ERR", sm.controlVersion());
    EXPECT_EQ("00FFFFFFFF", sm.uniqueId());
    const CheckUpdateParams p = sm.checkUpdateParams();
    EXPECT_EQ("Unknown", p.sn);
    ASSERT_EQ(4u, p.packageVersions.size());
    EXPECT_EQ(0, p.packageVersions[0].major);  // revision "18" is too short
    EXPECT_EQ(1, p.packageVersions[1].major);  // "ERR" gives 1.0.0
    EXPECT_EQ(0, p.packageVersions[1].minor);
    const std::string log = logText();
    EXPECT_NE(std::string::npos, log.find("Error Kernel Revision: 18"));
    EXPECT_NE(std::string::npos, log.find("Error Control Version: ERR"));
}

TEST_F(SystemBoard, NoConnectionStopsEveryNetworkTool)
{
    // The board's Wi-Fi link.
    ASSERT_EQ(0, sh("ip link set wlan0 up && ip addr add 192.168.0.1/24 dev wlan0"));
    ASSERT_NE(std::string::npos, ipv4Of("wlan0").find("192.168.0.1"));
    ASSERT_NE(std::string::npos, ipv4Of("eth0").find("inet"));

    // Stand-ins: processes with the tools' names, and DHCP clients whose
    // command lines name the interfaces.
    const std::string sleepExe = "/bin/sleep";
    std::map<std::string, pid_t> tools;
    for (const char* name : {"udhcpd", "hostapd", "wpa_supplicant"}) {
        const std::string exe = tmp.file(name);
        ASSERT_EQ(0, CommandRunner::run({"cp", sleepExe, exe}).status);
        tools[name] = spawn(exe, {name, "1000"});
    }
    tools["wlan client"] = spawn(sleepExe, {"udhcpc -i wlan0", "1000"});
    tools["eth client"] = spawn(sleepExe, {"udhcpc -i eth0", "1000"});
    const pid_t bystander = spawn(sleepExe, {"bystander", "1000"});
    ::usleep(200000);

    SystemManager sm;
    std::vector<StatusPair> changes;
    QObject::connect(&sm, &SystemManager::sig_netStatusChanged,
                     [&](NetStatus now, NetStatus before) { changes.push_back({now, before}); });
    sm.setNetStatus("HomeNet", NET_TYPE_WIFI);
    sm.setNetStatus("", NET_TYPE_NONE);
    // On the GUI thread the state changes at once and the tools go down on
    // the stopper's thread.
    EXPECT_EQ((std::vector<StatusPair>{{1, 0}, {0, 1}}), changes);
    sm.waitNetToolsStopped();

    EXPECT_EQ(NET_STATUS_NONE, sm.netStatus());
    EXPECT_EQ("", sm.wifiName());
    for (const auto& t : tools)
        EXPECT_TRUE(diedBySignal(t.second)) << t.first;
    EXPECT_TRUE(alive(bystander));
    stop(bystander);
    EXPECT_EQ(std::string::npos, ipv4Of("wlan0").find("inet"));
    EXPECT_EQ(std::string::npos, ipv4Of("eth0").find("inet"));

    // From a connection job's thread the call returns with the tools down:
    // the job brings its link up next.
    ASSERT_EQ(0, sh("ip addr add 10.9.9.9/24 dev eth0"));
    std::thread job([&] { sm.setNetStatus("", NET_TYPE_NONE); });
    job.join();
    EXPECT_EQ(std::string::npos, ipv4Of("eth0").find("inet"));
}

TEST_F(SystemBoard, NetStatusFromAJobThreadChangesStateOnlyOnTheGuiThread)
{
    SystemManager sm;
    std::vector<StatusPair> changes;
    std::vector<bool> onGui;
    QObject::connect(&sm, &SystemManager::sig_netStatusChanged, [&](NetStatus now, NetStatus before) {
        changes.push_back({now, before});
        onGui.push_back(QThread::currentThread() == sm.thread());
    });

    struct Step {
        const char* name;
        int type;
        NetStatus expect;
    };
    const std::vector<Step> steps = {
        {"HomeNet", NET_TYPE_WIFI, NET_STATUS_WIFI},
        {"OtherNet", NET_TYPE_WIFI, NET_STATUS_WIFI},   // same state: signalled again
        {"eth0", NET_TYPE_ETH_DHCP, NET_STATUS_ETH_DHCP},
        {"x", 7, NET_STATUS_ETH_DHCP},                  // unknown type: nothing changes
        {"eth0", NET_TYPE_ETH_STATIC, NET_STATUS_ETH_STATIC},
        {"PrinterAP", NET_TYPE_HOTSPOT, NET_STATUS_HOTSPOT},
    };
    NetStatus before = NET_STATUS_NONE;
    for (const Step& s : steps) {
        std::thread job([&] { sm.setNetStatus(s.name, static_cast<NetType>(s.type)); });
        job.join();
        // Nothing changed on the job's thread.
        EXPECT_EQ(before, sm.netStatus()) << s.name;
        const size_t n = changes.size();
        ASSERT_TRUE(spinUntil([&] { return changes.size() == n + 1; }, 5000)) << s.name;
        EXPECT_EQ(StatusPair(s.expect, before), changes.back()) << s.name;
        EXPECT_EQ(s.expect, sm.netStatus());
        before = s.expect;
    }
    EXPECT_EQ(std::vector<bool>(steps.size(), true), onGui);
    // Names: each kind keeps its own.
    EXPECT_EQ("PrinterAP", sm.wifiName());
    EXPECT_EQ("eth0", sm.ethName());

    // The address follows the state, not the interfaces.
    // eth0 has its address once its cable is in (board tests start without).
    ASSERT_TRUE(BoardLan::cable(true));
    ASSERT_TRUE(spinUntil([] { return !Utils::getEthIp().isEmpty(); }, 5000));
    EXPECT_EQ(QString(), sm.ipAddress());  // hotspot, and wlan0 has no address here
    sm.setNetStatus("eth0", NET_TYPE_ETH_DHCP);
    EXPECT_EQ(Utils::getEthIp(), sm.ipAddress());
    const QString mac = sm.netMacAddress();
    EXPECT_FALSE(mac.isEmpty());
    // With no connection: no address, and the MAC of the last connection.
    sm.setNetStatus("", NET_TYPE_NONE);
    EXPECT_EQ(QString(), sm.ipAddress());
    EXPECT_EQ(mac, sm.netMacAddress());
}

TEST_F(SystemBoard, UsbPathIsSignalledOnceAndFeedsIsUsbPath)
{
    {
        SystemManager sm;
        std::vector<QString> seen;
        QObject::connect(&sm, &SystemManager::sig_usbPathChanged, [&](QString p) { seen.push_back(p); });
        EXPECT_EQ(QString(), sm.factoryFlagFile());
        EXPECT_FALSE(Utils::isUsbPath("/media/sda1/model.svgx"));

        sm.setUsbPath("/media/sda1");
        sm.setUsbPath("/media/sda1");
        EXPECT_EQ(std::vector<QString>{"/media/sda1"}, seen);
        EXPECT_TRUE(Utils::isUsbPath("/media/sda1/model.svgx"));
        EXPECT_FALSE(Utils::isUsbPath("/data/model/model.svgx"));
        EXPECT_EQ("/media/sda1/factory_flag", sm.factoryFlagFile());

        // Read from another thread while the GUI thread changes it.
        std::atomic<bool> done{false};
        std::atomic<int> bad{0};
        std::thread reader([&] {
            while (!done) {
                const QString p = sm.usbPath();
                if (!p.isEmpty() && p != "/media/sda1" && p != "/media/sdb1")
                    ++bad;
            }
        });
        for (int i = 0; i < 2000; ++i)
            sm.setUsbPath(i % 2 ? "/media/sda1" : "/media/sdb1");
        done = true;
        reader.join();
        EXPECT_EQ(0, bad.load());

        seen.clear();
        sm.setUsbPath("");
        EXPECT_EQ(std::vector<QString>{""}, seen);
        EXPECT_FALSE(Utils::isUsbPath("/media/sda1/model.svgx"));
        sm.setUsbPath("/media/sda1");
    }
    // Gone with the manager.
    EXPECT_FALSE(Utils::isUsbPath("/media/sda1/model.svgx"));
}

TEST_F(SystemBoard, ModelRangeAgainstTheBuildVolume)
{
    cfg->Width = 200;
    cfg->Height = 120;
    cfg->ZLength = 200;
    cfg->ZOffset = 0;
    cfg->printingPara.LiftI.X = 2;
    cfg->printingPara.LiftII.X = 4;  // usable Z: 200 - 6 = 194
    SystemManager sm;
    EXPECT_EQ("2x1.2x2", sm.machineSizeText());

    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> range;
        int out;
    };
    const std::vector<Case> cases = {
        {"inside", {}, 0},
        {"at every bound", {{"minx", "-100"}, {"maxx", "100"}, {"miny", "-60"}, {"maxy", "60"}, {"minz", "0"}, {"maxz", "194"}}, 0},
        {"minx", {{"minx", "-100.5"}}, 1},
        {"maxx", {{"maxx", "100.5"}}, 1},
        {"miny", {{"miny", "-60.5"}}, 1},
        {"maxy", {{"maxy", "60.5"}}, 1},
        {"minz", {{"minz", "-0.01"}}, 1},
        {"maxz", {{"maxz", "194.01"}}, 1},
    };
    for (const Case& c : cases) {
        fixtures::SvgxFile f;
        for (auto& attr : *f.printRange)
            for (const auto& r : c.range)
                if (attr.first == r.first)
                    attr.second = r.second;
        const std::string path = tmp.file(std::string("m-") + c.what + ".svgx");
        ASSERT_TRUE(fixtures::writeSvgx(path, f));
        EXPECT_EQ(c.out, sm.isModelOutOfRange(QString::fromStdString(path))) << c.what;
    }

    // A file that cannot be read never counts as fitting.
    EXPECT_EQ(1, sm.isModelOutOfRange(QString::fromStdString(tmp.file("missing.svgx"))));
    writeFile(tmp.file("junk.svgx"), "not a print file");
    EXPECT_EQ(1, sm.isModelOutOfRange(QString::fromStdString(tmp.file("junk.svgx"))));
}

TEST_F(SystemBoard, LanguageSetsTheCodePageEvenWhenTheFileIsMissing)
{
    cfg->Language = "en_US";
    SystemManager sm;
    EXPECT_EQ("en_US", sm.language());
    EXPECT_EQ("437", sm.codePage());

    EXPECT_EQ(-1, sm.loadLanguage("ja_JP"));
    EXPECT_EQ("936", sm.codePage());
    EXPECT_EQ("en_US", sm.language());
    EXPECT_EQ(-1, sm.loadLanguage("de_DE"));
    EXPECT_EQ("437", sm.codePage());
    EXPECT_EQ(0, sm.loadLanguage("en_US"));
    EXPECT_EQ("en_US", sm.language());
    const auto lines = logLinesWith("CodePage: ");
    EXPECT_EQ((std::vector<std::string>{"CodePage: 936", "CodePage: 437", "CodePage: 437"}), lines);
    EXPECT_EQ(2u, logLinesWith("Translate File Not Exist").size());
}

TEST_F(SystemBoard, DropCachesWritesToTheKernel)
{
    bindOver("/proc/sys/vm/drop_caches", "0\n");
    SystemManager sm;
    sm.dropCaches();
    EXPECT_EQ("1\n", readFile("/proc/sys/vm/drop_caches"));
}

// ---- the update client against an HTTPS fake and nginx on loopback ----

namespace {

Json::Value reply(int status, const std::string& body)
{
    Json::Value r;
    r["status"] = status;
    r["body"] = body;
    return r;
}

std::string toJson(const Json::Value& v)
{
    Json::StreamWriterBuilder b;
    b["indentation"] = "";
    return Json::writeString(b, v);
}

class SystemUpdate : public SystemBoard {
protected:
    TempDir www;
    std::unique_ptr<netpeers::TestCA> ca;
    std::unique_ptr<netpeers::FakeHttpServer> fake;
    std::unique_ptr<netpeers::Nginx> nginx;
    std::unique_ptr<SystemManager> sm;

    // What arrived, and whether it arrived on the owner's thread.
    std::vector<std::string> events;
    bool allOnGui = true;
    std::vector<std::pair<int, double>> finished;  // progress at 100 %

    void SetUp() override
    {
        SystemBoard::SetUp();
        ca.reset(new netpeers::TestCA(tmp.path()));
        ASSERT_TRUE(ca->ok);
        fake.reset(new netpeers::FakeHttpServer(ca.get()));
        ASSERT_TRUE(fake->ok());
        nginx.reset(new netpeers::Nginx(*ca, www.path()));
        ASSERT_TRUE(nginx->ok());
        writeFile("/data/etc/serial", "[General]\nMachine=SN-7\n");

        ServerSettings s;
        s.productionUrl = fake->baseUrl();
        s.testUrl = fake->baseUrl();
        s.caFile = ca->caFile;
        sm.reset(new SystemManager(s));
        auto note = [this](const std::string& e) {
            events.push_back(e);
            if (QThread::currentThread() != sm->thread())
                allOnGui = false;
        };
        QObject::connect(sm.get(), &SystemManager::sig_checkUpdate,
                         [=](bool ret) { note(std::string("check ") + (ret ? "1" : "0")); });
        QObject::connect(sm.get(), &SystemManager::sig_downloadErr,
                         [=](int code, std::string msg) { note("err " + std::to_string(code) + " " + msg); });
        QObject::connect(sm.get(), &SystemManager::sig_downloadedRet,
                         [=](bool ret) { note(std::string("ret ") + (ret ? "1" : "0")); });
        QObject::connect(sm.get(), &SystemManager::sig_downloadedMsg,
                         [=](QString msg) { note("msg " + msg.toStdString()); });
        QObject::connect(sm.get(), &SystemManager::sig_downloadProgress,
                         [=](PackageType type, double total, double now) {
                             if (QThread::currentThread() != sm->thread())
                                 allOnGui = false;
                             if (now >= total && total > 0)
                                 finished.push_back({type, total});
                         });
    }

    void TearDown() override { sm.reset(); }

    // A package file in nginx's folder and its offer in the check reply.
    Json::Value offer(const std::string& name, const std::string& data, const std::string& url = "")
    {
        writeFile(www.file(name), data);
        Json::Value p;
        p["Version"] = "1.2.4";
        p["BuildTime"] = "2023-01-13 15:27:11";
        p["MD5"] = netpeers::md5Hex(data);
        p["URL"] = url.empty() ? nginx->url("/" + name) : url;
        return p;
    }

    void answerCheck(const Json::Value& packages)
    {
        Json::Value body = packages;
        body["ErrorCode"] = 200;
        body["SessionID"] = "s-1";
        Json::Value routes;
        routes["/update"] = reply(200, toJson(body));
        routes["/download/feedback"] = reply(200, "{\"ErrorCode\":200,\"Message\":\"\"}");
        fake->setRoutes(routes);
    }

    bool waitEvent(const std::string& e, int timeoutMs = 60000)
    {
        return spinUntil([&] { return std::find(events.begin(), events.end(), e) != events.end(); },
                         timeoutMs);
    }
};

}  // namespace

TEST_F(SystemUpdate, AutomaticCheckDownloadsTheOfferedPackagesOnTheGuiThread)
{
    const std::string control = netpeers::randomBytes(120000, 3);
    const std::string software = netpeers::randomBytes(200000, 4);
    Json::Value pk;
    pk["ControlPackage"] = offer("Tessel6K-control-1.3.1-5.tar.xz", control);
    pk["SoftwarePackage"] = offer("Tessel6K-software-1.2.4-37.tar.xz", software);
    answerCheck(pk);

    EXPECT_EQ(1, sm->checkUpdate(true));
    ASSERT_TRUE(waitEvent("msg 1,3,")) << ::testing::PrintToString(events);
    EXPECT_EQ((std::vector<std::string>{"check 1", "ret 1", "msg 1,3,"}), events);
    EXPECT_TRUE(allOnGui);
    EXPECT_EQ((std::vector<std::pair<int, double>>{{PACKAGE_CONTROL, 120000}, {PACKAGE_SOFTWARE, 200000}}),
              finished);

    EXPECT_EQ(2, sm->packageCount());
    EXPECT_TRUE(sm->isDownloaded());
    const QString dir = Singleton<PathManager>::instance()->get(PATH_PACKAGE);
    EXPECT_EQ(control, readFile((dir + "/Tessel6K-control-1.3.1-5.tar.xz").toStdString()));
    EXPECT_EQ(software, readFile((dir + "/Tessel6K-software-1.2.4-37.tar.xz").toStdString()));
    const auto set = sm->downloadedPackages();
    ASSERT_EQ(2u, set.size());
    EXPECT_EQ(netpeers::md5Hex(software), set.at(PACKAGE_SOFTWARE).md5);
    EXPECT_EQ((dir + "/Tessel6K-software-1.2.4-37.tar.xz").toStdString(), set.at(PACKAGE_SOFTWARE).localPath);

    // The check told the server who we are.
    const auto checks = fake->requestsTo("/update");
    ASSERT_EQ(1u, checks.size());
    EXPECT_NE(std::string::npos, checks[0]["body"].asString().find("\"SN\":\"SN-7\""));
}

TEST_F(SystemUpdate, ManualDownloadFailuresAndEmptyAnswers)
{
    Json::Value pk;
    pk["SoftwarePackage"] = offer("Tessel6K-software-1.2.4-37.tar.xz", "x", nginx->url("/missing/Tessel6K-software-1.2.4-37.tar.xz"));
    answerCheck(pk);
    EXPECT_EQ(1, sm->checkUpdate(false));
    ASSERT_TRUE(waitEvent("check 1"));
    spinFor(300);
    EXPECT_EQ(std::vector<std::string>{"check 1"}, events);  // no automatic download

    // A failing transfer: the error first, then the end, never a message.
    EXPECT_EQ(0, sm->download());
    ASSERT_TRUE(waitEvent("ret 0"));
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ("err -1", events[1].substr(0, 6));
    EXPECT_EQ("ret 0", events.back());
    EXPECT_FALSE(sm->isDownloaded());
    EXPECT_TRUE(allOnGui);

    // An offer whose URL does not end in a plain file name is refused before
    // anything is fetched.
    const size_t fetched = nginx->accessLog().size();
    for (const std::string& url : {nginx->url("/pkg/.."), nginx->url("/pkg/"), nginx->url("/pkg/%2e%2e")}) {
        Json::Value bad;
        bad["SoftwarePackage"] = offer("Tessel6K-software-1.2.4-37.tar.xz", "x", url);
        answerCheck(bad);
        events.clear();
        EXPECT_EQ(1, sm->checkUpdate(false));
        ASSERT_TRUE(waitEvent("check 1")) << url;
        EXPECT_EQ(-1, sm->download()) << url;
        EXPECT_TRUE(sm->downloadedPackages().empty());
    }
    spinFor(300);
    EXPECT_EQ(fetched, nginx->accessLog().size());

    // An answer without packages: signalled as such; the last offer stays.
    answerCheck(Json::Value(Json::objectValue));
    events.clear();
    EXPECT_EQ(1, sm->checkUpdate(true));
    ASSERT_TRUE(waitEvent("check 0"));
    EXPECT_EQ(0, sm->packageCount());
    ASSERT_EQ(1u, sm->updateInfo().packages.size());
    EXPECT_EQ(PACKAGE_SOFTWARE, sm->updateInfo().packages[0].type);
}

TEST_F(SystemUpdate, DestroyingTheManagerDuringADownloadDropsTheLateCallbacks)
{
    ::mkdir(www.file("slow").c_str(), 0755);
    Json::Value pk;
    pk["SoftwarePackage"] = offer("slow/Tessel6K-software-1.2.4-37.tar.xz", netpeers::randomBytes(400000, 9));
    answerCheck(pk);
    EXPECT_EQ(1, sm->checkUpdate(true));
    ASSERT_TRUE(waitEvent("check 1"));
    ASSERT_TRUE(spinUntil([&] { return !nginx->accessLog().empty() || sm->downloadedPackages().size() == 1; }));
    spinFor(200);
    sm.reset();  // joins the client's threads; queued calls go with the object
    spinFor(200);
    EXPECT_TRUE(std::find(events.begin(), events.end(), "msg 3,") == events.end());
}
