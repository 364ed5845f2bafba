#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include "uikit/BaseWidget.h"
#include "uikit/HLLabel.h"
#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "uikit/PopupProgressThrottle.h"
#include "TempDir.h"
#include "UiTestSupport.h"

namespace {

// Sends the log of this test program to a file of its own.
class LoggedTest : public testing::Test {
protected:
    void SetUp() override
    {
        Singleton<LogWrite>::instance()->initialize(dir.path(), "ui", LogWrite::DBUG, 1 << 20, 2, false);
    }
    std::string log() const { return readFile(dir.file("ui.log")); }

    TempDir dir;
};

struct Answers : QObject {
    std::vector<bool> answers;
    void take(bool ok) { answers.push_back(ok); }
};

TEST_F(LoggedTest, YesNoAnsweredNoDeliversFalseThenGoes)
{
    BaseWidget screen(WIDGET_MAIN, "main");
    screen.show();
    const int before = PopupDialog::liveCount();
    screen.showNewPopup(new PopupDialog(POPUP_YES_NO, "Delete the file?", &screen));
    QPointer<PopupDialog> popup = screen.lastPopup();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(popup->isVisible());
    bool aliveInSlot = false;
    std::vector<bool> answers;
    QObject::connect(popup, &BasePopupWidget::sig_popupClosed, &screen, [&](bool ok) {
        answers.push_back(ok);
        aliveInSlot = !popup.isNull();
    });
    QTest::mouseClick(child<ImageButton>(popup, "popupButtonII"), Qt::LeftButton);
    EXPECT_EQ(std::vector<bool>{false}, answers);
    EXPECT_TRUE(aliveInSlot);
    spin();
    EXPECT_TRUE(popup.isNull());
    EXPECT_EQ(before, PopupDialog::liveCount());
    EXPECT_EQ(0, screen.popupManager()->count());

    const std::string text = log();
    EXPECT_NE(std::string::npos, text.find("Enter PopupDialog[2] Count(" + std::to_string(before + 1) + ")"));
    EXPECT_NE(std::string::npos, text.find("Leave PopupDialog[2] Count(" + std::to_string(before + 1) + ")"));
}

TEST(PopupDialog, LayoutOfEachKind)
{
    struct Case {
        int kind;
        QRect body;
        QRect buttonI, buttonII, text;
        QString textI, textII;
        int textPixelSize;
    } cases[] = {
        {POPUP_OK, {272, 140, 480, 320}, {0, 240, 480, 80}, {}, {10, 80, 470, 150}, "Ok", "", 24},
        {POPUP_MESSAGE, {272, 210, 480, 180}, {}, {}, {10, 10, 470, 170}, "", "", 27},
        {POPUP_YES_NO, {272, 140, 480, 320}, {0, 240, 240, 80}, {240, 240, 240, 80}, {10, 40, 470, 200},
         "Yes", "No", 24},
        {POPUP_FORGET_CANCEL, {272, 140, 480, 320}, {0, 240, 240, 80}, {240, 240, 240, 80},
         {10, 40, 470, 200}, "Forget", "Cancel", 24},
        {POPUP_PROGRESS, {272, 140, 480, 320}, {0, 240, 240, 80}, {240, 240, 240, 80}, {0, 60, 480, 30},
         "Minimize", "Abort", 24},
    };
    QWidget screen;
    for (const Case& c : cases) {
        PopupDialog d(c.kind, "message", &screen);
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(QRect(0, 0, 1024, 600), d.geometry());
        EXPECT_TRUE(d.windowFlags() & Qt::Popup);
        EXPECT_TRUE(d.testAttribute(Qt::WA_TranslucentBackground));
        EXPECT_EQ("BasePopupWidget", d.objectName());
        EXPECT_EQ(c.body, d.body()->geometry());
        EXPECT_EQ(c.text, d.textLabel()->geometry());
        EXPECT_EQ("message", d.textLabel()->text());
        EXPECT_EQ(c.textPixelSize, d.textPixelSize());
        if (c.buttonI.isValid()) {
            ASSERT_TRUE(d.buttonI());
            EXPECT_EQ(c.buttonI, d.buttonI()->geometry());
            EXPECT_EQ(c.textI, d.buttonI()->text());
            EXPECT_EQ(36, d.buttonI()->pixelSize());
            // Dark blue on the white body (4.5:1 and more), the lighter blue
            // while pressed.
            EXPECT_EQ(7, d.buttonI()->normalTextColor());
            EXPECT_EQ(6, d.buttonI()->pressedTextColor());
        } else {
            EXPECT_FALSE(d.buttonI());
        }
        if (c.buttonII.isValid()) {
            ASSERT_TRUE(d.buttonII());
            EXPECT_EQ(c.buttonII, d.buttonII()->geometry());
            EXPECT_EQ(c.textII, d.buttonII()->text());
        } else {
            EXPECT_FALSE(d.buttonII());
        }
    }
}

TEST(PopupDialog, MessageDeletesItselfWhenClosedAndHidesTheCorner)
{
    QWidget screen;
    QPointer<PopupDialog> d = new PopupDialog(POPUP_MESSAGE, "Finding Model", &screen);
    EXPECT_TRUE(d->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(child<ImageButton>(d, "popupCorner")->isVisible());
    d->close();
    spin();
    EXPECT_TRUE(d.isNull());
}

TEST(PopupDialog, ProgressShowsBarAmountAndPercent)
{
    QWidget screen;
    PopupDialog d(POPUP_PROGRESS, "Receiving file", &screen);
    EXPECT_EQ(QRect(40, 160, 400, 8), d.progressBar()->geometry());
    EXPECT_EQ(QRect(40, 180, 400, 30), d.amountLabel()->geometry());
    EXPECT_EQ(QRect(0, 108, 480, 40), d.percentLabel()->geometry());
    d.setTotal(200);
    d.setProgress(0.5f);
    EXPECT_EQ(50, d.progressBar()->value());
    EXPECT_EQ("100.00/200.00M", d.amountLabel()->text());
    EXPECT_EQ("50%", d.percentLabel()->text());
    d.setTotal(100);
    d.setProgress(0.125f);
    EXPECT_EQ("12.50/100.00M", d.amountLabel()->text());
    EXPECT_EQ("12%", d.percentLabel()->text());
    // Every whole percent the server reports shows as itself (as floats,
    // 0.29, 0.53 or 0.57 times 100 fall just below the whole number).
    for (int p = 0; p <= 100; ++p) {
        d.setProgress(float(p) / 100);
        EXPECT_EQ(p, d.progressBar()->value()) << p;
        EXPECT_EQ(QString::number(p) + "%", d.percentLabel()->text()) << p;
    }
}

// An upload reports every 4 KiB block: the popup shows the first value, then
// at most one each interval, the latest kept one when the interval is up,
// and a finished transfer at once.
TEST(PopupProgressThrottle, ShowsAtMostOneValueAnIntervalAndAlwaysTheLast)
{
    QWidget screen;
    PopupDialog d(POPUP_PROGRESS, "Receiving file", &screen);
    qint64 now = 1000;
    PopupProgressThrottle* throttle = PopupProgressThrottle::of(&d);
    ASSERT_NE(nullptr, throttle);
    EXPECT_EQ(throttle, PopupProgressThrottle::of(&d));  // one per popup
    throttle->setClock([&now] { return now; });
    const int step = PopupProgressThrottle::kIntervalMs / 10;

    struct Case {
        qint64 advance;
        float fraction;
        const char* percent;  // what the popup shows afterwards
        bool kept;
    } cases[] = {
        {0, 0.01f, "1%", false},         // the first shows at once
        {step, 0.02f, "1%", true},       // too soon: kept
        {step, 0.03f, "1%", true},       // the latest replaces it
        {PopupProgressThrottle::kIntervalMs - 2 * step, 0.04f, "4%", false},  // interval up
        {step, 0.05f, "4%", true},
        {step, 1.0f, "100%", false},     // finished: at once, the kept one dropped
    };
    for (const Case& c : cases) {
        now += c.advance;
        PopupProgressThrottle::show(&d, c.fraction);
        EXPECT_EQ(c.percent, d.percentLabel()->text()) << c.fraction;
        EXPECT_EQ(c.kept, throttle->hasKept()) << c.fraction;
    }

    // A value kept and no other after it: the timer hands it on.
    now += 2 * PopupProgressThrottle::kIntervalMs;
    PopupProgressThrottle::show(&d, 0.5f);
    now += step;
    PopupProgressThrottle::show(&d, 0.6f);
    EXPECT_EQ("50%", d.percentLabel()->text());
    throttle->showKept();
    EXPECT_EQ("60%", d.percentLabel()->text());
    EXPECT_FALSE(throttle->hasKept());
    throttle->showKept();  // nothing kept: nothing changes
    EXPECT_EQ("60%", d.percentLabel()->text());
}

TEST(PopupProgressThrottle, TheKeptValueShowsOnItsOwnAndGoesWithThePopup)
{
    QWidget screen;
    // On the real clock: a burst of values, the last one shows once the
    // interval is up without any other value coming.
    QPointer<PopupDialog> d = new PopupDialog(POPUP_PROGRESS, "Receiving file", &screen);
    for (int p = 1; p <= 60; ++p)
        PopupProgressThrottle::show(d, float(p) / 100);
    QTRY_COMPARE_WITH_TIMEOUT(d->percentLabel()->text(), QString("60%"), 5000);
    EXPECT_FALSE(PopupProgressThrottle::of(d)->hasKept());

    // A popup closed while a value is kept: the throttle goes with it.
    PopupProgressThrottle::show(d, 0.7f);
    PopupProgressThrottle::show(d, 0.8f);
    ASSERT_TRUE(PopupProgressThrottle::of(d)->hasKept());
    QPointer<PopupProgressThrottle> throttle = PopupProgressThrottle::of(d);
    delete d;
    EXPECT_TRUE(throttle.isNull());
    spin(2 * PopupProgressThrottle::kIntervalMs);
    PopupProgressThrottle::show(nullptr, 0.5f);  // no popup: nothing
}

TEST(PopupDialog, ProgressOnAnotherKindChangesNothing)
{
    QWidget screen;
    PopupDialog d(POPUP_OK, "Done", &screen);
    d.setTotal(10);
    d.setProgress(0.5f);  // no bar in this kind: nothing to update
    EXPECT_EQ("Done", d.textLabel()->text());
}

TEST(PopupDialog, IconOnlyOnOkMessageAndQuestion)
{
    QWidget screen;
    for (int kind : {POPUP_OK, POPUP_MESSAGE, POPUP_YES_NO, POPUP_FORGET_CANCEL, POPUP_PROGRESS}) {
        PopupDialog d(kind, "text", &screen);
        d.setIcon(":/icon1/pop_warning");
        auto* icon = d.findChild<ImageButton*>("popupIcon");
        const bool takesIcon = kind <= POPUP_YES_NO;
        EXPECT_EQ(takesIcon, icon != nullptr) << kind;
        if (icon) {
            EXPECT_EQ(QRect(204, 36, 72, 72), icon->geometry()) << kind;
            EXPECT_EQ(108, d.textLabel()->y()) << kind;
            EXPECT_EQ(d.body()->height() - 108, d.textLabel()->height()) << kind;
        }
    }
    PopupDialog d(POPUP_OK, "text", &screen);
    d.setIcon("");
    EXPECT_FALSE(d.findChild<ImageButton*>("popupIcon"));
}

TEST(PopupDialog, ButtonTextsNeedAFirstText)
{
    QWidget screen;
    PopupDialog d(POPUP_YES_NO, "Print?", &screen);
    d.setButtonTexts("", "Later", 0, 0);
    EXPECT_EQ("Yes", d.buttonI()->text());
    EXPECT_EQ("No", d.buttonII()->text());
    d.setButtonTexts("Print", "", 30, 0);
    EXPECT_EQ("Print", d.buttonI()->text());
    EXPECT_EQ("", d.buttonII()->text());
    EXPECT_EQ(30, d.buttonI()->pixelSize());
    EXPECT_EQ(36, d.buttonII()->pixelSize());
}

TEST(PopupDialog, LicencesFromTheProgramDirectory)
{
    TempDir dir;
    QWidget screen;
    PopupDialog::setAppDirectory(QString::fromStdString(dir.path()));
    {
        PopupDialog d(POPUP_LICENSES, "unused", &screen);
        EXPECT_EQ("File not exist!", d.licenceText()->toPlainText());
        EXPECT_EQ(QRect(0, 0, 1024, 520), d.licenceText()->geometry());
        auto* ok = child<QPushButton>(&d, "licenceOk");
        ASSERT_TRUE(ok);
        EXPECT_EQ(QRect(0, 520, 1024, 80), ok->geometry());
        QSignalSpy closed(&d, SIGNAL(sig_popupClosed(bool)));
        QTest::mouseClick(ok, Qt::LeftButton);
        ASSERT_EQ(1, closed.count());
        EXPECT_TRUE(closed.at(0).at(0).toBool());
    }
    writeFile(dir.file("open_source_software_licenses.txt"), "zlib: permissive\nQt: LGPL-3.0\n");
    PopupDialog d(POPUP_LICENSES, "unused", &screen);
    EXPECT_EQ("zlib: permissive\nQt: LGPL-3.0\n", d.licenceText()->toPlainText());
    PopupDialog::setAppDirectory(QString());
}

TEST(PopupDialog, DimsItsWholeRectangle)
{
    QWidget screen;
    PopupDialog d(POPUP_OK, "x", &screen);
    QImage img(1024, 600, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        d.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    for (QPoint pt : {QPoint(5, 590), QPoint(1020, 5), QPoint(1020, 590), QPoint(200, 300)}) {
        const QColor c(img.pixel(pt));
        EXPECT_NEAR(128, c.red(), 2) << pt.x() << "," << pt.y();
    }
    EXPECT_EQ(QColor(Qt::white).rgb(), img.pixel(512, 200));  // the body is opaque white
}

TEST_F(LoggedTest, ManagerReleasesOnlyPopups)
{
    PopupManager manager;
    QWidget screen;
    auto* d = new PopupDialog(POPUP_OK, "one", &screen);
    manager.addPopup(d);
    EXPECT_EQ(1, manager.count());
    QObject stranger;
    stranger.setObjectName("BasePopupWidget");  // not a widget: ignored
    QObject::connect(&stranger, &QObject::objectNameChanged, &manager, &PopupManager::deletePopup);
    stranger.setObjectName("x");
    manager.deletePopup();  // no sender: ignored
    EXPECT_EQ(1, manager.count());
    manager.removePopup(d);
    EXPECT_EQ(0, manager.count());
    spin();
}

TEST_F(LoggedTest, EmptyManagerHandsOutAnInertPopup)
{
    PopupManager manager;
    PopupDialog* p = manager.lastDialog();
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->isVisible());
    EXPECT_TRUE(manager.isInert(p));
    bool reached = false;
    QObject::connect(p, &BasePopupWidget::sig_popupClosed, [&] { reached = true; });
    p->slot_Close();
    p->setText("ignored");
    p->setProgress(0.5f);
    p->setIcon(":/icon1/pop_ok");
    spin();
    EXPECT_FALSE(reached);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(p, manager.lastPopup());
    EXPECT_NE(std::string::npos, log().find("lastPopup Error"));
}

TEST_F(LoggedTest, ManagerSurvivesAPopupDeletedBehindItsBack)
{
    PopupManager manager;
    QWidget screen;
    auto* older = new PopupDialog(POPUP_OK, "older", &screen);
    auto* newer = new PopupDialog(POPUP_MESSAGE, "newer", &screen);
    manager.addPopup(older);
    manager.addPopup(newer);
    newer->close();  // deletes itself
    spin();
    EXPECT_EQ(1, manager.count());
    EXPECT_EQ(older, manager.lastPopup());
    manager.closeAll();
    spin();
    EXPECT_EQ(0, manager.count());
}

}  // namespace
