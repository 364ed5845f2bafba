// Every built screen of the whole program in each of the eight languages:
// the program loads each language from its own directory (the translation
// files the build makes), the window opens every screen type it builds
// (placeholders of screens not built yet are left out, so screens added
// later are walked without a change here) and a few popups of those
// screens, and no text is clipped: each text must fit the room its widget
// draws it in, measured with the widget's own font the way the widget lays
// it out (one line, or wrapped). A second walk switches the language under
// open screens: each shows the texts a screen opened in that language shows.
#include <gtest/gtest.h>

#include "Application.h"
#include "BoardClient.h"
#include "CheckBox.h"
#include "DisplayTaps.h"
#include "FileViewWidget.h"
#include "HLLabel.h"
#include "IconButton.h"
#include "ImageButton.h"
#include "LineEdit.h"
#include "MachineConfig.h"
#include "MachineFixtures.h"
#include "MainWindow.h"
#include "PlaceholderWidget.h"
#include "PopupManager.h"
#include "PrintFileFixtures.h"
#include "PrintScreenTestSupport.h"
#include "PrintWidget.h"
#include "Printer.h"
#include "RotatableWidget.h"
#include "ShellTestSupport.h"
#include "Singleton.h"
#include "Utils.h"
#include "StatusBar.h"
#include "SystemManager.h"
#include "TextButton.h"
#include "ViewButton.h"
#include "WrapLabel.h"

#include <QAbstractButton>
#include <QDir>
#include <QGraphicsView>
#include <QLabel>
#include <QSettings>

#include <map>
#include <memory>

namespace {
char arg0[] = "printer";
char* argvPlain[] = {arg0, nullptr};

const char* const kLocales[] = {"en_US", "zh_CN", "ja_JP", "de_DE", "es_ES", "it_IT", "fr_FR", "pt_PT"};
const QString kJob = QStringLiteral("/data/model/cube.svgx");

// The screens that show a file, and the argument each is opened with.
QString argumentOf(WidgetType type)
{
    switch (type) {
    case WIDGET_FILE_LIST:
        return QStringLiteral("/data/model");
    case WIDGET_FILE_VIEW:
    case WIDGET_INSIDE_FILE_TEST:
    case WIDGET_PRINT:
    case WIDGET_PRINT_DETAIL:
        return kJob;
    default:
        return QString();
    }
}

// The types the window opens as screens of their own. The start-up
// animation, the reserved numbers and the keyboard (opened over a screen
// that asks for text) are not; the print screens need a running job.
bool isWalked(int type)
{
    switch (type) {
    case WIDGET_STARTUP_MOVIE:
    case WIDGET_RESERVED_2:
    case WIDGET_RESERVED_42:
    case WIDGET_INPUT:
    case WIDGET_PRINT:
    case WIDGET_PRINT_DETAIL:
        return false;
    default:
        return true;
    }
}

// Buttons of a screen that open a popup, checked with the screen.
const std::multimap<int, const char*> kPopupOpeners = {
    {WIDGET_FILE_VIEW, "view.delete"},     {WIDGET_FILE_VIEW, "view.info2"},
    {WIDGET_FILE_VIEW, "view.copy"},       {WIDGET_PRINT, "print.pause"},
    {WIDGET_PRINT, "print.abort"},         {WIDGET_TANK_RECORD, "tank.delete"},
    {WIDGET_TANK_RECORD, "tank.reset"},    {WIDGET_USED_TIME, "usedTime.reset"},
    {WIDGET_STATUS_INFO, "service.sendLogs"},
};

QString describe(QWidget* w)
{
    QStringList path;
    for (QWidget* p = w; p; p = p->parentWidget()) {
        path.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName());
        if (p->inherits("BaseWidget") || p->objectName() == QLatin1String("BasePopupWidget"))
            break;
    }
    return path.join(QLatin1Char('/'));
}

// Room a wrapped text needs inside r with these flags: clipped when it is
// wider than r or taller than r by more than a third of a line (the glyphs'
// descent may touch the edge).
QString wrappedClip(const QFontMetrics& fm, const QRect& r, int flags, const QString& text)
{
    const QRect need = fm.boundingRect(QRect(r.topLeft(), QSize(r.width(), 100000)), flags, text);
    if (need.width() > r.width() || need.height() > r.height() + fm.height() / 3)
        return QStringLiteral("needs %1x%2, has %3x%4").arg(need.width()).arg(need.height()).arg(r.width()).arg(r.height());
    return QString();
}

