// The settings screens on the whole program on the simulated board, by taps
// through the display from the home screen: the settings menu and its
// tiles, the Update tile without a stick and a network, the cloud switch
// following the cloud, the information screen (versions, the address
// following the board's cable, the licences, a rename), the machine name
// kept whole, the language change (a translation compiled with lrelease from
// a small fixture) and its failures, and the factory reset's files.
#include <gtest/gtest.h>

#include "shell/Application.h"
#include "BoardClient.h"
#include "remote/CloudBridge.h"
#include "BoardLan.h"
#include "uikit/CheckBox.h"
#include "DisplayTaps.h"
#include "screens/settings/FactoryResetWidget.h"
#include "uikit/HLLabel.h"
#include "remote/ICloud.h"
#include "uikit/ImageButton.h"
#include "uikit/InputWidget.h"
#include "screens/settings/LanguageWidget.h"
#include "core/MachineConfig.h"
#include "screens/settings/MachineInfoWidget.h"
#include "screens/settings/MachineNameWidget.h"
#include "screens/settings/MainSetting.h"
#include "shell/MainWindow.h"
#include "shell/StickPresenter.h"
#include "shell/WindowScreenStack.h"
#include "uikit/NativeButton.h"
#include "core/PathManager.h"
#include "PortClient.h"
#include "PrintFileFixtures.h"
#include "support/UsedPrinter.h"
#include "uikit/PopupDialog.h"
#include "uikit/RotatableWidget.h"
#include "ShellTestSupport.h"
#include "core/Singleton.h"
#include "uikit/StatusBar.h"
#include "ProgramAtHome.h"
#include "system/WorkThread.h"
#include "uikit/WrapLabel.h"
#include "system/LanguageService.h"
#include "system/MachineNameNotice.h"
#include "system/NetworkState.h"
#include "system/UsbStickPath.h"
#include "system/VersionInfo.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace {
char arg0[] = "printer";
char* argvPlain[] = {arg0, nullptr};

// The cloud client as the window sees it: online when the test says so;
// the switch's relays are recorded.
class SwitchCloud : public ICloud {
public:
    std::vector<std::string> calls;
    bool connected = false;
    int connect() override
    {
        calls.push_back("connect");
        return 0;
    }
    int disconnect() override
    {
        calls.push_back("disconnect");
        return 0;
    }
    bool isConnected() override { return connected; }
    int syncLocalPrinterStatus(int) override { return 0; }
    int syncPrintProgress(int, int, float, float) override { return 0; }
};

QList<PopupDialog*> shownPopups()
{
    QList<PopupDialog*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<PopupDialog*>(w))
            if (d->isVisible())
                out << d;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* d = qobject_cast<PopupDialog*>(w))
            if (d->isVisible() && !out.contains(d))
                out << d;
    return out;
}

QString popupText(PopupDialog* d)
{
    auto* l = d ? d->findChild<QLabel*>(QStringLiteral("popupText")) : nullptr;
    return l ? l->text() : QString();
}

PopupDialog* popupSaying(const QString& text)
{
    for (PopupDialog* d : shownPopups())
        if (popupText(d) == text)
            return d;
    return nullptr;
}

// Runs the event loop for a while (windows in which nothing must happen).
void spinFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}


// A translation of a few texts of the settings screens (Japanese).
const char* const kJapaneseTs = R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context><name>MainSetting</name>
  <message><source>Info</source><translation>情報</translation></message>
  <message><source>Language</source><translation>言語</translation></message>
</context>
<context><name>MachineInfoWidget</name>
  <message><source>About</source><translation>について</translation></message>
</context>
<context><name>MachineNameWidget</name>
  <message><source>Enter a new name:</source><translation>新しい名前:</translation></message>
</context>
<context><name>LanguageWidget</name>
  <message><source>Failed to change language.</source><translation>言語を変更できません。</translation></message>
</context>
</TS>
)";

std::string generalJson()
{
    return readFile("/data/etc/General.json");
}

