// Every built screen of the whole program in each of the eight languages:
// the program loads each language from its own directory (the translation
// files the build makes), the window opens every screen type it builds
// (placeholders of screens not built yet are left out, so screens added
// later are walked without a change here) and a few popups of those
// screens, and no text is clipped: each text must fit the room its widget
// draws it in, measured with the widget's own font the way the widget lays
// it out (one line, or wrapped); and every button is drawn whole, neither
// its picture cut by its own size nor a bar drawn over it. A second walk switches the language under
// open screens: each shows the texts a screen opened in that language shows.
#include <gtest/gtest.h>

#include "shell/Application.h"
#include "BoardClient.h"
#include "uikit/CheckBox.h"
#include "CutControls.h"
#include "DisplayTaps.h"
#include "screens/print/FileViewWidget.h"
#include "uikit/HLLabel.h"
#include "uikit/IconButton.h"
#include "uikit/ImageButton.h"
#include "uikit/LineEdit.h"
#include "core/MachineConfig.h"
#include "MachineFixtures.h"
#include "shell/JobEndPresenter.h"
#include "shell/MainWindow.h"
#include "shell/LogMailPresenter.h"
#include "engine/job/PrintJobService.h"
#include "shell/WindowScreenStack.h"
#include "shell/PlaceholderWidget.h"
#include "uikit/PopupDialog.h"
#include "uikit/PopupManager.h"
#include "PrintFileFixtures.h"
#include "PrintScreenTestSupport.h"
#include "screens/print/PrintWidget.h"
#include "engine/Printer.h"
#include "uikit/RotatableWidget.h"
#include "ProgramAtHome.h"
#include "ShellTestSupport.h"
#include "core/Singleton.h"
#include "core/Utils.h"
#include "uikit/StatusBar.h"
#include "uikit/TextButton.h"
#include "uikit/ViewButton.h"
#include "uikit/WrapLabel.h"
#include "system/LanguageService.h"

#include <QAbstractButton>
#include <QDir>
#include <QGraphicsView>
#include <QLabel>
#include <QSettings>

#include <algorithm>
#include <cmath>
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

