#pragma once
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>

// Scalar helpers and constants shared by the platform's float math types.
// Conventions of every type in platform/math: single precision, left-handed, Y up, Z forward,
// X right; angles in degrees in the API; Euler angles are applied about Z, then X, then Y.
namespace Platform {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float DEG2RAD = PI / 180.0f;
inline constexpr float RAD2DEG = 180.0f / PI;
// The smallest positive single-precision value (a denormal), 1.401298e-45.
inline constexpr float FLOAT_MIN_DENORMAL = std::numeric_limits<float>::denorm_min();

// Approximate float equality: |b - a| < max(1e-6 * max(|a|, |b|), 8 * denorm_min).
// The floor is eight times the smallest denormal, not FLT_EPSILON or FLT_MIN, so near zero
// only values a few denormals apart compare equal. Needs a build without fast-math.
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), FLOAT_MIN_DENORMAL * 8.0f);
}

inline float Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
inline int Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
inline float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

// a + (b - a) * t, t clamped to 0..1.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// The signed shortest turn from `current` to `target` in degrees, in [-180, 180).
inline float DeltaAngle(float current, float target) {
    float d = std::fmod(target - current, 360.0f);
    if (d < -180.0f) d += 360.0f;
    if (d >= 180.0f) d -= 360.0f;
    return d;
}
// Along the shorter arc, the fraction clamped to [0, 1].
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
// Where value lies between a and b, clamped to 0..1; 0 when a equals b.
inline float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

namespace MathText {
// Fixed-point text with `decimals` places in the invariant format ('.' separator, no grouping),
// independent of the process locale. A value that rounds to zero never shows a minus sign.
// NaN and infinities read "NaN", "Infinity" and "-Infinity".
std::string Fixed(float value, int decimals);
// "(a, b, …)" with each value as Fixed gives it.
std::string Tuple(std::initializer_list<float> values, int decimals);
}  // namespace MathText

}  // namespace Platform