class SettingsScreens : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
        ASSERT_EQ("ok", BoardClient::command("height 8000"));
        installVme(0);
        freshFilm();
        MainSetting::resetLastSeenOnline();
        CloudBridge::setFactory([this] {
            cloud = new SwitchCloud();
            return cloud;
        });
    }
    void start()
    {
        app = std::make_unique<Application>(argc, argvPlain);
        w = app->mainWindow();
        w->setVisible(true);
        ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_MAIN && w->screens().topWidget()->isVisible(); }, 60000));
        ASSERT_NE(cloud, nullptr);
    }
    void TearDown() override
    {
        app.reset();
        CloudBridge::setFactory(nullptr);
    }

    int topType() const { return w->screens().topWidget() ? int(w->screens().topWidget()->widgetType()) : -1; }
    template <class T>
    T* top() const
    {
        return qobject_cast<T*>(w->screens().topWidget());
    }
    template <class T>
    T* open() const
    {
        for (QWidget* s : w->findChildren<T*>())
            if (auto* t = qobject_cast<T*>(s))
                return t;
        return nullptr;
    }
    QGraphicsView* display() const { return w->scene()->view(); }
    MachineConfig* config() const { return Singleton<MachineConfig>::instance(); }

    void settle() { taps::settle(); }
    void request(WidgetType type)
    {
        w->screens().slot_widgetChanged(type, QString());
        ASSERT_TRUE(waitFor([&] { return topType() == int(type) && w->screens().topWidget()->isEnabled(); }, 20000));
        settle();
    }
    // A finger's tap at a point of a control; true when the control took it.
    bool tapAt(QAbstractButton* b, QPoint local, std::string* why = nullptr)
    {
        return taps::tapOn(display(), b, local, why);
    }
    QAbstractButton* control(QWidget* surface, const char* name) { return taps::control(surface, name); }
    void tap(QWidget* surface, const char* name) { taps::tapNamed(display(), surface, name); }
    void tapTop(const char* name) { tap(w->screens().topWidget(), name); }
    void tapUntil(const char* name, int type)
    {
        tapTop(name);
        ASSERT_TRUE(waitFor([&] { return topType() == type && w->screens().topWidget()->isEnabled(); }, 20000)) << name;
        settle();
    }
    // Home, then the settings tile of the home screen.
    void openSettings()
    {
        request(WIDGET_MAIN);
        tapUntil("home.system", WIDGET_MAIN_SETTING);
    }
    QString tileText(QWidget* screen, const char* tile)
    {
        auto* l = screen->findChild<WrapLabel*>(QLatin1String(tile) + QStringLiteral(".text"));
        return l ? l->text() : QStringLiteral("(no label)");
    }
    void shot(const char* name)
    {
        settle();
        QDir().mkpath(QStringLiteral(SETTINGS_SHOTS_DIR));
        display()->grab().save(QStringLiteral(SETTINGS_SHOTS_DIR "/%1.png").arg(QLatin1String(name)));
    }
    // The question shown (the newest yes/no popup), nullptr without one.
    static PopupDialog* yesNoPopup()
    {
        PopupDialog* question = nullptr;
        for (PopupDialog* d : shownPopups())
            if (d->kind() == POPUP_YES_NO)
                question = d;
        return question;
    }
    // Types on the on-screen keyboard: letters and blanks.
    void type(const QString& text)
    {
        for (QChar c : text) {
            if (c == QLatin1Char(' '))
                tapTop("kbSpace");
            else
                tapTop(QByteArray("kbKey_").append(c.toLatin1()).constData());
        }
    }

    int argc = 1;
    std::unique_ptr<Application> app;
    MainWindow* w = nullptr;
    SwitchCloud* cloud = nullptr;
};

}  // namespace

// The settings menu from the home screen: every tile takes a tap in its
// middle and opens its screen, whose back button returns; the cloud tile's
// tap reaches the switch, which relays to the cloud client.
TEST_F(SettingsScreens, MenuTilesOpenTheirScreensAndComeBack)
{
    start();
    openSettings();
    shot("settings");
    EXPECT_EQ(w->screens().topWidget()->titleLabel()->text(), "");
    const std::vector<std::pair<const char*, WidgetType>> tiles = {
        {"settings.info", WIDGET_MACHINE_INFO},
        {"settings.service", WIDGET_STATUS_INFO},
        {"settings.language", WIDGET_LANGUAGE},
        {"settings.machineName", WIDGET_MACHINE_NAME},
    };
    for (const auto& t : tiles) {
        SCOPED_TRACE(t.first);
        tapUntil(t.first, t.second);
        tapUntil("btnBack", WIDGET_MAIN_SETTING);
    }
    const std::map<std::string, QString> texts = {{"settings.info", "Info"},
                                                  {"settings.service", "Service"},
                                                  {"settings.language", "Language"},
                                                  {"settings.update", "Update"},
                                                  {"settings.machineName", "Machine Name"},
                                                  {"settings.cloudTile", "Cloud"}};
    for (const auto& t : texts)
        EXPECT_EQ(tileText(w->screens().topWidget(), t.first.c_str()), t.second) << t.first;

    // The switch lies over the whole cloud tile: a tap near its right end
    // turns it on and the window asks the cloud to connect.
    auto* sw = top<MainSetting>()->cloudSwitch();
    auto* cloudTile = control(w->screens().topWidget(), "settings.cloudTile");
    ASSERT_EQ(sw->geometry(), cloudTile->geometry());
    std::string why;
    ASSERT_TRUE(tapAt(sw, QPoint(sw->width() - 20, sw->height() / 2), &why)) << why;
    EXPECT_TRUE(sw->isChecked());
    EXPECT_EQ(cloud->calls, std::vector<std::string>{"connect"});

    tapUntil("btnBack", WIDGET_MAIN);
}

