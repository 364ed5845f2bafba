#pragma once

#include "uikit/BaseWidget.h"
#include "system/NetTypes.h"
#include "system/WorkThread.h"

#include <list>
#include <string>
#include <vector>

#include <QVector>

class HLLabel;
class ImageButton;
class MachineConfig;
class NetworkState;
class QLabel;
class UsbStickPath;
class WifiPasswordStore;
class WorkThread;

// The Wi-Fi list (WIDGET_WLAN): the Wi-Fi switch, the networks of a scan in
// pages of six rows (signal, lock, the joined network's mark), joining the
// network tapped (its saved password, or one typed on the keyboard) and
// forgetting the joined one. The scan and the connection are jobs of one
// WorkThread the screen owns; at most one runs at a time. Forgetting the
// joined network and the switch turned off end wlan0's network alone:
// Ethernet stays as it was.
//
// SSIDs are kept in the scanner's form (bytes that are not printable as
// "\xHH"): that form is the key of the password store and what is compared
// with the system's record of the joined network. They are decoded only to
// be shown and handed to the connection job, which never writes them into
// its configuration as raw text.
//
// The network state, the stick (its factory flag), the password store and
// the settings (the Wi-Fi switch is stored in General.json) are handed in.
class WlanWidget : public BaseWidget {
    Q_OBJECT
public:
    static const int kRows = 6;

    WlanWidget(NetworkState& network, UsbStickPath& stick, WifiPasswordStore& passwords, MachineConfig& settings,
               const SystemJobServices& jobServices, QWidget* parent = nullptr);
    ~WlanWidget() override;

    // The scanner's form read back: "\xHH" is the byte HH, anything else
    // (also a backslash not followed by x and two hex digits, as at a cut
    // end) is copied; the bytes are read as UTF-8.
    static QString decodeSsid(const std::string& raw);
    // A name in the scanner's form: bytes outside printable ASCII, and a
    // backslash that would read as an escape, written as "\xHH".
    static std::string encodeSsid(const QString& name);
    static bool isSecured(const wifi_ap_t& ap) { return ap.security != "open"; }
    // 1 to 4 bars for a signal value.
    static int signalIcon(float signal);
    // The texts the level labels show ("[-45 dbm]").
    static QString levelText(float signal);

    // The keyboard's initial text: the password of the next connection.
    QString password() const { return m_password; }
    // The typed text, when the screen comes back from the keyboard: an
    // empty text does nothing, else it is the password and the screen
    // joins the selected network.
    void setInputText(const QString& text);

    const std::vector<wifi_ap_t>& networks() const { return m_list; }
    const wifi_ap_t& selected() const { return m_selected; }
    int pageIndex() const { return m_page; }
    int pageCount() const { return m_pageCount; }

    void updateWidget() override;

public slots:
    void updateWifi();
    void slot_btnBackClicked() override;
    void slot_wifiListDetected(int result, std::list<wifi_ap_t> wlanList);
    void slot_btnPreviousClicked();
    void slot_btnNextClicked();
    void slot_btnWifiClicked();
    void slot_btnWifiFlagClicked();
    void slot_wifiConnectResult(NetResult result, NetType type);
    void slot_wlanInfoClosed(bool ret);
    void slot_connectionWifi(bool ret);
    void retranslate() override;

private:
    struct Row {
        ImageButton* button = nullptr;
        HLLabel* ssid = nullptr;
        HLLabel* second = nullptr;
        QLabel* signal = nullptr;
        QLabel* lock = nullptr;
        QLabel* mark = nullptr;
        HLLabel* level = nullptr;
    };

    void clearList();
    void clearRows();
    void setWifiSwitch(bool on);
    void startScan();
    void stopWorker();
    void showPage();
    int rowIndex(QObject* sender) const;
    void connectWifi();
    static QString logText(const QString& name);

    NetworkState& m_network;
    WifiPasswordStore& m_passwords;
    MachineConfig& m_settings;
    SystemJobServices m_jobServices;  // the network jobs it starts
    WorkThread* m_worker = nullptr;
    std::vector<wifi_ap_t> m_list;
    wifi_ap_t m_selected;
    QString m_password;
    int m_page = 0;
    int m_pageCount = 0;
    bool m_factory = false;

    HLLabel* m_header = nullptr;
    ImageButton* m_switch = nullptr;
    QVector<Row> m_rows;
    ImageButton* m_previous = nullptr;
    ImageButton* m_next = nullptr;
    HLLabel* m_pageLabel = nullptr;
};
