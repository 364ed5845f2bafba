// The on-screen keyboard, typed on by tapping its keys by object name.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "uikit/HLLabel.h"
#include "uikit/ImageButton.h"
#include "uikit/InputWidget.h"
#include "uikit/LineEdit.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "TempDir.h"
#include "UiTestSupport.h"

namespace {

// The keyboard as the window shows it, with what it hands back.
struct Kb {
    // The window is shown before the test picks a mode, so setPlainInput(), setMaskedInput() and
    // setDigitsOnly() act on a keyboard that is already on screen. Showing it first also matters
    // to tap(), since isVisible() is false for children of a window that was not shown.
    explicit Kb(const QString& text = QString(), WidgetType caller = WIDGET_WLAN)
        : w(new InputWidget(text, caller)), spy(w, &BaseWidget::sig_widgetChanged)
    {
        w->show();
        spin();
    }
    // Deletes the window while the spy still exists. Qt drops a connection when its sender dies,
    // so the spy can outlive the window by this moment.
    ~Kb() { delete w; }

    ImageButton* key(const QString& name) { return child<ImageButton>(w, name); }
    // Taps the keys named (object names; a single letter means its letter
    // key), each of which must be visible and enabled.
    void tap(const QStringList& names)
    {
        // The ASSERTs return from tap() only, not from the calling test: at the first unusable key
        // the rest of the list is left untapped and the test goes on, so later text mismatches may
        // just follow from that key. The enabled check is needed because Qt gives a disabled
        // widget no mouse clicks, and the tap would be lost silently.
        for (const QString& n : names) {
            ImageButton* b = key(n.size() == 1 ? "kbKey_" + n : n);
            ASSERT_TRUE(b);
            ASSERT_TRUE(b->isVisible()) << n.toStdString();
            ASSERT_TRUE(b->isEnabled()) << n.toStdString();
            QTest::mouseClick(b, Qt::LeftButton);
        }
    }
    QString text() const { return w->text(); }
    // The text handed back to the caller, or "<none>".
    QString returned() const
    {
        if (spy.isEmpty())
            return QStringLiteral("<none>");
        // EXPECT and not ASSERT, because a gtest ASSERT can only stand in a function returning
        // void. The count catches a text that is handed back twice.
        EXPECT_EQ(1, spy.count());
        return spy.last().at(1).toString();
    }