// The Update tile: neither a stick nor a network gives the 500 ms message
// (naming the network only when the interface flag is set) and the screen
// stays; with the board's stick plugged it opens the update screen.
TEST_F(SettingsScreens, UpdateTileWithoutStickOrNetwork)
{
    const std::string media = BoardClient::stickMedia("sdb1");
    ASSERT_FALSE(media.empty());
    start();
    ASSERT_TRUE(waitFor([&] { return w->stickPresenter().monitor() != nullptr && monitorListens(); }));
    ASSERT_TRUE(programSystem().network().ipAddress().isEmpty());
    for (bool flag : {true, false}) {
        config()->EthInterfaceUIFlag = flag;
        openSettings();
        const QString text = flag ? QStringLiteral("No network or udisk was detected")
                                  : QStringLiteral("USB drive not found");
        tapTop("settings.update");
        QPointer<PopupDialog> message;
        ASSERT_TRUE(waitFor([&] { return (message = popupSaying(text)) != nullptr; }, 5000)) << text.toStdString();
        if (flag)
            shot("settings-update-no-stick");
        EXPECT_EQ(message->kind(), POPUP_MESSAGE);
        EXPECT_TRUE(waitFor([&] { return message.isNull() || !message->isVisible(); }, 5000)) << "message stays";
        EXPECT_EQ(topType(), int(WIDGET_MAIN_SETTING));
    }
    config()->EthInterfaceUIFlag = true;

    ASSERT_EQ("ok", BoardClient::plugStick("sdb1"));
    ASSERT_TRUE(waitFor([] { return !programSystem().usbStick().usbPath().isEmpty(); }, 20000));
    request(WIDGET_MAIN);
    openSettings();
    tapUntil("settings.update", WIDGET_UPDATE);
}

// The cloud switch follows the cloud: opened while online it shows the
// registration code checked and relays nothing; the cloud going offline
// unchecks it, empties it and relays the switch-off; back online it is
// checked with the code again.
TEST_F(SettingsScreens, CloudSwitchFollowsTheCloud)
{
    start();
    writeFile("/data/etc/KVCloudRegCode.txt", "ABC123\nsecond line\n");
    cloud->connected = true;
    openSettings();
    auto* sw = top<MainSetting>()->cloudSwitch();
    EXPECT_TRUE(sw->isChecked());
    EXPECT_EQ(sw->text(), "ABC123");
    shot("settings-cloud-online");
    // The first check sees the state the screen opened with: still nothing
    // relayed.
    EXPECT_TRUE(waitFor([] { return MainSetting::lastSeenOnline(); }, 5000));
    EXPECT_TRUE(cloud->calls.empty());

    cloud->connected = false;
    ASSERT_TRUE(waitFor([&] { return !sw->isChecked(); }, 5000));
    EXPECT_EQ(sw->text(), "");
    EXPECT_EQ(cloud->calls, std::vector<std::string>{"disconnect"});

    cloud->connected = true;
    ASSERT_TRUE(waitFor([&] { return sw->isChecked(); }, 5000));
    EXPECT_EQ(sw->text(), "ABC123");
    EXPECT_EQ(cloud->calls, (std::vector<std::string>{"disconnect", "connect"}));

    // A settings screen built later starts from the state last seen: the
    // cloud already online gives no relay.
    tapUntil("btnBack", WIDGET_MAIN);
    openSettings();
    sw = top<MainSetting>()->cloudSwitch();
    EXPECT_TRUE(sw->isChecked());
    spinFor(1200);
    EXPECT_EQ(cloud->calls.size(), 2u);
}

// The information screen: type, name, serial, the version line of every
// installed part with the FPGA's answer, the address following the board's
// cable (hidden without the interface flag), the licences, and tiles 0-4
// doing nothing.
TEST_F(SettingsScreens, InformationScreen)
{
    EXPECT_EQ(MachineInfoWidget::versionLine("1.2.3", "1.3", "123", "1.0.0", "4.0.0"), "S1.2.3 C1.3 K123L1.0.0H4.0.0");
    EXPECT_EQ(MachineInfoWidget::addressLine("192.168.50.2"), "192.168.50.2 :8899");
    EXPECT_EQ(MachineInfoWidget::addressLine(""), "");

    start();
    openSettings();
    tapUntil("settings.info", WIDGET_MACHINE_INFO);
    QWidget* info = w->screens().topWidget();
    SystemManager* sm = &programSystem();
    EXPECT_EQ(tileText(info, "info.machineType"), QString::fromStdString(config()->MachineType.get()));
    EXPECT_EQ(tileText(info, "info.machineName"), QString::fromStdString(config()->MachineName.get()));
    EXPECT_EQ(tileText(info, "info.serial"), QString::fromStdString(config()->machineSelrial.get()));
    const QString version = tileText(info, "info.version");
    const QString control = sm->versions().controlVersion(false);
    EXPECT_NE(control, "ERR") << "the FPGA simulator answers its version";
    EXPECT_EQ(version, MachineInfoWidget::versionLine(sm->versions().firmwareVersion(), control, sm->versions().kernelVersion(),
                                                      sm->versions().libraryVersion(), sm->versions().hardwareVersion()));
    EXPECT_TRUE(QRegExp(QStringLiteral("S.* C.* K.*L.*H.*")).exactMatch(version)) << version.toStdString();
    EXPECT_EQ(tileText(info, "info.about"), "About");

    // No network: the address is empty; the cable plugged in gives the
    // lease's address with the command port at once; pulled, it empties.
    auto* address = info->findChild<WrapLabel*>(QStringLiteral("info.address.text"));
    ASSERT_NE(address, nullptr);
    EXPECT_TRUE(address->isVisible());
    EXPECT_EQ(address->text(), "");
    ASSERT_TRUE(BoardLan::cable(true));
    const QString expected = QString::fromStdString(BoardLan::boardAddress()) + QStringLiteral(" :8899");
    ASSERT_TRUE(waitFor([&] { return address->text() == expected; }, 60000)) << address->text().toStdString();
    // The address popup of the new network goes by itself.
    waitFor([] { return shownPopups().isEmpty(); }, 10000);
    shot("machine-info");
    ASSERT_TRUE(BoardLan::cable(false));
    ASSERT_TRUE(waitFor([&] { return address->text().isEmpty(); }, 20000)) << address->text().toStdString();

    // Tiles 0 to 4 do nothing; About shows the licences of the libraries the
    // program is built with, and OK closes them.
    for (const char* tile : {"info.machineType", "info.machineName", "info.serial", "info.version", "info.address"}) {
        tapTop(tile);
        EXPECT_TRUE(shownPopups().isEmpty()) << tile;
        EXPECT_EQ(topType(), int(WIDGET_MACHINE_INFO)) << tile;
    }
    tapTop("info.about");
    PopupDialog* licences = nullptr;
    ASSERT_TRUE(waitFor([&] {
        for (PopupDialog* d : shownPopups())
            if (d->kind() == POPUP_LICENSES)
                licences = d;
        return licences != nullptr;
    }));
    const QString text = licences->licenceText()->toPlainText();
    for (const char* library : {"Qt 5", "cairo", "librsvg", "zlib", "libcurl", "JsonCpp", "Clipper", "Boost",
                                "libqrencode", "OpenSSL"})
        EXPECT_TRUE(text.contains(QLatin1String(library))) << library;
    shot("machine-info-licences");
    QPointer<PopupDialog> guard(licences);
    tap(licences, "licenceOk");
    EXPECT_TRUE(waitFor([&] { return guard.isNull() || !guard->isVisible(); }, 5000));

    // Without the interface flag the address text is hidden, the tile stays.
    config()->EthInterfaceUIFlag = false;
    tapUntil("btnBack", WIDGET_MAIN_SETTING);
    tapUntil("settings.info", WIDGET_MACHINE_INFO);
    EXPECT_FALSE(w->screens().topWidget()->findChild<WrapLabel*>(QStringLiteral("info.address.text"))->isVisible());
    EXPECT_TRUE(w->screens().topWidget()->findChild<QAbstractButton*>(QStringLiteral("info.address"))->isVisible());
    config()->EthInterfaceUIFlag = true;
}

