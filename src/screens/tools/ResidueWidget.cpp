#include "screens/tools/ResidueWidget.h"

#include "screens/tools/ToolMachine.h"

namespace {
const TimedExposureWidget::Texts kTexts = {
    QT_TRANSLATE_NOOP("ResidueWidget", "Set tray cleaning time, then click '->'"),
    QT_TRANSLATE_NOOP("ResidueWidget", "Set tray cleaning time, then click '->'"),
    QT_TRANSLATE_NOOP("ResidueWidget", "Tray cleaning in progress"),
};
}  // namespace

ResidueWidget::ResidueWidget(PrintJobService& jobs, std::unique_ptr<ToolMachine> machine, QWidget* parent)
    : TimedExposureWidget(WIDGET_RESIDUE, "ResidueWidget", "Residue/times", kTexts, WIDGET_MAIN, jobs,
                          std::move(machine), parent)
{
}

void ResidueWidget::showImage(ToolMachine& machine)
{
    machine.showGrayImage(255);
}
