// The screen factory's table: every type builds its own screen class (as the
// placeholder table names it), the reserved and unknown types a further home
// screen, and the keyboard only over a screen that takes typed text.
#include "PrintFileFixtures.h"
#include <gtest/gtest.h>

#include "shell/Application.h"
#include "uikit/BaseWidget.h"
#include "uikit/InputWidget.h"
#include "shell/MainWindow.h"
#include "shell/PlaceholderWidget.h"
#include "shell/ScreenFactory.h"
#include "core/MachineConfig.h"
#include "screens/print/ServiceScreenEngine.h"
#include "screens/print/WorkThreadJob.h"
#include "core/Singleton.h"
#include "system/SystemManager.h"
#include "system/UsbStickPath.h"
#include "ProgramAtHome.h"
#include "ShellTestSupport.h"
#include "shell/WindowScreenStack.h"
#include "system/KernelInstaller.h"
#include "system/LanguageService.h"
#include "system/MachineNameNotice.h"
#include "system/NetworkState.h"
#include "system/SystemInfo.h"
#include "system/UpdateClient.h"
#include "system/UsbStickPath.h"
#include "system/VersionInfo.h"
#include "system/WifiPasswordStore.h"

#include <QPointer>

#include <memory>

namespace {
// The array is writable because argv entries are char*, to which a string literal does not
// convert. The list ends in a null pointer, so argc stays 1.
char arg0[] = "printer";
char* argvPlain[] = {arg0, nullptr};

const QString kJob = QStringLiteral("/data/model/factory.svgx");

class Factory : public testing::Test {
protected:
    // A failed ASSERT leaves this method at once and the test body is skipped, but TearDown still
    // runs. Its resets then meet null pointers, which is harmless.
    void SetUp() override
    {
        installVme(0);
        ASSERT_TRUE(startAtHome(app, w, argc, argvPlain));
        ASSERT_TRUE(fixtures::writeSvgx(kJob.toStdString(), fixtures::SvgxFile::withLayers(20)));
        holder = std::make_unique<QWidget>();
        // This must follow startAtHome, because w is null until that call sets it.
        engine = std::make_unique<ServiceScreenEngine>(w->printJobs());
    }
    void TearDown() override
    {
        // Screens still parented to the holder go first, since they were built from services that
        // refer to the engine. Left to the destructor, the members would go in reverse order of
        // declaration, with the engine before the holder.
        holder.reset();
        engine.reset();
        app.reset();
    }
    // The program's services, with the given sound.
    ScreenServices services(std::function<void(int)> sound = {})
    {
        SystemManager* sys = &programSystem();
        // The values are matched by position, so their order must follow the fields of
        // ScreenServices. The engine is dereferenced here, so SetUp must have created it.
        return ScreenServices{w->printJobs(),       {},
                              std::move(sound),     sys->network(),
                              *engine,              sys->usbStick(),
                              sys->languages(),     sys->systemInfo(),
                              sys->versions(),      sys->updates(),
                              sys->wifiPasswords(), sys->machineName(),
                              *Singleton<MachineConfig>::instance(),
                              [sys]() -> FolderJob* { return new WorkThreadJob(sys->usbStick()); },
                              sys->jobServices(),   sys->kernelInstaller()};
    }
    // The file types get the file that SetUp wrote and the list gets its folder; the others get a
    // null string.
    QString argumentOf(WidgetType type) const
    {
        switch (type) {
        case WIDGET_FILE_LIST:
            return QStringLiteral("/data/model");
        case WIDGET_FILE_VIEW:
        case WIDGET_INSIDE_FILE_TEST:
        case WIDGET_PRINT_DETAIL:
            return kJob;
        default:
            return QString();
        }
    }

    int argc = 1;
    std::unique_ptr<Application> app;
    MainWindow* w = nullptr;
    std::unique_ptr<QWidget> holder;
    std::unique_ptr<ServiceScreenEngine> engine;
};
}  // namespace

