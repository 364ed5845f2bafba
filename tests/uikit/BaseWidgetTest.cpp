/*
 * Exercises BaseWidget through TestScreen, a small subclass that turns a back click into a change
 * to WIDGET_MAIN and keeps what it is told in two plain members. Control starts with a mouse
 * click, a hide, an event or a popup call, and comes back as a signal, a new count in the popup
 * manager or an entry in answers. Popups are followed with QPointer, which turns null when the
 * dialog is destroyed, so their end can be checked without touching freed memory. Where a deletion
 * may be posted, spin() runs before the check.
 */
#include <gtest/gtest.h>

#include <QFrame>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "uikit/BaseWidget.h"
#include "uikit/HLLabel.h"
#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "TempDir.h"
#include "UiTestSupport.h"

namespace {

// A screen that goes back to the home screen and records what it hears.
class TestScreen : public BaseWidget {
public:
    explicit TestScreen(WidgetType t = WIDGET_DISK) : BaseWidget(t, "test") {}
    void slot_btnBackClicked() override { changeWidget(WIDGET_MAIN); }
    void retranslate() override { ++retranslations; }
    void answer(bool ok) { answers.push_back(ok); }

    int retranslations = 0;
    std::vector<bool> answers;
};

TEST(BaseWidget, SizeTitleAndBackButton)
{
    for (int t = WIDGET_MAIN; t <= WIDGET_INSIDE_FILE_TEST; ++t) {
        TestScreen s{WidgetType(t)};
        // The input screen takes the full 600 rows; the others stop at 550 and leave 50 rows of
        // the display free.
        const QSize expected = t == WIDGET_INPUT ? QSize(1024, 600) : QSize(1024, 550);
        EXPECT_EQ(expected, s.size()) << t;
        EXPECT_EQ(WidgetType(t), s.widgetType());
    }
    TestScreen s;
    EXPECT_EQ(QRect(30, 15, 1024, 25), s.titleLabel()->geometry());
    EXPECT_EQ(1, s.titleLabel()->textColor());
    EXPECT_EQ(20, s.titleLabel()->font().pixelSize());
    EXPECT_EQ(QRect(0, 470, 1024, 80), s.backButton()->geometry());
    // The search is recursive and QLabel derives from QFrame, so a count of 1 also means that the
    // button holds no label.
    auto lines = s.backButton()->findChildren<QFrame*>();
    ASSERT_EQ(1, lines.size());
    EXPECT_EQ(QRect(30, 0, 964, 2), lines.first()->geometry());
    s.setTitle("Storage");
    EXPECT_EQ("Storage", s.titleLabel()->text());
}

TEST(BaseWidget, SecondaryBackButtonSitsRightWithALineAcross)
{
    TestScreen s;
    s.useSecondaryBackButton();
    // The right edge is 714 + 280 = 994, where the line also ends: 30 + 964 = 994.
    EXPECT_EQ(QRect(714, 470, 280, 80), s.backButton()->geometry());
    QFrame* line = nullptr;
    // Looks at direct children only, since the line now belongs to the screen and not to the
    // button. The loop keeps the last match, so the line has to come after other frames among the
    // children.
    for (QFrame* f : s.findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly))
        line = f;
    ASSERT_TRUE(line);
    EXPECT_EQ(QRect(30, 470, 964, 2), line->geometry());
}

TEST(BaseWidget, DoubleTapOnBackAsksOnce)
{
    TestScreen s;
    s.show();
    QSignalSpy spy(&s, &BaseWidget::sig_widgetChanged);
    QTest::mouseClick(s.backButton(), Qt::LeftButton);
    // The first click has left the screen disabled, and Qt gives no mouse input to a disabled
    // widget or its children, so this one cannot emit the signal again.
    QTest::mouseClick(s.backButton(), Qt::LeftButton);
    ASSERT_EQ(1, spy.count());
    EXPECT_EQ(WIDGET_MAIN, spy.at(0).at(0).value<WidgetType>());
    EXPECT_EQ(QString(), spy.at(0).at(1).toString());
    EXPECT_FALSE(s.isEnabled());
}

