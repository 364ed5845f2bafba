#include "PlaceholderWidget.h"

namespace {
const char* const kNames[] = {
    "MainWidget", "SerialNoWidget", "MainWidget", "StartupMovie", "DiskWidget", "FileListWidget",
    "FileViewWidget", "PrintWidget", "PrintDetail", "MainTooling", "ZMoveWidget", "ResidueWidget",
    "ExposureTestWidget", "UsedTimeWidget", "TankRecordWidget", "GuidanceWidget",
    "NetWorkSelectWidget", "WlanWidget", "HotspotWidget", "FunctionWidget", "MainSetting",
    "MachineInfoWidget", "StatusInfoWidget", "LanguageWidget", "UpdateWidget", "MachineNameWidget",
    "MaterialsInfo", "FactoryResetWidget", "FactoryWidget", "ProjectorWidget", "GrayImageWidget",
    "XYAdjustWidget", "TestWidget", "TerminalWidget", "MotorWidget", "LockRotorWidget",
    "RangeWidget", "SwitchWidget", "LightIntensityWidget", "LightStdWidget", "MaskIIWidget",
    "LightCurrentWidget", "MainWidget", "DeveloperSettingWidget", "InputWidget",
    "InsideFileTestWidget"};
}

PlaceholderWidget::PlaceholderWidget(WidgetType type, const QString& text, QWidget* parent)
    : BaseWidget(type, screenName(type), parent), m_text(text)
{
    setObjectName(screenName(type));
    setTitle(screenName(type));
}

QString PlaceholderWidget::screenName(WidgetType type)
{
    const int n = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));
    if (type < 0 || type >= n)
        return QStringLiteral("MainWidget");
    return QString::fromLatin1(kNames[type]);
}

void PlaceholderWidget::updateWidget()
{
    ++m_updates;
    BaseWidget::updateWidget();
}
