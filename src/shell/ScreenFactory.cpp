/*
 * Builds the widget for a screen type. make() packs the services, the text, the screen on top and
 * the parent into a Request and hands it to the type's maker, found in a table filled once from
 * kMakers; a valid type without a maker gets a PlaceholderWidget. Most makers construct their
 * screen directly, while holding() first asks for the machine and makeInput() looks at the screen
 * below. Both can give null, which make() passes on, so its caller must be ready for no widget.
 */
#include "shell/ScreenFactory.h"

#include "screens/tools/DeveloperSettingWidget.h"
#include "screens/print/DiskWidget.h"
#include "screens/tools/ExposureTestWidget.h"
#include "screens/settings/FactoryResetWidget.h"
#include "screens/tools/FactoryWidget.h"
#include "screens/print/FileListWidget.h"
#include "screens/print/FileViewWidget.h"
#include "screens/tools/FunctionWidget.h"
#include "screens/tools/GrayImageWidget.h"
#include "screens/print/GuidanceWidget.h"
#include "screens/settings/HotspotWidget.h"
#include "uikit/InputWidget.h"
#include "screens/print/InsideFileTestWidget.h"
#include "screens/settings/LanguageWidget.h"
#include "screens/tools/LightCurrentWidget.h"
#include "screens/tools/LightIntensityWidget.h"
#include "screens/tools/LightStdWidget.h"
#include "screens/tools/LockRotorWidget.h"
#include "screens/settings/MachineInfoWidget.h"
#include "screens/settings/MachineNameWidget.h"
#include "screens/tools/MainTooling.h"
#include "screens/print/MainWidget.h"
#include "screens/tools/MaskIIWidget.h"
#include "screens/print/MaterialsInfo.h"
#include "screens/tools/MotorWidget.h"
#include "screens/settings/NetWorkSelectWidget.h"
#include "shell/PlaceholderWidget.h"
#include "screens/print/PrintDetail.h"
#include "screens/print/PrintWidget.h"
#include "engine/job/PrintJobService.h"
#include "screens/tools/ProjectorWidget.h"
#include "screens/tools/RangeWidget.h"
#include "screens/tools/ResidueWidget.h"
#include "screens/tools/SerialNoWidget.h"
#include "shell/StartupMovie.h"
#include "screens/settings/StatusInfoWidget.h"
#include "screens/tools/SwitchWidget.h"
#include "screens/print/TankRecordWidget.h"
#include "screens/tools/TerminalWidget.h"
#include "screens/tools/TestWidget.h"
#include "screens/settings/UpdateWidget.h"
#include "screens/tools/UsedTimeWidget.h"
#include "screens/settings/WlanWidget.h"
#include "screens/tools/XYAdjustWidget.h"
#include "screens/tools/ZMoveWidget.h"
#include "system/UsbStickPath.h"

#include <array>
#include <memory>
#include <utility>

