/*
 * Turns a time within a duration into a value between two ends along a chosen curve. CalculateTime
 * maps the curve onto the platform's and yields a fraction, which the Ease overloads apply to
 * numbers, vectors, colours and rotations. The Wave overloads first fold the time with
 * TransformWaveTime so that the value swings from start to max and back for a number of cycles,
 * optionally faded, and then call the matching Ease.
 */
#include "core/math/Easing.h"

#include <cmath>

#include "platform/math/Ease.h"
#include "platform/math/MathUtils.h"
#include "platform/reflection/Registry.h"

using Platform::Color;
using Platform::Quaternion;
using Platform::Vector2;
using Platform::Vector3;
using Platform::Vector4;

PLATFORM_REGISTER_ENUM(Easing::EaseType, Linear, EaseIn, EaseOut, EaseInOut, EaseInSine, EaseOutSine, EaseInOutSine,
                       EaseInExpo, EaseOutExpo, EaseInOutExpo, EaseInCircle, EaseOutCircle, EaseInOutCircle,
                       EaseInElastic, EaseOutElastic, EaseInOutElastic, EaseInBack, EaseOutBack, EaseInOutBack,
                       EaseInBounce, EaseOutBounce, EaseInOutBounce);

namespace {
// NaN fails both comparisons and comes back unchanged.
float Clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

// The editor's numbering onto the platform's curves; anything unknown is linear.
Platform::Ease ToPlatform(Easing::EaseType easing) {
    using E = Easing::EaseType;
    using P = Platform::Ease;
    // The plain In, Out and InOut names stand for the quadratic curves.
    switch (easing) {
        case E::EaseIn: return P::InQuad;
        case E::EaseOut: return P::OutQuad;
        case E::EaseInOut: return P::InOutQuad;
        case E::EaseInSine: return P::InSine;
        case E::EaseOutSine: return P::OutSine;
        case E::EaseInOutSine: return P::InOutSine;
        case E::EaseInExpo: return P::InExpo;
        case E::EaseOutExpo: return P::OutExpo;
        case E::EaseInOutExpo: return P::InOutExpo;
        case E::EaseInCircle: return P::InCirc;
        case E::EaseOutCircle: return P::OutCirc;
        case E::EaseInOutCircle: return P::InOutCirc;
        case E::EaseInElastic: return P::InElastic;
        case E::EaseOutElastic: return P::OutElastic;
        case E::EaseInOutElastic: return P::InOutElastic;
        case E::EaseInBack: return P::InBack;
        case E::EaseOutBack: return P::OutBack;
        case E::EaseInOutBack: return P::InOutBack;
        case E::EaseInBounce: return P::InBounce;
        case E::EaseOutBounce: return P::OutBounce;
        case E::EaseInOutBounce: return P::InOutBounce;
        default: return P::Linear;
    }
}
}  // namespace

float Easing::EaseOutBounce(float t, float d) { return Platform::EaseOutBounce(t, d); }

float Easing::EaseInBounce(float t, float d) { return Platform::EaseInBounce(t, d); }

float Easing::CalculateTime(EaseType easing, float t, float d) { return Platform::EaseTime(ToPlatform(easing), t, d); }

float Easing::Ease(EaseType easing, float time, float duration, float start, float end) {
    // The fraction isn't clamped, so curves such as Back and Elastic can pass beyond start or end.
    // Linear at time 1 of 4 from 10 to 20 gives 12.5.
    return start + (end - start) * CalculateTime(easing, time, duration);
}

Vector2 Easing::Ease(EaseType easing, float time, float duration, const Vector2& start, const Vector2& end) {
    // One fraction serves all components, so the point stays on the straight line through start
    // and end.
    const float f = CalculateTime(easing, time, duration);
    return {start.x + (end.x - start.x) * f, start.y + (end.y - start.y) * f};
}

Vector3 Easing::Ease(EaseType easing, float time, float duration, const Vector3& start, const Vector3& end) {
    const float f = CalculateTime(easing, time, duration);
    return {start.x + (end.x - start.x) * f, start.y + (end.y - start.y) * f, start.z + (end.z - start.z) * f};
}

Vector4 Easing::Ease(EaseType easing, float time, float duration, const Vector4& start, const Vector4& end) {
    const float f = CalculateTime(easing, time, duration);
    return {start.x + (end.x - start.x) * f, start.y + (end.y - start.y) * f, start.z + (end.z - start.z) * f,
            start.w + (end.w - start.w) * f};
}

