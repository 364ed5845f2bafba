/*
 * Everything here runs as a loop between two states, the network recorded as joined and
 * m_selected, and one worker thread. A scan fills m_list with the selected network first, and
 * showPage draws one slice of it into six fixed rows. A tap sets m_selected and m_password, then
 * connectWifi hands both to the worker. The result slot either records the join and scans again
 * through updateWifi, or puts m_selected back to what is still joined. Each job start waits for
 * the previous job, and clearList locks the controls until the scan result or the off branch of
 * setWifiSwitch unlocks them.
 */
#include "screens/settings/WlanWidget.h"

#include "system/NetworkState.h"

#include "uikit/HLLabel.h"
#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "core/PathManager.h"
#include "uikit/PopupDialog.h"
#include "core/Singleton.h"
#include "system/UsbStickPath.h"
#include "system/WifiPasswordStore.h"
#include "core/Utils.h"
#include "system/WifiKeys.h"
#include "system/WlanAddress.h"
#include "system/WorkThread.h"

#include <QFile>
#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QThread>

#include <cstdio>

namespace {

// Takes either letter case and gives 0 to 15. Anything else gives -1, which the callers test
// before they treat two characters as a byte.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

QLabel* imageLabel(const QString& image, QWidget* parent)
{
    auto* l = new QLabel(parent);
    const QPixmap pm(image);
    l->setPixmap(pm);
    l->resize(pm.size());
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

}  // namespace

// Bytes are collected first and read as UTF-8 only at the end, because one character may span
// several escapes: "\xC3\xA9" is two bytes but one letter. Bytes that are not valid UTF-8 become
// replacement characters, so a decoded name can't always be turned back into its raw form. That is
// why comparisons and password keys use the raw one.
QString WlanWidget::decodeSsid(const std::string& raw)
{
    // An SSID has at most 32 bytes; the scanner's form of one at most 128.
    // The decoded bytes never outgrow the text, and nothing is read past
    // its end: a cut escape is copied as it stands.
    std::string bytes;
    bytes.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 3 < raw.size() && raw[i + 1] == 'x') {
            const int hi = hexValue(raw[i + 2]);
            const int lo = hexValue(raw[i + 3]);
            if (hi >= 0 && lo >= 0) {
                bytes.push_back(static_cast<char>(hi * 16 + lo));
                // With the loop's own step this passes all four characters of the escape. If
                // either digit is invalid, only the backslash is copied and the scan goes on at
                // the next character.
                i += 3;
                continue;
            }
        }
        bytes.push_back(raw[i]);
    }
    return QString::fromUtf8(bytes.data(), static_cast<int>(bytes.size()));
}

