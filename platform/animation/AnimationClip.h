#pragma once
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/assets/DataAsset.h"
#include "platform/math/FloatCurve.h"
#include "platform/reflection/Registry.h"

namespace Platform {

// How a clip's time runs on past its length.
enum class WrapMode { Once, Loop, PingPong, ClampForever };

// A call of the parameterless method `functionName`, registered on a component of the animated
// object, when the clip's time passes `time`.
struct AnimationEvent {
    float time = 0;
    std::string functionName;
};

// One animated value: on the object at `path` below the animated one (names joined by '/';
// empty for itself), `property` is "localPosition.x" (y, z), "localEulerAngles.x" (y, z),
// "localScale.x" (y, z), or a component's registered float field or property as
// "<Type>.<name>", such as "CanvasGroup.alpha".
struct CurveBinding {
    std::string path;
    std::string property;
    FloatCurve curve;
};

// A data asset of keyed curves and events (Resources/<name>.asset.json).
class AnimationClip : public DataAsset {
    PLATFORM_REFLECT(AnimationClip, DataAsset,
        f.Field("length", &AnimationClip::length);
        f.Field("wrapMode", &AnimationClip::wrapMode);
        f.Field("events", &AnimationClip::events);
        f.Field("curves", &AnimationClip::curves));

    // The name callers play it by: the resource name's last part.
    std::string ClipName() const;
    // The clip's own time for `time` seconds of play, by its wrap mode.
    float LocalTime(double time) const;
    // Visits the events whose times are passed going from `from` to `to` seconds of play (a
    // pass of a looping clip at a time), in time order; `includeFrom` counts an event at `from`.
    template <class F>
    void ForEachEventPassed(double from, double to, bool includeFrom, F&& fn) const;

    bool Validate(std::string& error) override;

    float length = 1;
    WrapMode wrapMode = WrapMode::Once;
    std::vector<AnimationEvent> events;  // in time order once loaded
    std::vector<CurveBinding> curves;

private:
    // Events in (a, b], or [a, b] with `includeA`, in time order.
    template <class F>
    void EventsBetween(float a, float b, bool includeA, F& fn) const {
        for (const AnimationEvent& e : events)
            if ((e.time > a || (includeA && e.time == a)) && e.time <= b) fn(e);
    }
};

template <class F>
void AnimationClip::ForEachEventPassed(double from, double to, bool includeFrom, F&& fn) const {
    if (events.empty() || to < from) return;
    const double len = length;
    if (len <= 0 || wrapMode == WrapMode::Once || wrapMode == WrapMode::ClampForever) {
        const double a = std::min(from, std::max(len, 0.0)), b = std::min(to, std::max(len, 0.0));
        if (b > a || (includeFrom && b == a)) EventsBetween(static_cast<float>(a), static_cast<float>(b), includeFrom, fn);
        return;
    }
    // Pass by pass; each new pass counts its start. A ping-pong pass runs backwards every
    // other time, meeting its events in reverse order.
    long pass = static_cast<long>(std::floor(from / len));
    const long last = static_cast<long>(std::floor(to / len));
    double a = from - static_cast<double>(pass) * len;
    bool include = includeFrom;
    for (; pass <= last; ++pass) {
        const double b = pass == last ? to - static_cast<double>(pass) * len : len;
        const bool backwards = wrapMode == WrapMode::PingPong && pass % 2 == 1;
        if (!backwards) {
            EventsBetween(static_cast<float>(a), static_cast<float>(b), include, fn);
        } else {
            // Times a..b into a backward pass are the clip's len-b..len-a, met from the end.
            const float lo = static_cast<float>(len - b), hi = static_cast<float>(len - a);
            for (auto it = events.rbegin(); it != events.rend(); ++it)
                if (it->time >= lo && (it->time < hi || (include && it->time == hi))) fn(*it);
        }
        a = 0;
        include = true;
    }
}

}  // namespace Platform