namespace {

using Request = ScreenFactory::Request;
using Maker = ScreenFactory::Maker;

// A tool screen of type T holding the machine for its life, named after the
// screen; none (logged by the gate) while a job or a command-port session
// holds the machine.
template <typename T, typename... Jobs>
BaseWidget* holding(const Request& r, const char* holder, Jobs&... jobs)
{
    // Asked for before the widget exists, so a refusal leaves nothing to undo.
    std::unique_ptr<MachineHold> hold = r.services.jobs.holdMachine(QLatin1String(holder));
    if (!hold)
        return nullptr;
    // Fixes the constructor shape of a tool screen: its services first, then the hold, then the
    // parent. holding<ProjectorWidget> with the stick calls ProjectorWidget(stick, hold, parent).
    // The services go through as references, and ownership of the hold moves into the widget.
    return new T(jobs..., std::move(hold), r.parent);
}

// The keyboard, over the screen that takes the typed text: its text so far
// and how it is typed (masked, digits only). Over any other screen, none.
BaseWidget* makeInput(const Request& r)
{
    BaseWidget* top = r.top;
    if (!top)
        return nullptr;
    // Stays null unless a case below knows the screen on top.
    InputWidget* input = nullptr;
    // The type picks the case, and qobject_cast then checks the real class. The two can differ: a
    // PlaceholderWidget reports the type of the screen it stands in for. The cast then gives null
    // and the keyboard starts with an empty text.
    switch (top->widgetType()) {
    case WIDGET_SERIAL_NO: {
        auto* serial = qobject_cast<SerialNoWidget*>(top);
        input = new InputWidget(serial ? serial->inputText() : QString(), WIDGET_SERIAL_NO, r.parent);
        input->setPlainInput();
        break;
    }
    case WIDGET_MACHINE_NAME: {
        auto* name = qobject_cast<MachineNameWidget*>(top);
        input = new InputWidget(name ? name->inputText() : QString(), WIDGET_MACHINE_NAME, r.parent);
        input->setPlainInput();
        break;
    }
    // The only text taken here is the password, so the input is masked whatever the request's text
    // says.
    case WIDGET_WLAN: {
        auto* wlan = qobject_cast<WlanWidget*>(top);
        input = new InputWidget(wlan ? wlan->password() : QString(), WIDGET_WLAN, r.parent);
        input->setMaskedInput();
        break;
    }
    case WIDGET_HOTSPOT: {
        auto* hotspot = qobject_cast<HotspotWidget*>(top);
        input = new InputWidget(hotspot ? hotspot->inputText() : QString(), WIDGET_HOTSPOT, r.parent);
        // This screen has more than one text to type, and the request's text says which is meant:
        // exactly "password" masks the input, anything else leaves it plain.
        if (r.text == QLatin1String("password"))
            input->setMaskedInput();
        else
            input->setPlainInput();
        break;
    }
    case WIDGET_TANK_RECORD: {
        auto* tanks = qobject_cast<TankRecordWidget*>(top);
        input = new InputWidget(tanks ? tanks->editedText() : QString(), WIDGET_TANK_RECORD, r.parent);
        input->setPlainInput();
        // Called for both answers: "NUM" limits the keyboard to digits, another text explicitly
        // lifts the limit.
        input->setDigitsOnly(r.text == QLatin1String("NUM"));
        break;
    }
    default:
        break;
    }
    return input;
}

// One maker per type; the types left out build a placeholder.
const std::pair<WidgetType, Maker> kMakers[] = {
    {WIDGET_STARTUP_MOVIE, [](const Request& r) -> BaseWidget* { return new StartupMovie(r.parent); }},
    {WIDGET_INPUT, makeInput},
    {WIDGET_MAIN,
     [](const Request& r) -> BaseWidget* { return new MainWidget(r.services.engine, r.services.stick, r.parent); }},
    {WIDGET_DISK,
     [](const Request& r) -> BaseWidget* { return new DiskWidget(r.services.stick, r.services.folderJobs, r.parent); }},
    {WIDGET_FILE_LIST,
     [](const Request& r) -> BaseWidget* {
         const ScreenServices& s = r.services;
         return new FileListWidget(s.engine, s.stick, s.folderJobs, r.text, r.parent);
     }},
    {WIDGET_FILE_VIEW,
     [](const Request& r) -> BaseWidget* {
         const ScreenServices& s = r.services;
         return new FileViewWidget(s.jobs, s.engine, s.stick, s.system, r.text, r.parent);
     }},
    {WIDGET_TANK_RECORD, [](const Request& r) -> BaseWidget* { return new TankRecordWidget(r.parent); }},
    {WIDGET_GUIDANCE, [](const Request& r) -> BaseWidget* { return new GuidanceWidget(r.parent); }},
    {WIDGET_INSIDE_FILE_TEST,
     [](const Request& r) -> BaseWidget* {
         // Built by the class's own static function instead of new here; what it returns goes to
         // the caller of make() unchanged.
         return InsideFileTestWidget::open(r.text, r.services.jobs, r.services.engine, r.parent);
     }},
    {WIDGET_PRINT_DETAIL,
     [](const Request& r) -> BaseWidget* {
         return new PrintDetail(r.services.jobs, r.services.engine, r.text, r.parent);
     }},
    {WIDGET_MATERIALS_INFO, [](const Request& r) -> BaseWidget* { return new MaterialsInfo(r.parent); }},
    {WIDGET_UPDATE,
     [](const Request& r) -> BaseWidget* {
         const ScreenServices& s = r.services;
         return new UpdateWidget(s.jobs, s.updates, s.versions, s.stick, s.network, s.languages, s.kernelInstaller, r.parent);
     }},
    {WIDGET_STATUS_INFO, [](const Request& r) -> BaseWidget* { return new StatusInfoWidget(r.parent); }},
    {WIDGET_MAIN_SETTING,
     [](const Request& r) -> BaseWidget* {
         // Copied out of the services because the Request lives only for the maker's call, while
         // the screen may ask for the state much later. The copy also means that a function put
         // into the services afterwards does not reach a screen already built.
         std::function<MainSetting::Cloud()> state = r.services.cloudState;
         // Calling an empty std::function throws, so without a state function the screen is told
         // Off.
         return new MainSetting([state] { return state ? state() : MainSetting::Cloud::Off; }, r.services.stick,
                                r.services.network, r.parent);
     }},
    {WIDGET_MACHINE_INFO,
     [](const Request& r) -> BaseWidget* {
         return new MachineInfoWidget(r.services.network, r.services.versions, r.services.machineName, r.parent);
     }},
    {WIDGET_LANGUAGE,
     [](const Request& r) -> BaseWidget* {
         return new LanguageWidget(r.services.languages, r.services.settings, r.parent);
     }},
    {WIDGET_MACHINE_NAME,
     [](const Request& r) -> BaseWidget* {
         return new MachineNameWidget(r.services.settings, r.services.machineName, r.parent);
     }},
    {WIDGET_FACTORY_RESET, [](const Request& r) -> BaseWidget* { return new FactoryResetWidget(r.services.languages, r.services.machineName, r.parent); }},
    {WIDGET_NETWORK_SELECT,
     [](const Request& r) -> BaseWidget* { return new NetWorkSelectWidget(r.services.network, r.parent); }},
    {WIDGET_WLAN,
     [](const Request& r) -> BaseWidget* {
         const ScreenServices& s = r.services;
         return new WlanWidget(s.network, s.stick, s.wifiPasswords, s.settings, s.jobServices, r.parent);
     }},
    {WIDGET_HOTSPOT,
     [](const Request& r) -> BaseWidget* {
         return new HotspotWidget(r.services.network, r.services.settings, r.services.jobServices, r.parent);
     }},
    {WIDGET_MAIN_TOOLING,
     [](const Request& r) -> BaseWidget* { return new MainTooling(r.services.languages, r.parent); }},
    {WIDGET_USED_TIME,
     [](const Request& r) -> BaseWidget* { return new UsedTimeWidget(r.services.settings, r.parent); }},
    {WIDGET_FUNCTION, [](const Request& r) -> BaseWidget* { return new FunctionWidget(20, r.parent); }},
    {WIDGET_Z_MOVE,
     [](const Request& r) -> BaseWidget* { return holding<ZMoveWidget>(r, "ZMoveWidget"); }},
    {WIDGET_RESIDUE,
     [](const Request& r) -> BaseWidget* { return holding<ResidueWidget>(r, "ResidueWidget"); }},
    {WIDGET_EXPOSURE_TEST,
     [](const Request& r) -> BaseWidget* {
         // Needs no services of its own, so the constructor gets just the hold and the parent.
         return holding<ExposureTestWidget>(r, "ExposureTestWidget");
     }},
    {WIDGET_FACTORY,
     [](const Request& r) -> BaseWidget* {
         // The services must stand in the order of the constructor's parameters, since holding()
         // passes them on as they come.
         return holding<FactoryWidget>(r, "FactoryWidget", r.services.jobs, r.services.stick, r.services.settings);
     }},
    {WIDGET_PROJECTOR,
     [](const Request& r) -> BaseWidget* {
         return holding<ProjectorWidget>(r, "ProjectorWidget", r.services.stick);
     }},
    {WIDGET_GRAY_IMAGE,
     [](const Request& r) -> BaseWidget* {
         return holding<GrayImageWidget>(r, "GrayImageWidget");
     }},
    {WIDGET_XY_ADJUST,
     [](const Request& r) -> BaseWidget* {
         return holding<XYAdjustWidget>(r, "XYAdjustWidget", r.services.jobs, r.services.settings);
     }},
    {WIDGET_SWITCH, [](const Request& r) -> BaseWidget* { return new SwitchWidget(r.services.settings, r.parent); }},
    {WIDGET_MOTOR, [](const Request& r) -> BaseWidget* { return new MotorWidget(r.parent); }},
    {WIDGET_RANGE,
     [](const Request& r) -> BaseWidget* { return new RangeWidget(r.services.jobs, r.services.settings, r.parent); }},
    {WIDGET_LOCK_ROTOR,
     [](const Request& r) -> BaseWidget* { return holding<LockRotorWidget>(r, "LockRotorWidget"); }},
    {WIDGET_DEVELOPER_SETTING,
     [](const Request& r) -> BaseWidget* {
         // Built without asking for the machine, so unlike the screens made through holding() this
         // one also opens while a job holds it.
         return new DeveloperSettingWidget(r.services.jobs, r.services.stick, r.services.settings, r.parent);
     }},
    {WIDGET_LIGHT_INTENSITY, [](const Request& r) -> BaseWidget* { return new LightIntensityWidget(r.parent); }},
    {WIDGET_LIGHT_CURRENT,
     [](const Request& r) -> BaseWidget* {
         return holding<LightCurrentWidget>(r, "LightCurrentWidget", r.services.settings);
     }},
    {WIDGET_LIGHT_STD,
     [](const Request& r) -> BaseWidget* { return holding<LightStdWidget>(r, "LightStdWidget", r.services.settings); }},
    {WIDGET_MASK_II,
     [](const Request& r) -> BaseWidget* { return holding<MaskIIWidget>(r, "MaskIIWidget"); }},
    {WIDGET_SERIAL_NO,
     [](const Request& r) -> BaseWidget* {
         // The UTF-8 bytes belong to a temporary that ends with this statement. The pointer is
         // good during the constructor only, so a text needed longer must be copied there.
         return new SerialNoWidget(r.services.stick, r.services.settings, r.text.toUtf8().constData(), r.parent);
     }},
    {WIDGET_TERMINAL,
     [](const Request& r) -> BaseWidget* {
         return new TerminalWidget(r.services.network, r.services.settings, r.services.jobServices, r.parent);
     }},
    {WIDGET_TEST,
     [](const Request& r) -> BaseWidget* {
         // Copied for the same reason as the cloud state above: the screen calls it after the
         // Request is gone.
         std::function<void(int)> sound = r.services.playSound;
         return new TestWidget(
             r.services.settings,
             [sound](int kind) {
                 // Without a sound function the call does nothing, where calling the empty
                 // function would throw.
                 if (sound)
                     sound(kind);
             },
             r.parent);
     }},
    {WIDGET_PRINT,
     [](const Request& r) -> BaseWidget* {
         return new PrintWidget(r.services.jobs, r.services.engine, r.services.system, r.services.stick, r.parent);
     }},
};

// Relies on WIDGET_INSIDE_FILE_TEST being the highest type. A type added after it must take its
// place here; otherwise makerOf() and make() treat the new type as out of range, and a maker
// listed for it would be written past the end of the table.
constexpr int kTypeCount = WIDGET_INSIDE_FILE_TEST + 1;

// The makers indexed by type, so that a lookup needs no search through kMakers. The static local
// is filled on the first call and only read afterwards.
const std::array<Maker, kTypeCount>& makerTable()
{
    static const std::array<Maker, kTypeCount> table = [] {
        // The braces start the slots out empty, which is how a type without an entry is recognised
        // later.
        std::array<Maker, kTypeCount> t{};
        // The order of kMakers does not matter, since the type picks the slot. If a type were
        // listed twice, the later entry would win.
        for (const auto& entry : kMakers)
            t[entry.first] = entry.second;
        return t;
    }();
    return table;
}

}  // namespace

