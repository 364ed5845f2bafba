// The update client (UpdateClient) against an HTTPS fake and nginx on the
// board's loopback, through the system manager: every signal arrives on the
// thread that owns it.
#include "FakeUpdateServer.h"
#include "SystemBoardFixture.h"
#include "system/SystemManager.h"
#include "system/UpdateClient.h"

using namespace kvupserver;

namespace {

// A fake HTTPS server answers the update check and nginx hands out the package files, while a real
// SystemManager sits between them. The fixture starts the servers first, since the manager gets
// their addresses when it is built, and then turns the client's signals into short texts in
// events. A test sets the check reply, starts a check or download, waits until an expected text
// appears and compares the whole list, so the order of signals is tested too. Progress is kept
// apart in finished.
class SystemUpdate : public SystemBoard, protected netpeers::FakeUpdateServer {
protected:
    TempDir www;
    std::unique_ptr<SystemManager> sm;

    // What arrived, and whether it arrived on the owner's thread.
    std::vector<std::string> events;
    // Starts true and is never set back, so one signal on a wrong thread anywhere in the test is
    // enough to fail it.
    bool allOnGui = true;
    std::vector<std::pair<int, double>> finished;  // progress at 100 %

    void SetUp() override
    {
        SystemBoard::SetUp();
        ASSERT_TRUE(startUpdateServer(tmp.path(), www.path()));
        writeFile("/data/etc/serial", "[General]\nMachine=SN-7\n");

        sm.reset(new SystemManager(updateServers()));
        // The lambdas are connected without a receiver object, so Qt runs them directly on the
        // thread that emits. That is what makes the thread comparison meaningful: a signal emitted
        // from a worker thread would be caught here.
        auto note = [this](const std::string& e) {
            events.push_back(e);
            if (QThread::currentThread() != sm->updates().thread())
                allOnGui = false;
        };
        QObject::connect(&sm->updates(), &UpdateClient::sig_checkUpdate,
                         [=](bool ret) { note(std::string("check ") + (ret ? "1" : "0")); });
        QObject::connect(&sm->updates(), &UpdateClient::sig_downloadErr,
                         [=](int code, std::string msg) { note("err " + std::to_string(code) + " " + msg); });
        QObject::connect(&sm->updates(), &UpdateClient::sig_downloadedRet,
                         [=](bool ret) { note(std::string("ret ") + (ret ? "1" : "0")); });
        QObject::connect(&sm->updates(), &UpdateClient::sig_downloadedMsg,
                         [=](QString msg) { note("msg " + msg.toStdString()); });
        // The number of progress signals depends on how the transfer is split up, so they stay out
        // of events, where they would upset the exact comparisons.
        QObject::connect(&sm->updates(), &UpdateClient::sig_downloadProgress,
                         [=](PackageType type, double total, double now) {
                             if (QThread::currentThread() != sm->updates().thread())
                                 allOnGui = false;
                             // Requiring a total above zero keeps a report with unknown size, 0 of
                             // 0, from counting as finished.
                             if (now >= total && total > 0)
                                 finished.push_back({type, total});
                         });
    }

    // The manager goes while events and finished still exist. Left to the member destructors it
    // would outlive them, and a late signal would write into destroyed vectors.
    void TearDown() override { sm.reset(); }

    // A package file in nginx's folder and its offer in the check reply.
    Json::Value offer(const std::string& name, const std::string& data, const std::string& url = "")
    {
        writeFile(www.file(name), data);
        // The checksum is that of the data written above. A given URL replaces the address of that
        // file, which lets a test offer a package that nginx does not have or whose name is
        // refused.
        return netpeers::packageOffer("1.2.4", netpeers::md5Hex(data), url.empty() ? nginx->url("/" + name) : url);
    }

    bool waitEvent(const std::string& e, int timeoutMs = 60000)
    {
        // The search covers all events since the last clear, so a text from an earlier check would
        // end the wait at once; repeated checks clear the list first.
        return spinUntil([&] { return std::find(events.begin(), events.end(), e) != events.end(); },
                         timeoutMs);
    }
};

}  // namespace

