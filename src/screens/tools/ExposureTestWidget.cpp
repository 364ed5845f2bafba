#include "screens/tools/ExposureTestWidget.h"

#include "screens/tools/ToolMachine.h"

namespace {
const TimedExposureWidget::Texts kTexts = {
    QT_TRANSLATE_NOOP("ExposureTestWidget", "Please set the time for exposure image, then click '->'"),
    QT_TRANSLATE_NOOP("ExposureTestWidget", "Please set the exposure time, then click '->'"),
    QT_TRANSLATE_NOOP("ExposureTestWidget", "Exposure test active, please inspect LCD screen"),
};
}  // namespace

ExposureTestWidget::ExposureTestWidget(PrintJobService& jobs, std::unique_ptr<ToolMachine> machine, QWidget* parent)
    : TimedExposureWidget(WIDGET_EXPOSURE_TEST, "ExposureTestWidget", "Exposure/times", kTexts, WIDGET_MAIN_TOOLING,
                          jobs, std::move(machine), parent)
{
}

void ExposureTestWidget::showImage(ToolMachine& machine)
{
    machine.showTestPattern();
}
