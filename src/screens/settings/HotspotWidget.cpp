/*
 * Lets the user set the hotspot's name and password and switch it on or off. The texts live in
 * m_name and m_password and are edited on the input screen, with m_field telling which of the two
 * is meant. Switching on checks both, saves them to the settings and starts a WorkThread, whose
 * result comes back in slot_hotspotConnectResult(). The switch picture follows the network state,
 * which updateWidget() reads anew each time.
 */
#include "screens/settings/HotspotWidget.h"

#include "system/NetworkState.h"

#include "uikit/HLLabel.h"
#include "system/HotspotDefaults.h"
#include "uikit/ImageButton.h"
#include "uikit/LineEdit.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "uikit/PopupDialog.h"
#include "system/WlanAddress.h"
#include "system/WorkThread.h"

#include <QFontMetricsF>

#include <cmath>
#include <QAbstractButton>
#include <QFrame>

// Static, so it is shared by all instances of the screen. updateWidget() sets it from the network
// state, also during construction.
bool HotspotWidget::s_hotspotOn = false;

namespace {
// Printable ASCII: what the access point's name and WPA passphrase may hold
// (anything else could not be stored or would be changed on the way).
bool printableAscii(const QString& text)
{
    // Accepts the codes 0x20 to 0x7e, so a space passes and an "é" (0xe9) does not. An empty text
    // passes too, which is why the callers test for an empty name separately.
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// A WPA passphrase holds at most 63 characters.
const int kMaxPassphrase = 63;
}  // namespace

// Checks the texts before switching on. Returns the untranslated message of the first rule that is
// broken, or "" when both are accepted; the caller translates it.
const char* HotspotWidget::switchCheck(const QString& name, const QString& password)
{
    if (name.isEmpty())
        return QT_TR_NOOP("Hotspot name is empty");
    // A name of 16 characters passes, one of 17 is refused.
    if (name.size() > 16)
        return QT_TR_NOOP("Hotspot name is greater than 16");
    if (!printableAscii(name))
        return QT_TR_NOOP("Hotspot name may only hold English letters, digits and signs");
    // An empty password is accepted. From 1 to 7 characters it is refused, and from 8 up to
    // kMaxPassphrase it passes.
    if (password.size() >= 1 && password.size() <= 7)
        return QT_TR_NOOP("Password is less than 8");
    if (password.size() > kMaxPassphrase)
        return QT_TR_NOOP("Password is greater than 63");
    if (!printableAscii(password))
        return QT_TR_NOOP("Password may only hold English letters, digits and signs");
    return "";
}

// The same limits as switchCheck() with other wording, used right after an edit. The two must
// change together, or a text accepted on entry would be refused when switching on.
const char* HotspotWidget::inputCheck(const QString& name, const QString& password)
{
    if (name.isEmpty())
        return QT_TR_NOOP("Hotspot name required");
    if (name.size() > 16)
        return QT_TR_NOOP("Hotspot name must be less than 16 characters");
    if (!printableAscii(name))
        return QT_TR_NOOP("Hotspot name may only hold English letters, digits and signs");
    if (password.size() >= 1 && password.size() <= 7)
        return QT_TR_NOOP("Password must contain more than 8 characters");
    if (password.size() > kMaxPassphrase)
        return QT_TR_NOOP("Password must contain at most 63 characters");
    if (!printableAscii(password))
        return QT_TR_NOOP("Password may only hold English letters, digits and signs");
    return "";
}

HotspotWidget::HotspotWidget(NetworkState& network, MachineConfig& settings, const SystemJobServices& jobServices,
                             QWidget* parent)
    : BaseWidget(WIDGET_HOTSPOT, QString(), parent), m_network(network), m_settings(settings), m_jobServices(jobServices)
{
    setObjectName(QStringLiteral("HotspotWidget"));
    // Qt can carry these types in a queued signal between threads only when they are registered.
    qRegisterMetaType<NetResult>("NetResult");
    qRegisterMetaType<NetType>("NetType");
    m_name = QString::fromUtf8(m_settings.HotspotSSID.get().c_str());
    m_password = QString::fromUtf8(m_settings.HotspotPWD.get().c_str());

    m_switch = new ImageButton(QStringLiteral(":/icon1/wifi_off"), QString(), QString(), this);
    m_switch->setObjectName(QStringLiteral("hotspot.switch"));
    const QSize ss = m_switch->normalPixmap().size();
    m_switch->setGeometry(width() - ss.width() - 20, 0, ss.width(), ss.height());

    m_header = new HLLabel(0, this);
    m_header->setObjectName(QStringLiteral("hotspot.header"));
    m_header->setFontSize(28, true);
    m_header->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setGeometry(40, 0, 500, ss.height());

    auto* line = new QFrame(this);
    line->setGeometry(30, ss.height(), width() - 60, 2);
    line->setStyleSheet(QStringLiteral("background-color: #1F1F1F;"));

    // The layout scales with the switch picture. For a width of 100 the fields start at x = 80 and
    // are width() - 130 wide, which leaves 50 free on the right.
    const int x = int(0.8 * ss.width());
    const int y = int(2.2 * ss.height());
    const int w = width() - int(1.3 * ss.width());
    // Builds a field with its caption as a child label lying on top of it. The label lets mouse
    // events through, so a tap on the caption counts as a tap on the field.
    const auto makeField = [&](const char* name, int top, HLLabel** label) {
        auto* edit = new LineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setGeometry(x, top, w, 80);
        edit->setPixelSize(36);
        edit->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        edit->setFrameColor(6);
        edit->setBackgroundColor(9);
        edit->setTextColor(0);
        *label = new HLLabel(0, edit);
        (*label)->setFontSize(28, true);
        (*label)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        (*label)->setAttribute(Qt::WA_TransparentForMouseEvents);
        return edit;
    };
    m_ssidEdit = makeField("hotspot.name", y, &m_ssidLabel);
    m_passwordEdit = makeField("hotspot.password", y + 80 + 20, &m_passwordLabel);

    connect(m_switch, &QAbstractButton::clicked, this, &HotspotWidget::slot_btnSwitchClicked);
    // A tap on a field does not edit it in place but opens the input screen.
    connect(m_ssidEdit, &QAbstractButton::clicked, this, &HotspotWidget::slot_edtSSIDClicked);
    connect(m_passwordEdit, &QAbstractButton::clicked, this, &HotspotWidget::slot_edtPasswordClicked);

    // A touch screen: no control takes the keyboard focus (a focused control
    // that is disabled or hidden would pass it on through the display's
    // proxy).
    for (QAbstractButton* b : findChildren<QAbstractButton*>())
        b->setFocusPolicy(Qt::NoFocus);
    // Fallbacks for a hotspot that has no stored name or password. They are filled in before
    // updateWidget() shows them, and reach the settings only when the hotspot is switched on.
    if (m_name.isEmpty())
        m_name = QStringLiteral("WiFi");
    if (m_password.isEmpty())
        m_password = HotspotDefaults::passphrase();
    retranslate();
    updateWidget();
    LOGI("Enter HotsportWidget");
}

HotspotWidget::~HotspotWidget()
{
    LOGI("Leave HotsportWidget");
}

void HotspotWidget::retranslate()
{
    m_header->setText(tr("Hotspot"));
    m_ssidLabel->setText(tr("Name") + QStringLiteral(":"));
    m_passwordLabel->setText(tr("Password") + QStringLiteral(":"));
    // Both texts start after the wider label, which shows whole: its
    // fractional advance rounded up, and the ink of its glyphs (a bold face
    // made from a regular one reaches past the advance).
    const QFontMetricsF fm(m_ssidLabel->font());
    // For an advance of 101.3 and ink that reaches 103.6 the label gets 104 pixels. One font
    // measures both captions, as both are set to the same size and weight.
    int labelWidth = 0;
    for (HLLabel* label : {m_ssidLabel, m_passwordLabel})
        labelWidth = qMax(labelWidth, int(std::ceil(qMax(fm.horizontalAdvance(label->text()),
                                                          fm.boundingRect(label->text()).right()))));
    for (LineEdit* edit : {m_ssidEdit, m_passwordEdit}) {
        HLLabel* label = edit == m_ssidEdit ? m_ssidLabel : m_passwordLabel;
        label->setGeometry(10, 0, labelWidth, edit->height());
        // The left margin is the label's offset of 10, its width and a gap of 10. Both fields use
        // the same width, so their texts line up in every language.
        edit->setContentsMargins(10 + labelWidth + 10, 0, 10, 0);
        edit->update();
    }
}

// Gives the text of the field that was tapped last: 1 is the name, 2 the password. With any other
// value the text is null.
QString HotspotWidget::inputText() const
{
    if (m_field == 1)
        return m_name;
    if (m_field == 2)
        return m_password;
    return QString();
}

void HotspotWidget::showSwitch(bool on)
{
    m_switch->setPixmaps(on ? QStringLiteral(":/icon1/wifi_on") : QStringLiteral(":/icon1/wifi_off"), QString(),
                         QString());
}

void HotspotWidget::updateWidget()
{
    m_ssidEdit->setText(m_name);
    m_passwordEdit->setText(m_password);
    // The network state decides, not the last tap, so a hotspot that ended elsewhere is shown as
    // off at the next call.
    s_hotspotOn = m_network.netStatus() == NET_STATUS_HOTSPOT;
    showSwitch(s_hotspotOn);
}

// Covers the back button too, so the screen cannot be left by it while the hotspot is starting.
void HotspotWidget::setControlsEnabled(bool on)
{
    backButton()->setEnabled(on);
    m_switch->setEnabled(on);
    m_ssidEdit->setEnabled(on);
    m_passwordEdit->setEnabled(on);
}

void HotspotWidget::slot_btnSwitchClicked()
{
    if (s_hotspotOn) {
        // The flag may be older than the network state. The network is ended only if it still is
        // the hotspot, so a connection that has replaced it stays up.
        if (m_network.netStatus() == NET_STATUS_HOTSPOT)
            m_network.endWlanNetwork();
        s_hotspotOn = false;
        updateWidget();
        return;
    }
    const QString name = m_ssidEdit->storedText();
    const char* refused = switchCheck(name, m_password);
    // An empty message means accepted, so the first character alone decides.
    if (*refused) {
        showNewPopup(new PopupDialog(POPUP_OK, tr(refused), this));
        return;
    }
    // Printable ASCII only (checked): stored byte for byte.
    m_settings.HotspotSSID = name.toLatin1().toStdString();
    m_settings.HotspotPWD = m_password.toLatin1().toStdString();
    // The settings must hold the new values before startHotspot(), which reads the name and
    // password from there and not from the fields.
    m_settings.saveWiFiConfig();
    startHotspot();
    // slot_hotspotConnectResult() enables them again, whatever the result.
    setControlsEnabled(false);
    updateWidget();
}

// Shows a waiting message and hands the start to a worker thread, so that the screen keeps
// responding. The message stays until the result slot removes it.
void HotspotWidget::startHotspot()
{
    showNewPopup(new PopupDialog(POPUP_MESSAGE, tr("Hotspot on, please wait ..."), this));
    // A Wi-Fi client on wlan0 gives way; Ethernet stays the network until
    // the hotspot runs.
    if (m_network.netStatus() == NET_STATUS_WIFI)
        m_network.endWlanNetwork();
    auto* work = new WorkThread(m_jobServices);
    work->setNetType(NET_TYPE_HOTSPOT);
    work->setNetworkInfo(QString::fromUtf8(m_settings.HotspotSSID.get().c_str()),
                         QString::fromUtf8(m_settings.HotspotPWD.get().c_str()), QString());
    connect(work, &WorkThread::sig_NetConnectResult, this, &HotspotWidget::slot_hotspotConnectResult);
    // The thread has no parent and no member points to it, so it arranges its own deletion once it
    // has finished.
    connect(work, &QThread::finished, work, &QObject::deleteLater);
    work->startWork(WORK_HOTSPOT);
}

void HotspotWidget::slot_hotspotConnectResult(NetResult result, NetType)
{
    // The waiting message goes first; a failure popup opened further down must not be the one that
    // is removed.
    deletePopupWidget();
    setControlsEnabled(true);
    // Only a first picture. updateWidget() at the end sets it again from the network state, which
    // the code in between may have changed.
    showSwitch(result == NET_RESULT_OK);
    LOGI("Open wifi hotspot result (%i)", static_cast<int>(result));
    // The address decides over success. Without one the hotspot counts as failed and the network
    // is ended, even if the result was NET_RESULT_OK.
    const QString address = wlanAddressAfter(result);
    if (!address.isEmpty()) {
        // The Wi-Fi name is the running hotspot's.
        m_network.setNetStatus(QString::fromUtf8(m_settings.HotspotSSID.get().c_str()), NET_TYPE_HOTSPOT);
    } else {
        m_network.endWlanNetwork();
        showNewPopup(new PopupDialog(
            POPUP_OK, result == NET_RESULT_TIMEOUT ? tr("Hotspot start timeout") : tr("Hotspot start failed"), this));
    }
    updateWidget();
}

void HotspotWidget::slot_edtSSIDClicked()
{
    // Set before the change of screen, as inputText() and setInputText() depend on it.
    m_field = 1;
    changeWidget(WIDGET_INPUT, QStringLiteral("name"));
}

void HotspotWidget::slot_edtPasswordClicked()
{
    m_field = 2;
    changeWidget(WIDGET_INPUT, QStringLiteral("password"));
}

// The new text is kept even when the check refuses it, so the user can correct it rather than
// start again. It is not saved here: switching on checks it once more and then writes the
// settings.
void HotspotWidget::setInputText(const QString& text)
{
    if (m_field == 1 && text != m_name)
        m_name = text;
    else if (m_field == 2 && text != m_password)
        m_password = text;
    // The fields must be refreshed before the check, because slot_btnOkClicked() reads the name
    // from its field.
    updateWidget();
    slot_btnOkClicked();
}

// Only reports a text that breaks a rule. It neither changes the texts nor starts the hotspot.
void HotspotWidget::slot_btnOkClicked()
{
    const char* refused = inputCheck(m_ssidEdit->storedText(), m_password);
    if (*refused)
        showNewPopup(new PopupDialog(POPUP_OK, tr(refused), this));
}

void HotspotWidget::slot_btnBackClicked()
{
    changeWidget(WIDGET_NETWORK_SELECT, QString());
}
