// The information pages menu: its one entry, the way back, and the paging
// it does once it has more entries than fit on a page.
#include "PrintScreenTestSupport.h"

#include "screens/print/MaterialsInfo.h"

namespace {

// The same menu with entries of the test's choice (the program has one).
class EntriesMenu : public MaterialsInfo {
public:
    EntriesMenu(const QStringList& titles, QWidget* parent) : MaterialsInfo(titles, parent) {}
};

QStringList entries(int n)
{
    QStringList t;
    for (int i = 0; i < n; ++i)
        t << QStringLiteral("Entry %1").arg(i);
    return t;
}

// The texts of the visible item buttons, in button order.
QStringList shownTexts(const MaterialsInfo& m)
{
    QStringList t;
    for (int i = 0; i < m.itemsPerPage(); ++i)
        if (m.itemButton(i)->isVisible())
            t << m.itemButton(i)->text();
    return t;
}

}  // namespace

TEST(MaterialsInfoMenu, OneEntryOpensTheCountersAndBackOpensSettings)
{
    ScreenStack stack;
    stack.open(WIDGET_MATERIALS_INFO);
    auto* menu = stack.topAs<MaterialsInfo>();
    ASSERT_NE(menu, nullptr);

    EXPECT_FALSE(findVisible("materials.previous"));
    EXPECT_FALSE(findVisible("materials.next"));
    EXPECT_EQ(menu->pageCount(), 1);
    ASSERT_EQ(menu->itemsPerPage(), 1);
    ImageButton* item = menu->itemButton(0);
    EXPECT_TRUE(item->isVisible());
    EXPECT_EQ(item->text(), "Print Info");
    // An entry image of 240 x 120 on a 1024 x 550 page above an 80 px back
    // button: x = 1024 - 480 - 80, y = 550 - 80 - 360 - 60.
    EXPECT_EQ(item->geometry(), QRect(464, 50, 240, 120));
    EXPECT_EQ(item->pixelSize(), 30);

    click(item);
    ASSERT_EQ(stack.requests.size(), 1);
    EXPECT_EQ(stack.requests[0], qMakePair(int(WIDGET_USED_TIME), QString()));
    EXPECT_EQ(stack.top(), menu);

    click(findVisible("btnBack"));
    ASSERT_EQ(stack.requests.size(), 2);
    EXPECT_EQ(stack.requests[1], qMakePair(int(WIDGET_MAIN_SETTING), QString()));
}

TEST(MaterialsInfoMenu, EntriesFillTwoColumnsAboveTheBackButton)
{
    QWidget window;
    window.setFixedSize(1024, 600);
    EntriesMenu menu(entries(6), &window);
    menu.move(0, 50);
    window.show();

    const QPoint at[6] = {{464, 50}, {744, 50}, {464, 190}, {744, 190}, {464, 330}, {744, 330}};
    ASSERT_EQ(menu.itemsPerPage(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(menu.itemButton(i)->pos(), at[i]) << "entry " << i;
    EXPECT_EQ(shownTexts(menu), entries(6));
    EXPECT_EQ(menu.pageCount(), 1);
    // Six still fit on one page: no page buttons.
    EXPECT_FALSE(menu.previousButton()->isVisible());
    EXPECT_FALSE(menu.nextButton()->isVisible());
}

TEST(MaterialsInfoMenu, PagesOfSixWalkedWithPreviousAndNext)
{
    struct Case {
        int titles;
        int pages;
        QList<int> lastShown;  // entries on the last page
    };
    const Case cases[] = {{7, 2, {6}}, {12, 2, {6, 7, 8, 9, 10, 11}}, {13, 3, {12}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titles);
        QWidget window;
        window.setFixedSize(1024, 600);
        EntriesMenu menu(entries(c.titles), &window);
        QList<int> asked;
        // Like the window for a screen it does not build: note it, and
        // give the menu back its input.
        QObject::connect(&menu, &BaseWidget::sig_widgetChanged, [&](WidgetType t, QString) {
            asked << t;
            menu.setEnabled(true);
        });
        menu.move(0, 50);
        window.show();

        EXPECT_EQ(menu.pageCount(), c.pages);
        ImageButton* previous = menu.previousButton();
        ImageButton* next = menu.nextButton();
        ASSERT_TRUE(previous->isVisible());
        ASSERT_TRUE(next->isVisible());
        EXPECT_EQ(previous->geometry(), QRect(0, 470, 100, 80));
        EXPECT_EQ(next->pos(), QPoint(105, 470));
        EXPECT_EQ(shownTexts(menu), entries(6));
        EXPECT_FALSE(previous->isEnabled());
        EXPECT_TRUE(next->isEnabled());

        for (int p = 1; p < c.pages; ++p)
            click(next);
        EXPECT_EQ(menu.page(), c.pages - 1);
        QStringList last;
        for (int t : c.lastShown)
            last << QStringLiteral("Entry %1").arg(t);
        EXPECT_EQ(shownTexts(menu), last);
        EXPECT_TRUE(previous->isEnabled());
        EXPECT_FALSE(next->isEnabled());
        // A tap that reaches the slot anyway keeps the last page.
        menu.slot_btnNextClicked();
        EXPECT_EQ(menu.page(), c.pages - 1);
        EXPECT_EQ(shownTexts(menu), last);

        // Only the first item button leads anywhere, whatever it shows.
        if (c.lastShown.size() > 1)
            click(menu.itemButton(1));
        EXPECT_TRUE(asked.isEmpty());
        click(menu.itemButton(0));
        EXPECT_EQ(asked, QList<int>{WIDGET_USED_TIME});

        for (int p = 1; p < c.pages; ++p)
            click(previous);
        EXPECT_EQ(menu.page(), 0);
        EXPECT_EQ(shownTexts(menu), entries(6));
        EXPECT_FALSE(previous->isEnabled());
        EXPECT_TRUE(next->isEnabled());
        menu.slot_btnPreviousClicked();
        EXPECT_EQ(menu.page(), 0);
        EXPECT_EQ(shownTexts(menu), entries(6));
    }
}
