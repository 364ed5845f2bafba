/*
 * Shows the projector tiles, which open another screen, draw a test image or switch the UV light.
 * The grid, ABC and stripe images go through drawLater(): it shows a message, stores the method to
 * run and starts a timer, whose handler draws and then removes the message. The other images are
 * sent straight from the click. The light is switched on by the constructor and off by the
 * destructor, and the timer is stopped before the machine is given back.
 */
#include "screens/tools/ProjectorWidget.h"

#include "engine/job/MachineHold.h"
#include "screens/tools/FactoryStyle.h"
#include "screens/tools/FactoryTiles.h"
#include "uikit/HLLabel.h"
#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "core/PathManager.h"
#include "uikit/PopupDialog.h"
#include "engine/job/PrintJobService.h"
#include "core/Singleton.h"
#include "system/UsbStickPath.h"
#include "core/Utils.h"

namespace {
// In the order of the constants that index m_tiles (GrayImage, GridLine and so on), because the
// position in this list is what slot_btnClicked() switches on.
const char* const kNames[ProjectorWidget::TileCount] = {
    "projector.grayImage", "projector.gridLine", "projector.abc",       "projector.version",
    "projector.switch",    "projector.test",     "projector.adjust",    "projector.stripe",
    "projector.midpoint",  "projector.uDiskImg", "projector.280Point",  "projector.calibration",
};

// The ABC image's swap lives for the whole process, not per screen.
bool g_abcInverse = false;
}  // namespace

ProjectorWidget::ProjectorWidget(UsbStickPath& stick, std::unique_ptr<MachineHold> hold, QWidget* parent)
    : BaseWidget(WIDGET_PROJECTOR, QString(), parent),
      m_stick(stick),
      m_hold(std::move(hold)),
      m_machine(&m_hold->machine())
{
    setObjectName(QStringLiteral("ProjectorWidget"));
    FactoryStyle::applyBackground(this);
    useSecondaryBackButton();

    m_tiles = FactoryTiles::build(this, kNames, TileCount);
    m_tiles[Switch]->setPixelSize(30);
    for (ImageButton* tile : m_tiles)
        connect(tile, &QAbstractButton::clicked, this, &ProjectorWidget::slot_btnClicked);

    m_state = new HLLabel(3, this);
    m_state->setObjectName(QStringLiteral("projector.state"));
    m_state->setFontSize(25, true);
    m_state->setAlignment(Qt::AlignCenter);
    m_state->setGeometry(0, FactoryTiles::kTop - 30, width(), 30);
    m_state->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Copied once, so the state line keeps showing the value found when the screen was opened.
    m_correct = Singleton<MachineConfig>::instance()->CorrectFlag;

    m_drawTimer.setSingleShot(true);
    // The pause lets the event loop paint the message first; the drawing then runs in this same
    // thread, and nothing is repainted until it returns.
    m_drawTimer.setInterval(300);
    connect(&m_drawTimer, &QTimer::timeout, this, [this] {
        // The message is removed after the drawing has returned, so it stays up for as long as the
        // transfer takes.
        if (m_draw)
            (this->*m_draw)();
        m_draw = nullptr;
        deletePopupWidget();
    });

    retranslate();
    m_machine->openUVLight();
    m_machine->powerOnUVLight();
    LOGI("Enter ProjectorWidget");
}

ProjectorWidget::~ProjectorWidget()
{
    // Stopped first, so that no waiting drawing can use the machine once the hold is gone.
    m_drawTimer.stop();
    m_machine->closeUVLight();
    m_machine->powerOffUVLight();
    m_hold.reset();
    LOGI("Leave ProjectorWidget");
}

void ProjectorWidget::retranslate()
{
    m_tiles[GrayImage]->setText(tr("Gray Image"));
    m_tiles[GridLine]->setText(tr("GridLine"));
    m_tiles[Abc]->setText(tr("ABC"));
    m_tiles[Version]->setText(tr("Version"));
    // The caption names the present state, not what a tap will do: "Open" means that the light is
    // on.
    m_tiles[Switch]->setText(m_lightOn ? tr("Open") : tr("Close"));
    m_tiles[Test]->setText(tr("Test"));
    m_tiles[Adjust]->setText(tr("Adjust"));
    m_tiles[Stripe]->setText(tr("Stripe"));
    m_tiles[Midpoint]->setText(tr("Midpoint"));
    m_tiles[UDiskImg]->setText(tr("UDisk Img"));
    m_tiles[Point280]->setText(tr("280Point"));
    m_tiles[Calibration]->setText(tr("Calibration"));
    m_state->setText(tr("correct : %1").arg(m_correct ? tr("True") : tr("False")));
}

