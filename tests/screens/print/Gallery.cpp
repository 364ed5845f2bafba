// Renders every print workflow screen (and the tank choice popup) to
// <build>/gallery/print/<name>.png, the window as the board shows it.
#include "PrintScreenTestSupport.h"

#include "core/Singleton.h"
#include "screens/print/TankDialog.h"
#include "system/UsbStickPath.h"

#include <QImage>
#include <QFile>
#include <QPainter>

namespace {

// The ASSERT at the end returns from this helper only, so after a failed write the test goes on to
// the next picture.
void save(ScreenStack& stack, const QString& name, QWidget* popup = nullptr)
{
    // Lets pending layout and events run before the screen is drawn.
    spinFor(50);
    QImage img(1024, 600, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    // DrawChildren alone leaves out the window's own background, so the black fill shows wherever
    // no child paints.
    stack.window->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    // The popup is a separate widget and is drawn second, over the screen, with its corner at the
    // picture's origin.
    if (popup)
        popup->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    p.end();
    QDir().mkpath(GALLERY_DIR);
    ASSERT_TRUE(img.save(QStringLiteral(GALLERY_DIR "/%1.png").arg(name)));
}

}  // namespace

// The pictures are not compared with anything; the test fails only if the list stays empty or a
// file cannot be written.
TEST(Gallery, PrintWorkflowScreens)
{
    resetData();
    auto engine = std::make_shared<FakeEngine>();
    writeTanks({{"Tank-0", 1000}, {"Tank-1", 0}, {"Tank-2", 12890}}, 0);
    writeModel("/data/model/cube.svgx", 3, "2023-01-13 15:27:11", "Resin-A");
    writeModel("/data/model/a long model file name that needs two lines.svgx", 40, "2023-01-12 09:00:00", "Grey");
    // Together with the name above, this covers a name that wraps to two lines and one that must
    // be cut.
    writeModel("/data/model/an even longer model file name, far longer than two lines of its row can ever hold, so that it has to be cut short somewhere.svgx", 20, "2023-01-11 09:00:00", "Grey");
    writeQslModel("/data/model/part.qsl", 5760, 3600);
    QDir().mkpath("/data/model/folder");
    writeModel("/data/model/l.svgx", 120, "2023-01-01 00:00:00");
    QDir().mkpath("/media/usb1");
    // Only the file's presence matters: it brings up the factory button on the home picture. It is
    // created before the stick is announced, because the path change triggers the look for it.
    QFile("/media/usb1/factory_flag").open(QIODevice::WriteOnly);
    testSystem().usbStick().setUsbPath("/media/usb1");

    ScreenStack stack(engine.get());
    stack.open(WIDGET_MAIN);
    save(stack, "home");
    stack.open(WIDGET_DISK);
    save(stack, "disk");
    stack.open(WIDGET_FILE_LIST, "/data/model");
    // Rows arrive from a job after open() returns; saving at once could show an unfilled list.
    ASSERT_TRUE(spinUntil([&] { return findVisible("list.row0") != nullptr; }));
    save(stack, "file-list");
    stack.open(WIDGET_FILE_VIEW, "/data/model/cube.svgx");
    save(stack, "file-view");
    // This click opens the tank popup, which is then passed to save() to be drawn over the file
    // view.
    click(findVisible("view.info2"));
    save(stack, "tank-dialog", newestPopup());
    stack.open(WIDGET_INSIDE_FILE_TEST, "/data/model/l.svgx");
    save(stack, "single-layer-test");
    // Going home first means that the next screen is opened from there and not on top of the layer
    // test.
    stack.open(WIDGET_MAIN);
    stack.open(WIDGET_TANK_RECORD);
    save(stack, "tank-records");
    stack.open(WIDGET_MAIN);
    stack.open(WIDGET_GUIDANCE);
    save(stack, "guidance");
    stack.open(WIDGET_MAIN);
    stack.open(WIDGET_MATERIALS_INFO);
    save(stack, "materials-info");
    // There is no fixture to clean up, and the stick state is shared with the tests that follow.
    testSystem().usbStick().setUsbPath(QString());
}
