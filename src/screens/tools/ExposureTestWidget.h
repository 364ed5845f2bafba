#pragma once

#include "screens/tools/TimedExposureWidget.h"

// The exposure test screen (WIDGET_EXPOSURE_TEST, from the tools menu): the
// test pattern (lines, circles, text) on the mask and the UV light on for
// the chosen seconds ("Exposure/times"). The pattern is also written to a
// mounted stick as "black.png", never anywhere without one. Back in set-up
// returns to the tools menu.
class ExposureTestWidget : public TimedExposureWidget {
    Q_OBJECT
public:
    ExposureTestWidget(std::unique_ptr<MachineHold> hold, QWidget* parent = nullptr);

protected:
    void showImage(Machine& machine) override;
};