TEST_F(Factory, EveryTypeBuildsItsOwnScreen)
{
    std::vector<int> sounds;
    // The lambda holds sounds by reference, so the vector is declared before the factory and
    // outlives it.
    ScreenFactory factory(services([&](int kind) { sounds.push_back(kind); }));
    // The range goes one step past both ends, so -1 and WIDGET_INSIDE_FILE_TEST + 1 stand for
    // unknown types.
    for (int t = -1; t <= WIDGET_INSIDE_FILE_TEST + 1; ++t) {
        const auto type = WidgetType(t);
        // The start-up animation configures the hardware once per program;
        // the keyboard has its own table below.
        if (type == WIDGET_STARTUP_MOVIE || type == WIDGET_INPUT)
            continue;
        // With two booleans, "not equal" means exactly one is true: either a maker exists or the
        // type is reserved or unknown. For -1 the maker must be null, giving false against true,
        // which passes.
        ASSERT_NE(ScreenFactory::makerOf(type) != nullptr,
                  type == WIDGET_RESERVED_2 || type == WIDGET_RESERVED_42 || t < 0 || t > WIDGET_INSIDE_FILE_TEST)
            << t;
        QPointer<BaseWidget> screen = factory.make(type, argumentOf(type), nullptr, holder.get());
        ASSERT_FALSE(screen.isNull()) << t;
        const bool furtherHome =
            type == WIDGET_RESERVED_2 || type == WIDGET_RESERVED_42 || t < 0 || t > WIDGET_INSIDE_FILE_TEST;
        EXPECT_EQ(screen->widgetType(), furtherHome ? WIDGET_MAIN : type) << t;
        // The class name comes from the meta-object, so renaming a screen class also means
        // changing its entry in the placeholder table.
        EXPECT_EQ(QString::fromLatin1(screen->metaObject()->className()),
                  furtherHome ? QStringLiteral("MainWidget") : PlaceholderWidget::screenName(type))
            << t;
        EXPECT_EQ(screen->parentWidget(), holder.get()) << t;
        // Deleting the screen also removes it from the holder, so the next type starts with an
        // empty parent.
        delete screen.data();
        QApplication::processEvents();
    }
    EXPECT_TRUE(sounds.empty()) << "building a screen plays nothing";
}

TEST_F(Factory, KeyboardOnlyOverAScreenThatTakesText)
{
    ScreenFactory factory(services());
    // The mode is passed to the factory as the keyboard's argument, and built says whether a
    // keyboard is expected. WIDGET_HOTSPOT appears twice because it must give one both with
    // "password" and with no mode.
    struct Row {
        WidgetType top;
        QString mode;
        bool built;
    } rows[] = {
        {WIDGET_SERIAL_NO, QString(), true},     {WIDGET_MACHINE_NAME, QString(), true},
        {WIDGET_WLAN, QString(), true},          {WIDGET_HOTSPOT, QStringLiteral("password"), true},
        {WIDGET_HOTSPOT, QString(), true},       {WIDGET_TANK_RECORD, QStringLiteral("NUM"), true},
        {WIDGET_MAIN, QString(), false},         {WIDGET_MAIN_SETTING, QString(), false},
        {WIDGET_DISK, QString(), false},
    };
    for (const Row& row : rows) {
        std::unique_ptr<BaseWidget> top(factory.make(row.top, QString(), nullptr, holder.get()));
        ASSERT_NE(top, nullptr) << row.top;
        // Both widgets have the holder as parent as well as a unique_ptr. That causes no double
        // delete, because they die at the end of each pass, the keyboard before the screen under
        // it, and leave the holder as they go.
        std::unique_ptr<BaseWidget> keyboard(factory.make(WIDGET_INPUT, row.mode, top.get(), holder.get()));
        EXPECT_EQ(keyboard != nullptr, row.built) << row.top;
        // The cast of a null pointer gives null, so rows without a keyboard, such as WIDGET_MAIN,
        // skip the caller check.
        if (auto* input = qobject_cast<InputWidget*>(keyboard.get())) {
            EXPECT_EQ(input->caller(), row.top);
        }
    }
    // With no screen shown there is nothing to type for.
    EXPECT_EQ(factory.make(WIDGET_INPUT, QString(), nullptr, holder.get()), nullptr);
}