    // Must stay declared before spy: members are initialised in the order of declaration, and spy
    // connects to w.
    InputWidget* w;
    QSignalSpy spy;
};

QStringList keys(const char* list)
{
    // Empty parts are dropped, so a doubled space makes no key with an empty name. Lists split
    // over several string literals still need a space at the join, or two names run together.
    return QString::fromLatin1(list).split(' ', Qt::SkipEmptyParts);
}

TEST(InputWidget, TypesTheTextOfEveryPage)
{
    // The kbItem keys are shared by the digit and sign pages. On the digits kbItemN types N + 1,
    // so kbItem0, kbItem1 and kbItem8 give 1, 2 and 9. On the signs they type the current page's
    // characters, kbSpace2 and kbDot2 turn to the next and previous page, and kbZero types the
    // space. In the last row "abc" loses its c and gains 7; three deletes empty "ab7" and the
    // fourth meets an empty text.
    const struct {
        const char* what;
        const char* keys;
        const char* text;
    } cases[] = {
        {"letters", "h e l l o", "hello"},
        {"shift stays on until tapped again", "kbShift a b kbShift a", "ABa"},
        {"dot and space", "a kbDot kbSpace b", "a. b"},
        {"digit page", "kbNumber kbItem0 kbItem1 kbItem8 kbZero kbDot2 kbSpace2 kbItem4", "1290. 5"},
        {"sign page 0", "kbSign kbItem0 kbItem1 kbItem2 kbItem3 kbItem4 kbItem5 kbItem6 kbItem7 kbItem8", ",~!?#$%^&"},
        {"sign page 1", "kbSign kbSpace2 kbItem0 kbItem1 kbItem2 kbItem3 kbItem4 kbItem5 kbItem6 kbItem7 kbItem8",
         "()<>-_+=:"},
        {"sign page 2", "kbSign kbSpace2 kbSpace2 kbItem0 kbItem1 kbItem2 kbItem3 kbItem4 kbItem5 kbItem6 kbItem7 "
                        "kbItem8",
         ";'\"\\/[]{}"},
        {"sign page 3 and its space", "kbSign kbSpace2 kbSpace2 kbSpace2 kbItem0 kbItem1 kbItem2 kbItem3 kbItem4 "
                                      "kbZero",
         "|`~@* "},
        {"previous page", "kbSign kbSpace2 kbSpace2 kbDot2 kbItem0", "("},
        {"toggle and back to letters", "kbNumber kbItem2 kbToggle kbItem2 kbToggle kbItem2 kbAbc q", "3!3q"},
        {"delete keys", "a b c kbDelete kbNumber kbItem6 kbDelete2 kbDelete2 kbDelete2 kbDelete2", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new keyboard for each row, so neither the page nor the shift state carries over from
        // the row before.
        Kb kb;
        kb.w->setPlainInput();
        kb.tap(keys(c.keys));
        EXPECT_EQ(QString::fromUtf8(c.text), kb.text());
        // Typing and changing pages send nothing to the caller.
        EXPECT_EQ(QStringLiteral("<none>"), kb.returned());
    }
}

TEST(InputWidget, LayoutOfTheKeys)
{
    Kb kb;
    EXPECT_EQ(QSize(1024, 600), kb.w->size());
    EXPECT_FALSE(kb.w->backButton()->isVisible());
    EXPECT_EQ(QRect(60, 40, 796, 84), child<LineEdit>(kb.w, "kbText")->geometry());
    EXPECT_EQ(QRect(880, 40, 84, 84), kb.key("kbOk")->geometry());
    // Letter keys are measured in the window, so the panel's top of 164 is included: q sits 27
    // below it. Rows and columns are 98 apart; l is the ninth key of its row, hence 77 + 98 * 8 =
    // 861.
    EXPECT_EQ(QPoint(27, 191), kb.key("kbKey_q")->mapTo(kb.w, QPoint(0, 0)));
    EXPECT_EQ(QPoint(77 + 98 * 8, 164 + 125), kb.key("kbKey_l")->mapTo(kb.w, QPoint(0, 0)));
    EXPECT_EQ(QPoint(175 + 98 * 6, 164 + 223), kb.key("kbKey_m")->mapTo(kb.w, QPoint(0, 0)));
    const struct {
        const char* name;
        QRect geometry;  // in its panel
    } fixed[] = {
        {"kbNumber", {27, 321, 137, 88}}, {"kbShift", {27, 223, 137, 88}}, {"kbSign", {174, 321, 137, 88}},
        {"kbSpace", {321, 321, 382, 88}}, {"kbBack", {861, 321, 137, 88}}, {"kbDelete", {861, 223, 137, 88}},
        {"kbDot", {714, 321, 137, 88}},   {"kbItem0", {27, 26, 235, 88}},  {"kbItem8", {517, 222, 235, 88}},
        {"kbDelete2", {762, 26, 235, 88}}, {"kbDot2", {762, 124, 235, 88}}, {"kbSpace2", {762, 222, 235, 88}},
        {"kbBack2", {762, 320, 235, 88}}, {"kbAbc", {27, 320, 235, 88}},   {"kbZero", {272, 320, 235, 88}},
        {"kbToggle", {517, 320, 235, 88}},
    };
    // The number panel is never opened in this test, so its keys must have their places before it
    // is first used.
    for (const auto& f : fixed)
        EXPECT_EQ(f.geometry, kb.key(f.name)->geometry()) << f.name;
    EXPECT_EQ(QRect(0, 164, 1024, 436), child<QWidget>(kb.w, "kbLetters")->geometry());
    EXPECT_EQ(QRect(0, 162, 1024, 436), child<QWidget>(kb.w, "kbNumbers")->geometry());
    EXPECT_EQ(48, kb.key("kbKey_q")->pixelSize());
    EXPECT_EQ(43, kb.key("kbSign")->pixelSize());
}

TEST(InputWidget, SignPagesAndTheDigitPageAfterThem)
{
    Kb kb;
    kb.tap(keys("kbSign"));
    EXPECT_FALSE(kb.key("kbDot2")->isEnabled()) << "no page before the first";
    // Three steps from the first sign page reach the fourth and last, which has only five signs.
    // The four item keys left over must be blank and disabled.
    kb.tap(keys("kbSpace2 kbSpace2 kbSpace2"));
    for (int i = 0; i < 9; ++i) {
        ImageButton* b = kb.key(QStringLiteral("kbItem%1").arg(i));
        EXPECT_EQ(i < 5, b->isEnabled()) << i;
        EXPECT_EQ(i < 5, !b->text().isEmpty()) << i;
    }
    EXPECT_FALSE(kb.key("kbSpace2")->isEnabled()) << "no page after the last";
    EXPECT_TRUE(kb.key("kbDot2")->isEnabled());
    EXPECT_FALSE(child<QWidget>(kb.w, "kbLetters")->isVisible());

    kb.tap(keys("kbToggle"));
    EXPECT_EQ(QStringLiteral("%#*"), kb.key("kbToggle")->text());
    // The last sign page had disabled kbItem5 to kbItem8 and kbSpace2. tap() insists on enabled
    // keys, so this also shows that the toggle enables them again for the digits.
    kb.tap(keys("kbItem0 kbItem1 kbItem2 kbItem3 kbItem4 kbItem5 kbItem6 kbItem7 kbItem8 kbSpace2 kbZero"));
    EXPECT_EQ(QStringLiteral("123456789 0"), kb.text());
}

TEST(InputWidget, BackRestoresTheTextOrLeavesTheNumberPanel)
{
    {
        Kb kb("abc");
        kb.tap(keys("x y kbNumber kbItem0 kbBack2"));
        EXPECT_EQ(QStringLiteral("<none>"), kb.returned()) << "back on the number panel only changes page";
        EXPECT_TRUE(child<QWidget>(kb.w, "kbLetters")->isVisible());
        EXPECT_EQ(QStringLiteral("abcxy1"), kb.text());
        kb.tap(keys("kbBack"));
        EXPECT_EQ(QStringLiteral("abc"), kb.returned());
        // The signal's first argument is the caller given to the constructor, the second the text.
        EXPECT_EQ(WIDGET_WLAN, kb.spy.last().at(0).value<WidgetType>());
        EXPECT_FALSE(kb.w->isVisible());
    }
    {
        // The window's own (hidden) back action does the same.
        Kb kb(" old  name ", WIDGET_HOTSPOT);
        kb.w->setPlainInput();
        kb.tap(keys("z"));
        kb.w->slot_btnBackClicked();
        // The typed z is dropped, and the starting text itself comes back trimmed and folded, not
        // as it was passed in.
        EXPECT_EQ(QStringLiteral("old name"), kb.returned());
    }
}

TEST(InputWidget, PlainTextIsTrimmedAndFolded)
{
    Kb kb;
    kb.w->setPlainInput();
    kb.tap(keys("kbSpace kbSpace a kbSpace kbSpace kbSpace b kbNumber kbSpace2 kbAbc"));
    // The field keeps the spaces as typed; they are trimmed and folded only in the text handed
    // back.
    EXPECT_EQ(QStringLiteral("  a   b "), kb.text());
    kb.tap(keys("kbOk"));
    EXPECT_EQ(QStringLiteral("a b"), kb.returned());
    EXPECT_FALSE(kb.w->isVisible());
}

TEST(InputWidget, MaskedTextIsHiddenAndReturnedAsTyped)
{
    Kb kb;
    kb.w->setMaskedInput();
    auto* field = child<LineEdit>(kb.w, "kbText");
    // Compared as images because QPixmap has no equality operator. The picture shows what a tap
    // will do: "show" while the text is masked, "hide" while it is readable.
    const QImage showImage = QPixmap(":/kb/kb_asterisk_show").toImage();
    const QImage hideImage = QPixmap(":/kb/kb_asterisk_hide").toImage();
    EXPECT_TRUE(kb.key("kbMask")->isVisible());
    EXPECT_TRUE(kb.key("kbCornerMask")->isVisible());
    EXPECT_EQ(QRect(0, 0, 100, 30), kb.key("kbCornerMask")->geometry());
    EXPECT_EQ(QRect(713, 0, 84, 84), kb.key("kbMask")->geometry());

    kb.tap(keys("kbSpace p kbSpace kbSpace w kbSpace"));
    EXPECT_TRUE(field->isMasked());
    EXPECT_EQ(showImage, kb.key("kbMask")->normalPixmap().toImage());
    kb.tap(keys("kbMask"));
    EXPECT_FALSE(field->isMasked());
    EXPECT_EQ(hideImage, kb.key("kbMask")->normalPixmap().toImage());
    // Both mask keys switch the same state: kbMask has just uncovered the text and the corner key
    // covers it again.
    kb.tap(keys("kbCornerMask"));
    EXPECT_TRUE(field->isMasked());

    kb.tap(keys("kbOk"));
    EXPECT_EQ(QStringLiteral(" p  w "), kb.returned()) << "a password keeps its spaces";
}

TEST(InputWidget, PlainInputHasNoMaskKeys)
{
    Kb kb("name");
    kb.w->setPlainInput();
    EXPECT_FALSE(kb.key("kbMask")->isVisible());
    EXPECT_FALSE(kb.key("kbCornerMask")->isVisible());
    EXPECT_FALSE(child<LineEdit>(kb.w, "kbText")->isMasked());
}

TEST(InputWidget, MachineNameNeedsAText)
{
    Kb kb("ab", WIDGET_MACHINE_NAME);
    kb.w->setPlainInput();
    auto* hint = child<HLLabel>(kb.w, "kbHint");
    EXPECT_TRUE(kb.key("kbOk")->isEnabled());
    EXPECT_FALSE(hint->isVisible());
    // Two deletes empty "ab", which is what disables OK and brings up the hint.
    kb.tap(keys("kbDelete kbDelete"));
    EXPECT_FALSE(kb.key("kbOk")->isEnabled());
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(QStringLiteral("Please enter a new name..."), hint->text());
    kb.tap(keys("kbSpace"));
    EXPECT_FALSE(kb.key("kbOk")->isEnabled()) << "a space leaves both as they are";
    kb.tap(keys("kbDelete x"));
    EXPECT_TRUE(kb.key("kbOk")->isEnabled());
    EXPECT_FALSE(hint->isVisible());
    kb.tap(keys("kbOk"));
    EXPECT_EQ(QStringLiteral("x"), kb.returned());

    // Other callers never disable OK.
    Kb other("a", WIDGET_WLAN);
    other.tap(keys("kbDelete"));
    EXPECT_TRUE(other.key("kbOk")->isEnabled());
}

TEST(InputWidget, DigitsOnlyShowsDigitsDeleteAndOk)
{
    Kb kb("12", WIDGET_TANK_RECORD);
    kb.w->setPlainInput();
    kb.w->setDigitsOnly(true);
    spin();
    QStringList visible;
    // Keys without a label are listed by object name. Sorting makes the list independent of the
    // order of the children, with digits ahead of the kb names.
    for (ImageButton* b : kb.w->findChildren<ImageButton*>())
        if (b->isVisible())
            visible << (b->text().isEmpty() ? b->objectName() : b->text());
    visible.sort();
    EXPECT_EQ(QStringList({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "kbDelete2", "kbOk"}), visible);
    // From "12": 125, 1250, 125 after the delete, 1250, 12500.
    kb.tap(keys("kbItem4 kbZero kbDelete2 kbZero kbZero"));
    kb.tap(keys("kbOk"));
    EXPECT_EQ(QStringLiteral("12500"), kb.returned());

    Kb again;
    again.w->setDigitsOnly(true);
    again.w->setDigitsOnly(false);
    EXPECT_TRUE(child<QWidget>(again.w, "kbLetters")->isVisible());
    // Each of these keys was hidden in the digits-only mode and must be visible again. kbDot2 is
    // disabled on the first sign page, so tapping it also shows that kbNumber opens the digits
    // after the signs were left.
    again.tap(keys("kbNumber kbToggle kbAbc kbNumber kbDot2 kbBack2"));
}

class TankNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A default QSettings takes its file from these names and this path, so the tests keep
        // away from the user's real settings. setPath() does not affect QSettings objects that
        // already exist and so comes before the first one.
        QCoreApplication::setOrganizationName("KbTest");
        QCoreApplication::setApplicationName("printer");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(dir.path()));
        QSettings s;
        s.beginWriteArray("TankTable");
        const char* names[] = {"Tank-0", "Tank 1"};
        for (int i = 0; i < 2; ++i) {
            // QSettings numbers array entries from 1 in its keys: index 0 is stored as
            // TankTable/1/tankName, index 1 as TankTable/2/tankName.
            s.setArrayIndex(i);
            s.setValue("tankName", QString(names[i]));
            s.setValue("printLayerCount", QString("0"));
            s.setValue("printLayerMaxCount", QString("15000"));
        }
        // Ends the TankTable prefix and stores the array's size. The key below would otherwise
        // land inside the array.
        s.endArray();
        s.setValue("TankTableInfo/currentIndex", 0);
    }
    TempDir dir;
};