// Takes the services by value and moves them in, so the factory works from its own set.
ScreenFactory::ScreenFactory(ScreenServices services) : m_services(std::move(services)) {}

ScreenFactory::Maker ScreenFactory::makerOf(WidgetType type)
{
    // Null stands both for a type out of range and for one without a maker, reserved types
    // included. A caller that must tell them apart has to check the range itself, as make() does.
    if (type < 0 || type >= kTypeCount)
        return nullptr;
    return makerTable()[type];
}

BaseWidget* ScreenFactory::make(WidgetType type, const QString& text, BaseWidget* top, QWidget* parent) const
{
    // Must come before the lookup: the reserved types have no maker and would otherwise end up as
    // placeholders. They and the types out of range open the main screen, which uses neither the
    // text nor the screen on top.
    if (type == WIDGET_RESERVED_2 || type == WIDGET_RESERVED_42 || type < 0 || type >= kTypeCount)
        return new MainWidget(m_services.engine, m_services.stick, parent);
    // The maker's answer is final. When a job holds the machine, WIDGET_Z_MOVE returns null here
    // and does not fall through to the placeholder.
    if (Maker maker = makerOf(type))
        return maker(Request{m_services, text, top, parent});
    // The text is kept in the placeholder, where text() gives it back.
    return new PlaceholderWidget(type, text, parent);
}
