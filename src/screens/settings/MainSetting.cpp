/*
 * Shows the settings menu, five tiles that lead to other screens, and a cloud switch laid over the
 * sixth. Tile taps are told apart by their index in m_buttons. The switch is driven by polling: a
 * one-second timer asks the injected state function and compares the answer with g_lastSeenOnline,
 * which lives outside the widget and so outlasts it. User changes of the switch go out through the
 * SignalRepeater.
 */
#include "screens/settings/MainSetting.h"

#include "uikit/CheckBox.h"
#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "core/PathManager.h"
#include "uikit/PopupDialog.h"
#include "screens/settings/SettingsTiles.h"
#include "core/SignalRepeater.h"
#include "core/Singleton.h"
#include "system/NetworkState.h"
#include "system/UsbStickPath.h"
#include "uikit/WrapLabel.h"

#include <QFile>
#include <QTextStream>
#include <QTimer>

namespace {
// The position of a tile is its case number in slot_btnClicked and its label index in retranslate,
// so all three must be reordered together.
const SettingsTiles::Tile kTiles[6] = {
    {":/icon1/system_info", ":/icon1/system_info_press", "settings.info"},
    {":/icon1/system_service", ":/icon1/system_service_press", "settings.service"},
    {":/icon1/system_language", ":/icon1/system_language_press", "settings.language"},
    {":/icon1/system_upgrade", ":/icon1/system_upgrade_press", "settings.update"},
    {":/icon1/system_PrinterName", ":/icon1/system_PrinterName_press", "settings.machineName"},
    {":/icon1/system_cloud", ":/icon1/system_cloud_press", "settings.cloudTile"},
};

// Shared by successive instances of the screen: a new one starts from what the last timer tick of
// the previous one saw.
bool g_lastSeenOnline = false;
}  // namespace

MainSetting::MainSetting(std::function<Cloud()> state, UsbStickPath& stick, NetworkState& network, QWidget* parent)
    : BaseWidget(WIDGET_MAIN_SETTING, QString(), parent),
      m_cloudState(std::move(state)),
      m_stick(stick),
      m_network(network)
{
    setObjectName(QStringLiteral("MainSetting"));
    SettingsTiles::build(this, kTiles, 6, m_buttons, m_labels);
    m_textSize = int(m_buttons[0]->height() * 0.25);

    // The switch lies exactly over the cloud tile: taps anywhere on it reach
    // the switch.
    m_cloud = new CheckBox(6, QStringLiteral(":/icon1/wifi_on"), QStringLiteral(":/icon1/wifi_off"), this);
    m_cloud->setObjectName(QStringLiteral("settings.cloud"));
    // The cloud tile shares its column with tile 1 and its row with tile 4, hence x from one and y
    // from the other.
    m_cloud->setGeometry(m_buttons[1]->x(), m_buttons[4]->y(), m_buttons[1]->width(), m_buttons[1]->height());
    m_cloud->setFontSize(m_textSize, false);

    startTimer(1000);
    // Needed when g_lastSeenOnline is already true from an earlier instance: timerEvent then sees
    // no change and would leave the new switch off. It also runs before stateChanged is connected,
    // so this first setChecked is not passed to the repeater.
    if (cloudState() == Cloud::Online) {
        m_cloud->setText(registrationCode());
        m_cloud->setChecked(true);
    }
    retranslate();
    for (ImageButton* b : m_buttons)
        connect(b, &QAbstractButton::clicked, this, &MainSetting::slot_btnClicked);
    connect(m_cloud, &QCheckBox::stateChanged, Singleton<SignalRepeater>::instance(),
            &SignalRepeater::transStateChanged);
    LOGI("Enter SystemWidget");
}

MainSetting::~MainSetting()
{
    LOGI("Leave SystemWidget");
}

QString MainSetting::registrationCode()
{
    QFile f(Singleton<PathManager>::instance()->get(PATH_ETC) + QStringLiteral("/KVCloudRegCode.txt"));
    // A file that cannot be opened gives an empty code, and the switch then shows no text.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&f);
    return in.readLine();
}

bool MainSetting::lastSeenOnline()
{
    return g_lastSeenOnline;
}

void MainSetting::resetLastSeenOnline()
{
    // If the cloud is online, the next tick takes this for a fresh connection and reads the
    // registration code again.
    g_lastSeenOnline = false;
}

void MainSetting::retranslate()
{
    m_labels[0]->setText(tr("Info"));
    m_labels[1]->setText(tr("Service"));
    m_labels[2]->setText(tr("Language"));
    m_labels[3]->setText(tr("Update"));
    m_labels[4]->setText(tr("Machine Name"));
    m_labels[5]->setText(tr("Cloud"));
}

void MainSetting::slot_btnClicked()
{
    // An unknown sender gives -1 and ends in the default case, as does index 5, the cloud tile,
    // which has no screen to open.
    const int index = m_buttons.indexOf(qobject_cast<ImageButton*>(sender()));
    switch (index) {
    case 0:
        changeWidget(WIDGET_MACHINE_INFO, QString());
        break;
    case 1:
        changeWidget(WIDGET_STATUS_INFO, QString());
        break;
    case 2:
        changeWidget(WIDGET_LANGUAGE, QString());
        break;
    case 3: {
        // A USB stick or a network address is enough to open the update screen; only when both are
        // absent does the message appear.
        if (!m_stick.usbPath().isEmpty() || !m_network.ipAddress().isEmpty()) {
            changeWidget(WIDGET_UPDATE, QString());
            break;
        }
        const QString text = Singleton<MachineConfig>::instance()->EthInterfaceUIFlag
                                 ? tr("No network or udisk was detected")
                                 : tr("USB drive not found");
        showNewPopup(new PopupDialog(POPUP_MESSAGE, text, this));
        // Closes the message after half a second. With this widget as context, the call is dropped
        // if the screen is destroyed first.
        QTimer::singleShot(500, this, &BaseWidget::deletePopupWidget);
        break;
    }
    case 4:
        changeWidget(WIDGET_MACHINE_NAME, QString());
        break;
    default:
        break;
    }
}

void MainSetting::slot_btnBackClicked()
{
    changeWidget(WIDGET_MAIN, QString());
}

void MainSetting::slot_lblDoubleClicked()
{
}

MainSetting::Cloud MainSetting::cloudState() const
{
    // Calling an empty std::function would throw, so a screen built without a state function
    // counts as Off.
    return m_cloudState ? m_cloudState() : Cloud::Off;
}

void MainSetting::timerEvent(QTimerEvent*)
{
    const Cloud state = cloudState();
    const bool online = state == Cloud::Online;
    // Acts only on the change to Online, so the code file is read once per connection and not
    // every second. A state that is neither Online nor Off leaves a switch just turned on as it
    // is, unless the last tick was online.
    if (online && !g_lastSeenOnline) {
        m_cloud->setText(registrationCode());
        m_cloud->setChecked(true);
    } else if ((!online && g_lastSeenOnline) || (state == Cloud::Off && m_cloud->isChecked())) {
        // Gone offline, or switched on but the connection failed (or there
        // is no cloud): the switch shows it off.
        m_cloud->setText(QString());
        m_cloud->setChecked(false);
    }
    // Must come last, because both branches above compare with the value of the previous tick.
    g_lastSeenOnline = online;
}
