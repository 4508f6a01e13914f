#include "core/math/Easing.h"

#include <cmath>

#include "platform/math/MathUtils.h"

using Platform::Approximately;
using Platform::Color;
using Platform::Quaternion;
using Platform::Vector2;
using Platform::Vector3;
using Platform::Vector4;

namespace {
// The Part's single-precision constants.
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kBack = 1.70158f;
constexpr float kBackPlusOne = 2.70158f;
constexpr float kBackInOut = 2.5949094f;        // 1.70158 * 1.525
constexpr float kBackInOutPlusOne = 3.5949094f;
constexpr float kBounce = 7.5625f;

float Clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }
}  // namespace

float Easing::EaseOutBounce(float t, float d) {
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

float Easing::EaseInBounce(float t, float d) { return 1.0f - EaseOutBounce(d - t, d); }

float Easing::CalculateTime(EaseType easing, float t, float d) {
    const float x = t / d;
    const float h = t / (d * 0.5f);
    switch (easing) {
        case EaseType::EaseIn:
            return x * x;
        case EaseType::EaseOut:
            return -x * (x - 2.0f);
        case EaseType::EaseInOut:
            if (h < 1.0f) return 0.5f * h * h;
            return -0.5f * ((h - 1.0f) * (h - 3.0f) - 1.0f);
        case EaseType::EaseInSine:
            return 1.0f - std::cos(x * kHalfPi);
        case EaseType::EaseOutSine:
            return std::sin(x * kHalfPi);
        case EaseType::EaseInOutSine:
            return -0.5f * (std::cos(kPi * x) - 1.0f);
        case EaseType::EaseInExpo:
            if (Approximately(t, 0.0f)) return 0.0f;
            return std::exp2(10.0f * (x - 1.0f));
        case EaseType::EaseOutExpo:
            if (Approximately(t, d)) return 1.0f;
            return 1.0f - std::exp2(-10.0f * x);
        case EaseType::EaseInOutExpo:
            if (Approximately(t, 0.0f)) return 0.0f;
            if (Approximately(t, d)) return 1.0f;
            if (h < 1.0f) return 0.5f * std::exp2(10.0f * (h - 1.0f));
            return 0.5f * (2.0f - std::exp2(-10.0f * (h - 1.0f)));
        case EaseType::EaseInCircle:
            return 1.0f - std::sqrt(1.0f - x * x);
        case EaseType::EaseOutCircle:
            return std::sqrt(1.0f - (x - 1.0f) * (x - 1.0f));
        case EaseType::EaseInOutCircle:
            if (h < 1.0f) return -0.5f * (std::sqrt(1.0f - h * h) - 1.0f);
            return 0.5f * (std::sqrt(1.0f - (h - 2.0f) * (h - 2.0f)) + 1.0f);
        case EaseType::EaseInElastic: {
            if (Approximately(t, 0.0f)) return 0.0f;
            if (Approximately(x, 1.0f)) return 1.0f;
            const float p = 0.3f * d;
            const float s = p / 4.0f;
            const float y = x - 1.0f;
            return -(std::exp2(10.0f * y) * std::sin((y * d - s) * kTwoPi / p));
        }
        case EaseType::EaseOutElastic: {
            if (Approximately(t, 0.0f)) return 0.0f;
            if (Approximately(x, 1.0f)) return 1.0f;
            const float p = 0.3f * d;
            const float s = p / 4.0f;
            return std::exp2(-10.0f * x) * std::sin((x * d - s) * kTwoPi / p) + 1.0f;
        }
        case EaseType::EaseInOutElastic: {
            if (Approximately(t, 0.0f)) return 0.0f;
            if (Approximately(h, 2.0f)) return 1.0f;
            const float p = d * (0.3f * 1.5f);
            const float s = p / 4.0f;
            const float y = h - 1.0f;
            if (y < 0.0f) return -0.5f * std::exp2(10.0f * y) * std::sin((y * d - s) * kTwoPi / p);
            return std::exp2(-10.0f * y) * std::sin((y * d - s) * kTwoPi / p) * 0.5f + 1.0f;
        }
        case EaseType::EaseInBack:
            return x * x * (kBackPlusOne * x - kBack);
        case EaseType::EaseOutBack: {
            const float y = x - 1.0f;
            return y * y * (kBackPlusOne * y + kBack) + 1.0f;
        }
        case EaseType::EaseInOutBack: {
            if (h < 1.0f) return 0.5f * (h * h * (kBackInOutPlusOne * h - kBackInOut));
            const float y = h - 2.0f;
            return 0.5f * (y * y * (kBackInOutPlusOne * y + kBackInOut) + 2.0f);
        }
        case EaseType::EaseInBounce:
            return EaseInBounce(t, d);
        case EaseType::EaseOutBounce:
            return EaseOutBounce(t, d);
        case EaseType::EaseInOutBounce:
            if (t < d * 0.5f) return 0.5f * (1.0f - EaseOutBounce(d - 2.0f * t, d));
            return 0.5f * EaseOutBounce(2.0f * t - d, d) + 0.5f;
        case EaseType::Linear:
        default:
            return x;
    }
}

float Easing::Ease(EaseType easing, float time, float duration, float start, float end) {
    return start + (end - start) * CalculateTime(easing, time, duration);
}

Vector2 Easing::Ease(EaseType easing, float time, float duration, const Vector2& start, const Vector2& end) {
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
    return Color::LerpUnclamped(start, end, Clamp01(CalculateTime(easing, time, duration)));
}

Quaternion Easing::Ease(EaseType easing, float time, float duration, const Quaternion& start, const Quaternion& end) {
    return Quaternion::Slerp(start, end, Clamp01(CalculateTime(easing, time, duration)));
}

float Easing::FadeMultiplier(FadeType fade, float time, float duration) {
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
    if (!(duration > 0.0f) || cycles <= 0 || !std::isfinite(time) || !std::isfinite(duration)) return false;
    const float m = FadeMultiplier(fade, time, duration);
    const float c = duration / static_cast<float>(cycles);
    duration = c / 2.0f;
    if (time >= c) time = std::fmod(time, c);
    if (time > c / 2.0f) time = c - time;
    time = m * time;
    return true;
}

void Easing::WaveTransformTime(float& time, float& duration, int cycles, FadeType fade) {
    TransformWaveTime(time, duration, cycles, fade);
}

float Easing::Wave(EaseType easing, float time, float duration, float start, float max, int cycles, FadeType fade) {
    if (!TransformWaveTime(time, duration, cycles, fade)) return start;
    return Ease(easing, time, duration, start, max);
}

Vector2 Easing::Wave(EaseType easing, float time, float duration, const Vector2& start, const Vector2& max, int cycles,
                     FadeType fade) {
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
    if (!TransformWaveTime(time, duration, cycles, fade)) return start;
    return Ease(easing, time, duration, start, max);
}