// The machine name: the keyboard opens with the current name; a long name
// typed is shown elided but stored whole; the open information screen and
// the status bar follow; back without OK stores nothing; the keyboard's back
// key restores the previous text.
TEST_F(SettingsScreens, MachineNameKeptWholeAndFollowed)
{
    start();
    openSettings();
    tapUntil("settings.info", WIDGET_MACHINE_INFO);
    QPointer<MachineInfoWidget> info = top<MachineInfoWidget>();
    // The name screen above the open information screen.
    request(WIDGET_MACHINE_NAME);
    ASSERT_FALSE(info.isNull());
    auto* nameScreen = top<MachineNameWidget>();
    auto* button = nameScreen->findChild<NativeButton*>(QStringLiteral("name.edit"));
    const QString before = QString::fromStdString(config()->MachineName.get());
    EXPECT_EQ(button->text(), before);
    EXPECT_EQ(nameScreen->findChild<HLLabel*>(QStringLiteral("name.prompt"))->text(), "Enter a new name:");
    shot("machine-name");

    tapUntil("name.edit", WIDGET_INPUT);
    EXPECT_EQ(top<InputWidget>()->text(), before);
    const QString added = QStringLiteral(" in the basement lab next to the long window");
    type(added);
    tapUntil("kbOk", WIDGET_MACHINE_NAME);
    const QString whole = before + added;
    EXPECT_NE(button->text(), whole);
    EXPECT_TRUE(button->text().endsWith(QChar(0x2026))) << button->text().toStdString();
    EXPECT_EQ(generalJson().find(whole.toStdString()), std::string::npos) << "nothing stored before OK";

    QSignalSpy renamed(&programSystem().machineName(), &MachineNameNotice::sig_machineNameChange);
    tapTop("name.ok");
    ASSERT_EQ(renamed.count(), 1);
    EXPECT_EQ(renamed.at(0).at(0).toString(), whole);
    EXPECT_NE(generalJson().find("\"MachineName\" : \"" + whole.toStdString() + "\""), std::string::npos)
        << generalJson();
    ASSERT_FALSE(info.isNull());
    EXPECT_EQ(tileText(info, "info.machineName"), whole);

    // Typed, then left by the keyboard's back key: the button shows the
    // name it had; back without OK leaves General.json as it was.
    const std::string stored = generalJson();
    tapUntil("name.edit", WIDGET_INPUT);
    type(QStringLiteral("xyz"));
    tapUntil("kbBack", WIDGET_MACHINE_NAME);
    EXPECT_EQ(top<MachineNameWidget>()->inputText(), whole);
    tapUntil("name.edit", WIDGET_INPUT);
    tapTop("kbDelete");
    tapUntil("kbOk", WIDGET_MACHINE_NAME);
    tapUntil("btnBack", WIDGET_MAIN_SETTING);
    EXPECT_EQ(generalJson(), stored);
}

