// Tank records screen and tank choice popup over the settings file.
#include "PrintScreenTestSupport.h"

#include "screens/print/FileViewWidget.h"
#include "screens/print/TankDialog.h"
#include "screens/print/TankRecordWidget.h"
#include "screens/print/TankRecords.h"

#include <QSettings>

namespace {

// Settings outlive a single test, so each one begins by clearing the tank table. The engine
// belongs to the fixture and therefore outlives the stacks made in the test bodies.
class Tanks : public testing::Test {
protected:
    void SetUp() override
    {
        resetData();
        engine = std::make_shared<FakeEngine>();
        writeTanks({}, 0);
    }
    std::shared_ptr<FakeEngine> engine;
};

// Also empty when the widget is missing, hidden or no label.
QString labelText(const char* name)
{
    auto* l = qobject_cast<QLabel*>(findVisible(name));
    return l ? l->text() : QString();
}

// The path follows from the organisation, the application name and the configuration directory set
// in main().
QString settingsFile()
{
    QSettings s;
    return s.fileName();
}

}  // namespace

// The inner block destroys the stack before the file is read. The expected text shows both ways of
// counting: the first tank is entry 1 of the array, while currentIndex is 0.
TEST_F(Tanks, AddToAnEmptyTableAndLeave)
{
    {
        ScreenStack stack(engine.get());
        stack.open(WIDGET_TANK_RECORD);
        EXPECT_EQ(findVisible("tank.page"), nullptr);
        EXPECT_FALSE(findVisible("tank.delete")->isEnabled());
        EXPECT_FALSE(findVisible("tank.editName")->isEnabled());
        click(findVisible("tank.add"));
        EXPECT_EQ(labelText("tank.name0"), "Tank-0");
        EXPECT_EQ(labelText("tank.count0"), "0");
        EXPECT_EQ(labelText("tank.max0"), "15000");
        EXPECT_EQ(labelText("tank.label"), "Tank(1/1)");
        EXPECT_EQ(labelText("tank.page"), "1 / 1");
    }
    const QString text = QString::fromUtf8(fileBytes(settingsFile()));
    EXPECT_TRUE(text.contains("[TankTable]\n1\\printLayerCount=0\n1\\printLayerMaxCount=15000\n1\\tankName=Tank-0\nsize=1\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("[TankTableInfo]\ncurrentIndex=0\n")) << text.toStdString();
}

TEST_F(Tanks, AddedTankNeverDuplicatesAName)
{
    struct Case {
        QList<QPair<QString, int>> tanks;
        const char* added;
    };
    // The new number is one above the highest in the table, wherever that stands. For Tank-3,
    // Tank-2 the table size would give Tank-2 and the last name plus one Tank-3, both taken; the
    // highest plus one gives Tank-4.
    const Case cases[] = {
        {{{"Tank-0", 0}, {"Tank-1", 0}}, "Tank-2"},
        {{{"Tank-3", 0}, {"Tank-2", 0}}, "Tank-4"},
        {{{"Tank-2", 0}, {"Tank-3", 0}}, "Tank-4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.added);
        writeTanks(c.tanks, 0);
        // A new stack for each case makes the screen read the table just written.
        ScreenStack stack(engine.get());
        stack.open(WIDGET_TANK_RECORD);
        auto* w = stack.topAs<TankRecordWidget>();
        click(findVisible("tank.add"));
        ASSERT_EQ(w->tanks().size(), 3);
        EXPECT_EQ(w->tanks()[2].tankName, c.added);
        EXPECT_EQ(w->selected(), 2);
    }
}

// The stack does not build the keyboard screen, so the test checks the recorded request and then
// plays the keyboard itself by calling setInputText().
TEST_F(Tanks, KeyboardResultsAndLimits)
{
    writeTanks({{"Tank-0", 10}, {"Tank-1", 20}}, 0);
    ScreenStack stack(engine.get());
    stack.open(WIDGET_TANK_RECORD);
    auto* w = stack.topAs<TankRecordWidget>();
    click(findVisible("tank.editCount"));
    ASSERT_EQ(stack.requests.last(), qMakePair(int(WIDGET_INPUT), QStringLiteral("NUM")));
    EXPECT_EQ(w->editedText(), "10");
    w->setEnabled(true);
    // A count above the maximum of 15000 is stored as the maximum.
    w->setInputText("20000");
    EXPECT_EQ(settingsValue("TankTable/1/printLayerCount"), "15000");
    // Counts are kept as text, so the leading zero survives.
    w->setInputText("0120");
    EXPECT_EQ(settingsValue("TankTable/1/printLayerCount"), "0120");
    click(findVisible("tank.editName"));
    ASSERT_EQ(stack.requests.last(), qMakePair(int(WIDGET_INPUT), QStringLiteral("ALL")));
    EXPECT_EQ(w->editedText(), "Tank-0");
    w->setEnabled(true);
    w->setInputText("Vat A");
    EXPECT_EQ(settingsValue("TankTable/1/tankName"), "Vat A");

    // Reset after Yes clears the count; delete selects the previous tank.
    click(findVisible("tank.item1"));
    click(findVisible("tank.reset"));
    EXPECT_EQ(popupText(newestPopup()), "Do you want to recount?");
    clickPopupButton(newestPopup(), true);
    EXPECT_EQ(w->tanks()[1].printLayerCount, "0");
    click(findVisible("tank.delete"));
    EXPECT_EQ(popupText(newestPopup()), "Do you want to delete the tank?");
    clickPopupButton(newestPopup(), true);
    EXPECT_EQ(w->tanks().size(), 1);
    EXPECT_EQ(w->selected(), 0);
}

// Four tanks fill a page, so item 2 on the second page is index 1 * 4 + 2 = 6. The label counts
// from 1 and shows 7, while the settings store 6.
TEST_F(Tanks, TwentyTanksDisableAddAndSelectionIsSaved)
{
    QList<QPair<QString, int>> t;
    for (int i = 0; i < 20; ++i)
        t.append(qMakePair(QStringLiteral("Tank-%1").arg(i), i));
    writeTanks(t, 0);
    {
        ScreenStack stack(engine.get());
        stack.open(WIDGET_TANK_RECORD);
        EXPECT_FALSE(findVisible("tank.add")->isEnabled());
        click(findVisible("tank.next"));
        click(findVisible("tank.item2"));
        EXPECT_EQ(labelText("tank.label"), "Tank(7/20)");
    }
    EXPECT_EQ(settingsValue("TankTableInfo/currentIndex"), "6");
}

TEST_F(Tanks, DeletingTheOnlyTankRemovesBothGroups)
{
    writeTanks({{"Tank-0", 5}}, 0);
    {
        ScreenStack stack(engine.get());
        stack.open(WIDGET_TANK_RECORD);
        click(findVisible("tank.delete"));
        clickPopupButton(newestPopup(), true);
    }
    const QString text = QString::fromUtf8(fileBytes(settingsFile()));
    // TankTableInfo contains the same word, so this one check covers both groups.
    EXPECT_FALSE(text.contains("TankTable")) << text.toStdString();
}

// Index 4 at four tanks a page is item 0 of page 1, counted from 0, which the label shows as "2 /
// 2". The current tank's button is the disabled one.
TEST_F(Tanks, DialogOpensOnTheCurrentTanksPage)
{
    QList<QPair<QString, int>> t;
    for (int i = 0; i < 5; ++i)
        t.append(qMakePair(QStringLiteral("Tank-%1").arg(i), i));
    writeTanks(t, 4);
    TankDialog d{QString()};
    EXPECT_EQ(d.page(), 1);
    EXPECT_EQ(labelText("tankDialog.page"), "2 / 2");
    EXPECT_FALSE(findVisible("tankDialog.item0")->isEnabled());
    EXPECT_TRUE(findVisible("tankDialog.previous")->isEnabled());
    EXPECT_FALSE(findVisible("tankDialog.next")->isEnabled());
    // Pick on page 1, turn to page 2, confirm: the page-1 tank is stored.
    click(findVisible("tankDialog.previous"));
    click(findVisible("tankDialog.item1"));
    click(findVisible("tankDialog.next"));
    click(findVisible("tankDialog.confirm"));
    EXPECT_EQ(settingsValue("TankTableInfo/currentIndex"), "1");
}

// Index 9 in a table of two falls back to 0, and confirming stores that. With an empty table
// confirming stores nothing, so the key stays missing and reads as an empty string.
TEST_F(Tanks, DialogNeverStoresAnIndexOutsideTheTable)
{
    writeTanks({{"Tank-0", 0}, {"Tank-1", 0}}, 9);
    {
        TankDialog d{QString()};
        EXPECT_EQ(d.selected(), 0);
        EXPECT_FALSE(findVisible("tankDialog.item0")->isEnabled());
        click(findVisible("tankDialog.confirm"));
    }
    EXPECT_EQ(settingsValue("TankTableInfo/currentIndex"), "0");
    writeTanks({}, 0);
    {
        TankDialog d{QString()};
        click(findVisible("tankDialog.confirm"));
    }
    EXPECT_EQ(settingsValue("TankTableInfo/currentIndex"), "");
}

// The tank is picked but not confirmed. Going back to the disk screen drops the details screen,
// and the dialog must go with it without saving the pick.
TEST_F(Tanks, ClosingTheDetailsWithTheDialogOpenStoresNothing)
{
    writeTanks({{"Tank-0", 0}, {"Tank-1", 0}}, 0);
    writeModel("/data/model/a.svgx", 2, "2023-01-01 00:00:00");
    ScreenStack stack(engine.get());
    stack.open(WIDGET_DISK);
    stack.open(WIDGET_FILE_VIEW, "/data/model/a.svgx");
    click(findVisible("view.info2"));
    ASSERT_NE(qobject_cast<TankDialog*>(newestPopup()), nullptr);
    click(findVisible("tankDialog.item1"));
    stack.open(WIDGET_DISK);
    // Gives pending deletes a turn before the popup is looked for.
    spinFor(20);
    EXPECT_EQ(newestPopup(), nullptr);
    EXPECT_EQ(settingsValue("TankTableInfo/currentIndex"), "0");
}
