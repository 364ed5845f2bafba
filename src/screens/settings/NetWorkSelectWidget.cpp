/*
 * Shows one connection at a time behind three tabs, with a text on its state and a button to its
 * setup screen. Two things move the selection, a tap on a tab and a change reported by the network
 * state. Both go through pressTab(), which records the tab in m_tab, and then updateInfo(), which
 * rebuilds text and button from m_tab and the current status. Choosing a tab changes no
 * connection. Tile 0 is a plain header, so tab n is tile n + 1 and icon n throughout.
 */
#include "screens/settings/NetWorkSelectWidget.h"

#include "uikit/ImageButton.h"
#include "core/LogWrite.h"
#include "core/MachineConfig.h"
#include "core/Singleton.h"
#include "system/NetworkState.h"
#include "screens/settings/WlanWidget.h"
#include "uikit/WrapLabel.h"

#include <QAbstractButton>
#include <QFrame>

namespace {
// The command port slicers connect to.
const int kCommandPort = 8899;

// Indexed by tab, one less than the tile's index; the pressed picture has the same name with
// "_press" added.
const char* const kTabIcons[3] = {":/icon1/network_WiFi", ":/icon1/network_hotspot", ":/icon1/network_ethernet"};
const char* const kTileNames[4] = {"network.header", "network.wifi", "network.hotspot", "network.ethernet"};
}  // namespace

NetWorkSelectWidget::NetWorkSelectWidget(NetworkState& state, QWidget* parent)
    : BaseWidget(WIDGET_NETWORK_SELECT, QString(), parent), m_state(state)
{
    setObjectName(QStringLiteral("NetWorkSelectWidget"));
    for (int i = 0; i < 4; ++i) {
        auto* tile = new ImageButton(QStringLiteral(":/icon1/network_bg"), QStringLiteral(":/icon1/network_bg_press"),
                                     QString(), this);
        tile->setObjectName(QLatin1String(kTileNames[i]));
        const QSize ts = tile->normalPixmap().size();
        tile->setGeometry(i * ts.width(), 0, ts.width(), ts.height());
        tile->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // The open tab's text in the light blue of its underline (the
        // darker blue is faint on the tab's grey).
        tile->setTextColors(0, 1);
        tile->setPixelSize(20);
        int margin = 20;
        if (i > 0) {
            const QString base = QLatin1String(kTabIcons[i - 1]);
            auto* icon = new ImageButton(base, base + QStringLiteral("_press"), QString(), tile);
            icon->setObjectName(QString::fromLatin1(kTileNames[i]) + QStringLiteral(".icon"));
            const QSize is = icon->normalPixmap().size();
            // 30 px into its tile, centred in the top 74 px.
            icon->setGeometry(30, (74 - is.height()) / 2, is.width(), is.height());
            // The icon is a button lying on its tile. Without this it would take the taps that
            // fall on it, and the tile's clicked signal would not come.
            icon->setAttribute(Qt::WA_TransparentForMouseEvents);
            // The text starts 10 px right of the icon: an icon 34 px wide covers 30 to 63, and the
            // margin becomes 74.
            margin = is.width() + 40;
            m_icons.append(icon);
            connect(tile, &QAbstractButton::clicked, this, &NetWorkSelectWidget::slot_btnClicked);
        } else {
            // The header is connected to nothing and takes no taps.
            tile->setEnabled(false);
        }
        tile->setContentsMargins(margin, 0, 0, 0);
        m_tiles.append(tile);
    }
    // QRect::bottom() is top + height - 1, hence the + 1: a tile 74 px high has its bottom at 73,
    // and the line starts at 74.
    const int tilesBottom = m_tiles[0]->geometry().bottom() + 1;
    auto* line = new QFrame(this);
    line->setGeometry(30, tilesBottom, width() - 60, 2);
    line->setStyleSheet(QStringLiteral("background-color: #1F1F1F;"));

    m_info = new WrapLabel(0, this);
    m_info->setObjectName(QStringLiteral("network.info"));
    m_info->setGeometry(0, tilesBottom + 2 + 10, width(), 200);
    m_info->setContentsMargins(30, 10, 30, 0);
    QFont f = m_info->textFont();
    f.setPixelSize(28);
    f.setBold(true);
    m_info->setTextFont(f);
    m_info->setAlignment(Qt::AlignCenter);
    m_info->setWordWrap(true);

    m_network = new ImageButton(QStringLiteral(":/icon1/button"), QStringLiteral(":/icon1/button_press"),
                                QStringLiteral(":/icon1/button_disable"), this);
    m_network->setObjectName(QStringLiteral("network.open"));
    m_network->setPixelSize(28);
    const QSize bs = m_network->normalPixmap().size();
    m_network->setGeometry((width() - bs.width()) / 2, backButton()->y() - 81 - bs.height(), bs.width(), bs.height());

    // A touch screen: no control takes the keyboard focus (a focused control
    // that is disabled or hidden would pass it on through the display's
    // proxy).
    for (QAbstractButton* b : findChildren<QAbstractButton*>())
        b->setFocusPolicy(Qt::NoFocus);
    // Runs updateInfo() as well, so m_info and m_network must exist by now.
    retranslate();
    connect(m_network, &QAbstractButton::clicked, this, &NetWorkSelectWidget::slot_btnNetworkClicked);
    connect(&m_state, &NetworkState::sig_netStatusChanged, this, &NetWorkSelectWidget::slot_netStatusChanged);
    // Opens the page on the tab of the present connection without waiting for a change. With no
    // connection this is the Wi-Fi tab, as tabFor(NONE, NONE) gives 0.
    slot_netStatusChanged(m_state.netStatus(), NET_STATUS_NONE);
    LOGI("Enter WiFiSelectWidget");
}