// What a text shows on a button the style draws (a push button, a check
// box): "&&" shows "&", and a single "&" is taken away and underlines the
// character after it.
QString styleShows(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

// A label shows its text as it stands: no markup taken as rich text, no
// mnemonic (a label has one only with a buddy).
bool labelShowsLiterally(QLabel* l)
{
    if (l->buddy())
        return false;
    return l->textFormat() == Qt::PlainText || (l->textFormat() == Qt::AutoText && !Qt::mightBeRichText(l->text()));
}

// A name with an ampersand and with markup: the name screen's button, the
// information screen's tile and the keyboard show it as typed, no
// character underlined or taken away, no markup applied; the name screen's
// OK button shows its whole image.
TEST_F(SettingsScreens, AMachineNameIsShownAsItStands)
{
    const QString name = QStringLiteral("My Tessel $&x <b>y</b>");
    start();
    config()->MachineName = name.toStdString();
    openSettings();
    tapUntil("settings.info", WIDGET_MACHINE_INFO);
    auto* tile = w->screens().topWidget()->findChild<WrapLabel*>(QStringLiteral("info.machineName.text"));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->text(), name);
    EXPECT_TRUE(labelShowsLiterally(tile));
    tapUntil("btnBack", WIDGET_MAIN_SETTING);

    tapUntil("settings.machineName", WIDGET_MACHINE_NAME);
    auto* button = top<MachineNameWidget>()->findChild<NativeButton*>(QStringLiteral("name.edit"));
    ASSERT_NE(button, nullptr);
    shot("machine-name-ampersand");
    EXPECT_EQ(styleShows(button->text()), name) << button->text().toStdString();
    EXPECT_TRUE(QKeySequence::mnemonic(button->text()).isEmpty()) << "a character of the name is underlined";
    auto* ok = top<MachineNameWidget>()->findChild<ImageButton*>(QStringLiteral("name.ok"));
    ASSERT_NE(ok, nullptr);
    EXPECT_LE(ok->normalPixmap().height(), ok->height()) << "the OK button's image is cut";
    EXPECT_LE(ok->normalPixmap().width(), ok->width()) << "the OK button's image is cut";

    // The keyboard shows it as it stands too, and OK keeps it whole.
    tapUntil("name.edit", WIDGET_INPUT);
    EXPECT_EQ(top<InputWidget>()->text(), name);
    tapUntil("kbOk", WIDGET_MACHINE_NAME);
    EXPECT_EQ(styleShows(button->text()), name);
    QSignalSpy renamed(&programSystem().machineName(), &MachineNameNotice::sig_machineNameChange);
    tapTop("name.ok");
    ASSERT_EQ(renamed.count(), 1);
    EXPECT_EQ(renamed.at(0).at(0).toString(), name);
    EXPECT_EQ(config()->MachineName.get(), name.toStdString());
}

