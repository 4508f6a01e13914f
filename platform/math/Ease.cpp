/*
 * Maps elapsed time to an eased fraction, one formula for each curve. EaseTime works from two
 * scaled times: x, which runs from 0 to 1 over the duration, and h, which runs from 0 to 2 so that
 * h < 1 marks the first half of an in-out curve. The bounce curves all derive from EaseOutBounce
 * by mirroring or halving its time.
 */
#include "platform/math/Ease.h"

#include <cmath>

#include "platform/math/MathUtils.h"

namespace Platform {

namespace {
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kBack = 1.70158f;
constexpr float kBackPlusOne = 2.70158f;
constexpr float kBackInOut = 2.5949094f;  // 1.70158 * 1.525
constexpr float kBackInOutPlusOne = 3.5949094f;
constexpr float kBounce = 7.5625f;
}  // namespace

// Four arcs of one parabola, each shifted in time and raised so that it meets its neighbour near
// 1. At x = 0.5 the second arc gives 7.5625 * 0.04545 * 0.04545 + 0.75, about 0.766.
float EaseOutBounce(float t, float d) {
    float x = t / d;
    if (x < 0.36363637f) return kBounce * x * x;
    if (x < 0.72727275f) {
        x -= 0.54545456f;
        return kBounce * x * x + 0.75f;
    }
    if (x < 0.90909094f) {
        x -= 0.8181818f;
        return kBounce * x * x + 0.9375f;
    }
    x -= 0.95454544f;
    return kBounce * x * x + 0.984375f;
}

float EaseInBounce(float t, float d) { return 1.0f - EaseOutBounce(d - t, d); }

float EaseTime(Ease ease, float t, float d) {
    const float x = t / d;
    const float h = t / (d * 0.5f);
    switch (ease) {
        case Ease::InQuad:
            return x * x;
        case Ease::OutQuad:
            return -x * (x - 2.0f);
        case Ease::InOutQuad:
            if (h < 1.0f) return 0.5f * h * h;
            // At three quarters of the duration h is 1.5, giving -0.5 * (0.5 * -1.5 - 1) = 0.875.
            return -0.5f * ((h - 1.0f) * (h - 3.0f) - 1.0f);
        case Ease::InCubic:
            return x * x * x;
        case Ease::OutCubic: {
            const float y = x - 1.0f;
            return y * y * y + 1.0f;
        }
        case Ease::InOutCubic: {
            if (h < 1.0f) return 0.5f * h * h * h;
            const float y = h - 2.0f;
            return 0.5f * (y * y * y + 2.0f);
        }
        case Ease::InSine:
            return 1.0f - std::cos(x * kHalfPi);
        case Ease::OutSine:
            return std::sin(x * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * x) - 1.0f);
        case Ease::InExpo:
            // The power never reaches zero: at t = 0 it would still give 2^-10, about 0.001, so
            // the start is returned exactly. The other exponential curves pin their ends for the
            // same reason.
            if (Approximately(t, 0.0f)) return 0.0f;
            return std::exp2(10.0f * (x - 1.0f));
        case Ease::OutExpo:
            if (Approximately(t, d)) return 1.0f;
            return 1.0f - std::exp2(-10.0f * x);
        case Ease::InOutExpo:
            if (Approximately(t, 0.0f)) return 0.0f;
            if (Approximately(t, d)) return 1.0f;
            if (h < 1.0f) return 0.5f * std::exp2(10.0f * (h - 1.0f));
            return 0.5f * (2.0f - std::exp2(-10.0f * (h - 1.0f)));
        case Ease::InCirc:
            // The root needs x within -1..1; beyond that its argument is negative and the result
            // is NaN.
            return 1.0f - std::sqrt(1.0f - x * x);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (x - 1.0f) * (x - 1.0f));
        case Ease::InOutCirc:
            if (h < 1.0f) return -0.5f * (std::sqrt(1.0f - h * h) - 1.0f);
            return 0.5f * (std::sqrt(1.0f - (h - 2.0f) * (h - 2.0f)) + 1.0f);
        case Ease::InElastic: {
            if (Approximately(t, 0.0f)) return 0.0f;
            if (Approximately(x, 1.0f)) return 1.0f;
            // One oscillation lasts 0.3 of the duration, and s is a quarter of it. That shift
            // makes the sine -1 when y is 0, so the curve arrives at 1.
            const float p = 0.3f * d;
            const float s = p / 4.0f;
            const float y = x - 1.0f;
            return -(std::exp2(10.0f * y) * std::sin((y * d - s) * kTwoPi / p));
        }
        case Ease::OutElastic: {
            if (Approximately(t, 0.0f)) return 0.0f;
            if (Approximately(x, 1.0f)) return 1.0f;
            const float p = 0.3f * d;
            const float s = p / 4.0f;
            return std::exp2(-10.0f * x) * std::sin((x * d - s) * kTwoPi / p) + 1.0f;
        }
        case Ease::InOutElastic: {
            if (Approximately(t, 0.0f)) return 0.0f;
            if (Approximately(h, 2.0f)) return 1.0f;
            const float p = d * (0.3f * 1.5f);
            const float s = p / 4.0f;
            const float y = h - 1.0f;
            // Both halves give 0.5 at y = 0, where the sine is -1, so they join without a jump.
            if (y < 0.0f) return -0.5f * std::exp2(10.0f * y) * std::sin((y * d - s) * kTwoPi / p);
            return std::exp2(-10.0f * y) * std::sin((y * d - s) * kTwoPi / p) * 0.5f + 1.0f;
        }
        // Dips below zero until x is about 0.63; at x = 0.5 it is about -0.088. The two constants
        // differ by 1, which brings the end to 1.
        case Ease::InBack:
            return x * x * (kBackPlusOne * x - kBack);
        case Ease::OutBack: {
            const float y = x - 1.0f;
            return y * y * (kBackPlusOne * y + kBack) + 1.0f;
        }
        case Ease::InOutBack: {
            if (h < 1.0f) return 0.5f * (h * h * (kBackInOutPlusOne * h - kBackInOut));
            const float y = h - 2.0f;
            return 0.5f * (y * y * (kBackInOutPlusOne * y + kBackInOut) + 2.0f);
        }
        case Ease::InBounce:
            return EaseInBounce(t, d);
        case Ease::OutBounce:
            return EaseOutBounce(t, d);
        case Ease::InOutBounce:
            // The first half plays the mirrored bounce at double speed and half height; the second
            // half adds the plain bounce on top of 0.5.
            if (t < d * 0.5f) return 0.5f * (1.0f - EaseOutBounce(d - 2.0f * t, d));
            return 0.5f * EaseOutBounce(2.0f * t - d, d) + 0.5f;
        case Ease::Linear:
        default:
            return x;
    }
}

}  // namespace Platform
