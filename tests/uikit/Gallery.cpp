// Renders every control and every popup kind as the 1024 x 600 screen shows
// them, to <build>/gallery/*.png, for a person to judge by eye.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QSettings>
#include <QSignalSpy>

#include "uikit/BaseWidget.h"
#include "uikit/CheckBox.h"
#include "uikit/CopyWidget.h"
#include "support/TestStick.h"
#include "uikit/DigitKeyboard.h"
#include "uikit/HLLabel.h"
#include "uikit/IconButton.h"
#include "uikit/InputWidget.h"
#include "uikit/ImageButton.h"
#include "uikit/LineEdit.h"
#include "uikit/NativeButton.h"
#include "uikit/PopupManager.h"
#include "uikit/PopupDialog.h"
#include "uikit/ProgressBar.h"
#include "uikit/StatusBar.h"
#include "TempDir.h"
#include "uikit/TextButton.h"
#include "UiTestSupport.h"
#include "UiWindowScene.h"
#include "core/Utils.h"
#include "uikit/ViewButton.h"
#include "uikit/WrapLabel.h"

namespace {

// Lets pending layout and painting finish before the picture is taken. A failed assertion here
// leaves only this function; the test that called it goes on.
void save(UiWindowScene& win, const QString& name)
{
    spin(10);
    QDir().mkpath(GALLERY_DIR);
    const QString file = QStringLiteral(GALLERY_DIR "/%1.png").arg(name);
    ASSERT_TRUE(win.grab().save(file)) << file.toStdString();
}

// The window's background, as the main window paints it behind the screens.
void useScreenBackground(UiWindowScene& win)
{
    QPalette pal = win.window->palette();
    pal.setBrush(QPalette::Window, QPixmap(":/bg1/bg"));
    win.window->setPalette(pal);
}

// The screen is made without a parent. Each caller fills it and hands it to a UiWindowScene, which
// shows it below the status bar.
BaseWidget* newScreen(const QString& title, WidgetType type = WIDGET_DISK)
{
    auto* s = new BaseWidget(type, "gallery");
    s->setTitle(title);
    return s;
}

HLLabel* caption(QWidget* parent, const QString& text, int x, int y, int w = 300)
{
    auto* l = new HLLabel(text, 3, parent);
    l->setFontSize(18, false);
    l->setGeometry(x, y, w, 24);
    return l;
}

// All the work is in the constructor, so declaring a Bar is enough to give a picture the usual
// name and icons. Nothing is undone at the end, as the status bar belongs to the window passed in.
struct Bar {
    explicit Bar(UiWindowScene& win)
    {
        win.bar->setMachineName("Lab printer 01");
        win.bar->setStatus(BUTTON_UDISK, true);
        win.bar->setStatus(BUTTON_WIFI, true);
    }
};

TEST(Gallery, Buttons)
{
    BaseWidget* s = newScreen("Buttons");

    const char* states[] = {"Normal", "Pressed", "Disabled"};
    // The three columns start at x 60, 360 and 660. The index picks the state: 1 is held down, 2
    // is disabled. setDown() changes only the look and sends no click.
    for (int i = 0; i < 3; ++i) {
        auto* b = new ImageButton(":/icon1/button", ":/icon1/button_press", ":/icon1/button_disable", s);
        b->setPosition(60 + i * 300, 100);
        b->setPixelSize(28);
        b->setTextColors(0, 0);
        b->setText(i == 0 ? "Print" : i == 1 ? "Print" : "Print");
        b->setDown(i == 1);
        b->setEnabled(i != 2);
        caption(s, QStringLiteral("ImageButton: %1").arg(states[i]), 60 + i * 300, 190);
    }

    for (int i = 0; i < 3; ++i) {
        // The first three images are the tile in its three states, the fourth is the icon drawn on
        // it.
        auto* icon = new IconButton(":/kb/kb2_item", ":/kb/kb2_item_press", ":/kb/kb2_item_disable",
                                    i == 0 ? ":/icon1/status_udisk" : i == 1 ? ":/icon1/status_wifi"
                                                                             : ":/icon1/status_copy",
                                    s);
        icon->setFontSize(22, true);
        icon->setPosition(60 + i * 300, 222);
        icon->setText(i == 0 ? "USB stick" : i == 1 ? "Network" : "Copy");
        icon->setDown(i == 1);
        icon->setEnabled(i != 2);
    }
    caption(s, "IconButton: normal / pressed / disabled", 60, 358, 600);

    auto* view = new ViewButton(":/icon1/item2_check", s);
    view->setGeometry(700, 366, 160, 102);
    view->setPixelSize(20);
    view->setTextColors(0, 6);
    view->setText("ViewButton");

    auto* text = new TextButton("TextButton", s);
    text->setPixelSize(26);
    text->setTextColor(1);
    text->setGeometry(60, 404, 260, 40);

    auto* native = new NativeButton(s);
    // The width has to be set before the text, because setElidedText() cuts the text to the width
    // the button has at that moment.
    native->setGeometry(360, 399, 260, 50);
    native->setElidedText("NativeButton with an elided text", Qt::ElideRight);
    // The window is made after the controls, so they are shown together with the screen. Qt does
    // not show a child that is added to a visible parent later.
    UiWindowScene win(s);
    useScreenBackground(win);
    Bar bar(win);
    save(win, "buttons");
}

TEST(Gallery, LabelsFieldsProgressAndCheckBoxes)
{
    BaseWidget* s = newScreen("Labels, text fields, progress and check boxes");

    // Pairs each colour code with a caption that names the colour, so a wrong entry in the table
    // can be seen in the picture.
    const std::pair<int, const char*> codes[] = {{0, "Code 0 white"}, {1, "Code 1 light blue"},
                                                 {3, "Code 3 light grey"}, {5, "Code 5 red"},
                                                 {6, "Code 6 blue"}, {8, "Code 8 dark grey"}};
    for (int i = 0; i < 6; ++i) {
        auto* l = new HLLabel(codes[i].second, codes[i].first, s);
        l->setFontSize(24, i == 1);
        l->setGeometry(40, 60 + i * 36, 300, 32);
    }

    auto* wrap = new WrapLabel(0, s);
    wrap->setPixelSize(20);
    wrap->setGeometry(40, 290, 260, 120);
    wrap->setText("WrapLabel: a longer help text breaks over several lines at word boundaries.");

    auto* edit = new LineEdit(s);
    edit->setGeometry(330, 70, 280, 60);
    edit->setPixelSize(26);
    edit->setContentsMargins(14, 0, 14, 0);
    edit->setFrameColor(8);
    edit->setText("Lab printer 01");
    auto* masked = new LineEdit(s);
    // The same geometry, margins and font as the plain field 80 rows above, so the two differ only
    // in frame colour and masking.
    masked->setGeometry(330, 150, 280, 60);
    masked->setPixelSize(26);
    masked->setContentsMargins(14, 0, 14, 0);
    masked->setFrameColor(6);
    masked->setText("secret-pass");
    masked->setMasked(true);
    caption(s, "LineEdit: plain / masked", 330, 216);

    auto* ring = new ProgressBar(":/icon1/progress_bg", ":/icon1/progress_fg", true, s);
    ring->setPosition(640, 60);
    ring->setValue(65);
    auto* pct = new HLLabel("65%", 0, s);
    pct->setFontSize(64, true);
    pct->setAlignment(Qt::AlignCenter);
    // Covers the same square as the ring, 368 pixels from (640, 60), so the centred text sits in
    // the ring's middle. It is created after the ring and is therefore drawn above it.
    pct->setGeometry(640, 60, 368, 368);

    auto* bar33 = new ProgressBar(":/icon1/progress_load_bg", ":/icon1/progress_load_fg", false, s);
    bar33->setPosition(112, 452);
    bar33->setValue(33);
    caption(s, "ProgressBar (bar) at 33%", 112, 420);

    auto* on = new CheckBox("Key tone", 0, ":/icon1/wlan_on", ":/icon1/wlan_off", s);
    on->setFontSize(24, false);
    on->setChecked(true);
    on->setGeometry(330, 262, 280, 50);
    auto* off = new CheckBox("Auto update", 0, ":/icon1/wlan_on", ":/icon1/wlan_off", s);
    off->setFontSize(24, false);
    off->setGeometry(330, 322, 280, 50);
    UiWindowScene win(s);
    useScreenBackground(win);
    Bar bar(win);
    save(win, "labels");
}

TEST(Gallery, Keypad)
{
    BaseWidget* s = newScreen("Exposure time (s)");
    auto* value = new LineEdit(s);
    value->setGeometry(60, 90, 380, 70);
    value->setPixelSize(34);
    value->setContentsMargins(16, 0, 16, 0);
    value->setFrameColor(6);
    auto* kb = new DigitKeyboard(s);
    kb->setGeometry(560, 60, 400, 390);
    // The field gets its text only through this signal, so the connection has to be there before
    // the key below is sent.
    QObject::connect(kb, &DigitKeyboard::clicked, value, &LineEdit::setText);
    kb->setText("2.");
    // Calls the slot by name through the meta-object, without a mouse event. The text goes from
    // "2." to "2.5", and the keypad reports it to the field.
    QMetaObject::invokeMethod(kb, "slot_mapped", Q_ARG(QString, "5"));
    UiWindowScene win(s);
    useScreenBackground(win);
    Bar bar(win);
    save(win, "keypad");
}

TEST(Gallery, StatusBarAndScreens)
{
    {
        // Each picture has a block of its own, so one window is destroyed before the next is
        // built.
        UiWindowScene win(newScreen("Storage"));
        useScreenBackground(win);
        win.bar->setMachineName("Lab printer 01");
        // The icons are switched on one after the other and saved in a single picture, so their
        // places beside each other can be judged.
        for (ButtonType t : {BUTTON_UDISK, BUTTON_HOTSPOT, BUTTON_DEVICE, BUTTON_WARNING, BUTTON_TRAN, BUTTON_COPY,
                             BUTTON_CLOUD})
            win.bar->setStatus(t, true);
        save(win, "screen_statusbar_all_icons");
    }
    {
        BaseWidget* s = newScreen("Print files");
        s->useSecondaryBackButton();
        auto* prev = new ImageButton(":/icon1/previous", ":/icon1/previous_press", ":/icon1/previous_disable", s);
        // The y value is the screen's height less the image's height, which puts the button on the
        // bottom edge whatever size the picture has.
        prev->setPosition(1, s->height() - prev->normalPixmap().height());
        auto* next = new ImageButton(":/icon1/next", ":/icon1/next_press", ":/icon1/next_disable", s);
        next->setPosition(int(1.88 * 100 + 1), s->height() - next->normalPixmap().height());
        for (int i = 0; i < 4; ++i) {
            // The pressed picture also serves as the disabled one.
            auto* tile = new ImageButton(":/icon1/Tank_bg", ":/icon1/Tank_bg_press", ":/icon1/Tank_bg_press", s);
            // The left column starts at 1024 - 880 - 80 = 64 and the right one at 544; the rows
            // start at 70 and 220. i % 2 gives the column and i / 2 the row, so the third tile is
            // at (64, 220).
            tile->setPosition(1024 - 2 * 440 - 80 + 480 * (i % 2), 70 + 150 * (i / 2));
            tile->setPixelSize(26);
            tile->setText(QStringLiteral("Tank %1").arg(i + 1));
            tile->setDown(i == 1);
        }
        UiWindowScene win(s);
        useScreenBackground(win);
        Bar bar(win);
        save(win, "screen_secondary_back");
    }
    {
        // Chinese and Japanese texts in the title, the machine name and a label show whether the
        // font covers both. fromUtf8() states the encoding of the literals.
        UiWindowScene win(newScreen(QString::fromUtf8("打印文件 · ファイル一覧")));
        useScreenBackground(win);
        win.bar->setMachineName(QString::fromUtf8("光固化打印机"));
        win.bar->setStatus(BUTTON_ETH, true);
        auto* l = new WrapLabel(0, win.screen);
        l->setPixelSize(28);
        l->setGeometry(30, 80, 900, 120);
        l->setText(QString::fromUtf8("中文与日本語のテキストも同じフォントで表示されます。"));
        // The label joins a screen that the window has already taken, so it has to be shown
        // explicitly.
        l->show();
        save(win, "screen_cjk");
    }
}

// One popup to draw: the name of the picture, the kind, the text and the icon. A null icon means
// none.
struct PopupCase {
    const char* file;
    int kind;
    const char* text;
    const char* icon;
};

TEST(Gallery, EveryPopupKind)
{
    TempDir dir;
    writeFile(dir.file("open_source_software_licenses.txt"),
              "Open source software used in this printer\n\nQt 5 (LGPL-3.0)\nzlib (zlib licence)\n"
              "cairo (LGPL-2.1)\nlibrsvg (LGPL-2.1)\njsoncpp (MIT)\n");
    // The directory is a static setting of PopupDialog, so it has to be in place before the
    // licence popup is built.
    PopupDialog::setAppDirectory(QString::fromStdString(dir.path()));
    const PopupCase cases[] = {
        {"popup_ok", POPUP_OK, "The file was copied to the printer.", nullptr},
        {"popup_ok_icon", POPUP_OK, "Print complete", ":/icon1/pop_ok"},
        {"popup_message", POPUP_MESSAGE, "Finding Model", nullptr},
        {"popup_message_icon", POPUP_MESSAGE, "Searching for networks...", ":/icon1/pop_search"},
        {"popup_yes_no", POPUP_YES_NO, "Are you sure you want to abort printing?", nullptr},
        {"popup_yes_no_icon", POPUP_YES_NO, "Resin tank is almost worn out. Continue?", ":/icon1/pop_warning1"},
        {"popup_error_icon", POPUP_OK, "Error 00020002: the Z motor did not reach home.", ":/icon1/pop_warning"},
        {"popup_forget_cancel", POPUP_FORGET_CANCEL, "Forget the network \"Lab AP\"?", nullptr},
        {"popup_progress", POPUP_PROGRESS, "Receiving part_42.svgx", nullptr},
        {"popup_licenses", POPUP_LICENSES, "", nullptr},
    };
    for (const PopupCase& c : cases) {
        // Each kind gets a new window and screen, so no popup of an earlier case lies beneath it.
        UiWindowScene win(newScreen("Print files"));
        useScreenBackground(win);
        Bar bar(win);
        auto* d = new PopupDialog(c.kind, c.text, win.screen);
        // A null icon is passed on as an empty string. From here on the screen manages the popup,
        // so it is not deleted in this loop.
        win.screen->showNewPopup(d, c.icon ? c.icon : "");
        if (c.kind == POPUP_PROGRESS) {
            // The total goes in before the fraction: 0.42 of 48.6 is about 20.4.
            d->setTotal(48.6);
            d->setProgress(0.42f);
        }
        save(win, c.file);
    }
    // Puts the static setting back, since it would outlast both this test and its temporary
    // directory. A failed save() returns only from save(), so this line is still reached.
    PopupDialog::setAppDirectory(QString());
}

// The on-screen keyboard fills the whole display (no status bar).
void saveKeyboard(InputWidget* kb, const QString& name)
{
    QGraphicsScene scene;
    scene.setSceneRect(0, 0, 1024, 600);
    // The scene takes ownership of the keyboard and deletes it when this function ends. The caller
    // must pass a keyboard without a parent, made with new, and must not use it afterwards.
    scene.addWidget(kb);
    spin(10);
    // A new QImage has undefined pixels, so the background is drawn before anything else.
    QImage img(1024, 600, QImage::Format_RGB32);
    QPainter p(&img);
    // The window's background shows through the keyboard's upper part.
    p.drawPixmap(0, 0, QPixmap(":/bg1/bg"));
    // Without a scene brush and a background of its own the keyboard paints only its parts, and
    // the picture drawn below stays visible between them.
    scene.setBackgroundBrush(Qt::NoBrush);
    kb->setAttribute(Qt::WA_NoSystemBackground);
    kb->setAttribute(Qt::WA_TranslucentBackground);
    // The two rectangles are equal, so the scene is drawn at its true size, without scaling.
    scene.render(&p, QRectF(0, 0, 1024, 600), QRectF(0, 0, 1024, 600));
    // The painter has to let go of the image before it is saved.
    p.end();
    QDir().mkpath(GALLERY_DIR);
    const QString file = QStringLiteral(GALLERY_DIR "/%1.png").arg(name);
    ASSERT_TRUE(img.save(file)) << file.toStdString();
}

// Takes key names separated by spaces. A single character gets the prefix of the letter keys and a
// longer name is used as it stands: "kbShift p" clicks kbShift and then kbKey_p.
void tapKeys(InputWidget* kb, const char* names)
{
    for (const QString& n : QString(names).split(' ', Qt::SkipEmptyParts)) {
        auto* b = kb->findChild<ImageButton*>(n.size() == 1 ? "kbKey_" + n : n);
        ASSERT_TRUE(b) << n.toStdString();
        // click() runs the connected slots before it returns, so a change of page is done before
        // the next key is looked up. It also works while the keyboard is not yet shown.
        b->click();
    }
}

TEST(Gallery, OnScreenKeyboard)
{
    // One picture for each row. The text is what the field starts with, and the keys are tapped
    // before the picture is taken, so the last key decides which page is seen.
    const struct {
        const char* file;
        WidgetType caller;
        int mode;  // 0 plain, 1 masked, 2 digits only
        const char* text;
        const char* keys;
    } pages[] = {
        {"keyboard_letters", WIDGET_MACHINE_NAME, 0, "Lab printer", "kbSpace kbNumber kbItem0 kbAbc"},
        {"keyboard_shift", WIDGET_HOTSPOT, 0, "", "kbShift p r i n t e r"},
        {"keyboard_digits", WIDGET_WLAN, 0, "", "kbNumber kbItem1 kbZero kbDot2 kbItem4"},
        {"keyboard_signs_page0", WIDGET_WLAN, 0, "a", "kbSign kbItem0"},
        {"keyboard_signs_page3", WIDGET_WLAN, 0, "a", "kbSign kbSpace2 kbSpace2 kbSpace2 kbItem3"},
        {"keyboard_masked", WIDGET_WLAN, 1, "", "s e c r e t"},
        {"keyboard_masked_shown", WIDGET_WLAN, 1, "", "s e c r e t kbMask"},
        {"keyboard_digits_only", WIDGET_TANK_RECORD, 2, "1000", "kbItem1"},
        {"keyboard_machine_name_empty", WIDGET_MACHINE_NAME, 0, "A", "kbDelete"},
    };
    // Mode 2 takes the plain branch too and is limited to digits afterwards.
    for (const auto& pg : pages) {
        auto* kb = new InputWidget(pg.text, pg.caller);
        if (pg.mode == 1)
            kb->setMaskedInput();
        else
            kb->setPlainInput();
        if (pg.mode == 2)
            kb->setDigitsOnly(true);
        tapKeys(kb, pg.keys);
        // The keyboard is deleted within this call, so there is no delete here.
        saveKeyboard(kb, pg.file);
    }
}

TEST(Gallery, KeyboardRefusesAUsedTankName)
{
    TempDir dir;
    // QSettings objects made without arguments find their file by these names and this path, so
    // all three are set before the first one is built. They then stay in force for the rest of the
    // process.
    QCoreApplication::setOrganizationName("Gallery");
    QCoreApplication::setApplicationName("printer");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(dir.path()));
    {
        // The block ends the life of this object, which writes the entries out before the keyboard
        // looks for them.
        QSettings s;
        s.beginWriteArray("TankTable");
        s.setArrayIndex(0);
        s.setValue("tankName", QString("Tank-0"));
        s.setArrayIndex(1);
        s.setValue("tankName", QString("Tank-1"));
        // endArray() stores the array's size, here 2 from the highest index used, which a reader
        // needs to walk through the entries.
        s.endArray();
    }
    auto* kb = new InputWidget("Tank-0", WIDGET_TANK_RECORD);
    kb->setPlainInput();
    kb->show();
    // Delete takes the last character off "Tank-0", the number page puts a digit in its place, and
    // kbOk hands the name in. The popup drawn below is the answer to it.
    tapKeys(kb, "kbDelete kbNumber kbItem0 kbOk");
    spin(10);
    // The popup is a window of its own over the keyboard.
    QImage img(1024, 600, QImage::Format_RGB32);
    {
        // Two painters in turn draw on one image, the keyboard first and the popup over it.
        // DrawChildren alone leaves out the window backgrounds, so what is already painted stays
        // visible around the parts.
        QPainter p(&img);
        p.drawPixmap(0, 0, QPixmap(":/bg1/bg"));
        kb->render(&p, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
    }
    {
        QPainter p(&img);
        QWidget* popup = kb->popupManager()->lastPopup();
        popup->render(&p, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
    }
    QDir().mkpath(GALLERY_DIR);
    ASSERT_TRUE(img.save(GALLERY_DIR "/keyboard_tank_name_used.png"));
    // This keyboard was never put into a scene, so nothing else deletes it.
    delete kb;
}

TEST(Gallery, CopyPopup)
{
    TempDir dir;
    // A source of 3 MiB gives the popup a real amount to show.
    writeFile(dir.file("part.svgx"), std::string(3 << 20, 'x'));
    UiWindowScene win(newScreen("File details"));
    useScreenBackground(win);
    Bar bar(win);
    const TestStick noStick;
    auto* copy = new CopyWidget(QString::fromStdString(dir.file("part.svgx")), QString::fromStdString(dir.file("copy.svgx")),
                                noStick, win.screen);
    QSignalSpy done(copy, &CopyWidget::copyResult);
    // The picture has to wait for the end of the copy, as a late progress report would overwrite
    // the value set next.
    ASSERT_TRUE(done.wait(10000));
    // Sets the popup back to a fixed 42 % so that the picture is the same on each run; by itself
    // it would show the end of the copy.
    copy->slot_progress(0.42f);
    save(win, "popup_copy");
}

TEST(Gallery, ColourTable)
{
    BaseWidget* s = newScreen("Colour table");
    const int codes[] = {0, 1, 3, 4, 5, 6, 7, 8, 9};
    for (int i = 0; i < 9; ++i) {
        auto* sw = new QWidget(s);
        // Swatches 96 wide at steps of 108 leave gaps of 12; the ninth starts at 904 and ends just
        // before 1000.
        sw->setGeometry(40 + i * 108, 100, 96, 96);
        const QColor c = Utils::getColor(codes[i]);
        // The alpha value is passed on as well, so a translucent colour lets the screen show
        // through. The border marks the swatch even where its colour is close to the background.
        sw->setStyleSheet(QStringLiteral("background-color: rgba(%1,%2,%3,%4); border: 1px solid #3A3A3E;")
                              .arg(c.red())
                              .arg(c.green())
                              .arg(c.blue())
                              .arg(c.alpha()));
        caption(s, QStringLiteral("code %1").arg(codes[i]), 40 + i * 108, 206, 100);
    }
    UiWindowScene win(s);
    useScreenBackground(win);
    Bar bar(win);
    save(win, "colours");
}

}  // namespace

namespace {

// A contact sheet of every packed image (scaled down to fit its cell), to
// check the drawings side by side.
TEST(Gallery, ImageSheet)
{
    QFile f(PRINTER_SOURCE_DIR "/resources/manifest.csv");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList names;
    // The first column of each line is the image's path. Blank lines and lines that begin with #
    // are skipped, and ":/" turns the path into a resource name.
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
        if (!line.isEmpty() && !line.startsWith('#'))
            names << ":/" + line.section(',', 0, 0);
    }
    const int cols = 8, cw = 128, ch = 120;
    // Rounds up, so a last row that is only partly filled gets its space: 17 images need (17 + 7)
    // / 8 = 3 rows.
    const int rows = (names.size() + cols - 1) / cols;
    QImage sheet(cols * cw, rows * ch, QImage::Format_RGB32);
    sheet.fill(QColor("#0B0B0D"));
    QPainter p(&sheet);
    QFont font(Utils::getFontFamily());
    font.setPixelSize(11);
    p.setFont(font);
    for (int i = 0; i < names.size(); ++i) {
        // Image 10 falls into column 2 of row 1, at (256, 120).
        const QRect cell((i % cols) * cw, (i / cols) * ch, cw, ch);
        const QPixmap pm(names[i]);
        // Each path in the manifest has to load from the resources; the first one that does not
        // ends the test with its name.
        ASSERT_FALSE(pm.isNull()) << names[i].toStdString();
        // Scales down only, to fit 120 x 90, and keeps the proportions; a smaller image is drawn
        // at its own size.
        const QPixmap shown = pm.width() > cw - 8 || pm.height() > ch - 30
                                  ? pm.scaled(cw - 8, ch - 30, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                  : pm;
        p.fillRect(cell.adjusted(2, 2, -2, -2), QColor("#2A2A2E"));
        // Centres the picture in the part above the caption, which takes the lowest 30 rows. One
        // of 368 x 368 shrinks to 90 x 90 and is drawn 19 pixels in and 4 down.
        p.drawPixmap(cell.x() + (cw - shown.width()) / 2, cell.y() + 4 + (ch - 30 - shown.height()) / 2, shown);
        p.setPen(Qt::white);
        // mid(2) drops the ":/". Cutting in the middle keeps both the folder and the end of the
        // file name readable.
        p.drawText(cell.adjusted(4, ch - 24, -4, -2), Qt::AlignCenter,
                   QFontMetrics(font).elidedText(names[i].mid(2), Qt::ElideMiddle, cw - 8));
    }
    p.end();
    QDir().mkpath(GALLERY_DIR);
    ASSERT_TRUE(sheet.save(GALLERY_DIR "/images.png"));
}

}  // namespace