QString lineClip(const QFontMetrics& fm, const QRect& r, const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    int width = 0;
    for (const QString& l : lines)
        width = qMax(width, fm.horizontalAdvance(l));
    const int height = fm.height() + (lines.size() - 1) * fm.lineSpacing();
    if (width > r.width() || height > r.height() + fm.height() / 3)
        return QStringLiteral("needs %1x%2, has %3x%4").arg(width).arg(height).arg(r.width()).arg(r.height());
    return QString();
}

QString elidedClip(const QString& text, const QString& shown)
{
    return shown == text ? QString() : QStringLiteral("shown as \"%1\"").arg(shown);
}

// How the text of a widget is clipped, in the way the widget lays it out;
// empty when the text fits (or the widget shows no text).
QString clipOf(QWidget* w)
{
    if (auto* l = dynamic_cast<HLLabel*>(w)) {
        const QString t = l->text();
        if (t.isEmpty())
            return QString();
        const QFontMetrics fm(l->font());
        if (l->textFlags() == Qt::TextSingleLine)
            return lineClip(fm, l->contentsRect(), t);
        return wrappedClip(fm, l->contentsRect(), l->textFlags() | int(l->alignment()), t);
    }
    if (auto* l = dynamic_cast<QLabel*>(w)) {
        if (l->text().isEmpty() || !l->pixmap(Qt::ReturnByValue).isNull())
            return QString();
        const QFontMetrics fm(l->font());
        const QRect r = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        if (l->wordWrap())
            return wrappedClip(fm, r, Qt::TextWordWrap | int(l->alignment()), l->text());
        return lineClip(fm, r, l->text());
    }
    if (auto* b = dynamic_cast<ImageButton*>(w)) {
        const QString t = b->text();
        if (t.isEmpty())
            return QString();
        const QFontMetrics fm(b->font());
        const QRect r = b->contentsRect();
        if (b->textFlags() == Qt::TextSingleLine)
            return lineClip(fm, r, t);
        const QString elided = elidedClip(t, fm.elidedText(t, Qt::ElideRight, b->textLines() * r.width() - 1));
        return elided.isEmpty() ? wrappedClip(fm, r, b->textFlags() | b->textAlignment(), t) : elided;
    }
    if (auto* b = dynamic_cast<IconButton*>(w)) {
        if (b->text().isEmpty())
            return QString();
        const QString elided = elidedClip(b->text(), b->shownText());
        return elided.isEmpty() ? lineClip(QFontMetrics(b->font()), b->textRect(), b->text()) : elided;
    }
    if (auto* b = dynamic_cast<ViewButton*>(w)) {
        if (b->text().isEmpty())
            return QString();
        return lineClip(QFontMetrics(b->font()), b->textRect(), b->text());
    }
    if (auto* b = dynamic_cast<CheckBox*>(w))
        return b->text().isEmpty() ? QString() : elidedClip(b->text(), b->shownText());
    if (dynamic_cast<TextButton*>(w) || dynamic_cast<LineEdit*>(w)) {
        auto* b = static_cast<QAbstractButton*>(w);
        return b->text().isEmpty() ? QString() : lineClip(QFontMetrics(b->font()), b->contentsRect(), b->text());
    }
    return QString();
}

// The clipped texts of a surface (a screen or a popup): "where: text: how".
QStringList clippedTexts(QWidget* surface)
{
    QStringList out;
    QList<QWidget*> all = surface->findChildren<QWidget*>();
    all.prepend(surface);
    for (QWidget* w : all) {
        if (!w->isVisible() || w->width() <= 0 || w->height() <= 0)
            continue;
        const QString how = clipOf(w);
        if (!how.isEmpty()) {
            const QString text = dynamic_cast<QLabel*>(w) ? static_cast<QLabel*>(w)->text()
                                 : dynamic_cast<QAbstractButton*>(w) ? static_cast<QAbstractButton*>(w)->text()
                                                                      : QString();
            out << QStringLiteral("%1: \"%2\": %3").arg(describe(w), text, how);
        }
    }
    return out;
}

