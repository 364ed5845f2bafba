// The key tone on the whole program: the kit's buttons ask for a tone on
// every tap and the program has connected that to the buzzer, which sounds
// only while the configuration's key tone is on. The buzzer is pointed at a
// line the simulated board journals.
#include <gtest/gtest.h>

#include "shell/Application.h"
#include "BoardClient.h"
#include "engine/drivers/KeyToneBuzzer.h"
#include "core/MachineConfig.h"
#include "shell/MainWindow.h"
#include "shell/WindowScreenStack.h"
#include "PrintScreenTestSupport.h"
#include "ShellTestSupport.h"
#include "core/Singleton.h"

#include <algorithm>
#include <memory>

namespace {

char toneArg0[] = "printer";
char* toneArgv[] = {toneArg0, nullptr};

}  // namespace

TEST(KeyTone, TapSoundsTheBuzzerOnlyWhenTheKeyToneIsOn)
{
    ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
    installVme(0);
    KeyToneBuzzer::setLine(kBuzzerLine);
    int argc = 1;
    auto app = std::make_unique<Application>(argc, toneArgv);
    MainWindow* w = app->mainWindow();
    w->setVisible(true);
    ASSERT_TRUE(waitFor([&] { return w->screens().topWidget() && w->screens().topWidget()->widgetType() == WIDGET_MAIN; }, 60000));
    // The start-up beeps are over.
    ASSERT_TRUE(waitFor([] { return readFile("/sys/class/gpio/gpio66/value").compare(0, 1, "0") == 0; }, 5000));
    MachineConfig* config = Singleton<MachineConfig>::instance();

    const std::string mark = BoardClient::mark("keytone");
    config->KeyToneFlag = false;
    QWidget* print = nullptr;
    ASSERT_TRUE(waitFor([&] { return (print = findVisible("home.print")) != nullptr; }));
    click(print);
    ASSERT_TRUE(waitFor([&] { return w->screens().topWidget()->widgetType() == WIDGET_DISK; }));
    w->screens().slot_widgetChanged(WIDGET_MAIN, QString());

    config->KeyToneFlag = true;
    ASSERT_TRUE(waitFor([&] { return (print = findVisible("home.print")) != nullptr; }));
    click(print);
    ASSERT_TRUE(waitFor([&] { return buzzerSince(mark).size() >= 2; }, 5000));
    // One tone (on, then off after its time): the tap with the key tone off
    // made none.
    EXPECT_EQ(buzzerSince(mark), (std::vector<std::string>{"66 1", "66 0"}));
    app.reset();
}
