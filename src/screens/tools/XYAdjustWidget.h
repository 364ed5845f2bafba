#pragma once

#include "uikit/BaseWidget.h"

#include <QVector>

#include <memory>

class Machine;
class MachineHold;
class HLLabel;
class HoldStepper;
class ImageButton;
class LineEdit;
class MachineConfig;
class PrintJobService;

// The XY size adjustment (WIDGET_XY_ADJUST, "Adjust" on the projector
// screen): the X and Y scales of ".svgx" layers in 1/100 % (XScale,
// YScale, 5000..15000) and the outline offset in um (OutlineGrayOffset,
// -10000..10000), stepped with the shared press-and-hold stepper on the
// selected field (whole percent: 100 units; hundredths and the offset: 1)
// and saved to PrinterConfig.json at every release and when the screen
// goes. Values read outside their range stay until changed.
//
// The UV light is off while the screen is shown. When it goes the light
// under the projector screen is switched on again, but never while a print
// runs (the print owns the light then).
class XYAdjustWidget : public BaseWidget {
    Q_OBJECT
public:
    enum Field { XWhole = 0, XHundredths, YWhole, YHundredths, Outline, FieldCount };

    XYAdjustWidget(PrintJobService& jobs, MachineConfig& settings, std::unique_ptr<MachineHold> hold,
                   QWidget* parent = nullptr);
    ~XYAdjustWidget() override;

    int xScale() const { return m_x; }
    int yScale() const { return m_y; }
    int outlineOffset() const { return m_offset; }
    int selectedField() const { return m_selected; }
    LineEdit* field(int index) const { return m_fields.value(index); }
    HoldStepper* stepper() const { return m_stepper; }

public slots:
    void slot_btnBackClicked() override;
    void slot_btnInternalClicked();
    void slot_btnPointClicked();
    void retranslate() override;

private:
    void select(int field);
    void loadStepper();
    void stepped(int value);
    void refresh();
    void save();
    bool projectorBelow() const;

    MachineConfig& m_settings;
    std::unique_ptr<MachineHold> m_hold;
    Machine* m_machine;
    PrintJobService& m_jobs;
    int m_x = 10000;
    int m_y = 10000;
    int m_offset = 0;
    int m_selected = XWhole;
    HoldStepper* m_stepper = nullptr;
    QVector<LineEdit*> m_fields;
    HLLabel* m_heading = nullptr;
    HLLabel* m_xLabel = nullptr;
    HLLabel* m_yLabel = nullptr;
    HLLabel* m_outlineLabel = nullptr;
    HLLabel* m_unitLabel = nullptr;
    ImageButton* m_up = nullptr;
    ImageButton* m_down = nullptr;
};
