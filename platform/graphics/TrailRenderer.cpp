/*
 * Ages and extends the recorded trail once per late frame, oldest point first, so GetPosition(0)
 * is its tail.
 */
#include "platform/graphics/TrailRenderer.h"

#include <algorithm>

#include "platform/Time.h"
#include "platform/Transform.h"

namespace Platform {

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) return Vector3();
    return points_[static_cast<std::size_t>(index)].position;
}

void TrailRenderer::OnLateFrame() {
    const float now = Time::GameTime();
    // Expiry runs first: when the last point ages out, even a resting object leaves a new one.
    std::erase_if(points_, [&](const Point& p) { return now - p.time > time_; });
    const Vector3 at = GetTransform()->Position();
    if (points_.empty() || (at - points_.back().position).Magnitude() >= minVertexDistance_)
        points_.push_back({at, now});
}

}  // namespace Platform
