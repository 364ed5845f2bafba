/*
 * Supplies the timed exposure screen with its texts, its time setting, the screen to return to
 * and, through showImage(), the pattern to expose.
 */
#include "screens/tools/ExposureTestWidget.h"

#include "engine/job/MachineHold.h"

namespace {
// Marked for translation, not translated here; the context has to match the one used for the
// lookup.
const TimedExposureWidget::Texts kTexts = {
    QT_TRANSLATE_NOOP("ExposureTestWidget", "Please set the time for exposure image, then click '->'"),
    QT_TRANSLATE_NOOP("ExposureTestWidget", "Please set the exposure time, then click '->'"),
    QT_TRANSLATE_NOOP("ExposureTestWidget", "Exposure test active, please inspect LCD screen"),
};
}  // namespace

ExposureTestWidget::ExposureTestWidget(std::unique_ptr<MachineHold> hold, QWidget* parent)
    : TimedExposureWidget(WIDGET_EXPOSURE_TEST, "ExposureTestWidget", "Exposure/times", kTexts, WIDGET_MAIN_TOOLING,
                          std::move(hold), parent)
{
}

void ExposureTestWidget::showImage(Machine& machine)
{
    machine.showTestPattern();
}