// The texts a surface shows, by widget, in the order of its children.
QStringList textsOf(QWidget* surface)
{
    QStringList out;
    for (QWidget* w : surface->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        QString t;
        if (auto* l = dynamic_cast<QLabel*>(w))
            t = l->text();
        else if (auto* b = dynamic_cast<QAbstractButton*>(w))
            t = b->text();
        if (!t.isEmpty())
            out << describe(w) + QStringLiteral(" = ") + t;
    }
    return out;
}

QList<QWidget*> shownPopups()
{
    QList<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("BasePopupWidget") && w->isVisible())
            out << w;
    return out;
}

class Languages : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BoardClient::onBoard()) << "run inside board/run";
        ASSERT_EQ("ok", BoardClient::command("height 8000"));
        installVme(0);
        QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
        QCoreApplication::setApplicationName(QStringLiteral("Tessel6K"));
        writeTanks({{"Tank-0", 100}, {"Tank-1", 0}}, 0);
        QDir().mkpath(QStringLiteral("/data/model"));
        QDir().mkpath(QStringLiteral("/data/model-history"));
        fixtures::SvgxFile f = fixtures::SvgxFile::withLayers(400);
        fixtures::setAttribute(*f.projectionTime, "basetime", "0.5");
        ASSERT_TRUE(fixtures::writeSvgx(kJob.toStdString(), f));
        ASSERT_TRUE(fixtures::writeSvgx("/data/model-history/old.svgx", fixtures::SvgxFile::withLayers(3)));
        app = std::make_unique<Application>(argc, argvPlain);
        w = app->mainWindow();
        w->setVisible(true);
        fixtures::fastMotion(Singleton<MachineConfig>::instance()->printingPara);
        ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_MAIN && w->topWidget()->isVisible(); }, 60000));
    }
    void TearDown() override
    {
        stopPrint();
        if (app)
            Singleton<SystemManager>::instance()->loadLanguage(QStringLiteral("en_US"));
        app.reset();
    }

    int topType() const { return w->topWidget() ? int(w->topWidget()->widgetType()) : -1; }
    Printer* printer() const { return Singleton<Printer>::instance(); }

    void settle() { taps::settle(); }
    void closePopups()
    {
        for (BaseWidget* s : w->widgets())
            s->popupManager()->closeAll();
        w->popups()->closeAll();
        waitFor([] { return shownPopups().isEmpty(); }, 5000);
        settle();
    }
    // The screen of this type, opened fresh from the home screen.
    BaseWidget* open(WidgetType type)
    {
        closePopups();
        w->slot_widgetChanged(WIDGET_MAIN, QString());
        settle();
        if (type != WIDGET_MAIN) {
            w->slot_widgetChanged(type, argumentOf(type));
            waitFor([&] { return topType() == int(type) && w->topWidget()->isEnabled(); }, 20000);
        }
        settle();
        if (topType() != int(type))
            return nullptr;
        settleTexts(w->topWidget());
        return w->topWidget();
    }
    // Lets a screen finish what it fills in later (a file list read by a
    // job): its texts hold still for a moment.
    void settleTexts(QWidget* s)
    {
        // A screen that reads in the background keeps its back button
        // disabled until it is done (the file lists).
        if (auto* b = qobject_cast<BaseWidget*>(s))
            waitFor([b] { return !b->backButton() || b->backButton()->isEnabled(); }, 5000);
        QStringList before = textsOf(s);
        for (int i = 0; i < 25; ++i) {
            spinFor(200);
            const QStringList now = textsOf(s);
            if (now == before)
                return;
            before = now;
        }
    }
    void stopPrint()
    {
        if (Singleton<Printer>::exists() && printer()->isPrinting()) {
            printer()->abortPrint();
            waitFor([&] { return !printer()->isPrinting() && !w->isPrintPollRunning(); }, 60000);
        }
    }
    // The print screen of a running job.
    BaseWidget* printing()
    {
        closePopups();
        if (!printer()->isPrinting()) {
            open(WIDGET_FILE_VIEW);
            auto* view = qobject_cast<FileViewWidget*>(w->topWidget());
            if (!view)
                return nullptr;
            view->remotePrint();
            waitFor([&] { return topType() == WIDGET_PRINT; }, 20000);
        }
        closePopups();
        if (topType() != WIDGET_PRINT) {
            w->slot_widgetChanged(WIDGET_PRINT, kJob);
            settle();
        }
        auto* print = qobject_cast<PrintWidget*>(w->topWidget());
        if (!print)
            return nullptr;
        waitFor([&] { return printer()->getPrintStatus() == PrintStatusPrinting && print->pauseButton()->isEnabled(); },
                60000);
        return print;
    }
    bool setLanguage(const char* locale)
    {
        const int r = Singleton<SystemManager>::instance()->loadLanguage(QLatin1String(locale));
        settle();
        return r == 0;
    }
    void shot(QWidget* surface, const QString& name)
    {
        QDir().mkpath(QStringLiteral(SHELL_TEST_SHOTS_DIR "/languages"));
        QWidget* view = w->scene() ? static_cast<QWidget*>(w->scene()->view()) : surface;
        view->grab().save(QStringLiteral(SHELL_TEST_SHOTS_DIR "/languages/%1.png").arg(name));
    }
    // Checks a surface; a picture of each surface with clipped text stays.
    void check(QWidget* surface, const QString& name, QStringList& clipped)
    {
        const QStringList found = clippedTexts(surface);
        for (const QString& c : found)
            clipped << name + QStringLiteral(": ") + c;
        if (!found.isEmpty())
            shot(surface, name);
    }
    void checkPopups(int type, const std::function<BaseWidget*()>& reopen, const QString& name, QStringList& clipped)
    {
        const auto range = kPopupOpeners.equal_range(type);
        for (auto it = range.first; it != range.second; ++it) {
            BaseWidget* s = reopen();
            ASSERT_NE(s, nullptr) << name.toStdString();
            auto* b = s->findChild<QAbstractButton*>(QLatin1String(it->second));
            ASSERT_TRUE(b && b->isVisible() && b->isEnabled()) << name.toStdString() << ": no " << it->second;
            b->click();
            ASSERT_TRUE(waitFor([] { return !shownPopups().isEmpty(); }, 5000))
                << name.toStdString() << ": " << it->second << " opened no popup";
            settle();
            check(shownPopups().last(), name + QStringLiteral("-") + QLatin1String(it->second), clipped);
            closePopups();
        }
    }

    void checkWindowPopup(const std::function<void()>& show, const QString& name, QStringList& clipped)
    {
        closePopups();
        show();
        ASSERT_TRUE(waitFor([] { return !shownPopups().isEmpty(); }, 5000)) << name.toStdString() << ": no popup";
        settle();
        check(shownPopups().last(), name, clipped);
        // The first button closes it the way a user does.
        clickPopupButton(shownPopups().last(), true);
        closePopups();
    }
    void checkWindowPopups(const QString& locale, QStringList& clipped)
    {
        checkWindowPopup([&] { w->showInstallError("00000001"); }, locale + QStringLiteral("-installError"), clipped);
        checkWindowPopup(
            [&] {
                w->slot_printerErrored(QCoreApplication::translate(
                                           "MainWindow",
                                           "Print Error Code %1\rYou can send error logs to report the problem.")
                                           .arg(QStringLiteral("00000001")));
            },
            locale + QStringLiteral("-printError"), clipped);
        checkWindowPopup([&] { w->slot_mailLogFinished(1); }, locale + QStringLiteral("-mailFailed"), clipped);
        for (int count : {8000, 12000, 15000}) {
            writeTanks({{"Tank-0", count}}, 0);
            checkWindowPopup([&] { w->checkTankLife(); }, locale + QStringLiteral("-filmLife%1").arg(count), clipped);
        }
        writeTanks({{"Tank-0", 100}, {"Tank-1", 0}}, 0);
    }

    int argc = 1;
    std::unique_ptr<Application> app;
    MainWindow* w = nullptr;
};

}  // namespace

