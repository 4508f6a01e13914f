#pragma once
#include <vector>

#include "platform/graphics/Renderer.h"
#include "platform/math/Vector3.h"

namespace Platform {

// A line through its points, in world space or in the object's own space.
class LineRenderer : public Renderer {
    PLATFORM_REFLECT(LineRenderer, Renderer,
        f.Field("positions", &LineRenderer::positions_);
        f.Field("useWorldSpace", &LineRenderer::useWorldSpace_));

    int PositionCount() const { return static_cast<int>(positions_.size()); }
    // Added points are at the origin; a negative count is taken as 0.
    void SetPositionCount(int count);
    // An index outside the points is logged; the getter then gives the origin.
    Vector3 GetPosition(int index) const;
    void SetPosition(int index, const Vector3& position);
    const std::vector<Vector3>& GetPositions() const { return positions_; }
    void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }
    bool UseWorldSpace() const { return useWorldSpace_; }
    void SetUseWorldSpace(bool value) { useWorldSpace_ = value; }

private:
    std::vector<Vector3> positions_;
    bool useWorldSpace_ = true;
};

}  // namespace Platform
