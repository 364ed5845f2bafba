// The system manager's reach into the operating system, on a simulated
// board: commands through the board's system-call helper (its journal shows
// what it received), the platform programs' rule table, the FIFO manager
// pipe and the language files. The clock, the kernel install, remote login
// and the Wi-Fi password store have test files of their own.
#include "SystemCommandsFixture.h"
#include "system/LanguageService.h"
#include "system/SystemCallHelper.h"


// ---- the system-call helper ----

TEST_F(SystemCommands, HelperRunsTheExactCommandTextAndAnswersItsStatus)
{
    struct Case {
        std::string cmd;
        int status;  // as system() gives it
    };
    const Case cases[] = {
        {"ifconfig wlan0 up", 0},
        {"exit 3", 3 << 8},
        {"udhcpc -i wlan0", 0},
        {"printf '%s' \"two  blanks\\there\" > /tmp/out", 0},
        {"", 0},
        {"kill -9 $$", 9},
        {"no-such-program-here", 127 << 8},
    };
    const std::string m = BoardClient::mark("helper");
    std::vector<std::string> sent;
    for (const Case& c : cases) {
        EXPECT_EQ(c.status, sm->systemCalls().ipcSystem(c.cmd)) << c.cmd;
        sent.push_back(c.cmd);
    }
    // The background jobs' runner goes the same way.
    WorkThread job(testSystem().jobServices());
    EXPECT_EQ(2 << 8, job.runCommand(QStringLiteral("ifconfig wlan9 up 2>/dev/null || exit 2")));
    sent.push_back("ifconfig wlan9 up 2>/dev/null || exit 2");
    EXPECT_EQ(sent, BoardClient::helperCommands(BoardClient::journalSince(m)));
    EXPECT_EQ("two  blanks\\there", readFile("/tmp/out"));  // sh keeps the backslash
    // Root's pipes, nobody else's.
    for (const char* p : {"/tmp/fifo_syscall_in", "/tmp/fifo_syscall_out"}) {
        struct stat st;
        ASSERT_EQ(0, ::lstat(p, &st));
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        EXPECT_EQ(0600u, st.st_mode & 0777);
        EXPECT_EQ(0u, st.st_uid);
    }
    EXPECT_TRUE(withText(log.take(), "ipcSystem").empty());
}