// The font the screens ask for has Chinese and Japanese glyphs; without it
// those languages show boxes and their widths say nothing.
TEST_F(Languages, TheScreenFontCoversChineseAndJapanese)
{
    QFont f(Utils::getFontFamily());
    f.setPixelSize(24);
    const QFontMetrics fm(f);
    for (const QString& text : {QStringLiteral("打印设置"), QStringLiteral("印刷リスト"), QStringLiteral("Größe ñ ç")}) {
        for (const QChar c : text)
            EXPECT_TRUE(c.isSpace() || fm.inFont(c)) << QString(c).toStdString() << " of " << text.toStdString()
                                                   << " missing in " << QFontInfo(f).family().toStdString();
    }
}

// Every built screen and the popups of its buttons, in every language: no
// clipped text.
TEST_F(Languages, NoScreenClipsItsTextsInAnyLanguage)
{
    QDir(QStringLiteral(SHELL_TEST_SHOTS_DIR "/languages")).removeRecursively();
    QStringList clipped;
    int walked = 0;
    for (const char* locale : kLocales) {
        SCOPED_TRACE(locale);
        ASSERT_TRUE(setLanguage(locale)) << "the program did not load " << locale;
        ASSERT_EQ(Singleton<SystemManager>::instance()->language(), QLatin1String(locale));
        for (int t = WIDGET_MAIN; t <= WIDGET_INSIDE_FILE_TEST; ++t) {
            if (!isWalked(t))
                continue;
            const WidgetType type = WidgetType(t);
            BaseWidget* s = open(type);
            ASSERT_NE(s, nullptr) << "type " << t << " did not open";
            if (qobject_cast<PlaceholderWidget*>(s))
                continue;
            const QString name = QStringLiteral("%1-%2").arg(QLatin1String(locale), s->objectName());
            check(s, name, clipped);
            checkPopups(t, [&] { return open(type); }, name, clipped);
            if (t == WIDGET_TANK_RECORD) {
                // The keyboard the records screen opens for a name.
                w->slot_widgetChanged(WIDGET_INPUT, QStringLiteral("ALL"));
                ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_INPUT; }, 20000));
                settle();
                check(w->topWidget(), name + QStringLiteral("-keyboard"), clipped);
            }
            ++walked;
        }
        // The screens of a running job, with their popups.
        BaseWidget* print = printing();
        ASSERT_NE(print, nullptr);
        check(print, QStringLiteral("%1-PrintWidget").arg(QLatin1String(locale)), clipped);
        checkPopups(WIDGET_PRINT, [&] { closePopups(); return printing(); },
                    QStringLiteral("%1-PrintWidget").arg(QLatin1String(locale)), clipped);
        closePopups();
        w->slot_widgetChanged(WIDGET_PRINT_DETAIL, kJob);
        ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_PRINT_DETAIL; }, 20000));
        settle();
        check(w->topWidget(), QStringLiteral("%1-PrintDetail").arg(QLatin1String(locale)), clipped);
        stopPrint();
        // The window's own popups: an install error, a print error, a
        // failed log mail and the three film-life warnings.
        checkWindowPopups(QLatin1String(locale), clipped);
        // The status bar over the screens.
        check(w->statusBar(), QStringLiteral("%1-StatusBar").arg(QLatin1String(locale)), clipped);
    }
    EXPECT_GT(walked, 8 * 10) << "too few screens walked";
    EXPECT_TRUE(clipped.isEmpty()) << clipped.size() << " clipped text(s), pictures in " SHELL_TEST_SHOTS_DIR
                                   << "/languages:\n"
                                   << clipped.join(QLatin1Char('\n')).toStdString();
}