TEST(BaseWidget, HidingClosesEveryPopupSilently)
{
    TestScreen s;
    s.show();
    std::vector<QPointer<PopupDialog>> popups;
    for (int kind : {POPUP_OK, POPUP_YES_NO, POPUP_MESSAGE}) {
        s.showNewPopup(new PopupDialog(kind, "text", &s));
        popups.emplace_back(s.lastPopup());
        QObject::connect(s.lastPopup(), &BasePopupWidget::sig_popupClosed, &s, &TestScreen::answer);
    }
    EXPECT_EQ(3, s.popupManager()->count());
    s.hide();
    // Gives the event loop a turn, so that a popup whose deletion was posted is gone before the
    // pointers are read.
    spin();
    for (const auto& p : popups)
        EXPECT_TRUE(p.isNull());
    // The three dialogs were connected to answer(), so an empty list shows that hiding closes them
    // without sig_popupClosed.
    EXPECT_TRUE(s.answers.empty());
    EXPECT_EQ(0, s.popupManager()->count());
}

TEST(BaseWidget, DeletePopupWidgetAnswersTheNewestWithTrue)
{
    TestScreen s;
    s.show();
    s.showNewPopup(new PopupDialog(POPUP_OK, "older", &s));
    QPointer<PopupDialog> older = s.lastPopup();
    s.showNewPopup(new PopupDialog(POPUP_YES_NO, "newer", &s), "", "Print", "Cancel");
    QPointer<PopupDialog> newer = s.lastPopup();
    EXPECT_EQ("Print", newer->buttonI()->text());
    QObject::connect(newer, &BasePopupWidget::sig_popupClosed, &s, &TestScreen::answer);
    // Ends just the newest popup and reports true for it; the older one stays alive and becomes
    // lastPopup() again.
    s.deletePopupWidget();
    spin();
    EXPECT_EQ(std::vector<bool>{true}, s.answers);
    EXPECT_TRUE(newer.isNull());
    EXPECT_FALSE(older.isNull());
    EXPECT_EQ(older.data(), s.lastPopup());
}

TEST(BaseWidget, PopupHelpersWithoutPopupsDoNothing)
{
    TempDir dir;
    Singleton<LogWrite>::instance()->initialize(dir.path(), "ui", LogWrite::DBUG, 1 << 20, 2, false);
    TestScreen s;
    s.show();
    s.showNewPopup(nullptr, ":/icon1/pop_ok", "a", "b");
    s.deletePopupWidget();
    s.setPopupText("nothing", 30);
    // With no popup open lastPopup() still returns a dialog, a hidden one, so callers can use the
    // result without a null check.
    PopupDialog* p = s.lastPopup();
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->isVisible());
    QObject::connect(p, &BasePopupWidget::sig_popupClosed, &s, &TestScreen::answer);
    // The dialog is the context of the timer, so Qt drops the call if the dialog is gone by then.
    // In either case no answer may reach the screen.
    QTimer::singleShot(0, p, &BasePopupWidget::slot_Close);
    spin(20);
    EXPECT_TRUE(s.answers.empty());
    const std::string text = readFile(dir.file("ui.log"));
    EXPECT_NE(std::string::npos, text.find("showNewPopup error"));
    EXPECT_NE(std::string::npos, text.find("lastPopup Error"));
}

TEST(BaseWidget, SetPopupTextChangesTheNewest)
{
    TestScreen s;
    s.show();
    s.showNewPopup(new PopupDialog(POPUP_MESSAGE, "Copying", &s));
    s.setPopupText("Copying 3/7", 30);
    EXPECT_EQ("Copying 3/7", s.lastPopup()->textLabel()->text());
    EXPECT_EQ(30, s.lastPopup()->textPixelSize());
}

TEST(BaseWidget, LanguageChangeRetranslates)
{
    TestScreen s;
    QEvent e(QEvent::LanguageChange);
    // sendEvent() delivers before it returns, so the event may live on the stack and the count can
    // be read at once.
    QApplication::sendEvent(&s, &e);
    EXPECT_EQ(1, s.retranslations);
}

TEST(BaseWidget, DeletingTheScreenReleasesItsPopups)
{
    auto* s = new TestScreen;
    s->show();
    s->showNewPopup(new PopupDialog(POPUP_YES_NO, "q", s));
    QPointer<PopupDialog> p = s->lastPopup();
    delete s;
    spin();
    EXPECT_TRUE(p.isNull());
}

}  // namespace
