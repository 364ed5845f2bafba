// The Wi-Fi password store (WifiPasswordStore) in its private file.
#include "SystemCommandsFixture.h"
#include "system/WifiPasswordStore.h"

// Saves passwords of awkward lengths and characters under awkward network names, then checks that
// each loads back unchanged, that the file stays at mode 0600 and that a typed password cannot be
// found in it. Changing, removing and looking up unknown entries follow on the same file, and the
// file is deleted twice to see an empty store.
TEST_F(SystemCommands, WifiPasswordsRoundTripInAPrivateFile)
{
    const std::string path = Singleton<PathManager>::instance()->get(PATH_WIFI_PASS_CFG).toStdString();
    ::unlink(path.c_str());
    WifiPasswordStore store;
    struct Case {
        std::string ssid;
        QString password;
    };
    const Case cases[] = {
        {"HomeNet", "password123"},
        {"Short", "abc"},
        {"Empty", ""},
        {"Four", "abcd"},
        {"Eleven", "abcdefghijk"},
        {"Blanks", "  pass word  "},
        {"Signs", "a\"b\\c=d;e#f[g]"},
        {"Wide", QString::fromUtf8("pässwörd密码")},
        {"Cafe\\xE4\\xB8\\xAD", "scanner form"},
        {"slash/in/name", "slashes"},
        {"Long", QString(63, QLatin1Char('x'))},
    };
    for (const Case& c : cases)
        store.save(c.ssid, c.password);
    // Loaded only after all the saves, so an entry damaged by a later save is noticed.
    for (const Case& c : cases) {
        const QString back = store.load(c.ssid);
        EXPECT_EQ(c.password, back) << c.ssid;
    }
    struct stat st;
    ASSERT_EQ(0, ::stat(path.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    // Not stored as typed.
    EXPECT_EQ(std::string::npos, readFile(path).find("password123"));

    store.save("HomeNet", "changed!");
    EXPECT_EQ("changed!", store.load("HomeNet"));
    store.remove("HomeNet");
    EXPECT_EQ("", store.load("HomeNet"));
    EXPECT_EQ("abc", store.load("Short"));
    EXPECT_EQ("", store.load("Unknown"));
    ASSERT_EQ(0, ::stat(path.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);

    // The first SSID follows the file's key order, not the time of saving.
    ::unlink(path.c_str());
    // Starts non-empty, so the check shows that firstSsid clears it when there is no file.
    std::string first = "x";
    store.firstSsid(first);
    EXPECT_EQ("", first);
    // Saved in reverse order on purpose: a-net comes second but must be reported first.
    store.save("b-net", "12345678");
    store.save("a-net", "12345678");
    store.firstSsid(first);
    EXPECT_EQ("a-net", first);
    // After a factory reset deleted the file: nothing.
    ::unlink(path.c_str());
    EXPECT_EQ("", store.load("a-net"));
}
