#pragma once

#include "screens/tools/TimedExposureWidget.h"

// The tank cleaning screen (WIDGET_RESIDUE, "Tray Clean" on the home
// screen): the whole mask white and the UV light on for the chosen seconds
// ("Residue/times"), which cures a film of the resin left in the tank.
// Back in set-up goes home.
class ResidueWidget : public TimedExposureWidget {
    Q_OBJECT
public:
    ResidueWidget(PrintJobService& jobs, std::unique_ptr<ToolMachine> machine, QWidget* parent = nullptr);

protected:
    void showImage(ToolMachine& machine) override;
};