// A language change reaches every open screen: each screen opened in
// English and then switched shows what it shows when opened in the new
// language.
TEST_F(Languages, ALanguageChangeRetranslatesEveryOpenScreen)
{
    QStringList differ;
    for (const char* locale : {"de_DE", "zh_CN"}) {
        for (int t = WIDGET_MAIN; t <= WIDGET_INSIDE_FILE_TEST; ++t) {
            if (!isWalked(t))
                continue;
            ASSERT_TRUE(setLanguage("en_US"));
            BaseWidget* s = open(WidgetType(t));
            ASSERT_NE(s, nullptr) << "type " << t;
            ASSERT_TRUE(setLanguage(locale));
            const QStringList switched = textsOf(s);
            s = open(WidgetType(t));
            ASSERT_NE(s, nullptr) << "type " << t;
            const QStringList fresh = textsOf(s);
            if (switched != fresh) {
                QStringList only;
                for (const QString& line : switched)
                    if (!fresh.contains(line))
                        only << QStringLiteral("  after the switch: ") + line;
                for (const QString& line : fresh)
                    if (!switched.contains(line))
                        only << QStringLiteral("  opened in %1: ").arg(QLatin1String(locale)) + line;
                differ << QStringLiteral("%1 (%2):").arg(s->objectName(), QLatin1String(locale)) << only;
            }
        }
    }
    EXPECT_TRUE(differ.isEmpty()) << differ.join(QLatin1Char('\n')).toStdString();
}
