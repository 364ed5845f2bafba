#pragma once

#include <string>
#include <vector>

#include "core/PrintingPara.h"

// The ranges of the printing parameters that reach the Z motor, one table
// shared by whoever takes such values in: the loader of PrintingPara.json
// (the file on "/data" and a stick's import) and the developer settings
// screen's save.
//
// Contract:
// - Every value of the block that drives the motor has a range:
//   A (acceleration) and V (mm/s) of the four layer-motion blocks
//   "NormalLayerSpeed"."LiftI" ... "DropII" within kMinMotion..kMaxMotion;
//   their D (deceleration) 0 (the block's preset move) or within
//   kMinMotion..kMaxMotion; their X (mm) within 0..the axis length; the
//   base-layer speeds "BaseLayerSpeed"."Lift_V" and "Drop_V" (mm/s) within
//   kMinMotion..kMaxMotion; the lifts at a pause and at the end of a job,
//   "Distance"."PauseOverLift" and "FinishOverLift" (mm), within 0..the
//   axis length. A real number that is not finite is outside every range.
// - Each value outside its range is named by its key as the file writes it
//   ("NormalLayerSpeed.LiftI.V"), with its range and the stock default
//   (PrintingPara's member values) that replaces it.
// - Pure: no file, no log, no global state.
class PrintingParaRanges {
public:
    // The motion limits of the Z axis (the same as the motor's own blocks).
    static constexpr double kMinMotion = 0.01;
    static constexpr double kMaxMotion = 20.0;

    struct Refusal {
        std::string key;
        double lo = 0;
        double hi = 0;
        double fallback = 0;
    };

    // The values of p outside their ranges for an axis of axisLength mm.
    static std::vector<Refusal> outOfRange(const PrintingPara& p, float axisLength);
    // As outOfRange(), and each such value of p is set to its default.
    static std::vector<Refusal> mend(PrintingPara& p, float axisLength);
};