void ProjectorWidget::slot_btnClicked()
{
    // Gives -1 when the sender is not one of the tiles, which ends in the default case and does
    // nothing.
    const int index = m_tiles.indexOf(qobject_cast<ImageButton*>(sender()));
    switch (index) {
    case GrayImage:
        changeWidget(WIDGET_GRAY_IMAGE);
        break;
    case GridLine:
        drawLater(&ProjectorWidget::slot_btnGirdLinesClicked);
        break;
    case Abc:
        drawLater(&ProjectorWidget::slot_btnCricleClicked);
        break;
    case Switch:
        slot_btnSwitchClicked();
        break;
    case Adjust:
        changeWidget(WIDGET_XY_ADJUST);
        break;
    case Stripe:
        drawLater(&ProjectorWidget::slot_btnTestClicked);
        break;
    case Midpoint:
        m_machine->showMidpointImage();
        break;
    case UDiskImg:
        // The stick's path is asked for at each tap, so a stick plugged in after the screen was
        // opened is found too.
        showFile(Utils::joinPath(m_stick.usbPath(), QStringLiteral("uDiskTest.png")),
                 tr("Not uDiskTest image"), "Not uDiskTest image");
        break;
    case Point280:
        m_machine->show280PointImage();
        break;
    case Calibration: {
        const QString path =
            Utils::joinPath(Singleton<PathManager>::instance()->get(PATH_APP), QStringLiteral("Calibration.png"));
        showFile(path, tr("File is missing %1").arg(path), "Not Calibration image");
        break;
    }
    default:  // Version, Test
        break;
    }
}

void ProjectorWidget::slot_btnSwitchClicked()
{
    // The caption follows the tap even when the light failed to switch.
    m_lightOn = !m_lightOn;
    m_tiles[Switch]->setText(m_lightOn ? tr("Open") : tr("Close"));
    if (m_lightOn)
        m_machine->openUVLight();
    else
        m_machine->closeUVLight();
}

void ProjectorWidget::drawLater(void (ProjectorWidget::*draw)())
{
    // One drawing at a time: a tap while one waits is not queued behind it.
    if (m_drawTimer.isActive())
        return;
    auto* popup = new PopupDialog(POPUP_MESSAGE, tr("transfering..."), this);
    showNewPopup(popup);
    // One timer serves all three drawings; the stored method pointer tells which of them is due.
    m_draw = draw;
    m_drawTimer.start();
}

void ProjectorWidget::slot_btnGirdLinesClicked()
{
    m_machine->showGridLines();
}

void ProjectorWidget::slot_btnCricleClicked()
{
    // The image is sent with the old value and the flag is turned over before the call: the first
    // tap in the program's run sends false, the second true, the third false. A drawing that fails
    // still counts as a turn.
    const bool inverse = g_abcInverse;
    g_abcInverse = !g_abcInverse;
    m_machine->showABCImage(inverse);
}

// Runs for the Stripe tile; the tile captioned "Test" does not come here.
void ProjectorWidget::slot_btnTestClicked()
{
    m_machine->showTestPattern();
}

void ProjectorWidget::showFile(const QString& path, const QString& missingText, const char* missingLog)
{
    // Only the file's presence is tested here; reading it is left to the machine.
    if (Utils::isFileExist(path)) {
        m_machine->showImageFile(path);
        return;
    }
    // The UTF-8 copy of the path lives until the end of this statement, long enough for the log
    // call to use its pointer.
    LOGE("%s %s", missingLog, path.toUtf8().constData());
    showNewPopup(new PopupDialog(POPUP_OK, missingText, this));
}

void ProjectorWidget::slot_btnBackClicked()
{
    // A drawing still waiting is dropped, so it can't start while the screens change. The light
    // goes out at once; its power follows in the destructor.
    m_drawTimer.stop();
    m_machine->closeUVLight();
    changeWidget(WIDGET_FACTORY);
}
