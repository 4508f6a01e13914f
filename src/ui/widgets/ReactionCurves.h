#pragma once
// The curves the reactions and slides move along: the library's easing curves over a duration
// of 1, from a to b, at progress v.
#include "core/math/Easing.h"

namespace ReactionCurves {

inline float ElasticIn(float a, float b, float v) { return Easing::Ease(Easing::EaseType::EaseInElastic, v, 1.0f, a, b); }
inline float BounceIn(float a, float b, float v) { return Easing::Ease(Easing::EaseType::EaseInBounce, v, 1.0f, a, b); }
inline float BounceOut(float a, float b, float v) { return Easing::Ease(Easing::EaseType::EaseOutBounce, v, 1.0f, a, b); }
inline float ExpoOut(float a, float b, float v) { return Easing::Ease(Easing::EaseType::EaseOutExpo, v, 1.0f, a, b); }

// How long the reactions take to settle back onto their bases.
inline constexpr float kSmoothTime = 0.161f;

}  // namespace ReactionCurves