// Room a text of lines needs inside r: its advance as the painter lays it
// out (fractional, as the text engine adds it up: a text 128.3 pixels wide
// does not fit in 128).
QString lineClip(const QFont& font, const QRect& r, const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QFontMetrics fm(font);
    const QFontMetricsF exact(font);
    qreal width = 0;
    for (const QString& l : lines)
        width = qMax(width, exact.horizontalAdvance(l));
    const int height = fm.height() + (lines.size() - 1) * fm.lineSpacing();
    if (width > r.width() || height > r.height() + fm.height() / 3)
        return QStringLiteral("needs %1x%2, has %3x%4").arg(width, 0, 'f', 1).arg(height).arg(r.width()).arg(r.height());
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
        // The font and the elision the label paints with.
        const QFontMetrics fm(l->font());
        if (l->textFlags() == Qt::TextSingleLine) {
            const QString shown = elidedClip(
                t, fm.elidedText(t, Qt::TextElideMode(l->elideMode()), l->contentsRect().width()));
            return shown.isEmpty() ? lineClip(l->font(), l->contentsRect(), t) : shown;
        }
        return wrappedClip(fm, l->contentsRect(), l->textFlags() | int(l->alignment()), t);
    }
    if (auto* l = dynamic_cast<QLabel*>(w)) {
        if (l->text().isEmpty() || !l->pixmap(Qt::ReturnByValue).isNull())
            return QString();
        const QFontMetrics fm(l->font());
        const QRect r = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        if (l->wordWrap())
            return wrappedClip(fm, r, Qt::TextWordWrap | int(l->alignment()), l->text());
        return lineClip(l->font(), r, l->text());
    }
    if (auto* b = dynamic_cast<ImageButton*>(w)) {
        const QString t = b->text();
        if (t.isEmpty())
            return QString();
        const QFontMetrics fm(b->font());
        const QRect r = b->contentsRect();
        if (b->textFlags() == Qt::TextSingleLine) {
            const QString shown = elidedClip(t, fm.elidedText(t, Qt::TextElideMode(b->elideMode()), r.width()));
            return shown.isEmpty() ? lineClip(b->font(), r, t) : shown;
        }
        const QString elided = elidedClip(t, fm.elidedText(t, Qt::ElideRight, b->textLines() * r.width() - 1));
        return elided.isEmpty() ? wrappedClip(fm, r, b->textFlags() | b->textAlignment(), t) : elided;
    }
    if (auto* b = dynamic_cast<IconButton*>(w)) {
        if (b->text().isEmpty())
            return QString();
        const QString elided = elidedClip(b->text(), b->shownText());
        return elided.isEmpty() ? lineClip(b->font(), b->textRect(), b->text()) : elided;
    }
    if (auto* b = dynamic_cast<ViewButton*>(w)) {
        if (b->text().isEmpty())
            return QString();
        return lineClip(b->font(), b->textRect(), b->text());
    }
    if (auto* b = dynamic_cast<CheckBox*>(w))
        return b->text().isEmpty() ? QString() : elidedClip(b->text(), b->shownText());
    if (dynamic_cast<TextButton*>(w) || dynamic_cast<LineEdit*>(w)) {
        auto* b = static_cast<QAbstractButton*>(w);
        return b->text().isEmpty() ? QString() : lineClip(b->font(), b->contentsRect(), b->text());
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
// The message a screen shows while it works (no button: the screen takes it
// down itself), when one is up.
bool workingMessage(PopupManager* popups)
{
    if (!popups || popups->count() == 0)
        return false;
    PopupDialog* d = popups->lastDialog();
    return !popups->isInert(d) && d->isVisible() && d->kind() == POPUP_MESSAGE;
}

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


// WCAG: the relative luminance of a colour and the contrast of two.
double luminance(QRgb c)
{
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}
double contrast(QRgb a, QRgb b)
{
    double la = luminance(a), lb = luminance(b);
    if (la < lb)
        std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

// The text a widget paints, and a way to change it for a moment.
QString paintedText(QWidget* w)
{
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->pixmap(Qt::ReturnByValue).isNull() ? l->text() : QString();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    return QString();
}
void setPaintedText(QWidget* w, const QString& text)
{
    if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->QAbstractButton::setText(text);
}

// How well a widget's text stands out from what the display paints behind
// it: the display is grabbed with the text and without it; the pixels that
// differ are the text's. The text's colour is its most contrasting pixel,
// and the contrast given is that colour's against the worst of the
// background behind the text. 0 when none of the text reaches the display.
double textContrast(QGraphicsView* display, QWidget* w)
{
    const QRect r = QRect(taps::onDisplay(display, w, QPoint(0, 0)), w->size()) & display->rect();
    if (r.isEmpty())
        return 0;
    const QString text = paintedText(w);
    const QImage with = display->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
    setPaintedText(w, QString());
    const QImage without = display->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
    setPaintedText(w, text);
    QRgb colour = 0;
    double best = 0;
    std::vector<QRgb> behind;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) {
            const QRgb a = with.pixel(x, y), b = without.pixel(x, y);
            if (a == b)
                continue;
            behind.push_back(b);
            if (contrast(a, b) > best) {
                best = contrast(a, b);
                colour = a;
            }
        }
    double worst = behind.empty() ? 0 : 1e9;
    for (QRgb b : behind)
        worst = std::min(worst, contrast(colour, b));
    return worst;
}

// The texts of a surface that do not reach 4.5:1 on their background:
// "where: text: contrast". Disabled controls are left out.
QStringList faintTexts(QGraphicsView* display, QWidget* surface)
{
    QStringList out;
    QList<QWidget*> all = surface->findChildren<QWidget*>();
    all.prepend(surface);
    for (QWidget* w : all) {
        if (!w->isVisible() || !w->isEnabled() || w->width() <= 0 || w->height() <= 0)
            continue;
        const QString text = paintedText(w);
        if (text.trimmed().isEmpty())
            continue;
        const double c = textContrast(display, w);
        if (c < 4.5)
            out << QStringLiteral("%1: \"%2\": %3:1").arg(describe(w), text).arg(c, 0, 'f', 2);
    }
    return out;
}

using taps::shownPopups;

class Languages : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(boardAtStart());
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
        ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_MAIN && w->screens().topWidget()->isVisible(); }, 60000));
    }
    void TearDown() override
    {
        stopPrint();
        if (app)
            programSystem().languages().loadLanguage(QStringLiteral("en_US"));
        app.reset();
    }

    int topType() const { return w->screens().topWidget() ? int(w->screens().topWidget()->widgetType()) : -1; }
    Printer* printer() const { return Singleton<Printer>::instance(); }

    void settle() { taps::settle(); }
    void closePopups()
    {
        for (BaseWidget* s : w->screens().widgets())
            s->popupManager()->closeAll();
        w->popups()->closeAll();
        waitFor([] { return shownPopups().isEmpty(); }, 5000);
        settle();
    }
    // The screen of this type, opened fresh from the home screen.
    BaseWidget* open(WidgetType type)
    {
        closePopups();
        w->screens().slot_widgetChanged(WIDGET_MAIN, QString());
        settle();
        if (type != WIDGET_MAIN) {
            w->screens().slot_widgetChanged(type, argumentOf(type));
            waitFor([&] { return topType() == int(type) && w->screens().topWidget()->isEnabled(); }, 20000);
        }
        settle();
        if (topType() != int(type))
            return nullptr;
        settleTexts(w->screens().topWidget());
        return w->screens().topWidget();
    }
    // Lets a screen finish what it fills in later (a file list read by a
    // job): its texts hold still for a moment.
    void settleTexts(QWidget* s)
    {
        // A screen that reads in the background keeps its back button
        // disabled until it is done (the file lists).
        if (auto* b = qobject_cast<BaseWidget*>(s))
            waitFor([b] { return !b->backButton() || b->backButton()->isEnabled(); }, 5000);
        // A screen that shows a message while it works (the light screens
        // light the display first) takes it down itself, when the machine
        // is done: on a busy machine that is later than any short pause.
        if (auto* b = qobject_cast<BaseWidget*>(s))
            waitFor([b] { return !workingMessage(b->popupManager()); }, 20000);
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
            waitFor([&] { return !printer()->isPrinting() && !w->printJobs().isWatching(); }, 60000);
        }
    }
    // The print screen of a running job.
    BaseWidget* printing()
    {
        closePopups();
        if (!printer()->isPrinting()) {
            open(WIDGET_FILE_VIEW);
            auto* view = qobject_cast<FileViewWidget*>(w->screens().topWidget());
            if (!view)
                return nullptr;
            view->slot_svgViewPrint();
            waitFor([&] { return topType() == WIDGET_PRINT; }, 20000);
        }
        closePopups();
        if (topType() != WIDGET_PRINT) {
            w->screens().slot_widgetChanged(WIDGET_PRINT, kJob);
            settle();
        }
        auto* print = qobject_cast<PrintWidget*>(w->screens().topWidget());
        if (!print)
            return nullptr;
        waitFor([&] { return printer()->getPrintStatus() == PrintStatusPrinting && print->pauseButton()->isEnabled(); },
                60000);
        return print;
    }
    bool setLanguage(const char* locale)
    {
        const int r = programSystem().languages().loadLanguage(QLatin1String(locale));
        settle();
        return r == 0;
    }
    void shot(QWidget* surface, const QString& name)
    {
        QDir().mkpath(QStringLiteral(SHELL_TEST_SHOTS_DIR "/languages"));
        QWidget* view = w->scene() ? static_cast<QWidget*>(w->scene()->view()) : surface;
        view->grab().save(QStringLiteral(SHELL_TEST_SHOTS_DIR "/languages/%1.png").arg(name));
    }
    // Checks a surface: its texts and its buttons drawn whole (no picture
    // cut, no bar over a button); a picture of each surface with a fault
    // stays.
    void check(QWidget* surface, const QString& name, QStringList& clipped)
    {
        const QStringList found = clippedTexts(surface) + cutcontrols::cutButtons(surface);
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
    // The install error is a start-up fault the machine keeps (no print
    // starts after it): its popup is walked last, once the print screens of
    // every language are done.
    void checkInstallErrorPopup(const QString& locale, QStringList& clipped)
    {
        checkWindowPopup([&] { app->startMachine("00000001"); }, locale + QStringLiteral("-installError"), clipped);
    }
    void checkWindowPopups(const QString& locale, QStringList& clipped)
    {
        checkWindowPopup(
            [&] {
                app->logMail().slot_printerErrored(QCoreApplication::translate(
                                           "MainWindow",
                                           "Print Error Code %1\rYou can send error logs to report the problem.")
                                           .arg(QStringLiteral("00000001")));
            },
            locale + QStringLiteral("-printError"), clipped);
        checkWindowPopup([&] { app->logMail().slot_mailLogFinished(1); }, locale + QStringLiteral("-mailFailed"), clipped);
        for (int count : {8000, 12000, 15000}) {
            writeTanks({{"Tank-0", count}}, 0);
            checkWindowPopup([&] { app->jobEnd().checkTankLife(); }, locale + QStringLiteral("-filmLife%1").arg(count), clipped);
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
        ASSERT_EQ(programSystem().languages().language(), QLatin1String(locale));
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
                w->screens().slot_widgetChanged(WIDGET_INPUT, QStringLiteral("ALL"));
                ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_INPUT; }, 20000));
                settle();
                check(w->screens().topWidget(), name + QStringLiteral("-keyboard"), clipped);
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
        w->screens().slot_widgetChanged(WIDGET_PRINT_DETAIL, kJob);
        ASSERT_TRUE(waitFor([&] { return topType() == WIDGET_PRINT_DETAIL; }, 20000));
        settle();
        check(w->screens().topWidget(), QStringLiteral("%1-PrintDetail").arg(QLatin1String(locale)), clipped);
        stopPrint();
        // The window's own popups: a print error, a failed log mail and the
        // three film-life warnings.
        checkWindowPopups(QLatin1String(locale), clipped);
        // The status bar over the screens.
        check(w->statusBar(), QStringLiteral("%1-StatusBar").arg(QLatin1String(locale)), clipped);
    }
    for (const char* locale : kLocales) {
        SCOPED_TRACE(locale);
        ASSERT_TRUE(setLanguage(locale)) << "the program did not load " << locale;
        checkInstallErrorPopup(QLatin1String(locale), clipped);
    }
    EXPECT_GT(walked, 8 * 10) << "too few screens walked";
    EXPECT_TRUE(clipped.isEmpty()) << clipped.size() << " clipped text(s), pictures in " SHELL_TEST_SHOTS_DIR
                                   << "/languages:\n"
                                   << clipped.join(QLatin1Char('\n')).toStdString();
}

