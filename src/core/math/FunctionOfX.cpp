/*
 * Evaluates a sum of multiplier-times-power terms at x and writes the same terms out as polynomial
 * text. In both jobs `_doUsePowerFloat` decides which of the two stored exponents a term uses. Run
 * keeps its loop counters and partial sums in the object, so one object cannot be evaluated by two
 * callers at once. The text builder is static and touches only the list it is given.
 */
#include "core/math/FunctionOfX.h"

#include <algorithm>
#include <cmath>

#include "platform/reflection/Registry.h"
#include "platform/text/Regional.h"

// Set in scene data.
PLATFORM_REGISTER(FunctionOfX::FunctionSegment, void,
    f.Field("_multiplier", &Self::_multiplier);
    f.Field("_powerInt", &Self::_powerInt);
    f.Field("_doUsePowerFloat", &Self::_doUsePowerFloat);
    f.Field("_powerFloat", &Self::_powerFloat));
PLATFORM_REGISTER(FunctionOfX, void,
    f.Field("_segments", &Self::_segments);
    f.Field("_functionDescriptionString", &Self::_functionDescriptionString));

float FunctionOfX::Run(float forX) {
    returnValue = 0.0f;
    for (x = 0; x < static_cast<int>(_segments.size()); ++x) {
        const FunctionSegment& seg = _segments[x];
        if (seg._doUsePowerFloat) {
            if (seg._powerFloat == 0.0f) {
                tempPow = 1.0f;
            } else if (seg._powerFloat == 1.0f) {
                tempPow = forX;
            } else {
                // A negative `forX` with a fractional exponent gives NaN, which then carries
                // through the rest of the sum.
                tempPow = std::pow(forX, seg._powerFloat);
            }
        } else {
            // Repeated multiplication keeps the sign for a negative x: -2 with power 3 gives -8.
            tempPow = 1.0f;
            for (y = 0; y < seg._powerInt; ++y) tempPow *= forX;
        }
        returnValue += seg._multiplier * tempPow;
    }
    return returnValue;
}

int FunctionOfX::sortSegmentByPower(const FunctionSegment* segA, const FunctionSegment* segB) {
    if (!segA && !segB) return 0;
    if (!segB) return -1;
    if (!segA) return 1;
    const double a = segA->Power(), b = segB->Power();
    if (a > b) return -1;
    if (a < b) return 1;
    return 0;
}

std::string FunctionOfX::MakeFunctionDescriptionString(std::vector<FunctionSegment>& segments) {
    if (segments.empty()) return "0";
    std::sort(segments.begin(), segments.end(), [](const FunctionSegment& a, const FunctionSegment& b) {
        return sortSegmentByPower(&a, &b) < 0;
    });
    std::string text;
    const std::size_t last = segments.size() - 1;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const FunctionSegment& seg = segments[i];
        const double power = seg.Power();
        // A negative multiplier brings its own minus sign. Multipliers 2, -3 and 1 with powers 2,
        // 1 and 0 read "2x^2 -3x + 1"; the constant keeps its 1.
        if (i > 0 && seg._multiplier >= 0.0f) text += "+ ";
        if (seg._multiplier != 1.0f || power == 0.0) text += Platform::Numbers::ToText(seg._multiplier);
        if (power != 0.0) {
            text += "x";
            if (power != 1.0) {
                text += "^";
                text += seg._doUsePowerFloat ? Platform::Numbers::ToText(seg._powerFloat)
                                             : Platform::Numbers::ToText(static_cast<std::int32_t>(seg._powerInt));
            }
        }
        if (i != last) text += " ";
    }
    return text;
}