std::string WlanWidget::encodeSsid(const QString& name)
{
    const QByteArray bytes = name.toUtf8();
    std::string out;
    for (int i = 0; i < bytes.size(); ++i) {
        // The byte must be unsigned: as a signed char, 0xC3 would be negative and print as
        // FFFFFFC3 instead of C3.
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        // A name that really contains the four characters \x41 is written as \x5Cx41, so
        // decodeSsid gives back those characters and not the letter A. A backslash that starts no
        // such pattern stays as it is.
        const bool escapeLike = c == '\\' && i + 3 < bytes.size() && bytes[i + 1] == 'x' &&
                                hexValue(bytes[i + 2]) >= 0 && hexValue(bytes[i + 3]) >= 0;
        if (c < 0x20 || c > 0x7e || escapeLike) {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02X", c);
            out += b;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

// Each bar spans 20 units: from 25 the result is 2, from 45 it is 3 and from 65 it is 4. For
// example, 50 gives 65 / 20 = 3.25, cut to 3. The limits keep the result within 1 to 4, the range
// showPage puts into the image name.
int WlanWidget::signalIcon(float signal)
{
    int level = static_cast<int>((signal + 15) / 20);
    if (level > 4)
        level = 4;
    if (level <= 0)
        level = 1;
    return level;
}

QString WlanWidget::levelText(float signal)
{
    // %g drops trailing zeros, so -45.0 shows as -45 while -45.5 keeps its fraction.
    char b[64];
    std::snprintf(b, sizeof b, "[%g dbm]", static_cast<double>(signal));
    return QString::fromLatin1(b);
}

// A name as it may stand in one log line: control characters as "\xHH".
QString WlanWidget::logText(const QString& name)
{
    QString out;
    for (QChar c : name) {
        // A line break in a network's name would otherwise split the log entry; it comes out as
        // \x0a. Letters outside ASCII pass unchanged.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

WlanWidget::WlanWidget(NetworkState& network, UsbStickPath& stick, WifiPasswordStore& passwords,
                       MachineConfig& settings, const SystemJobServices& jobServices, QWidget* parent)
    : BaseWidget(WIDGET_WLAN, QString(), parent),
      m_network(network),
      m_passwords(passwords),
      m_settings(settings),
      m_jobServices(jobServices)
{
    setObjectName(QStringLiteral("WlanWidget"));
    // Arguments of a signal queued between threads must be known to Qt's meta-type system. Without
    // these registrations the scan and connection results would not be delivered by a queued
    // connection.
    qRegisterMetaType<wifi_ap_t>("wifi_ap_t");
    qRegisterMetaType<std::list<wifi_ap_t>>("std::list<wifi_ap_t>");
    qRegisterMetaType<NetResult>("NetResult");
    qRegisterMetaType<NetType>("NetType");
    m_worker = new WorkThread(m_jobServices);

    // An empty path means there is no flag to look for. The answer is read once here and decides
    // whether the rows show their signal value as text.
    const QString flag = stick.factoryFlagFile();
    m_factory = !flag.isEmpty() && QFile::exists(flag);

    // Rows: as high as the pressed row image, stacked on the back button.
    const QPixmap rowImage(QStringLiteral(":/icon1/item_button_press"));
    const int rowHeight = rowImage.height();
    // The rows are placed upwards from the back button, so the last one ends exactly at its top
    // edge. With a row image 80 high and the button at y 560, the first row starts at 560 - 6 * 80
    // = 80.
    const int rowsTop = backButton()->y() - kRows * rowHeight;

    m_switch = new ImageButton(QStringLiteral(":/icon1/wifi_on"), QString(), QStringLiteral(":/icon1/wifi_off"), this);
    m_switch->setObjectName(QStringLiteral("wlan.switch"));
    const QSize ss = m_switch->normalPixmap().size();
    m_switch->setGeometry(width() - ss.width() - 20, 0, ss.width(), ss.height());

    m_header = new HLLabel(QStringLiteral("WiFi"), 0, this);
    m_header->setObjectName(QStringLiteral("wlan.header"));
    m_header->setFontSize(rowHeight / 2, true);
    m_header->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setGeometry(40, 0, 400, ss.height());

    for (int r = 0; r < kRows; ++r) {
        Row row;
        row.button = new ImageButton(QStringLiteral(":/icon1/item_button"), QStringLiteral(":/icon1/item_button_press"),
                                     QString(), this);
        row.button->setObjectName(QStringLiteral("wlan.row%1").arg(r));
        row.button->setGeometry(0, rowsTop + r * rowHeight, width(), rowHeight);
        // The line, labels and icons lie on top of the button, so each lets touches through.
        // Otherwise a tap on the name would not reach the row.
        auto* line = new QFrame(row.button);
        line->setGeometry(30, 0, width() - 60, 2);
        line->setStyleSheet(QStringLiteral("background-color: #1F1F1F;"));
        line->setAttribute(Qt::WA_TransparentForMouseEvents);

        row.ssid = new HLLabel(0, row.button);
        row.ssid->setObjectName(QStringLiteral("wlan.ssid%1").arg(r));
        row.ssid->setFontSize(rowHeight / 2, false);
        row.ssid->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        row.ssid->setGeometry(40, 0, 640, rowHeight);
        row.ssid->setAttribute(Qt::WA_TransparentForMouseEvents);
        row.second = new HLLabel(0, row.button);
        row.second->setGeometry(560, 0, 100, rowHeight);
        row.second->setAttribute(Qt::WA_TransparentForMouseEvents);

        row.signal = imageLabel(QStringLiteral(":/icon1/wlan_dbm4"), row.button);
        row.signal->setObjectName(QStringLiteral("wlan.signal%1").arg(r));
        // The icon's own size is kept here because the label is enlarged below to hold the lock;
        // later positions still need the size of the image.
        const QSize is = row.signal->size();
        row.signal->move(width() - 40 - is.width(), (rowHeight - is.height()) / 2);
        // The lock is a child of the signal label, so hiding the signal hides the lock too.
        // clearRows relies on this and does not touch the lock.
        row.lock = imageLabel(QStringLiteral(":/icon1/wlan_dbm_lock"), row.signal);
        row.lock->setObjectName(QStringLiteral("wlan.lock%1").arg(r));
        row.lock->move(int(is.width() * 0.65), int(is.height() * 0.6));
        // The lock may reach past the icon's lower right corner.
        row.signal->resize(qMax(is.width(), row.lock->geometry().right() + 1),
                           qMax(is.height(), row.lock->geometry().bottom() + 1));
        row.mark = imageLabel(QStringLiteral(":/icon1/wlan_select"), row.button);
        row.mark->setObjectName(QStringLiteral("wlan.mark%1").arg(r));
        const QSize ms = row.mark->size();
        // One and a half widths to the left of the signal leaves a gap of half the mark's width
        // between the two.
        row.mark->move(row.signal->x() - ms.width() * 3 / 2, (rowHeight - ms.height()) / 2);
        row.level = new HLLabel(5, row.button);
        row.level->setObjectName(QStringLiteral("wlan.level%1").arg(r));
        row.level->setFontSize(20, false);
        row.level->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row.level->setGeometry(row.mark->x() - 20 - 160, 0, 160, rowHeight);
        row.level->setAttribute(Qt::WA_TransparentForMouseEvents);
        row.level->setVisible(m_factory);
        // All rows share one slot, which finds its row through sender() and rowIndex.
        connect(row.button, &QAbstractButton::clicked, this, &WlanWidget::slot_btnWifiClicked);
        m_rows.append(row);
    }

    m_previous = new ImageButton(QStringLiteral(":/icon1/previous"), QStringLiteral(":/icon1/previous_press"),
                                 QStringLiteral(":/icon1/previous_disable"), this);
    m_previous->setObjectName(QStringLiteral("wlan.previous"));
    const QSize bs = m_previous->normalPixmap().size();
    m_previous->setGeometry(1, height() - bs.height(), bs.width(), bs.height());
    m_pageLabel = new HLLabel(0, this);
    m_pageLabel->setObjectName(QStringLiteral("wlan.page"));
    m_pageLabel->setFontSize(28, true);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    // right() is the last pixel inside the button, hence the + 1. With a button 110 wide, previous
    // covers 1 to 110, this label 111 to 206, and next starts at int(207.8) = 207.
    m_pageLabel->setGeometry(m_previous->geometry().right() + 1, m_previous->y(), int(0.88 * bs.width()), bs.height());
    m_pageLabel->setText(QStringLiteral("1 / 1"));
    m_next = new ImageButton(QStringLiteral(":/icon1/next"), QStringLiteral(":/icon1/next_press"),
                             QStringLiteral(":/icon1/next_disable"), this);
    m_next->setObjectName(QStringLiteral("wlan.next"));
    m_next->setGeometry(int(bs.width() * 1.88 + 1), m_previous->y(), bs.width(), bs.height());

    connect(m_switch, &QAbstractButton::clicked, this, &WlanWidget::slot_btnWifiFlagClicked);
    connect(m_previous, &QAbstractButton::clicked, this, &WlanWidget::slot_btnPreviousClicked);
    connect(m_next, &QAbstractButton::clicked, this, &WlanWidget::slot_btnNextClicked);
    connect(m_worker, &WorkThread::sig_wifiListDetected, this, &WlanWidget::slot_wifiListDetected);
    connect(m_worker, &WorkThread::sig_NetConnectResult, this, &WlanWidget::slot_wifiConnectResult);

    // A touch screen: no control takes the keyboard focus (a focused control
    // that is disabled or hidden would pass it on through the display's
    // proxy).
    for (QAbstractButton* b : findChildren<QAbstractButton*>())
        b->setFocusPolicy(Qt::NoFocus);
    // This comes last because it may start a scan at once, and it changes the rows, switch and
    // page controls, which must all exist and be connected by then.
    updateWifi();
    LOGI("Enter WlanWidget, ssid(%s)", logText(decodeSsid(m_selected.ssid)).toUtf8().constData());
}

WlanWidget::~WlanWidget()
{
    // The job must have ended before the object is given up, since a thread object may not be
    // destroyed while its thread runs. Leaving the screen can therefore wait for a job in
    // progress.
    stopWorker();
    m_worker->deleteLater();
    LOGI("Leave WlanWidget");
}

void WlanWidget::retranslate()
{
    // The only text of its own outside popups.
    if (m_pageCount == 0 && !m_rows[0].ssid->text().isEmpty())
        m_rows[0].ssid->setText(tr("WiFi network not found"));
}

// quit() only asks the thread to end; wait() then blocks the caller until it has. After this the
// worker's settings can be changed and a new job started.
void WlanWidget::stopWorker()
{
    m_worker->quit();
    m_worker->wait();
}

// m_selected must be set before the switch is applied, because the scan that follows uses it to
// put the joined network first and to mark it. Without a Wi-Fi connection m_selected is left as it
// was. A successful join comes through here again to refresh the list.
void WlanWidget::updateWifi()
{
    // The joined network is the one the system recorded when it was joined
    // (not whichever name the password store happens to list first).
    if (m_network.netStatus() == NET_STATUS_WIFI)
        m_selected = m_network.currentWifi();
    setWifiSwitch(m_settings.WifiFlag);
}

// The rows stay visible but empty and can't be tapped; hiding them altogether is left to
// setWifiSwitch.
void WlanWidget::clearRows()
{
    for (Row& row : m_rows) {
        row.button->setEnabled(false);
        row.button->setText(QString());
        row.ssid->setText(QString());
        row.second->clear();
        row.level->setText(QString());
        row.signal->setVisible(false);
        row.mark->setVisible(false);
    }
}

// The switch and the back button are locked as well, so the user can't leave or toggle during a
// scan. Whoever calls this must see that both are enabled again. The page number and page count
// keep their old values until the next scan result.
void WlanWidget::clearList()
{
    m_list.clear();
    m_switch->setEnabled(false);
    m_previous->setEnabled(false);
    m_next->setEnabled(false);
    backButton()->setEnabled(false);
    clearRows();
}

// Applies a switch position to the screen and the network but does not store it;
// slot_btnWifiFlagClicked does that.
void WlanWidget::setWifiSwitch(bool on)
{
    clearList();
    if (on) {
        m_switch->setPixmaps(QStringLiteral(":/icon1/wifi_on"), QString(), QStringLiteral(":/icon1/wifi_off"));
        // This popup has no button of its own use here: slot_wifiListDetected removes it when the
        // scan reports, whether it succeeded or failed.
        showNewPopup(new PopupDialog(POPUP_MESSAGE, tr("Show available networks") + QStringLiteral(" ..."), this),
                     QStringLiteral(":/icon1/pop_search"));
        startScan();
    } else {
        // With no selected name, the next scan neither moves a network to the front nor marks one.
        m_selected.ssid.clear();
        m_switch->setPixmaps(QStringLiteral(":/icon1/wifi_off"), QString(), QStringLiteral(":/icon1/wifi_on"));
        if (m_network.netStatus() == NET_STATUS_WIFI)
            m_network.endWlanNetwork();
        m_switch->setEnabled(true);
        backButton()->setEnabled(true);
        // Hidden rows come back when the next scan result arrives.
        for (Row& row : m_rows)
            row.button->setVisible(false);
        m_pageLabel->setVisible(false);
    }
}

void WlanWidget::startScan()
{
    stopWorker();
    m_worker->startWork(WORK_WIFI_SCAN);
}

// Builds the list the pages are cut from. Entries without a name are dropped, and of several with
// the same raw name the first one stays, so a network sent out by two access points takes one row.
// A failed scan leaves the list empty and still runs to the end, which unlocks the controls.
void WlanWidget::slot_wifiListDetected(int result, std::list<wifi_ap_t> wlanList)
{
    deletePopupWidget();
    m_list.clear();
    if (result != 0) {
        showNewPopup(new PopupDialog(POPUP_OK, tr("Wifi Device Invalid"), this));
        LOGD("Wifi Detect Fail: %i", static_cast<int>(wlanList.size()));
    } else {
        LOGD("Wifi Search Success: %i", static_cast<int>(wlanList.size()));
        for (const wifi_ap_t& ap : wlanList) {
            if (ap.ssid.empty())
                continue;
            bool seen = false;
            for (const wifi_ap_t& other : m_list)
                seen = seen || other.ssid == ap.ssid;
            if (seen)
                continue;
            // The selected network goes to the front and the others keep the scanner's order.
            // showPage looks for the mark at position 0 only, so it depends on this.
            if (!m_selected.ssid.empty() && ap.ssid == m_selected.ssid)
                m_list.insert(m_list.begin(), ap);
            else
                m_list.push_back(ap);
        }
    }
    for (Row& row : m_rows)
        row.button->setVisible(true);
    m_page = 0;
    // Rounds up: 13 networks give (13 + 5) / 6 = 3 pages, and an empty list gives 5 / 6 = 0.
    m_pageCount = static_cast<int>((m_list.size() + kRows - 1) / kRows);
    showPage();
    // The text has to be set after showPage, which blanks every row. Row 0 stays disabled, so the
    // message can't be tapped.
    if (m_pageCount == 0) {
        m_pageLabel->setVisible(false);
        m_rows[0].ssid->setText(tr("WiFi network not found"));
    }
    backButton()->setEnabled(true);
    m_switch->setEnabled(true);
}

// Redraws the current page from m_list without a new scan. With no pages both arrows are off,
// since 0 < -1 is false.
void WlanWidget::showPage()
{
    clearRows();
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page < m_pageCount - 1);
    m_pageLabel->setVisible(m_pageCount != 0);
    m_pageLabel->setText(QStringLiteral("%1 / %2").arg(m_page + 1).arg(m_pageCount));
    const int first = m_page * kRows;
    // The last page may be short: with 13 networks, page index 2 runs from 12 to min(18, 13) = 13
    // and fills one row.
    const int end = qMin(first + kRows, static_cast<int>(m_list.size()));
    for (int pos = first; pos < end; ++pos) {
        Row& row = m_rows[pos - first];
        const wifi_ap_t& ap = m_list[static_cast<size_t>(pos)];
        row.ssid->setTextColor(0);
        row.ssid->setText(decodeSsid(ap.ssid));
        // pos counts through the whole list, so the first row of a later page is not taken for the
        // selected network.
        row.mark->setVisible(pos == 0 && !m_selected.ssid.empty() && ap.ssid == m_selected.ssid);
        row.button->setEnabled(true);
        const int level = signalIcon(ap.signal);
        auto* signal = row.signal;
        const QPixmap pm(QStringLiteral(":/icon1/wlan_dbm%1").arg(level));
        signal->setPixmap(pm);
        // The label may be larger than its image to make room for the lock. Aligning to the top
        // left keeps the image at the place the lock's position was worked out from.
        signal->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        signal->setVisible(true);
        row.lock->setVisible(isSecured(ap));
        row.level->setText(levelText(ap.signal));
    }
    setEnabled(true);
}

void WlanWidget::slot_btnPreviousClicked()
{
    if (m_page > 0)
        --m_page;
    showPage();
}

void WlanWidget::slot_btnNextClicked()
{
    if (m_page < m_pageCount - 1)
        ++m_page;
    showPage();
}

// Gives -1 when the sender is none of the row buttons, also when the slot is called directly and
// there is no sender.
int WlanWidget::rowIndex(QObject* sender) const
{
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].button == sender)
            return r;
    return -1;
}

// A tap leads to one of three ways: the joined network offers to be forgotten, a secured one needs
// a password first, and an open one is joined at once.
void WlanWidget::slot_btnWifiClicked()
{
    const int r = rowIndex(sender());
    if (r < 0)
        return;
    // Row 2 on page index 1 is entry 1 * 6 + 2 = 8. Rows past the end of a short or emptied list
    // are ignored.
    const int index = m_page * kRows + r;
    if (index >= static_cast<int>(m_list.size()))
        return;
    const wifi_ap_t entry = m_list[static_cast<size_t>(index)];
    // Whether the network is joined is asked of the network state and not of m_selected, which may
    // name one that was only tapped.
    if (m_network.netStatus() == NET_STATUS_WIFI && m_network.currentWifi().ssid == entry.ssid) {
        auto* dialog = new PopupDialog(POPUP_FORGET_CANCEL, decodeSsid(entry.ssid), this);
        showNewPopup(dialog);
        connect(dialog, &BasePopupWidget::sig_popupClosed, this, &WlanWidget::slot_wlanInfoClosed);
    } else if (isSecured(entry)) {
        // The choice is stored before the password is known, because setInputText and
        // slot_connectionWifi join whatever m_selected holds when the answer comes.
        m_selected = entry;
        const QString name = decodeSsid(entry.ssid);
        std::printf("qssid=%s\n", logText(name).toUtf8().constData());
        std::fflush(stdout);
        m_password = m_passwords.load(entry.ssid);
        // Without a saved password the keyboard screen opens, and the typed text comes back
        // through setInputText. With one, the user only confirms.
        if (m_password.isEmpty()) {
            changeWidget(WIDGET_INPUT, name);
        } else {
            auto* dialog = new PopupDialog(POPUP_YES_NO, tr("connection to %1 ?").arg(name), this);
            showNewPopup(dialog);
            connect(dialog, &BasePopupWidget::sig_popupClosed, this, &WlanWidget::slot_connectionWifi);
        }
    } else {
        m_selected = entry;
        // Clears what an earlier network left behind, so its password is not handed over with an
        // open one.
        m_password.clear();
        connectWifi();
    }
}

void WlanWidget::setInputText(const QString& text)
{
    if (text.isEmpty())
        return;
    // A WPA passphrase that no access point takes is refused here, before
    // anything is written or any link touched, with the reason.
    const QString security = QString::fromStdString(m_selected.security).toLower();
    // Open and WEP networks skip the WPA rules. The name is lowered first, so "WEP" and "wep"
    // count the same. A refused text leaves m_password unchanged.
    if (security != QLatin1String("open") && security != QLatin1String("wep")) {
        switch (WifiKeys::checkWpaPassphrase(text)) {
        case WifiKeys::PassphraseLength:
            showNewPopup(new PopupDialog(POPUP_OK, tr("Password must contain 8 to 63 characters"), this));
            return;
        case WifiKeys::PassphraseCharacters:
            showNewPopup(
                new PopupDialog(POPUP_OK, tr("Password may only hold English letters, digits and signs"), this));
            return;
        case WifiKeys::PassphraseOk:
            break;
        }
    }
    m_password = text;
    connectWifi();
}

void WlanWidget::slot_connectionWifi(bool ret)
{
    if (!ret)
        return;
    // The unit is microseconds, so this pause lasts half a millisecond.
    QThread::usleep(500);
    connectWifi();
}

// Expects m_selected and m_password to be set by the caller, and does nothing without a name. The
// outcome arrives in slot_wifiConnectResult, which also removes the waiting popup.
void WlanWidget::connectWifi()
{
    const QString name = decodeSsid(m_selected.ssid);
    LOGI("Start Connect Open Wifi, SSID(%s)", logText(name).toUtf8().constData());
    if (m_selected.ssid.empty())
        return;
    // The worker must be idle before its network data is replaced, or a running job could see a
    // mix of old and new values.
    stopWorker();
    m_worker->setNetType(NET_TYPE_WIFI);
    m_worker->setNetworkInfo(name, m_password, QString::fromStdString(m_selected.security));
    m_worker->startWork(WORK_WIFI_CONFIG);
    showNewPopup(new PopupDialog(POPUP_MESSAGE, tr("Connecting to WiFi, please wait..."), this));
}

void WlanWidget::slot_wifiConnectResult(NetResult result, NetType type)
{
    deletePopupWidget();
    LOGI("Open Wifi Connect Result (%i)", static_cast<int>(result));
    const QString address = wlanAddressAfter(result);
    // An address on the Wi-Fi interface decides success, and the result code goes into that
    // question. The network state is written before updateWifi runs, since updateWifi reads
    // m_selected back from it.
    if (!address.isEmpty()) {
        m_network.setCurrentWifi(m_selected);
        // The Wi-Fi name is the network joined (shown on the network page).
        m_network.setNetStatus(decodeSsid(m_selected.ssid), type);
        // The password is saved only after the join worked, so a mistyped one is not kept.
        if (isSecured(m_selected))
            m_passwords.save(m_selected.ssid, m_password);
        updateWifi();
        return;
    }
    // Not joined: the job put wlan0 back as it was (the network joined
    // before, if any) and left every other link alone; the network state
    // says what is up.
    const std::string raw = m_selected.ssid;
    // Taken, like the name above, before m_selected is overwritten; both describe the network that
    // failed.
    const bool secured = isSecured(m_selected);
    if (m_network.netStatus() == NET_STATUS_WIFI) {
        m_selected = m_network.currentWifi();
    } else {
        m_selected.ssid.clear();
        wifi_ap_t none;
        none.encryptionKey = true;
        m_network.setCurrentWifi(none);
    }
    // Dropping the password makes the next tap open the keyboard instead of trying the same one
    // again. It is kept when the failed network is still the one recorded as joined.
    if (secured && raw != m_network.currentWifi().ssid)
        m_passwords.remove(raw);
    showNewPopup(new PopupDialog(POPUP_OK, result == NET_RESULT_TIMEOUT ? tr("WiFi connection timed out")
                                                                         : tr("WiFi connection failed"),
                                 this));
    // Redraws the list already held, so the mark matches the restored m_selected without another
    // scan.
    showPage();
}

void WlanWidget::slot_wlanInfoClosed(bool ret)
{
    if (!ret)
        return;
    // Copied first, because the record is replaced just below while the name is still needed for
    // the password and the configuration file.
    const std::string kept = m_network.currentWifi().ssid;
    wifi_ap_t none;
    none.encryptionKey = true;
    m_network.setCurrentWifi(none);
    // The Wi-Fi client goes; Ethernet stays as it is.
    m_network.endWlanNetwork();
    m_passwords.remove(kept);
    // A forgotten network is not joined again at the next start either: its
    // client configuration (which holds its password) goes as well.
    const QString cfg = Singleton<PathManager>::instance()->get(PATH_WIFI_CFG);
    // The file is deleted only when it names this network; one written for another network stays.
    // The stored name is compared with the decoded form, not the raw one.
    if (!kept.empty() && WorkThread::storedWifiSsid(cfg) == decodeSsid(kept))
        Utils::removeFile(cfg);
    // Removes the mark but not the entry, so the forgotten network can be tapped and joined again
    // right away.
    m_selected.ssid.clear();
    m_page = 0;
    showPage();
}

// Acts when the state has changed to Ethernet while the record still names the selected Wi-Fi
// network. The switch is then toggled as if tapped. Turning it off blanks m_selected.ssid, so a
// second call in the same state does nothing.
void WlanWidget::updateWidget()
{
    const std::string joined = m_network.currentWifi().ssid;
    if (m_network.netStatus() == NET_STATUS_ETH_DHCP && !joined.empty() && joined == m_selected.ssid)
        slot_btnWifiFlagClicked();
}

void WlanWidget::slot_btnWifiFlagClicked()
{
    // The old value is kept because it is needed three times: for the new position, the log and
    // the stored flag. The log names the new state, so old being true writes "Wifi Off".
    const bool old = m_settings.WifiFlag;
    setWifiSwitch(!old);
    LOGI("Wifi Flag: %s", old ? "Wifi Off" : "Wifi On");
    m_settings.WifiFlag = !old;
    m_settings.saveGeneral();
}

void WlanWidget::slot_btnBackClicked()
{
    changeWidget(WIDGET_NETWORK_SELECT, QString());
}