TEST_F(TankNames, AnotherTanksNameIsRefused)
{
    Kb kb("Tank-0", WIDGET_TANK_RECORD);
    kb.w->setPlainInput();
    // "Tank-0" becomes "Tank", then "Tank 1 ". The space at the end shows that the name is
    // compared as it would be handed back, trimmed, since the table holds "Tank 1".
    kb.tap(keys("kbDelete kbDelete kbSpace kbNumber kbItem0 kbAbc kbSpace"));
    EXPECT_EQ(QStringLiteral("Tank 1 "), kb.text());
    kb.tap(keys("kbOk"));
    EXPECT_EQ(QStringLiteral("<none>"), kb.returned());
    EXPECT_TRUE(kb.w->isVisible());
    // Stops the test when no popup is open, as the lines below use the dialog's pointer.
    ASSERT_EQ(1, kb.w->popupManager()->count());
    PopupDialog* popup = kb.w->popupManager()->lastDialog();
    EXPECT_EQ(POPUP_OK, popup->kind());
    EXPECT_EQ(QStringLiteral("The name is already in use.\n Please enter another name."), popup->textLabel()->text());
    EXPECT_EQ(26, popup->textPixelSize());
    EXPECT_EQ(QStringLiteral("Tank 1 "), kb.text()) << "the typed text stays";
    QTest::mouseClick(child<ImageButton>(popup, "popupButtonI"), Qt::LeftButton);
    spin();
    EXPECT_EQ(0, kb.w->popupManager()->count());

    // The refused text is edited further: "Tank 1 " loses its last space and the 1, and x makes
    // "Tank x", which no tank has.
    kb.tap(keys("kbDelete kbDelete x kbOk"));
    EXPECT_EQ(QStringLiteral("Tank x"), kb.returned());
}

TEST_F(TankNames, UnchangedNameAndCountsAreNotChecked)
{
    {
        Kb kb("Tank-0", WIDGET_TANK_RECORD);
        kb.w->setPlainInput();
        // "Tank-0" is in the table itself, yet it is accepted because it is the text the keyboard
        // was opened with.
        kb.tap(keys("kbOk"));
        EXPECT_EQ(QStringLiteral("Tank-0"), kb.returned());
    }
    {
        // A count typed on the digits-only keyboard is no name.
        QSettings().setValue("TankTable/2/tankName", QString("5"));
        Kb kb("", WIDGET_TANK_RECORD);
        kb.w->setPlainInput();
        kb.w->setDigitsOnly(true);
        kb.tap(keys("kbItem4 kbOk"));
        EXPECT_EQ(QStringLiteral("5"), kb.returned());
    }
}

}  // namespace