NetWorkSelectWidget::~NetWorkSelectWidget()
{
    LOGI("Leave WiFiSelectWidget");
}

void NetWorkSelectWidget::retranslate()
{
    m_tiles[0]->setText(tr("Network"));
    m_tiles[1]->setText(QStringLiteral("WiFi"));
    m_tiles[2]->setText(tr("Hotspot"));
    m_tiles[3]->setText(tr("Ethernet"));
    for (ImageButton* t : m_tiles)
        t->setPixelSize(20);
    updateInfo();
}

QString NetWorkSelectWidget::infoText() const
{
    return m_info->text();
}

// A lost hotspot or DHCP connection keeps its own tab, so the page shows that one as disconnected:
// HOTSPOT to NONE gives 1. A result of -1 means that the change points to no tab.
int NetWorkSelectWidget::tabFor(NetStatus ns, NetStatus previous)
{
    switch (ns) {
    case NET_STATUS_WIFI:
        return 0;
    case NET_STATUS_HOTSPOT:
        return 1;
    case NET_STATUS_ETH_DHCP:
        return 2;
    case NET_STATUS_ETH_STATIC:
        return previous == NET_STATUS_ETH_DHCP ? 2 : -1;
    case NET_STATUS_NONE:
        switch (previous) {
        case NET_STATUS_NONE:
            return 0;
        case NET_STATUS_HOTSPOT:
            return 1;
        case NET_STATUS_ETH_DHCP:
            return 2;
        default:
            return -1;
        }
    }
    return -1;
}

// With -1 the three tabs are released but m_tab keeps its value, so m_tab stays within 0 to 2 and
// updateInfo() has a tab to describe.
void NetWorkSelectWidget::pressTab(int tab)
{
    for (int i = 0; i < 3; ++i) {
        m_tiles[i + 1]->setDown(i == tab);
        m_icons[i]->setDown(i == tab);
    }
    if (tab >= 0)
        m_tab = tab;
}

void NetWorkSelectWidget::slot_btnClicked()
{
    // A sender that is no tile gives -1 and the header would give 0; both are turned away, and
    // tile 1 becomes tab 0.
    const int index = m_tiles.indexOf(qobject_cast<ImageButton*>(sender()));
    if (index < 1)
        return;
    pressTab(index - 1);
    updateInfo();
}

void NetWorkSelectWidget::slot_btnBackClicked()
{
    changeWidget(WIDGET_MAIN, QString());
}

void NetWorkSelectWidget::slot_btnNetworkClicked()
{
    // The Ethernet tab has no screen to open; updateInfo() hides the button there.
    if (m_tab == 0)
        changeWidget(WIDGET_WLAN, QString());
    else if (m_tab == 1)
        changeWidget(WIDGET_HOTSPOT, QString());
}

// When tabFor() finds no tab, none is left pressed and the text goes on describing the last one
// chosen.
void NetWorkSelectWidget::slot_netStatusChanged(NetStatus ns, NetStatus ns_old)
{
    pressTab(-1);
    pressTab(tabFor(ns, ns_old));
    updateInfo();
}

void NetWorkSelectWidget::updateInfo()
{
    // Read afresh, since taps and language changes lead here too and bring no status with them.
    const NetStatus ns = m_state.netStatus();
    const QString connected = tr("State : connected\n");
    const QString disconnected = tr("State : disconnected\n");
    const QString ip = QStringLiteral("IP: %1:%2\n").arg(m_state.ipAddress()).arg(kCommandPort);
    QString text;
    switch (m_tab) {
    case 0:
        m_network->setVisible(true);
        m_network->setText(QStringLiteral("WiFi"));
        if (ns == NET_STATUS_WIFI) {
            // The network actually joined, as the system records it.
            const QString ssid = WlanWidget::decodeSsid(m_state.currentWifi().ssid);
            // The name is filled in on its own and the parts are joined with +, so a network name
            // that contains "%1" is shown as it is.
            text = connected + QStringLiteral("SSID: %1\n").arg(ssid) + ip;
        } else {
            text = disconnected;
        }
        break;
    case 1: {
        m_network->setVisible(true);
        m_network->setText(tr("Hotspot"));
        if (ns == NET_STATUS_HOTSPOT) {
            MachineConfig* config = Singleton<MachineConfig>::instance();
            text = connected + QStringLiteral("SSID: %1\n").arg(QString::fromUtf8(config->HotspotSSID.get().c_str())) +
                   QStringLiteral("Password: %1\n").arg(QString::fromUtf8(config->HotspotPWD.get().c_str())) + ip;
        } else {
            text = disconnected;
        }
        break;
    }
    default:
        m_network->setVisible(false);
        if (ns == NET_STATUS_ETH_DHCP)
            text = connected + ip;
        else
            text = disconnected +
                   tr("Connection method: Insert the network cable into the network cable interface on the side of "
                      "the machine.\n");
        break;
    }
    m_info->setText(text);
}