// Every built screen and the popups of its buttons, in English: every text
// meant to be read reaches a contrast of 4.5:1 against what the display
// paints behind it.
TEST_F(Languages, EveryTextStandsOutFromItsBackground)
{
    QStringList faint;
    QGraphicsView* display = w->scene()->view();
    QDir(QStringLiteral(SHELL_TEST_SHOTS_DIR "/contrast")).removeRecursively();
    // A picture of each surface with a faint text stays.
    const auto check = [&](QWidget* surface, const QString& name) {
        settle();
        const QStringList found = faintTexts(display, surface);
        for (const QString& f : found)
            faint << name + QStringLiteral(": ") + f;
        if (!found.isEmpty()) {
            QDir().mkpath(QStringLiteral(SHELL_TEST_SHOTS_DIR "/contrast"));
            display->grab().save(QStringLiteral(SHELL_TEST_SHOTS_DIR "/contrast/%1.png").arg(name));
        }
    };
    ASSERT_TRUE(setLanguage("en_US"));
    for (int t = WIDGET_MAIN; t <= WIDGET_INSIDE_FILE_TEST; ++t) {
        if (!isWalked(t))
            continue;
        BaseWidget* s = open(WidgetType(t));
        ASSERT_NE(s, nullptr) << "type " << t;
        if (qobject_cast<PlaceholderWidget*>(s))
            continue;
        // A message a screen opens with (the light screens') dims it for a
        // moment; the screen is read once it has gone.
        closePopups();
        check(s, s->objectName());
        const auto range = kPopupOpeners.equal_range(t);
        for (auto it = range.first; it != range.second; ++it) {
            s = open(WidgetType(t));
            auto* b = s->findChild<QAbstractButton*>(QLatin1String(it->second));
            ASSERT_TRUE(b && b->isVisible() && b->isEnabled()) << it->second;
            b->click();
            ASSERT_TRUE(waitFor([] { return !shownPopups().isEmpty(); }, 5000)) << it->second;
            check(shownPopups().last(), s->objectName() + QStringLiteral("-") + QLatin1String(it->second));
            closePopups();
        }
    }
    // The factory menu's measurement, once read.
    BaseWidget* factory = open(WIDGET_FACTORY);
    ASSERT_NE(factory, nullptr);
    taps::tapNamed(display, factory, "factory.adc");
    check(factory, QStringLiteral("FactoryWidget-adc"));
    EXPECT_TRUE(faint.isEmpty()) << faint.size() << " faint text(s), pictures in " SHELL_TEST_SHOTS_DIR "/contrast:\n"
                                 << faint.join(QLatin1Char('\n')).toStdString();
}

