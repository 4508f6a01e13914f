#pragma once
#include <vector>

#include "platform/graphics/Renderer.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Registry.h"

namespace Platform {

// A trail behind a moving object. Headless it records the world points it would draw: after each
// frame, while enabled, a point wherever the object has moved at least `minVertexDistance`
// since the last one; points older than `time` seconds of game time fall away.
class TrailRenderer : public Renderer {
    PLATFORM_REFLECT(TrailRenderer, Renderer,
        f.Field("time", &TrailRenderer::time_);
        f.Field("minVertexDistance", &TrailRenderer::minVertexDistance_));

public:
    float Time() const { return time_; }
    void SetTime(float seconds) { time_ = seconds; }
    float MinVertexDistance() const { return minVertexDistance_; }
    void SetMinVertexDistance(float distance) { minVertexDistance_ = distance; }

    int PositionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int index) const;
    // Drops every point; the trail starts again from where the object is next.
    void Clear() { points_.clear(); }

protected:
    void OnLateFrame() override;

private:
    struct Point {
        Vector3 position;
        float time;
    };
    float time_ = 0.5f;
    float minVertexDistance_ = 0.1f;
    std::vector<Point> points_;
};

}  // namespace Platform
