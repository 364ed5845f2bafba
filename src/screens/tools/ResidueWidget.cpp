/*
 * Fills in the shared timed exposure screen with its own texts, settings key and full-white image,
 * and passes the machine hold on to it.
 */
#include "screens/tools/ResidueWidget.h"

#include "engine/job/MachineHold.h"

namespace {
// The macro only marks these strings for translation; the table itself keeps the source text.
const TimedExposureWidget::Texts kTexts = {
    QT_TRANSLATE_NOOP("ResidueWidget", "Set tray cleaning time, then click '->'"),
    QT_TRANSLATE_NOOP("ResidueWidget", "Set tray cleaning time, then click '->'"),
    QT_TRANSLATE_NOOP("ResidueWidget", "Tray cleaning in progress"),
};
}  // namespace

ResidueWidget::ResidueWidget(std::unique_ptr<MachineHold> hold, QWidget* parent)
    : TimedExposureWidget(WIDGET_RESIDUE, "ResidueWidget", "Residue/times", kTexts, WIDGET_MAIN, std::move(hold), parent)
{
}

void ResidueWidget::showImage(Machine& machine)
{
    machine.showGrayImage(255);
}