// The tank choice on the file's screen, two pages of tanks: the page arrow
// that can be tapped stands out from the popup's body (3:1, as controls
// must) and more than the one that cannot; on the other page they swap.
TEST_F(Languages, TheTankChoicesUsablePageArrowLooksUsable)
{
    QList<QPair<QString, int>> tanks;
    for (int i = 0; i < 6; ++i)
        tanks.append(qMakePair(QStringLiteral("Tank-%1").arg(i), 0));
    writeTanks(tanks, 0);
    QGraphicsView* display = w->scene()->view();
    BaseWidget* view = open(WIDGET_FILE_VIEW);
    ASSERT_NE(view, nullptr);
    taps::tapNamed(display, view, "view.info2");
    ASSERT_TRUE(waitFor([] { return !shownPopups().isEmpty(); }, 5000));
    settle();
    QWidget* dialog = shownPopups().last();
    auto* previous = dialog->findChild<QAbstractButton*>(QStringLiteral("tankDialog.previous"));
    auto* next = dialog->findChild<QAbstractButton*>(QStringLiteral("tankDialog.next"));
    ASSERT_TRUE(previous && next);
    // How far the arrow stands out: the most contrasting of the pixels it
    // paints against what the display shows there without it.
    const auto standsOut = [&](QAbstractButton* b) {
        const QRect r(taps::onDisplay(display, b, QPoint(0, 0)), b->size());
        const QImage with = display->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
        b->hide();
        const QImage without = display->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
        b->show();
        double best = 1;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                best = std::max(best, contrast(with.pixel(x, y), without.pixel(x, y)));
        return best;
    };
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        QAbstractButton* usable = page == 0 ? next : previous;
        QAbstractButton* unusable = page == 0 ? previous : next;
        ASSERT_TRUE(usable->isEnabled());
        ASSERT_FALSE(unusable->isEnabled());
        const double on = standsOut(usable), off = standsOut(unusable);
        EXPECT_GE(on, 3.0) << "the usable arrow: " << on << ":1";
        EXPECT_GT(on, off) << "the usable arrow " << on << ":1, the disabled one " << off << ":1";
        std::string why;
        ASSERT_TRUE(taps::tapMiddle(display, usable, &why)) << why;
        settle();
    }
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
