#pragma once

#include "screens/tools/TimedExposureWidget.h"

// The tank cleaning screen (WIDGET_RESIDUE, "Tray Clean" on the home
// screen): the whole mask white and the UV light on for the chosen seconds
// ("Residue/times"), which cures a film of the resin left in the tank.
// Back in set-up goes home.
class ResidueWidget : public TimedExposureWidget {
    Q_OBJECT
public:
    ResidueWidget(std::unique_ptr<MachineHold> hold, QWidget* parent = nullptr);

protected:
    void showImage(Machine& machine) override;
};
