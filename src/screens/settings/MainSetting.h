#pragma once

#include "uikit/BaseWidget.h"

#include <QVector>

#include <functional>

class CheckBox;
class ImageButton;
class NetworkState;
class UsbStickPath;
class WrapLabel;

// The settings menu: tiles to the machine information, service, language,
// update and machine-name screens, and the cloud switch over the sixth tile
// (labelled "Cloud"). The switch shows the cloud's state: checked while the
// cloud is switched on (connecting or online), with the printer's
// registration code while it is online; a one-second check follows the
// cloud, so a connection that failed or dropped turns the switch off. Every
// change of the switch (the user's or the check's) reaches the main window
// through SignalRepeater::transStateChanged.
class MainSetting : public BaseWidget {
    Q_OBJECT
public:
    enum class Cloud { Off, Connecting, Online };
    // cloudState answers the cloud client's state (the main window asks the
    // client); the update tile opens its screen only with a stick or a
    // network address.
    MainSetting(std::function<Cloud()> cloudState, UsbStickPath& stick, NetworkState& network,
                QWidget* parent = nullptr);
    ~MainSetting() override;

    CheckBox* cloudSwitch() const { return m_cloud; }
    // The first line of "KVCloudRegCode.txt" in the settings folder; "" when
    // it cannot be read.
    static QString registrationCode();
    // The last cloud state the check saw, kept across screens (false at
    // program start).
    static bool lastSeenOnline();
    static void resetLastSeenOnline();

public slots:
    void slot_btnClicked();
    void slot_btnBackClicked() override;
    void slot_lblDoubleClicked();
    void retranslate() override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    Cloud cloudState() const;

    std::function<Cloud()> m_cloudState;
    UsbStickPath& m_stick;
    NetworkState& m_network;
    QVector<ImageButton*> m_buttons;
    QVector<WrapLabel*> m_labels;
    int m_textSize = 0;
    CheckBox* m_cloud = nullptr;
};
