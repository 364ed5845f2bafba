#pragma once

#include "core/MachineConfig.h"
#include "uikit/BaseWidget.h"

#include <memory>

class HLLabel;
class HoldStepper;
class ImageButton;
class LineEdit;
class MachineConfig;
class PrintJobService;

// The axis length editor (WIDGET_RANGE, from the motor menu): the Z travel
// ZLength in hundredths of a millimetre, stepped with up and down in whole
// millimetres or hundredths (tap a field to choose) within the axis lengths the
// settings take (50.00..210.00 mm).
// Nothing moves. Reset shows the stored length again; OK stores a changed
// value in PrinterConfig.json (to the hundredth: the file keeps it as a real
// number) and hands it to the machine. Back goes to the motor menu without
// storing.
//
// All conversions between millimetres and hundredths round, so a stored
// 200.01 shows as 200.01 and an unchanged value is never written again.
class RangeWidget : public BaseWidget {
    Q_OBJECT
public:
    // The axis lengths the settings take, in hundredths.
    static constexpr int kMinimum = static_cast<int>(MachineConfig::kMinZLength * 100);
    static constexpr int kMaximum = static_cast<int>(MachineConfig::kMaxZLength * 100);

    RangeWidget(PrintJobService& jobs, MachineConfig& settings, QWidget* parent = nullptr);
    ~RangeWidget() override;

    int value() const;
    bool wholeMillimetres() const { return m_wholeMm; }
    HoldStepper* stepper() const { return m_stepper; }

public slots:
    void slot_btnBackClicked() override;
    void slot_btnIntegalClicked();
    void slot_btnPointClicked();
    void slot_btnResetClicked();
    void slot_btnOkClicked();
    void retranslate() override;

private:
    void setMode(bool wholeMm);
    void stepped(int value);
    void showValue();

    PrintJobService& m_jobs;
    MachineConfig& m_settings;
    HoldStepper* m_stepper = nullptr;
    bool m_wholeMm = false;
    LineEdit* m_whole = nullptr;
    LineEdit* m_hundredths = nullptr;
    ImageButton* m_point = nullptr;
    HLLabel* m_mm = nullptr;
    ImageButton* m_up = nullptr;
    ImageButton* m_down = nullptr;
    ImageButton* m_reset = nullptr;
    ImageButton* m_ok = nullptr;
};
