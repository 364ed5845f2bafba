/*
 * Checks the motor-related printing parameters against one table of ranges and defaults.
 * eachRanged() walks the table and hands each entry to a callback, so outOfRange() and mend()
 * apply the same limits and report in the same order. Only mend() writes to the parameters.
 */
#include "core/PrintingParaRanges.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

// Calls f(key, member, lo, hi, zeroAllowed, fallback) for every ranged value
// of p, in the order the file writes them.
template <class P, class F>
void eachRanged(P& p, float axisLength, F&& f)
{
    // A default-constructed block supplies the fallback values, so changing a member's default
    // changes the replacement too.
    static const PrintingPara stock;
    using R = PrintingParaRanges;
    const double axis = axisLength;
    // A lift's default never lies beyond the axis itself.
    const double top = std::floor(std::max(axis, 0.0));
    f("Distance.PauseOverLift", p.PauseOverLift, 0.0, axis, false, std::min(double(stock.PauseOverLift), top));
    f("Distance.FinishOverLift", p.FinishOverLift, 0.0, axis, false, std::min(double(stock.FinishOverLift), top));
    static const char* const names[] = {"LiftI", "LiftII", "DropI", "DropII"};
    // The entries must stay in the order of names, because one index picks both the key and the
    // block.
    static MotorPara PrintingPara::* const blocks[] = {&PrintingPara::LiftI, &PrintingPara::LiftII,
                                                       &PrintingPara::DropI, &PrintingPara::DropII};
    for (int i = 0; i < 4; ++i) {
        // auto& keeps the constness of p: outOfRange() gets read-only members and mend() writable
        // ones.
        auto& b = p.*blocks[i];
        const MotorPara& s = stock.*blocks[i];
        const std::string k = std::string("NormalLayerSpeed.") + names[i] + ".";
        f(k + "A", b.A, R::kMinMotion, R::kMaxMotion, false, double(s.A));
        f(k + "D", b.D, R::kMinMotion, R::kMaxMotion, true, double(s.D));
        f(k + "V", b.V, R::kMinMotion, R::kMaxMotion, false, double(s.V));
        f(k + "X", b.X, 0.0, axis, false, double(s.X));
    }
    f("BaseLayerSpeed.Lift_V", p.Lift_V, R::kMinMotion, R::kMaxMotion, false, stock.Lift_V);
    f("BaseLayerSpeed.Drop_V", p.Drop_V, R::kMinMotion, R::kMaxMotion, false, stock.Drop_V);
}

bool inRange(double v, double lo, double hi, bool zeroAllowed)
{
    if (!std::isfinite(v))
        return false;
    // Zero passes here although it lies below lo; the table allows this for D alone.
    if (zeroAllowed && v == 0.0)
        return true;
    return v >= lo && v <= hi;
}

}  // namespace

std::vector<PrintingParaRanges::Refusal> PrintingParaRanges::outOfRange(const PrintingPara& p, float axisLength)
{
    std::vector<Refusal> out;
    eachRanged(p, axisLength, [&](const std::string& key, const auto& member, double lo, double hi, bool zero,
                                  double fallback) {
        if (!inRange(double(member), lo, hi, zero))
            out.push_back(Refusal{key, lo, hi, fallback});
    });
    return out;
}

std::vector<PrintingParaRanges::Refusal> PrintingParaRanges::mend(PrintingPara& p, float axisLength)
{
    std::vector<Refusal> out;
    eachRanged(p, axisLength, [&](const std::string& key, auto& member, double lo, double hi, bool zero,
                                  double fallback) {
        if (!inRange(double(member), lo, hi, zero)) {
            out.push_back(Refusal{key, lo, hi, fallback});
            // The default travels as a double and is cast back to the member's own type, such as
            // unsigned int for PauseOverLift. decltype yields a reference here, which has to be
            // stripped first.
            member = static_cast<std::remove_reference_t<decltype(member)>>(fallback);
        }
    });
    return out;
}
