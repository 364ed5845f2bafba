// USB sticks on the whole program: the simulated board plugs and pulls a
// stick while the window is at home; the window follows with its stick
// path, its USB icon and the imports from the stick.
#include <gtest/gtest.h>

#include "Application.h"
#include "BoardClient.h"
#include "MachineConfig.h"
#include "MainWindow.h"
#include "PopupDialog.h"
#include "PopupManager.h"
#include "PrintScreenTestSupport.h"
#include "ShellTestSupport.h"
#include "Singleton.h"
#include "StatusBar.h"
#include "SystemManager.h"
#include "Utils.h"

#include <QImage>
#include <QLabel>

#include <memory>

namespace {
char arg0[] = "printer";
char* argvPlain[] = {arg0, nullptr};

QStringList popupTexts(MainWindow* w)
{
    QStringList out;
    for (QLabel* l : w->findChildren<QLabel*>(QStringLiteral("popupText")))
        out << l->text();
    return out;
}

TEST(Sticks, PlugAtHomeImportsAndPullSwitchesTheIconOff)
{
    ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
    installVme(0);
    const std::string media = BoardClient::stickMedia("sdb1");
    ASSERT_FALSE(media.empty());
    writeFile(media + "/General_RT7.json", "{\"MachineName\":\"Imp\"}");
    // A mistyped value is refused; the program goes on.
    writeFile(media + "/PrinterConfig_RT7.json", "{\"XRes\":\"abc\"}");
    const QString mask = Utils::getMaskPath(QString::fromStdString(media));
    ASSERT_TRUE(QImage(192, 108, QImage::Format_RGB32).save(mask));

    int argc = 1;
    auto app = std::make_unique<Application>(argc, argvPlain);
    MainWindow* w = app->mainWindow();
    w->setVisible(true);
    ASSERT_TRUE(waitFor([&] { return w->topWidget() && w->topWidget()->widgetType() == WIDGET_MAIN; }));
    ASSERT_TRUE(waitFor([&] { return w->monitor() != nullptr; }));
    const unsigned xres = Singleton<MachineConfig>::instance()->XRes;
    // The monitor listens once its uevent socket is bound.
    ASSERT_TRUE(waitFor([] {
        for (const std::string& l : splitLines(readFile("/proc/net/netlink"))) {
            std::istringstream in(l);
            std::string sk, groups;
            unsigned eth = 0, pid = 0;
            if ((in >> sk >> eth >> pid >> groups) && eth == 15 && groups == "00000001")
                return true;
        }
        return false;
    }));

    ASSERT_EQ("ok", BoardClient::plugStick("sdb1"));
    ASSERT_TRUE(waitFor([&] { return w->statusBar()->icon(BUTTON_UDISK) != nullptr; }, 20000));
    EXPECT_EQ(QStringLiteral("/media/sdb1"), Singleton<SystemManager>::instance()->usbPath());
    ASSERT_TRUE(waitFor([&] { return popupTexts(w).size() >= 3; }, 20000));
    const QStringList texts = popupTexts(w);
    EXPECT_TRUE(texts.contains(QStringLiteral("General config successfully loaded."))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Printer config failed to load."))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QFileInfo(mask).fileName() + QStringLiteral(" Resolution error")))
        << texts.join('|').toStdString();
    EXPECT_EQ("Imp", Singleton<MachineConfig>::instance()->MachineName.get());
    EXPECT_EQ(xres, Singleton<MachineConfig>::instance()->XRes);
    EXPECT_TRUE(QFile::exists(mask));  // a refused mask stays on the stick

    ASSERT_EQ("ok", BoardClient::pullStick("sdb1"));
    ASSERT_TRUE(waitFor([&] { return w->statusBar()->icon(BUTTON_UDISK) == nullptr; }, 20000));
    EXPECT_EQ(QString(), Singleton<SystemManager>::instance()->usbPath());
    app.reset();
}

}  // namespace
