#pragma once

#include "uikit/BaseWidget.h"

#include <memory>

class HLLabel;
class ImageButton;
class QSpinBox;
class Machine;
class MachineHold;
struct SpotPattern;

// The mask test pattern screen (WIDGET_MASK_II): the parameters of a pattern
// of spots on the LCD mask (how many across and down, where the first sits,
// their spacing in pixels, their diameter in millimetres, their grey level)
// in value boxes that keep their limits; "show" sends that pattern to the
// mask. The UV light and its power are on while the screen is shown. The
// screen holds the machine while it lives; nothing is stored.
class MaskIIWidget : public BaseWidget {
    Q_OBJECT
public:
    enum Box { CountX, CountY, StartX, StartY, SpaceX, SpaceY, Diameter, Gray, BoxCount };

    MaskIIWidget(std::unique_ptr<MachineHold> hold, QWidget* parent = nullptr);
    ~MaskIIWidget() override;

    QSpinBox* box(Box b) const { return m_boxes[b]; }
    ImageButton* showButton() const { return m_show; }
    SpotPattern pattern() const;

public slots:
    void slot_btnBackClicked() override;
    void slot_btnShowClicked();
    void slot_timeout();
    void retranslate() override;

private:
    std::unique_ptr<MachineHold> m_hold;
    Machine* m_machine;
    QSpinBox* m_boxes[BoxCount] = {};
    HLLabel* m_labels[BoxCount] = {};
    ImageButton* m_show = nullptr;
};