// The language screen: eight languages on one page, the current one
// marked; a language with its translation is loaded, retranslates the open
// screens and is saved; a missing or damaged translation shows the failure
// in the language still in use, which stays loaded, marked and saved.
TEST_F(SettingsScreens, LanguageChangeRetranslatesAndFailuresKeepTheCurrentOne)
{
    TempDir translations;
    writeFile(translations.path() + "/lumeria_ja_JP.ts", kJapaneseTs);
    QProcess lrelease;
    lrelease.start(QStringLiteral("lrelease"),
                   {QString::fromStdString(translations.path() + "/lumeria_ja_JP.ts"), QStringLiteral("-qm"),
                    QString::fromStdString(translations.path() + "/lumeria_ja_JP.qm")});
    ASSERT_TRUE(lrelease.waitForFinished(60000));
    ASSERT_EQ(lrelease.exitCode(), 0) << lrelease.readAllStandardError().toStdString();
    writeFile(translations.path() + "/lumeria_fr_FR.qm", "not a translation");

    start();
    Singleton<PathManager>::instance()->set(PATH_TRANSLATION, QString::fromStdString(translations.path()));
    openSettings();
    QPointer<MainSetting> settings = top<MainSetting>();
    // The information screen stays open below the language screen.
    tapUntil("settings.info", WIDGET_MACHINE_INFO);
    QPointer<MachineInfoWidget> info = top<MachineInfoWidget>();
    request(WIDGET_LANGUAGE);
    ASSERT_FALSE(info.isNull());
    auto* screen = top<LanguageWidget>();
    const QStringList names = {"简体中文", "English", "日本語", "Deutsch", "español", "italiano", "En français",
                               "português"};
    for (int i = 0; i < 9; ++i) {
        ImageButton* item = screen->item(i);
        if (i < names.size()) {
            EXPECT_TRUE(item->isVisible()) << i;
            EXPECT_EQ(item->text(), names[i]) << i;
            EXPECT_EQ(item->isEnabled(), names[i] != "English") << i;
        } else {
            EXPECT_FALSE(item->isVisible());
        }
    }
    EXPECT_EQ(screen->findChild<HLLabel*>(QStringLiteral("language.page"))->text(), "1 / 1");
    EXPECT_FALSE(screen->findChild<QAbstractButton*>(QStringLiteral("language.previous"))->isEnabled());
    EXPECT_FALSE(screen->findChild<QAbstractButton*>(QStringLiteral("language.next"))->isEnabled());
    shot("language");

    // 日本語: loaded, saved, the open settings screen retranslated, its
    // item marked.
    tapTop("language.item2");
    ASSERT_TRUE(waitFor([&] { return generalJson().find("\"Language\" : \"ja_JP\"") != std::string::npos; }))
        << generalJson();
    EXPECT_EQ(programSystem().languages().language(), "ja_JP");
    ASSERT_FALSE(settings.isNull());
    EXPECT_TRUE(waitFor([&] { return tileText(settings, "settings.info") == "情報"; }, 5000))
        << tileText(settings, "settings.info").toStdString();
    EXPECT_EQ(tileText(settings, "settings.language"), "言語");
    ASSERT_FALSE(info.isNull());
    EXPECT_EQ(tileText(info, "info.about"), "について");
    EXPECT_FALSE(screen->item(2)->isEnabled());
    EXPECT_TRUE(screen->item(1)->isEnabled());
    EXPECT_EQ(screen->currentLanguage(), "ja_JP");

    // Deutsch has no translation, français a damaged one: the failure is
    // told in Japanese, Japanese stays loaded, marked and saved.
    for (const char* item : {"language.item3", "language.item6"}) {
        SCOPED_TRACE(item);
        const std::string saved = generalJson();
        tapTop(item);
        PopupDialog* failed = nullptr;
        ASSERT_TRUE(waitFor([&] { return (failed = popupSaying(QStringLiteral("言語を変更できません。"))); }, 5000));
        EXPECT_EQ(failed->kind(), POPUP_OK);
        EXPECT_EQ(generalJson(), saved);
        EXPECT_EQ(programSystem().languages().language(), "ja_JP");
        EXPECT_EQ(screen->currentLanguage(), "ja_JP");
        EXPECT_FALSE(screen->item(2)->isEnabled());
        EXPECT_TRUE(screen->item(3)->isEnabled());
        EXPECT_TRUE(screen->item(6)->isEnabled());
        EXPECT_EQ(tileText(settings, "settings.info"), "情報");
        if (std::string(item) == "language.item3")
            shot("language-failed");
        QPointer<PopupDialog> guard(failed);
        tap(failed, "popupButtonI");
        waitFor([&] { return guard.isNull() || !guard->isVisible(); }, 5000);
    }

    // English: no file needed; every text back in English, saved.
    tapTop("language.item1");
    ASSERT_TRUE(waitFor([&] { return generalJson().find("\"Language\" : \"en_US\"") != std::string::npos; }));
    EXPECT_TRUE(waitFor([&] { return tileText(settings, "settings.info") == "Info"; }, 5000));
    EXPECT_EQ(tileText(info, "info.about"), "About");
    EXPECT_FALSE(screen->item(1)->isEnabled());

    // A configured language outside the table marks nothing and names no
    // file.
    config()->Language = "../../tmp/x";
    tapUntil("btnBack", WIDGET_MAIN_SETTING);
    tapUntil("settings.language", WIDGET_LANGUAGE);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(top<LanguageWidget>()->item(i)->isEnabled()) << i;
    EXPECT_EQ(top<LanguageWidget>()->findChild<HLLabel*>(QStringLiteral("language.page"))->text(), "1 / 1");
    EXPECT_NE(programSystem().languages().loadLanguage(QStringLiteral("../../tmp/x")), 0);
}

