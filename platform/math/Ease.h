#pragma once
// Penner's easing curves with a start of 0 and a change of 1, in single precision with fixed
// constants and never clamped: the eased fraction of `time` within `duration`.
namespace Platform {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

// A zero duration gives infinite or undefined fractions; callers that allow one check first.
float EaseTime(Ease ease, float time, float duration);

float EaseOutBounce(float time, float duration);
// 1 - EaseOutBounce(duration - time, duration).
float EaseInBounce(float time, float duration);

}  // namespace Platform
