#pragma once

#include "uikit/BaseWidget.h"
#include "system/NetTypes.h"
#include "system/WorkThread.h"

class HLLabel;
class ImageButton;
class LineEdit;
class MachineConfig;
class NetworkState;

// The hotspot screen (WIDGET_HOTSPOT): the name and passphrase of the
// printer's own access point, edited on the keyboard, checked, stored in
// WiFiConfig.json when the access point is switched on (a WorkThread job),
// and the switch that stops it again (through the system's network state).
// The hotspot takes wlan0 alone: switching it on or off, and a start that
// fails, leave Ethernet (its address, the command port, discovery) as it
// was.
class HotspotWidget : public BaseWidget {
    Q_OBJECT
public:
    HotspotWidget(NetworkState& network, MachineConfig& settings, const SystemJobServices& jobServices,
                  QWidget* parent = nullptr);
    ~HotspotWidget() override;

    // The keyboard's initial text: the text of the field being edited.
    QString inputText() const;
    // The typed text, when the screen comes back from the keyboard.
    void setInputText(const QString& text);

    QString name() const { return m_name; }
    QString password() const { return m_password; }
    // Whether the access point ran at the last refresh (one flag for the
    // whole program).
    static bool hotspotOn() { return s_hotspotOn; }

    // The checks of the switch and of the keyboard's result: "" when the
    // texts pass, else the message (English source text, not translated).
    static const char* switchCheck(const QString& name, const QString& password);
    static const char* inputCheck(const QString& name, const QString& password);

    void updateWidget() override;

public slots:
    void slot_btnBackClicked() override;
    void slot_btnSwitchClicked();
    void slot_edtSSIDClicked();
    void slot_edtPasswordClicked();
    void slot_btnOkClicked();
    void slot_hotspotConnectResult(NetResult result, NetType type);
    void retranslate() override;

private:
    void startHotspot();
    void setControlsEnabled(bool on);
    void showSwitch(bool on);

    NetworkState& m_network;
    MachineConfig& m_settings;
    SystemJobServices m_jobServices;  // the network jobs it starts
    int m_field = 0;
    QString m_name;
    QString m_password;
    static bool s_hotspotOn;

    HLLabel* m_header = nullptr;
    ImageButton* m_switch = nullptr;
    LineEdit* m_ssidEdit = nullptr;
    LineEdit* m_passwordEdit = nullptr;
    HLLabel* m_ssidLabel = nullptr;
    HLLabel* m_passwordLabel = nullptr;
};
