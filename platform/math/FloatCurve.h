#pragma once
#include <vector>

#include "platform/reflection/Registry.h"

namespace Platform {

// One key of a curve: its time and value, and the slopes arriving at and leaving it.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

// A curve of keys in time order: Hermite between neighbouring keys, the first or last key's value
// outside them, 0 when empty. An infinite tangent holds the earlier key's value up to the next.
// In files a key is [time, value, inTangent, outTangent].
class FloatCurve {
public:
    FloatCurve() = default;
    explicit FloatCurve(std::vector<Keyframe> keys);
    // A straight line from (t0, v0) to (t1, v1).
    static FloatCurve Linear(float t0, float v0, float t1, float v1);
    static FloatCurve Constant(float t0, float t1, float value);

    float Evaluate(float time) const;

    const std::vector<Keyframe>& Keys() const { return keys; }
    int Length() const { return static_cast<int>(keys.size()); }
    // Keeps the keys in time order; a key at the time of another replaces it. Returns its index.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
    void RemoveKey(int index);
    // Puts keys read from a file into time order.
    void SortKeys();
    // The last key's time; 0 when empty.
    float EndTime() const { return keys.empty() ? 0.0f : keys.back().time; }

    friend bool operator==(const FloatCurve&, const FloatCurve&) = default;

    std::vector<Keyframe> keys;
};

}  // namespace Platform
