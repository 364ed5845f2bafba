/*
 * Checks the status bar: its size, the places of its icons, which icons replace one another, how
 * they blink, what a tap reports and which machine name is shown. The fixture gives each test a
 * new bar that is already visible and resets the machine name source afterwards. Tests that make
 * an icon disappear call spin() before looking for it, so that deferred deletes have run.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "uikit/HLLabel.h"
#include "uikit/StatusBar.h"
#include "UiTestSupport.h"
#include "uikit/ViewButton.h"

namespace {

class StatusBarTest : public testing::Test {
protected:
    void SetUp() override { bar.show(); }
    // The source is set on the class, not on one bar, so a lambda left by one test would still be
    // in place for the next.
    void TearDown() override { StatusBar::setMachineNameSource(nullptr); }

    // Searches the child widgets by object name instead of asking the bar, so a null result means
    // that the button itself is destroyed.
    ViewButton* icon(ButtonType t) { return bar.findChild<ViewButton*>(QStringLiteral("statusIcon_%1").arg(int(t))); }

    StatusBar bar;
};

TEST_F(StatusBarTest, SizeComesFromTheBarImage)
{
    EXPECT_EQ(QSize(1024, 50), StatusBar::barSize());
    EXPECT_EQ(QSize(1024, 50), bar.size());
    auto* name = child<HLLabel>(&bar, "machineName");
    ASSERT_TRUE(name);
    EXPECT_EQ(QRect(1, 1, 512, 50), name->geometry());
    EXPECT_EQ(35, name->font().pixelSize());
    EXPECT_EQ(0, name->textColor());
}

TEST_F(StatusBarTest, IconsStandRightToLeftByType)
{
    // Switched on in the reverse of their screen order, so the places cannot come from the call
    // order. The step is 45: 40 for the icon and a gap of 5, with 979 + 40 + 5 = 1024.
    bar.setStatus(BUTTON_TRAN, true);
    bar.setStatus(BUTTON_WIFI, true);
    bar.setStatus(BUTTON_UDISK, true);
    EXPECT_EQ(QRect(979, 10, 40, 32), icon(BUTTON_UDISK)->geometry());
    EXPECT_EQ(QRect(934, 10, 40, 32), icon(BUTTON_WIFI)->geometry());
    EXPECT_EQ(QRect(889, 10, 40, 32), icon(BUTTON_TRAN)->geometry());
    // The others close the gap: Wi-Fi moves from 934 to 979.
    bar.setStatus(BUTTON_UDISK, false);
    spin();
    EXPECT_FALSE(icon(BUTTON_UDISK));
    EXPECT_EQ(979, icon(BUTTON_WIFI)->x());
    EXPECT_EQ(934, icon(BUTTON_TRAN)->x());
}

TEST_F(StatusBarTest, NetworkIconsExcludeOneAnother)
{
    bar.setStatus(BUTTON_ETH, true);
    bar.setStatus(BUTTON_WIFI, true);
    spin();
    EXPECT_FALSE(bar.icon(BUTTON_ETH));
    EXPECT_TRUE(bar.icon(BUTTON_WIFI));
    bar.setStatus(BUTTON_ETH, true);
    spin();
    EXPECT_FALSE(bar.icon(BUTTON_WIFI));
    EXPECT_TRUE(bar.icon(BUTTON_ETH));
    bar.setStatus(BUTTON_HOTSPOT, true);
    spin();
    EXPECT_FALSE(bar.icon(BUTTON_ETH));
    EXPECT_TRUE(bar.icon(BUTTON_HOTSPOT));
    EXPECT_FALSE(icon(BUTTON_ETH));  // the old buttons are gone, not just hidden
}

TEST_F(StatusBarTest, BlinkFlipsEvery300msUntilSwitchedOnAgain)
{
    bar.setStatus(BUTTON_WIFI, true);
    // QPointer turns null when the button is deleted, which shows below that switching on again
    // replaces the button.
    QPointer<ViewButton> first = bar.icon(BUTTON_WIFI);
    bar.startBlink(BUTTON_WIFI);
    EXPECT_TRUE(bar.isBlinkTimerActive());
    std::vector<bool> seen;
    for (int i = 0; i < 4; ++i) {
        // Slightly longer than one 300 ms period, so each pass normally sees one flip.
        QTest::qWait(320);
        seen.push_back(first->isVisible());
    }
    // Timer ticks can bunch up on a loaded machine: both states must show.
    EXPECT_NE(std::find(seen.begin(), seen.end(), false), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), true), seen.end());

    bar.setStatus(BUTTON_WIFI, true);
    spin();
    EXPECT_TRUE(first.isNull());
    ASSERT_TRUE(bar.icon(BUTTON_WIFI));
    EXPECT_FALSE(bar.isBlinkTimerActive());
    // Longer than one period: a leftover tick would have hidden the new icon by now.
    QTest::qWait(400);
    EXPECT_TRUE(bar.icon(BUTTON_WIFI)->isVisible());
}

TEST_F(StatusBarTest, OnlyNetworkDiskAndWarningIconsBlink)
{
    bar.setStatus(BUTTON_TRAN, true);
    bar.startBlink(BUTTON_TRAN);
    EXPECT_TRUE(bar.isBlinkTimerActive());
    // Spans two periods; the timer runs, yet this icon must not flip.
    QTest::qWait(700);
    EXPECT_TRUE(bar.icon(BUTTON_TRAN)->isVisible());
    bar.stopBlink(BUTTON_TRAN);
    EXPECT_FALSE(bar.isBlinkTimerActive());

    bar.startBlink(BUTTON_UDISK);
    bar.startBlink(BUTTON_TRAN);
    bar.stopBlink(BUTTON_UDISK);
    EXPECT_FALSE(bar.isBlinkTimerActive());  // a transfer flag alone does not keep it
}

TEST_F(StatusBarTest, OutOfRangeTypesAreIgnored)
{
    bar.setStatus(ButtonType(9), true);
    bar.startBlink(ButtonType(9));
    bar.stopBlink(ButtonType(-1));
    EXPECT_FALSE(bar.icon(ButtonType(9)));
    EXPECT_FALSE(bar.isBlinkTimerActive());
    bar.setStatus(BUTTON_TRAN, false);  // nothing to remove
    EXPECT_FALSE(bar.icon(BUTTON_TRAN));
}

TEST_F(StatusBarTest, TapOnAnIconReportsItsType)
{
    bar.setStatus(BUTTON_TRAN, true);
    bar.setStatus(BUTTON_UDISK, true);
    QSignalSpy spy(&bar, &StatusBar::imageButtonClicked);
    QTest::mouseClick(icon(BUTTON_TRAN), Qt::LeftButton);
    ASSERT_EQ(1, spy.count());
    // The signal carries the type as a number, and BUTTON_TRAN is 6.
    EXPECT_EQ(6, spy.at(0).at(0).toInt());
}

TEST_F(StatusBarTest, EmptyNameShowsTheConfiguredName)
{
    StatusBar::setMachineNameSource([] { return QString::fromUtf8("打印机 A"); });
    bar.setMachineName("Lab printer");
    EXPECT_EQ("Lab printer", bar.machineName());
    bar.setMachineName("");
    EXPECT_EQ(QString::fromUtf8("打印机 A"), bar.machineName());
}

TEST_F(StatusBarTest, DefaultIconsAreDiskAndEthernet)
{
    bar.showDefaultIcons();
    EXPECT_TRUE(bar.icon(BUTTON_UDISK));
    EXPECT_TRUE(bar.icon(BUTTON_ETH));
}

}  // namespace
