/*
 * Looks up, by screen type, the name, title and back target of a screen that is stood in for, all
 * from one constant table. screenName(), userName() and backTarget() are static and reach their
 * row through screenOf(), which checks the range, so they work without a widget. The constructor
 * takes object name and title from them, retranslate() looks the title up again, and
 * slot_btnBackClicked() leaves for the row's back target. Row order is tied to the WidgetType
 * values: a type inserted in the enum needs a row at the same position, or the types after it get
 * the wrong names.
 */
#include "shell/PlaceholderWidget.h"

#include "shell/MainWindow.h"

#include <QCoreApplication>

namespace {
// One row of the table. It holds plain pointers to string literals, so the table needs no
// translator when it is set up; QT_TRANSLATE_NOOP only marks a text for the translation tools and
// leaves it as it is.
struct Screen {
    const char* className;
    // Empty for a screen without a title; userName() then skips the translation.
    const char* userName;  // translated in the context "PlaceholderWidget"
    WidgetType back;
};

// Indexed by WidgetType. The names are those of the tiles and menu entries
// that open the screens; the back targets those of the finished screens.
const Screen kScreens[] = {
    {"MainWidget", "", WIDGET_MAIN},
    {"SerialNoWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Serial Number"), WIDGET_STARTUP_MOVIE},
    {"MainWidget", "", WIDGET_MAIN},
    {"StartupMovie", "", WIDGET_MAIN},
    {"DiskWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Print"), WIDGET_MAIN},
    {"FileListWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Print List"), WIDGET_DISK},
    {"FileViewWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "File"), WIDGET_DISK},
    {"PrintWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Printing"), WIDGET_MAIN},
    {"PrintDetail", QT_TRANSLATE_NOOP("PlaceholderWidget", "Print Details"), WIDGET_MAIN},
    {"MainTooling", QT_TRANSLATE_NOOP("PlaceholderWidget", "Tools"), WIDGET_MAIN},
    {"ZMoveWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Manual"), WIDGET_MAIN},
    {"ResidueWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Tray Clean"), WIDGET_MAIN},
    {"ExposureTestWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Exposure Test"), WIDGET_MAIN_TOOLING},
    {"UsedTimeWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Print Info"), WIDGET_MAIN_TOOLING},
    {"TankRecordWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Resin Tank Film Tracking"), WIDGET_MAIN_TOOLING},
    {"GuidanceWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Build Platform Leveling Guidance"),
     WIDGET_MAIN_TOOLING},
    {"NetWorkSelectWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Network"), WIDGET_MAIN},
    {"WlanWidget", "WiFi", WIDGET_NETWORK_SELECT},
    {"HotspotWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Hotspot"), WIDGET_NETWORK_SELECT},
    {"FunctionWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Functions"), WIDGET_MAIN_TOOLING},
    {"MainSetting", QT_TRANSLATE_NOOP("PlaceholderWidget", "System"), WIDGET_MAIN},
    {"MachineInfoWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Info"), WIDGET_MAIN_SETTING},
    {"StatusInfoWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Service"), WIDGET_MAIN_SETTING},
    {"LanguageWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Language"), WIDGET_MAIN_SETTING},
    {"UpdateWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Update"), WIDGET_MAIN_SETTING},
    {"MachineNameWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Machine Name"), WIDGET_MAIN_SETTING},
    {"MaterialsInfo", QT_TRANSLATE_NOOP("PlaceholderWidget", "Print Info"), WIDGET_MAIN_SETTING},
    {"FactoryResetWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Factory Reset"), WIDGET_MAIN_SETTING},
    {"FactoryWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Factory"), WIDGET_MAIN},
    {"ProjectorWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Projection"), WIDGET_FACTORY},
    {"GrayImageWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Gray Image"), WIDGET_PROJECTOR},
    {"XYAdjustWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Adjust"), WIDGET_PROJECTOR},
    {"TestWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Test"), WIDGET_FACTORY},
    {"TerminalWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Terminal"), WIDGET_FACTORY},
    {"MotorWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Motor"), WIDGET_FACTORY},
    {"LockRotorWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Lock Rotor"), WIDGET_MOTOR},
    {"RangeWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Range"), WIDGET_MOTOR},
    {"SwitchWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Switch"), WIDGET_FACTORY},
    {"LightIntensityWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Light"), WIDGET_FACTORY},
    {"LightStdWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Light Standard"), WIDGET_LIGHT_INTENSITY},
    {"MaskIIWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Mask Test"), WIDGET_LIGHT_INTENSITY},
    {"LightCurrentWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Light Current"), WIDGET_LIGHT_INTENSITY},
    {"MainWidget", "", WIDGET_MAIN},
    {"DeveloperSettingWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Developer Settings"), WIDGET_FACTORY},
    {"InputWidget", "", WIDGET_MAIN},
    {"InsideFileTestWidget", QT_TRANSLATE_NOOP("PlaceholderWidget", "Layer Test"), WIDGET_DISK},
};

// The row of a type, or null outside the table. With 46 rows the indexes 0 to 45 are found, while
// -1 and 46 give null, so callers must test the result before they use it.
const Screen* screenOf(WidgetType type)
{
    // Counted from the table itself, so a row added at the end is in range without a change here.
    const int n = static_cast<int>(sizeof(kScreens) / sizeof(kScreens[0]));
    return (type < 0 || type >= n) ? nullptr : &kScreens[type];
}
}  // namespace

// screenName() can be called in the initializer list, before the base class is built, because it
// is static and touches no member.
PlaceholderWidget::PlaceholderWidget(WidgetType type, const QString& text, QWidget* parent)
    : BaseWidget(type, screenName(type), parent), m_text(text)
{
    setObjectName(screenName(type));
    // The title is a translated copy, fixed at this moment; another language shows only once
    // retranslate() has run.
    setTitle(userName(type));
}

QString PlaceholderWidget::screenName(WidgetType type)
{
    const Screen* s = screenOf(type);
    // A type outside the table takes the name of the main screen, in line with backTarget(), which
    // sends it to WIDGET_MAIN.
    return QString::fromLatin1(s ? s->className : "MainWidget");
}

QString PlaceholderWidget::userName(WidgetType type)
{
    const Screen* s = screenOf(type);
    // The second test looks at the first character: a row with "" ends here, like a type without a
    // row.
    if (!s || !*s->userName)
        return QString();
    // The context must be the same word as in the table's QT_TRANSLATE_NOOP entries, or no
    // translation is found. A text without a translation, such as the unmarked "WiFi", comes back
    // unchanged.
    return QCoreApplication::translate("PlaceholderWidget", s->userName);
}

WidgetType PlaceholderWidget::backTarget(WidgetType type)
{
    const Screen* s = screenOf(type);
    // Back targets form a chain towards the main screen: the LightStdWidget row leads to
    // WIDGET_LIGHT_INTENSITY, that screen's row to WIDGET_FACTORY, and that one to WIDGET_MAIN.
    return s ? s->back : WIDGET_MAIN;
}

void PlaceholderWidget::retranslate()
{
    setTitle(userName(widgetType()));
}

void PlaceholderWidget::updateWidget()
{
    // Counts the calls for updateCount(); the base class still does its own update afterwards.
    ++m_updates;
    BaseWidget::updateWidget();
}

void PlaceholderWidget::slot_btnBackClicked()
{
    changeWidget(backTarget(widgetType()));
}