// The factory reset: "No" changes nothing; "Yes" runs the steps with the
// slider at 10, 30, 60, 90 and 100 (the user cannot move it), back disabled
// meanwhile. Read back from the files afterwards: the user's settings are
// their defaults again (language, machine name, Wi-Fi switch, key tone, the
// hotspot's name and password), the Wi-Fi passwords, the Wi-Fi
// configuration, "config" and the registration code are gone, the models
// stay unless ticked, and the printer no longer finds a network to join;
// the factory calibration and the service settings are kept byte for byte.
// The running program follows: English again, the default name announced.
TEST_F(SettingsScreens, FactoryResetErasesWhatTheUserLeft)
{
    // An (empty) Italian translation, so a language other than English is
    // loaded before the reset.
    TempDir translations;
    writeFile(translations.path() + "/lumeria_it_IT.qm",
              std::string("\x3c\xb8\x64\x18\xca\xef\x9c\x95\xcd\x21\x1c\xbf\x60\xa1\xbd\xdd", 16));
    start();
    Singleton<PathManager>::instance()->set(PATH_TRANSLATION, QString::fromStdString(translations.path()));
    SystemManager* sm = &programSystem();
    QStringList announced;
    QObject::connect(&sm->machineName(), &MachineNameNotice::sig_machineNameChange, [&](const QString& n) { announced << n; });

    // What the factory set: calibration, serial, counters, service flags.
    factorySettings(*config());
    const std::vector<std::string> factory = {"/data/etc/PrinterConfig.json", "/data/etc/Serial",
                                              "/data/etc/UsedTime.json", "/data/etc/LightIntensitySTA.json",
                                              "/data/etc/PrintingPara.json", "/data/etc/hotspot-default.cfg"};
    std::map<std::string, std::string> factoryText;
    for (const std::string& f : factory) {
        ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(f))) << f;
        factoryText[f] = readFile(f);
    }

    // What a user left.
    const auto userLeaves = [&] {
        ASSERT_EQ(sm->languages().loadLanguage(QStringLiteral("it_IT")), 0);
        config()->Language = std::string("it_IT");
        userSettings(*config(), "/data/etc");
        writeFile("/data/model/x.svgx", "model");
    };
    userLeaves();
    ASSERT_FALSE(WorkThread::storedWifiSsid(QStringLiteral("/data/etc/wifi.cfg")).isEmpty());
    const std::vector<std::string> erased = {"/data/etc/wifipass.cfg", "/data/etc/wifi.cfg", "/data/etc/config",
                                             "/data/etc/KVCloudRegCode.txt"};

    openSettings();
    request(WIDGET_FACTORY_RESET);
    auto* reset = top<FactoryResetWidget>();
    QSlider* slider = reset->slider();
    EXPECT_FALSE(slider->isEnabled());
    shot("factory-reset");

    // No: nothing changes.
    const std::string generalBefore = generalJson();
    tapTop("reset.start");
    PopupDialog* question = nullptr;
    ASSERT_TRUE(waitFor([&] { return (question = yesNoPopup()) != nullptr; }));
    shot("factory-reset-question");
    tap(question, "popupButtonII");
    spinFor(2500);
    EXPECT_EQ(slider->value(), 0);
    for (const std::string& f : erased)
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(f))) << f;
    EXPECT_EQ(generalJson(), generalBefore);
    EXPECT_EQ(sm->languages().language(), "it_IT");

    for (bool tick : {false, true}) {
        SCOPED_TRACE(tick ? "models ticked" : "models kept");
        if (tick) {
            userLeaves();
            tapUntil("btnBack", WIDGET_MAIN_SETTING);
            request(WIDGET_FACTORY_RESET);
            reset = top<FactoryResetWidget>();
            slider = reset->slider();
            tapTop("reset.models");
            ASSERT_TRUE(reset->findChild<CheckBox*>(QStringLiteral("reset.models"))->isChecked());
        }
        announced.clear();
        std::vector<int> values;
        QObject::connect(slider, &QSlider::valueChanged, [&](int v) { values.push_back(v); });
        tapTop("reset.start");
        question = nullptr;
        ASSERT_TRUE(waitFor([&] { return (question = yesNoPopup()) != nullptr; }));
        tap(question, "popupButtonI");
        ASSERT_TRUE(waitFor([&] { return !reset->backButton()->isEnabled(); }, 5000));
        EXPECT_FALSE(reset->findChild<CheckBox*>(QStringLiteral("reset.models"))->isEnabled());
        ASSERT_TRUE(waitFor([&] { return slider->value() == 90; }, 30000));
        EXPECT_FALSE(reset->backButton()->isEnabled());
        ASSERT_TRUE(waitFor([&] { return slider->value() == 100 && reset->backButton()->isEnabled(); }, 10000));
        EXPECT_EQ(values, (std::vector<int>{10, 30, 60, 90, 100}));
        EXPECT_FALSE(slider->isEnabled());
        for (const std::string& f : erased)
            EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(f))) << f;
        EXPECT_TRUE(WorkThread::storedWifiSsid(QStringLiteral("/data/etc/wifi.cfg")).isEmpty());
        EXPECT_EQ(QFileInfo::exists(QStringLiteral("/data/model/x.svgx")), !tick);

        // The files read back as the program reads them at its next start.
        MachineConfig stored;
        ASSERT_EQ(stored.loadGeneral("/data/etc/General.json"), 0);
        ASSERT_EQ(stored.loadWiFiConfig("/data/etc/WiFiConfig.json"), 0);
        MachineConfig defaults;
        EXPECT_EQ(stored.Language.get(), defaults.Language.get());
        EXPECT_EQ(stored.MachineName.get(), defaults.MachineName.get());
        EXPECT_EQ(stored.WifiFlag, defaults.WifiFlag);
        EXPECT_EQ(stored.KeyToneFlag, defaults.KeyToneFlag);
        EXPECT_EQ(stored.HotspotSSID.get(), "");
        EXPECT_EQ(stored.HotspotPWD.get(), "");
        const std::string wifiConfig = readFile("/data/etc/WiFiConfig.json");
        EXPECT_EQ(wifiConfig.find("hotspot-secret"), std::string::npos) << wifiConfig;
        EXPECT_EQ(wifiConfig.find("Tessel-AP"), std::string::npos) << wifiConfig;
        // The service settings of General.json stay.
        EXPECT_TRUE(stored.TestNetFlag);
        EXPECT_TRUE(stored.DoorFlag);
        EXPECT_EQ(stored.CloudServerAddr.get(), "https://cloud.example.net");
        EXPECT_EQ(stored.MachineType.get(), config()->MachineType.get());
        // The factory's files are untouched.
        for (const std::string& f : factory)
            EXPECT_EQ(readFile(f), factoryText[f]) << f;
        EXPECT_EQ(config()->machineSelrial.get(), "SN-TEST-7");
        EXPECT_EQ(config()->XScale, 10050u);

        // The running program: English, the default name everywhere.
        EXPECT_EQ(sm->languages().language(), "en_US");
        EXPECT_EQ(config()->Language.get(), "en_US");
        EXPECT_EQ(config()->MachineName.get(), defaults.MachineName.get());
        EXPECT_EQ(announced, QStringList{QString::fromStdString(defaults.MachineName.get())});
    }
}