Color Easing::Ease(EaseType easing, float time, float duration, const Color& start, const Color& end) {
    // Clamped, unlike the numbers and vectors, so an overshooting curve can't push a channel past
    // the two colours.
    return Color::LerpUnclamped(start, end, Clamp01(CalculateTime(easing, time, duration)));
}

Quaternion Easing::Ease(EaseType easing, float time, float duration, const Quaternion& start, const Quaternion& end) {
    // Held to 0..1 as well, so the rotation stops at its ends.
    return Quaternion::Slerp(start, end, Clamp01(CalculateTime(easing, time, duration)));
}

float Easing::FadeMultiplier(FadeType fade, float time, float duration) {
    // Divides by duration, which must not be zero; TransformWaveTime checks that before calling.
    // For InOut over 4, times 1, 2 and 3 give 0.5, 1 and 0.5.
    switch (fade) {
        case FadeType::In:
            return time / duration;
        case FadeType::Out:
            return 1.0f - time / duration;
        case FadeType::InOut:
            if (2.0f * time < duration) return 2.0f * time / duration;
            return 2.0f - 2.0f * time / duration;
        case FadeType::None:
        default:
            return 1.0f;
    }
}

bool Easing::TransformWaveTime(float& time, float& duration, int cycles, FadeType fade) {
    // Written as a negated comparison so that a NaN duration is refused too. On refusal time and
    // duration are left as they were.
    if (!(duration > 0.0f) || cycles <= 0 || !std::isfinite(time) || !std::isfinite(duration)) return false;
    // Must be read before the lines below overwrite time and duration, since the fade spans the
    // whole wave and not one cycle.
    const float m = FadeMultiplier(fade, time, duration);
    const float c = duration / static_cast<float>(cycles);
    // From here duration is half a cycle, the stretch from start to max.
    duration = c / 2.0f;
    // Folds time into one cycle and then mirrors its second half. Duration 4 with 2 cycles gives c
    // = 2 and a new duration of 1; time 3.5 becomes 1.5 and then 0.5, halfway back down. Time 4
    // becomes 0, so the wave ends at start.
    if (time >= c) time = std::fmod(time, c);
    if (time > c / 2.0f) time = c - time;
    // The fade scales the time, not the result, so on a curved easing the height doesn't shrink in
    // step with it. In the example, fading Out at 3.5 gives m = 0.125 and a time of 0.0625.
    time = m * time;
    return true;
}

void Easing::WaveTransformTime(float& time, float& duration, int cycles, FadeType fade) {
    // Drops the result, so a caller can't tell a refused input from unchanged values.
    TransformWaveTime(time, duration, cycles, fade);
}

float Easing::Wave(EaseType easing, float time, float duration, float start, float max, int cycles, FadeType fade) {
    // time and duration are this function's own copies, so rewriting them doesn't reach the
    // caller. Input that can't form a wave rests at start.
    if (!TransformWaveTime(time, duration, cycles, fade)) return start;
    return Ease(easing, time, duration, start, max);
}

Vector2 Easing::Wave(EaseType easing, float time, float duration, const Vector2& start, const Vector2& max, int cycles,
                     FadeType fade) {
    // Transformed once for both components, which keeps x and y in phase.
    if (!TransformWaveTime(time, duration, cycles, fade)) return start;
    return Ease(easing, time, duration, start, max);
}

Vector3 Easing::Wave(EaseType easing, float time, float duration, const Vector3& start, const Vector3& max, int cycles,
                     FadeType fade) {
    if (!TransformWaveTime(time, duration, cycles, fade)) return start;
    return Ease(easing, time, duration, start, max);
}

Vector4 Easing::Wave(EaseType easing, float time, float duration, const Vector4& start, const Vector4& max, int cycles,
                     FadeType fade) {
    if (!TransformWaveTime(time, duration, cycles, fade)) return start;
    return Ease(easing, time, duration, start, max);
}

Color Easing::Wave(EaseType easing, float time, float duration, const Color& start, const Color& max, int cycles,
                   FadeType fade) {
    // Ends in the clamped colour Ease, so a wave stays between start and max even on an
    // overshooting curve.
    if (!TransformWaveTime(time, duration, cycles, fade)) return start;
    return Ease(easing, time, duration, start, max);
}
