#pragma once

#include "uikit/BasePopupWidget.h"
#include "uikit/BaseWidget.h"

#include <QPointer>
#include <QString>

#include <array>
#include <memory>

class HLLabel;
class HoldStepper;
class ImageButton;
class LineEdit;
class MachineConfig;
class QPushButton;
class Machine;
class MachineHold;

// The light current screen (WIDGET_LIGHT_CURRENT): the mask lit white under
// the UV light while a technician sets the PWM duty of the four LED channels
// (in percent, or in lux through the light-intensity table) and the PWM
// frequency.
//
// Tapping a field selects it; up and down step the selected value with the
// shared press-and-hold stepper (x100 on the frequency field, x10 more in
// lux), clamped to 1000..25000 Hz, 0..100 % or the table's first..last lux.
// Every step is applied at once (frequency, then the four duties); the
// release switches the light on again. The unit button converts the shown
// values through the table and touches nothing else; it is offered only when
// the table can convert (two lists of equal length, at least two entries).
//
// A lux value the table cannot convert never reaches the LEDs or the
// settings: its channel keeps the last good duty. When the screen goes, the
// frequency and the four duties are stored in PrinterConfig.json and the
// light and its power go off. The screen holds the machine while it lives.
class LightCurrentWidget : public BaseWidget {
    Q_OBJECT
public:
    enum Unit { Percent, Lux };
    static constexpr int kFrequencyField = 4;

    LightCurrentWidget(MachineConfig& settings, std::unique_ptr<MachineHold> hold, QWidget* parent = nullptr);
    ~LightCurrentWidget() override;

    Unit unit() const { return m_unit; }
    int selected() const { return m_selected; }
    // The number a field shows (its text without every run of non-digits).
    int number(int field) const;
    LineEdit* field(int index) const { return m_fields[size_t(index)]; }
    HLLabel* channelLabel(int index) const { return m_labels[size_t(index)]; }
    QPushButton* unitButton() const { return m_unitButton; }
    HoldStepper* stepper() const { return m_stepper; }
    // The duty each channel gets now (the last good one where a lux value
    // cannot be converted).
    std::array<int, 4> duties();

public slots:
    void slot_btnBackClicked() override;
    void slot_btnEditClicked();
    void slot_btnUpPressed();
    void slot_btnUpReleased();
    void slot_btnDownPressed();
    void slot_btnDownReleased();
    void slot_btnHomingClicked();
    void slot_timeout(int value);
    void slot_showImage();
    void slot_updateUnit();
    void retranslate() override;

private:
    void select(int index);
    void press(bool up);
    void release();
    void apply();
    void showField(int index, int value);
    QString unitText() const;
    void updateLabels();

    MachineConfig& m_settings;
    std::unique_ptr<MachineHold> m_hold;
    Machine* m_machine;
    Unit m_unit = Percent;
    int m_selected = 0;
    QString m_range;
    int m_luxFirst = 0;
    int m_luxLast = 0;
    std::array<int, 4> m_lastDuty{};
    std::array<int, 5> m_values{};  // what each field shows, for a new language
    HoldStepper* m_stepper = nullptr;
    std::array<LineEdit*, 5> m_fields{};
    std::array<HLLabel*, 4> m_labels{};
    HLLabel* m_frequencyRange = nullptr;
    HLLabel* m_unitTitle = nullptr;
    QPushButton* m_unitButton = nullptr;
    // The message shown while the light comes up, until it closes.
    QPointer<BasePopupWidget> m_lightingPopup;
    ImageButton* m_up = nullptr;
    ImageButton* m_down = nullptr;
    ImageButton* m_reset = nullptr;
};
