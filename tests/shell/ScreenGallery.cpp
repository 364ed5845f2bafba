// Shoots every built screen of the whole program in the given languages, for
// a person to judge by eye (a tool that scripts/gallery runs on a simulated
// board, not a test):
//
//   screen_gallery [LOCALE...]     (default: en_US zh_CN de_DE)
//
// writes <build>/gallery/screens/<locale>/<type>-<screen>.png. The screens
// are the types the window builds (placeholders of screens not built yet
// are left out, so a screen shows up here once it is built); each is
// opened from the home screen as a user reaches it.
#include "shell/Application.h"
#include "uikit/BaseWidget.h"
#include "shell/MainWindow.h"
#include "shell/WindowScreenStack.h"
#include "shell/PlaceholderWidget.h"
#include "uikit/PopupManager.h"
#include "PrintFileFixtures.h"
#include "uikit/RotatableWidget.h"
#include "ShellTestSupport.h"
#include "core/Singleton.h"
#include "ProgramSystem.h"
#include "system/LanguageService.h"

#include <QDir>
#include <QGraphicsView>

#include <cstdio>
#include <cstdlib>

namespace {
const QString kJob = QStringLiteral("/data/model/cube.svgx");

QString argumentOf(WidgetType type)
{
    switch (type) {
    case WIDGET_FILE_LIST:
        return QStringLiteral("/data/model");
    case WIDGET_FILE_VIEW:
    case WIDGET_INSIDE_FILE_TEST:
        return kJob;
    default:
        return QString();
    }
}

// Types that are no screen of their own here: the start-up animation, the
// reserved numbers, the keyboard and the screens of a running job.
bool isShot(int type)
{
    return type != WIDGET_STARTUP_MOVIE && type != WIDGET_RESERVED_2 && type != WIDGET_RESERVED_42 &&
           type != WIDGET_INPUT && type != WIDGET_PRINT && type != WIDGET_PRINT_DETAIL;
}

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QStringList locales;
    for (int i = 1; i < argc; ++i)
        locales << QString::fromLocal8Bit(argv[i]);
    if (locales.isEmpty())
        locales << QStringLiteral("en_US") << QStringLiteral("zh_CN") << QStringLiteral("de_DE");

    installVme(0);
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessel6K"));
    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    Application app(appArgc, appArgv);
    MainWindow* w = app.mainWindow();
    w->setVisible(true);
    if (!waitFor([&] { return w->screens().topWidget() && w->screens().topWidget()->widgetType() == WIDGET_MAIN; }, 60000)) {
        std::fprintf(stderr, "screen_gallery: the home screen did not come\n");
        return 1;
    }
    QDir().mkpath(QStringLiteral("/data/model"));
    if (!fixtures::writeSvgx(kJob.toStdString(), fixtures::SvgxFile::withLayers(40))) {
        std::fprintf(stderr, "screen_gallery: no print file\n");
        return 1;
    }

    int failures = 0;
    for (const QString& locale : locales) {
        if (programSystem().languages().loadLanguage(locale) != 0) {
            std::fprintf(stderr, "screen_gallery: %s did not load\n", qPrintable(locale));
            ++failures;
            continue;
        }
        const QString dir = QStringLiteral(GALLERY_DIR "/%1").arg(locale);
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        for (int t = WIDGET_MAIN; t <= WIDGET_INSIDE_FILE_TEST; ++t) {
            if (!isShot(t))
                continue;
            for (BaseWidget* s : w->screens().widgets())
                s->popupManager()->closeAll();
            w->popups()->closeAll();
            w->screens().slot_widgetChanged(WIDGET_MAIN, QString());
            settle(50);
            if (t != WIDGET_MAIN)
                w->screens().slot_widgetChanged(WidgetType(t), argumentOf(WidgetType(t)));
            settle(600);
            BaseWidget* s = w->screens().topWidget();
            if (!s || int(s->widgetType()) != t || qobject_cast<PlaceholderWidget*>(s))
                continue;
            const QString file = QStringLiteral("%1/%2-%3.png").arg(dir).arg(t, 2, 10, QLatin1Char('0')).arg(s->objectName());
            QWidget* view = w->scene() ? static_cast<QWidget*>(w->scene()->view()) : static_cast<QWidget*>(w);
            if (!view->grab().save(file)) {
                std::fprintf(stderr, "screen_gallery: %s not written\n", qPrintable(file));
                ++failures;
            }
        }
    }
    programSystem().languages().loadLanguage(QStringLiteral("en_US"));
    std::printf("screen_gallery: %s\n", GALLERY_DIR);
    return failures == 0 ? 0 : 1;
}
