/*
 * A curve through timed keys, evaluated by cubic interpolation between neighbours and held flat
 * outside the first and last key. Evaluate and AddKey use binary search, so keys must stay ordered
 * by time: the constructor sorts them and AddKey inserts in place. Any other change to the times
 * or order of keys needs SortKeys before either is called.
 */
#include "platform/math/FloatCurve.h"

#include <algorithm>
#include <cmath>

namespace Platform {

PLATFORM_REGISTER(Platform::Keyframe, void,
    f.Field("time", &Self::time);
    f.Field("value", &Self::value);
    f.Field("inTangent", &Self::inTangent);
    f.Field("outTangent", &Self::outTangent);
    f.Compact());

PLATFORM_REGISTER(Platform::FloatCurve, void, f.Field("keys", &Self::keys));

FloatCurve::FloatCurve(std::vector<Keyframe> k) : keys(std::move(k)) { SortKeys(); }

FloatCurve FloatCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero below, so the result is a single key holding the end value.
    if (t0 == t1) return FloatCurve({Keyframe{t0, v1, 0, 0}});
    const float slope = (v1 - v0) / (t1 - t0);
    return FloatCurve({Keyframe{t0, v0, 0, slope}, Keyframe{t1, v1, slope, 0}});
}

FloatCurve FloatCurve::Constant(float t0, float t1, float value) {
    return FloatCurve({Keyframe{t0, value, 0, 0}, Keyframe{t1, value, 0, 0}});
}

float FloatCurve::Evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    // NaN fails both range checks below and would send the search past the last key.
    if (std::isnan(time)) return keys.front().value;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The first key after `time`; the one before it starts the span.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    // An infinite tangent on either side makes the span a step that holds until the next key.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    const float s = (time - a.time) / span;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time, hence the factor span. From (0, 0) to (2, 4) with
    // slope 2, time 1 gives 0.5 + 2 - 0.5 = 2.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

int FloatCurve::AddKey(const Keyframe& key) {
    auto at = std::lower_bound(keys.begin(), keys.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    // A key at exactly the same time is replaced, so adding never creates a duplicate time.
    if (at != keys.end() && at->time == key.time) {
        *at = key;
    } else {
        at = keys.insert(at, key);
    }
    return static_cast<int>(at - keys.begin());
}

void FloatCurve::RemoveKey(int index) {
    if (index < 0 || index >= Length()) return;
    keys.erase(keys.begin() + index);
}

void FloatCurve::SortKeys() {
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

}  // namespace Platform