TEST_F(SystemCommands, HelperExchangesAreOneAtATimeAcrossThreads)
{
    // Each thread's commands exit with a number of its own; an answer read
    // by the wrong caller would show up as a wrong status.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 1; t <= 4; ++t) {
        threads.emplace_back([&, t]() {
            for (int i = 0; i < 5; ++i) {
                const int code = t * 10 + i;
                if (sm->systemCalls().ipcSystem("sleep 0.0$((RANDOM % 5)); exit " + std::to_string(code)) != (code << 8))
                    ++wrong;
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(0, wrong.load());
}

TEST_F(SystemCommands, AFaultyHelperGivesMinusOneWithinTheLimit)
{
    sm->systemCalls().setHelperTimeouts(3000, 2000);
    struct Case {
        const char* name;
        const char* actions;
    };
    // The last one leaves no helper behind.
    const Case cases[] = {
        {"short answer", "short=2"},
        {"no answer at all", "short=0"},
        {"answer too late", "delay=3000"},
        {"dies after reading", "die"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardClient::command("rules clear helper");
        BoardClient::rule("helper", "fault *", c.actions);
        log.take();
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(-1, sm->systemCalls().ipcSystem("fault case"));
        EXPECT_LT(t.elapsed(), 4500);
        EXPECT_EQ(1u, withText(log.take(), "ipcSystem, 7: ").size());
        BoardClient::command("rules clear helper");
        if (std::string(c.actions) == "delay=3000") {
            // The late answer is owed to a caller that gave up: it is never
            // taken as the answer to the next command.
            EXPECT_EQ(5 << 8, sm->systemCalls().ipcSystem("exit 5"));
        }
    }
    // Nobody takes the next command: -1 at the hand-over.
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(-1, sm->systemCalls().ipcSystem("exit 0"));
    EXPECT_LT(t.elapsed(), 4500);
    EXPECT_EQ(1u, withText(log.take(), "ipcSystem, 2: Connection timed out").size());
}

TEST_F(SystemCommands, HelperThatNeverStartedOrForeignPipesAreRefused)
{
    // Never started: no process, no pipes. The program makes them itself
    // (root's, 0600) and gives up after the pick-up limit.
    ASSERT_EQ(0, ::kill(helperPid(), SIGKILL));
    waitUntil([&]() { return ::kill(helperPid(), 0) != 0; });
    ::unlink("/tmp/fifo_syscall_in");
    ::unlink("/tmp/fifo_syscall_out");
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(-1, sm->systemCalls().ipcSystem("ifconfig wlan0 up"));
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_EQ(1u, withText(log.take(), "ipcSystem, 2: Connection timed out").size());
    struct stat st;
    ASSERT_EQ(0, ::lstat("/tmp/fifo_syscall_in", &st));
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(0600u, st.st_mode & 0777);

    // Pipes another user made, or a link in their place, are not used even
    // when somebody reads them.
    struct Foreign {
        const char* name;
        std::function<void()> make;
    };
    const Foreign foreign[] = {
        {"a user's FIFO",
         []() {
             ::mkfifo("/tmp/fifo_syscall_in", 0666);
             ASSERT_EQ(0, ::chown("/tmp/fifo_syscall_in", 1000, 1000));
         }},
        {"a link to a FIFO",
         []() {
             ::mkfifo("/tmp/elsewhere", 0600);
             ::symlink("/tmp/elsewhere", "/tmp/fifo_syscall_in");
         }},
        {"a plain file", []() { writeFile("/tmp/fifo_syscall_in", ""); }},
    };
    for (const Foreign& f : foreign) {
        SCOPED_TRACE(f.name);
        ::unlink("/tmp/fifo_syscall_in");
        ::unlink("/tmp/elsewhere");
        f.make();
        // The would-be listener.
        int listener = ::open("/tmp/fifo_syscall_in", O_RDONLY | O_NONBLOCK);
        ASSERT_GE(listener, 0) << strerror(errno);
        t.restart();
        EXPECT_EQ(-1, sm->systemCalls().ipcSystem("secret command"));
        EXPECT_LT(t.elapsed(), 1000);  // refused at once, not timed out
        EXPECT_EQ(1u, withText(log.take(), "ipcSystem, 2: ").size());
        char buf[64];
        EXPECT_LE(::read(listener, buf, sizeof buf), 0);
        ::close(listener);
    }
}

// ---- the platform programs and their rule table ----

TEST_F(SystemCommands, PlatformProgramsFollowTheRuleTableAndJournalTheirCalls)
{
    writeFile("/tmp/scan.txt", "wlan0     Scan completed :\n          Cell 01 - Address: 00:11:22:33:44:55\n"
                               "                    ESSID:\"HomeNet\"\n");
    writeFile("/data/etc/wifi.cfg", "ctrl_interface=/var/run/wpa_supplicant\nnetwork={\nssid=\"HomeNet\"\n}\n");
    ASSERT_EQ("ok rule #1", BoardClient::rule("udhcpc", "-i wlan0", "exit=1 once"));
    BoardClient::rule("iwlist", "wlan0 scan", "out=/tmp/scan.txt");
    BoardClient::rule("hostapd", "*", "exit=1 delay=300");
    const std::string m = BoardClient::mark("programs");

    struct Step {
        std::string cmd;
        int status;
    };
    const Step steps[] = {
        {"ifconfig wlan0 up", 0},
        {"wpa_supplicant -d -Dnl80211 -i wlan0 -c /data/etc/wifi.cfg -B", 0},
        {"udhcpc -i wlan0", 1 << 8},  // the rule, once
        {"udhcpc -i wlan0", 0},       // then a lease
        {"/sbin/iwlist wlan0 scan > /tmp/scanned", 0},
        {"hostapd /data/var/hostapd.conf -B", 1 << 8},
        {"cd /opt && /etc/init.d/S50telnet  restart", 0},
    };
    for (const Step& s : steps)
        EXPECT_EQ(s.status, sm->systemCalls().ipcSystem(s.cmd)) << s.cmd;

    const auto lines = BoardClient::journalSince(m);
    const auto runs = BoardClient::calls(lines);
    ASSERT_EQ(6u, runs.size());
    EXPECT_EQ((std::vector<std::string>{"wpa_supplicant", "-d", "-Dnl80211", "-i", "wlan0", "-c",
                                        "/data/etc/wifi.cfg", "-B"}),
              runs[0].argv);
    ASSERT_EQ(1u, runs[0].files.size());
    EXPECT_EQ("/data/etc/wifi.cfg", runs[0].files[0].first);
    EXPECT_EQ(readFile("/data/etc/wifi.cfg"), readFile(runs[0].files[0].second));
    EXPECT_EQ(1, runs[1].exitStatus);
    EXPECT_EQ(0, runs[2].exitStatus);
    EXPECT_EQ("/sbin/iwlist", runs[3].argv[0]);
    EXPECT_EQ(readFile("/tmp/scan.txt"), readFile("/tmp/scanned"));
    EXPECT_EQ("hostapd", runs[4].program);
    EXPECT_EQ(1, runs[4].exitStatus);
    EXPECT_TRUE(runs[4].files.empty());  // no such file yet
    EXPECT_EQ("S50telnet", runs[5].program);
    EXPECT_EQ((std::vector<std::string>{"/etc/init.d/S50telnet", "restart"}), runs[5].argv);
    EXPECT_EQ("/opt", runs[5].cwd);
    // The lease is on the dummy Wi-Fi link.
    EXPECT_NE(std::string::npos,
              CommandRunner::run({"ip", "-4", "-o", "addr", "show", "dev", "wlan0"}, 5000).output.find(
                  "192.168.50.2/24"));
}

TEST_F(SystemCommands, AHangingProgramLeavesTheCallerWithMinusOne)
{
    BoardClient::rule("udhcpc", "-i wlan0", "hang");
    sm->systemCalls().setHelperTimeouts(1500, 1500);
    const std::string m = BoardClient::mark("hang");
    EXPECT_EQ(-1, sm->systemCalls().ipcSystem("udhcpc -i wlan0"));
    EXPECT_EQ(1u, withText(log.take(), "ipcSystem, 7: Connection timed out").size());
    ASSERT_TRUE(waitUntil([&]() {
        auto runs = BoardClient::calls(BoardClient::journalSince(m), "udhcpc");
        return runs.size() == 1 && runs[0].hung;
    }));
}

// ---- the FIFO manager pipe ----

TEST_F(SystemCommands, FifoManagerPipeIsWrittenWhenSomebodyReads)
{
    ASSERT_EQ(0, sh("mkdir -p /project/bin"));
    // Nobody reads: -1 after the limit, no hang.
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(-1, sm->systemCalls().writeFifoMgr("stop"));
    EXPECT_LT(t.elapsed(), 3000);
    struct stat st;
    ASSERT_EQ(0, ::lstat("/project/bin/FIFO_MGR", &st));
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(0600u, st.st_mode & 0777);

    std::string got;
    std::thread reader([&]() {
        int fd = ::open("/project/bin/FIFO_MGR", O_RDONLY);
        char buf[64];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0)
            got.append(buf, static_cast<size_t>(n));
        ::close(fd);
    });
    EXPECT_EQ(0, sm->systemCalls().writeFifoMgr("reload 3"));
    reader.join();
    EXPECT_EQ("reload 3", got);
}

// ---- language files ----

TEST_F(SystemCommands, OnlyOfferedLanguagesNameATranslationFile)
{
    const QString dir = Singleton<PathManager>::instance()->get(PATH_TRANSLATION);
    // A file that is there is not even looked at for a locale not offered.
    const std::string planted = (dir + "/lumeria_xx_XX.qm").toStdString();
    writeFile(planted, "not a translation");
    for (const char* locale : {"xx_XX", "../../../tmp/x", ""}) {
        SCOPED_TRACE(locale);
        log.take();
        EXPECT_EQ(-1, sm->languages().loadLanguage(QString::fromLatin1(locale)));
        const auto lines = log.take();
        EXPECT_EQ(1u, withText(lines, "is not an offered language").size());
        EXPECT_TRUE(withText(lines, "Load QM File Fail").empty());
        EXPECT_EQ("437", sm->languages().codePage());
    }
    ::unlink(planted.c_str());
    EXPECT_EQ(8, LanguageService::languageTable().size());
    for (const auto& l : LanguageService::languageTable())
        EXPECT_TRUE(LanguageService::isOfferedLanguage(l.locale));
}
