#pragma once

#include "uikit/BaseWidget.h"

#include <QModelIndex>

#include <memory>

class DigitKeyboard;
class HLLabel;
class MachineConfig;
class QPushButton;
class Machine;
class MachineHold;

// The light standardisation screen (WIDGET_LIGHT_STD), the factory screen of
// the light-intensity table (the Duty and Lux lists of
// LightIntensitySTA.json that the light current screen converts with).
//
// The light button switches the UV light and its power on or off (its text
// tells which); the first press in the program's run also shows the mask
// full white, 500 ms after a message. "Del Data" erases the table, once the
// technician has confirmed it. Saving, the sampling view and the keypad do
// nothing yet. The screen holds the machine while it lives and leaves the
// light and its power off when it goes.
class LightStdWidget : public BaseWidget {
    Q_OBJECT
public:
    LightStdWidget(MachineConfig& settings, std::unique_ptr<MachineHold> hold, QWidget* parent = nullptr);
    ~LightStdWidget() override;

    QPushButton* lightButton() const { return m_light; }
    QPushButton* deleteButton() const { return m_delete; }

public slots:
    void slot_btnBackClicked() override;
    void createViewData();
    void slot_activated(QModelIndex index);
    void slot_activated(int index);
    void slot_keyClicked(QString text);
    void saveData();
    void deleteData();
    void slot_projectCtlBtnClicked();
    void slot_show255GrayImage();
    void retranslate() override;

private:
    void eraseTable(bool confirmed);
    void showLightState();

    MachineConfig& m_settings;
    std::unique_ptr<MachineHold> m_hold;
    Machine* m_machine;
    HLLabel* m_interval = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_save = nullptr;
    DigitKeyboard* m_keypad = nullptr;
    QPushButton* m_light = nullptr;
};