// The factory reset on a printer whose settings files cannot be written (a
// folder stands where the writer puts its new text before it replaces a
// file): the reset runs its steps as always, but the screen ends on the
// failure, never on "Factory reset complete", and the log names the file
// instead of claiming the settings were reset.
TEST_F(SettingsScreens, FactoryResetWhoseSettingsCannotBeSavedSaysItFailed)
{
    start();
    userSettings(*config(), "/data/etc");
    for (const char* blocked : {"/data/etc/General.json.tmp", "/data/etc/WiFiConfig.json.tmp"})
        ASSERT_TRUE(QDir().mkpath(QString::fromLatin1(blocked) + QStringLiteral("/in-the-way"))) << blocked;
    const std::string generalBefore = generalJson();

    openSettings();
    request(WIDGET_FACTORY_RESET);
    auto* reset = top<FactoryResetWidget>();
    auto* title = reset->findChild<HLLabel*>(QStringLiteral("reset.title"));
    ASSERT_NE(title, nullptr);
    std::vector<int> values;
    QObject::connect(reset->slider(), &QSlider::valueChanged, [&](int v) { values.push_back(v); });
    tapTop("reset.start");
    PopupDialog* question = nullptr;
    ASSERT_TRUE(waitFor([&] { return (question = yesNoPopup()) != nullptr; }));
    tap(question, "popupButtonI");
    ASSERT_TRUE(waitFor([&] { return reset->slider()->value() == 100 && reset->backButton()->isEnabled(); }, 30000));
    EXPECT_EQ(values, (std::vector<int>{10, 30, 60, 90, 100}));
    EXPECT_EQ(title->text().toStdString(), "Factory reset failed: files could not be written");
    shot("factory-reset-failed");

    EXPECT_EQ(generalJson(), generalBefore);
    EXPECT_FALSE(logHas("Factory reset: settings back to their defaults"));
    EXPECT_FALSE(logHas("Factory reset: passwords erased"));
    EXPECT_TRUE(logHas("Factory reset: /data/etc/General.json could not be saved"));
    EXPECT_TRUE(logHas("Factory reset: /data/etc/WiFiConfig.json could not be saved"));
}

// The factory reset with the model erase, then at once what a user does
// next: the title says what the reset is doing and that it is complete; the
// print queue and the history are empty folders, and a slicer's upload over
// the command port lands in the queue (no restart in between).
TEST_F(SettingsScreens, UploadRightAfterAFactoryResetWithTheModelErase)
{
    start();
    writeFile("/data/model/old.svgx", "model");
    writeFile("/data/model-history/done.svgx", "model");
    // On a network the command server listens: a fixed address here.
    programSystem().network().setNetStatus(QStringLiteral("10.33.23.230"), NET_TYPE_ETH_STATIC);

    openSettings();
    request(WIDGET_FACTORY_RESET);
    auto* reset = top<FactoryResetWidget>();
    tapTop("reset.models");
    auto* title = reset->findChild<HLLabel*>(QStringLiteral("reset.title"));
    ASSERT_NE(title, nullptr);
    QStringList titles;
    QObject::connect(reset->slider(), &QSlider::valueChanged, [&](int) { titles << title->text(); });
    tapTop("reset.start");
    PopupDialog* question = nullptr;
    ASSERT_TRUE(waitFor([&] { return (question = yesNoPopup()) != nullptr; }));
    tap(question, "popupButtonI");
    ASSERT_TRUE(waitFor([&] { return !reset->backButton()->isEnabled(); }, 5000));
    EXPECT_EQ(title->text().toStdString(), "Erasing the Wi-Fi passwords ...");
    ASSERT_TRUE(waitFor([&] { return reset->slider()->value() == 100; }, 30000));
    EXPECT_EQ(titles.join(QLatin1Char('|')).toStdString(),
              "Erasing the Wi-Fi passwords ...|Restoring the default settings ...|Erasing the model files ...|"
              "Erasing the model files ...|Factory reset complete");
    shot("factory-reset-complete");
    for (const char* folder : {"/data/model", "/data/model-history"}) {
        const QDir d{QString::fromLatin1(folder)};
        EXPECT_TRUE(d.exists()) << folder;
        EXPECT_TRUE(d.entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty()) << folder;
    }

    const std::string data = fixtures::buildSvgx(fixtures::SvgxFile::withLayers(3));
    portclient::PortClient client;
    ASSERT_TRUE(client.open()) << "command port 8899 not listening";
    ASSERT_TRUE(client.send(portclient::beginLine("cube.svgx", data.size())));
    ASSERT_EQ(client.readUntil("ok\r\n"), portclient::beginReply("cube.svgx"));
    for (int i = 1; i <= portclient::packetCount(data); ++i) {
        ASSERT_TRUE(client.send(portclient::packet(uint32_t(i), portclient::chunkOf(data, i))));
        ASSERT_EQ(client.line(), portclient::okLine(i));
    }
    EXPECT_EQ(client.command("~M29\r\n"), "CMD M29 Received.\r\nDone saving file.\r\nok\r\n");
    EXPECT_EQ(readFile("/data/model/cube.svgx"), data);
}