TEST_F(SystemUpdate, AutomaticCheckDownloadsTheOfferedPackagesOnTheGuiThread)
{
    // The two sizes differ, so the totals in finished show which package each one belongs to.
    const std::string control = netpeers::randomBytes(120000, 3);
    const std::string software = netpeers::randomBytes(200000, 4);
    Json::Value pk;
    pk["ControlPackage"] = offer("Tessel6K-control-1.3.1-5.tar.xz", control);
    pk["SoftwarePackage"] = offer("Tessel6K-software-1.2.4-37.tar.xz", software);
    answerCheck(pk);

    EXPECT_EQ(1, sm->updates().checkUpdate(true));
    // The message lists the type number of each package with a comma behind it: 1 is control, 3 is
    // software. It comes last, so nothing more is awaited.
    ASSERT_TRUE(waitEvent("msg 1,3,")) << ::testing::PrintToString(events);
    EXPECT_EQ((std::vector<std::string>{"check 1", "ret 1", "msg 1,3,"}), events);
    EXPECT_TRUE(allOnGui);
    // Exactly one report at 100 % is expected per package, control before software.
    EXPECT_EQ((std::vector<std::pair<int, double>>{{PACKAGE_CONTROL, 120000}, {PACKAGE_SOFTWARE, 200000}}),
              finished);

    EXPECT_EQ(2, sm->updates().packageCount());
    EXPECT_TRUE(sm->updates().isDownloaded());
    const QString dir = Singleton<PathManager>::instance()->get(PATH_PACKAGE);
    EXPECT_EQ(control, readFile((dir + "/Tessel6K-control-1.3.1-5.tar.xz").toStdString()));
    EXPECT_EQ(software, readFile((dir + "/Tessel6K-software-1.2.4-37.tar.xz").toStdString()));
    const auto set = sm->updates().downloadedPackages();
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
    // The file is written to nginx's folder, but the offered address lies under /missing, so the
    // check succeeds and the transfer fails.
    pk["SoftwarePackage"] = offer("Tessel6K-software-1.2.4-37.tar.xz", "x", nginx->url("/missing/Tessel6K-software-1.2.4-37.tar.xz"));
    answerCheck(pk);
    EXPECT_EQ(1, sm->updates().checkUpdate(false));
    ASSERT_TRUE(waitEvent("check 1"));
    // An unwanted download would need time to show itself, so the test keeps the events running
    // before it looks.
    spinFor(300);
    EXPECT_EQ(std::vector<std::string>{"check 1"}, events);  // no automatic download

    // A failing transfer: the error first, then the end, never a message.
    EXPECT_EQ(0, sm->updates().download());
    ASSERT_TRUE(waitEvent("ret 0"));
    // At least three entries: the check, one or more errors, and the end. This also guards the
    // access to events[1].
    ASSERT_GE(events.size(), 3u);
    // Just the code is compared, as the message text behind it may vary.
    EXPECT_EQ("err -1", events[1].substr(0, 6));
    EXPECT_EQ("ret 0", events.back());
    EXPECT_FALSE(sm->updates().isDownloaded());
    EXPECT_TRUE(allOnGui);

    // An offer whose URL does not end in a plain file name is refused before
    // anything is fetched.
    const size_t fetched = nginx->accessLog().size();
    for (const std::string& url : {nginx->url("/pkg/.."), nginx->url("/pkg/"), nginx->url("/pkg/%2e%2e")}) {
        Json::Value bad;
        bad["SoftwarePackage"] = offer("Tessel6K-software-1.2.4-37.tar.xz", "x", url);
        answerCheck(bad);
        events.clear();
        EXPECT_EQ(1, sm->updates().checkUpdate(false));
        ASSERT_TRUE(waitEvent("check 1")) << url;
        // Unlike the failed transfer, the refusal is known at once and comes back as the return
        // value.
        EXPECT_EQ(-1, sm->updates().download()) << url;
        EXPECT_TRUE(sm->updates().downloadedPackages().empty());
    }
    spinFor(300);
    EXPECT_EQ(fetched, nginx->accessLog().size());

    // An answer without packages: signalled as such; the last offer stays.
    answerCheck(Json::Value(Json::objectValue));
    events.clear();
    EXPECT_EQ(1, sm->updates().checkUpdate(true));
    ASSERT_TRUE(waitEvent("check 0"));
    EXPECT_EQ(0, sm->updates().packageCount());
    // packageCount() follows the empty answer, whereas updateInfo() still holds the offer from the
    // last round of the loop.
    ASSERT_EQ(1u, sm->updates().updateInfo().packages.size());
    EXPECT_EQ(PACKAGE_SOFTWARE, sm->updates().updateInfo().packages[0].type);
}

TEST_F(SystemUpdate, DestroyingTheManagerDuringADownloadDropsTheLateCallbacks)
{
    ::mkdir(www.file("slow").c_str(), 0755);
    Json::Value pk;
    pk["SoftwarePackage"] = offer("slow/Tessel6K-software-1.2.4-37.tar.xz", netpeers::randomBytes(400000, 9));
    answerCheck(pk);
    // With true the download follows the check by itself, so download() is not called here.
    EXPECT_EQ(1, sm->updates().checkUpdate(true));
    ASSERT_TRUE(waitEvent("check 1"));
    ASSERT_TRUE(spinUntil([&] { return !nginx->accessLog().empty() || sm->updates().downloadedPackages().size() == 1; }));
    spinFor(200);
    sm.reset();  // joins the client's threads; queued calls go with the object
    // The events run on after the manager is gone, giving a leftover queued call the chance to
    // arrive; events belongs to the fixture and would record it.
    spinFor(200);
    EXPECT_TRUE(std::find(events.begin(), events.end(), "msg 3,") == events.end());
}
