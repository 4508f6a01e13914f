#include "platform/animation/AnimationClip.h"

#include <cmath>

#include "platform/animation/ClipPose.h"

namespace Platform {

PLATFORM_REGISTER_ENUM(Platform::WrapMode, Once, Loop, PingPong, ClampForever);
PLATFORM_REGISTER(Platform::AnimationEvent, void,
    f.Field("time", &Self::time);
    f.Field("functionName", &Self::functionName));
PLATFORM_REGISTER(Platform::CurveBinding, void,
    f.Field("path", &Self::path);
    f.Field("property", &Self::property);
    f.Field("curve", &Self::curve));

std::string AnimationClip::ClipName() const {
    const std::string& name = Name();
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

float AnimationClip::LocalTime(double time) const {
    const double len = length;
    if (len <= 0) return 0.0f;
    if (time < 0) time = 0;
    switch (wrapMode) {
        case WrapMode::Loop: return static_cast<float>(std::fmod(time, len));
        case WrapMode::PingPong: {
            const double t = std::fmod(time, 2 * len);
            return static_cast<float>(t <= len ? t : 2 * len - t);
        }
        case WrapMode::Once:
        case WrapMode::ClampForever:
        default: return static_cast<float>(std::min(time, len));
    }
}

bool AnimationClip::Validate(std::string& error) {
    if (!(length >= 0)) {
        error = "field \"length\": a clip's length is 0 or more";
        return false;
    }
    for (std::size_t i = 0; i < curves.size(); ++i) {
        ClipPose::Property p;
        std::string why;
        if (!ClipPose::Parse(curves[i].property, p, why)) {
            error = "field \"curves[" + std::to_string(i) + "].property\": " + why;
            return false;
        }
        curves[i].curve.SortKeys();
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].functionName.empty()) {
            error = "field \"events[" + std::to_string(i) + "].functionName\": an event names a method";
            return false;
        }
    }
    return true;
}

}  // namespace Platform
