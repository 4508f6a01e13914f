#pragma once
// Easing curves: Penner's equations with a start of 0 and a change of 1, computed in
// single precision with fixed constants and never clamped (only the colour and rotation
// forms of Ease clamp the eased fraction).
#include <cstdint>

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

class Easing {
public:
    Easing() = delete;

    // Stored in editor data: never renumber. A value outside 1..21 behaves as Linear.
    enum class EaseType : std::int32_t {
        Linear = 0,
        EaseIn = 1,
        EaseOut = 2,
        EaseInOut = 3,
        EaseInSine = 4,
        EaseOutSine = 5,
        EaseInOutSine = 6,
        EaseInExpo = 7,
        EaseOutExpo = 8,
        EaseInOutExpo = 9,
        EaseInCircle = 10,
        EaseOutCircle = 11,
        EaseInOutCircle = 12,
        EaseInElastic = 13,
        EaseOutElastic = 14,
        EaseInOutElastic = 15,
        EaseInBack = 16,
        EaseOutBack = 17,
        EaseInOutBack = 18,
        EaseInBounce = 19,
        EaseOutBounce = 20,
        EaseInOutBounce = 21,
    };

    enum class FadeType : std::int32_t { None = 0, In = 1, Out = 2, InOut = 3 };

    // The eased fraction for a time within a duration (unclamped; a zero duration gives
    // infinite or undefined fractions).
    static float CalculateTime(EaseType easing, float time, float duration);

    // start + (end - start) * CalculateTime(...); overshoot passes through.
    static float Ease(EaseType easing, float time, float duration, float start, float end);
    static Platform::Vector2 Ease(EaseType easing, float time, float duration, const Platform::Vector2& start,
                                  const Platform::Vector2& end);
    static Platform::Vector3 Ease(EaseType easing, float time, float duration, const Platform::Vector3& start,
                                  const Platform::Vector3& end);
    static Platform::Vector4 Ease(EaseType easing, float time, float duration, const Platform::Vector4& start,
                                  const Platform::Vector4& end);
    // The eased fraction clamped to 0..1 first.
    static Platform::Color Ease(EaseType easing, float time, float duration, const Platform::Color& start,
                                const Platform::Color& end);
    // Slerp by the eased fraction clamped to 0..1.
    static Platform::Quaternion Ease(EaseType easing, float time, float duration, const Platform::Quaternion& start,
                                     const Platform::Quaternion& end);

    // Swings from start to max and back `cycles` times within `duration`, scaled by the fade:
    // WaveTransformTime on copies of time and duration, then the Ease of the same value type.
    // A duration <= 0, cycles <= 0 or a time or duration that is not finite returns start.
    static float Wave(EaseType easing, float time, float duration, float start, float max, int cycles, FadeType fade);
    static Platform::Vector2 Wave(EaseType easing, float time, float duration, const Platform::Vector2& start,
                                  const Platform::Vector2& max, int cycles, FadeType fade);
    static Platform::Vector3 Wave(EaseType easing, float time, float duration, const Platform::Vector3& start,
                                  const Platform::Vector3& max, int cycles, FadeType fade);
    static Platform::Vector4 Wave(EaseType easing, float time, float duration, const Platform::Vector4& start,
                                  const Platform::Vector4& max, int cycles, FadeType fade);
    static Platform::Color Wave(EaseType easing, float time, float duration, const Platform::Color& start,
                                const Platform::Color& max, int cycles, FadeType fade);

    // Rewrites time and duration for one half-cycle: m = FadeMultiplier(fade, time, duration);
    // c = duration / cycles; duration = c / 2; time = fmod(time, c) when time >= c; time = c -
    // time when above c / 2; time *= m. Changes nothing for a duration <= 0, cycles <= 0 or a
    // time or duration that is not finite.
    static void WaveTransformTime(float& time, float& duration, int cycles, FadeType fade);

    // In: t / d; Out: 1 - t / d; InOut: 2t / d while 2t < d, then 2 - 2t / d; otherwise 1.
    static float FadeMultiplier(FadeType fade, float time, float duration);

    static float EaseOutBounce(float time, float duration);
    // 1 - EaseOutBounce(duration - time, duration).
    static float EaseInBounce(float time, float duration);

private:
    static bool TransformWaveTime(float& time, float& duration, int cycles, FadeType fade);
};
